/*
 * Runs each alert in a dialog of its own, blocking until it is closed.
 */
#include "platform/qt/widgets/QtAlertPresenter.h"

#include "platform/qt/widgets/QtAlertDialog.h"

namespace vesk {

Alert::Response QtAlertPresenter::runModal(const Alert& alert)
{
    QtAlertDialog dialog(alert);
    dialog.exec();
    return dialog.response();
}

}  // namespace vesk
