# Faults of JUCE 7.0.5's plug-in wrappers that hosts run into, mended in copies of the wrapper
# sources that the plug-in targets are built from:
# - VST3 (juce_VST3Common.h): every process call copies each bus's channel map, a std::vector,
#   by value, a heap allocation on the audio thread in every block; and the scratch buffer the
#   channels are copied through holds only the prepared block size, so a host that sends a
#   longer block makes it write past the end of its heap block. The map is taken by reference,
#   and the scratch buffer grows (once per new largest size) before a longer block comes in.
# - LV2 (juce_LV2_Client.cpp): run() resizes its buffer to each block keeping the content, which
#   reallocates whenever a block is longer than the one before; it is resized without keeping
#   it (the content is copied in from the ports right after), which reuses the prepared memory.
# - LV2 (the same file): cleanup deleted the plug-in on the host's thread while the wrapper's
#   message thread ran the processor's timers (the parameter tree's writes its values every
#   100 ms), so a timer could run on a processor half destroyed. The plug-in is deleted on the
#   message thread, with that thread and JUCE held meanwhile so that the last instance's delete
#   never stops the thread it runs on.
# - LV2 bundle (the same file writes the ttl files): what the LV2 validator refuses. Parameters
#   carried lv2:portProperty, which belongs to ports: a toggle is a parameter whose range is
#   atom:Bool, which JUCE's, Ardour's and jalv's hosting all show as a switch (Ardour and jalv
#   never read the port property on a parameter), so the toggles get that range and the plug-in
#   reports their values as atom:Bool too; doap:maintainer and doap:release need the plug-in to
#   be a doap:Project; the presets' state key was never declared; the UI listed ui:noUserResize,
#   a feature, as extension data, and opts:interface, extension data, as an optional feature.
# - VST3 editor (juce_VST3_Wrapper.cpp): a host that sizes the view without asking
#   checkSizeConstraint first (Ardour does, from its window's size) had the editor set to that
#   size as it was, past its limits and its aspect, so that the editor was cut off. The editor
#   takes the host's size through its constrainer, as in the LV2 wrapper, and where that leaves
#   room beside it the host is told the editor's size once its own resize is over, so that the
#   host's window follows the editor.
# When the installed JUCE no longer has the faulty lines, its own sources are used unchanged.
#
# Expects _q85_juce_client (the juce_audio_plugin_client module folder) and the Q85Tarv_VST3 and
# Q85Tarv_LV2 targets.

get_filename_component(_q85_juce_modules "${_q85_juce_client}" DIRECTORY)
set(_q85_override_root "${CMAKE_BINARY_DIR}/juce-overrides")

# Replaces `from` by `to` in the variable named by text_var; clears ok_var when `from` is missing.
# The texts hold semicolons, so each mend is a call of its own rather than a list entry.
macro(_q85_mend text_var ok_var from to)
    string(FIND "${${text_var}}" "${from}" _q85_at)
    if(_q85_at EQUAL -1)
        set(${ok_var} FALSE)
    else()
        string(REPLACE "${from}" "${to}" ${text_var} "${${text_var}}")
    endif()
endmacro()

# Written through a copy step that leaves an unchanged file alone, so that a configure run does
# not rebuild the wrappers.
function(_q85_write_override path text)
    string(REPLACE "${_q85_override_root}/" "${_q85_override_root}-staging/" staged "${path}")
    file(WRITE "${staged}" "${text}")
    configure_file("${staged}" "${path}" COPYONLY)
endfunction()

# VST3: the header is included by module path, so a copy earlier in the include path wins.
set(_q85_vst3_common "${_q85_juce_modules}/juce_audio_processors/format_types/juce_VST3Common.h")
file(READ "${_q85_vst3_common}" _q85_vst3_text)
set(_q85_vst3_ok TRUE)
_q85_mend(_q85_vst3_text _q85_vst3_ok
    "const auto mapping = map[busIndex];"
    "const auto& mapping = map[busIndex];")
_q85_mend(_q85_vst3_text _q85_vst3_ok
    "    void clear() { channelCounter = 0; }\n"
    "    void clear() { channelCounter = 0; }\n\n    // Grows the buffer when a host sends more samples than it prepared for.\n    void ensureSamples (int numSamples)\n    {\n        if (numSamples > buffer.getNumSamples())\n            buffer.setSize (buffer.getNumChannels(), numSamples, false, false, true);\n    }\n")
_q85_mend(_q85_vst3_text _q85_vst3_ok
    "        scratchBuffer.clear();\n        channels.clear();\n"
    "        scratchBuffer.clear();\n        scratchBuffer.ensureSamples ((int) data.numSamples);\n        channels.clear();\n")
if(_q85_vst3_ok)
    _q85_write_override("${_q85_override_root}/vst3/juce_audio_processors/format_types/juce_VST3Common.h" "${_q85_vst3_text}")
    target_include_directories(Q85Tarv_VST3 BEFORE PRIVATE "${_q85_override_root}/vst3")
else()
    message(STATUS "JUCE's VST3 channel remapping differs from 7.0.5: built unchanged")
endif()

# The same for texts that hold backslashes (C++ string literals), which a macro's arguments would
# turn into the characters they escape: a function takes them as they are.
function(_q85_mend_literally text_var ok_var from to)
    string(FIND "${${text_var}}" "${from}" at)
    if(at EQUAL -1)
        set(${ok_var} FALSE PARENT_SCOPE)
    else()
        string(REPLACE "${from}" "${to}" mended "${${text_var}}")
        set(${text_var} "${mended}" PARENT_SCOPE)
    endif()
endfunction()

# A wrapper source included relatively (inner, under the plug-in client module) is replaced by
# writing its mended text under the override folder next to a copy of the file that includes
# it, which then stands for that file in the format's interface library.
function(_q85_use_mended_wrapper format folder inner text)
    get_target_property(sources juce_audio_plugin_client_${format} INTERFACE_SOURCES)
    set(outer "${sources}")
    list(FILTER outer INCLUDE REGEX "juce_audio_plugin_client_${format}\\.cpp$")
    if(NOT outer)
        message(STATUS "JUCE's ${format} client has no juce_audio_plugin_client_${format}.cpp: built unchanged")
        return()
    endif()
    list(GET outer 0 outer)
    file(READ "${outer}" outer_text)
    set(copy "${_q85_override_root}/${folder}/juce_audio_plugin_client_${format}.cpp")
    _q85_write_override("${_q85_override_root}/${folder}/${inner}" "${text}")
    _q85_write_override("${copy}" "${outer_text}")
    list(TRANSFORM sources REPLACE "^.*juce_audio_plugin_client_${format}\\.cpp$" "${copy}")
    set_target_properties(juce_audio_plugin_client_${format} PROPERTIES INTERFACE_SOURCES "${sources}")
endfunction()

# LV2: the wrapper source is included relatively, so its copy comes with a copy of the file that
# includes it (_q85_use_mended_wrapper).
set(_q85_lv2_client "${_q85_juce_client}/LV2/juce_LV2_Client.cpp")
file(READ "${_q85_lv2_client}" _q85_lv2_text)
string(REPLACE "\r\n" "\n" _q85_lv2_text "${_q85_lv2_text}")   # its lines end in CR LF
set(_q85_lv2_ok TRUE)
_q85_mend(_q85_lv2_text _q85_lv2_ok
    "audio.setSize (audio.getNumChannels(), static_cast<int> (numSteps), true, false, true);"
    "audio.setSize (audio.getNumChannels(), static_cast<int> (numSteps), false, false, true);")
_q85_mend_literally(_q85_lv2_text _q85_lv2_ok
    [==[            JUCE_AUTORELEASEPOOL
            {
                delete static_cast<LV2PluginInstance*> (instance);
            }
]==]
    [==[            JUCE_AUTORELEASEPOOL
            {
                auto* plugin = static_cast<LV2PluginInstance*> (instance);
               #if JUCE_LINUX || JUCE_BSD
                if (! MessageManager::getInstance()->isThisTheMessageThread())
                {
                    const ScopedJuceInitialiser_GUI keepJuce;
                    const SharedResourcePointer<MessageThread> keepThread;
                    WaitableEvent deleted;
                    if (MessageManager::callAsync ([plugin, &deleted] { delete plugin; deleted.signal(); }))
                    {
                        deleted.wait();
                        return;
                    }
                }
               #endif
                delete plugin;
            }
]==])

# The bundle's ttl files, mended as one: a partial mend would leave a bundle nobody checked.
set(_q85_ttl_text "${_q85_lv2_text}")
set(_q85_ttl_ok TRUE)
_q85_mend_literally(_q85_ttl_text _q85_ttl_ok
    [==["\tlv2:portProperty lv2:enumeration " << (param.isBoolean() ? ", lv2:toggled " : "") << ";\n"]==]
    [==[/* scale points only: lv2:portProperty belongs to ports */]==])
_q85_mend_literally(_q85_ttl_text _q85_ttl_ok
    [==[os << "\trdfs:range atom:Float ;\n";]==]
    [==[os << (param.isBoolean() ? "\trdfs:range atom:Bool ;\n" : "\trdfs:range atom:Float ;\n");]==])
_q85_mend_literally(_q85_ttl_text _q85_ttl_ok
    [==[                lv2_atom_forge_float (forge, [&]
                {
                    if (auto* rangedParam = dynamic_cast<const RangedAudioParameter*> (&param))
                        return rangedParam->convertFrom0to1 (rangedParam->getValue());

                    return param.getValue();
                }());
]==]
    [==[                // A value of the type the bundle gives the parameter's range.
                if (param.isBoolean())
                {
                    lv2_atom_forge_bool (forge, param.getValue() >= 0.5f);
                }
                else
                {
                    lv2_atom_forge_float (forge, [&]
                    {
                        if (auto* rangedParam = dynamic_cast<const RangedAudioParameter*> (&param))
                            return rangedParam->convertFrom0to1 (rangedParam->getValue());

                        return param.getValue();
                    }());
                }
]==])
_q85_mend_literally(_q85_ttl_text _q85_ttl_ok
    [==["lv2:Plugin"
             #endif
              " ;\n"]==]
    [==["lv2:Plugin"
             #endif
              " , doap:Project ;\n"]==])
_q85_mend_literally(_q85_ttl_text _q85_ttl_ok
    [==["\tstate:state [ <" << JucePluginLV2UriProgram << "> \"" << i << "\"^^xsd:int ; ] .\n"
                  "\n";
        }
]==]
    [==["\tstate:state [ <" << JucePluginLV2UriProgram << "> \"" << i << "\"^^xsd:int ; ] .\n"
                  "\n";
        }

        if (proc.getNumPrograms() > 0)
            os << "<" << JucePluginLV2UriProgram << ">\n"
                  "\ta <http://www.w3.org/1999/02/22-rdf-syntax-ns#Property> ;\n"
                  "\trdfs:label \"Program\" ;\n"
                  "\trdfs:comment \"The index of the program a preset selects.\" ;\n"
                  "\trdfs:range xsd:int .\n"
                  "\n";
]==])
_q85_mend_literally(_q85_ttl_text _q85_ttl_ok
    [==[              "\t\tui:noUserResize ,\n" // resize and noUserResize are always present in the extension data array
]==]
    "")
_q85_mend_literally(_q85_ttl_text _q85_ttl_ok
    [==["\t\t" << resizeFeatureString << " ,\n"
              "\t\topts:interface ,\n"
]==]
    [==["\t\t" << resizeFeatureString << " ,\n"
]==])
if(_q85_ttl_ok)
    set(_q85_lv2_text "${_q85_ttl_text}")
else()
    message(STATUS "JUCE's LV2 manifest writer differs from 7.0.5: the bundle's ttl files are written unchanged")
endif()
if(_q85_lv2_ok)
    _q85_use_mended_wrapper(LV2 lv2 LV2/juce_LV2_Client.cpp "${_q85_lv2_text}")
else()
    message(STATUS "JUCE's LV2 wrapper differs from 7.0.5: built unchanged")
endif()

# VST3 editor: the wrapper source includes its neighbours relatively, so its copy includes them
# by module path, and comes with a copy of the file that includes it.
set(_q85_vst3_wrapper "${_q85_juce_client}/VST3/juce_VST3_Wrapper.cpp")
file(READ "${_q85_vst3_wrapper}" _q85_vst3_wrapper_text)
string(REPLACE "\r\n" "\n" _q85_vst3_wrapper_text "${_q85_vst3_wrapper_text}")
set(_q85_vst3_editor_ok TRUE)
_q85_mend_literally(_q85_vst3_wrapper_text _q85_vst3_editor_ok
    [==[#include "../utility/juce_IncludeModuleHeaders.h"]==]
    [==[#include "juce_audio_plugin_client/utility/juce_IncludeModuleHeaders.h"]==])
string(REPLACE [==[#include "../utility/]==] [==[#include "juce_audio_plugin_client/utility/]==]
       _q85_vst3_wrapper_text "${_q85_vst3_wrapper_text}")
_q85_mend_literally(_q85_vst3_wrapper_text _q85_vst3_editor_ok
    "                            pluginEditor->setBounds (pluginEditor->getLocalArea (this, newBounds).withPosition (0, 0));
                        }

                        lastBounds = newBounds;
"
    "                            pluginEditor->setBoundsConstrained (pluginEditor->getLocalArea (this, newBounds).withPosition (0, 0));
                        }

                        lastBounds = newBounds;
                        tellHostEditorSizeLater();
")
_q85_mend_literally(_q85_vst3_wrapper_text _q85_vst3_editor_ok
    "            void parentSizeChanged() override
"
    "            // Where the host's size leaves room beside the editor (kept to its aspect), beyond a
            // rounding. A host's size below the editor's limits is not answered: hosts pass through
            // such sizes while they open their windows.
            bool editorLeavesRoom()
            {
                const auto editorBounds = getSizeToContainChild();
                return editorBounds.getWidth() <= getWidth() && editorBounds.getHeight() <= getHeight()
                    && (editorBounds.getWidth() < getWidth() - 2 || editorBounds.getHeight() < getHeight() - 2);
            }

            // After the host's own resize, and not when the host has given another size meanwhile.
            // Once until the host gives a size the editor fills: a host answering with the same
            // size again ends it.
            void tellHostEditorSizeLater()
            {
                if (! editorLeavesRoom())
                {
                    hostSizeTold = {};
                    return;
                }
                if (getLocalBounds() == hostSizeTold)
                    return;
                hostSizeTold = getLocalBounds();
                MessageManager::callAsync ([safeThis = SafePointer<ContentWrapperComponent> (this)]
                {
                    if (safeThis != nullptr && safeThis->editorLeavesRoom())
                        safeThis->resizeHostWindow();
                });
            }

            Rectangle<int> hostSizeTold;

            void parentSizeChanged() override
")
if(_q85_vst3_editor_ok)
    _q85_use_mended_wrapper(VST3 vst3src VST3/juce_VST3_Wrapper.cpp "${_q85_vst3_wrapper_text}")
else()
    message(STATUS "JUCE's VST3 editor wrapper differs from 7.0.5: built unchanged")
endif()

set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${_q85_vst3_common}" "${_q85_lv2_client}" "${_q85_vst3_wrapper}")
