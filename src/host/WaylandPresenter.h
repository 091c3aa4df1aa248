#pragma once

#include "host/Presenter.h"

#include <QImage>

namespace vesk {

// Puts rendered frames into a toplevel of this process's own Wayland connection. A frame waits
// until the compositor's frame callback, taking the changes of the frames after it; the callback
// then shows it.
class WaylandPresenter : public Presenter {
public:
    // Device pixels to one of the toplevel's logical pixels.
    virtual void setScale(int scale) = 0;
    // The compositor takes another frame: shows the one waiting, if any.
    virtual void frameDone() = 0;
    // The picture of the newest frame, as the compositor puts together what it was given (it
    // repaints from it whatever it has to, not only what it was told changed); null before the
    // first frame.
    [[nodiscard]] virtual QImage newestFrame() const = 0;
};

}  // namespace vesk
