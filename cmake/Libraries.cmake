# gt_add_library(<name> PROGRAM <tessel|ostra|none> SOURCES ... [LIBS ...])
# A folder library; PROGRAM records which program links it.
function(gt_add_library name)
  cmake_parse_arguments(ARG "" "PROGRAM" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
  if(ARG_PROGRAM AND NOT ARG_PROGRAM STREQUAL "none")
    set_property(GLOBAL APPEND PROPERTY GT_${ARG_PROGRAM}_LIBS ${name})
  endif()
endfunction()

# gt_add_test(<name> [QT_MAIN] SOURCES ... LIBS ... [PROPERTIES <name> <value> ...]): a GoogleTest
# executable run by CTest. QT_MAIN gives the test a main that creates a QApplication first;
# PROPERTIES go to every test case (e.g. RESOURCE_LOCK outside-tools for tests that start
# stand-in tools, whose waits look at the whole machine).
function(gt_add_test name)
  cmake_parse_arguments(ARG "QT_MAIN" "" "SOURCES;LIBS;PROPERTIES" ${ARGN})
  if(ARG_QT_MAIN)
    add_executable(${name} ${ARG_SOURCES} ${CMAKE_SOURCE_DIR}/tests/support/qt_gtest_main.cpp)
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock Qt6::Widgets)
  else()
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  endif()
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" ${ARG_PROPERTIES})
endfunction()

# gt_add_qtest(<name> SOURCES ... LIBS ... [PROPERTIES ...]): a QtTest widget test run by CTest.
function(gt_add_qtest name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;PROPERTIES" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} Qt6::Test Qt6::Widgets)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" ${ARG_PROPERTIES})
endfunction()
