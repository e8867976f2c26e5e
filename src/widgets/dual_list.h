#pragma once
// Two lists side by side with buttons between them: the left list holds the chosen items
// in their order, the right one the items still available. Items move with the buttons or
// by a double click; the chosen ones can be moved up and down.
#include <QWidget>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QToolButton;

namespace kyr::kit {

class DualList : public QWidget {
    Q_OBJECT
public:
    explicit DualList(QWidget* parent = nullptr);

    QListWidget* chosen() const { return chosen_; }
    QListWidget* available() const { return available_; }
    QLabel* chosenTitle() const { return chosenTitle_; }
    QLabel* availableTitle() const { return availableTitle_; }

    // Moves the item at `row` of one list to the end of the other.
    void choose(int row);
    void release(int row);
    void chooseAll();
    void releaseAll();
    void moveUp();
    void moveDown();

    QStringList chosenTexts() const;
    QStringList availableTexts() const;

Q_SIGNALS:
    void changed();   // the user moved an item

private:
    static void moveItem(QListWidget* from, int row, QListWidget* to);
    QListWidget* chosen_;
    QListWidget* available_;
    QLabel* chosenTitle_;
    QLabel* availableTitle_;
};

} // namespace kyr::kit
