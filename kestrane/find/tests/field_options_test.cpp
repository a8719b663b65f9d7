// Default values and validation rules of fields on a document of two
// dBASE-style tables (customers, their orders) and a table of dates, times
// and numbers: the rules (a table of cases), unique and lookup rules read
// through the driver without an index, serial numbers from the driver's
// sequence, current date and time defaults, and a commit that a rule
// refuses keeping what was typed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "kestrane/dbcore/docfile/docstream.h"
#include "kestrane/dbcore/join_open.h"
#include "kestrane/dbcore/structure/structure.h"
#include "kestrane/dbcore/records/record_edit.h"
#include "kestrane/dbcore/tests/records_fixture.h"
#include "kestrane/find/default_values.h"
#include "kestrane/find/field_formula.h"
#include "kestrane/find/field_option_streams.h"
#include "kestrane/find/field_options.h"
#include "kestrane/find/field_validation.h"
#include "kestrane/find/valuetext.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/messages.h"
#include "kestrane/shell/resources.h"
#include "kstrexpr/kstrexpr.h"

namespace {

using namespace records_test;

std::vector<std::string> g_boxes;

constexpr TableID kValues = 3;
constexpr FieldID kValDate = MakeFieldID(kValues, 1), kValAmount = MakeFieldID(kValues, 2),
                  kValCode = MakeFieldID(kValues, 3), kValClock = MakeFieldID(kValues, 4);

class FieldOptionsTest : public RecordsTest {
  protected:
    void SetUp() override {
        ASSERT_TRUE(testkit::CopyFromBuild("kestraneen.res"));
        ASSERT_TRUE(LoadLanguageModule());
        RecordsTest::SetUp();
        // A third table, of no link: a date, a number of 5 with 2 decimals,
        // a short text and a text for a time (the driver keeps no times).
        values_ = {Field("D", kFieldDate, 8), Field("AMOUNT", kFieldNumber, 5, 2), Field("CODE", kFieldText, 6),
                   Field("CLOCK", kFieldText, 11)};
        TableHandle *v = Create("vals.dbf", values_);
        ASSERT_NE(v, nullptr);
        XCloseTable(v);
        ASSERT_EQ(JoinAddTableDefinition(join_, Path("vals.dbf").c_str(), "", driver_, kKindDbase, values_.data(), 4),
                  kValues);
        ASSERT_EQ(RevalidateJoinTables(join_), 0);
        ASSERT_NE(JoinGetTable(join_, kValues)->handle, nullptr);
        // The record laid out again for three tables.
        record_ = static_cast<AJoinRecord *>(FreeIfSet(record_));
        record_ = AllocJoinRecord(join_, kJoinRecordFull);
        ASSERT_NE(record_, nullptr);
        JoinRecordSetFoundSet(record_, set_);
        AppState().currentJoin = join_;
        InstallFieldOptions();
        g_boxes.clear();
        MessageHooks().messageBox = [](HWND, const char *text, const char *, UINT) {
            g_boxes.push_back(text);
            return IDOK;
        };
    }
    void TearDown() override {
        AppState().currentJoin = nullptr;
        RecordsTest::TearDown(); // frees the options with the join
        JoinSetFieldOptionReleaser(nullptr);
        StructureHooksTable().tableStructureChanged = nullptr;
        MessageHooks() = ShellMessageHooks{};
        FreeBuiltinFormulas();
        FreeLanguageModule();
    }

    AFieldEntry *Entry(FieldID f) { return JoinGetField(join_, f); }
    // A value block of the field read from text (empty text: empty).
    std::vector<uint8_t> Value(FieldID f, const char *text) {
        std::vector<uint8_t> block(Entry(f)->valueSize + 9, 0);
        block[0] = kValueBlockEmpty;
        EXPECT_EQ(ParseFieldValue(block.data(), text, Entry(f), nullptr), 0) << text;
        return block;
    }
    static uint8_t *Block(uint8_t isRange, std::initializer_list<const char *> texts) {
        uint8_t *b = NewValueBlock(isRange, static_cast<uint16_t>(texts.size()), 16);
        int32_t n = 0;
        for (const char *t : texts)
            SetValueBlockText(b, n++, t);
        return b;
    }
    int32_t Install(FieldID f, ValidationOption *o) {
        const int32_t rc = SetFieldValidationOption(o, Entry(f));
        if (rc != 0)
            FreeValidationOption(o);
        return rc;
    }
    int32_t Check(FieldID f, const char *text, AJoinRecord *record) {
        std::vector<uint8_t> v = Value(f, text);
        return ValidateFieldValue(join_, f, v.data(), record);
    }
    int32_t Set(FieldID f, const char *text, AJoinRecord *record = nullptr) {
        FieldConversion conv{};
        return SetRecordFieldValue(record ? record : record_, f, text, &conv, 0);
    }
    CompiledExpressionRecord *Compile(const char *text, TableID table) {
        CompiledExpressionRecord *rec = nullptr;
        EXPECT_EQ(JoinCompileExpression(join_, text, table, 0, &rec), 0) << text;
        return rec;
    }
    // A record buffer of the values table.
    std::vector<uint8_t> ValuesBuffer() {
        const ATableDescriptor *t = JoinGetTable(join_, kValues);
        std::vector<uint8_t> b(t->recordSize + 64, 0);
        DataBuffInit(t->fieldCount, t->recordIdSize1 - 1, b.data());
        return b;
    }
    std::string TextIn(const std::vector<uint8_t> &buffer, FieldID f) {
        const void *v = DataBuffGetValuePtr(&Entry(f)->desc, buffer.data());
        return v ? static_cast<const char *>(v) : "<empty>";
    }

    std::vector<FieldDescriptor> values_;
};

TEST_F(FieldOptionsTest, RangeAndListRules) {
    struct Case {
        FieldID field;
        uint8_t isRange;
        std::initializer_list<const char *> block;
        const char *value;
        int32_t expected;
    };
    const Case cases[] = {
        // An empty low bound is open; the high bound itself is inside.
        {kCustId, 1, {"", "10"}, "5", 0},
        {kCustId, 1, {"", "10"}, "10", 0},
        {kCustId, 1, {"", "10"}, "11", kMsgValueOutOfRange},
        {kCustId, 1, {"", "10"}, "-3", 0},
        // Bounds in either order.
        {kCustId, 1, {"10", "1"}, "5", 0},
        {kCustId, 1, {"10", "1"}, "0", kMsgValueOutOfRange},
        {kCustId, 1, {"10", "1"}, "11", kMsgValueOutOfRange},
        {kCustId, 1, {"3", ""}, "2", kMsgValueOutOfRange},
        {kCustId, 1, {"3", ""}, "2000", 0},
        // Lists of text compare without case; numbers exactly.
        {kCustName, 0, {"red", "blue"}, "BLUE", 0},
        {kCustName, 0, {"red", "blue"}, "green", kMsgValueNotInList},
        {kCustId, 0, {"1", "2.5"}, "2.5", 0},
        {kCustId, 0, {"1", "2.5"}, "2.50001", kMsgValueNotInList},
        // An empty value passes both.
        {kCustName, 0, {"red", "blue"}, "", 0},
        {kCustId, 1, {"1", "10"}, "", 0},
    };
    for (const Case &c : cases) {
        ValidationOption *o = NewValidationOption();
        if (c.isRange)
            SetOptionRangeValues(o, Block(1, c.block));
        else
            SetOptionListValues(o, Block(0, c.block));
        ASSERT_EQ(Install(c.field, o), 0);
        EXPECT_EQ(Check(c.field, c.value, nullptr), c.expected) << "value " << c.value;
        ASSERT_EQ(SetFieldValidationOption(nullptr, Entry(c.field)), 0);
    }
    // Required: an empty value fails, before any other rule.
    ValidationOption *o = NewValidationOption();
    o->required = 1;
    SetOptionListValues(o, Block(0, {"red"}));
    ASSERT_EQ(Install(kCustName, o), 0);
    EXPECT_EQ(Check(kCustName, "", nullptr), kMsgValueRequired);
    EXPECT_EQ(Check(kCustName, "Red", nullptr), 0);
}

TEST_F(FieldOptionsTest, InstallingChecksTheOptionAgainstTheField) {
    ValidationOption *o = NewValidationOption();
    SetOptionRangeValues(o, Block(1, {"1", "ten"}));
    EXPECT_EQ(Install(kCustId, o), kValidationBadRange);
    EXPECT_EQ(Entry(kCustId)->validation, nullptr);
    o = NewValidationOption();
    SetOptionListValues(o, Block(0, {"1", "x"}));
    EXPECT_EQ(Install(kCustId, o), kValidationBadList);
    o = NewValidationOption();
    SetOptionExpression(o, Compile("Length(NAME)", kCustomers));
    EXPECT_EQ(Install(kCustId, o), kMsgFormulaNotBoolean);
    // Nothing set: not kept on the field.
    o = NewValidationOption();
    EXPECT_EQ(SetFieldValidationOption(o, Entry(kCustId)), 0);
    EXPECT_EQ(Entry(kCustId)->validation, nullptr);
    // Copies compare equal; a change of a text does not.
    o = NewValidationOption();
    o->unique = 1;
    SetOptionListValues(o, Block(0, {"a", "b"}));
    SetOptionExpression(o, Compile("NAME <> 'Ada'", kCustomers));
    ValidationOption *copy = CopyValidationOption(o);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(ValidationOptionsEqual(o, copy), 1);
    SetValueBlockText(copy->list, 1, "B");
    EXPECT_EQ(ValidationOptionsEqual(o, copy), 0);
    EXPECT_EQ(GetArrayItem(copy->list, 2), nullptr);
    FreeValidationOption(copy);
    ASSERT_EQ(Install(kCustName, o), 0);
    EXPECT_EQ(GetFieldValidationOption(join_, kCustName), o);
}

TEST_F(FieldOptionsTest, UniqueWithoutAnIndexReadsTheTable) {
    ASSERT_EQ(Entry(kCustName)->options & kFieldOptIndexed, 0u);
    ValidationOption *o = NewValidationOption();
    o->unique = 1;
    ASSERT_EQ(Install(kCustName, o), 0);
    ASSERT_TRUE(GoToCustomer(2));
    // The one match is the record itself.
    EXPECT_EQ(Check(kCustName, "Bob", record_), 0);
    // Held by another record.
    EXPECT_EQ(Check(kCustName, "Ada", record_), kMsgValueNotUnique);
    EXPECT_EQ(Check(kCustName, "Bob", nullptr), kMsgValueNotUnique);
    EXPECT_EQ(Check(kCustName, "Zed", record_), 0);
}

TEST_F(FieldOptionsTest, LookupWithoutAnIndexReadsTheLookedUpTable) {
    // Orders' customer number must be a customer's ID; an item must be a
    // customer's name (text looked up as stored).
    ValidationOption *o = NewValidationOption();
    o->lookupField = kCustId;
    ASSERT_EQ(Install(kOrderCust, o), 0);
    EXPECT_EQ(Check(kOrderCust, "2", nullptr), 0);
    EXPECT_EQ(Check(kOrderCust, "7", nullptr), kMsgValueNotInLookup);
    o = NewValidationOption();
    o->lookupField = kCustName;
    ASSERT_EQ(Install(kOrderItem, o), 0);
    EXPECT_EQ(Check(kOrderItem, "Cy", nullptr), 0);
    EXPECT_EQ(Check(kOrderItem, "Dee", nullptr), kMsgValueNotInLookup);
    // A name being typed into the same record passes while it is pending.
    ASSERT_TRUE(GoToCustomer(1));
    ASSERT_EQ(Set(kCustName, "Dee"), 0);
    EXPECT_EQ(Check(kOrderItem, "Dee", record_), 0);
    EXPECT_EQ(Check(kOrderItem, "Dee", nullptr), kMsgValueNotInLookup);
    int32_t reverted = 0;
    ASSERT_EQ(RevertRecord(record_, &reverted), 1);
    EXPECT_EQ(Check(kOrderItem, "Dee", record_), kMsgValueNotInLookup);
}

TEST_F(FieldOptionsTest, FormulaRuleOnlyWithARecord) {
    ValidationOption *o = NewValidationOption();
    SetOptionExpression(o, Compile("NAME <> 'Ada'", kCustomers));
    ASSERT_EQ(Install(kCustName, o), 0);
    ASSERT_TRUE(GoToCustomer(1));
    EXPECT_EQ(Check(kCustName, "Ada", record_), kMsgValueFormulaFalse);
    EXPECT_EQ(Check(kCustName, "Ada", nullptr), 0);
    ASSERT_TRUE(GoToCustomer(3));
    EXPECT_EQ(Check(kCustName, "Cy", record_), 0);
}

TEST_F(FieldOptionsTest, ARefusedCommitKeepsTheTypedValues) {
    ValidationOption *o = NewValidationOption();
    SetOptionRangeValues(o, Block(1, {"1", "100"}));
    ASSERT_EQ(Install(kCustId, o), 0);
    ASSERT_TRUE(GoToCustomer(2));
    ASSERT_EQ(Set(kCustId, "500"), 0);
    ASSERT_EQ(Set(kCustName, "Bobby"), 0);
    int32_t wroteNew = 0, status = 0;
    EXPECT_EQ(CommitRecord(record_, &wroteNew, &status), 0);
    EXPECT_EQ(status, kDbDeclined);
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_NE(g_boxes[0].find("ID"), std::string::npos) << g_boxes[0];
    // Still pending with what was typed.
    EXPECT_EQ(Number(kCustId), 500);
    EXPECT_EQ(Text(kCustName), "Bobby");
    EXPECT_EQ(IsFieldChanged(record_, kCustName), 1);
    ASSERT_EQ(Set(kCustId, "50"), 0);
    ASSERT_EQ(CommitRecord(record_, &wroteNew, &status), 1);
    Reopen();
    ASSERT_TRUE(GoToCustomer(50));
    EXPECT_EQ(Text(kCustName), "Bobby");
}

TEST_F(FieldOptionsTest, SerialNumbersComeFromTheDriversSequence) {
    // A next value too wide for the field is refused.
    AFieldEntry *code = Entry(kValCode); // text of 6: value size 7
    const int32_t wide[2] = {1000000, 1};
    DefaultValueOption *d = CreateDefaultOption(kDefaultSerial, wide);
    EXPECT_EQ(SetFieldDefaultOption(d, code), kDefaultSerialTooWide);
    const int32_t fits[2] = {100000, 1};
    *GetSerialValues(d) = fits[0];
    EXPECT_EQ(SetFieldDefaultOption(d, code), 0);
    DefaultValueOption *onDate = CreateDefaultOption(kDefaultSerial, fits);
    EXPECT_EQ(SetFieldDefaultOption(onDate, Entry(kValDate)), kDefaultSerialWrongType);
    FreeDefaultOption(onDate);
    // The customers' ID draws 100, 105, ... once the structure change wrote
    // its sequence.
    const int32_t pair[2] = {100, 5};
    AFieldEntry *id = Entry(kCustId);
    ASSERT_EQ(SetFieldDefaultOption(CreateDefaultOption(kDefaultSerial, pair), id), 0);
    id->flagByte |= kFieldWriteSequence;
    // The structure change (here one that changes nothing stored) brings
    // the driver's sequence in line.
    AJoin *clone = JoinClone(join_, 1, 0);
    ASSERT_NE(clone, nullptr);
    ASSERT_EQ(JoinApplyStructureChanges(join_, clone, nullptr), join_);
    id = Entry(kCustId);
    ATableDescriptor *customers = JoinGetTable(join_, kCustomers);
    EXPECT_EQ(id->flagByte & kFieldWriteSequence, 0);
    ASSERT_NE(GetFieldDefaultOption(join_, kCustId), nullptr);
    ASSERT_NE(GetFieldDefaultOption(join_, kCustId)->sequenceId, 0u);
    for (double expected : {100.0, 105.0}) {
        AJoinRecord *fresh = AllocJoinRecord(join_, kJoinRecordFull);
        JoinRecordSetFoundSet(fresh, set_);
        ASSERT_EQ(Set(kCustName, "New", fresh), 0);
        EXPECT_EQ(Number(kCustId, fresh), expected);
        int32_t wroteNew = 0;
        ASSERT_EQ(CommitRecord(fresh, &wroteNew), 1);
        EXPECT_EQ(wroteNew, 1);
        FreeIfSet(fresh);
    }
    // The driver's sequence is read back into the option.
    ReadSerialSequence(customers, GetFieldDefaultOption(join_, kCustId));
    EXPECT_EQ(GetSerialValues(GetFieldDefaultOption(join_, kCustId))[0], 110);
    // After the next structure change without a sequence the option goes:
    // the sequence is deleted.
    id->flagByte |= kFieldDeleteSequence;
    EXPECT_EQ(SyncSerialSequence(customers, id), 0);
    EXPECT_EQ(GetFieldDefaultOption(join_, kCustId), nullptr);
    // A field whose driver keeps a sequence gets a serial option from it.
    ASSERT_EQ(SetFieldDefaultOption(CreateDefaultOption(kDefaultSerial, pair), id), 0);
    id->flagByte |= kFieldWriteSequence;
    SyncSerialSequence(customers, id);
    ASSERT_EQ(SetFieldDefaultOption(nullptr, id), 0);
    EXPECT_EQ(SyncSerialSequence(customers, id), 1);
    ASSERT_NE(GetFieldDefaultOption(join_, kCustId), nullptr);
    EXPECT_EQ(GetSerialValues(GetFieldDefaultOption(join_, kCustId))[0], 100);
}

TEST_F(FieldOptionsTest, CurrentDateAndTimeDefaults) {
    // The built-in formulas are the language module's texts.
    ASSERT_EQ(SetBuiltInFormulas(nullptr, nullptr), 1);
    ASSERT_NE(CurrentDateFormula(), nullptr);
    auto today = [] {
        ExprResult r{};
        EXPECT_EQ(EvalFieldFormula(CurrentDateFormula(), nullptr, &r), 0);
        return kst::LoadLE32(static_cast<const uint8_t *>(r.value));
    };
    ASSERT_EQ(SetFieldDefaultOption(CreateDefaultOption(kDefaultDate, nullptr), Entry(kValDate)), 0);
    ASSERT_EQ(SetFieldDefaultOption(CreateDefaultOption(kDefaultTime, nullptr), Entry(kValClock)), 0);
    // A time default on a number, a date default on a number: refused.
    for (auto [kind, refusal] :
         {std::pair{kDefaultTime, kDefaultTimeWrongType}, std::pair{kDefaultDate, kDefaultDateWrongType}}) {
        DefaultValueOption *wrong = CreateDefaultOption(kind, nullptr);
        EXPECT_EQ(SetFieldDefaultOption(wrong, Entry(kValAmount)), refusal);
        FreeDefaultOption(wrong);
    }
    std::vector<uint8_t> buffer = ValuesBuffer();
    const uint32_t before = today();
    ASSERT_EQ(ApplyDefaultValue(join_, kValDate, buffer.data(), nullptr), 0);
    ASSERT_EQ(ApplyDefaultValue(join_, kValClock, buffer.data(), nullptr), 0);
    const uint32_t after = today();
    const void *date = DataBuffGetValuePtr(&Entry(kValDate)->desc, buffer.data());
    ASSERT_NE(date, nullptr);
    const uint32_t stored = kst::LoadLE32(static_cast<const uint8_t *>(date));
    EXPECT_TRUE(stored == before || stored == after);
    // The time as text of the field's size, read back as a time.
    const std::string clock = TextIn(buffer, kValClock);
    EXPECT_LE(clock.size(), 11u);
    int32_t timeError = 0;
    std::string copy = clock;
    EXPECT_LT(atotime(copy.data(), &timeError), EXPR_DAY_TICKS);
    EXPECT_EQ(timeError, 0) << clock;
    // A date into a text field: its text.
    ASSERT_EQ(SetFieldDefaultOption(CreateDefaultOption(kDefaultDate, nullptr), Entry(kCustName)), 0);
    AJoinRecord *fresh = AllocJoinRecord(join_, kJoinRecordFull);
    JoinRecordSetFoundSet(fresh, set_);
    ASSERT_EQ(Set(kCustId, "9", fresh), 0);
    char expected[40] = {};
    int32_t error = 0;
    datetoa(before, 31, expected, &error, 1);
    char other[40] = {};
    datetoa(after, 31, other, &error, 1);
    const std::string shown = Text(kCustName, fresh);
    EXPECT_TRUE(shown == expected || shown == other) << shown;
    int32_t reverted = 0;
    RevertRecord(fresh, &reverted);
    FreeIfSet(fresh);
}

TEST_F(FieldOptionsTest, TimingFormulasTypedValuesAndTheLastRecord) {
    std::vector<uint8_t> buffer = ValuesBuffer();
    // Timing word 2: only when a record is changed, never at creation.
    AFieldEntry *date = Entry(kValDate);
    ASSERT_EQ(SetFieldDefaultOption(CreateDefaultOption(kDefaultDate, nullptr), date), 0);
    date->flagWord |= kDefaultTimingChange;
    ASSERT_EQ(ApplyDefaultValue(join_, kValDate, buffer.data(), nullptr), 0);
    EXPECT_EQ(DataBuffGetValuePtr(&date->desc, buffer.data()), nullptr);
    date->flagWord &= static_cast<uint16_t>(~kDefaultTimingChange);
    // A formula rounded to the field: 3.14159 into a number of 5, 2.
    CompiledExpressionRecord *pi = Compile("3.14159", kValues);
    DefaultValueOption *formula = CreateDefaultOption(kDefaultFormula, pi);
    FreeCompiledExpression(pi);
    ASSERT_EQ(SetFieldDefaultOption(formula, Entry(kValAmount)), 0);
    ASSERT_EQ(ApplyDefaultValue(join_, kValAmount, buffer.data(), nullptr), 0);
    const void *amount = DataBuffGetValuePtr(&Entry(kValAmount)->desc, buffer.data());
    ASSERT_NE(amount, nullptr);
    double number = 0;
    std::memcpy(&number, amount, sizeof number);
    EXPECT_DOUBLE_EQ(number, 3.14);
    // A formula that fails to evaluate (it reads a field, with no record)
    // leaves the field empty without an error.
    CompiledExpressionRecord *reads = Compile("CODE", kValues);
    ASSERT_EQ(SetFieldDefaultOption(CreateDefaultOption(kDefaultFormula, reads), Entry(kValCode)), 0);
    FreeCompiledExpression(reads);
    EXPECT_EQ(ApplyDefaultValue(join_, kValCode, buffer.data(), nullptr), 0);
    EXPECT_EQ(TextIn(buffer, kValCode), "<empty>");
    // Kind 6 is not computed again for a changed record; kind 9 is.
    CompiledExpressionRecord *x = Compile("'xy'", kValues);
    ASSERT_EQ(SetFieldDefaultOption(CreateDefaultOption(kDefaultFormula, x), Entry(kValCode)), 0);
    EXPECT_EQ(ReapplyComputedDefault(join_, kValCode, buffer.data(), nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(TextIn(buffer, kValCode), "<empty>");
    ASSERT_EQ(SetFieldDefaultOption(CreateDefaultOption(kDefaultFormulaAlways, x), Entry(kValCode)), 0);
    std::vector<uint8_t> undo(64, 0xEE);
    uint32_t used = 0;
    EXPECT_EQ(ReapplyComputedDefault(join_, kValCode, buffer.data(), nullptr, undo.data(), &used), 1);
    EXPECT_EQ(TextIn(buffer, kValCode), "xy");
    EXPECT_EQ(undo[0], kValueBlockEmpty);
    EXPECT_EQ(used, Entry(kValCode)->valueSize + 5);
    EXPECT_EQ(ReapplyComputedDefault(join_, kValCode, buffer.data(), nullptr, undo.data(), &used), 0);
    FreeCompiledExpression(x);
    // Typed values: checked against the field when installed.
    struct TypedCase {
        FieldID field;
        const char *text;
        int32_t expected;
    };
    for (const TypedCase &c :
         {TypedCase{kValAmount, "abc", kDefaultTextNotNumber}, TypedCase{kValDate, "13/45/2024", kDefaultTextNotDate},
          TypedCase{kValCode, "toolongtext", kDefaultTextNoFit}, TypedCase{kValCode, "ok", 0}}) {
        DefaultValueOption *typed = CreateDefaultOption(kDefaultText, c.text);
        const int32_t rc = SetFieldDefaultOption(typed, Entry(c.field));
        EXPECT_EQ(rc, c.expected) << c.text;
        if (rc != 0)
            FreeDefaultOption(typed);
    }
    ASSERT_EQ(ApplyDefaultValue(join_, kValCode, buffer.data(), nullptr), 0);
    EXPECT_EQ(TextIn(buffer, kValCode), "ok");
    // The last stored record: a customer's name repeats, its memo never.
    ASSERT_EQ(SetFieldDefaultOption(CreateDefaultOption(kDefaultLastValue, nullptr), Entry(kCustName)), 0);
    ASSERT_TRUE(GoToCustomer(1));
    ASSERT_EQ(Set(kCustNotes, "a memo of Ada"), 0);
    ASSERT_EQ(Set(kCustName, "Ann"), 0);
    int32_t wroteNew = 0;
    ASSERT_EQ(CommitRecord(record_, &wroteNew), 1);
    const uint8_t *last = LastStoredRecord(join_, kCustomers);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(DataBuffGetValuePtr(&Entry(kCustNotes)->desc, last), nullptr);
    AJoinRecord *fresh = AllocJoinRecord(join_, kJoinRecordFull);
    JoinRecordSetFoundSet(fresh, set_);
    ASSERT_EQ(Set(kCustId, "8", fresh), 0);
    EXPECT_EQ(Text(kCustName, fresh), "Ann");
    int32_t reverted = 0;
    RevertRecord(fresh, &reverted);
    FreeIfSet(fresh);
}

// The value a new record repeats, as text: from the table's last stored
// record, only for a new record, never for a memo.
TEST_F(FieldOptionsTest, ANewRecordShowsTheLastStoredValue) {
    char text[64] = "x";
    ASSERT_TRUE(GoToCustomer(1));
    EXPECT_EQ(FormatNewRecordFieldValue(join_, kCustName, record_, text, sizeof text, 0), -1) << "nothing kept";
    EXPECT_STREQ(text, "");
    ASSERT_EQ(SetFieldDefaultOption(CreateDefaultOption(kDefaultLastValue, nullptr), Entry(kCustName)), 0);
    ASSERT_EQ(Set(kCustNotes, "a memo of Ada"), 0);
    ASSERT_EQ(Set(kCustName, "Ann"), 0);
    int32_t wroteNew = 0;
    ASSERT_EQ(CommitRecord(record_, &wroteNew), 1);
    EXPECT_EQ(FormatNewRecordFieldValue(join_, kCustName, record_, text, sizeof text, 0), -1) << "a stored record";
    AJoinRecord *fresh = AllocJoinRecord(join_, kJoinRecordFull);
    JoinRecordSetFoundSet(fresh, set_);
    ASSERT_EQ(Set(kCustId, "8", fresh), 0);
    EXPECT_EQ(FormatNewRecordFieldValue(join_, kCustName, fresh, text, sizeof text, 0), 0);
    EXPECT_STREQ(text, "Ann");
    char small[3] = "";
    EXPECT_EQ(FormatNewRecordFieldValue(join_, kCustName, fresh, small, sizeof small, 0), 0);
    EXPECT_STREQ(small, "An") << "cut to the room";
    EXPECT_EQ(FormatNewRecordFieldValue(join_, kCustNotes, fresh, text, sizeof text, 0), -1) << "a memo";
    int32_t reverted = 0;
    RevertRecord(fresh, &reverted);
    FreeIfSet(fresh);
}

TEST_F(FieldOptionsTest, OptionsCompareAndCopy) {
    const int32_t pair[2] = {7, 2};
    DefaultValueOption *a = CreateDefaultOption(kDefaultSerial, pair);
    DefaultValueOption *b = CopyDefaultOption(a);
    ASSERT_NE(b, nullptr);
    b->sequenceId = 99; // not compared
    EXPECT_EQ(DefaultOptionsEqual(a, b), 1);
    b->increment = 3;
    EXPECT_EQ(DefaultOptionsEqual(a, b), 0);
    EXPECT_EQ(DefaultOptionsEqual(nullptr, nullptr), 1);
    EXPECT_EQ(DefaultOptionsEqual(a, nullptr), 0);
    EXPECT_EQ(CreateDefaultOption(0, nullptr), nullptr);
    DefaultValueOption *t = CreateDefaultOption(kDefaultText, "abc");
    int32_t kind = 0, number = 0;
    void *text = nullptr;
    ParseTemplateFieldValue(t, &kind, &number, &text);
    EXPECT_EQ(kind, kDefaultText);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(static_cast<const char *>(text), "abc");
    FreeTemplateFieldValue(text);
    ParseTemplateFieldValue(nullptr, &kind, &number, &text);
    EXPECT_EQ(kind, 0);
    EXPECT_EQ(number, -1);
    DefaultValueOption *unknown = CreateDefaultOption(12, nullptr);
    EXPECT_EQ(SetFieldDefaultOption(unknown, Entry(kCustName)), kMsgUnknownDefaultKind);
    for (DefaultValueOption *o : {a, b, t, unknown})
        FreeDefaultOption(o);
}

// The body of one record holding what write writes (size bytes).
template <class Write> std::vector<uint8_t> StoredBody(uint32_t size, Write write) {
    DocStream *out = DocStreamCreateWriter();
    EXPECT_EQ(StreamBeginRecord(out, size, 1), kDocOk);
    EXPECT_EQ(write(out), kDocOk);
    EXPECT_EQ(StreamRecordRemaining(out), 0u) << "the stored size is what is written";
    DocStreamFinish(out);
    size_t n = 0;
    const uint8_t *data = DocStreamData(out, &n);
    std::vector<uint8_t> body(data + 6, data + n);
    DocStreamFree(out);
    return body;
}
// A reader positioned in a record holding body.
DocStream *Reader(const std::vector<uint8_t> &body) {
    std::vector<uint8_t> bytes(6 + body.size());
    kst::StoreLE32(bytes.data(), static_cast<uint32_t>(bytes.size()));
    kst::StoreLE16(bytes.data() + 4, 1);
    std::memcpy(bytes.data() + 6, body.data(), body.size());
    DocStream *ds = DocStreamOpenMemory(bytes.data(), bytes.size());
    uint32_t length = 0;
    uint16_t tag = 0;
    EXPECT_EQ(StreamReadRecordHeader(ds, &length, &tag), kDocOk);
    return ds;
}

TEST_F(FieldOptionsTest, OptionsInTheDocumentStream) {
    ValidationOption *v = NewValidationOption();
    v->required = 1;
    v->lookupField = kCustId;
    SetOptionRangeValues(v, Block(1, {"", "10"}));
    SetOptionListValues(v, Block(0, {"red", "blue", "green"}));
    SetOptionExpression(v, Compile("NAME <> 'Ada'", kCustomers));
    const auto validation =
        StoredBody(ValidationOptionStoredSize(v), [v](DocStream *ds) { return WriteValidationOption(ds, v); });
    DocStream *in = Reader(validation);
    ValidationOption *read = nullptr;
    ASSERT_EQ(ReadValidationOption(in, &read), kDocOk);
    DocStreamFree(in);
    EXPECT_EQ(ValidationOptionsEqual(v, read), 1);
    FreeValidationOption(read);

    CompiledExpressionRecord *f = Compile("NAME", kCustomers);
    DefaultValueOption *formula = CreateDefaultOption(kDefaultFormulaAlways, f);
    FreeCompiledExpression(f);
    const int32_t pair[2] = {100, 5};
    DefaultValueOption *serial = CreateDefaultOption(kDefaultSerial, pair);
    serial->sequenceId = 3;
    DefaultValueOption *typed = CreateDefaultOption(kDefaultText, "hello");
    DefaultValueOption *today = CreateDefaultOption(kDefaultDate, nullptr);
    std::vector<std::vector<uint8_t>> bodies;
    for (DefaultValueOption *d : {formula, serial, typed, today}) {
        bodies.push_back(
            StoredBody(DefaultOptionStoredSize(d), [d](DocStream *ds) { return WriteDefaultOption(ds, d); }));
        DocStream *ds = Reader(bodies.back());
        DefaultValueOption *back = nullptr;
        ASSERT_EQ(ReadDefaultOption(ds, &back), kDocOk);
        DocStreamFree(ds);
        EXPECT_EQ(DefaultOptionsEqual(d, back), 1) << int(d->kind);
        EXPECT_EQ(back->sequenceId, d->sequenceId);
        FreeDefaultOption(back);
    }
    // Damaged bodies: cut short, an unknown kind, a count beyond the
    // record, a serial option of the wrong length.
    struct Damaged {
        bool isDefault;
        std::vector<uint8_t> body;
    };
    std::vector<uint8_t> cut = validation;
    cut.resize(cut.size() - 3);
    const Damaged damaged[] = {
        {false, cut},
        {false, {1, 0, 0xff, 0xff, 16, 0, 1}},
        {true, {12, 0, 0}},
        {true, {2, 4, 0, 1, 0, 0, 0}},
        {true, {5, 9, 0, 'a', 'b'}},
        {true, {3, 2, 0, 0, 0}},
    };
    for (const Damaged &d : damaged) {
        DocStream *ds = Reader(d.body);
        if (d.isDefault) {
            DefaultValueOption *o = nullptr;
            EXPECT_NE(ReadDefaultOption(ds, &o), kDocOk);
            EXPECT_EQ(o, nullptr);
        } else {
            ValidationOption *o = nullptr;
            EXPECT_NE(ReadValidationOption(ds, &o), kDocOk);
            EXPECT_EQ(o, nullptr);
        }
        DocStreamFree(ds);
    }
    // Seeds of the fuzz target field_option_read: a selector byte (even: a
    // default value, odd: a validation option), then the record's body.
    if (const char *dir = std::getenv("KST_FIND_WRITE_OPTION_SEEDS")) {
        auto write = [dir](const char *name, uint8_t selector, const std::vector<uint8_t> &body) {
            std::ofstream out(std::string(dir) + "/" + name, std::ios::binary);
            out.put(static_cast<char>(selector));
            out.write(reinterpret_cast<const char *>(body.data()), std::streamsize(body.size()));
        };
        write("validation_all_rules", 1, validation);
        write("default_formula", 0, bodies[0]);
        write("default_serial", 2, bodies[1]);
        write("default_text", 4, bodies[2]);
    }
    FreeValidationOption(v);
    for (DefaultValueOption *d : {formula, serial, typed, today})
        FreeDefaultOption(d);
}

} // namespace
