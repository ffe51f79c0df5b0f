# The release program is built with the flags Debian builds its packages with (dpkg-buildflags,
# with every hardening feature: fortified functions, stack protector, read-only relocations
# bound at start), so the program `make deb` packs is the one `make build` made and tested.
# -ffile-prefix-map (from dpkg-buildflags, run in the source folder) keeps the build folder's
# path out of the program, so two checkouts of one commit give the same bytes.
find_program(TW_DPKG_BUILDFLAGS dpkg-buildflags)
if(NOT TW_DPKG_BUILDFLAGS)
    message(FATAL_ERROR "the release build needs dpkg-buildflags (dpkg-dev): run tools/setup.sh")
endif()
foreach(kind CFLAGS CXXFLAGS CPPFLAGS LDFLAGS)
    execute_process(COMMAND "${CMAKE_COMMAND}" -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                            "${TW_DPKG_BUILDFLAGS}" --get ${kind}
                    WORKING_DIRECTORY "${CMAKE_SOURCE_DIR}"
                    OUTPUT_VARIABLE tw_${kind} OUTPUT_STRIP_TRAILING_WHITESPACE
                    COMMAND_ERROR_IS_FATAL ANY)
endforeach()
# Before CMake's Release flags (-O3 -DNDEBUG), which keep their optimisation level.
string(PREPEND CMAKE_C_FLAGS "${tw_CFLAGS} ${tw_CPPFLAGS} ")
string(PREPEND CMAKE_CXX_FLAGS "${tw_CXXFLAGS} ${tw_CPPFLAGS} ")
string(PREPEND CMAKE_EXE_LINKER_FLAGS "${tw_LDFLAGS} ")
