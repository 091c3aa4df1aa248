#pragma once

#include <memory>

class QCoreApplication;

namespace vesk {

// The process's Qt application. Qt takes its own options (such as -platform) out of the
// arguments.
class QtApplication {
public:
    enum class Kind {
        Widgets,     // shows windows or alerts: needs a display
        Background,  // only talks to the session bus: needs no display
    };

    QtApplication(int& argc, char** argv, Kind kind = Kind::Widgets);
    ~QtApplication();
    QtApplication(const QtApplication&) = delete;
    QtApplication& operator=(const QtApplication&) = delete;

private:
    std::unique_ptr<QCoreApplication> m_application;
};

}  // namespace vesk
