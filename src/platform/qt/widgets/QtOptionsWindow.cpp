#include "platform/qt/widgets/QtOptionsWindow.h"

#include "platform/qt/widgets/QtAlertDialog.h"
#include "platform/runtime/Translation.h"
#include "platform/qt/widgets/QtHeading.h"
#include "platform/qt/widgets/QtImageView.h"
#include "platform/qt/widgets/QtOptionsRow.h"
#include "platform/qt/widgets/QtUpdateNotice.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace vesk {

namespace {

// The dark look: background white 0.1, light text, dimmer secondary texts.
QPalette darkPalette()
{
    QPalette palette;
    const QColor background = QColor::fromRgbF(0.1f, 0.1f, 0.1f);
    const QColor text = QColor::fromRgbF(0.92f, 0.92f, 0.92f);
    palette.setColor(QPalette::Window, background);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, QColor::fromRgbF(0.17f, 0.17f, 0.17f));
    palette.setColor(QPalette::AlternateBase, QColor::fromRgbF(0.2f, 0.2f, 0.2f));
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Button, QColor::fromRgbF(0.24f, 0.24f, 0.24f));
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::PlaceholderText, QColor::fromRgbF(0.6f, 0.6f, 0.6f));
    palette.setColor(QPalette::Mid, QColor::fromRgbF(0.45f, 0.45f, 0.45f));
    palette.setColor(QPalette::Highlight, QColor(10, 132, 255));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Link, QColor(64, 156, 255));
    palette.setColor(QPalette::ToolTipBase, background);
    palette.setColor(QPalette::ToolTipText, text);
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, QColor::fromRgbF(0.5f, 0.5f, 0.5f));
    return palette;
}

// Qt would present these as plain containers and frames: a screen reader announces the window
// as a window by its title, the preview as a picture and the lines under the headings as
// separators.
QAccessibleInterface* accessibleOptionsWidget(const QString&, QObject* object)
{
    if (auto* window = dynamic_cast<QtOptionsWindow*>(object))
        return new QAccessibleWidget(window, QAccessible::Window);
    if (auto* preview = dynamic_cast<QtImageView*>(object))
        return new QAccessibleWidget(preview, QAccessible::Graphic);
    if (auto* heading = dynamic_cast<QtHeading*>(object))
        return new QAccessibleWidget(heading, QAccessible::Heading);
    auto* line = qobject_cast<QFrame*>(object);
    if (line && line->frameShape() == QFrame::HLine && dynamic_cast<QtOptionsWindow*>(line->window()))
        return new QAccessibleWidget(line, QAccessible::Separator);
    return nullptr;
}

}  // namespace

QtOptionsWindow::QtOptionsWindow(const QtFontBackend& fonts)
    : m_fonts(fonts)
    , m_bottom(new QVBoxLayout)
{
    // Made here, once every member is set: a child added sends this window events.
    m_scroll = new QScrollArea(this);
    static const bool accessibleRolesInstalled = (QAccessible::installFactory(accessibleOptionsWidget), true);
    static_cast<void>(accessibleRolesInstalled);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setPalette(darkPalette());
    setAutoFillBackground(true);
    QFont system = font();
    system.setPixelSize(13);
    setFont(system);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(m_scroll);
    outer->addLayout(m_bottom);
    m_bottom->setContentsMargins(20, spacing, 20, 20);

    auto* content = new QWidget;
    m_column = new QVBoxLayout(content);
    m_column->setContentsMargins(20, 20, 20, 0);
    m_column->setSpacing(spacing);
    m_column->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // Tab goes from control to control; the area follows the focus instead of taking it.
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidgetResizable(true);
    m_scroll->setWidget(content);
    m_scroll->viewport()->setBackgroundRole(QPalette::Window);
    content->setBackgroundRole(QPalette::Window);
    // Tab may land on a control scrolled out of view: bring it in.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now && m_scroll->widget()->isAncestorOf(now))
            m_scroll->ensureWidgetVisible(now, 0, spacing);
    });
}

QtOptionsWindow::~QtOptionsWindow() = default;

void QtOptionsWindow::addLabel(
    const std::string& text, int pixelSize, QFont::Weight weight, QPalette::ColorRole role, int maximumWidth)
{
    addLabel(new QLabel(QString::fromStdString(text), this), pixelSize, weight, role, maximumWidth);
}

void QtOptionsWindow::addLabel(QLabel* label, int pixelSize, QFont::Weight weight, QPalette::ColorRole role, int maximumWidth)
{
    label->setTextFormat(Qt::PlainText);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    label->setFont(font);
    label->setForegroundRole(role);
    if (maximumWidth > 0) {
        label->setWordWrap(true);
        label->setFixedWidth(maximumWidth);
    }
    m_column->addWidget(label);
}

void QtOptionsWindow::addTitle(const std::string& text)
{
    addLabel(new QtHeading(QString::fromStdString(text), this), 28, QFont::Bold, QPalette::BrightText);
}

void QtOptionsWindow::addSubtitle(const std::string& text)
{
    addLabel(text, 12, QFont::Normal, QPalette::PlaceholderText);
}

ImageViewHandle& QtOptionsWindow::addPreview(const Size& size)
{
    m_preview = new QtImageView(size, m_fonts, this);
    m_preview->setAccessibleName(QString::fromStdString(vesk::tr("Preview")));
    m_column->addWidget(m_preview);
    return *m_preview;
}

void QtOptionsWindow::addSpacer(double height)
{
    m_column->addSpacing(static_cast<int>(std::lround(height)));
}

void QtOptionsWindow::addSection(const std::string& title)
{
    addSpacer(2);
    addLabel(new QtHeading(QString::fromStdString(title), this), 10, QFont::DemiBold, QPalette::PlaceholderText);
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setForegroundRole(QPalette::Mid);
    line->setFixedWidth(lineWidth);
    m_column->addWidget(line);
}

RowHandle& QtOptionsWindow::addRow(const std::string& label)
{
    auto* row = new QtOptionsRow(label, this);
    m_column->addWidget(row);
    return *row;
}

ButtonHandle& QtOptionsWindow::addUpdateNotice(Action action)
{
    auto* notice = new QtUpdateNotice(std::move(action), this);
    m_column->addWidget(notice);
    return *notice;
}

void QtOptionsWindow::addFooter(const std::string& text)
{
    addLabel(text, 10, QFont::Normal, QPalette::PlaceholderText, lineWidth);
}

void QtOptionsWindow::addDoneButton(const std::string& title, Action action, Action escaped)
{
    auto* bar = new QWidget(this);
    bar->setFixedWidth(lineWidth);
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch(1);
    m_done = new QPushButton(QString::fromStdString(title), bar);
    m_done->setDefault(true);
    m_done->setMinimumSize(88, 32);
    connect(m_done, &QPushButton::clicked, this, [action = std::move(action)] { action(); });
    m_escaped = std::move(escaped);
    layout->addWidget(m_done);
    m_bottom->addWidget(bar);
}

void QtOptionsWindow::finish(const std::string& title)
{
    setWindowTitle(QString::fromStdString(title));
    m_finished = true;
    m_column->activate();
    fitToContent();
}

// Qt's controls stand taller than the column was drawn for: beyond the cap, the gaps between
// the children shrink so that everything stays in the window, and widen again when there is
// room; what still does not fit scrolls. Only a change of gap or height touches the layout, so
// that refitting comes to rest.
void QtOptionsWindow::fitToContent()
{
    const int cap = heightCap();
    const int bottom = m_bottom->totalSizeHint().height();
    const int gaps = std::max(1, spacedGaps());
    const int current = m_column->spacing();
    const int excess = columnHeight() + bottom - cap;
    int wanted = current;
    if (excess > 0)
        wanted = std::max(minimumSpacing, current - (excess + gaps - 1) / gaps);
    else if (current < spacing)
        wanted = std::min(spacing, current + -excess / gaps);
    if (wanted != current)
        m_column->setSpacing(wanted);
    const QSize fitted(width, std::min(columnHeight() + bottom, cap));
    if (minimumSize() != fitted || maximumSize() != fitted)
        setFixedSize(fitted);
}

// At most 820, and no taller than the screen's room for the window and its frame (known once a
// window manager has framed it).
int QtOptionsWindow::heightCap() const
{
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return maximumHeight;
    const int frame = std::max(0, frameGeometry().height() - geometry().height());
    const int smallest = m_bottom->totalSizeHint().height() + 4 * spacing;
    return std::max(smallest, std::min(maximumHeight, screen->availableGeometry().height() - frame));
}

// A window refitted after it was placed (its frame became known, it went to another screen)
// is moved back inside its screen's free area.
void QtOptionsWindow::keepOnScreen()
{
    const QScreen* screen = this->screen();
    if (!screen || !isVisible())
        return;
    const QRect room = screen->availableGeometry();
    QRect frame = frameGeometry();
    if (room.contains(frame))
        return;
    frame.moveTop(std::clamp(frame.top(), room.top(), std::max(room.top(), room.bottom() + 1 - frame.height())));
    frame.moveLeft(std::clamp(frame.left(), room.left(), std::max(room.left(), room.right() + 1 - frame.width())));
    move(frame.topLeft());
}

int QtOptionsWindow::columnHeight() const
{
    return m_column->hasHeightForWidth() ? m_column->totalHeightForWidth(width) : m_column->totalSizeHint().height();
}

// The column puts its spacing between the children it shows; spacers and hidden ones have none.
int QtOptionsWindow::spacedGaps() const
{
    int shown = 0;
    for (int i = 0; i < m_column->count(); ++i)
        shown += m_column->itemAt(i)->isEmpty() ? 0 : 1;
    return shown - 1;
}

void QtOptionsWindow::centerAndActivate()
{
    if (const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    show();
    raise();
    activateWindow();
}

void QtOptionsWindow::showAlert(const Alert& alert, AlertCompletion completion)
{
    auto* dialog = new QtAlertDialog(alert, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // A dialog is a window of its own: it does not take the palette of the window it belongs to.
    dialog->setPalette(palette());
    dialog->setWindowModality(Qt::WindowModal);
    connect(dialog, &QDialog::finished, this,
        [dialog, completion = std::move(completion)] { completion(dialog->response().button); });
    dialog->open();
}

bool QtOptionsWindow::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    if (!m_finished)
        return handled;
    switch (event->type()) {
    case QEvent::LayoutRequest: fitToContent(); break;
    case QEvent::Show:
        connect(windowHandle(), &QWindow::screenChanged, this, &QtOptionsWindow::refitOnScreen, Qt::UniqueConnection);
        refitOnScreen();
        break;
    case QEvent::Move: refitOnScreen(); break;
    default: break;
    }
    return handled;
}

void QtOptionsWindow::refitOnScreen()
{
    fitToContent();
    keepOnScreen();
}

void QtOptionsWindow::keyPressEvent(QKeyEvent* event)
{
    const bool returnKey = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // The city field answers its own Return; the event still comes here after it.
    if (returnKey && qobject_cast<QLineEdit*>(focusWidget()))
        return;
    if (returnKey && m_done) {
        m_done->click();
        return;
    }
    if (event->key() == Qt::Key_Escape && m_escaped) {
        m_escaped();
        return;
    }
    QWidget::keyPressEvent(event);
}

void QtOptionsWindow::closeEvent(QCloseEvent* event)
{
    event->accept();
    if (m_willClose)
        m_willClose();
}

}  // namespace vesk
