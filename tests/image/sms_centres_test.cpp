/*
 * Covers the parsing of lines such as number#name# into a table, a count and a pick list. Each
 * line takes the next table slot, starting at 1, while the pick list collects names in order, so a
 * line without a name makes their positions differ.
 */
#include <gtest/gtest.h>

#include "image/sms_centres.h"
#include "image/text_fields.h"

using namespace kyr;

TEST(SmsCentres, FieldsAndCount) {
    const SmsCentreList one = ParseSmsCentres("+48601000310#Plus#\n");
    EXPECT_EQ(one.entries[1].number, QStringLiteral("+48601000310"));
    EXPECT_EQ(one.entries[1].name, QStringLiteral("Plus"));
    EXPECT_EQ(one.pickList, QStringList{"Plus"});
    // The count includes the unused slot 0, so one line gives 2 and an empty text gives 1.
    EXPECT_EQ(one.count, 2);
    EXPECT_TRUE(one.entries[0].number.isEmpty());

    const SmsCentreList three = ParseSmsCentres("1#A#\r\n2#B#\r\n3#C#\r\n");
    EXPECT_EQ(three.count, 4);
    EXPECT_EQ(three.entries[3].number, QStringLiteral("3"));
    EXPECT_EQ(three.entries[3].name, QStringLiteral("C"));   // the carriage return went with the unfinished field
    EXPECT_EQ(three.pickList, (QStringList{"A", "B", "C"}));
}

TEST(SmsCentres, OddLines) {
    // A line without "#" is counted but stores nothing; text after the last "#" is dropped;
    // a third field is another name; the text ends at a zero byte; names are Windows-1250.
    const QByteArray bytes = QByteArray("no fields here\n5#") + ToCp1250(QStringLiteral("Łódź")) +
                             "#tail\n7#X#Y#\n" + QByteArray(1, '\0') + "9#Z#\n";
    const SmsCentreList list = ParseSmsCentres(bytes);
    // Three lines lie before the zero byte, which with slot 0 makes 4. "X" stays in the pick list
    // although "Y" replaces it as the entry's name.
    EXPECT_EQ(list.count, 4);
    EXPECT_TRUE(list.entries[1].number.isEmpty());
    EXPECT_EQ(list.entries[2].number, QStringLiteral("5"));
    EXPECT_EQ(list.entries[2].name, QStringLiteral("Łódź"));
    EXPECT_EQ(list.entries[3].name, QStringLiteral("Y"));
    EXPECT_EQ(list.pickList, (QStringList{"Łódź", "X", "Y"}));
    EXPECT_EQ(ParseSmsCentres("").count, 1);
    EXPECT_EQ(ParseSmsCentres("1#last line without end#").entries[1].name, QStringLiteral("last line without end"));
}

TEST(SmsCentres, MoreLinesThanTheTableHoldsAreIgnored) {
    QByteArray bytes;
    for (int k = 1; k <= 250; ++k) bytes += QByteArray::number(k) + "#C" + QByteArray::number(k) + "#\n";
    const SmsCentreList list = ParseSmsCentres(bytes);
    // With slot 0 unused, the 250 lines fill slots 1 to 199 and the rest is dropped.
    EXPECT_EQ(list.count, SmsCentreList::Capacity);
    EXPECT_EQ(list.entries[199].number, QStringLiteral("199"));
    EXPECT_EQ(list.entries[199].name, QStringLiteral("C199"));
    EXPECT_EQ(list.pickList.size(), 199);
    EXPECT_EQ(list.pickList.last(), QStringLiteral("C199"));
}
