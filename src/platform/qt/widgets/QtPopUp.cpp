/*
 * Fills a combo box from titles and turns Qt's index of -1 into an empty optional.
 */
#include "platform/qt/widgets/QtPopUp.h"

namespace vesk {

QtPopUp::QtPopUp(const std::vector<std::string>& titles, RowHandle::Action action, QWidget* parent)
    : QComboBox(parent)
{
    for (const auto& title : titles)
        addItem(QString::fromStdString(title));
    setMinimumWidth(minimumWidth);
    // Adding the first item selects it, so the selection is cleared after the loop.
    setCurrentIndex(-1);
    // Emitted for the user's choice only; selecting from code does not run the action.
    connect(this, &QComboBox::activated, this, [action = std::move(action)] { action(); });
}

std::optional<int> QtPopUp::selectedIndex() const
{
    const int index = currentIndex();
    return index < 0 ? std::nullopt : std::optional(index);
}

std::optional<std::string> QtPopUp::selectedTitle() const
{
    return currentIndex() < 0 ? std::nullopt : std::optional(currentText().toStdString());
}

bool QtPopUp::selectTitle(const std::string& title)
{
    // An unknown title gives -1, which clears the selection and returns false.
    setCurrentIndex(findText(QString::fromStdString(title), Qt::MatchExactly));
    return currentIndex() >= 0;
}

}  // namespace vesk
