# What the build's table scripts share: reading a tab-separated table whole and writing a
# generated file only when it changes. Included by catalogue.cmake and texts.cmake.

# Splits a table into its lines without losing semicolons or brackets to CMake's list syntax.
function(tw_table_lines table header_pattern out_var)
    file(READ "${table}" content)
    string(REPLACE ";" "<semicolon>" content "${content}")
    string(REPLACE "[" "<open>" content "${content}")
    string(REPLACE "]" "<close>" content "${content}")
    string(REGEX REPLACE "\n$" "" content "${content}")
    string(REPLACE "\n" ";" lines "${content}")
    list(LENGTH lines line_count)
    if(line_count LESS 2)
        message(FATAL_ERROR "${table}: no entries")
    endif()
    list(GET lines 0 header)
    if(NOT header MATCHES "${header_pattern}")
        message(FATAL_ERROR "${table}: the first line must name the columns ${header_pattern}")
    endif()
    list(REMOVE_AT lines 0)
    set(${out_var} "${lines}" PARENT_SCOPE)
endfunction()

# Rewritten only when it changes, so that touching a table without changing it rebuilds nothing.
function(tw_write_if_changed path text)
    if(EXISTS "${path}")
        file(READ "${path}" old)
        if(old STREQUAL text)
            return()
        endif()
    endif()
    file(WRITE "${path}" "${text}")
endfunction()
