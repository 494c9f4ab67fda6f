# tess_library(<name> SOURCES ... [DEPS ...])
#   One static library per subsystem folder, include root at the repository top.
function(tess_library name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${A_DEPS})
endfunction()

# tess_test(<name> SOURCES ... DEPS ... [GUI])
#   GUI tests open windows and run under Xvfb with leak detection off (the
#   toolkit leaks at exit by design). OFFSCREEN_GL tests need no display but load
#   Mesa's drivers, whose allocations the leak checker cannot unwind: leak
#   detection is off for them too. All other tests keep it on.
function(tess_test name)
  if(NOT TESSARIN_TESTS)
    return()
  endif()
  cmake_parse_arguments(A "GUI;OFFSCREEN_GL" "" "SOURCES;DEPS;ENV" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  set(env "TESSARIN_RESOURCE_DIR=${TESSARIN_RESOURCE_DIR}" "TESSARIN_BIN_DIR=${CMAKE_BINARY_DIR}/bin" ${A_ENV})
  if(A_GUI)
    list(APPEND env "ASAN_OPTIONS=detect_leaks=0" "GDK_BACKEND=x11" "NO_AT_BRIDGE=1")
    set(labels gui)
  elseif(A_OFFSCREEN_GL)
    list(APPEND env "ASAN_OPTIONS=detect_leaks=0")
    set(labels headless)
  else()
    list(APPEND env "ASAN_OPTIONS=detect_leaks=1"
         "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/.ci/lsan.supp")
    set(labels headless)
  endif()
  # The environment goes through env(1): a list in ENVIRONMENT would be split
  # into separate properties by the discovered tests' set_tests_properties.
  set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR "/usr/bin/env;${env}")
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS "${labels}" TIMEOUT 300)
endfunction()

# tess_program(<name> SOURCES ... DEPS ...)
function(tess_program name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_DEPS})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
endfunction()
