// What the host form import turns a form column into: a display format from
// the column's edit code (numbers, dates, times), a calculated field for a
// percent column or a formula, and the field markers that stand for the
// variables of heading and footing texts (&DATE, &TIME, &PAGE, &n, &AVGn,
// &MAXn, &MINn, &SUMn, &COUNTn, &STDEVn, &CALCid).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kestrane/hqform/hostform_file.h"
#include "zvsqry01/join.h"

// Summary kinds a form's summary references name.
enum : uint32_t {
    kQcfSummaryAvg = 4425,
    kQcfSummaryCount = 4426,
    kQcfSummarySum = 4427,
    kQcfSummaryMin = 4428,
    kQcfSummaryMax = 4429,
    kQcfSummaryStdev = 4430,
};
// A format text longer than this does not fit its template: no format.
constexpr size_t kQcfFormatTextMax = 100;

// The number format text of a numeric column's edit code (D, E, I, J, K, L,
// P; "" for any other letter), with the international separators.
std::string EditCodeNumberFormatText(const AQcfColumn &column);
// The date pattern of a date column's edit code ("MM/DD/YYYY" and the like).
std::string EditCodeDatePattern(const std::string &edit);
// The values a time column's edit code gives the time template.
struct QcfTimeFormat {
    int32_t style = 3, flag = 0;
    std::string first, second, separator;
};
QcfTimeFormat EditCodeTimeFormat(const std::string &edit);
// The display format of the column's edit code into record (a display
// format record, kFormatRecordSize bytes): its length, 0 for no format.
uint16_t EditCodeDisplayFormat(const AQcfColumn &column, uint8_t *record);
// The international date and time formats added to join's format table
// (their numbers; 0 when they cannot be made).
uint16_t DateDisplayFormatNumber(AJoin *join);
uint16_t TimeDisplayFormatNumber(AJoin *join);

// 1 when two compiled expressions are the same record or equal.
int32_t SameCompiledExpression(const CompiledExpressionRecord *a, const CompiledExpressionRecord *b);
// A name for a new formula field over base: text 9961, "_" and the base
// field's name, numbered "_2", "_3" ... while a calculated field has it.
std::string MakeFormulaFieldName(AJoin *join, FieldID base);
// The calculated field of formula text: an equal formula field made before
// (unless newAlways), else a new one. 0 when the text does not compile or
// the field cannot be added.
FieldID FindOrAddFormulaField(AJoin *join, const char *text, FieldID base, int32_t newAlways);
// The field dividing field by 100 (0 on failure).
FieldID MakePercentField(AJoin *join, FieldID field);

// Where a field marker went in a text: the position (1-based) of the token
// it replaced, the marker's length and the column whose format applies.
struct QcfMarkerRecord {
    int32_t position = 0, length = 0;
    const AQcfColumn *column = nullptr;
};
// The special-field markers ("<<" + name + ">>") of the date, time and page.
std::string QcfDateMarker();
std::string QcfTimeMarker();
std::string QcfPageMarker();
// Replaces every occurrence of token in text by "<<" + name + ">>" and
// records it.
void InsertFieldMarker(std::string &text, const std::string &name, std::vector<QcfMarkerRecord> &markers,
                       const std::string &token, const AQcfColumn *column, int32_t position);
// Rewrites a heading or footing line's variables as markers; the flags tell
// which special fields the line holds.
void ExpandFormTextVariables(AJoin *join, std::string &text, int32_t *timeFlag, int32_t *dateFlag, int32_t *pageFlag,
                             std::vector<QcfMarkerRecord> &markers,
                             const std::vector<std::unique_ptr<AQcfColumn>> &columns,
                             const std::vector<std::unique_ptr<AQcfColumn>> &calcColumns);
// With text already in design object index of the current view: the time
// and date markers take the international formats, each marker record the
// format of its column's edit code (the default format without one).
void ApplySpecialFieldFormats(AJoin *join, const std::string &text, uint16_t index, int32_t dateFlag, int32_t timeFlag,
                              const std::vector<QcfMarkerRecord> &markers);
// The delimiters that end a text variable.
extern const char kQcfTextVariableDelimiters[];
