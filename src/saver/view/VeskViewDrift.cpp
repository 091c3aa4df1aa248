#include "saver/view/VeskView.h"

#include "saver/settings/SettingsKeys.h"

namespace vesk {

Point VeskView::driftOffset(FrameTime now)
{
    if (isPreview() || !m_defaults.boolPref(key::burnInDrift))
        return {0, 0};
    return BurnInDrift::offset(now.wall, bounds().size);
}

// The same size keeps the offset, which only the slow steps move; a new size takes the offset
// for that size at once, so that the next step does not jump.
void VeskView::fitContentHostToBounds(const Size& oldSize)
{
    const Size size = bounds().size;
    const Point origin = size == oldSize ? m_contentHost->frame().origin : driftOffset(frameTime());
    m_contentHost->setFrame({origin, size});
}

}  // namespace vesk
