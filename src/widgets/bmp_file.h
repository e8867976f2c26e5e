#pragma once
// Chart images are written as uncompressed 24-bit bitmaps (the form other programs of the
// panel's maker read), whatever format the image has in memory.
#include <QImage>
#include <QString>

namespace kyr {

// Writes the image as a 24-bit BMP through a temporary file, so that a failed write leaves
// no half file behind. False when it cannot be written, with the reason in problem.
bool SaveBmp24(const QImage& image, const QString& path, QString* problem = nullptr);

class Feedback;
// What the user gets after a chart was saved: the information beep, or the error beep and
// the box with `failureTextId` and the reason. Returns `saved`.
bool ReportBitmapSaved(Feedback* feedback, bool saved, const char* failureTextId = "MSG_online_file_failed",
                       const QString& problem = QString());

} // namespace kyr
