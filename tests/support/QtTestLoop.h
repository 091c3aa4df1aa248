#pragma once

#include "support/GuiApplication.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <functional>

namespace vesk::test {

// Runs the test process's Qt event loop until something has happened.
class QtTestLoop : UsesGuiApplication {
public:
    // Runs the event loop until `done` holds or `timeoutMilliseconds` have passed; returns `done()`.
    bool runUntil(const std::function<bool()>& done, int timeoutMilliseconds = 10'000)
    {
        QTimer tick;
        tick.start(5);
        QElapsedTimer elapsed;
        elapsed.start();
        while (!done() && elapsed.elapsed() < timeoutMilliseconds)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        return done();
    }
};

}  // namespace vesk::test
