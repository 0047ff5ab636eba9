# Shared build settings and the two helpers every folder uses:
#   orlumi_library(<target> SOURCES ... [DEPS ...] [PRIVATE_DEPS ...])
#   orlumi_tests(<target> SOURCES ... DEPS ... [LABELS ...])

add_library(orlumi_warnings INTERFACE)
target_compile_options(orlumi_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast -Wcast-align
  -Woverloaded-virtual -Wconversion -Wsign-conversion -Wnull-dereference -Wimplicit-fallthrough
  -Werror)

if(ORLUMI_SANITIZE)
  # Without the vptr check: the web view's JavaScript engine calls libstdc++'s
  # out-of-line shared_ptr helpers, which the dynamic linker binds to our
  # instrumented copies, and the check then rejects the engine's own objects
  # (they carry no type information we can see), ending the window at random.
  add_compile_options(-fsanitize=address,undefined -fno-sanitize=vptr -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined -fno-sanitize=vptr)
endif()

find_package(nlohmann_json 3.11 REQUIRED)
find_package(PkgConfig REQUIRED)

function(orlumi_library target)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${target} STATIC ${ARG_SOURCES})
  target_include_directories(${target} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include
                                      PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src)
  target_link_libraries(${target} PUBLIC ${ARG_DEPS} PRIVATE orlumi_warnings ${ARG_PRIVATE_DEPS})
endfunction()

function(orlumi_tests target)
  if(NOT ORLUMI_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;LABELS;PROPERTIES" ${ARGN})
  add_executable(${target} ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} orlumi_warnings GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${target} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests)
  target_compile_definitions(${target} PRIVATE ORLUMI_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
                                               ORLUMI_BINARY_DIR="${CMAKE_BINARY_DIR}")
  # An empty LABELS would take the next property's name as its value.
  set(properties ${ARG_PROPERTIES})
  if(ARG_LABELS)
    list(APPEND properties LABELS "${ARG_LABELS}")
  endif()
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES PROPERTIES ${properties})
endfunction()
