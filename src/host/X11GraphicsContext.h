#pragma once

struct _XDisplay;
struct _XGC;

namespace vesk {

// A graphics context of the X server for one drawable, freed again over the connection that
// made it; that connection must outlive it.
class X11GraphicsContext {
public:
    X11GraphicsContext(_XDisplay* display, unsigned long drawable);
    ~X11GraphicsContext();
    X11GraphicsContext(const X11GraphicsContext&) = delete;
    X11GraphicsContext& operator=(const X11GraphicsContext&) = delete;

    // Xlib's GC.
    [[nodiscard]] _XGC* get() const { return m_gc; }

private:
    _XDisplay* m_display;
    _XGC* m_gc;
};

}  // namespace vesk
