#include <cstring>

#include "kestrane/res/kestrane_ids.h"
#include "kestrane/shell/containers.h"
#include "kestrane/shell/heap.h"
#include "kestrane/shell/measure.h"
#include "kestrane/shell/tests/shell_fixture.h"
#include "kestrane/shell/textutil.h"
#include "zvsqry01/driverinfo.h"
#include "platform/kernel/file.h"

namespace {
class TextTest : public ShellTest {};
} // namespace

TEST(TextUtil, DoubleCharInStringNeverOverflows) {
    char text[8] = "a'b'c";
    EXPECT_EQ(DoubleCharInString(text, sizeof text, '\''), 7);
    EXPECT_STREQ(text, "a''b''c");
    EXPECT_EQ(DoubleCharInString(text, sizeof text, '\''), -1); // would need 12 bytes
    EXPECT_STREQ(text, "a''b''c");                              // unchanged
    char unterminated[3] = {'x', 'y', 'z'};
    EXPECT_EQ(DoubleCharInString(unterminated, sizeof unterminated, 'x'), -1);
    EXPECT_EQ(RemoveDoubledChar('\'', text), 5);
    EXPECT_STREQ(text, "a'b'c");
}

TEST(TextUtil, SmallTextHelpers) {
    char t[] = "  padded \t";
    EXPECT_STREQ(TrimBlanks(t), "padded");
    EXPECT_EQ(TrimBlanks(nullptr), nullptr);

    char buffer[4];
    EXPECT_STREQ(SplitAtChar("key=value", buffer, sizeof buffer, '='), "value");
    EXPECT_STREQ(buffer, "key");
    EXPECT_EQ(SplitAtChar("novalue", buffer, sizeof buffer, '='), nullptr);
    EXPECT_STREQ(SplitAtChar("longkey=v", buffer, sizeof buffer, '='), "v");
    EXPECT_STREQ(buffer, "lon");

    char bounded[6];
    std::memset(bounded, 'x', sizeof bounded);
    CopyStringBounded(bounded, "abcdefgh", sizeof bounded);
    EXPECT_STREQ(bounded, "abcde");
    CopyStringBounded(bounded, "ab", sizeof bounded);
    EXPECT_EQ(bounded[4], 0);

    EXPECT_EQ(ParseLeadingDigits("123abc"), 123);
    EXPECT_EQ(ParseLeadingDigits("x1"), 0);
    EXPECT_EQ(ParseLeadingDigits("99999999999"), INT32_MAX);
    EXPECT_EQ(CompareBytes("abc", "abd", 3), -1);
    EXPECT_EQ(CompareBytes("abc", "abd", 2), 0);
    EXPECT_EQ(ExtensionInList("DBF;txt;Wk1", "TXT"), 1);
    EXPECT_EQ(ExtensionInList("DBF;txt", "tx"), 0);
    EXPECT_EQ(SpanCharsInSet("1234x5", "0123456789"), 4u);
    EXPECT_STREQ(FindCharOutsideQuotes("\"a;b\";c", ';'), ";c");
    EXPECT_STREQ(GetFileNamePart("C:\\DATA\\ORDERS.DBF"), "ORDERS.DBF");
    EXPECT_STREQ(GetFileNamePart("dir/sub/x.kst"), "x.kst");
    EXPECT_STREQ(FindFileExtension("C:\\A.B\\NAME"), nullptr);
    EXPECT_STREQ(FindFileExtension("C:\\A.B\\NAME.KST"), ".KST");
    AString base;
    GetFileBaseName(&base, "C:\\DATA\\ORDERS.DBF");
    EXPECT_TRUE(base == "ORDERS");

    char path[] = "C:\\VERY\\LONG\\DIRECTORY\\NAME\\FILE.DBF";
    ShortenPathText(path, 20);
    EXPECT_STREQ(path, "C:\\...\\FILE.DBF");

    EXPECT_EQ(FieldTypeToStringId(4), IDS_TYPE_MEMO);
    EXPECT_EQ(FieldTypeToStringId(7), -3);
    EXPECT_EQ(TypeIdToFieldType(IDS_TYPE_BOOLEAN), 5);
    EXPECT_EQ(TypeIdToFieldType(IDS_TYPE_FORMULA), -3);
    uint16_t type = 9;
    uint32_t flags = 0xFF;
    EXPECT_EQ(StringIdToFieldType(IDS_TYPE_VARIABLE, &type, &flags), 0);
    EXPECT_EQ(type, 9);
    EXPECT_EQ(flags, 0u);
    EXPECT_EQ(StringIdToFieldType(IDS_TYPE_DATE, &type, &flags), 0);
    EXPECT_EQ(type, 2);
    EXPECT_EQ(StringIdToFieldType(160, &type, &flags), -3);
}

TEST_F(TextTest, JoinWordListUsesTheListSeparatorAndLastWord) {
    const char *words[] = {"Name", "City", "Zip"};
    struct Case {
        int count;
        uint32_t flags;
        const char *expected;
    } cases[] = {
        {3, 1, "Name, City and Zip"},
        {3, 0, "Name, City or Zip"},
        {3, 4 | 1, "Name, City, Zip"},
        {2, 2 | 1, "\"Name\" and \"City\""},
        {1, 8, "'Name'"},
        {0, 1, ""},
    };
    for (const Case &c : cases) {
        char *joined = JoinWordList(c.count, words, c.flags);
        ASSERT_NE(joined, nullptr);
        EXPECT_STREQ(joined, c.expected);
        FreeHeapBlock(joined);
    }
}

TEST_F(TextTest, DatesAndTimesFollowTheInternationalOrder) {
    SYSTEMTIME t{};
    t.wYear = 2026, t.wMonth = 3, t.wDay = 7, t.wHour = 15, t.wMinute = 4, t.wSecond = 9;
    struct Case {
        uint16_t order;
        char separator;
        const char *expected;
    } cases[] = {{0, '/', "03/07/26"}, {1, '.', "07.03.26"}, {2, '-', "26-03-07"}};
    char buffer[32];
    for (const Case &c : cases) {
        static Case current;
        current = c;
        SetIntl([](DriverIntlSettings &s) {
            s.dateOrder = current.order;
            s.dateSeparator = current.separator;
        });
        FormatDateText(t, buffer, sizeof buffer);
        EXPECT_STREQ(buffer, c.expected);
    }
    FormatTimeText(t, buffer, sizeof buffer); // 12-hour clock of the defaults
    EXPECT_STREQ(buffer, "3:04:09 PM");
    SetIntl([](DriverIntlSettings &s) {
        s.clock24 = 1;
        s.hourLeadingZero = 1;
        s.timeSeparator = '.';
    });
    t.wHour = 7;
    FormatTimeText(t, buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "07.04.09");
    FormatCurrentDate(buffer, 9);
    EXPECT_EQ(std::strlen(buffer), 8u);
}

TEST_F(TextTest, MeasuresConvertParseAndFormat) {
    // 10 mm in tenths of a millimetre, to document units (1/16 twip) and back.
    int32_t doc = MeasureToDocUnits(100, kUnitTenthMm);
    EXPECT_EQ(doc, 9071); // 10 mm = 566.93 twips
    EXPECT_EQ(DocUnitsToMeasure(doc, kUnitTenthMm), 100);
    EXPECT_EQ(MeasureToDocUnits(1000, kUnitThousandthInch), 1440 * 16);
    EXPECT_EQ(MeasureToDocUnits(5, 1), 0); // unit 1 has no size

    AMeasure m{kUnitTenthMm, 100};
    ASSERT_TRUE(ConvertMeasure(&m, kUnitThousandthInch));
    EXPECT_EQ(m.value, 394);
    EXPECT_TRUE(MeasureEquals(AMeasure{kUnitHundredthInch, 100}, AMeasure{kUnitThousandthInch, 1000}));
    EXPECT_FALSE(MeasureEquals(AMeasure{kUnitHundredthInch, 100}, AMeasure{kUnitThousandthInch, 1001}));
    AMeasure big{kUnitHundredthInch, INT32_MAX};
    EXPECT_FALSE(ConvertMeasure(&big, kUnitHundredthMm));
    EXPECT_EQ(big.value, INT32_MAX);

    struct Case {
        const char *text;
        uint16_t target;
        bool ok;
        uint16_t unit;
        int32_t value;
    } cases[] = {
        {"1 cm", kUnitTenthMm, true, kUnitTenthMm, 100},
        {" 1.25CM ", kUnitHundredthMm, true, kUnitHundredthMm, 1250},
        {"2 in", kUnitTenthMm, true, kUnitTenthMm, 508},
        {"0.5", 0, true, kUnitThousandthInch, 500}, // no suffix: the locale's unit (inches here)
        {"-1.5 in", kUnitHundredthInch, true, kUnitHundredthInch, -150},
        {"abc", kUnitTenthMm, false, 0, 0},
        {"1 mi", kUnitTenthMm, false, 0, 0},
        {"", kUnitTenthMm, false, 0, 0},
        {"99999999999 cm", kUnitTenthMm, false, 0, 0},
        {"1 cm", 1, false, 0, 0},
    };
    for (const Case &c : cases) {
        AMeasure out{7, 7};
        bool failed = !c.ok;
        ParseMeasure(&out, c.text, c.target, &failed);
        EXPECT_EQ(failed, !c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(out.unit, c.unit) << c.text;
            EXPECT_EQ(out.value, c.value) << c.text;
        } else {
            EXPECT_EQ(out.value, 7) << c.text;
        }
    }

    char buffer[32];
    FormatMeasureValue(AMeasure{kUnitTenthMm, 100}, kUnitTenthMm, buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "1 cm");
    FormatMeasureValue(AMeasure{kUnitTenthMm, 125}, kUnitHundredthMm, buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "1.25 cm");
    FormatMeasure(1500, kUnitThousandthInch, kUnitHundredthInch, buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "1.5 in");
    SetIntl([](DriverIntlSettings &s) {
        s.measure = 0;
        s.decimalSeparator = ',';
    });
    FormatMeasureValue(AMeasure{kUnitThousandthInch, 1000}, 0, buffer, sizeof buffer); // default: 0.1 mm
    EXPECT_STREQ(buffer, "2,54 cm");
    AMeasure parsed;
    bool failed = true;
    ParseMeasure(&parsed, "2,54", 0, &failed);
    EXPECT_FALSE(failed);
    EXPECT_EQ(parsed.value, 254);
}

TEST(TextUtil, TablePartOfNameKeepsWholeNamesOnlyForServerDrivers) {
    // connection flags (offset 240), server-kind word (offset 252)
    struct Driver {
        uint32_t connection, serverKind;
        bool whole;
    } drivers[] = {
        {0, 0, false},                  // a file driver
        {0, 8, true},                   // a server driver that lists categories
        {1, 0x40, true},                // a server driver with a server list
        {2, 8, false},                  // a file-location driver takes paths
        {3, 8, false},   {4, 0, false}, // a database-file driver without a server kind
    };
    std::vector<DriverInfo> table(std::size(drivers));
    for (size_t i = 0; i < table.size(); ++i) {
        table[i] = DriverInfo{};
        table[i].options = drivers[i].connection;
        table[i].hostWords[2] = drivers[i].serverKind;
    }
    AppStateBlock &state = AppState();
    DriverInfo *savedTable = state.driverTable;
    int32_t savedCount = state.driverCount;
    state.driverTable = table.data();
    state.driverCount = static_cast<int32_t>(table.size());

    char full[260];
    ASSERT_GT(GetFullPathNameA("sub\\ORDERS.DBF", sizeof full, full, nullptr), 0u);
    for (size_t i = 0; i < table.size(); ++i) {
        char name[260] = "sub\\ORDERS.DBF";
        char *part = TablePartOfName(name, static_cast<int32_t>(i));
        if (drivers[i].whole) {
            EXPECT_EQ(part, name) << i;
            EXPECT_STREQ(name, "sub\\ORDERS.DBF") << i;
        } else {
            EXPECT_STREQ(name, full) << i;
            EXPECT_STREQ(part, "ORDERS.DBF") << i;
        }
    }
    // An index outside the table is a file driver's.
    for (int32_t bad : {-1, static_cast<int32_t>(table.size())}) {
        char name[260] = "X.DBF";
        EXPECT_STREQ(TablePartOfName(name, bad), "X.DBF");
        EXPECT_NE(std::strcmp(name, "X.DBF"), 0);
    }
    EXPECT_EQ(TablePartOfName(nullptr, 1), nullptr);
    state.driverTable = savedTable;
    state.driverCount = savedCount;
}

TEST(TextUtil, SystemVersionIsNewerThan777) { EXPECT_TRUE(IsNewerSystemVersion()); }
