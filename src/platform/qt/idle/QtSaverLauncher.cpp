/*
 * Runs the saver as a QProcess child and tells of its end through the callback given to start().
 * aSaverRuns looks at the child first and asks the bus only when no child is running. A new child
 * replaces m_saver only once it has started, so a failed start leaves the earlier state as it was.
 */
#include "platform/qt/idle/QtSaverLauncher.h"

#include "platform/qt/app/DBusSessionBus.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QString>

namespace vesk {

namespace {

constexpr int terminateTimeoutMilliseconds = 3000;

QString saverProgram()
{
    const QFileInfo beside(QCoreApplication::applicationDirPath() + QStringLiteral("/vesk-saver"));
    return beside.isExecutable() ? beside.filePath() : QStringLiteral("vesk-saver");
}

}  // namespace

QtSaverLauncher::QtSaverLauncher(std::string saverBusName)
    : m_saverBusName(std::move(saverBusName))
{}

// A saver of ours ends with vesk-idle, as the session that showed it does.
QtSaverLauncher::~QtSaverLauncher()
{
    if (!m_saver || m_saver->state() == QProcess::NotRunning)
        return;
    // Drops the connection to `ended` first, so that it does not run during destruction.
    m_saver->disconnect();
    m_saver->terminate();
    // A child still running after this wait is killed by QProcess's own destructor.
    m_saver->waitForFinished(terminateTimeoutMilliseconds);
}

bool QtSaverLauncher::aSaverRuns()
{
    if (m_saver && m_saver->state() != QProcess::NotRunning)
        return true;
    return DBusSessionBus().nameHasOwner(m_saverBusName);
}

bool QtSaverLauncher::start(std::function<void()> ended)
{
    auto saver = std::make_unique<QProcess>();
    saver->setProcessChannelMode(QProcess::ForwardedChannels);
    saver->setInputChannelMode(QProcess::ForwardedInputChannel);
    saver->setProgram(saverProgram());
    saver->start();
    if (!saver->waitForStarted())
        return false;
    // Connected only after a successful start, so when start() returns false, `ended` never runs.
    QObject::connect(saver.get(), &QProcess::finished, saver.get(), [ended = std::move(ended)] { ended(); });
    m_saver = std::move(saver);
    return true;
}

}  // namespace vesk
