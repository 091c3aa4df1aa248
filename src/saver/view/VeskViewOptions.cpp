/*
 * Builds the options window on first request and reacts to changes of the ambient mode. The menu
 * action goes through the same path as configureSheet, so one sheet serves both. Without an
 * options window service there is no sheet, and the menu action does nothing.
 */
#include "saver/view/VeskView.h"

#include "platform/view/OptionsWindowFactory.h"

namespace vesk {

OptionsWindow* VeskView::configureSheet()
{
    if (!m_services.optionsWindows)
        return nullptr;
    if (!m_optionsSheet) {
        // The sheet is built on a reference to this owner, so the owner has to exist first and
        // last as long as the sheet. idleWatcherStartsTheSaver() is asked once here, not on later
        // calls.
        m_sheetOwner = std::make_unique<VeskViewSheetOwner>(*this);
        m_optionsSheet = std::make_unique<OptionsSheet>(*m_sheetOwner,
            OptionsSheet::Services {
                .windows = *m_services.optionsWindows,
                .fonts = m_services.fonts,
                .http = m_services.http,
                .mainQueue = m_services.mainQueue,
                .idleWatcherStartsTheSaver = m_services.idleWatcherStartsTheSaver(),
            });
    }
    return &m_optionsSheet->configureSheet();
}

void VeskView::openPreferencesFromMenu()
{
    if (OptionsWindow* window = configureSheet())
        window->centerAndActivate();
}

void VeskView::ambientModeDidChange(bool on)
{
    m_contentFade.restartBreathing();
    if (!on) {
        // With ambient mode off the content goes to full opacity; with it on, fade and alternation
        // restart from one shared time.
        applyContentOpacity(1.0);
        return;
    }
    const FrameTime now = frameTime();
    m_contentFade.showInFull(now);
    if (m_defaults.displayMode() == DisplayMode::Alternating) {
        m_alternation.restart(now);
        m_alternation.forgetAmbientSwitches();
    }
}

void VeskView::forgetLastDriftUpdate()
{
    m_drift.forgetLastStep();
}

}  // namespace vesk
