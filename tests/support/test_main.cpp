#include "Ztutils_module.h"

#include <gtest/gtest.h>
#include <QApplication>

#include <cstdlib>

int main(int argc, char** argv)
{
    // Widget tests never need a display; the end-to-end tests set their own platform.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    // The program's modules (sound output, download transport) are built beside it.
    ZtSetModuleFolder(KESTRUNE_RUNTIME_DIR);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
