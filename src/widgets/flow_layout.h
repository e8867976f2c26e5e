#pragma once
// A row of groups that wraps: the groups stand side by side while the page is wide enough
// and move below one another when it is not, so a page never needs scrolling sideways on
// a small screen (or with the longer captions of another language).
#include <QLayout>
#include <QList>

namespace kyr::kit {

class FlowLayout : public QLayout {
public:
    explicit FlowLayout(QWidget* parent = nullptr);
    ~FlowLayout() override;

    // A layout joins the row as one block.
    void addBlock(QLayout* layout);

    void addItem(QLayoutItem* item) override;
    int count() const override { return int(items_.size()); }
    QLayoutItem* itemAt(int index) const override { return items_.value(index); }
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    void setGeometry(const QRect& rect) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;

private:
    int place(const QRect& rect, bool apply) const;
    int gap() const;

    QList<QLayoutItem*> items_;
};

} // namespace kyr::kit
