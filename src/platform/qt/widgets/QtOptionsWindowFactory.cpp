#include "platform/qt/widgets/QtOptionsWindowFactory.h"

#include "platform/qt/widgets/QtOptionsWindow.h"

#include <QApplication>
#include <QDesktopServices>
#include <QStyleFactory>
#include <QUrl>

namespace vesk {

QtOptionsWindowFactory::QtOptionsWindowFactory(const QtFontBackend& fonts, bool offersLocationSetup)
    : m_fonts(fonts)
    , m_offersLocationSetup(offersLocationSetup)
{
    // The dark palette of the window reads the same on every desktop in this style.
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(fusion);
}

std::unique_ptr<OptionsWindow> QtOptionsWindowFactory::makeWindow()
{
    return std::make_unique<QtOptionsWindow>(m_fonts);
}

void QtOptionsWindowFactory::openURL(const std::string& url)
{
    QDesktopServices::openUrl(QUrl(QString::fromStdString(url)));
}

}  // namespace vesk
