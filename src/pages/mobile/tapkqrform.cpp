/*
 * Shows a QR code and a save button for each of two store addresses, or a note in place of the
 * code while an address is empty. setStoreAddresses() keeps the addresses and FormShow() redraws
 * from them; the same redraw runs on each show and through the captions' callback, so the window
 * needs no other refresh.
 */
#include "pages/mobile/tapkqrform.h"

#include <QGridLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

#include "image/texts.h"
#include "widgets/page_kit.h"
#include "widgets/qr_code.h"

namespace kyr {

namespace {
const QSize StoreCodeSize(333, 281);
} // namespace

TAPKQRForm::TAPKQRForm(QWidget* parent) : ShellWindow(QStringLiteral("CAP_win_TAPKQRForm"), parent) {
    auto* captions = new kit::Captions(this);
    auto* grid = new QGridLayout(this);
    const char* labels[] = {"IDS_MOBILE_google_play", "IDS_MOBILE_app_store"};
    const char* names[] = {"kodqrAndroid", "kodQRIOS"};
    for (int s = 0; s < 2; ++s) {
        auto* label = new QLabel;
        label->setAlignment(Qt::AlignCenter);
        kit::SetTitleFont(label);
        captions->text(label, QString::fromLatin1(labels[s]));
        codes_[s] = new QLabel;
        codes_[s]->setObjectName(QString::fromLatin1(names[s]));
        codes_[s]->setFixedSize(StoreCodeSize);
        codes_[s]->setAlignment(Qt::AlignCenter);
        codes_[s]->setWordWrap(true);
        auto* save = new QPushButton;
        saves_[s] = save;
        save->setObjectName(QStringLiteral("save%1").arg(s));
        captions->text(save, QStringLiteral("IDS_MOBILE_save_image"));
        // The store number is captured by value, because the loop variable is gone when the button
        // is clicked.
        connect(save, &QPushButton::clicked, this, [this, s] {
            const QString path = AskQrPicturePath(this, s == 0 ? QStringLiteral("google_play.png") : QStringLiteral("app_store.png"), chooseSaveFile);
            if (!path.isEmpty()) saveImage(s, path);
        });
        grid->addWidget(label, 0, s);
        grid->addWidget(codes_[s], 1, s);
        grid->addWidget(save, 2, s, Qt::AlignHCenter);
    }
    grid->setRowStretch(3, 1);
    // The note of an address not set follows the language.
    captions->custom([this] { FormShow(); });
    // Needs the labels and buttons made in the loop. With no addresses set yet, both places start
    // with the note and a disabled save button.
    FormShow();
}

void TAPKQRForm::setStoreAddresses(const StoreAddresses& addresses) {
    addresses_ = {addresses.android, addresses.ios};
    FormShow();
}

void TAPKQRForm::FormShow() {
    for (int s = 0; s < 2; ++s) {
        const QString& a = addresses_[size_t(s)];
        // The button follows the address, so there is nothing to save while the note is shown.
        saves_[s]->setEnabled(!a.isEmpty());
        codes_[s]->setToolTip(a);
        if (a.isEmpty()) {
            // No made-up address: the place says which setting is missing.
            codes_[s]->setPixmap(QPixmap());
            codes_[s]->setText(Tr(QStringLiteral("IDS_MOBILE_store_unset")).arg(QString::fromLatin1(StoreAddressKey(s))));
        } else {
            // A QLabel holds either a text or a pixmap, so this also removes an earlier note.
            codes_[s]->setPixmap(QPixmap::fromImage(QrImage(a, StoreCodeSize)));
        }
    }
}

bool TAPKQRForm::saveImage(int store, const QString& path) {
    const QString a = address(store);
    // Covers direct calls, which do not pass through the disabled button.
    if (a.isEmpty()) return false;
    return SaveQrPicture(a, path, feedback_);
}

void TAPKQRForm::showEvent(QShowEvent* event) {
    ShellWindow::showEvent(event);
    FormShow();
}

} // namespace kyr
