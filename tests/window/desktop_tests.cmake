# The erase question box in a real X window under each desktop's Qt theme,
# which Qt picks from XDG_CURRENT_DESKTOP (KDE's only with
# KDE_SESSION_VERSION): the same test once per desktop, each on a private
# Xvfb. Skips (77) where Xvfb is missing, except under CI=true.
add_executable(desktop_box_tests desktop_box_test.cpp gui_harness.cpp)
target_link_libraries(desktop_box_tests PRIVATE drill_window Qt6::Test GTest::gtest)
target_compile_definitions(desktop_box_tests PRIVATE DRILL_RUN_DIR="${DRILL_RUN_DIR}")

# Whatever else could choose a theme is cleared, so that each entry sees
# only its own desktop, whatever session ctest runs in.
set(desktop_box_cleared XDG_CURRENT_DESKTOP KDE_SESSION_VERSION KDE_FULL_SESSION DESKTOP_SESSION
    GNOME_DESKTOP_SESSION_ID QT_QPA_PLATFORMTHEME)
foreach(desktop GNOME XFCE KDE unset)
  set(environment "QT_QPA_PLATFORM=set:xcb" "XDG_DATA_HOME=set:${DRILL_TEST_DATA_HOME}")
  foreach(variable IN LISTS desktop_box_cleared)
    list(APPEND environment "${variable}=unset:")
  endforeach()
  if(desktop STREQUAL "KDE")
    list(APPEND environment "XDG_CURRENT_DESKTOP=set:KDE" "KDE_SESSION_VERSION=set:5")
  elseif(NOT desktop STREQUAL "unset")
    list(APPEND environment "XDG_CURRENT_DESKTOP=set:${desktop}")
  endif()
  add_test(NAME desktop_box.${desktop}
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/with_private_display.sh
            ${CMAKE_SOURCE_DIR}/scripts/private_servers.sh $<TARGET_FILE:desktop_box_tests>)
  set_tests_properties(desktop_box.${desktop} PROPERTIES
    ENVIRONMENT_MODIFICATION "${environment}" SKIP_RETURN_CODE 77 TIMEOUT 60 LABELS gui)
endforeach()

# The window under a Wayland compositor (weston, headless), where Qt draws
# the title bar itself: the client area as under X11, the icon in the bar
# with no input. Skips (77) where the tools are missing, except under CI=true.
add_executable(title_bar_check title_bar_check.cpp)
target_link_libraries(title_bar_check PRIVATE Qt6::Gui)
add_test(NAME wayland_startup
  COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/wayland_startup_test.sh
          $<TARGET_FILE:suujinomori> $<TARGET_FILE:drill_sound>
          ${CMAKE_SOURCE_DIR}/scripts/private_servers.sh $<TARGET_FILE:title_bar_check>)
set_tests_properties(wayland_startup PROPERTIES
  SKIP_RETURN_CODE 77 TIMEOUT 60 LABELS gui RUN_SERIAL TRUE)

# Two games played by keyboard as a screen reader user plays them, on a
# private Xvfb, session bus and accessibility bus: the announcements of each
# question, verdict and result in order, and the focus, as AT-SPI carries
# them. Once with no desktop, once under GNOME, where Qt loads GTK for its
# theme. Skips (77) where the tools are missing, except under CI=true.
foreach(desktop plain gnome)
  set(environment "QT_QPA_PLATFORM=set:xcb")
  foreach(variable IN LISTS desktop_box_cleared)
    list(APPEND environment "${variable}=unset:")
  endforeach()
  if(desktop STREQUAL "gnome")
    list(APPEND environment "XDG_CURRENT_DESKTOP=set:GNOME")
  endif()
  add_test(NAME atspi_game.${desktop}
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/atspi_game_test.sh
            $<TARGET_FILE:suujinomori> ${DRILL_RUN_DIR} ${CMAKE_SOURCE_DIR}/scripts/private_servers.sh
            ${CMAKE_CURRENT_SOURCE_DIR}/atspi_game_listener.py ${Qt6_VERSION})
  set_tests_properties(atspi_game.${desktop} PROPERTIES
    ENVIRONMENT_MODIFICATION "${environment}" SKIP_RETURN_CODE 77 TIMEOUT 200 LABELS gui
    RUN_SERIAL TRUE)
endforeach()
