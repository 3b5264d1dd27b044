// The sound tests' main: one QCoreApplication (the sound output needs an
// event loop) and no sound server, whatever the machine has: the server
// address points at a socket that does not exist.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <cstdlib>

int main(int argc, char* argv[]) {
    ::testing::InitGoogleTest(&argc, argv);
    setenv("PULSE_SERVER", "unix:/nonexistent/drill-no-sound-server", 1);
    QCoreApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
