/*
 * Builds the view around its content host and ends its settings observation on destruction.
 */
#include "saver/view/VeskView.h"

namespace vesk {

VeskView::VeskView(const Rect& frame, bool isPreview, SaverServices& services)
    : ScreenSaverView(frame, isPreview)
    , m_services(services)
    , m_defaults(services.clock, services.measurementSystem, services.hourCycle)
{
    auto host = std::make_unique<View>(bounds());
    host->setAutoresizingMask(View::WidthSizable | View::HeightSizable);
    m_contentHost = addSubview(std::move(host));
    commonInit();
}

VeskView::~VeskView()
{
    // Both observer callbacks capture `this`, so they must not outlive the view.
    stopObservingSettingsChanges();
}

}  // namespace vesk
