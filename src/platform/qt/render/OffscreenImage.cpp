/*
 * Draws into an image in memory and stores images as PNG files.
 */
#include "platform/qt/render/OffscreenImage.h"

#include "platform/files/Files.h"
#include "platform/qt/render/QtPainter.h"

#include <QBuffer>
#include <QByteArray>
#include <QPainter>

#include <cmath>
#include <sys/stat.h>

namespace vesk {

QImage drawOffscreenImage(const Size& size, const QtFontBackend& fonts, const std::function<void(Painter&)>& draw)
{
    QImage image(
        static_cast<int>(std::ceil(size.width)), static_cast<int>(std::ceil(size.height)), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, which would show wherever `draw` paints nothing.
    image.fill(Qt::transparent);
    QPainter qpainter(&image);
    // Flipping about the unrounded height keeps the view's top on row 0: at height 10.5 the image
    // has 11 rows, the spare half at the bottom.
    QtPainter painter(qpainter, fonts, size.height);
    draw(painter);
    return image;
}

std::error_code writePng(const QImage& image, const std::string& path)
{
    QByteArray encoded;
    QBuffer buffer(&encoded);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG"))
        return std::make_error_code(std::errc::invalid_argument);
    const Data bytes(encoded.begin(), encoded.end());
    struct stat status {};
    // A path that does not exist yet fails stat and is written atomically.
    if (::stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode))
        return Files::writeInPlace(path, bytes);
    return Files::writeAtomically(path, bytes);
}

}  // namespace vesk
