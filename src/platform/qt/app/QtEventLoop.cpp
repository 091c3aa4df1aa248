/*
 * Wraps a QEventLoop and creates the core application first when the process has none.
 */
#include "platform/qt/app/QtEventLoop.h"

#include "platform/runtime/Translation.h"

#include <QCoreApplication>
#include <QEventLoop>

namespace vesk {

QtEventLoop::QtEventLoop()
{
    if (!QCoreApplication::instance()) {
        m_application = std::make_unique<QCoreApplication>(m_argc, m_argv);
        keepNumbersAsInC();
    }
    m_loop = std::make_unique<QEventLoop>();
}

QtEventLoop::~QtEventLoop()
{
    m_loop.reset();
}

void QtEventLoop::run()
{
    // exec() would start afresh and not notice a quit() that came before it.
    if (m_quitRequested)
        return;
    m_loop->exec();
}

void QtEventLoop::quit()
{
    m_quitRequested = true;
    m_loop->quit();
}

}  // namespace vesk
