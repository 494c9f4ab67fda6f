# tess_library(<name> SOURCES ... [DEPS ...])
#   One static library per subsystem folder, include root at the repository top.
function(tess_library name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${A_DEPS})
endfunction()

# tess_test(<name> SOURCES ... DEPS ... [GUI] [THREADS])
#   GUI tests open windows and run under Xvfb with leak detection off (the
#   toolkit leaks at exit by design). OFFSCREEN_GL tests need no display but load
#   Mesa's drivers, whose allocations the leak checker cannot unwind: leak
#   detection is off for them too. All other tests keep it on. THREADS tests
#   run work on several threads at once: headless, labelled tsan, and the only
#   tests of a TESSARIN_TSAN build.
function(tess_test name)
  if(NOT TESSARIN_TESTS)
    return()
  endif()
  cmake_parse_arguments(A "GUI;OFFSCREEN_GL;THREADS" "" "SOURCES;DEPS;ENV" ${ARGN})
  if(TESSARIN_TSAN AND NOT A_THREADS)
    return()
  endif()
  add_executable(${name} ${A_SOURCES} ${CMAKE_SOURCE_DIR}/shared/OwnSegmentName.cpp)
  target_link_libraries(${name} PRIVATE ${A_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  # Each test program gets config and data folders of its own under the build
  # tree, so no test reads or writes the user's real settings.
  set(home ${CMAKE_BINARY_DIR}/test-home/${name})
  set(env "TESSARIN_RESOURCE_DIR=${TESSARIN_RESOURCE_DIR}" "TESSARIN_BIN_DIR=${CMAKE_BINARY_DIR}/bin"
      "XDG_CONFIG_HOME=${home}/config" "XDG_DATA_HOME=${home}/data" ${A_ENV})
  if(A_GUI)
    # The waits for a window's paint (platform/testing/WxGuiTest.h).
    target_link_libraries(${name} PRIVATE platform_wxtest)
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
  # One label only: the test discovery splits a list of labels into properties.
  if(A_THREADS)
    list(APPEND env "TSAN_OPTIONS=halt_on_error=1")
    set(labels tsan)
    add_dependencies(tsan_tests ${name})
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

# tess_subsystem(<name> DEPS ...)
#   The library of one subsystem folder: every .cpp in the folder. Its tests
#   in tests/: *GuiTest.cpp need a display (label gui), *GLTest.cpp render off
#   screen, *ThreadTest.cpp run work on several threads (label tsan), every
#   other .cpp there is a headless test; tests/data is copied
#   beside them.
function(tess_subsystem name)
  cmake_parse_arguments(A "" "" "DEPS;TEST_DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(srcs)
    tess_library(${name} SOURCES ${srcs} DEPS ${A_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${A_DEPS})
  endif()
  if(NOT TESSARIN_TESTS OR NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/tests)
    return()
  endif()
  file(GLOB all CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  file(GLOB gui CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*GuiTest.cpp)
  file(GLOB gl CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*GLTest.cpp)
  file(GLOB threads CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*ThreadTest.cpp)
  set(headless ${all})
  if(threads)
    list(REMOVE_ITEM headless ${threads})
  endif()
  if(gui)
    list(REMOVE_ITEM headless ${gui})
  endif()
  if(gl)
    list(REMOVE_ITEM headless ${gl})
  endif()
  set(data ${CMAKE_CURRENT_SOURCE_DIR}/tests/data)
  set(env "TESSARIN_TEST_DATA=${data}")
  if(headless)
    tess_test(${name}_tests SOURCES ${headless} DEPS ${name} ${A_TEST_DEPS} ENV ${env})
  endif()
  if(gl)
    tess_test(${name}_gl_tests SOURCES ${gl} DEPS ${name} platform_gl ${A_TEST_DEPS} ENV ${env} OFFSCREEN_GL)
  endif()
  if(threads)
    tess_test(${name}_thread_tests SOURCES ${threads} DEPS ${name} ${A_TEST_DEPS} ENV ${env} THREADS)
  endif()
  if(gui)
    tess_test(${name}_gui_tests SOURCES ${gui} DEPS ${name} ${A_TEST_DEPS} ENV ${env} GUI)
  endif()
endfunction()
