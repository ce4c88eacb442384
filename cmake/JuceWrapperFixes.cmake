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
# - LV2 bundle (the same file writes the ttl files): what the LV2 validator refuses. Parameters
#   carried lv2:portProperty, which belongs to ports: a toggle is a parameter whose range is
#   atom:Bool, which JUCE's, Ardour's and jalv's hosting all show as a switch (Ardour and jalv
#   never read the port property on a parameter), so the toggles get that range and the plug-in
#   reports their values as atom:Bool too; doap:maintainer and doap:release need the plug-in to
#   be a doap:Project; the presets' state key was never declared; the UI listed ui:noUserResize,
#   a feature, as extension data, and opts:interface, extension data, as an optional feature.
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

# LV2: the wrapper source is included relatively, so the copy replaces the wrapper's source in
# the interface library that hands it to the LV2 target.
set(_q85_lv2_client "${_q85_juce_client}/LV2/juce_LV2_Client.cpp")
file(READ "${_q85_lv2_client}" _q85_lv2_text)
string(REPLACE "\r\n" "\n" _q85_lv2_text "${_q85_lv2_text}")   # its lines end in CR LF
set(_q85_lv2_ok TRUE)
_q85_mend(_q85_lv2_text _q85_lv2_ok
    "audio.setSize (audio.getNumChannels(), static_cast<int> (numSteps), true, false, true);"
    "audio.setSize (audio.getNumChannels(), static_cast<int> (numSteps), false, false, true);")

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
get_target_property(_q85_lv2_sources juce_audio_plugin_client_LV2 INTERFACE_SOURCES)
list(FILTER _q85_lv2_sources INCLUDE REGEX "juce_audio_plugin_client_LV2\\.cpp$")
if(_q85_lv2_ok AND _q85_lv2_sources)
    list(GET _q85_lv2_sources 0 _q85_lv2_wrapper)
    file(READ "${_q85_lv2_wrapper}" _q85_lv2_wrapper_text)
    _q85_write_override("${_q85_override_root}/lv2/LV2/juce_LV2_Client.cpp" "${_q85_lv2_text}")
    _q85_write_override("${_q85_override_root}/lv2/juce_audio_plugin_client_LV2.cpp" "${_q85_lv2_wrapper_text}")
    get_target_property(_q85_all_sources juce_audio_plugin_client_LV2 INTERFACE_SOURCES)
    list(TRANSFORM _q85_all_sources REPLACE "^.*juce_audio_plugin_client_LV2\\.cpp$"
         "${_q85_override_root}/lv2/juce_audio_plugin_client_LV2.cpp")
    set_target_properties(juce_audio_plugin_client_LV2 PROPERTIES INTERFACE_SOURCES "${_q85_all_sources}")
else()
    message(STATUS "JUCE's LV2 wrapper differs from 7.0.5: built unchanged")
endif()

set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${_q85_vst3_common}" "${_q85_lv2_client}")
