# Tests of the real window, run offscreen: start-up, side commands, whole
# games played with the mouse, the erase box, quitting and closing, the
# fonts and the painted pixels. Each test runs in its own process (one
# ctest entry per test), with its own program folder.
add_executable(gui_tests
  gui_main.cpp
  gui_harness.cpp
  gui_child.cpp
  gui_startup_test.cpp
  gui_side_commands_test.cpp
  gui_game_test.cpp
  gui_erase_test.cpp
  gui_record_lock_test.cpp
  gui_exit_test.cpp
  gui_fonts_test.cpp
  gui_pixels_test.cpp
  gui_language_test.cpp
  gui_focus_test.cpp)
target_link_libraries(gui_tests PRIVATE drill_window Qt6::Test GTest::gtest GTest::gmock)
# The run folder holds oto/, the sound cues a game looks up under the
# working directory.
target_compile_definitions(gui_tests PRIVATE DRILL_RUN_DIR="${DRILL_RUN_DIR}"
                                             DRILL_ICON_DIR="${CMAKE_SOURCE_DIR}/data/icons/png")
if(TARGET oto)
  add_dependencies(gui_tests oto)
endif()
gtest_discover_tests(gui_tests
  DISCOVERY_TIMEOUT 60
  # One value per property: a list of two would be split by the discovery,
  # and its second item read as a property of its own.
  PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
             ENVIRONMENT_MODIFICATION "XDG_DATA_HOME=set:${DRILL_TEST_DATA_HOME}"
             TIMEOUT 120 LABELS gui)
