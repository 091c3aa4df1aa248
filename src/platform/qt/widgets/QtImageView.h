#pragma once

#include "platform/view/ImageViewHandle.h"

#include <QImage>
#include <QWidget>

namespace vesk {

class QtFontBackend;

// A fixed-size picture with rounded corners (radius 6) and a thin light border, scaled to fit.
class QtImageView final : public QWidget, public ImageViewHandle {
public:
    QtImageView(const Size& size, const QtFontBackend& fonts, QWidget* parent);

    void setImage(const Drawing& draw) override;
    [[nodiscard]] const QImage& image() const { return m_image; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Size m_size;
    const QtFontBackend& m_fonts;
    QImage m_image;
};

}  // namespace vesk
