# Writes a language's texts and alphabet as C++ initialisers, so that every text a child or parent
# sees has one source the web page is staged from too. Run by the build:
#   cmake -DTEXTS=vocabulary/texts_en.tsv -DALPHABET=vocabulary/alphabet_en.tsv
#         -DOUT=.../texts_en.inc -P texts.cmake
# into the arrays kTexts and kAlphabet of TextEntry and LetterEntry, which the including file
# declares.
# The texts table is key, text (a "\n" in a text is a line break); the alphabet is letter,
# capital, clip, picture and said (the spoken form, for the voice build alone) in the order the
# games draw letters from. A repeated key, a line
# without its columns or an alphabet without letters stops the build.

cmake_policy(SET CMP0057 NEW)

include("${CMAKE_CURRENT_LIST_DIR}/table.cmake")

# A C string literal of a table field: quotes escaped, the stand-ins put back, "\n" kept.
function(tw_literal field out_var)
    string(REPLACE "\"" "\\\"" field "${field}")
    string(REPLACE "<semicolon>" ";" field "${field}")
    string(REPLACE "<open>" "[" field "${field}")
    string(REPLACE "<close>" "]" field "${field}")
    set(${out_var} "\"${field}\"" PARENT_SCOPE)
endfunction()

tw_table_lines("${TEXTS}" "^key\ttext$" text_lines)
set(texts "")
set(keys "")
foreach(line IN LISTS text_lines)
    if(NOT line MATCHES "^([^\t]+)\t([^\t]*)$")
        message(FATAL_ERROR "${TEXTS}: \"${line}\" is not a key and a text")
    endif()
    set(key "${CMAKE_MATCH_1}")
    tw_literal("${CMAKE_MATCH_2}" text)
    if(key IN_LIST keys)
        message(FATAL_ERROR "${TEXTS}: the key ${key} is there twice")
    endif()
    list(APPEND keys "${key}")
    string(APPEND texts "    {\"${key}\", ${text}},\n")
endforeach()

tw_table_lines("${ALPHABET}" "^letter\tcapital\tclip\tpicture\tsaid$" letter_lines)
set(letters "")
foreach(line IN LISTS letter_lines)
    if(NOT line MATCHES "^([^\t]+)\t([^\t]+)\t([^\t]+)\t([^\t]+)\t[^\t]*$")
        message(FATAL_ERROR "${ALPHABET}: \"${line}\" is not a letter, capital, clip and picture")
    endif()
    set(fields "")
    foreach(i 1 2 3 4)
        tw_literal("${CMAKE_MATCH_${i}}" literal)
        list(APPEND fields "${literal}")
    endforeach()
    list(JOIN fields ", " fields)
    string(APPEND letters "    {${fields}},\n")
endforeach()

set(text "// Made by vocabulary/texts.cmake from ${TEXTS} and ${ALPHABET}; edit the tables, not this.
const TextEntry kTexts[] = {
${texts}};
const LetterEntry kAlphabet[] = {
${letters}};
")
tw_write_if_changed("${OUT}" "${text}")
