#pragma once

#include <QGuiApplication>

namespace vesk::test {

// The one QGuiApplication of a test process (Qt's fonts and painting need it), made on first
// use; the test environment selects the offscreen platform.
inline QGuiApplication& guiApplication()
{
    static int argc = 1;
    static char name[] = "vesk-tests";
    static char* argv[] = {name, nullptr};
    // Never destroyed: tearing Qt down among the exit handlers crashes in its font cache.
    static auto* application = new QGuiApplication(argc, argv);
    return *application;
}

}  // namespace vesk::test

namespace vesk::test {

// Put first among a fixture's members, so that the application exists before the Qt objects.
struct UsesGuiApplication {
    UsesGuiApplication() { guiApplication(); }
};

}  // namespace vesk::test
