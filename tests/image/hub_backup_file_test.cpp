// The radio hub's backup file: layout, round trip, and the files refused without a change.
#include <gtest/gtest.h>

#include <cstring>

#include "image/cipher.h"
#include "image/hub_backup_file.h"

using namespace kyr;

namespace {

HubBackupBlock Sample() {
    HubBackupBlock b{};
    // The cast wraps at 256: k = 36 gives 255 and k = 37 gives 262, kept as 6. Because 7 is odd,
    // 256 bytes in a row are all different, so a block that comes back shifted or with a byte
    // missing does not compare equal.
    for (size_t k = 0; k < b.size(); ++k) b[k] = uint8_t(k * 7 + 3);
    return b;
}

const PanelIdBytes& Panel() {
    static const PanelIdBytes id = HubBackupIdentifier(QStringLiteral("0011223344556677"));
    return id;
}

} // namespace

TEST(HubBackupFile, LayoutAndRoundTrip) {
    const QByteArray file = EncodeHubBackupFile(Sample(), Panel());
    // 15 bytes of header, 3000 of block and 16 of identifier make 3031. The offsets 15 and 3015
    // below follow from these sizes.
    ASSERT_EQ(file.size(), 3031);
    EXPECT_EQ(file.left(15), QByteArray("ORUBackup      "));
    // Both parts are enciphered, each by itself.
    EXPECT_NE(file.mid(15, 16), QByteArray(reinterpret_cast<const char*>(Sample().data()), 16));
    EXPECT_NE(file.mid(3015, 16), QByteArray("0011223344556677"));
    QByteArray id(16, '\0');
    std::memcpy(id.data(), file.constData() + 3015, 16);
    // One pass with the current program key over these 16 bytes alone gives the plain identifier,
    // so it can be read without deciphering the block in front of it.
    const auto key = KeyText16(ProgramKeys::current().keyText);
    ScrambleBuffer(reinterpret_cast<uint8_t*>(id.data()), 16, key.data());
    EXPECT_EQ(id, QByteArray("0011223344556677"));

    // The same block for the same panel gives the same file.
    EXPECT_EQ(EncodeHubBackupFile(Sample(), Panel()), file);

    // Starts as zeros, so it can equal the sample only if the parser filled it.
    HubBackupBlock back{};
    EXPECT_EQ(ParseHubBackupFile(file, Panel(), back), HubBackupError::None);
    EXPECT_EQ(back, Sample());
}

TEST(HubBackupFile, ShortIdentifierIsZeroPadded) {
    const PanelIdBytes id = HubBackupIdentifier(QStringLiteral("ABC"));
    EXPECT_EQ(id[0], 'A');
    EXPECT_EQ(id[2], 'C');
    for (size_t k = 3; k < id.size(); ++k) EXPECT_EQ(id[k], 0) << k;
    // Text past 16 characters is cut off: the trailing XYZ is dropped and the rest is the panel's
    // own identifier.
    EXPECT_EQ(HubBackupIdentifier(QStringLiteral("0011223344556677XYZ")), Panel());
}

TEST(HubBackupFile, OnlyTheMarkerBytesOfTheHeaderAreCompared) {
    QByteArray file = EncodeHubBackupFile(Sample(), Panel());
    // Bytes 0, 1, 2 and 10 are left as written, that is "ORU" and one of the blanks after the
    // name. The refusal test below breaks bytes 0 and 10.
    for (int k : {3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 14}) file[k] = 'x';
    HubBackupBlock back{};
    EXPECT_EQ(ParseHubBackupFile(file, Panel(), back), HubBackupError::None);
    EXPECT_EQ(back, Sample());
}

TEST(HubBackupFile, RefusedFilesChangeNothing) {
    const QByteArray good = EncodeHubBackupFile(Sample(), Panel());
    // Each row holds one file, the panel it is read for, and the error and Polish text expected. A
    // wrong size and a wrong marker share one text, so only the error code tells them apart.
    struct Case {
        const char* name;
        QByteArray file;
        PanelIdBytes panel;
        HubBackupError error;
        const char* text;
    };
    QByteArray badMarker = good;
    badMarker[10] = 'x';
    QByteArray badFirst = good;
    badFirst[0] = 'o';
    const Case cases[] = {
        {"empty", QByteArray(), Panel(), HubBackupError::WrongSize, "To nie jest plik backupu"},
        {"short by one", good.left(3030), Panel(), HubBackupError::WrongSize, "To nie jest plik backupu"},
        {"long by one", good + 'x', Panel(), HubBackupError::WrongSize, "To nie jest plik backupu"},
        {"header byte 10", badMarker, Panel(), HubBackupError::NotBackup, "To nie jest plik backupu"},
        {"header byte 0", badFirst, Panel(), HubBackupError::NotBackup, "To nie jest plik backupu"},
        {"another panel", good, HubBackupIdentifier(QStringLiteral("0011223344556678")), HubBackupError::ForeignPanel,
         "Niezgodne ID centrali, zapis do RUV jest niemożliwy."},
    };
    for (const Case& c : cases) {
        HubBackupBlock block{};
        // A filler that is neither zero nor a copy of the sample shows both a block that was
        // cleared and one that was partly written before the refusal.
        block.fill(0x5A);
        EXPECT_EQ(ParseHubBackupFile(c.file, c.panel, block), c.error) << c.name;
        EXPECT_EQ(HubBackupErrorText(c.error), QString::fromUtf8(c.text)) << c.name;
        for (uint8_t b : block) ASSERT_EQ(b, 0x5A) << c.name;
    }
}
