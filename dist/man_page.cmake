# Writes the manual page at install time, when the prefix it names in FILES is known: the
# OPTIONS section comes from the program's own option table (tw_man_options), so the page and
# --help list the same options. gzip -n keeps no name or time, for the same bytes every time.
#   cmake -DTEMPLATE=... -DOPTIONS_TOOL=... -DDATA_DIR=... -DVERSION=... -DDATE=... -DOUT=... -P
execute_process(COMMAND "${OPTIONS_TOOL}" OUTPUT_VARIABLE TW_MAN_OPTIONS RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR TW_MAN_OPTIONS STREQUAL "")
    message(FATAL_ERROR "man page: ${OPTIONS_TOOL} printed no options")
endif()
set(PROJECT_VERSION "${VERSION}")
set(TW_RELEASE_DATE "${DATE}")
set(TW_FULL_DATA_DIR "${DATA_DIR}")
string(REGEX REPLACE "\n$" "" TW_MAN_OPTIONS "${TW_MAN_OPTIONS}")
configure_file("${TEMPLATE}" "${OUT}" @ONLY)
execute_process(COMMAND gzip -9nf "${OUT}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "man page: gzip failed on ${OUT}")
endif()
