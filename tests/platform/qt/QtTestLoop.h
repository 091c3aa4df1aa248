#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <functional>
#include <memory>

namespace vesk::test {

// The process's QCoreApplication for a test (made here unless one exists), and a way to run its
// event loop until something has happened.
class QtTestLoop {
public:
    QtTestLoop()
    {
        if (!QCoreApplication::instance())
            m_application = std::make_unique<QCoreApplication>(m_argc, m_argv);
    }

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

private:
    int m_argc = 1;
    char m_name[11] = "vesk-tests";
    char* m_argv[2] = {m_name, nullptr};
    std::unique_ptr<QCoreApplication> m_application;
};

}  // namespace vesk::test
