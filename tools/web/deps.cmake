# Third-party libraries for the Emscripten build, made from the folder tools/web/setup.sh fills:
# pugixml compiled from its source, nlohmann_json from a copy of its headers. They carry the
# same target names as the packages found on the desktop, so the engine's CMake is unchanged.
set(TW_WEB_DEPS_DIR "${CMAKE_SOURCE_DIR}/build/web-deps" CACHE PATH "Sources set up by tools/web/setup.sh")
if(NOT EXISTS "${TW_WEB_DEPS_DIR}/pugixml/src/pugixml.cpp")
    message(FATAL_ERROR "No pugixml source in ${TW_WEB_DEPS_DIR}: run tools/web/setup.sh first")
endif()

add_library(tw_web_pugixml STATIC "${TW_WEB_DEPS_DIR}/pugixml/src/pugixml.cpp")
target_include_directories(tw_web_pugixml SYSTEM PUBLIC "${TW_WEB_DEPS_DIR}/pugixml/src")
# The engine reads small plist files only; XPath is never used.
target_compile_definitions(tw_web_pugixml PUBLIC PUGIXML_NO_XPATH)
add_library(pugixml::pugixml ALIAS tw_web_pugixml)

add_library(tw_web_nlohmann_json INTERFACE)
target_include_directories(tw_web_nlohmann_json SYSTEM INTERFACE "${TW_WEB_DEPS_DIR}/include")
add_library(nlohmann_json::nlohmann_json ALIAS tw_web_nlohmann_json)
