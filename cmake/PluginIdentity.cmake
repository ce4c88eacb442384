# Reads the plug-in identity from shared/PluginIdentity.h so that it is written only once.

file(READ "${CMAKE_CURRENT_SOURCE_DIR}/shared/PluginIdentity.h" _q85_identity)

function(_q85_identity_value key out)
    if(NOT _q85_identity MATCHES "${key} *= *\"([^\"]*)\"")
        message(FATAL_ERROR "PluginIdentity.h has no string value '${key}'")
    endif()
    set(${out} "${CMAKE_MATCH_1}" PARENT_SCOPE)
endfunction()

_q85_identity_value(productName      Q85_PRODUCT_NAME)
_q85_identity_value(companyName      Q85_COMPANY_NAME)
_q85_identity_value(manufacturerCode Q85_MANUFACTURER_CODE)
_q85_identity_value(pluginCode       Q85_PLUGIN_CODE)
_q85_identity_value(versionString    Q85_VERSION_STRING)
_q85_identity_value(vst3Category     Q85_VST3_CATEGORY)
_q85_identity_value(lv2Uri           Q85_LV2_URI)
_q85_identity_value(bundleIdentifier Q85_BUNDLE_ID)

if(NOT Q85_VERSION_STRING STREQUAL PROJECT_VERSION)
    message(FATAL_ERROR "Project version ${PROJECT_VERSION} differs from PluginIdentity.h (${Q85_VERSION_STRING})")
endif()
