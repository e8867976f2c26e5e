#pragma once
// QR codes as the program draws them: the text in the panel's code page, error correction
// medium (raised when the version allows), any version, automatic mask; dark modules as
// 5 x 5 pixel squares centred on a white picture, smaller only where the symbol would not
// fit. A text the code cannot hold gives a white picture.
#include <QImage>
#include <QSize>
#include <QString>
#include <functional>
#include <vector>

class QPainter;
class QRect;
class QWidget;

namespace kyr {

// The modules of the symbol, row by row (true = dark); empty when the text does not fit.
std::vector<std::vector<bool>> QrModules(const QString& text);
// Paints the code into the rectangle.
void DrawQRCode(const QString& text, QPainter& painter, const QRect& rect);
// A picture of the given size holding the code.
QImage QrImage(const QString& text, QSize size = QSize(333, 281));

} // namespace kyr

namespace kyr {

class Feedback;

// Writes the code's picture as a PNG file and tells the user how it went; false when the
// file could not be written.
bool SaveQrPicture(const QString& text, const QString& path, Feedback* feedback);
// Asks for a picture file (the chooser when set, else the save dialog); empty: cancelled.
QString AskQrPicturePath(QWidget* parent, const QString& suggestedName,
                         const std::function<QString(const QString&)>& chooser);

} // namespace kyr
