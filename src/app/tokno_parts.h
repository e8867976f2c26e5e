#pragma once
// What the main window's source files share: the program's title, its picture and the
// about window that shows them. Included by the main window's own files only.
#include <QPainter>
#include <QPixmap>
#include <QString>
#include <QWidget>

#include "app/tokno.h"
#include "image/texts.h"

namespace kyr {

inline const QString ProgramTitle = QStringLiteral("KyrGSMIP64 Manager");

// The picture of the splash screen and the about window: two lines on a blue gradient.
QPixmap programPicture(const QString& line1, const QString& line2);

// The about window: the program picture; a click hides it.
class AboutWindow : public QWidget {
public:
    explicit AboutWindow(Tokno* owner) : QWidget(owner, Qt::SplashScreen | Qt::FramelessWindowHint), owner_(owner) {
        setObjectName(QStringLiteral("about"));
        setAttribute(Qt::WA_QuitOnClose, false);
        setFixedSize(400, 150);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.drawPixmap(0, 0, programPicture(ProgramTitle, Tr(QStringLiteral("CAP_shell_about_line")) + u' ' +
                                                             (owner_->programVersion.isEmpty()
                                                                  ? QString()
                                                                  : QStringLiteral("v") + owner_->programVersion)));
    }
    void mousePressEvent(QMouseEvent*) override { owner_->aboutClick(); }

private:
    Tokno* owner_;
};

} // namespace kyr
