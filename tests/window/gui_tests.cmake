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
  font_checks.cpp
  gui_pixels_test.cpp
  gui_language_test.cpp
  gui_keyboard_test.cpp
  gui_focus_frame_test.cpp
  gui_quit_keeps_test.cpp)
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

# The window where none of the Japanese stand-in faces is installed but
# another Japanese face is, with and without a Latin face that holds the
# replacement character: each in a font set of its own.
add_executable(font_fallback_tests gui_main.cpp gui_harness.cpp font_checks.cpp font_fallback_test.cpp)
target_link_libraries(font_fallback_tests PRIVATE drill_window Qt6::Test GTest::gtest)
target_compile_definitions(font_fallback_tests PRIVATE DRILL_RUN_DIR="${DRILL_RUN_DIR}")
set(noto_serif_cjk /usr/share/fonts/opentype/noto/NotoSerifCJK-Regular.ttc
                   /usr/share/fonts/opentype/noto/NotoSerifCJK-Bold.ttc)
set(dejavu_sans /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
                /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf)
foreach(set IN ITEMS with_latin japanese_only)
  if(set STREQUAL "with_latin")
    set(files ${noto_serif_cjk} ${dejavu_sans})
    set(filter "NoStandIn.EveryTextIsDrawnInTheInstalledJapaneseFace:NoStandIn.AReplacementCharacterIsDrawnFromTheFaceThatHoldsIt")
  else()
    set(files ${noto_serif_cjk})
    set(filter "NoStandIn.AReplacementCharacterThatNoFaceHoldsShowsAsAQuestionMark")
  endif()
  add_test(NAME font_fallback.${set}
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/with_fonts.sh ${files}
            -- $<TARGET_FILE:font_fallback_tests> --gtest_filter=${filter})
  set_tests_properties(font_fallback.${set} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 120 LABELS gui)
endforeach()
