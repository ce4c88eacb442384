# The two embedded fonts: fetched at set-up by scripts/fetch-fonts.sh, never committed. Configuring
# fetches any that is missing, checks every hash against resources/fonts/fonts.txt and embeds the
# fonts into q85_fonts, which q85_core links. Q85_FONT_LICENCES names their licence texts, which
# ship with the bundles.

set(_q85_fonts_dir "${CMAKE_CURRENT_SOURCE_DIR}/resources/fonts")
set(_q85_fetch_fonts "${CMAKE_CURRENT_SOURCE_DIR}/scripts/fetch-fonts.sh")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${_q85_fonts_dir}/fonts.txt")
file(STRINGS "${_q85_fonts_dir}/fonts.txt" _q85_font_lines REGEX "^[^#]")

# Sets Q85_FONT_FILES, Q85_FONT_LICENCES and _q85_fonts_wrong (those missing or with another hash).
macro(_q85_check_fonts)
    set(Q85_FONT_FILES "")
    set(Q85_FONT_LICENCES "")
    set(_q85_fonts_wrong "")
    foreach(_line IN LISTS _q85_font_lines)
        string(REGEX REPLACE "[ \t]+" ";" _fields "${_line}")
        list(GET _fields 1 _inner)
        list(GET _fields 2 _hash)
        get_filename_component(_name "${_inner}" NAME)
        get_filename_component(_stem "${_inner}" NAME_WE)
        set(_font "${_q85_fonts_dir}/${_name}")
        set(_licence "${_q85_fonts_dir}/${_stem}-OFL.txt")
        list(APPEND Q85_FONT_FILES "${_font}")
        list(APPEND Q85_FONT_LICENCES "${_licence}")
        if(EXISTS "${_font}" AND EXISTS "${_licence}")
            file(SHA256 "${_font}" _actual)
        else()
            set(_actual "")
        endif()
        if(NOT _actual STREQUAL _hash)
            list(APPEND _q85_fonts_wrong "${_name}")
        endif()
    endforeach()
endmacro()

_q85_check_fonts()
if(_q85_fonts_wrong)
    message(STATUS "Fetching the embedded fonts: ${_q85_fonts_wrong}")
    execute_process(COMMAND bash "${_q85_fetch_fonts}" RESULT_VARIABLE _q85_fetch_result)
    _q85_check_fonts()
endif()
if(_q85_fonts_wrong)
    message(FATAL_ERROR "The embedded fonts ${_q85_fonts_wrong} are missing from resources/fonts or "
        "differ from the hashes in resources/fonts/fonts.txt. Run scripts/fetch-fonts.sh (it needs npm) "
        "and configure again.")
endif()

juce_add_binary_data(q85_fonts NAMESPACE q85fonts HEADER_NAME EmbeddedFontData.h SOURCES ${Q85_FONT_FILES})
set_target_properties(q85_fonts PROPERTIES POSITION_INDEPENDENT_CODE TRUE)
