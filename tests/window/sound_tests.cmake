# Tests of the sound cue player: the WAV header reader, the player with no
# sound device, and what a real sound server hears.
add_executable(sound_tests
  sound_main.cpp
  sound_wav_bytes.cpp
  sound_wav_info_test.cpp
  sound_no_device_test.cpp
  sound_cue_files_test.cpp
  sound_module_test.cpp)
target_link_libraries(sound_tests PRIVATE drill_window GTest::gtest)
gtest_discover_tests(sound_tests
  DISCOVERY_TIMEOUT 60
  PROPERTIES TIMEOUT 60 LABELS sound)

# Plays cues in a scripted order against the run folder's oto/.
add_executable(sound_cue_script sound_cue_script.cpp)
target_link_libraries(sound_cue_script PRIVATE drill_window)
# The player loads its output module from beside the executable.
drill_sound_module_beside(sound_tests sound_cue_script)
if(TARGET oto)
  add_dependencies(sound_cue_script oto)
endif()

# Starts a PulseAudio server with a null sink, records its monitor while the
# script plays, and measures the recordings. Skips (77) when no server can be
# started, except under CI=true, where that fails.
add_test(NAME sound_real
  COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/sound_real_test.sh
          $<TARGET_FILE:sound_cue_script> ${DRILL_RUN_DIR} ${CMAKE_SOURCE_DIR}/scripts/private_servers.sh)
set_tests_properties(sound_real PROPERTIES
  SKIP_RETURN_CODE 77 TIMEOUT 120 LABELS sound RUN_SERIAL TRUE)

# The first cue right after start-up: the game's start button clicked the
# moment its window is mapped, the start cue heard whole (its first 50 ms
# matched by cross-correlation, its length). Skips (77) when the tools are
# missing, except under CI=true.
# The start-up probe clicks (XTest) and watches the first frame (Xlib); the
# start-up benchmark times windows with it too.
add_executable(sound_match sound_match.cpp)
find_package(X11 REQUIRED)
if(NOT X11_Xtst_FOUND)
  message(FATAL_ERROR "The start-up probe needs the XTest headers (libxtst-dev)")
endif()
add_executable(startup_probe startup_probe.cpp)
target_link_libraries(startup_probe PRIVATE X11::X11 X11::Xtst)
add_test(NAME sound_first_cue
  COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/sound_first_cue_test.sh
          $<TARGET_FILE:startup_probe> $<TARGET_FILE:suujinomori> $<TARGET_FILE:sound_match>
          ${DRILL_RUN_DIR} ${CMAKE_SOURCE_DIR}/scripts/private_servers.sh
          $<TARGET_FILE:design_point>)
set_tests_properties(sound_first_cue PROPERTIES
  SKIP_RETURN_CODE 77 TIMEOUT 60 LABELS sound RUN_SERIAL TRUE)

# The real window, offscreen, under a sound server that accepts the
# connection and never answers (tests/support/hung_sound_server.cpp).
add_executable(sound_window_tests
  gui_main.cpp
  gui_harness.cpp
  gui_child.cpp
  sound_hung_server_test.cpp
  ${CMAKE_SOURCE_DIR}/tests/support/hung_sound_server.cpp)
target_link_libraries(sound_window_tests PRIVATE drill_window Qt6::Test GTest::gtest)
target_compile_definitions(sound_window_tests PRIVATE DRILL_RUN_DIR="${DRILL_RUN_DIR}")
drill_sound_module_beside(sound_window_tests)
if(TARGET oto)
  add_dependencies(sound_window_tests oto)
endif()
gtest_discover_tests(sound_window_tests
  DISCOVERY_TIMEOUT 60
  PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
             ENVIRONMENT_MODIFICATION "XDG_DATA_HOME=set:${DRILL_TEST_DATA_HOME}"
             TIMEOUT 120 LABELS sound)

# A cue's stream is removed from the server once the cue has played, seen
# through `pactl subscribe`, and carries its role and the program's id while
# it plays. Skips (77) without a server, except under CI=true.
add_test(NAME sound_stream_end
  COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/sound_stream_end_test.sh
          $<TARGET_FILE:sound_cue_script> ${DRILL_RUN_DIR} ${CMAKE_SOURCE_DIR}/scripts/private_servers.sh
          ${DRILL_APP_ID})
set_tests_properties(sound_stream_end PROPERTIES
  SKIP_RETURN_CODE 77 TIMEOUT 60 LABELS sound RUN_SERIAL TRUE)
