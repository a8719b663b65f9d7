// Expressions and text variables of a host form: column definitions and
// calculations rewritten into the program's expression language, the test
// that tells the variables the import resolves itself from free ones, the
// calculation columns that &CALC variables make, and the free variables'
// values asked of the user through the variable dialog module (DBVRD).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "kestrane/hqform/hostform_file.h"
#include "kestrane/hqform/hostform_text.h"

struct AJoin;

// The delimiters that end a reference inside an expression.
extern const char kQcfExpressionDelimiters[];

// Rewrites text in place (references to columns and summaries become field
// names of join, &DATE and &TIME the date and time functions, "|", a lone
// "&" and the not sign the language's operators).
void TranslateFormExpression(AQcfForm &form, AJoin *join, std::string &text);
// 1 when token (starting with "&") is a free variable, 0 when the import
// knows what to put there (a &CALC variable then makes its column).
int32_t IsUnknownFormVariable(AQcfForm &form, AJoin *join, const std::string &token);
// 1 when a column was made in calcColumns for calculation calcId.
int32_t MakeCalcColumn(AQcfForm &form, AJoin *join, int32_t calcId);

// Where the free variables stand: for each variable's text ("&" included),
// the lines that hold it; and the list the dialog fills in.
struct QcfVariableTable {
    std::map<std::string, std::vector<AQcfTextLine *>> occurrences;
    AQcfVariableList list;
};
// Block codes: 0 the final text, 1 the page footing, 2L and 2L + 1 the
// heading and footing of break L.
void CollectTextVariables(AQcfForm &form, AJoin *join, AQcfTextBlock &block, int32_t code, QcfVariableTable &table);
// Writes each entry's value into the lines that hold its variable (the
// variable as a whole token only).
void SubstituteVariables(QcfVariableTable &table);
// The free variables of the final text (only with a summary line), the
// page footing and the break texts of levels 1 to 6; the page heading is
// never scanned.
void CollectFormVariables(AQcfForm &form, AJoin *join, QcfVariableTable &table);
// Collects the free variables of the final text (with a summary line), the
// page footing and the break texts, asks the user for their values through
// "dbvrd.dll" of the program directory and substitutes them. Without the
// module, its entry, or when the user cancels, the texts stay as written.
void ResolveFormVariables(AQcfForm &form, AJoin *join, HWND owner);
