#pragma once

#include "host/Presenter.h"

#include <QBackingStore>
#include <QImage>
#include <QRegion>

class QWindow;

namespace vesk {

// Puts rendered frames into a Qt window through its backing store, for every Qt platform where
// the X11 presenter does not apply (Wayland above all). The whole frame is kept in device
// pixels, and only what the renderer painted is copied into the backing store and flushed, so
// a frame in which nothing changed costs the compositor nothing.
class BackingStorePresenter final : public Presenter {
public:
    // The window must be a raster surface.
    explicit BackingStorePresenter(QWindow& window);

    bool renderChanges(QtViewRenderer& renderer, View& root, bool repaintAll) override;

private:
    // Copies `changed` (in device pixels) of the frame into the backing store and flushes it.
    void show(const QRegion& changed);

    QWindow& m_window;
    QBackingStore m_store;
    QImage m_frame;  // device pixels; the renderer keeps it up to date
};

}  // namespace vesk
