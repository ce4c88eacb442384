# Run with cmake -P on every build: writes the day of the build into the header named by OUT
# (Q85_BUILD_YEAR, Q85_BUILD_MONTH, Q85_BUILD_DAY). The header changes only when the day does,
# so an unchanged day recompiles nothing, and a new day cannot come out of the compiler cache
# with an old date the way __DATE__ does. SOURCE_DATE_EPOCH, when set, gives the day instead.

if(NOT OUT)
    message(FATAL_ERROR "BuildDate.cmake: OUT must name the header to write")
endif()

string(TIMESTAMP _year "%Y")
string(TIMESTAMP _month "%m")
string(TIMESTAMP _day "%d")
# Without their leading zeros: C++ would read 08 as a bad octal number.
math(EXPR _month "${_month}")
math(EXPR _day "${_day}")

file(CONFIGURE OUTPUT "${OUT}" CONTENT
"#pragma once
// Written by cmake/BuildDate.cmake on every build.
#define Q85_BUILD_YEAR ${_year}
#define Q85_BUILD_MONTH ${_month}
#define Q85_BUILD_DAY ${_day}
")
