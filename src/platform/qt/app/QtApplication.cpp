#include "platform/qt/app/QtApplication.h"

#include "platform/runtime/Translation.h"

#include <QApplication>
#include <QCoreApplication>

namespace vesk {

QtApplication::QtApplication(int& argc, char** argv, Kind kind)
    : m_application(
        kind == Kind::Widgets ? std::make_unique<QApplication>(argc, argv) : std::make_unique<QCoreApplication>(argc, argv))
{
    // Qt takes the whole locale; only messages and the time format follow it.
    keepNumbersAsInC();
}

QtApplication::~QtApplication() = default;

}  // namespace vesk
