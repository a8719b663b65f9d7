// The words of a field's options: each kind alone, two joined without a
// stray separator, the validation's parts in order, variables with and
// without an initial value, memo and picture fields, sizes, and a long
// formula cut to the caller's buffer.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "kestrane/find/default_values.h"
#include "kestrane/find/field_validation.h"
#include "kestrane/hqform/field_option_text.h"
#include "kestrane/hqform/tests/field_definition_fixture.h"

namespace fielddef_test {

using FieldOptionTextTest = FieldDefinitionTest;

TEST_F(FieldOptionTextTest, EachOptionInWords) {
    EXPECT_EQ(DefaultValueOptionText(nullptr), "");
    const int32_t serial[2] = {1, 1};
    struct DefaultCase {
        uint8_t kind;
        const void *source;
        const char *text;
    } defaults[] = {
        {kDefaultSerial, serial, "Serial number"},
        {kDefaultLastValue, nullptr, "Previous record's value"},
        {kDefaultText, "N/A", "Value"}, // the kind, not the value
        {kDefaultDateAlways, nullptr, "Modification date"},
    };
    for (const DefaultCase &c : defaults) {
        DefaultValueOption *option = CreateDefaultOption(c.kind, c.source);
        ASSERT_NE(option, nullptr);
        EXPECT_EQ(DefaultValueOptionText(option), c.text) << int(c.kind);
        FreeDefaultOption(option);
    }

    ValidationOption *check = NewValidationOption();
    EXPECT_EQ(ValidationOptionText(join_, check), "");
    uint8_t *range = NewValueBlock(1, 2, 4);
    SetValueBlockText(range, 0, "1");
    SetValueBlockText(range, 1, "9");
    SetOptionRangeValues(check, range);
    EXPECT_EQ(ValidationOptionText(join_, check), "Range"); // no leading separator
    CompiledExpressionRecord *formula = nullptr;
    ASSERT_EQ(JoinCompileExpression(join_, "PRICE > 0", 1, 0, &formula), 0);
    SetOptionExpression(check, formula);
    check->required = 1;
    check->lookupField = MakeFieldID(1, 1);
    EXPECT_EQ(ValidationOptionText(join_, check), "Required, Range, Lookup in NAME, Formula");
    FreeValidationOption(check);

    // A range, a list of values and a formula: three parts in that order.
    ValidationOption *three = NewValidationOption();
    uint8_t *low = NewValueBlock(1, 2, 4);
    SetValueBlockText(low, 0, "1");
    SetValueBlockText(low, 1, "9");
    SetOptionRangeValues(three, low);
    uint8_t *list = NewValueBlock(0, 1, 4);
    SetValueBlockText(list, 0, "5");
    SetOptionListValues(three, list);
    CompiledExpressionRecord *rule = nullptr;
    ASSERT_EQ(JoinCompileExpression(join_, "PRICE < 100", 1, 0, &rule), 0);
    SetOptionExpression(three, rule);
    EXPECT_EQ(ValidationOptionText(join_, three), "Range, List of values, Formula");
    FreeValidationOption(three);

    EXPECT_EQ(VariableDefinitionText(nullptr), "");
    char *plain = AllocTaggedString(kFieldDate, "");
    EXPECT_EQ(VariableDefinitionText(plain), "Type: Date");
    dfreeGFixed(plain);
    char *valued = AllocTaggedString(kFieldNumber, "12");
    EXPECT_EQ(VariableDefinitionText(valued), "Type: Number, Initial value: 12");
    dfreeGFixed(valued);

    EXPECT_EQ(JoinDescriptionTexts("", ""), "");
    EXPECT_EQ(JoinDescriptionTexts("a", ""), "a");
    EXPECT_EQ(JoinDescriptionTexts("", "b"), "b");
    EXPECT_EQ(JoinDescriptionTexts("a", "b"), "a, b");
}

TEST_F(FieldOptionTextTest, FieldsOfEachKind) {
    const FieldID name = MakeFieldID(1, 1), price = MakeFieldID(1, 2), note = MakeFieldID(1, 3);
    EXPECT_EQ(DescribeFieldOptions(join_, name), ""); // neither default nor validation
    EXPECT_EQ(DescribeFieldOptions(join_, note), ""); // memo: always empty
    // A picture field names what it holds, whatever its options.
    AFieldEntry *entry = JoinGetField(join_, note);
    ASSERT_NE(entry, nullptr);
    entry->desc.type = kFieldMemo2;
    EXPECT_EQ(DescribeFieldOptions(join_, note), "Any object");
    entry->desc.type = kFieldMemo;
    EXPECT_EQ(DescribeFieldSize(join_, name), "20");
    EXPECT_EQ(DescribeFieldSize(join_, price), "8.2");
    EXPECT_EQ(DescribeFieldSize(join_, note), "Fixed");

    // A calculated field without summary shows its formula alone; a long
    // one is cut to the caller's buffer.
    std::string text = "PRICE";
    for (int i = 0; i < 400; ++i)
        text += " + 1";
    FieldID calc = 0;
    ASSERT_EQ(JoinAddCalculatedFieldText(join_, "BIG", text.c_str(), 1, 0, 0, &calc), 0);
    EXPECT_EQ(DescribeFieldOptions(join_, calc), text);
    EXPECT_EQ(DescribeFieldSize(join_, calc), "Fixed");
    char small[16];
    std::memset(small, 'x', sizeof small);
    DescribeFieldOptionsInto(join_, calc, small, 8);
    EXPECT_STREQ(small, "PRICE +");
    EXPECT_EQ(small[8], 'x'); // nothing written past the buffer

    const FieldID variable = JoinAddVariableField(join_, "V", kFieldText);
    ASSERT_NE(variable, 0u);
    ASSERT_EQ(JoinSetVariableDefinition(join_, variable, kFieldText, ""), 0);
    EXPECT_EQ(DescribeFieldOptions(join_, variable), "Type: Text");
}

} // namespace fielddef_test
