#pragma once
// Chart images are written as uncompressed 24-bit bitmaps (the form other programs of the
// panel's maker read), whatever format the image has in memory.
#include <QImage>
#include <QString>

namespace kyr {

// Writes the image as a 24-bit BMP through a temporary file, so that a failed write leaves
// no half file behind. False when it cannot be written.
bool SaveBmp24(const QImage& image, const QString& path);

} // namespace kyr
