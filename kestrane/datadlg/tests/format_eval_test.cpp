// Display-format evaluation: compiled formats run over values of each type,
// texts are cut to the caller's buffer, empty values stay empty, and field
// values reach their display format through the value formatter.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "kestrane/datadlg/formatcode.h"
#include "kestrane/datadlg/tests/format_fixture.h"
#include "kestrane/dialogs/format_eval.h"
#include "kestrane/find/hooks.h"
#include "kestrane/find/valuetext.h"
#include "kstrexpr/kstrexpr.h"
#include "platform/base/byteio.h"
#include "zvsqry01/join.h"

namespace {

class FormatEvalTest : public datadlg_test::FormatLibraryTest {
  protected:
    void TearDown() override {
        FindServices() = saved_;
        FormatLibraryTest::TearDown();
    }
    static std::vector<uint8_t> Number(const char *picture) {
        std::vector<uint8_t> record(kFormatRecordSize);
        EXPECT_GT(CompileFormulaWithArgument(kFormulaNumber, record.data(), picture), kFormatRecordHead) << picture;
        return record;
    }
    static std::vector<uint8_t> Formula(const char *text) {
        std::vector<uint8_t> record(kFormatRecordSize);
        EXPECT_GT(CompileFormulaText(text, record.data()), kFormatRecordHead) << text;
        return record;
    }
    static std::vector<uint8_t> NumberValue(double v) {
        std::vector<uint8_t> r(9, 0);
        std::memcpy(r.data() + 1, &v, 8);
        return r;
    }
    // The text of format over record; rc the evaluation's code.
    static std::string Run(const std::vector<uint8_t> &format, const std::vector<uint8_t> &record, uint32_t type,
                           uint32_t size, int32_t room = 64, int32_t *rc = nullptr, int32_t *length = nullptr) {
        std::vector<char> text(size_t(room), 'x');
        text[size_t(room) - 1] = 0;
        int32_t n = room;
        const int32_t code = EvaluateExpressionToText({type, size}, format.data(), record.data(), &n, text.data());
        if (rc)
            *rc = code;
        if (length)
            *length = n;
        return code == 0 ? std::string(text.data()) : "(failed)";
    }
    FindHooks saved_ = FindServices();
};

} // namespace

TEST_F(FormatEvalTest, NumbersShowThroughTheirPicture) {
    struct Case {
        const char *picture;
        double value;
        const char *text;
    };
    const Case cases[] = {
        {"\"$\"#,##0.00;(\"$\"#,##0.00)", 1234.5, "$1,234.50"},
        {"\"$\"#,##0.00;(\"$\"#,##0.00)", -1234.5, "($1,234.50)"},
        {"#,##0;(#,##0)", 1234567, "1,234,567"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Run(Number(c.picture), NumberValue(c.value), EXPR_NUMBER, 8), c.text) << c.picture;
}

TEST_F(FormatEvalTest, TextResultsAreCutToTheBuffer) {
    const std::vector<uint8_t> upper = Formula("Upper(Name)");
    std::vector<uint8_t> value(1 + 20, 0);
    std::memcpy(value.data() + 1, "abcdefg", 7);
    int32_t rc = 0, length = 0;
    EXPECT_EQ(Run(upper, value, EXPR_TEXT, 20, 8, &rc, &length), "ABCDEFG"); // size - 1 characters: whole
    EXPECT_EQ(length, 7);
    EXPECT_EQ(Run(upper, value, EXPR_TEXT, 20, 7, &rc, &length), "ABCDEF"); // one longer: cut
    EXPECT_EQ(length, 7);
    // A text value that fills its size without an end is read to its size.
    std::vector<uint8_t> full(1 + 4, 'q');
    full[0] = 0;
    EXPECT_EQ(Run(upper, full, EXPR_TEXT, 4), "QQQQ");
}

TEST_F(FormatEvalTest, EmptyValuesMemosAndDamagedFormatsAreNotNumbers) {
    const std::vector<uint8_t> money = Number("\"$\"#,##0.00;(\"$\"#,##0.00)");
    std::vector<uint8_t> empty = NumberValue(0);
    empty[0] = 0x80;
    int32_t rc = 0, length = -1;
    EXPECT_EQ(Run(money, empty, EXPR_NUMBER, 8, 64, &rc, &length), "");
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(length, 0);
    // A memo cannot be formatted: the evaluation fails, text untouched.
    Run(money, NumberValue(1), 4, 8, 64, &rc);
    EXPECT_NE(rc, 0);
    // Damaged code fails the check and does not run.
    std::vector<uint8_t> damaged = money;
    std::memset(damaged.data() + kFormatRecordHead, 0xEE, 16);
    Run(damaged, NumberValue(1), EXPR_NUMBER, 8, 64, &rc);
    EXPECT_NE(rc, 0);
    // The stored format is not changed by its evaluation.
    const std::vector<uint8_t> before = money;
    Run(money, NumberValue(1), EXPR_NUMBER, 8);
    EXPECT_EQ(money, before);
}

// A format that does not read the value (no value slot) runs as it is,
// whatever value it is given.
TEST_F(FormatEvalTest, AFormatWithoutAValueSlotRunsAsItIs) {
    const std::vector<uint8_t> constant = Formula("Upper('kestrane')");
    ASSERT_EQ(kst::LoadLE16(constant.data() + 2), 0xFFFF) << "no value slot";
    std::vector<uint8_t> empty = NumberValue(0);
    empty[0] = 0x80;
    for (const std::vector<uint8_t> &value : {NumberValue(7), empty})
        EXPECT_EQ(Run(constant, value, EXPR_NUMBER, 8), "KESTRANE");
}

TEST_F(FormatEvalTest, FieldValuesWithAFormatShowFormatted) {
    static std::vector<uint8_t> money;
    money = Number("\"$\"#,##0.00;(\"$\"#,##0.00)");
    InstallDisplayFormatEvaluation();
    FindServices().displayFormatCount = [] { return int32_t(1); };
    FindServices().displayFormat = [](int32_t n) -> const uint8_t * { return n == 1 ? money.data() : nullptr; };
    AFieldEntry field{};
    field.desc.type = EXPR_NUMBER;
    field.valueSize = 8;
    const double amount = 98765.4;
    char text[64];
    EXPECT_STREQ(FormatFieldValue(text, sizeof text, &amount, &field, 1), "$98,765.40");
    // Without a format the value shows by its type.
    FormatFieldValue(text, sizeof text, &amount, &field, 0);
    EXPECT_EQ(std::string(text).find('$'), std::string::npos);
    // Through the format alone: no text where no format applies, so that
    // the record's own text of the value stands.
    struct Case {
        uint16_t format;
        bool formatted;
        const char *text;
    };
    const Case cases[] = {{1, true, "$98,765.40"}, {0, false, ""}, {2, false, ""}, {0x8001, false, ""}};
    for (const Case &c : cases) {
        std::strcpy(text, "old");
        EXPECT_EQ(FormatThroughDisplayFormat(text, sizeof text, &amount, &field, c.format), c.formatted) << c.format;
        EXPECT_STREQ(text, c.text) << c.format;
    }
}

namespace {

// The inner evaluation of a format whose evaluation formats again.
struct NestedRun {
    std::vector<uint8_t> format, value;
    int calls = 0;
    int32_t rc = 0;
    std::string text;
};
NestedRun g_nested;

// The host's record test: it formats the same value again.
int32_t FormatAgainFromTheHost(void *) {
    ++g_nested.calls;
    char text[32] = "untouched";
    int32_t length = sizeof text;
    g_nested.rc =
        EvaluateExpressionToText({EXPR_TEXT, 20}, g_nested.format.data(), g_nested.value.data(), &length, text);
    g_nested.text = text;
    return 1;
}

class NestedFormatTest : public FormatEvalTest {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(datadlg_test::StartDialogShell(false));
        ASSERT_NO_FATAL_FAILURE(StartLibrary({}, false, FormatAgainFromTheHost));
        g_nested = NestedRun{};
    }
};

} // namespace

// A format whose evaluation reaches the host, which formats again: the
// inner evaluation is refused and leaves its text alone, the outer one
// ends normally, and evaluations run again afterwards.
TEST_F(NestedFormatTest, AFormatEvaluatedWhileAnotherRunsIsRefused) {
    g_nested.format = Formula("If(RecordTest(), Upper(Name), Lower(Name))");
    g_nested.value.assign(1 + 20, 0);
    std::memcpy(g_nested.value.data() + 1, "Abc", 3);
    int32_t rc = -1;
    EXPECT_EQ(Run(g_nested.format, g_nested.value, EXPR_TEXT, 20, 64, &rc), "ABC");
    EXPECT_EQ(rc, 0);
    ASSERT_EQ(g_nested.calls, 1);
    EXPECT_EQ(g_nested.rc, kFormatEvalBusy);
    EXPECT_EQ(g_nested.text, "untouched");
    // Nothing is left running: the same evaluation from outside runs.
    g_nested.calls = 0;
    EXPECT_EQ(Run(Formula("Upper(Name)"), g_nested.value, EXPR_TEXT, 20, 64, &rc), "ABC");
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(g_nested.calls, 0);
}
