/*
 * Leads two triggers, a folder watch and a repeating timer, to the same reload of the zone, with
 * this object as the context of both connections.
 */
#include "platform/qt/app/QtTimeZoneWatch.h"

#include <QFileInfo>
#include <QString>

namespace vesk {

QtTimeZoneWatch::QtTimeZoneWatch()
{
    const QString folder = QFileInfo(QString::fromStdString(LocalTimeZone::zoneFile())).absolutePath();
    m_folder.addPath(folder);
    connect(&m_folder, &QFileSystemWatcher::directoryChanged, this, [this] { m_zone.reload(); });
    connect(&m_timer, &QTimer::timeout, this, [this] { m_zone.reload(); });
    m_timer.start(reloadIntervalMs);
}

}  // namespace vesk
