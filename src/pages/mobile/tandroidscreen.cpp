/*
 * Collects the panel's connection data through callbacks, shows it in labels and builds the text
 * that the QR code carries. FormShow() reads the sources into the labels, key_ and code_, while
 * setCodeShown() decides whether the key and the code appear; both end in paintCode(), which draws
 * according to shown_. Showing the window first hides the code and then reads the sources, so
 * attach() should come before the first show. A left click that reaches the window closes it, and
 * hiding it covers the key again.
 */
#include "pages/mobile/tandroidscreen.h"

#include <QMouseEvent>

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include "image/feedback.h"
#include "image/mobile_records.h"
#include "image/texts.h"
#include "widgets/page_kit.h"
#include "widgets/qr_code.h"

namespace kyr {

namespace {
const QSize SiteCodeSize(333, 281);
}

Tandroidscreen::Tandroidscreen(QWidget* parent) : ShellWindow(QStringLiteral("CAP_win_Tandroidscreen"), parent) {
    auto* captions = new kit::Captions(this);
    auto value = [](const char* name) {
        auto* l = new QLabel;
        l->setObjectName(QString::fromLatin1(name));
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        return l;
    };
    c_.id_label = value("id_label");
    c_.tcp_code = value("tcp_code");
    c_.ip_adress = value("ip_adress");
    c_.site_name = value("site_name");
    c_.modem_tel_code = value("modem_tel_code");
    c_.bridgeconnect = new QCheckBox;
    c_.bridgeconnect->setObjectName(QStringLiteral("bridgeconnect"));
    // The box only displays the state that FormShow() reads; the user cannot change it.
    c_.bridgeconnect->setEnabled(false);
    captions->text(c_.bridgeconnect, QStringLiteral("IDS_MOBILE_bridge"));

    auto* form = new QGridLayout;
    int line = 0;
    auto put = [&](const char* key, QLabel* l) {
        auto* caption = new QLabel;
        captions->text(caption, QString::fromLatin1(key));
        form->addWidget(caption, line, 0);
        // The row number advances here, after the value is placed, so that the caption and its
        // value share one row.
        form->addWidget(l, line++, 1);
    };
    put("IDS_MOBILE_panel_id", c_.id_label);
    put("IDS_MOBILE_tcp_key", c_.tcp_code);
    put("IDS_MOBILE_ip", c_.ip_adress);
    put("IDS_MOBILE_site_name", c_.site_name);
    put("IDS_MOBILE_modem_number", c_.modem_tel_code);
    form->addWidget(c_.bridgeconnect, line++, 0, 1, 2);
    form->setColumnStretch(1, 1);

    c_.kodqr = new QLabel;
    c_.kodqr->setObjectName(QStringLiteral("kodqr"));
    c_.kodqr->setFixedSize(SiteCodeSize);
    c_.kodqr->setAlignment(Qt::AlignCenter);
    c_.kodqr->setFrameShape(QFrame::Box);
    captions->toolTip(c_.kodqr, QStringLiteral("IDS_MOBILE_qr_hint"));
    c_.warning = new QLabel;
    c_.warning->setObjectName(QStringLiteral("keyWarning"));
    c_.warning->setWordWrap(true);
    c_.warning->setStyleSheet(QStringLiteral("color: #b00000;"));
    captions->text(c_.warning, QStringLiteral("IDS_MOBILE_key_warning"));
    c_.showCode = new QPushButton;
    c_.showCode->setObjectName(QStringLiteral("showCode"));
    captions->custom([this] {
        c_.showCode->setText(Tr(shown_ ? QStringLiteral("IDS_MOBILE_hide_code") : QStringLiteral("IDS_MOBILE_show_code")));
        // A change of language has to rewrite the placeholder, but a key on display is not a
        // translated text and must stay.
        if (!shown_) c_.tcp_code->setText(QStringLiteral("(") + Tr(QStringLiteral("IDS_MOBILE_key_hidden")) + u')');
    });
    connect(c_.showCode, &QPushButton::clicked, this, [this] { setCodeShown(!shown_); });
    c_.saveCode = new QPushButton;
    c_.saveCode->setObjectName(QStringLiteral("saveCode"));
    captions->text(c_.saveCode, QStringLiteral("IDS_MOBILE_save_image"));
    connect(c_.saveCode, &QPushButton::clicked, this, [this] {
        const QString path = AskQrPicturePath(this, QStringLiteral("kod_qr.png"), chooseSaveFile);
        // An empty path means that no file was chosen, so nothing is written.
        if (!path.isEmpty()) saveImage(path);
    });

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(c_.showCode);
    buttons->addWidget(c_.saveCode);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(c_.warning);
    layout->addLayout(buttons);
    layout->addWidget(c_.kodqr, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    // Gives the button, the key label and the code's place their first contents, in the hidden
    // state.
    setCodeShown(false);
}

void Tandroidscreen::attach(MobileSiteSources sources, Feedback& feedback) {
    sources_ = std::move(sources);
    feedback_ = &feedback;
}

void Tandroidscreen::FormShow() {
    // A source that is not set reads as an empty text, so the window also works before attach() or
    // with some sources missing.
    auto get = [](const std::function<QString()>& f) { return f ? f() : QString(); };
    const QString id = get(sources_.panelId);
    key_ = get(sources_.tcpKey);
    // The question marks are for the label alone; the connection text below gets the id as it was
    // read, even when empty.
    c_.id_label->setText(id.isEmpty() ? QStringLiteral("???") : id);
    c_.ip_adress->setText(get(sources_.panelIp));
    c_.site_name->setText(get(sources_.siteName));
    c_.modem_tel_code->setText(get(sources_.modemNumber));
    c_.bridgeconnect->setChecked(sources_.bridgeEnabled && sources_.bridgeEnabled());
    // The key comes from key_ and not from its label, which holds a placeholder while the code is
    // hidden.
    code_ = MobileConnectionText(key_, c_.modem_tel_code->text(), id, c_.ip_adress->text(), c_.site_name->text());
    paintCode();
}

void Tandroidscreen::setCodeShown(bool shown) {
    shown_ = shown;
    c_.showCode->setText(Tr(shown ? QStringLiteral("IDS_MOBILE_hide_code") : QStringLiteral("IDS_MOBILE_show_code")));
    c_.tcp_code->setText(shown ? key_ : QStringLiteral("(") + Tr(QStringLiteral("IDS_MOBILE_key_hidden")) + u')');
    // Saving follows the display: the picture holds the key, so it can be saved only while the
    // code is shown.
    c_.saveCode->setEnabled(shown);
    paintCode();
}

void Tandroidscreen::paintCode() {
    if (shown_) {
        c_.kodqr->setPixmap(QPixmap::fromImage(QrImage(code_, SiteCodeSize)));
    } else {
        // Nothing of the key on screen until it is asked for.
        c_.kodqr->setPixmap(QPixmap());
        c_.kodqr->setText(QStringLiteral("QR"));
    }
}

bool Tandroidscreen::saveImage(const QString& path) {
    // Repeats the button's rule for direct calls: a hidden code is not written to a file.
    if (!shown_) return false;
    return SaveQrPicture(code_, path, feedback_);
}

void Tandroidscreen::mousePressEvent(QMouseEvent* event) {
    // Buttons and the selectable values take their own clicks; what reaches the window is
    // a click on its picture.
    if (event->button() == Qt::LeftButton) {
        event->accept();
        // Closing leads to hideEvent(), which covers the key, so no separate call is needed here.
        id_codeClick();
        return;
    }
    ShellWindow::mousePressEvent(event);
}

void Tandroidscreen::showEvent(QShowEvent* event) {
    ShellWindow::showEvent(event);
    // Hiding comes before FormShow(), whose paintCode() would otherwise draw the new code if
    // shown_ were still set.
    setCodeShown(false);
    FormShow();
}

void Tandroidscreen::hideEvent(QHideEvent* event) {
    setCodeShown(false);
    ShellWindow::hideEvent(event);
}

} // namespace kyr
