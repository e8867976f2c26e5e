#pragma once
// The online state of the one input or output a page shows: its state picture with the
// state word (`inputball`, `outputball`) and, for an input, its line value (`input_R`).
// Filled from the last status poll while a panel is connected; without one it says so and
// shows no picture, so that a state from an earlier connection is never taken for live.
#include <QGroupBox>

#include "protocol/online_texts.h"

class QLabel;
class QLineEdit;

namespace kyr {

class CurrentStateView : public QGroupBox {
    Q_OBJECT
public:
    // `pictureName` names the picture label; `lineName`, when not empty, adds the line
    // value edit under that name. `titleId` is the box's caption.
    CurrentStateView(const QString& pictureName, const QString& lineName, const QString& titleId, QWidget* parent = nullptr);

    void showState(const ImageText& state);
    void setLineText(const QString& text);
    // No panel connected: no picture, the word says so, the line value is empty.
    void showOffline();

    bool offline() const { return offline_; }
    StateImage image() const { return image_; }
    QString stateText() const;
    QString lineText() const;

    QLabel* picture() const { return picture_; }
    QLabel* word() const { return word_; }
    QLineEdit* line() const { return line_; }

private:
    void retranslate();

    QString titleId_;
    QLabel* picture_ = nullptr;
    QLabel* word_ = nullptr;
    QLabel* lineLabel_ = nullptr;
    QLineEdit* line_ = nullptr;
    StateImage image_ = StateImage::None;
    bool offline_ = true;
};

} // namespace kyr
