# The plug-in targets: LV2, VST3 and Standalone, built from the shared libraries.

# JUCE's LV2 manifest step loads the plug-in, and constructing the processor touches the preset
# bank and the settings: our own helper points those at a folder inside the build tree.
set(_q85_juce_client "${JUCE_MODULES_DIR}/juce_audio_plugin_client")
if(NOT EXISTS "${_q85_juce_client}")
    get_target_property(_q85_module_path juce::juce_audio_plugin_client INTERFACE_JUCE_MODULE_PATH)
    set(_q85_juce_client "${_q85_module_path}/juce_audio_plugin_client")
endif()
add_executable(juce_lv2_helper
    "${_q85_juce_client}/LV2/juce_LV2TurtleDumpProgram.cpp"
    "${CMAKE_CURRENT_SOURCE_DIR}/cmake/Lv2ManifestRoot.cpp")
add_executable(juce::juce_lv2_helper ALIAS juce_lv2_helper)
target_compile_features(juce_lv2_helper PRIVATE cxx_std_17)
target_compile_definitions(juce_lv2_helper PRIVATE
    Q85_ROOT_VARIABLE="${Q85_ROOT_VARIABLE}"
    Q85_MANIFEST_ROOT="${CMAKE_BINARY_DIR}/lv2-manifest-root")
set_target_properties(juce_lv2_helper PROPERTIES BUILD_WITH_INSTALL_RPATH ON)
find_package(Threads REQUIRED)
target_link_libraries(juce_lv2_helper PRIVATE ${CMAKE_DL_LIBS} Threads::Threads)

juce_add_plugin(Q85Tarv
    PRODUCT_NAME "${Q85_PRODUCT_NAME}"
    COMPANY_NAME "${Q85_COMPANY_NAME}"
    BUNDLE_ID "${Q85_BUNDLE_ID}"
    VERSION "${Q85_VERSION_STRING}"
    PLUGIN_MANUFACTURER_CODE "${Q85_MANUFACTURER_CODE}"
    PLUGIN_CODE "${Q85_PLUGIN_CODE}"
    FORMATS LV2 VST3 Standalone
    IS_SYNTH FALSE
    NEEDS_MIDI_INPUT FALSE
    NEEDS_MIDI_OUTPUT FALSE
    IS_MIDI_EFFECT FALSE
    EDITOR_WANTS_KEYBOARD_FOCUS TRUE
    COPY_PLUGIN_AFTER_BUILD FALSE
    VST3_CATEGORIES Fx ${Q85_VST3_CATEGORY}
    LV2URI "${Q85_LV2_URI}")

# Debian's JUCE derives the LV2 URI from the product name before looking at LV2URI.
target_compile_definitions(Q85Tarv PUBLIC JucePlugin_LV2URI="${Q85_LV2_URI}")
target_link_libraries(Q85Tarv PRIVATE q85_core q85_juce)

# The Standalone application is our own, so that it ends with a message where there is no
# display instead of crashing in JUCE's window (cmake/StandaloneApp.cpp).
target_sources(Q85Tarv_Standalone PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}/cmake/StandaloneApp.cpp")
target_compile_definitions(Q85Tarv_Standalone PRIVATE JUCE_USE_CUSTOM_PLUGIN_STANDALONE_APP=1)
include(JuceWrapperFixes)   # mends faults of JUCE 7.0.5's VST3 and LV2 wrappers

set(Q85_VST3_BUNDLE "${CMAKE_BINARY_DIR}/Q85Tarv_artefacts/$<CONFIG>/VST3/${Q85_PRODUCT_NAME}.vst3")
set(Q85_LV2_BUNDLE "${CMAKE_BINARY_DIR}/Q85Tarv_artefacts/$<CONFIG>/LV2/${Q85_PRODUCT_NAME}.lv2")

# The fonts' licence (SIL Open Font License 1.1) travels with every bundle that embeds them.
set(Q85_STANDALONE_DIR "${CMAKE_BINARY_DIR}/Q85Tarv_artefacts/$<CONFIG>/Standalone")
foreach(_q85_bundle IN ITEMS
        "VST3|${Q85_VST3_BUNDLE}/Contents/Resources/Fonts"
        "LV2|${Q85_LV2_BUNDLE}/Fonts"
        "Standalone|${Q85_STANDALONE_DIR}/Fonts")
    string(REPLACE "|" ";" _q85_bundle "${_q85_bundle}")
    list(GET _q85_bundle 0 _q85_format)
    list(GET _q85_bundle 1 _q85_folder)
    add_custom_command(TARGET Q85Tarv_${_q85_format} POST_BUILD
        COMMAND "${CMAKE_COMMAND}" -E make_directory "${_q85_folder}"
        COMMAND "${CMAKE_COMMAND}" -E copy_if_different ${Q85_FONT_LICENCES} "${_q85_folder}"
        VERBATIM)
endforeach()
