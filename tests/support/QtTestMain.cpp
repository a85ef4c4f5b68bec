#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

int main(int argc, char** argv) {
    // Widget tests never need a display; a developer may still point them at one on purpose.
#ifdef KORVANE_TEST_SCREEN
    // The offscreen platform's one screen, of the size its configuration gives.
    setenv("QT_QPA_PLATFORM", "offscreen:configfile=" KORVANE_TEST_SCREEN, 0);
#else
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
#endif
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
