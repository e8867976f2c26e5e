#pragma once
// Base of the program's secondary windows: one instance each, created at start and living
// to the end; the caption follows the active language. A window's own controls come with
// the feature it belongs to, which overrides retranslate() for them.
#include <QWidget>

namespace kyr {

class ShellWindow : public QWidget {
    Q_OBJECT
public:
    // captionId: the text identifier of the window's caption.
    explicit ShellWindow(const QString& captionId, QWidget* parent = nullptr);

    QString captionId() const { return captionId_; }
    // Another caption, from now on in every language.
    void setCaptionId(const QString& captionId);

public Q_SLOTS:
    // Called on every language change (and once by the constructor of this base).
    virtual void retranslate();

private:
    QString captionId_;
};

} // namespace kyr
