#pragma once

#include "platform/view/AlertPresenter.h"

namespace vesk {

// Alerts as modal Qt dialogs; needs the process's QtApplication.
class QtAlertPresenter final : public AlertPresenter {
public:
    Alert::Response runModal(const Alert& alert) override;
};

}  // namespace vesk
