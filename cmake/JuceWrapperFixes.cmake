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

# LV2: the wrapper source is included relatively, so the copy replaces the wrapper's source in
# the interface library that hands it to the LV2 target.
set(_q85_lv2_client "${_q85_juce_client}/LV2/juce_LV2_Client.cpp")
file(READ "${_q85_lv2_client}" _q85_lv2_text)
set(_q85_lv2_ok TRUE)
_q85_mend(_q85_lv2_text _q85_lv2_ok
    "audio.setSize (audio.getNumChannels(), static_cast<int> (numSteps), true, false, true);"
    "audio.setSize (audio.getNumChannels(), static_cast<int> (numSteps), false, false, true);")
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
