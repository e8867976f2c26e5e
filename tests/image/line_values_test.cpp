// Line values of the inputs: their text and the 2EOL/NC detection from them.
#include <gtest/gtest.h>

#include <QLocale>

#include "image/input_records.h"
#include "image/line_values.h"
#include "support/page_fixture.h"

using namespace kyr;

TEST(LineValues, TextOfAValue) {
    // The texts must be loaded before the first Tr call, because the expected words are the Polish
    // ones.
    test::LoadProgramTexts();
    const QString shortLine = Tr(QStringLiteral("IDS_363")), openLine = Tr(QStringLiteral("IDS_362"));
    EXPECT_EQ(shortLine, QStringLiteral("zwarcie"));
    EXPECT_EQ(openLine, QStringLiteral("przerwa"));
    EXPECT_EQ(LineValueText(0), shortLine);
    EXPECT_EQ(LineValueText(99), shortLine);
    // The value is divided by 1000 and shown with one decimal in the separator of the locale, so
    // 1234 gives 1.2. 9999 rounds up to 10.0 but is still a number; the word for an open line
    // starts at 10000.
    EXPECT_EQ(LineValueText(100), QLocale().toString(0.1, 'f', 1));
    EXPECT_EQ(LineValueText(1234), QLocale().toString(1.2, 'f', 1));
    EXPECT_EQ(LineValueText(9999), QLocale().toString(10.0, 'f', 1));
    EXPECT_EQ(LineValueText(10000), openLine);
    EXPECT_EQ(LineValueText(65535), openLine);
}

// Both windows leave out their limits: 801 to 1599 is Ok and 1801 to 2699 is Violated. The gap
// from 1600 to 1800 belongs to neither, so a reading between the two states is not guessed.
TEST(LineValues, TwoWireWindows) {
    struct Case { uint16_t mv; TwoWireReading reading; };
    const Case cases[] = {
        {0, TwoWireReading::OutOfRange},   {800, TwoWireReading::OutOfRange}, {801, TwoWireReading::Ok},
        {1599, TwoWireReading::Ok},        {1600, TwoWireReading::OutOfRange}, {1800, TwoWireReading::OutOfRange},
        {1801, TwoWireReading::Violated},  {2699, TwoWireReading::Violated},   {2700, TwoWireReading::OutOfRange},
        {12000, TwoWireReading::OutOfRange},
    };
    for (const Case& c : cases) EXPECT_EQ(ClassifyTwoWireLine(c.mv), c.reading) << c.mv;
    // The conclusive range, 100 to 9999, is the one LineValueText shows as a number; values shown
    // as a word decide nothing.
    EXPECT_FALSE(IsConclusiveLineValue(0));
    EXPECT_FALSE(IsConclusiveLineValue(99));
    EXPECT_TRUE(IsConclusiveLineValue(100));
    EXPECT_TRUE(IsConclusiveLineValue(9999));
    EXPECT_FALSE(IsConclusiveLineValue(10000));
}

TEST(LineValues, DetectionChangesOnlyInputsWithAConclusiveReading) {
    InputSection inputs{};
    for (int n = 0; n < InputCount; ++n) {
        // The input type lies above the low three bits of the byte that also holds the line kind.
        // This assignment overwrites the whole byte, so the line kind has to be set after it.
        inputs.input[n].kind = uint8_t((n % 14) << 3);                   // a type to keep
        SetLineKind(inputs.input[n], n % 2 == 0 ? Line2EolNc : LineNC);
    }
    // The conclusive flag decides whether an input may be changed at all, and the checked flag
    // what it becomes: 2EOL/NC if set, no line kind if not.
    std::array<bool, LineValueCount> checked{}, conclusive{};
    conclusive[0] = true;                    // 2EOL/NC, not detected: becomes "Brak"
    conclusive[1] = checked[1] = true;       // NC, detected: becomes 2EOL/NC
    conclusive[2] = checked[2] = true;       // 2EOL/NC, detected: stays
    checked[3] = true;                       // checked without a conclusive reading: stays NC
    // Input 4 (2EOL/NC) without a conclusive reading: stays.
    const InputSection before = inputs;
    // Counts real changes only: inputs 0 and 1. Input 2 is conclusive as well but already has the
    // right kind.
    EXPECT_EQ(ApplyTwoWireDetection(inputs, checked, conclusive), 2);
    EXPECT_EQ(LineKindOf(inputs.input[0]), LineNone);
    EXPECT_EQ(LineKindOf(inputs.input[1]), Line2EolNc);
    EXPECT_EQ(LineKindOf(inputs.input[2]), Line2EolNc);
    EXPECT_EQ(LineKindOf(inputs.input[3]), LineNC);
    EXPECT_EQ(LineKindOf(inputs.input[4]), Line2EolNc);
    for (int n = 0; n < InputCount; ++n) EXPECT_EQ(InputTypeOf(inputs.input[n]), InputTypeOf(before.input[n])) << n;
    // From input 5 on both flags are false, so the whole byte must be unchanged, not just the
    // type.
    for (int n = 5; n < InputCount; ++n) EXPECT_EQ(inputs.input[n].kind, before.input[n].kind) << n;
}
