# Writes the licence notices that travel with the installed game (share/doc/tarnwick/copyright):
# where every third-party asset comes from and the licence texts, taken from ASSETS.md and the
# pictures' LICENSES.md so that the notices never drift from what the asset pipeline used.
#   cmake -DSOURCE_DIR=... -DOUT=... -P licence_notices.cmake
file(READ "${SOURCE_DIR}/ASSETS.md" assets)
file(READ "${SOURCE_DIR}/tools/assets/pictures/LICENSES.md" pictures)

function(section text from to out)
    string(FIND "${text}" "${from}" start)
    if(start EQUAL -1)
        message(FATAL_ERROR "licence notices: \"${from}\" not found in ASSETS.md")
    endif()
    string(SUBSTRING "${text}" ${start} -1 rest)
    if(to)
        string(FIND "${rest}" "${to}" end)
        if(end EQUAL -1)
            message(FATAL_ERROR "licence notices: \"${to}\" not found in ASSETS.md")
        endif()
        string(SUBSTRING "${rest}" 0 ${end} rest)
    endif()
    set(${out} "${rest}" PARENT_SCOPE)
endfunction()

section("${assets}" "## Where third-party material comes from" "\n## " sources)
section("${assets}" "## Licence texts" "" texts)
# The Apache licence is one of the texts every Debian system holds; its full text stays in the
# repository's LICENSES.md, and here the notice points to the shared copy.
string(FIND "${pictures}" "## Apache License 2.0" apache)
if(apache EQUAL -1)
    message(FATAL_ERROR "licence notices: no Apache section in LICENSES.md")
endif()
string(SUBSTRING "${pictures}" 0 ${apache} pictures)
string(APPEND pictures "## Apache License 2.0

The complete text of the Apache License, Version 2.0 is in
/usr/share/common-licenses/Apache-2.0 on Debian systems, and at
https://www.apache.org/licenses/LICENSE-2.0.
")

# The source table names the pictures' notices by their path in the repository; here they follow.
set(notices "Tarnwick: licence notices of the game's assets
=============================================

The program is the Tarnwick developers' own work. The pictures, sounds and font it
shows and plays are in /usr/share/tarnwick/assets (or share/tarnwick/assets under
the prefix it was installed to); below is where each third-party item comes from
and the text of every licence that applies.

${sources}
${texts}

${pictures}")
file(WRITE "${OUT}.tmp" "${notices}")
file(RENAME "${OUT}.tmp" "${OUT}")
