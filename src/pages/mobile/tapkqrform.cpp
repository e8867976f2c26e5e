#include "pages/mobile/tapkqrform.h"

#include <QGridLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

#include "image/texts.h"
#include "widgets/page_kit.h"
#include "widgets/qr_code.h"

namespace kyr {

const char* const AndroidStoreAddress = "https://play.google.com/store/apps/details?id=pl.zorek.kyr";
const char* const IosStoreAddress = "https://apps.apple.com/app/zorekkyr/id1500000000";

namespace {
const QSize StoreCodeSize(333, 281);
QString address(int store) { return QString::fromLatin1(store == 0 ? AndroidStoreAddress : IosStoreAddress); }
}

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
        codes_[s]->setToolTip(address(s));
        auto* save = new QPushButton;
        save->setObjectName(QStringLiteral("save%1").arg(s));
        captions->text(save, QStringLiteral("IDS_MOBILE_save_image"));
        connect(save, &QPushButton::clicked, this, [this, s] {
            const QString path = AskQrPicturePath(this, s == 0 ? QStringLiteral("google_play.png") : QStringLiteral("app_store.png"), chooseSaveFile);
            if (!path.isEmpty()) saveImage(s, path);
        });
        grid->addWidget(label, 0, s);
        grid->addWidget(codes_[s], 1, s);
        grid->addWidget(save, 2, s, Qt::AlignHCenter);
    }
    grid->setRowStretch(3, 1);
    FormShow();
}

void TAPKQRForm::FormShow() {
    for (int s = 0; s < 2; ++s) codes_[s]->setPixmap(QPixmap::fromImage(QrImage(address(s), StoreCodeSize)));
}

bool TAPKQRForm::saveImage(int store, const QString& path) {
    return SaveQrPicture(address(store == 0 ? 0 : 1), path, feedback_);
}

void TAPKQRForm::showEvent(QShowEvent* event) {
    ShellWindow::showEvent(event);
    FormShow();
}

} // namespace kyr
