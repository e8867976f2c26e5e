/*
 * Saves settings to a configuration file, loads them back and checks what each kind of damaged or
 * unsuitable file does to the program's state. A save turns the records into a fixed-size image
 * with a CRC, enciphers it, and writes it after a magic and the panel id, with a separately
 * enciphered screens block behind it. A load undoes this, and a refusal must leave records, image,
 * screens and id as they were. The file writers underneath are tested on their own for links,
 * access rights and leftover temporaries. Several tests change the process-wide umask and put it
 * back at their end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <memory>
#include <random>

#include "image/bytes.h"
#include "image/cipher.h"
#include "image/config_file.h"
#include "image/crc16.h"
#include "image/texts.h"
#include "support/fifo_rescue.h"
#include "support/link_cases.h"
#include "support/recording_feedback.h"

using namespace kyr;

namespace {

// Member order matters: the container is built from the records and the feedback, and the file
// object from the container, the id and the screens. Each must be declared after what it refers
// to, which also makes it be destroyed before it.
struct ConfigFixture : ::testing::Test {
    QTemporaryDir dir;
    std::unique_ptr<SettingsRecords> records = std::make_unique<SettingsRecords>();
    test::RecordingFeedback feedback;
    std::unique_ptr<SettingsContainer> c = std::make_unique<SettingsContainer>(*records, feedback);
    std::unique_ptr<PanelIdBytes> panelId = std::make_unique<PanelIdBytes>();
    std::unique_ptr<ScreensBytes> screens = std::make_unique<ScreensBytes>();
    std::unique_ptr<ConfigurationFile> file = std::make_unique<ConfigurationFile>(*c, *panelId, *screens);

    void SetUp() override {
        // The fixed seed gives the same bytes on every run, so a failure can be repeated. Random
        // contents also make a swapped or shifted section show up, which zeros would hide.
        std::mt19937 rng(21);
        for (const auto& s : SectionList)
            for (auto& b : RecordOf(*records, s.name)) b = uint8_t(rng());
        for (auto& b : *screens) b = uint8_t(rng());
        // Exactly 16 characters are copied, without the terminating zero.
        std::memcpy(panelId->data(), "1234567890ABCDEF", 16);
        c->ResetSettingsImage();
    }
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    QByteArray read(const QString& p) const { QFile f(p); f.open(QIODevice::ReadOnly); return f.readAll(); }
    void write(const QString& p, const QByteArray& b) const { QFile f(p); f.open(QIODevice::WriteOnly); f.write(b); }
    QByteArray saved() {
        // A function that returns a value cannot use ASSERT, so a failed save is recorded here and
        // the test carries on with whatever the file holds.
        EXPECT_EQ(file->save(path("a.kzc")), ConfigFileError::None);
        return read(path("a.kzc"));
    }
    // Re-enciphers a file after its plain image was changed, with a fresh CRC when asked.
    QByteArray withImage(QByteArray bytes, const std::function<void(uint8_t*)>& change, bool fixCrc) {
        // The array came by value and data() detaches it from the caller's copy, so one good file
        // can serve for many damaged ones.
        uint8_t* img = reinterpret_cast<uint8_t*>(bytes.data()) + ConfigImageOffset;
        const auto key = KeyText16(ProgramKeys::current().keyText);
        // Running the cipher twice with the same key restores the bytes, so this call deciphers
        // the image and the same call below enciphers it again.
        ScrambleBuffer(img, ImageSize, key.data());
        change(img);
        // The CRC covers the plain bytes before its own offset, so it has to be computed after the
        // change and before the image is enciphered again.
        if (fixCrc) putU16(img + ImageCrcOffset, Crc16Xmodem(img, ImageCrcOffset));
        ScrambleBuffer(img, ImageSize, key.data());
        return bytes;
    }
};

} // namespace

// Checks the file's layout byte by byte first, then wipes the memory and loads the file back.
TEST_F(ConfigFixture, SaveThenLoadRoundTrips) {
    const auto original = *records;
    const auto originalScreens = *screens;
    const QByteArray bytes = saved();
    ASSERT_EQ(bytes.size(), ConfigFileSize);
    EXPECT_EQ(bytes.left(5), QByteArray("KyrGS"));
    // The id follows the five magic bytes, at 5 to 20, and is not enciphered.
    EXPECT_EQ(bytes.mid(5, 16), QByteArray("1234567890ABCDEF"));
    // The blocks are enciphered separately: each starts its key stream afresh.
    QByteArray plain = bytes;
    const auto key = KeyText16(ProgramKeys::current().keyText);
    ScrambleBuffer(reinterpret_cast<uint8_t*>(plain.data()) + ConfigImageOffset, ImageSize, key.data());
    ScrambleBuffer(reinterpret_cast<uint8_t*>(plain.data()) + ConfigScreensOffset, ScreensBlockSize, key.data());
    EXPECT_EQ(std::memcmp(plain.constData() + ConfigImageOffset, c->image.data(), ImageSize), 0);
    EXPECT_EQ(std::memcmp(plain.constData() + ConfigScreensOffset, screens->data(), ScreensBlockSize), 0);

    *records = SettingsRecords{};
    screens->fill(0);
    panelId->fill(0);
    ASSERT_EQ(file->load(path("a.kzc")), ConfigFileError::None);
    for (const auto& s : SectionList) {
        // M_TLAB is left out of the comparison, so this test says nothing about that section after
        // a load.
        if (s.name == "M_TLAB") continue;
        auto now = RecordOf(*records, s.name);
        // RecordOf takes a non-const reference. The cast is harmless here because the span is only
        // read.
        auto was = RecordOf(const_cast<SettingsRecords&>(original), s.name);
        EXPECT_TRUE(std::equal(now.begin(), now.end(), was.begin())) << s.name;
    }
    EXPECT_EQ(*screens, originalScreens);
    EXPECT_EQ(std::memcmp(panelId->data(), "1234567890ABCDEF", 16), 0);
    // The image no longer holds the file's contents after a load.
    EXPECT_EQ(getU32(c->image.data()), uint32_t(ImageSize));
    // Together with the length word above, a zero at the start of bank 0 shows that the load left
    // a fresh image behind, not the one it decoded.
    EXPECT_EQ(c->bank(0)[0], 0);
    EXPECT_EQ(file->lastFormatVersion(), 27);
}

// Each case is built to pass the checks that come before the one it targets, so the error code
// also pins the order of the checks.
TEST_F(ConfigFixture, RefusedFilesChangeNothing) {
    const QByteArray good = saved();
    struct Case { const char* what; QByteArray bytes; ConfigFileError error; };
    // Index 1 is one of the three magic letters that are compared, giving "KXrGS".
    QByteArray badMagic = good; badMagic[1] = 'X';
    // One flipped bit in the enciphered image is enough, since a CRC-16 detects any single-bit
    // error.
    QByteArray flipped = good; flipped[ConfigImageOffset + 30000] = char(flipped[ConfigImageOffset + 30000] ^ 0x04);
    // The length case keeps its stale CRC and must still report BadLength, so the length is
    // checked before the CRC. The format and section cases get a fresh CRC, as they would
    // otherwise stop at BadCrc and never reach their own check.
    const Case cases[] = {
        {"empty", QByteArray(), ConfigFileError::WrongSize},
        {"short by one", good.left(ConfigFileSize - 1), ConfigFileError::WrongSize},
        {"magic", badMagic, ConfigFileError::BadMagic},
        {"flipped bit", flipped, ConfigFileError::BadCrc},
        {"length word", withImage(good, [](uint8_t* i) { putU32(i, ImageSize + 1); }, false), ConfigFileError::BadLength},
        {"format 28", withImage(good, [](uint8_t* i) { i[HeaderOffsetInImage] = 28; }, true), ConfigFileError::FormatTooNew},
        {"missing section", withImage(good, [](uint8_t* i) { i[HeaderOffsetInImage + hdr::EntryOffset(1, 1)] = 'w'; }, true),
         ConfigFileError::DecodeFailed},
    };
    for (const auto& cs : cases) {
        write(path("bad.kzc"), cs.bytes);
        // The good file holds other bytes for this record, so a load that copied sections before
        // refusing would be caught by the comparison below.
        records->commSettings.fill(0x5C);
        const auto recordsBefore = *records;
        const auto imageBefore = c->image;
        const auto headerBefore = c->workingHeader;
        const auto screensBefore = *screens;
        // Likewise for the id: the file carries "1234567890ABCDEF", so a 'Z' that survives shows
        // it was not taken over.
        panelId->fill('Z');
        EXPECT_EQ(file->load(path("bad.kzc")), cs.error) << cs.what;
        EXPECT_EQ(std::memcmp(records.get(), &recordsBefore, sizeof(SettingsRecords)), 0) << cs.what;
        EXPECT_EQ(c->image, imageBefore) << cs.what;
        EXPECT_EQ(c->workingHeader, headerBefore) << cs.what;
        EXPECT_EQ(*screens, screensBefore) << cs.what;
        EXPECT_EQ((*panelId)[0], 'Z') << cs.what;
    }
    EXPECT_EQ(file->load(path("does-not-exist.kzc")), ConfigFileError::CannotOpen);
}

// Bytes after the 76201 of a configuration file are not read: such a file loads as the
// file without them; a file shorter than that is still refused.
TEST_F(ConfigFixture, ALongerFileIsReadAsItsFirst76201Bytes) {
    const auto original = *records;
    const auto originalScreens = *screens;
    const QByteArray good = saved();
    ASSERT_EQ(good.size(), ConfigFileSize);
    // One byte too many, 99 too many, and a file well over twice the normal size.
    for (const int size : {ConfigFileSize + 1, 76300, 200000}) {
        QByteArray longer = good;
        // The tail is a changing pattern, not zeros: for k = 76201 the byte is 0x9F. A reader that
        // let it into a block or a CRC would give a different result.
        for (int k = ConfigFileSize; k < size; ++k) longer += char(k * 7);
        ASSERT_EQ(longer.size(), size);
        write(path("long.kzc"), longer);
        *records = SettingsRecords{};
        // Wiped in each round, so the result of the previous size cannot stand in for this one.
        screens->fill(0);
        panelId->fill(0);
        ASSERT_EQ(file->load(path("long.kzc")), ConfigFileError::None) << size;
        for (const auto& s : SectionList) {
            if (s.name == "M_TLAB") continue;
            auto now = RecordOf(*records, s.name);
            auto was = RecordOf(const_cast<SettingsRecords&>(original), s.name);
            EXPECT_TRUE(std::equal(now.begin(), now.end(), was.begin())) << size << ' ' << s.name;
        }
        EXPECT_EQ(*screens, originalScreens) << size;
        EXPECT_EQ(std::memcmp(panelId->data(), "1234567890ABCDEF", 16), 0) << size;

        // The parser is also called directly, which shows that it accepts the extra bytes itself
        // and does not rely on the file reader to cut them off.
        auto contents = std::make_unique<ConfigFileContents>();
        EXPECT_EQ(ParseConfigurationFile(longer, *contents), ConfigFileError::None) << size;
    }
    // Nothing, the magic alone, all that precedes the screens block, and one byte short. The third
    // has a complete image with a valid CRC and is still refused for its size.
    for (const int size : {0, 5, ConfigScreensOffset, ConfigFileSize - 1}) {
        auto contents = std::make_unique<ConfigFileContents>();
        EXPECT_EQ(ParseConfigurationFile(good.left(size), *contents), ConfigFileError::WrongSize) << size;
        write(path("short.kzc"), good.left(size));
        EXPECT_EQ(file->load(path("short.kzc")), ConfigFileError::WrongSize) << size;
    }
}

// A length word below the image's size would let the CRC cover only the first bytes of
// the image: with the CRC fitted to that short span, damage in every bank would pass.
TEST_F(ConfigFixture, ALengthWordOtherThanTheImagesSizeIsRefused) {
    const QByteArray good = saved();
    for (const uint32_t length : {0u, 4u, 5u, 624u, 20624u, uint32_t(ImageSize - 1), uint32_t(ImageSize + 1), 0xFFFFFFFFu}) {
        const QByteArray damaged = withImage(good, [length](uint8_t* i) {
            // One byte is damaged in each bank, which a CRC over a short span would miss wherever
            // the bank lies beyond that span.
            for (int b = 0; b < BankCount; ++b) i[BankOffsetInImage(b) + 1234] ^= 0x5A;
            putU32(i, length);
            // The span is the length less 4, capped at the image's size: 624 gives 620 bytes, and
            // ImageSize + 1 gives ImageSize - 4, so a large length word does not lead outside the
            // buffer.
            const int covered = int(std::min<uint32_t>(length, uint32_t(ImageSize))) - 4;
            // This CRC is fitted to the false length. The helper is therefore called with false,
            // as its own CRC over the full span would overwrite this one.
            putU16(i + ImageCrcOffset, Crc16Xmodem(i, covered));
        }, false);
        write(path("short.kzc"), damaged);
        const auto recordsBefore = *records;
        EXPECT_EQ(file->load(path("short.kzc")), ConfigFileError::BadLength) << "length word " << length;
        EXPECT_EQ(std::memcmp(records.get(), &recordsBefore, sizeof(SettingsRecords)), 0) << "length word " << length;
    }
}

// The first half shows which bytes a load accepts changed, the second when the version callback
// runs.
TEST_F(ConfigFixture, UncheckedBytesAndVersionCallback) {
    const QByteArray good = saved();
    QByteArray magic45 = good; magic45[3] = 'x'; magic45[4] = 'y';        // only "Kyr" is compared
    // This byte of the image lies outside the CRC's span, so changing it does not stop the load.
    QByteArray spare = good; spare[ConfigImageOffset + 60627] = char(spare[ConfigImageOffset + 60627] ^ 1);
    // The screens block is not covered by the image's CRC either, so a changed byte there loads as
    // it stands.
    QByteArray screen = good; screen[ConfigScreensOffset + 5] = char(screen[ConfigScreensOffset + 5] ^ 1);
    for (const QByteArray& b : {magic45, spare, screen}) {
        write(path("ok.kzc"), b);
        EXPECT_EQ(file->load(path("ok.kzc")), ConfigFileError::None);
    }
    int shown = 0;
    uint8_t shownFormat = 0;
    // The callback gets the image already deciphered, which is why the format byte can be read
    // straight from it.
    file->checkVersionAndShow = [&](const ConfigFileContents& f) { ++shown; shownFormat = f.image[HeaderOffsetInImage]; };
    // The fresh CRC is needed here: with a stale one the load would end at BadCrc and not at the
    // format.
    write(path("new.kzc"), withImage(good, [](uint8_t* i) { i[HeaderOffsetInImage] = 28; }, true));
    EXPECT_EQ(file->load(path("new.kzc")), ConfigFileError::FormatTooNew);
    EXPECT_EQ(shown, 1);   // the versions are shown before the refusal
    EXPECT_EQ(shownFormat, 28);
}

TEST_F(ConfigFixture, SaveIsAtomicAndReportsFailures) {
    write(path("keep.kzc"), QByteArray("old contents"));
    const QString missingFolder = dir.filePath(QStringLiteral("no/such/folder/x.kzc"));
    // A save does not create missing folders; it fails and leaves the path absent.
    EXPECT_EQ(file->save(missingFolder), ConfigFileError::CannotWrite);
    EXPECT_FALSE(QFileInfo::exists(missingFolder));
    ASSERT_EQ(file->save(path("keep.kzc")), ConfigFileError::None);
    // The 12 old bytes are replaced as a whole by a file of the full size.
    EXPECT_EQ(read(path("keep.kzc")).size(), ConfigFileSize);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);   // no temporary left behind
}

TEST_F(ConfigFixture, SavedFileIsForItsOwnerOnly) {
    // Qt reports the owner's rights and the current user's rights as separate flags. The test owns
    // the file, so both pairs are set for mode 0600.
    const QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser;
    // Under umask 022 an ordinary new file would be readable by group and others, so owner-only
    // rights must come from the writer. The old mask is kept because the umask belongs to the
    // whole process.
    const mode_t oldMask = ::umask(022);
    ASSERT_EQ(file->save(path("new.kzc")), ConfigFileError::None);
    EXPECT_EQ(QFile::permissions(path("new.kzc")), ownerOnly);
    // A file others could read and write is replaced by one they cannot.
    write(path("open.kzc"), QByteArray("old contents"));
    // In Qt's flags each hex digit is one class: owner, user, group and others. A 6 is read plus
    // write, so this opens the file to everyone.
    ASSERT_TRUE(QFile::setPermissions(path("open.kzc"), QFile::Permissions(0x6666)));
    ASSERT_EQ(file->save(path("open.kzc")), ConfigFileError::None);
    EXPECT_EQ(QFile::permissions(path("open.kzc")), ownerOnly);
    EXPECT_EQ(read(path("open.kzc")).size(), ConfigFileSize);
    ::umask(oldMask);
    // No temporary is left behind, hidden ones included.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

TEST_F(ConfigFixture, SecretWriterCases) {
    const QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser;
    // Through a link: the link stays, its target gets the bytes and the owner-only rights.
    write(path("target.cds"), QByteArray("old"));
    ASSERT_TRUE(QFile::link(path("target.cds"), path("link.cds")));
    ASSERT_TRUE(WriteSecretFileAtomically(path("link.cds"), QByteArray("new")));
    // Renaming a temporary onto the link's own path would have replaced the link with a regular
    // file.
    EXPECT_TRUE(QFileInfo(path("link.cds")).isSymLink());
    EXPECT_EQ(read(path("target.cds")), QByteArray("new"));
    EXPECT_EQ(QFile::permissions(path("target.cds")), ownerOnly);
    // A missing folder: the reason, and nothing written.
    QString why;
    EXPECT_FALSE(WriteSecretFileAtomically(dir.filePath(QStringLiteral("no/such/x.kzc")), QByteArray("x"), &why));
    EXPECT_EQ(why, Tr(QStringLiteral("MSG_file_no_folder")));
    // Nothing at all is written whole.
    ASSERT_TRUE(WriteSecretFileAtomically(path("empty.kzc"), QByteArray()));
    // A file that does not exist would also read as empty here, so the count below is what proves
    // it was made: target, link and empty file make three.
    EXPECT_EQ(read(path("empty.kzc")), QByteArray());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System).size(), 3);
}

// Both writers follow a chain of links to its end and write the file there, or refuse
// and write nothing: the file the installer named is the file written.
TEST(FileWriters, LinksAreFollowedToTheirEndOrRefused) {
    using namespace kyr::test;
    // Both writers share one signature, so the same cases run through a function pointer and
    // differ only in the rights expected of a new file.
    struct Writer {
        const char* name;
        bool (*write)(const QString&, const QByteArray&, QString*);
        QFile::Permissions newRights;   // of a file the writer makes, under umask 022
    };
    const QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser;
    // With umask 022 the plain writer's new file gets 0644 and the secret writer's 0600.
    const Writer writers[] = {
        {"plain", &WriteFileAtomically, ownerOnly | QFile::ReadGroup | QFile::ReadOther},
        {"secret", &WriteSecretFileAtomically, ownerOnly},
    };
    const mode_t oldMask = ::umask(022);
    for (const Writer& w : writers) {
        SCOPED_TRACE(w.name);
        // A new folder for each writer, so the second does not find links and files left by the
        // first.
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString base = dir.path();
        QString why;

        // l1 -> l2 -> file: the file gets the bytes, both links stay.
        const LinkChain chain(base, QStringLiteral("chain.kzc"));
        ASSERT_TRUE(w.write(chain.first, QByteArray("new bytes"), &why)) << why.toStdString();
        // "new bytes" is 9 bytes long.
        chain.expectWritten(9);
        EXPECT_EQ(Contents(chain.file), QByteArray("new bytes"));

        // A relative link leads from its own folder.
        QDir(base).mkpath(QStringLiteral("rel/sub"));
        // The link in rel holds "sub/r.kzc", which leads to rel/sub/r.kzc. Resolved from the
        // process's working folder, it would lead elsewhere.
        ASSERT_TRUE(MakeLink(QStringLiteral("sub/r.kzc"), base + QStringLiteral("/rel/r.kzc")));
        {
            // The target must exist beforehand, since a link to nothing is refused. The block
            // closes the file before the writer replaces it.
            QFile f(base + QStringLiteral("/rel/sub/r.kzc"));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        ASSERT_TRUE(w.write(base + QStringLiteral("/rel/r.kzc"), QByteArray("rel"), &why));
        EXPECT_EQ(Contents(base + QStringLiteral("/rel/sub/r.kzc")), QByteArray("rel"));
        EXPECT_TRUE(IsLink(base + QStringLiteral("/rel/r.kzc")));

        // A link to nothing, directly and at the end of a chain: refused, nothing made.
        const DanglingLink dangling(base, QStringLiteral("d.kzc"));
        // Cleared before each refusal, so that a reason left over from an earlier call cannot
        // satisfy the comparison.
        why.clear();
        EXPECT_FALSE(w.write(dangling.link, QByteArray("x"), &why));
        EXPECT_EQ(why, Tr(QStringLiteral("MSG_file_link_dangling")));
        dangling.expectNothingWritten();
        // The first link here does lead to something, namely another link, so looking one step
        // ahead is not enough to find the missing end.
        ASSERT_TRUE(MakeLink(dangling.link, base + QStringLiteral("/to-dangling.kzc")));
        why.clear();
        EXPECT_FALSE(w.write(base + QStringLiteral("/to-dangling.kzc"), QByteArray("x"), &why));
        EXPECT_EQ(why, Tr(QStringLiteral("MSG_file_link_dangling")));
        dangling.expectNothingWritten();

        // A loop: refused, both links stay.
        ASSERT_TRUE(MakeLink(base + QStringLiteral("/loop2.kzc"), base + QStringLiteral("/loop1.kzc")));
        ASSERT_TRUE(MakeLink(base + QStringLiteral("/loop1.kzc"), base + QStringLiteral("/loop2.kzc")));
        why.clear();
        EXPECT_FALSE(w.write(base + QStringLiteral("/loop1.kzc"), QByteArray("x"), &why));
        EXPECT_EQ(why, Tr(QStringLiteral("MSG_file_link_loop")));
        EXPECT_TRUE(IsLink(base + QStringLiteral("/loop1.kzc")));
        EXPECT_TRUE(IsLink(base + QStringLiteral("/loop2.kzc")));

        // Another user's link in a shared sticky folder: refused, directly and as the
        // second link of a chain; our own link there is followed.
        const ForeignLink foreign(base, QStringLiteral("f.kzc"));
        why.clear();
        EXPECT_FALSE(w.write(foreign.link, QByteArray("x"), &why));
        EXPECT_EQ(why, Tr(QStringLiteral("MSG_file_link_foreign")));
        foreign.expectNothingWritten();
        // Here the first link is our own and only the second is foreign, so ownership has to be
        // checked at each step of the chain.
        ASSERT_TRUE(MakeLink(foreign.link, base + QStringLiteral("/to-foreign.kzc")));
        why.clear();
        EXPECT_FALSE(w.write(base + QStringLiteral("/to-foreign.kzc"), QByteArray("x"), &why));
        EXPECT_EQ(why, Tr(QStringLiteral("MSG_file_link_foreign")));
        foreign.expectNothingWritten();
        const QString ownLink = foreign.folder + QStringLiteral("/own.kzc");
        // Same folder and same target as the refused link, but made by us: the refusal depends on
        // who owns the link, not on where it lies or leads.
        ASSERT_TRUE(MakeLink(foreign.target, ownLink));
        ASSERT_TRUE(w.write(ownLink, QByteArray("ours"), &why)) << why.toStdString();
        EXPECT_EQ(Contents(foreign.target), QByteArray("ours"));
        EXPECT_TRUE(IsLink(ownLink));

        // A plain new file, and the rights each writer gives it.
        ASSERT_TRUE(w.write(base + QStringLiteral("/new.kzc"), QByteArray("n"), &why));
        // This path had no file before, so the rights are those the writer gives a new one, not
        // rights carried over.
        EXPECT_EQ(QFile::permissions(base + QStringLiteral("/new.kzc")), w.newRights);
        // No temporary is left behind anywhere.
        for (const QString& folder : {base, base + QStringLiteral("/real"), base + QStringLiteral("/elsewhere"),
                                      foreign.folder, base + QStringLiteral("/mine")})
            for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System))
                EXPECT_FALSE(name.startsWith(u'.')) << (folder + u'/' + name).toStdString();
    }
    ::umask(oldMask);
}

// The plain writer keeps the rights of the file it replaces.
TEST(FileWriters, PlainWriterKeepsTheRightsOfTheFileItReplaces) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("script.txt"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // This is mode 0640, which differs both from the secret writer's 0600 and from the 0644 of a
    // new file under umask 022, so a writer that ignored the old file would show.
    const QFile::Permissions rights = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser | QFile::ReadGroup;
    ASSERT_TRUE(QFile::setPermissions(file, rights));
    ASSERT_TRUE(WriteFileAtomically(file, QByteArray("main(){};")));
    EXPECT_EQ(QFile::permissions(file), rights);
    EXPECT_EQ(kyr::test::Contents(file), QByteArray("main(){};"));
}

// A configuration file saved through a chain of links lands at its end; through a link to
// nothing it is refused with the reason.
TEST_F(ConfigFixture, SaveThroughLinks) {
    // Repeats the link cases one level up, to show that a save goes through the link-following
    // writer and passes its reason on.
    const test::LinkChain chain(dir.path(), QStringLiteral("site.kzc"));
    ASSERT_EQ(file->save(chain.first), ConfigFileError::None);
    chain.expectWritten(ConfigFileSize);
    const test::DanglingLink dangling(dir.path(), QStringLiteral("site.kzc"));
    QString why;
    // The caller gets the general CannotWrite, and the precise cause comes back only through the
    // text argument.
    EXPECT_EQ(file->save(dangling.link, &why), ConfigFileError::CannotWrite);
    EXPECT_EQ(why, Tr(QStringLiteral("MSG_file_link_dangling")));
    dangling.expectNothingWritten();
}

// A FIFO chosen as a configuration file is refused before it is opened.
TEST_F(ConfigFixture, AFifoIsNotOpened) {
    // Opening a FIFO for reading blocks until something opens it for writing, so a load that
    // opened first and asked later could hang the program.
    test::FifoRescue fifo(path("pipe.kzc"));
    ASSERT_TRUE(fifo.made());
    EXPECT_EQ(file->load(path("pipe.kzc")), ConfigFileError::NotRegular);
    EXPECT_FALSE(fifo.release());
    // A folder is refused in the same way, while a path with nothing there keeps its own error,
    // CannotOpen.
    EXPECT_EQ(file->load(dir.path()), ConfigFileError::NotRegular);
    EXPECT_EQ(file->load(path("missing.kzc")), ConfigFileError::CannotOpen);
}

// The report name drops one trailing ".kzc", matched by case, and appends "DBG.txt"; a name
// without that ending is kept whole.
TEST(ConfigFileNames, ReportNameAndVersionText) {
    EXPECT_EQ(ReportFileName(QStringLiteral("site.kzc")), QStringLiteral("siteDBG.txt"));
    EXPECT_EQ(ReportFileName(QStringLiteral("a.kzc.kzc")), QStringLiteral("a.kzcDBG.txt"));
    EXPECT_EQ(ReportFileName(QStringLiteral("site.KZC")), QStringLiteral("site.KZCDBG.txt"));
    EXPECT_EQ(ReportFileName(QStringLiteral("site")), QStringLiteral("siteDBG.txt"));
    EXPECT_EQ(VersionByteToText(0), QStringLiteral("---"));
    // The last decimal digit goes behind the point: 27 becomes 2.7 and 130 becomes 13.0. Zero is
    // shown as dashes, not as 0.0.
    EXPECT_EQ(VersionByteToText(27), QStringLiteral("2.7"));
    EXPECT_EQ(VersionByteToText(130), QStringLiteral("13.0"));
}

TEST_F(ConfigFixture, ASaveThePagesRefuseLeavesTheFileAndTheImageAsTheyWere) {
    const QByteArray before = saved();
    // Both images are copied after the first good save, so the comparison covers the state a
    // refused save starts from.
    const auto image = std::make_unique<ImageBytes>(c->image);
    const auto previous = std::make_unique<ImageBytes>(c->previousImage);
    int stores = 0;
    // A save first asks the pages to store their contents, and a false answer must stop it before
    // the image or the file is touched.
    c->guiToSettings = [&] {
        ++stores;
        return false;
    };
    // XOR with 0xFF changes the byte whatever its value, so the file is certain to differ if this
    // edit gets through.
    records->zones.data()[0] ^= 0xFF;   // an edit that must not reach the file
    EXPECT_EQ(file->save(path("a.kzc")), ConfigFileError::PagesRefused);
    EXPECT_TRUE(c->pagesRefused());
    // The pages are asked once per save, with no second try after a refusal.
    EXPECT_EQ(stores, 1);
    EXPECT_EQ(read(path("a.kzc")), before);
    // A refused save to a new name must not leave an empty or partial file behind.
    EXPECT_EQ(file->save(path("b.kzc")), ConfigFileError::PagesRefused);
    EXPECT_FALSE(QFile::exists(path("b.kzc")));
    EXPECT_TRUE(c->image == *image);
    EXPECT_TRUE(c->previousImage == *previous);

    c->guiToSettings = [] { return true; };
    EXPECT_EQ(file->save(path("a.kzc")), ConfigFileError::None);
    // The refusal is not permanent: the next save that the pages accept clears the flag.
    EXPECT_FALSE(c->pagesRefused());
    // The edit made before the refusals is still in the records and now reaches the file.
    EXPECT_NE(read(path("a.kzc")), before);
}
