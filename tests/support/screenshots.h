#pragma once
// Screenshots of pages for a person to look at: written only when KYR_SCREENSHOT_DIR is
// set (under xvfb-run with QT_QPA_PLATFORM=xcb for real fonts); the tests skip otherwise.
#include <gtest/gtest.h>

#include <algorithm>
#include <QCoreApplication>
#include <QDir>
#include <QScrollArea>
#include <QWidget>

namespace kyr::test {

// The folder for screenshots, created; empty when none was asked for.
inline QString ScreenshotDir() {
    const QString dir = qEnvironmentVariable("KYR_SCREENSHOT_DIR");
    if (!dir.isEmpty()) QDir().mkpath(dir);
    return dir;
}

// A widget as it is drawn now.
inline void GrabWidget(QWidget& widget, const QString& path) {
    QCoreApplication::processEvents();
    ASSERT_TRUE(widget.grab().save(path)) << path.toStdString();
}

// A page as a 1280-pixel-wide window shows it, tall enough for all of its content.
inline void GrabWholePage(QWidget& page, const QString& path) {
    auto* scroll = page.findChild<QScrollArea*>();
    QWidget* content = scroll ? scroll->widget() : &page;
    page.resize(1280, 700);
    page.show();
    QCoreApplication::processEvents();
    page.resize(1280, std::max(700, content->sizeHint().height() + 4));
    QCoreApplication::processEvents();
    ASSERT_TRUE(page.grab().save(path)) << path.toStdString();
}

} // namespace kyr::test
