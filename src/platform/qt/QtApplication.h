#pragma once

#include <memory>

class QApplication;

namespace vesk {

// The process's Qt Widgets application, for a program that shows windows or alerts. Qt takes
// its own options (such as -platform) out of the arguments.
class QtApplication {
public:
    QtApplication(int& argc, char** argv);
    ~QtApplication();
    QtApplication(const QtApplication&) = delete;
    QtApplication& operator=(const QtApplication&) = delete;

private:
    std::unique_ptr<QApplication> m_application;
};

}  // namespace vesk
