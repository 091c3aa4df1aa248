#pragma once

namespace vesk {

class QtViewRenderer;
class View;

// Puts rendered frames into a window in the way its platform takes pixels. A window of this
// process gets the one for Qt's platform when it is made.
class Presenter {
public:
    virtual ~Presenter() = default;
    Presenter(const Presenter&) = delete;
    Presenter& operator=(const Presenter&) = delete;

    // Renders what changed in the tree under `root` into the window (everything when
    // `repaintAll`, as after an expose); whether anything was painted.
    virtual bool renderChanges(QtViewRenderer& renderer, View& root, bool repaintAll) = 0;

protected:
    Presenter() = default;
};

}  // namespace vesk
