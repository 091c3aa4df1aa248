#pragma once

#include <memory>

class QCoreApplication;
class QEventLoop;

namespace vesk {

// A Qt event loop for a program without windows, on the main thread: it makes the process's
// QCoreApplication unless one exists already.
class QtEventLoop {
public:
    QtEventLoop();
    ~QtEventLoop();
    QtEventLoop(const QtEventLoop&) = delete;
    QtEventLoop& operator=(const QtEventLoop&) = delete;

    // Runs until quit(); returns at once when quit() came first.
    void run();
    void quit();

private:
    int m_argc = 1;
    char m_programName[5] = "vesk";
    char* m_argv[2] = {m_programName, nullptr};
    std::unique_ptr<QCoreApplication> m_application;  // only when this loop made it
    std::unique_ptr<QEventLoop> m_loop;
    bool m_quitRequested = false;
};

}  // namespace vesk
