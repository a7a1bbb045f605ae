# Headers almost every file reads (through host/core/Log.h, Math.h and the
# template and data headers), parsed once per build tree: the first layer
# target compiles them into a precompiled header and every other layer
# reuses it, as do the test binaries with their own one that adds
# GoogleTest. Flags and definitions are the same across these targets (the
# host's definitions are public), which reuse needs.
set(PARKLANE_PCH_HEADERS
  <algorithm> <filesystem> <functional> <map> <memory> <optional> <string>
  <string_view> <vector>
  <nlohmann/json.hpp> <spdlog/spdlog.h> <glm/glm.hpp> <glm/gtc/quaternion.hpp>)
set(PARKLANE_TEST_PCH_HEADERS ${PARKLANE_PCH_HEADERS} <gtest/gtest.h> <gmock/gmock.h>)

# Gives `target` the precompiled header of its `kind` (layer or test),
# compiling it with the first target of the kind and reusing it after.
function(parklane_precompile target kind)
  get_property(owner GLOBAL PROPERTY PARKLANE_PCH_OWNER_${kind})
  if(owner)
    target_precompile_headers(${target} REUSE_FROM ${owner})
  elseif(kind STREQUAL "test")
    # Compiled by a target of its own with no more than what every test binary
    # has: a test binary's own definitions (the loopback server's, say) would
    # make the header unusable for the others.
    set(source ${PROJECT_BINARY_DIR}/parklane_test_pch.cpp)
    file(CONFIGURE OUTPUT ${source} CONTENT "// The tests' precompiled header.\n")
    add_library(parklane_test_pch OBJECT ${source})
    target_link_libraries(parklane_test_pch PRIVATE host GTest::gtest GTest::gmock)
    target_precompile_headers(parklane_test_pch PRIVATE ${PARKLANE_TEST_PCH_HEADERS})
    set_property(GLOBAL PROPERTY PARKLANE_PCH_OWNER_${kind} parklane_test_pch)
    target_precompile_headers(${target} REUSE_FROM parklane_test_pch)
  else()
    target_precompile_headers(${target} PRIVATE ${PARKLANE_PCH_HEADERS})
    set_property(GLOBAL PROPERTY PARKLANE_PCH_OWNER_${kind} ${target})
  endif()
endfunction()

# One library per layer folder. Sources are picked up from the folder so a new
# file needs no CMake edit; the link list is the layer's allowed dependencies,
# which is what keeps the layering one-way. EXCLUDE names files (relative to
# the folder) that belong to a target of their own, such as config/Haptics.
# A folder with no sources left is an interface target until it gets some.
function(parklane_layer name)
  cmake_parse_arguments(ARG "" "" "DEPS;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(file IN LISTS ARG_EXCLUDE)
    list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${file})
  endforeach()
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
    parklane_precompile(${name} layer)
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# One GoogleTest binary per layer, from every test file in the folder.
function(parklane_tests name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${name} ${sources})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock)
  parklane_precompile(${name} test)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
endfunction()
