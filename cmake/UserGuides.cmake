# The user guides: per language a PDF for the screen (dark) and one for paper, and the one-page
# quick guide, rendered from docs/user-guide/ with Debian's weasyprint into user-guides/ in the
# build tree. The plug-in never writes them: scripts/install-guides.sh copies them into the
# "User Guides" folder beside the preset bank (platform::userGuidesFolder).

option(Q85_BUILD_GUIDES "Render the user guides when weasyprint is found" ON)
set(Q85_GUIDE_LANGUAGES "EN;DE;JA" CACHE STRING
    "Languages of the user guides; each needs its source docs/user-guide/<language>.html")

# The maker's web site, without a trailing slash (for example https://www.example.com). With an
# address, the help menu's quick guide opens <site>/q85_tarv_quick_guide/ and the About window
# links to the site; empty (the default: there is no such site), both open the quick guide
# installed beside the user guides as a file. The guides describe whichever applies; the editor
# is given the value as the compile definition Q85_WEB_SITE.
set(Q85_WEB_SITE "" CACHE STRING "Web site behind the quick guide and the About link; empty for none")
target_compile_definitions(q85_core PRIVATE "Q85_WEB_SITE=\"${Q85_WEB_SITE}\"")

set(Q85_USER_GUIDES_DIR "${CMAKE_BINARY_DIR}/user-guides")
set(Q85_GUIDE_SOURCE_DIR "${CMAKE_CURRENT_SOURCE_DIR}/docs/user-guide")
set(Q85_BUILT_GUIDE_LANGUAGES "")
# Tells scripts/install-guides.sh which languages this build tree renders; absent: none.
set(_q85_guide_manifest "${Q85_USER_GUIDES_DIR}/LANGUAGES")
file(REMOVE "${_q85_guide_manifest}")

if(NOT Q85_BUILD_GUIDES)
    message(STATUS "User guides: switched off (Q85_BUILD_GUIDES), skipped")
    return()
endif()

find_program(Q85_WEASYPRINT weasyprint)
find_program(Q85_FC_LIST fc-list)
find_package(Python3 COMPONENTS Interpreter)
if(NOT Q85_WEASYPRINT OR NOT Q85_FC_LIST OR NOT Python3_Interpreter_FOUND)
    message(STATUS "User guides: weasyprint, fc-list or python3 not found, the guides are skipped "
                   "(scripts/install-deps.sh installs them)")
    return()
endif()

# The face each language is set in (docs/user-guide/guide.css); without it the text would fall
# back to whatever font has the glyphs, or to empty boxes.
set(_q85_guide_font_EN "DejaVu Sans")
set(_q85_guide_font_DE "DejaVu Sans")
set(_q85_guide_font_JA "Noto Sans CJK JP")

set(_q85_guide_outputs "")
foreach(language IN LISTS Q85_GUIDE_LANGUAGES)
    string(TOLOWER "${language}" _lower)
    if(NOT EXISTS "${Q85_GUIDE_SOURCE_DIR}/${_lower}.html")
        message(STATUS "User guides: ${language} is not written, not built")
        continue()
    endif()
    set(_font "${_q85_guide_font_${language}}")
    if(NOT _font)
        message(FATAL_ERROR "User guides: no font is named for ${language} in cmake/UserGuides.cmake")
    endif()
    execute_process(COMMAND "${Q85_FC_LIST}" -q "${_font}" RESULT_VARIABLE _missing)
    if(_missing)
        message(STATUS "User guides: the font \"${_font}\" is not installed, ${language} is not built")
        continue()
    endif()
    list(APPEND Q85_BUILT_GUIDE_LANGUAGES "${language}")
    list(APPEND _q85_guide_outputs
        "${Q85_USER_GUIDES_DIR}/Q85 Tarv User Guide-${language}_D.pdf"
        "${Q85_USER_GUIDES_DIR}/Q85 Tarv User Guide-${language}.pdf")
endforeach()

if(NOT Q85_BUILT_GUIDE_LANGUAGES)
    message(STATUS "User guides: no language can be built, skipped")
    return()
endif()

list(GET Q85_BUILT_GUIDE_LANGUAGES 0 _q85_index_language)
foreach(language IN LISTS Q85_BUILT_GUIDE_LANGUAGES)
    string(TOLOWER "${language}" _lower)
    if(language STREQUAL _q85_index_language)
        list(APPEND _q85_guide_outputs "${Q85_USER_GUIDES_DIR}/q85_tarv_quick_guide/index.html")
    else()
        list(APPEND _q85_guide_outputs "${Q85_USER_GUIDES_DIR}/q85_tarv_quick_guide/${_lower}.html")
    endif()
endforeach()
foreach(sheet quick.css dark.css light.css)
    list(APPEND _q85_guide_outputs "${Q85_USER_GUIDES_DIR}/q85_tarv_quick_guide/${sheet}")
endforeach()

file(GLOB _q85_guide_sources CONFIGURE_DEPENDS
    "${Q85_GUIDE_SOURCE_DIR}/*.html" "${Q85_GUIDE_SOURCE_DIR}/*.css" "${Q85_GUIDE_SOURCE_DIR}/*.py")

add_custom_command(
    OUTPUT ${_q85_guide_outputs}
    COMMAND "${Python3_EXECUTABLE}" "${Q85_GUIDE_SOURCE_DIR}/render.py"
            --source-dir "${Q85_GUIDE_SOURCE_DIR}"
            --out-dir "${Q85_USER_GUIDES_DIR}"
            --languages ${Q85_BUILT_GUIDE_LANGUAGES}
            --version "${Q85_VERSION_STRING}"
            --site "${Q85_WEB_SITE}"
            --weasyprint "${Q85_WEASYPRINT}"
            --jobs 3
    DEPENDS ${_q85_guide_sources}
    COMMENT "Rendering the user guides (${Q85_BUILT_GUIDE_LANGUAGES})"
    VERBATIM)
add_custom_target(q85_user_guides ALL DEPENDS ${_q85_guide_outputs})

# The folder the plug-in opens the guides from, printed by the platform layer itself.
add_executable(q85_user_guides_folder "${CMAKE_CURRENT_SOURCE_DIR}/tools/UserGuidesFolder.cpp")
target_link_libraries(q85_user_guides_folder PRIVATE q85_core)

string(REPLACE ";" " " _q85_manifest_text "${Q85_BUILT_GUIDE_LANGUAGES}")
file(WRITE "${_q85_guide_manifest}" "${_q85_manifest_text}\n")
message(STATUS "User guides: ${Q85_BUILT_GUIDE_LANGUAGES} (weasyprint: ${Q85_WEASYPRINT})")
