#include "widgets/bmp_file.h"

#include <QBuffer>
#include <QSaveFile>

#include "image/feedback.h"
#include "image/texts.h"

namespace kyr {

bool SaveBmp24(const QImage& image, const QString& path) {
    if (image.isNull()) return false;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.convertToFormat(QImage::Format_RGB888).save(&buffer, "BMP")) return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool ReportBitmapSaved(Feedback* feedback, bool saved, const char* failureTextId) {
    if (!feedback) return saved;
    if (saved) {
        feedback->infoBeep();
    } else {
        feedback->errorBeep();
        feedback->captionedErrorBox(Tr(QStringLiteral("CAP_online_error")), Tr(QString::fromLatin1(failureTextId)));
    }
    return saved;
}

} // namespace kyr
