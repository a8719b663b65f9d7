// The operators a condition page offers: which field types each one suits,
// which value grid it takes its operands from, the texts it is shown and
// written with, and the capability questions asked of an SQL driver before
// an operator or a month or day choice is offered.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Field types of the join mapped to bits of the operator table's masks.
enum : uint32_t {
    kTypeMaskBoolean = 1,
    kTypeMaskDate = 4,
    kTypeMaskMemo = 8,
    kTypeMaskNumber = 16,
    kTypeMaskPicture = 32,
    kTypeMaskText = 128,
    kTypeMaskTime = 256,
};

// The value grids of a condition page, by the operands they take.
enum ValueGridKind : int32_t {
    kGridValueList = 1, // one column, the rows are alternatives
    kGridRange = 2,     // from and to, any number of rows
    kGridChoice = 4,    // one column of values picked from the choice combo
    kGridSingle = 8,    // one cell
    kGridNone = 16,     // no operand
};

// What the choice combo holds (the page's choice kind).
enum ChoiceKind : int32_t { kChoiceMonths = 0, kChoiceDays = 1, kChoiceYesNo = 2 };

struct ConditionOperator {
    int32_t label;        // shown in the operator list; operators compare by it
    int32_t phrase;       // used in the description sentence
    int32_t sqlTemplate;  // inserts: field reference, first operand, second operand
    int32_t findTemplate; // inserts: operand(s), or field name and operand
    uint32_t typeMask;
    int32_t grid; // ValueGridKind
};

constexpr int kConditionOperatorCount = 38;
// The rows in list order; a row of zeros follows the last.
extern const ConditionOperator ConditionOperatorTable[kConditionOperatorCount + 1];

// Label ids the builders and filters single out.
enum : int32_t {
    kOpBeginsWith = 40050,
    kOpContains = 40052,
    kOpEndsWith = 40054,
    kOpTextOneOf = 40068,
    kOpTextNot = 40070,
    kOpTextBefore = 40072,
    kOpTextAtMost = 40074,
    kOpTextAfter = 40076,
    kOpTextAtLeast = 40078,
    kOpDateOn = 40080,
    kOpDateNotOn = 40082,
    kOpDateAfter = 40084,
    kOpDateOnOrAfter = 40086,
    kOpDateBefore = 40088,
    kOpDateOnOrBefore = 40090,
    kOpTimeAt = 40092,
    kOpTimeNotAt = 40094,
    kOpTimeLater = 40096,
    kOpTimeAtOrLater = 40098,
    kOpTimeEarlier = 40100,
    kOpTimeAtOrEarlier = 40102,
    kOpTextBetween = 40106,
    kOpInMonth = 40108,
    kOpOnDay = 40110,
    kOpInYear = 40112,
    kOpDateBetween = 40194,
    kOpTimeBetween = 40197,
    kOpIsYes = 40200,
    kOpIsNotYes = 40203,
    kOpIsEmpty = 40246,
    kOpIsNotEmpty = 40250,
};

// Choice strings of the choice combo.
enum : int32_t {
    kChoiceThisMonth = 40114,
    kChoiceNextMonth = 40115,
    kChoiceLastMonth = 40116,
    kChoiceJanuary = 40117, // ... 40128 December
    kChoiceToday = 40129,
    kChoiceTomorrow = 40130,
    kChoiceYesterday = 40131,
    kChoiceFirstWeekDay = 40132, // ... 40138, Monday to Sunday
    kChoiceLastWeekDay = 40138,
    kTextAnd = 40139, // connector words, also written into SQL
    kTextOr = 40140,
    kTextRangeMiddle = 40141, // between the two cells of a range
    kTemplateFirstSentence = 40206,
    kTemplateNextSentence = 40207,
    kChoiceYes = 40208,
    kChoiceNo = 40209,
    kTextListLastOr = 164, // joins the last pair of the description's values
};

// The mask bit of a join field type (0 number ... 6 picture); 0 for others.
uint32_t FieldTypeMaskOf(uint16_t fieldType);

// What an SQL driver lets a query page offer. The defaults are those of a
// driver that answers no field property, and of every find page.
struct ConditionCapabilities {
    int32_t yearOperator = 1;             // property 11
    int32_t monthOperator = 1;            // property 12
    int32_t dayOperator = 1;              // property 13
    int32_t relative = 1;                 // property 14: this month, today, tomorrow, yesterday
    int32_t nextMonth = 0;                // property 17
    int32_t lastMonth = 0;                // property 18
    uint32_t memoOperators = 0xFFFFFFFFu; // property 19, bits by MemoOperatorBit
};

// The driver questions of a condition page's table. The query pages ask
// the table's driver; find pages and tests of the text alone use a
// stand-in. Every rewrite works in place on a text.
class ConditionDriver {
  public:
    virtual ~ConditionDriver() = default;
    // Driver property 1 answered with a nonzero value: the driver takes
    // the query extensions (field properties below, the none operators).
    virtual bool HasProperty1() = 0;
    // A numeric field property of field number 0; false when not answered.
    virtual bool FieldNumber(int32_t property, int32_t *value) = 0;
    // A field property that rewrites text for field number field; false
    // (text unchanged) when not answered.
    virtual bool RewriteText(int32_t property, int32_t field, std::string &text) = 0;
};

// The capabilities of a query page's driver (the defaults without
// property 1).
ConditionCapabilities ReadCapabilities(ConditionDriver *driver);

// Bit of a text operator in field property 19; -1 for the others.
int MemoOperatorBit(int32_t label);

// The rows of the operator table offered for a field of mask, in order.
// queryPage: capabilities and hasProperty1 apply (a find page passes the
// defaults).
std::vector<int> OfferedOperators(uint32_t mask, const ConditionCapabilities &caps, bool queryPage, bool hasProperty1);

// Choice string ids of the month, day and yes/no combos in order (an empty
// entry follows them in the combo). Query pages leave out what caps lacks.
std::vector<int32_t> MonthChoices(bool queryPage, const ConditionCapabilities &caps);
std::vector<int32_t> DayChoices(bool queryPage, const ConditionCapabilities &caps);
std::vector<int32_t> YesNoChoices();

// The four texts of every operator row, loaded while a condition page
// lives: the first acquire loads them, the last release frees them.
struct OperatorTexts {
    std::string label, phrase, sqlTemplate, findTemplate;
};
void AcquireOperatorTexts();
void ReleaseOperatorTexts();
// The texts of row (empty texts outside the table or when not loaded).
const OperatorTexts &OperatorTextsOf(int row);
// The row whose label is label; -1 when none.
int OperatorRowOfLabel(int32_t label);
