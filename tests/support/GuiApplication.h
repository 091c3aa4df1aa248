#pragma once

#include <QApplication>

namespace vesk::test {

// The one application of a test process (Qt's fonts and painting need it), made on first use;
// a QApplication, so that widgets work too. The test environment selects the offscreen platform.
inline QGuiApplication& guiApplication()
{
    static int argc = 1;
    static char name[] = "vesk-tests";
    static char* argv[] = {name, nullptr};
    // Never destroyed: tearing Qt down among the exit handlers crashes in its font cache.
    static auto* application = new QApplication(argc, argv);
    return *application;
}

}  // namespace vesk::test

namespace vesk::test {

// Put first among a fixture's members, so that the application exists before the Qt objects.
struct UsesGuiApplication {
    UsesGuiApplication() { guiApplication(); }
};

}  // namespace vesk::test
