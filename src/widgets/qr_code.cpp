/*
 * Turns a text into a QR symbol and paints it, either into a caller's rectangle or into an image
 * that is saved as PNG. QrModules encodes the text into a square grid of flags, DrawQRCode scales
 * and centres that grid, and QrImage gives it a canvas of its own. SaveQrPicture sends that image
 * through a memory buffer to the file, at a path that AskQrPicturePath can supply.
 */
#include "widgets/qr_code.h"

#include <algorithm>
#include <QPainter>
#include <QRect>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QBuffer>
#include <qrcodegen/qrcodegen.hpp>

#include "image/feedback.h"
#include "image/file_write.h"
#include "image/mobile_records.h"
#include "image/texts.h"

namespace kyr {

namespace {
constexpr int ModulePixels = 5;
constexpr int QuietModules = 4;   // the light border a reader needs at the least
}

std::vector<std::vector<bool>> QrModules(const QString& text) {
    const QByteArray payload = QrPayload(text);
    std::vector<std::vector<bool>> out;
    try {
        const qrcodegen::QrCode code = qrcodegen::QrCode::encodeText(payload.constData(), qrcodegen::QrCode::Ecc::MEDIUM);
        const int s = code.getSize();
        out.assign(size_t(s), std::vector<bool>(size_t(s), false));
        for (int y = 0; y < s; ++y)
            for (int x = 0; x < s; ++x) out[size_t(y)][size_t(x)] = code.getModule(x, y);
    } catch (const qrcodegen::data_too_long&) {
        // No partial grid leaves this function: the empty result is what DrawQRCode tests before
        // it divides up the rectangle.
        out.clear();
    }
    return out;
}

void DrawQRCode(const QString& text, QPainter& painter, const QRect& rect) {
    painter.fillRect(rect, Qt::white);
    const auto modules = QrModules(text);
    if (modules.empty()) return;
    const int s = int(modules.size());
    // 5 pixels a module; a symbol too large for that is drawn smaller rather than cut.
    const int room = std::min(rect.width(), rect.height()) / (s + 2 * QuietModules);
    // With the default 333 x 281 picture, 21 modules leave room for 281 / 29 = 9 pixels, capped to
    // 5; 57 modules give 281 / 65 = 4. The lower bound of 1 keeps the symbol from vanishing in a
    // tiny rectangle, where it may then reach past the edges.
    const int m = std::max(1, std::min(ModulePixels, room));
    const int left = rect.left() + (rect.width() - s * m) / 2;
    const int top = rect.top() + (rect.height() - s * m) / 2;
    for (int y = 0; y < s; ++y)
        for (int x = 0; x < s; ++x)
            if (modules[size_t(y)][size_t(x)]) painter.fillRect(left + x * m, top + y * m, m, m, Qt::black);
}

QImage QrImage(const QString& text, QSize size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    DrawQRCode(text, painter, image.rect());
    return image;
}

} // namespace kyr

namespace kyr {

bool SaveQrPicture(const QString& text, const QString& path, Feedback* feedback) {
    QByteArray png;
    QBuffer buffer(&png);
    QString problem;
    // The chain stops at the first failure, so the file is touched only once the whole PNG is in
    // memory. If encoding fails, problem stays empty and the message below has no second line.
    const bool ok = buffer.open(QIODevice::WriteOnly) && QrImage(text).save(&buffer, "PNG") &&
                    WriteFileAtomically(path, png, &problem);
    if (feedback) {
        if (ok) feedback->showStatus(Tr(QStringLiteral("IDS_MOBILE_image_saved")).arg(QFileInfo(path).fileName()));
        else {
            feedback->errorBeep();
            const QString failed = Tr(QStringLiteral("IDS_MOBILE_image_failed")).arg(QDir::toNativeSeparators(path));
            feedback->errorBox(problem.isEmpty() ? failed : failed + u'\n' + problem);
        }
    }
    return ok;
}

QString AskQrPicturePath(QWidget* parent, const QString& suggestedName, const std::function<QString(const QString&)>& chooser) {
    QString path = chooser ? chooser(suggestedName)
                           : QFileDialog::getSaveFileName(parent, QString(), suggestedName, Tr(QStringLiteral("IDS_MOBILE_image_filter")));
    // A name without a suffix gets one, so "panel" becomes "panel.png"; an empty path must stay
    // empty because it means cancelled.
    if (!path.isEmpty() && QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".png");
    return path;
}

} // namespace kyr
