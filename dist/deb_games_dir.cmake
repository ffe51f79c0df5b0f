# Run by CPack on the staged Debian package, before it is packed: Debian keeps the programs of
# games in /usr/games (policy 11.11), while `make install` keeps the usual bin/. /usr/games is
# not on every PATH (root's, a container's), so /usr/bin/tarnwick stays as a link to it and
# `tarnwick` starts from any shell and from the menu entry. The program finds ../share/tarnwick
# from either folder.
set(staged "${CPACK_TEMPORARY_DIRECTORY}/usr")
if(NOT EXISTS "${staged}/bin/tarnwick")
    message(FATAL_ERROR "deb: no usr/bin/tarnwick in ${CPACK_TEMPORARY_DIRECTORY}")
endif()
file(MAKE_DIRECTORY "${staged}/games")
file(RENAME "${staged}/bin/tarnwick" "${staged}/games/tarnwick")
file(CREATE_LINK "../games/tarnwick" "${staged}/bin/tarnwick" SYMBOLIC)
