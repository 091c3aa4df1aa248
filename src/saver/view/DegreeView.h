#pragma once

#include "platform/values/Color.h"
#include "platform/view/View.h"

namespace vesk {

// The degree sign: a ring of diameter `ringSize` (on the stroke's centre line) centred in the
// view, stroked max(2, 0.18 × ringSize) wide, never filled.
class DegreeView : public View {
public:
    DegreeView(const Rect& frame, double ringSize);

    [[nodiscard]] double ringSize() const { return m_ringSize; }
    [[nodiscard]] double lineWidth() const;
    [[nodiscard]] const Color& bgColor() const { return m_bgColor; }
    void setBgColor(const Color& color);
    [[nodiscard]] const Color& strokeColor() const { return m_strokeColor; }
    void setStrokeColor(const Color& color);

    void draw(Painter& painter) override;

private:
    double m_ringSize;  // view units, fixed for the view's life
    Color m_bgColor = Color::black();
    Color m_strokeColor = Color::white();
};

}  // namespace vesk
