/*
 * Creates and destroys the QApplication here, where its full type is known, as unique_ptr's
 * deleter requires.
 */
#include "platform/qt/QtApplication.h"

#include <QApplication>

namespace vesk {

QtApplication::QtApplication(int& argc, char** argv)
    : m_application(std::make_unique<QApplication>(argc, argv))
{
}

QtApplication::~QtApplication() = default;

}  // namespace vesk
