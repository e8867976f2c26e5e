#include <QApplication>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("KyrGSMIP64 Manager"));
    window.setCentralWidget(new QLabel(QStringLiteral("KyrGSMIP64 Manager")));
    window.resize(1000, 700);
    window.show();
    return app.exec();
}
