#pragma once
// A main window in a folder of its own: program folder = current folder = a temporary
// folder holding data/lang_strings.sil; message boxes and sounds go to a recorder.
#include <gtest/gtest.h>

#include <memory>

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QTemporaryDir>

#include "app/tokno.h"
#include "image/cipher.h"
#include "image/texts.h"
#include "support/recording_feedback.h"

namespace kyr::test {

inline QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void WriteAll(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Lets pending layouts and resizes run (a page shown for the first time lays out in steps).
inline void SettleLayouts() {
    for (int k = 0; k < 10; ++k) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
    }
}

// A language's short tag for test messages and file names.
inline const char* LanguageTag(Language lang) { return lang == Language::Polish ? "pl" : "en"; }

struct ShellFixture : ::testing::Test {
    QTemporaryDir dir;
    RecordingFeedback feedback;
    std::unique_ptr<Tokno> okno;

    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        TextTable::instance().setLanguage(Language::Polish);
        WriteAll(path("data/lang_strings.sil"), ReadAll(QStringLiteral(KYR_SOURCE_DIR "/data/lang_strings.sil")));
        // The logic wizard's word lists, which every reset of the settings loads.
        for (const char* list : {"logictimers.txt", "wynik.txt", "arg.txt", "fun.txt", "war.txt", "argif.txt"})
            WriteAll(path(QStringLiteral("data/") + QLatin1String(list)),
                     ReadAll(QStringLiteral(KYR_SOURCE_DIR "/data/") + QLatin1String(list)));
    }
    void TearDown() override {
        okno.reset();
        TextTable::instance().setLanguage(Language::Polish);
        ProgramKeys::setCurrent(ProgramKeys::defaults());
    }

    QString path(const QString& relative) const { return dir.filePath(relative); }
    QString path(const char* relative) const { return dir.filePath(QString::fromUtf8(relative)); }

    ShellEnvironment environment() {
        ShellEnvironment env;
        env.programDir = dir.path();
        env.currentDir = dir.path();
        env.userConfigDir = dir.filePath(QStringLiteral("user"));
        env.showSplash = false;
        env.recorder = &feedback;
        env.closeLimits.joinMs = 5000;
        env.closeLimits.commRounds = 50;
        env.closeLimits.commRoundMs = 100;
        env.closeLimits.commAbortMs = 2000;
        return env;
    }

    // Creates the window and runs its creation sequence.
    Tokno& start() {
        okno = std::make_unique<Tokno>(environment());
        okno->FormCreate();
        return *okno;
    }

    QAction* action(const char* name) const {
        auto* a = okno->findChild<QAction*>(QString::fromLatin1(name));
        EXPECT_NE(a, nullptr) << name;
        return a;
    }
};

} // namespace kyr::test
