// A field's options put into words: the one line the options column of the
// field-definition dialog shows (and the scripts' field properties read),
// and the size text of a field. Every text comes from the language module
// by id; parts are joined with the list separator and a blank.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "zvsqry01/join.h"

struct DefaultValueOption;
struct ValidationOption;
struct OwnerRef;

// The text of a default value (the kind only, not the value); "" for none.
std::string DefaultValueOptionText(const DefaultValueOption *option);
std::string DescribeDefaultValueOption(AJoin *join, FieldID field);
// One part per rule set, in the option's order; "" for none.
std::string ValidationOptionText(AJoin *join, const ValidationOption *option);
std::string DescribeValidationOption(AJoin *join, FieldID field);
// The display text of a calculated field's formula; "" for none.
std::string CalcFormulaText(AJoin *join, const CompiledExpressionRecord *formula);
std::string DescribeCalcFieldFormula(AJoin *join, FieldID field);
// The summary definition of a calculated field: "" when its formula has no
// summary; the running mark's text first when bit 15 of the formula's flags
// is set.
std::string SummaryOptionText(AJoin *join, const OwnerRef *summary, const CompiledExpressionRecord *formula);
std::string DescribeSummaryOption(AJoin *join, FieldID field);
// The type and initial value of a variable (a tagged string); "" for none.
std::string VariableDefinitionText(const char *definition);
std::string DescribeVariableFieldOption(AJoin *join, FieldID field);
// Both texts with the list separator and a blank between; one alone when
// the other is empty.
std::string JoinDescriptionTexts(const std::string &first, const std::string &second);
// The options text of any field.
std::string DescribeFieldOptions(AJoin *join, FieldID field);
// The same into a caller's buffer of room bytes (at most 4096 used), cut
// to fit and always terminated.
void DescribeFieldOptionsInto(AJoin *join, FieldID field, char *out, size_t room);
// The size of a field as the dialogs show it: the length, with the decimal
// separator and the decimals for a number where the driver keeps them, or
// the size placeholder (string 9508).
std::string DescribeFieldSize(AJoin *join, FieldID field);
// Compiles a formula typed into an option page: 1 and *out, or 0 after
// message 32865 (empty) or 32866.
int32_t CheckFormulaText(AJoin *join, const char *text, CompiledExpressionRecord **out);

// The drivers that take no sizes from the user.
constexpr uint32_t kDriverKindNoSizesA = 17, kDriverKindNoSizesB = 18;
// A driver table entry's "no length" and "no decimals" mark.
constexpr uint32_t kDriverNoLimit = 0xFFFF;
