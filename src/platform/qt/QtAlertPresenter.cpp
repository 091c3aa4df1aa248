/*
 * Shows an alert as a dialog, blocking in exec() until it closes, then returns its response.
 */
#include "platform/qt/QtAlertPresenter.h"

#include "platform/qt/QtAlertDialog.h"

namespace vesk {

Alert::Response QtAlertPresenter::runModal(const Alert& alert)
{
    QtAlertDialog dialog(alert);
    dialog.exec();
    return dialog.response();
}

}  // namespace vesk
