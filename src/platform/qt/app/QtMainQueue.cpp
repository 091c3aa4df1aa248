#include "platform/qt/app/QtMainQueue.h"

#include <QMetaObject>
#include <QObject>
#include <QTimer>

#include <algorithm>
#include <climits>
#include <cmath>

namespace vesk {

QtMainQueue::QtMainQueue()
    : m_context(std::make_unique<QObject>())
{}

QtMainQueue::~QtMainQueue() = default;

void QtMainQueue::async(Block block)
{
    QMetaObject::invokeMethod(m_context.get(), std::move(block), Qt::QueuedConnection);
}

void QtMainQueue::asyncAfter(double delaySeconds, Block block)
{
    // Negative or NaN delays mean now; the longest a Qt timer takes is INT_MAX milliseconds.
    const double milliseconds = delaySeconds > 0 ? std::ceil(std::min(delaySeconds, INT_MAX / 1000.0) * 1000) : 0;
    // A timer belongs to the thread that starts it, so it is started from the main thread.
    QObject* context = m_context.get();
    QMetaObject::invokeMethod(
        context,
        [context, milliseconds, block = std::move(block)] {
            QTimer::singleShot(static_cast<int>(milliseconds), Qt::PreciseTimer, context, block);
        },
        Qt::QueuedConnection);
}

}  // namespace vesk
