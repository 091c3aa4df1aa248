#pragma once

#include "platform/view/Alert.h"

namespace vesk {

// Shows alerts and waits for the answer.
class AlertPresenter {
public:
    virtual ~AlertPresenter() = default;

    // Shows the alert modally and returns once the user chose a button. An alert dismissed
    // without a button (closed, Escape) answers with its last button.
    virtual Alert::Response runModal(const Alert& alert) = 0;
};

}  // namespace vesk
