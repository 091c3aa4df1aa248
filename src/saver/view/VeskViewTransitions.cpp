/*
 * Swaps the alternating display between clock and temperature. The side is flipped first, because
 * showAlternatingSide lays out whichever side m_alternation then reports.
 */
#include "saver/view/VeskView.h"

namespace vesk {

void VeskView::switchAlternatingContentAtZero()
{
    m_alternation.switchSide();
    showAlternatingSide(frameTime());
}

void VeskView::showAlternatingSide(FrameTime now)
{
    blackOutContent();
    if (m_alternation.side() == Alternation::Side::Clock) {
        layOutClock();
        // The next minute tick redraws.
        m_clockMinute.forget();
    } else {
        layOutTemperature();
    }
    m_contentFade.showInFull(now);
    m_contentFade.restartBreathing();
    // Black once more, so the new side is not left showing in full.
    blackOutContent();
}

}  // namespace vesk
