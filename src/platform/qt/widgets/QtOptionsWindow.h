#pragma once

#include "platform/view/OptionsWindow.h"

#include <QWidget>

#include <memory>
#include <vector>

class QLabel;
class QVBoxLayout;
class QPushButton;
class QScrollArea;

namespace vesk {

class QtFontBackend;
class QtImageView;
class QtUpdateNotice;

// The options window: a dark column 460 wide with 20 around and 12 between its children, as high
// as its content (at most 820, and at most what its screen has room for), fitted again when its
// content changes (the update notice appears, the status line grows) or it moves to another
// screen. Everything above "Done" scrolls where the screen is too small; "Done" stays in view.
// Return presses "Done" except in a text field, which takes its own Return; Escape has its own
// action.
class QtOptionsWindow final : public QWidget, public OptionsWindow {
public:
    static constexpr int width = 460;
    static constexpr int maximumHeight = 820;
    static constexpr int lineWidth = 420;  // separators, the footer and the button bar
    static constexpr int spacing = 12;
    static constexpr int minimumSpacing = 2;

    explicit QtOptionsWindow(const QtFontBackend& fonts);
    ~QtOptionsWindow() override;

    void addTitle(const std::string& text) override;
    void addSubtitle(const std::string& text) override;
    ImageViewHandle& addPreview(const Size& size) override;
    void addSpacer(double height) override;
    void addSection(const std::string& title) override;
    RowHandle& addRow(const std::string& label) override;
    ButtonHandle& addUpdateNotice(Action action) override;
    void addFooter(const std::string& text) override;
    void addDoneButton(const std::string& title, Action done, Action escaped) override;
    void finish(const std::string& title) override;

    [[nodiscard]] bool isVisible() const override { return QWidget::isVisible(); }
    void centerAndActivate() override;
    void close() override { QWidget::close(); }
    void setWillClose(Action action) override { m_willClose = std::move(action); }
    void showAlert(const Alert& alert, AlertCompletion completion) override;

    [[nodiscard]] QtImageView* preview() const { return m_preview; }
    [[nodiscard]] QPushButton* doneButton() const { return m_done; }

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void fitToContent();
    void refitOnScreen();
    void keepOnScreen();
    [[nodiscard]] int heightCap() const;
    [[nodiscard]] int columnHeight() const;
    [[nodiscard]] int spacedGaps() const;
    void addLabel(const std::string& text, int pixelSize, QFont::Weight weight, QPalette::ColorRole role, int maximumWidth = 0);
    void addLabel(QLabel* label, int pixelSize, QFont::Weight weight, QPalette::ColorRole role, int maximumWidth = 0);

    const QtFontBackend& m_fonts;
    QScrollArea* m_scroll = nullptr;
    QVBoxLayout* m_column = nullptr;
    QVBoxLayout* m_bottom = nullptr;
    QtImageView* m_preview = nullptr;
    QPushButton* m_done = nullptr;
    Action m_escaped;
    Action m_willClose;
    bool m_finished = false;
};

}  // namespace vesk
