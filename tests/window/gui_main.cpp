// The GUI tests' main: one QApplication for the whole run, started as the
// program starts its own, so faces are painted in their exact colour.
#include <gtest/gtest.h>

#include "window/window_program.h"

int main(int argc, char* argv[]) {
    ::testing::InitGoogleTest(&argc, argv);
    // Quitting ends the process from inside a nested event loop; those tests
    // run in a child process that starts afresh, since Qt's threads already run.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Listing the tests needs no window system.
    if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();

    drill::WindowProgram program(argc, argv);
    return RUN_ALL_TESTS();
}
