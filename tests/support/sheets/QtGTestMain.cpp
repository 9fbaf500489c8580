#include <gtest/gtest.h>

#include <QGuiApplication>

// GoogleTest entry for tests that paint (fonts need a GUI application; the platform is offscreen).
int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
