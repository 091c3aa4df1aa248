#include "platform/qt/app/QtApplication.h"

#include <QApplication>
#include <QCoreApplication>

namespace vesk {

QtApplication::QtApplication(int& argc, char** argv, Kind kind)
    : m_application(
        kind == Kind::Widgets ? std::make_unique<QApplication>(argc, argv) : std::make_unique<QCoreApplication>(argc, argv))
{}

QtApplication::~QtApplication() = default;

}  // namespace vesk
