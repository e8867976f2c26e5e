/*
 * Starts the Qt application, builds all windows and runs the event loop; the windows live on the
 * stack, so they are destroyed when the loop ends. A standard exception that reaches this level
 * becomes a message box and exit code 1.
 */
#include <exception>

#include <QApplication>
#include <QMessageBox>

#include "app/application.h"
#include "app/connected_probe.h"
#include "app/startup_probe.h"
#include "widgets/message_box.h"

#ifndef KYR_VERSION
#define KYR_VERSION ""
#endif

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("KyrGSMIP64 Manager"));
    QApplication::setApplicationVersion(QStringLiteral(KYR_VERSION));
    QApplication::setOrganizationName(QStringLiteral("kyrmanager"));
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(12);
    QApplication::setFont(font);
    if (kyr::StartupProbeRequested(argc, argv)) kyr::InstallStartupProbe();
    try {
        kyr::ApplicationWindows windows(kyr::ShellEnvironment::ForThisProgram());
        kyr::StartConnectedProbe(windows, kyr::ConnectedProbeFrom(argc, argv));
        return QApplication::exec();
    } catch (const std::exception& e) {
        // The windows are already destroyed by unwinding here, so the box has no parent and is
        // deleted by hand.
        QMessageBox* box = kyr::NewPlainMessageBox(QMessageBox::Critical, QStringLiteral("KyrGSMIP64 Manager"),
                                                   QString::fromLocal8Bit(e.what()), QMessageBox::Ok, nullptr);
        box->exec();
        delete box;
        return 1;
    }
}
