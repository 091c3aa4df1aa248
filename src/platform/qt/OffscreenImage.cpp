/*
 * Renders a drawing callback into an in-memory image and saves images as PNG files.
 */
#include "platform/qt/OffscreenImage.h"

#include "platform/qt/QtPainter.h"

#include <QPainter>

#include <cmath>
#include <filesystem>

namespace vesk {

QImage drawOffscreenImage(const Size& size, const QtFontBackend& fonts, const std::function<void(Painter&)>& draw)
{
    QImage image(static_cast<int>(std::ceil(size.width)), static_cast<int>(std::ceil(size.height)),
        QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, so it must be cleared before anything is blended
    // onto it.
    image.fill(Qt::transparent);
    QPainter qpainter(&image);
    QtPainter painter(qpainter, fonts, size.height);
    draw(painter);
    return image;
}

bool writePng(const QImage& image, const std::string& path)
{
    std::error_code error;
    const auto folder = std::filesystem::path(path).parent_path();
    // A bare file name has no folder to create. The error is not examined, because a missing
    // folder makes the save below return false.
    if (!folder.empty())
        std::filesystem::create_directories(folder, error);
    return image.save(QString::fromStdString(path), "PNG");
}

}  // namespace vesk
