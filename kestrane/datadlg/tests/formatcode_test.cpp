// Format formulas: the language module's templates compile to the calls the
// display-format dialog reads back, a formula that does not parse gives the
// fallback's record, apostrophes of arguments reach the formula doubled, and
// the walk over field references tells one table from several.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "kestrane/datadlg/formatcode.h"
#include "kestrane/datadlg/tests/format_fixture.h"
#include "kestrane/find/hooks.h"
#include "kestrane/find/valuetext.h"
#include "kestrane/res/kestrane_ids.h"
#include "kestrane/shell/settings.h"
#include "kestrane/shell/resources.h"
#include "kstrexpr/code.h"
#include "platform/base/byteio.h"
#include "zvsqry01/join.h"

namespace {

class FormatCodeTest : public datadlg_test::FormatLibraryTest {
  protected:
    static uint8_t *Code(std::vector<uint8_t> &record) { return record.data() + kFormatRecordHead; }
    // The function number of the record's first call, -1 for none.
    static int CallOf(std::vector<uint8_t> &record) {
        const uint8_t *call = FindFormatCodeItem(Code(record), kFormatCodeRoom, kItemCall);
        return call ? kst::LoadLE16(call) : -1;
    }
    static std::string TextItem(std::vector<uint8_t> &record, int index) {
        uint8_t *at = Code(record);
        for (int i = 0; i <= index; ++i) {
            uint8_t *item = FindFormatCodeItem(at, kFormatCodeRoom - size_t(at - Code(record)), kItemText);
            if (!item)
                return "(none)";
            if (i == index)
                return std::string(reinterpret_cast<const char *>(item + 1), item[0]);
            at = item + item[0] + 2;
        }
        return "(none)";
    }
};

TEST_F(FormatCodeTest, TemplatesCompileToTheirCalls) {
    struct Case {
        int32_t templateId;
        const char *argument;
        int call;
        uint8_t pictureItem; // 0: none expected
    } cases[] = {
        {kFormulaNumber, "#,##0.00", 84, kItemNumberPicture},
        {kFormulaDate, "DD.MM.YYYY", 17, kItemDatePattern},
        {kFormulaUpper, "", 58, 0},
        {kFormulaLower, "", 30, 0},
        {kFormulaProper, "", 40, 0},
        {kFormulaCapital, "", 110, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.templateId);
        std::vector<uint8_t> record(kFormatRecordSize, 0xEE);
        const uint16_t length = CompileFormulaWithArgument(c.templateId, record.data(), c.argument);
        EXPECT_GT(length, kFormatRecordHead);
        EXPECT_EQ(kst::LoadLE16(record.data()), length);
        EXPECT_EQ(CallOf(record), c.call);
        // The value placeholder is there, and its offset points at it.
        const uint16_t offset = kst::LoadLE16(record.data() + 2);
        ASSERT_NE(offset, kNoPlaceholder);
        EXPECT_EQ(Code(record)[offset - 1], kItemPlaceholder);
        if (c.pictureItem) {
            EXPECT_NE(FindFormatCodeItem(Code(record), kFormatCodeRoom, c.pictureItem), nullptr);
        }
    }
    std::vector<uint8_t> time(kFormatRecordSize, 0);
    ASSERT_GT(BuildFormulaFromTemplate(time.data(), 3, 0, "am", "pm", ":"), kFormatRecordHead);
    EXPECT_EQ(CallOf(time), 80);
    EXPECT_EQ(TextItem(time, 0), "am");
    // With the flag the two suffixes change places.
    ASSERT_GT(BuildFormulaFromTemplate(time.data(), 3, 1, "am", "pm", ":"), kFormatRecordHead);
    EXPECT_EQ(TextItem(time, 0), "pm");
    EXPECT_EQ(TextItem(time, 2), ":");
}

TEST_F(FormatCodeTest, ABrokenFormulaGivesTheFallbacksRecord) {
    std::vector<uint8_t> broken(kFormatRecordSize, 0), fallback(kFormatRecordSize, 0);
    const uint16_t length = CompileFormulaText("Upper((", broken.data());
    EXPECT_GT(length, kFormatRecordHead);
    ASSERT_EQ(CompileFormulaText(LoadTextString(kFormulaFallback).c_str(), fallback.data()), length);
    EXPECT_EQ(std::memcmp(broken.data(), fallback.data(), length), 0);
    // A constant has no placeholder.
    std::vector<uint8_t> constant(kFormatRecordSize, 0);
    ASSERT_GT(CompileFormulaText("1", constant.data()), kFormatRecordHead);
    EXPECT_EQ(kst::LoadLE16(constant.data() + 2), kNoPlaceholder);
    EXPECT_EQ(FindFormatCodeItem(Code(constant), kFormatCodeRoom, kItemPlaceholder), nullptr);
}

TEST_F(FormatCodeTest, ApostrophesReachTheFormulaDoubled) {
    std::vector<uint8_t> record(kFormatRecordSize, 0);
    ASSERT_GT(BuildFormulaFromTemplate(record.data(), 1, 0, "o'clock", "h", "'"), kFormatRecordHead);
    EXPECT_EQ(CallOf(record), 80);
    EXPECT_EQ(TextItem(record, 0), "o'clock");
    EXPECT_EQ(TextItem(record, 2), "'");
}

// The find subsystem's default formats are compiled here: the short-date
// pattern of the settings becomes a call of the date-pattern function.
TEST_F(FormatCodeTest, DefaultDateFormatsCompileThroughTheFormatCompiler) {
    InstallFormatCompiler();
    ASSERT_TRUE(WriteIniString(IDK_SHORT_DATE_PATTERN, "dd'.'MM'.'yyyy"));
    InitDefaultDisplayFormats();
    WriteIniString(IDK_SHORT_DATE_PATTERN, nullptr);
    FindServices().compileFormula = nullptr;
    const uint8_t *format = GetDefaultDisplayFormat(kFormatShortDate);
    ASSERT_NE(format, nullptr);
    std::vector<uint8_t> record(kFormatRecordSize, 0);
    std::memcpy(record.data(), format, kst::LoadLE16(format));
    EXPECT_EQ(CallOf(record), 17);
    EXPECT_NE(FindFormatCodeItem(Code(record), kFormatCodeRoom, kItemDatePattern), nullptr);
    // The same record as the date template filled with the pattern (its
    // apostrophes turned into quotes).
    std::vector<uint8_t> direct(kFormatRecordSize, 0);
    const uint16_t length = CompileFormulaWithArgument(kFormulaDate, direct.data(), "dd\".\"MM\".\"yyyy");
    ASSERT_EQ(kst::LoadLE16(format), length);
    EXPECT_EQ(std::memcmp(record.data(), direct.data(), length), 0);
    InitDefaultDisplayFormats(); // no compiler: no defaults
    EXPECT_EQ(GetDefaultDisplayFormat(kFormatShortDate), nullptr);
}

TEST_F(FormatCodeTest, ReferencedTables) {
    const struct {
        std::vector<uint32_t> fields;
        int32_t table;
    } cases[] = {
        {{}, 0},
        {{MakeFieldID(2, 1), MakeFieldID(2, 3)}, 2},
        {{MakeFieldID(2, 1), MakeFieldID(1, 1), MakeFieldID(2, 2)}, -1},
    };
    for (const auto &c : cases) {
        ReferencedTable() = 0;
        for (uint32_t id : c.fields) {
            uint8_t item[7] = {};
            kst::StoreLE32(item + 1, id);
            EXPECT_EQ(NoteReferencedTable(item, nullptr), 0);
        }
        EXPECT_EQ(ReferencedTable(), c.table);
    }
}

} // namespace
