/*
 * Encodes a chart image as a BMP in memory before any file is written, so a failed conversion
 * leaves the target untouched, and tells the user how a save ended.
 */
#include "widgets/bmp_file.h"

#include <QBuffer>

#include "image/feedback.h"
#include "image/file_write.h"
#include "image/texts.h"

namespace kyr {

bool SaveBmp24(const QImage& image, const QString& path, QString* problem) {
    // A null image or failed encoding leaves problem unset, so the error box can show only the
    // general text.
    if (image.isNull()) return false;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.convertToFormat(QImage::Format_RGB888).save(&buffer, "BMP")) return false;
    return WriteFileAtomically(path, bytes, problem);
}

bool ReportBitmapSaved(Feedback* feedback, bool saved, const char* failureTextId, const QString& problem) {
    if (!feedback) return saved;
    if (saved) {
        feedback->infoBeep();
    } else {
        feedback->errorBeep();
        const QString failed = Tr(QString::fromLatin1(failureTextId));
        feedback->captionedErrorBox(Tr(QStringLiteral("CAP_online_error")),
                                    problem.isEmpty() ? failed : failed.trimmed() + u'\n' + problem);
    }
    return saved;
}

} // namespace kyr
