#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include "image/bytes.h"
#include "image/texts.h"
#include "pages/voice/voice_file.h"
#include "pages/voice/voice_messages.h"
#include "protocol/command_table.h"
#include "protocol/commands.h"
#include "support/fake_command_sink.h"
#include "support/fifo_rescue.h"
#include "support/page_fixture.h"
#include "support/recording_feedback.h"
#include "support/screenshots.h"

using namespace kyr;
using kyr::test::FakeCommandSink;
using kyr::test::RecordingFeedback;

namespace {

QByteArray amrOfSize(int size) {
    QByteArray b(size, '\x3C');
    b.replace(0, 6, AmrHeader);
    return b;
}

// A 440 Hz tone of `tenths` tenths of a second, 16-bit stereo at 44100 Hz, as a WAV file;
// channel c carries the tone when bit c of `loudChannels` is set, silence otherwise.
QByteArray toneWav(int tenths = 10, int loudChannels = 3) {
    const int rate = 44100, channels = 2, samples = rate * tenths / 10;
    QByteArray data(samples * channels * 2, '\0');
    for (int n = 0; n < samples; ++n) {
        const int16_t v = int16_t(8000 * std::sin(2 * M_PI * 440 * n / rate));
        for (int c = 0; c < channels; ++c)
            putU16(reinterpret_cast<uint8_t*>(data.data()) + (n * channels + c) * 2, (loudChannels >> c) & 1 ? uint16_t(v) : 0);
    }
    QByteArray h(44, '\0');
    auto* p = reinterpret_cast<uint8_t*>(h.data());
    std::memcpy(p, "RIFF", 4);
    putU32(p + 4, uint32_t(36 + data.size()));
    std::memcpy(p + 8, "WAVEfmt ", 8);
    putU32(p + 16, 16);
    putU16(p + 20, 1);
    putU16(p + 22, channels);
    putU32(p + 24, rate);
    putU32(p + 28, rate * channels * 2);
    putU16(p + 32, channels * 2);
    putU16(p + 34, 16);
    std::memcpy(p + 36, "data", 4);
    putU32(p + 40, uint32_t(data.size()));
    return h + data;
}

struct VoiceFixture : ::testing::Test {
    test::TextsLoaded texts;
    QWidget container;
    FakeCommandSink sink;
    RecordingFeedback feedback;
    QTemporaryDir dir;
    bool modemReady = true;
    QString chosen;
    QStringList dialogs;
    std::unique_ptr<VoiceMessages> voice;

    void make(VoiceConverter converter = VoiceConverter()) {
        VoiceMessages::Hooks h;
        h.modemReady = [this] { return modemReady; };
        h.chooseFile = [this](const QString& title, const QString& suggested) {
            dialogs << title + QStringLiteral("|") + suggested;
            return chosen;
        };
        voice = std::make_unique<VoiceMessages>(&container, sink, feedback, std::move(converter), std::move(h));
    }
    QString write(const QString& name, const QByteArray& bytes) {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    // The file a queued upload carries.
    QByteArray sent(size_t k) const {
        const auto& a = sink.requests.at(k).arguments;
        return QByteArray(reinterpret_cast<const char*>(a.data()) + 11, qsizetype(a.size() - 11));
    }
};

} // namespace

TEST(VoiceFile, Checks) {
    struct Case {
        const char* what;
        QByteArray bytes;
        VoiceFileProblem problem;
    };
    const Case cases[] = {
        {"65534 bytes", amrOfSize(65534), VoiceFileProblem::None},
        {"65535 bytes", amrOfSize(65535), VoiceFileProblem::TooLarge},
        {"empty", QByteArray(), VoiceFileProblem::Empty},
        {"only first and sixth byte", QByteArray("#XXXX\nrest"), VoiceFileProblem::None},
        {"no line feed", QByteArray("#!AMR rest"), VoiceFileProblem::NotAmr},
        {"five bytes", QByteArray("#!AMR"), VoiceFileProblem::NotAmr},
        {"wav", QByteArray("RIFF....WAVE"), VoiceFileProblem::NotAmr},
    };
    for (const Case& c : cases) EXPECT_EQ(CheckVoiceFile(c.bytes), c.problem) << c.what;
    EXPECT_TRUE(IsConvertedAmr(amrOfSize(100)));
    EXPECT_FALSE(IsConvertedAmr(QByteArray("#XXXX\n")));
    const struct {
        const char* path;
        bool converted;
    } names[] = {
        {"/a/b.wav", true},        {"/a/B.WAV", true},         {"/a/b.Wav", true},
        {"/a/b.amr", false},       {"/a.wav.d/x.amr", false},  {"/a/b.wav.amr", false},
        {"/a/b.wavx", false},      {"b.wav", true},            {"/a/b.wav/", false},
    };
    for (const auto& n : names) EXPECT_EQ(NeedsConversion(QString::fromLatin1(n.path)), n.converted) << n.path;
    EXPECT_EQ(VoiceMessageName(0), QStringLiteral("1.amr"));
    EXPECT_EQ(VoiceMessageName(9), QStringLiteral("A.amr"));
    EXPECT_EQ(VoiceMessageName(14), QStringLiteral("F.amr"));
    EXPECT_TRUE(VoiceMessageName(15).isEmpty());
}

TEST(VoiceFile, FfmpegReadsItsInputAndGetsTheOutputAsOneFileArgument) {
    const QStringList args = FfmpegArguments(QStringLiteral("/tmp/out dir/voice.amr"));
    EXPECT_EQ(args.last(), QStringLiteral("file:/tmp/out dir/voice.amr"));
    EXPECT_TRUE(args.contains(QStringLiteral("8000")));
    EXPECT_TRUE(args.contains(QStringLiteral("libopencore_amrnb")));
    EXPECT_FALSE(args.contains(QStringLiteral("-map_channel")));
    // An output name that looks like an option or an address stays a file.
    EXPECT_EQ(FfmpegArguments(QStringLiteral("-y.amr")).last(), QStringLiteral("file:") + QFileInfo(QStringLiteral("-y.amr")).absoluteFilePath());
    EXPECT_TRUE(FfmpegArguments(QStringLiteral("http://x/y.amr")).last().startsWith(QStringLiteral("file:/")));
    // The input is what the program hands over on the standard input, read as WAV through
    // the pipe protocol alone: both are input options, so they stand before "-i". No path
    // of the chosen file is given, so none is opened again.
    const qsizetype i = args.indexOf(QStringLiteral("-i"));
    ASSERT_GT(i, 0);
    EXPECT_EQ(args.value(i + 1), QStringLiteral("pipe:0"));
    EXPECT_EQ(args.count(QStringLiteral("-i")), 1);
    const QStringList before = args.mid(0, i);
    const qsizetype format = before.indexOf(QStringLiteral("-f"));
    ASSERT_GE(format, 0);
    EXPECT_EQ(before.value(format + 1), QStringLiteral("wav"));
    const qsizetype protocols = before.indexOf(QStringLiteral("-protocol_whitelist"));
    ASSERT_GE(protocols, 0);
    EXPECT_EQ(before.value(protocols + 1), QStringLiteral("pipe"));
}

TEST_F(VoiceFixture, FifteenButtons) {
    make();
    EXPECT_EQ(voice->button(0)->text(), QStringLiteral("1"));
    EXPECT_EQ(voice->button(14)->text(), QStringLiteral("F"));
    EXPECT_EQ(container.findChildren<QPushButton*>().size(), 15);
}

TEST_F(VoiceFixture, ModemNotReadyOpensNoDialog) {
    make();
    modemReady = false;
    voice->button(3)->click();
    EXPECT_TRUE(dialogs.isEmpty());
    EXPECT_TRUE(sink.requests.empty());
    EXPECT_EQ(feedback.errorBeeps, 1);
    EXPECT_EQ(feedback.statuses.last(), Ids(305));
}

TEST_F(VoiceFixture, CancelSaysNothing) {
    make();
    chosen.clear();
    voice->SendVoiceMessage(0);
    EXPECT_EQ(dialogs.size(), 1);
    EXPECT_EQ(dialogs.first().section(u'|', 1), QStringLiteral("1.amr"));
    EXPECT_TRUE(sink.requests.empty());
    EXPECT_TRUE(feedback.statuses.isEmpty());
    EXPECT_TRUE(feedback.popUps.isEmpty());
    EXPECT_EQ(feedback.errorBeeps, 0);
}

TEST_F(VoiceFixture, SizesAndHeaders) {
    make();
    chosen = write(QStringLiteral("big.amr"), amrOfSize(65534));
    voice->SendVoiceMessage(9);
    ASSERT_EQ(sink.requests.size(), 1u);
    EXPECT_EQ(sink.requests[0].command, CmdSendVoiceFile);
    const auto& a = sink.requests[0].arguments;
    EXPECT_EQ(getU16(a.data()), 65534);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(a.data() + 2)), QByteArray("A.amr"));
    EXPECT_EQ(sent(0), amrOfSize(65534));

    chosen = write(QStringLiteral("huge.amr"), amrOfSize(65535));
    voice->SendVoiceMessage(9);
    EXPECT_EQ(sink.requests.size(), 1u);
    EXPECT_EQ(feedback.popUps.last(), TrId("IDS_VOICE_too_large"));

    chosen = write(QStringLiteral("odd.amr"), QByteArray("#XXXX\nbody"));
    voice->SendVoiceMessage(1);
    EXPECT_EQ(sink.requests.size(), 2u);

    // ".wav" inside the name but not at its end: read as it is, no AMR.
    chosen = write(QStringLiteral("tone.wav.bak"), toneWav(2));
    voice->SendVoiceMessage(1);
    EXPECT_EQ(sink.requests.size(), 2u);
    EXPECT_EQ(feedback.errorBoxes.last(), Tr(QStringLiteral("IDS_VOICE_not_amr")).arg(chosen));

    chosen = dir.filePath(QStringLiteral("gone.amr"));
    voice->SendVoiceMessage(1);
    EXPECT_TRUE(feedback.errorBoxes.last().startsWith(Ids(141)));
    EXPECT_EQ(sink.requests.size(), 2u);
}

TEST_F(VoiceFixture, EachUploadKeepsItsOwnFile) {
    make();
    chosen = write(QStringLiteral("one.amr"), amrOfSize(3000));
    voice->SendVoiceMessage(0);
    QByteArray other = amrOfSize(1200);
    other[100] = 'Z';
    chosen = write(QStringLiteral("two.amr"), other);
    voice->SendVoiceMessage(1);
    ASSERT_EQ(sink.requests.size(), 2u);
    EXPECT_EQ(sent(0), amrOfSize(3000));
    EXPECT_EQ(sent(1), other);
    // A full queue refuses and says so.
    sink.accept = false;
    voice->SendVoiceMessage(2);
    EXPECT_EQ(feedback.statuses.last(), Tr(QStringLiteral("MSG_command_refused")));
}

TEST_F(VoiceFixture, WithoutFfmpegWavSaysSoAndAmrStillWorks) {
    make(VoiceConverter(dir.filePath(QStringLiteral("no-ffmpeg-here"))));
    chosen = write(QStringLiteral("speech.wav"), toneWav());
    voice->SendVoiceMessage(4);
    EXPECT_TRUE(sink.requests.empty());
    EXPECT_EQ(feedback.errorBoxes.last(), TrId("IDS_VOICE_no_ffmpeg"));
    chosen = write(QStringLiteral("speech.amr"), amrOfSize(500));
    voice->SendVoiceMessage(4);
    EXPECT_EQ(sink.requests.size(), 1u);
}

// A FIFO chosen as a voice file, by either name, is refused at once with the reason: the
// window does not wait on it, nor does the converter (a stand-in here that reads its input
// as ffmpeg would).
TEST_F(VoiceFixture, AFifoIsNotLoadedAsAVoiceFile) {
    const QString converter = dir.filePath(QStringLiteral("ffmpeg"));
    {
        QFile f(converter);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n"
                "case \"$*\" in *-encoders*) echo ' A..... libopencore_amrnb'; exit 0;; esac\n"
                "while [ $# -gt 0 ]; do [ \"$1\" = -i ] && cat \"${2#file:}\" >/dev/null; shift; done\n"
                "exit 1\n");
    }
    ASSERT_TRUE(QFile::setPermissions(converter, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    make(VoiceConverter(converter));
    for (const char* name : {"pipe.amr", "pipe.wav"}) {
        SCOPED_TRACE(name);
        chosen = dir.filePath(QString::fromLatin1(name));
        test::FifoRescue fifo(chosen);
        ASSERT_TRUE(fifo.made());
        feedback.errorBoxes.clear();
        voice->SendVoiceMessage(2);
        EXPECT_FALSE(fifo.release());
        EXPECT_TRUE(sink.requests.empty());
        ASSERT_EQ(feedback.errorBoxes.size(), 1);
        EXPECT_EQ(feedback.errorBoxes[0], Tr(QStringLiteral("MSG_file_not_regular")).replace(QStringLiteral("%s"), chosen));
    }
}

// The WAV chosen is checked, and then what lies under its name is swapped for a FIFO
// (here by the converter's stand-in, when it is asked for its encoders): the conversion
// still reads the file that was checked, never waits on the FIFO, and the window keeps
// answering while the converter runs (the stand-in goes on only once the window thread
// has run a timer of the test).
TEST_F(VoiceFixture, AWavSwappedForAFifoAfterTheCheckIsNotWhatIsConverted) {
    QByteArray wav = toneWav(2);
    const QString real = write(QStringLiteral("real.wav"), wav);
    chosen = dir.filePath(QStringLiteral("voice.wav"));
    ASSERT_TRUE(QFile::link(real, chosen));
    const QString fifoPath = dir.filePath(QStringLiteral("fifo.wav"));
    test::FifoRescue fifo(fifoPath);
    ASSERT_TRUE(fifo.made());
    const QString converting = dir.filePath(QStringLiteral("converting"));
    const QString answered = dir.filePath(QStringLiteral("window-answered"));
    const QString converter = dir.filePath(QStringLiteral("ffmpeg"));
    {
        QFile f(converter);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n"
                "case \"$*\" in *-encoders*)\n"
                "  ln -sfn '" + QFile::encodeName(fifoPath) + "' '" + QFile::encodeName(chosen) + "'\n"
                "  echo ' A..... libopencore_amrnb'; exit 0;; esac\n"
                ": > '" + QFile::encodeName(converting) + "'\n"
                "n=0; while [ ! -e '" + QFile::encodeName(answered) + "' ] && [ $n -lt 100 ]; do sleep 0.1; n=$((n+1)); done\n"
                "[ -e '" + QFile::encodeName(answered) + "' ] || exit 3\n"
                "in=; out=\n"
                "while [ $# -gt 0 ]; do [ \"$1\" = -i ] && in=\"$2\"; out=\"$1\"; shift; done\n"
                "case \"$in\" in pipe:0) src=-;; *) src=\"${in#file:}\";; esac\n"
                "{ printf '#!AMR\\n'; head -c 64 \"$src\"; } > \"${out#file:}\"\n");
    }
    ASSERT_TRUE(QFile::setPermissions(converter, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    make(VoiceConverter(converter));

    int ticks = 0;
    QTimer window;
    // Ticks that come while the converter runs: the window thread is not held by it.
    QObject::connect(&window, &QTimer::timeout, [&] {
        if (QFile::exists(converting) && ++ticks == 1) write(QStringLiteral("window-answered"), "yes");
    });
    window.start(20);
    QElapsedTimer took;
    took.start();
    voice->SendVoiceMessage(5);
    window.stop();
    EXPECT_LT(took.elapsed(), 30000);
    EXPECT_FALSE(fifo.release());   // nothing waited on the FIFO
    EXPECT_GT(ticks, 0);
    ASSERT_EQ(sink.requests.size(), 1u) << feedback.errorBoxes.join(QStringLiteral(" / ")).toStdString();
    EXPECT_EQ(sent(0), QByteArray(AmrHeader) + wav.left(64));
    EXPECT_EQ(QFileInfo(chosen).symLinkTarget(), fifoPath);   // the swap did happen
}

TEST_F(VoiceFixture, RealFfmpegConvertsAWav) {
    VoiceConverter probe;
    if (!probe.available()) GTEST_SKIP() << "ffmpeg with the AMR-NB encoder is not installed";
    make();
    // Quotes, a dollar sign and a semicolon in the name: one argument, no shell.
    chosen = write(QStringLiteral("it's \"a\" $HOME; test.wav"), toneWav());
    voice->SendVoiceMessage(14);
    ASSERT_EQ(sink.requests.size(), 1u) << feedback.errorBoxes.join(QStringLiteral(" / ")).toStdString();
    const QByteArray amr = sent(0);
    EXPECT_TRUE(amr.startsWith(AmrHeader));
    EXPECT_LT(amr.size(), 65535);
    EXPECT_GT(amr.size(), 1000);   // a second of speech at 12.2 kbit/s
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(sink.requests[0].arguments.data() + 2)), QByteArray("F.amr"));
    EXPECT_EQ(feedback.popUps.first(), Ids(249));

    // A name in capitals is converted too.
    chosen = write(QStringLiteral("LOUD.WAV"), toneWav());
    voice->SendVoiceMessage(1);
    ASSERT_EQ(sink.requests.size(), 2u) << feedback.errorBoxes.join(QStringLiteral(" / ")).toStdString();
    EXPECT_TRUE(sent(1).startsWith(AmrHeader));

    // A ".wav" that is a playlist naming another local file is no WAV: nothing of that
    // other file is read or sent.
    write(QStringLiteral("secret.wav"), toneWav());
    for (const QByteArray& playlist : {QByteArray("ffconcat version 1.0\nfile 'secret.wav'\n"),
                                       QByteArray("#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXTINF:1,\nsecret.wav\n#EXT-X-ENDLIST\n")}) {
        chosen = write(QStringLiteral("list.wav"), playlist);
        voice->SendVoiceMessage(2);
        EXPECT_EQ(sink.requests.size(), 2u) << playlist.constData();
        EXPECT_TRUE(feedback.errorBoxes.value(feedback.errorBoxes.size() - 1).startsWith(Ids(247))) << playlist.constData();
    }

    // Of a stereo file only the first channel is taken, not a mix of both: a tone on the
    // second channel alone comes out as silence, on the first alone at full strength.
    const auto peakOf = [this](const QByteArray& amr) {
        const QString in = write(QStringLiteral("peak.amr"), amr);
        QProcess p;
        p.start(QStandardPaths::findExecutable(QStringLiteral("ffmpeg")),
                {QStringLiteral("-nostdin"), QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-f"),
                 QStringLiteral("amr"), QStringLiteral("-i"), in, QStringLiteral("-f"), QStringLiteral("s16le"),
                 QStringLiteral("-")});
        if (!p.waitForFinished(30000)) return -1;
        const QByteArray pcm = p.readAllStandardOutput();
        int peak = 0;
        for (qsizetype k = 0; k + 1 < pcm.size(); k += 2)
            peak = std::max(peak, std::abs(int(int16_t(getU16(reinterpret_cast<const uint8_t*>(pcm.constData()) + k)))));
        return pcm.isEmpty() ? -1 : peak;
    };
    chosen = write(QStringLiteral("right.wav"), toneWav(10, 2));
    voice->SendVoiceMessage(3);
    ASSERT_EQ(sink.requests.size(), 3u) << feedback.errorBoxes.join(QStringLiteral(" / ")).toStdString();
    const int rightOnly = peakOf(sent(2));
    chosen = write(QStringLiteral("left.wav"), toneWav(10, 1));
    voice->SendVoiceMessage(4);
    ASSERT_EQ(sink.requests.size(), 4u) << feedback.errorBoxes.join(QStringLiteral(" / ")).toStdString();
    const int leftOnly = peakOf(sent(3));
    EXPECT_GE(rightOnly, 0);
    EXPECT_LT(rightOnly, 500);
    EXPECT_GT(leftOnly, 5000);

    // Something that is no sound: ffmpeg fails and nothing is queued.
    chosen = write(QStringLiteral("broken.wav"), QByteArray("RIFF this is not a wave file at all"));
    voice->SendVoiceMessage(0);
    EXPECT_EQ(sink.requests.size(), 4u);
    EXPECT_TRUE(feedback.errorBoxes.last().startsWith(Ids(247)));
}

TEST_F(VoiceFixture, Screenshots) {
    const QString out = test::ScreenshotDir();
    if (out.isEmpty()) GTEST_SKIP() << "KYR_SCREENSHOT_DIR not set";
    make();
    for (const auto& [lang, tag] : {std::pair{Language::Polish, "pl"}, std::pair{Language::English, "en"}}) {
        TextTable::instance().setLanguage(lang);
        container.show();
        container.adjustSize();
        QCoreApplication::processEvents();
        ASSERT_TRUE(container.grab().save(out + QStringLiteral("/voice_%1.png").arg(QString::fromLatin1(tag))));
    }
    TextTable::instance().setLanguage(Language::Polish);
}
