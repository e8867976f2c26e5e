#pragma once
// Tsearch2EOLCWindow: the 2EOL/NC detection window. It lists every input with its line
// value and what the value says; the inputs whose reading shows a 2EOL/NC detector are
// checked. Its button hands the checked inputs back to the inputs page, which changes the
// records. Created once at start, it lives until the end and stays on top while shown.
#include <array>
#include <functional>
#include <vector>

#include <QWidget>

#include "image/line_values.h"

class QLabel;
class QListWidget;
class QPushButton;

namespace kyr {

class Feedback;
namespace kit {
class Captions;
}

class Tsearch2EOLCWindow : public QWidget {
    Q_OBJECT
public:
    explicit Tsearch2EOLCWindow(Feedback& feedback, QWidget* parent = nullptr);

    struct Item {
        int input = 0;            // 0-based
        QString text;
        bool detected = false;    // checked and enabled
        bool conclusive = false;  // the reading may change the input's line kind
    };
    using Selection = std::array<bool, LineValueCount>;
    // Gets the checked inputs and those with a conclusive reading when the user confirms.
    std::function<void(const Selection& checked, const Selection& conclusive)> onApply;

    // Rebuilds the list and shows the window.
    void showDetection(const std::vector<Item>& items);

    Selection checkedInputs() const;
    Selection conclusiveInputs() const;

    QListWidget* list() const { return list_; }
    QPushButton* applyButton() const { return applyButton_; }
    QPushButton* cancelButton() const { return cancelButton_; }

    // "&Przepisz wykryte czujki 2EOLNC": asks, hands the selection over on Yes, hides.
    void applyClick();

private:
    Feedback& feedback_;
    kit::Captions* captions_;
    QLabel* warning_;
    QListWidget* list_;
    QPushButton* applyButton_;
    QPushButton* cancelButton_;
    Selection conclusive_{};
};

} // namespace kyr
