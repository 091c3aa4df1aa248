#pragma once

#include "platform/view/CheckBoxHandle.h"
#include "platform/view/ColorWellHandle.h"
#include "platform/view/LabelHandle.h"
#include "platform/view/PopUpHandle.h"
#include "platform/view/TextFieldHandle.h"

#include <functional>
#include <string>
#include <vector>

namespace vesk {

// One row of the options window: a label column (empty for label-less rows) and its controls,
// added left to right. The row's label names the first control added to it.
class RowHandle {
public:
    using Action = std::function<void()>;

    virtual ~RowHandle() = default;

    [[nodiscard]] virtual double alpha() const = 0;
    virtual void setAlpha(double alpha) = 0;

    // Each action runs after the user changed the control; it reads the control's new state.
    virtual PopUpHandle& addPopUp(const std::vector<std::string>& titles, Action action) = 0;
    virtual CheckBoxHandle& addCheckBox(const std::string& title, Action action) = 0;
    // `chooserTitle` titles the colour chooser it opens.
    virtual ColorWellHandle& addColorWell(Action action, std::string chooserTitle) = 0;
    // `onReturn` runs when Return is pressed in the field.
    virtual TextFieldHandle& addTextField(const std::string& placeholder, Action onReturn) = 0;
    virtual void addButton(const std::string& title, Action action) = 0;
    // A line of status about `field`, which a screen reader reads as the field's description.
    virtual LabelHandle& addStatusLabel(TextFieldHandle& field) = 0;
};

}  // namespace vesk
