/*
 * Stands in for the options window in tests, with no real toolkit behind it. The factory makes a
 * window, the code under test fills it through the OptionsWindow interface, and rows and controls
 * are handed back by reference while the window keeps owning them. A test then finds a control by
 * label or title and acts on it, which runs the action stored at creation inside that same call.
 * The setters of the handle interfaces only change state and run no action, so the code under test
 * can update a control without setting itself off.
 */
#pragma once

#include "platform/view/OptionsWindowFactory.h"
#include "support/RecordingPainter.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace vesk::test {

// Handles that keep their state and let a test act as the user: `choose…` changes the control
// and runs its action, as a click would.
class FakeControl {
public:
    [[nodiscard]] bool enabled() const { return m_enabled; }

protected:
    // Backs the isEnabled and setEnabled overrides of the derived controls. click, choose and type
    // do not consult it, so a test that cares whether the user could act has to check it first.
    bool m_enabled = true;
};

class FakeCheckBox final : public CheckBoxHandle, public FakeControl {
public:
    FakeCheckBox(std::string title, RowHandle::Action action)
        : title(std::move(title))
        , m_action(std::move(action))
    {}
    [[nodiscard]] bool isEnabled() const override { return m_enabled; }
    void setEnabled(bool enabled) override { m_enabled = enabled; }
    [[nodiscard]] bool isOn() const override { return m_on; }
    void setOn(bool on) override { m_on = on; }
    // Flips the state before running the action, so an action that reads isOn() gets the new
    // value: on a fresh box the first click shows it true.
    void click()
    {
        m_on = !m_on;
        m_action();
    }

    const std::string title;

private:
    bool m_on = false;
    RowHandle::Action m_action;
};

class FakePopUp final : public PopUpHandle, public FakeControl {
public:
    FakePopUp(std::vector<std::string> titles, RowHandle::Action action)
        : titles(std::move(titles))
        , m_action(std::move(action))
    {}
    [[nodiscard]] bool isEnabled() const override { return m_enabled; }
    void setEnabled(bool enabled) override { m_enabled = enabled; }
    [[nodiscard]] std::optional<int> selectedIndex() const override { return m_selected; }
    // Uses the stored index unchecked, so whoever calls selectIndex must pass 0 to titles.size() -
    // 1. Gives nullopt only while nothing is selected.
    [[nodiscard]] std::optional<std::string> selectedTitle() const override
    {
        return m_selected ? std::optional(titles[std::size_t(*m_selected)]) : std::nullopt;
    }
    void selectIndex(int index) override { m_selected = index; }
    // Takes the first exact match, so of two equal titles the earlier wins. An unknown title
    // clears the earlier selection: with titles A and B, "B" selects 1, and "C" then returns false
    // and leaves nothing selected.
    bool selectTitle(const std::string& title) override
    {
        const auto found = std::find(titles.begin(), titles.end(), title);
        m_selected = found == titles.end() ? std::nullopt : std::optional(int(found - titles.begin()));
        return m_selected.has_value();
    }
    // An unknown title throws before the action runs, so a misspelt title in a test cannot pass
    // for a choice. The earlier selection is already cleared by then.
    void choose(const std::string& title)
    {
        if (!selectTitle(title))
            throw std::invalid_argument("no item " + title);
        m_action();
    }

    const std::vector<std::string> titles;

private:
    std::optional<int> m_selected;
    RowHandle::Action m_action;
};

class FakeColorWell final : public ColorWellHandle, public FakeControl {
public:
    explicit FakeColorWell(RowHandle::Action action)
        : m_action(std::move(action))
    {}
    [[nodiscard]] bool isEnabled() const override { return m_enabled; }
    void setEnabled(bool enabled) override { m_enabled = enabled; }
    [[nodiscard]] Color color() const override { return m_color; }
    void setColor(const Color& color) override { m_color = color; }
    void choose(const Color& color)
    {
        // Stored first, so the action reads the new colour through color().
        m_color = color;
        m_action();
    }

private:
    Color m_color;
    RowHandle::Action m_action;
};

class FakeTextField final : public TextFieldHandle, public FakeControl {
public:
    FakeTextField(std::string placeholder, RowHandle::Action onReturn)
        : placeholder(std::move(placeholder))
        , m_onReturn(std::move(onReturn))
    {}
    [[nodiscard]] bool isEnabled() const override { return m_enabled; }
    void setEnabled(bool enabled) override { m_enabled = enabled; }
    [[nodiscard]] std::string text() const override { return m_text; }
    void setText(const std::string& text) override { m_text = text; }
    void focus() override { ++focusRequests; }
    // Replaces the whole text rather than appending, then runs the Return action: one call is both
    // the edit and the key press. It leaves focusRequests alone, which counts only focus() calls.
    void type(const std::string& text)
    {
        m_text = text;
        m_onReturn();
    }

    const std::string placeholder;
    int focusRequests = 0;

private:
    std::string m_text;
    RowHandle::Action m_onReturn;
};

class FakeLabel final : public LabelHandle {
public:
    [[nodiscard]] std::string text() const override { return m_text; }
    void setText(const std::string& text) override { m_text = text; }

private:
    std::string m_text;
};

// Has no enabled state, unlike the controls built on FakeControl. click() runs the action even
// while the button is hidden, so a test of visibility has to ask isHidden().
class FakeButton final : public ButtonHandle {
public:
    FakeButton(std::string title, RowHandle::Action action)
        : m_title(std::move(title))
        , m_action(std::move(action))
    {}
    [[nodiscard]] std::string title() const override { return m_title; }
    void setTitle(const std::string& title) override { m_title = title; }
    [[nodiscard]] bool isHidden() const override { return m_hidden; }
    void setHidden(bool hidden) override { m_hidden = hidden; }
    void click() const { m_action(); }

private:
    std::string m_title;
    bool m_hidden = false;
    RowHandle::Action m_action;
};

class FakeImageView final : public ImageViewHandle {
public:
    // Runs the drawing at once and does not keep it. The fresh painter drops what was recorded
    // before, so `picture` holds the latest image alone, while imagesSet tells how many were drawn
    // to the end.
    void setImage(const Drawing& draw) override
    {
        picture = RecordingPainter();
        draw(picture);
        ++imagesSet;
    }

    RecordingPainter picture;
    int imagesSet = 0;
};

// Files its controls by kind, each list in the order of the add calls. The order between kinds,
// say a pop-up before a button, is not recorded.
class FakeRow final : public RowHandle {
public:
    explicit FakeRow(std::string label)
        : label(std::move(label))
    {}

    [[nodiscard]] double alpha() const override { return m_alpha; }
    void setAlpha(double alpha) override { m_alpha = alpha; }
    PopUpHandle& addPopUp(const std::vector<std::string>& titles, Action action) override
    {
        return add<FakePopUp>(popUps, titles, std::move(action));
    }
    CheckBoxHandle& addCheckBox(const std::string& title, Action action) override
    {
        return add<FakeCheckBox>(checkBoxes, title, std::move(action));
    }
    ColorWellHandle& addColorWell(Action action, std::string chooserTitle) override
    {
        // Pushed together with the well, so index i means the same well in both lists.
        colorChooserTitles.push_back(std::move(chooserTitle));
        return add<FakeColorWell>(colorWells, std::move(action));
    }
    TextFieldHandle& addTextField(const std::string& placeholder, Action onReturn) override
    {
        return add<FakeTextField>(textFields, placeholder, std::move(onReturn));
    }
    // Hands back no handle, so a test reaches the button through `buttons`.
    void addButton(const std::string& title, Action action) override { add<FakeButton>(buttons, title, std::move(action)); }
    LabelHandle& addStatusLabel(TextFieldHandle& field) override
    {
        // Keeps the bare address, for a test to compare with that of a field; the row does not own
        // what it points to.
        describedFields.push_back(&field);
        return add<FakeLabel>(labels);
    }

    const std::string label;
    std::vector<std::unique_ptr<FakePopUp>> popUps;
    std::vector<std::unique_ptr<FakeCheckBox>> checkBoxes;
    std::vector<std::unique_ptr<FakeColorWell>> colorWells;
    std::vector<std::string> colorChooserTitles;          // of each colour well, in order
    std::vector<const TextFieldHandle*> describedFields;  // of each status label, in order
    std::vector<std::unique_ptr<FakeTextField>> textFields;
    std::vector<std::unique_ptr<FakeButton>> buttons;
    std::vector<std::unique_ptr<FakeLabel>> labels;

private:
    // Builds the control from the forwarded arguments, so a moved action is not copied on the way.
    // The list holds pointers because callers keep the returned reference: when the vector grows,
    // only the pointers move and the controls stay where they are.
    template<typename Control, typename... Arguments>
    Control& add(std::vector<std::unique_ptr<Control>>& list, Arguments&&... arguments)
    {
        list.push_back(std::make_unique<Control>(std::forward<Arguments>(arguments)...));
        return *list.back();
    }

    double m_alpha = 1;
};

// The window: every text it was given in order, its rows, and the alerts shown on it.
class FakeOptionsWindow final : public OptionsWindow {
public:
    // The completion is stored, not called: the alert counts as open until the test calls it with
    // the user's answer.
    struct ShownAlert {
        Alert alert;
        AlertCompletion completion;
    };

    // Titles, subtitles, section headings and the footer share one list, so a test sees their
    // order but not their kind. Row labels and the window's title are kept apart from it.
    void addTitle(const std::string& text) override { texts.push_back(text); }
    void addSubtitle(const std::string& text) override { texts.push_back(text); }
    // There is one preview per window: a second call would overwrite the size and return the same
    // view.
    ImageViewHandle& addPreview(const Size& size) override
    {
        previewSize = size;
        return preview;
    }
    void addSpacer(double) override {}
    void addSection(const std::string& title) override { texts.push_back(title); }
    RowHandle& addRow(const std::string& label) override
    {
        rows.push_back(std::make_unique<FakeRow>(label));
        return *rows.back();
    }
    // Starts with an empty title, to be filled in through the returned handle. Call it once per
    // window, since another call destroys the first button and leaves its reference dangling.
    ButtonHandle& addUpdateNotice(Action action) override
    {
        updateNotice = std::make_unique<FakeButton>("", std::move(action));
        return *updateNotice;
    }
    void addFooter(const std::string& text) override { texts.push_back(text); }
    // The two actions stay separate: a test runs the first with done->click() and the second by
    // calling `escape`.
    void addDoneButton(const std::string& title, Action action, Action escaped) override
    {
        done = std::make_unique<FakeButton>(title, std::move(action));
        escape = std::move(escaped);
    }
    void finish(const std::string& windowTitle) override { title = windowTitle; }

    [[nodiscard]] bool isVisible() const override { return visible; }
    void centerAndActivate() override
    {
        visible = true;
        // Counted apart from `visible`, so that activating a window that is already shown still
        // leaves a trace.
        ++activations;
    }
    // As a real window: the close is announced first, then the window is gone from the screen.
    void close() override
    {
        // While this action runs, isVisible() is still true. A window that was given no action
        // closes silently.
        if (willClose)
            willClose();
        visible = false;
    }
    void setWillClose(Action action) override { willClose = std::move(action); }
    void showAlert(const Alert& alert, AlertCompletion completion) override { alerts.push_back({alert, std::move(completion)}); }

    // The first row with exactly this label wins. Throwing makes a wrong label fail the test by
    // name, where a null result would crash it later.
    [[nodiscard]] FakeRow& row(const std::string& label) const
    {
        for (const auto& row : rows) {
            if (row->label == label)
                return *row;
        }
        throw std::invalid_argument("no row " + label);
    }
    // Compares only the first check box of each row, so a second box in a row cannot be found by
    // its title.
    [[nodiscard]] FakeRow& rowOfCheckBox(const std::string& title) const
    {
        for (const auto& row : rows) {
            if (!row->checkBoxes.empty() && row->checkBoxes.front()->title == title)
                return *row;
        }
        throw std::invalid_argument("no check box " + title);
    }
    [[nodiscard]] FakeCheckBox& checkBox(const std::string& title) const { return *rowOfCheckBox(title).checkBoxes.front(); }
    // This and the next two lookups need a row that holds such a control, because front() on an
    // empty list is undefined; only a missing row is reported by an exception.
    [[nodiscard]] FakePopUp& popUp(const std::string& label) const { return *row(label).popUps.front(); }
    [[nodiscard]] FakeColorWell& colorWell(const std::string& label) const { return *row(label).colorWells.front(); }
    [[nodiscard]] FakeTextField& cityField() const { return *row("Your city:").textFields.front(); }
    // Takes the first label of the first row that has one, whichever field it describes.
    [[nodiscard]] FakeLabel& statusLine() const
    {
        for (const auto& row : rows) {
            if (!row->labels.empty())
                return *row->labels.front();
        }
        throw std::invalid_argument("no status line");
    }

    std::string title;
    std::vector<std::string> texts;
    std::optional<Size> previewSize;
    FakeImageView preview;
    std::vector<std::unique_ptr<FakeRow>> rows;
    std::unique_ptr<FakeButton> updateNotice;
    std::unique_ptr<FakeButton> done;
    Action escape;  // what Escape runs
    std::vector<ShownAlert> alerts;
    bool visible = false;
    int activations = 0;
    Action willClose;
};

// Makes fake windows and keeps a pointer to each; a window lives as long as its sheet keeps it.
class FakeOptionsWindowFactory final : public OptionsWindowFactory {
public:
    [[nodiscard]] std::unique_ptr<OptionsWindow> makeWindow() override
    {
        auto window = std::make_unique<FakeOptionsWindow>();
        // Ownership goes to the caller, so an entry may be used only while that owner lives.
        // Entries are not removed, which lets made.size() count every window made so far.
        made.push_back(window.get());
        return window;
    }
    void openURL(const std::string& url) override { openedURLs.push_back(url); }
    [[nodiscard]] bool offersLocationSetup() const override { return offersSetup; }

    std::vector<FakeOptionsWindow*> made;
    std::vector<std::string> openedURLs;
    bool offersSetup = true;
};

}  // namespace vesk::test
