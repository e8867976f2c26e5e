#pragma once
// A panel with a title button that rolls its contents out and in, as the pages' groups of
// settings do. A panel made not collapsible stays open and shows its title as a label.
#include <QWidget>

class QToolButton;
class QVBoxLayout;

namespace kyr::kit {

class CollapsiblePanel : public QWidget {
    Q_OBJECT
public:
    explicit CollapsiblePanel(QWidget* parent = nullptr);

    QToolButton* header() const { return header_; }
    QWidget* body() const { return body_; }
    // The body's layout, for the panel's contents.
    QVBoxLayout* bodyLayout() const { return bodyLayout_; }

    bool isExpanded() const;
    void setExpanded(bool expanded);
    void setCollapsible(bool collapsible);

Q_SIGNALS:
    void expandedChanged(bool expanded);

private:
    QToolButton* header_;
    QWidget* body_;
    QVBoxLayout* bodyLayout_;
    bool expanded_ = true;
};

} // namespace kyr::kit
