#pragma once

#include "platform/runtime/LocalTimeZone.h"

#include <QFileSystemWatcher>
#include <QObject>
#include <QTimer>

namespace vesk {

// Keeps the process's local time zone in line with the system's: the zone is reloaded when
// the folder of the zone file changes (the file is replaced, not written, so the folder is
// watched) and once a minute, for a change the watch missed.
class QtTimeZoneWatch final : public QObject {
public:
    static constexpr int reloadIntervalMs = 60'000;

    QtTimeZoneWatch();

private:
    LocalTimeZone m_zone;
    QFileSystemWatcher m_folder;
    QTimer m_timer;
};

}  // namespace vesk
