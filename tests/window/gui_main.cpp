// The GUI tests' main: one QApplication for the whole run, styled as the
// program's own main styles it, so faces are painted in their exact colour.
#include <gtest/gtest.h>

#include <QApplication>

#include "window/app_setup.h"

int main(int argc, char* argv[]) {
    ::testing::InitGoogleTest(&argc, argv);
    // Quitting ends the process from inside a nested event loop; those tests
    // run in a child process that starts afresh, since Qt's threads already run.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Listing the tests needs no window system.
    if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();

    drill::UseClassicStyle();
    QApplication app(argc, argv);
    drill::PrepareApplication();
    return RUN_ALL_TESTS();
}
