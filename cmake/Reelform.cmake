# reelform_library(<name> [QT] [DEPS <targets>...])
#   One static library per source folder, made of the folder's own *.cpp files and those of
#   its private/ sub-folder, which holds the internals its public headers do not show
#   (other sub-folders with a CMakeLists.txt of their own are separate libraries).
#   Headers are included from the repository root: #include "foundation/SafeList.h".
#   QT turns on Qt's meta-object compiler and a precompiled Qt header for the layer.
#   A folder that has no sources yet becomes an interface library carrying its deps.
function(reelform_library name)
  cmake_parse_arguments(ARG "QT" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp
                                      ${CMAKE_CURRENT_SOURCE_DIR}/private/*.cpp)
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/generated)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
    if(ARG_QT)
      set_target_properties(${name} PROPERTIES AUTOMOC ON)
      target_precompile_headers(${name} PRIVATE <QtWidgets/QtWidgets>)
    endif()
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/generated)
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# reelform_tests(<name> [GUI] LIBS <targets>...)
#   One test program per test folder from its *_test.cpp files; every GoogleTest
#   case becomes a ctest test. GUI programs start a QApplication (offscreen by default).
#   A test that runs five minutes (times the sanitizers' slowdown, REELFORM_TEST_SLOWDOWN of
#   tests/CMakeLists.txt) has hung.
function(reelform_tests name)
  cmake_parse_arguments(ARG "GUI" "" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} test_support GTest::gtest GTest::gmock)
  target_compile_definitions(${name} PRIVATE REELFORM_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  if(ARG_GUI)
    target_link_libraries(${name} PRIVATE test_gui_main)
  else()
    target_link_libraries(${name} PRIVATE test_main)
  endif()
  math(EXPR timeout "300 * ${REELFORM_TEST_SLOWDOWN}")
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;REELFORM_SETTINGS_DIR=${CMAKE_BINARY_DIR}/test-settings/${name}"
               TIMEOUT ${timeout})
endfunction()

# reelform_fuzz(<name> LIBS <targets>...)
#   A libFuzzer target from tests/fuzz/<name>_fuzz.cpp, run for a short bounded pass by ctest.
#   The pass reads the committed corpus tests/fuzz/corpus/<name>/, which scripts/fuzz-long
#   grows, so it starts where the last long run ended; what it finds goes to the build tree.
#   It starts from a fixed seed, so a slower machine explores a prefix of what a faster one
#   does and CI gives the same verdict each time.
function(reelform_fuzz name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  set(source ${CMAKE_CURRENT_SOURCE_DIR}/${name}_fuzz.cpp)
  if(NOT EXISTS ${source})
    return()
  endif()
  add_executable(${name}_fuzz ${source})
  target_link_libraries(${name}_fuzz PRIVATE ${ARG_LIBS})
  target_link_options(${name}_fuzz PRIVATE -fsanitize=fuzzer)
  add_dependencies(fuzzers ${name}_fuzz)
  set(found ${CMAKE_CURRENT_BINARY_DIR}/${name}_corpus)
  file(MAKE_DIRECTORY ${found})
  set(corpus ${CMAKE_CURRENT_SOURCE_DIR}/corpus/${name})
  if(NOT EXISTS ${corpus})
    set(corpus "")
  endif()
  # libFuzzer writes new inputs into the first directory only.
  add_test(NAME fuzz.${name}
    COMMAND ${name}_fuzz -seed=1 -max_total_time=20 -timeout=5 -rss_limit_mb=2048 ${found} ${corpus})
  set_tests_properties(fuzz.${name} PROPERTIES LABELS fuzz ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()
