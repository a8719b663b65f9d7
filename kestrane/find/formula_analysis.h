// Compiled formulas without evaluating them: their display text, the
// questions other parts ask of a formula (which table it belongs to,
// whether it reads a memo, which changed tables it reads), and the
// dependency analysis that derives flag bits and an evaluation order for a
// table's fields from the references inside the formulas.
//
// Flag bits the analysis derives (the others are stored with the formula
// and left alone; bit 15 is read):
//   0x01 group formula: a summary, or it reads one (directly or not)
//   0x02 every summary it depends on is owned by a table group
//   0x08 blocked: it reads itself through other formulas (a cycle); a
//        blocked formula is never evaluated and answers null
//   0x10 a summary it depends on has no owner
//   0x20 propagated mark: bit 15 set, or it reads a formula with 0x20
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "zvsqry01/join.h"

struct ExprTreeNode;

enum : uint16_t {
    kFormulaGroup = 0x0001,
    kFormulaTableGroups = 0x0002,
    kFormulaBlocked = 0x0008,
    kFormulaUnplaced = 0x0010,
    kFormulaPropagated = 0x0020,
    kFormulaMarkSource = 0x8000,
    // The bits the analysis keeps (all but the derived ones).
    kFormulaKeptBits = 0xFFC4,
};

// The formula's text with the join's field names (the buffer grows by 256
// bytes as long as the text needs it). 0; -1 when memory ran out (the
// low-memory message was shown); another status of the text routine.
int32_t FormulaDisplayText(const uint8_t *code, AJoin *join, int32_t option1, int32_t option2, std::string *text);
int32_t CompiledExpressionDisplayText(const CompiledExpressionRecord *record, AJoin *join, int32_t option1,
                                      int32_t option2, std::string *text);
// Into a caller's buffer (*length: in its size, out what the routine
// answers). 0 or -2000 (too small).
int32_t FormulaTextInto(const CompiledExpressionRecord *record, AJoin *join, int32_t option1, int32_t option2,
                        int32_t *length, char *buffer);
// The expression tree of the formula with the join's field names.
int32_t FormulaTree(const CompiledExpressionRecord *record, AJoin *join, ExprTreeNode **tree);

// Whether a formula holds a summary function (it then has a work area).
bool IsSummaryFormula(const CompiledExpressionRecord *record);

// The deepest table the code reads (the main table of the found set when it
// reads none); the same over a compiled find's references.
TableID FormulaTable(AJoin *join, const uint8_t *code);
TableID FindRequestTable(AJoin *join, uint8_t *compiledFind);
// The one table all the code's references read (through calculated fields
// their table words), 0 for several, none or a variable.
TableID FormulaSingleTable(AJoin *join, const uint8_t *code);
// The same, first descending into group formulas it reads (the find code
// uses it).
TableID FormulaSingleTableDeep(AJoin *join, const uint8_t *code);
// The table word the analysis gave a formula (0 when none yet).
TableID FormulaTableWord(AJoin *join, const CompiledExpressionRecord *record);

// Rebuilds the derived bits of the formulas table reads (0x7FFF: every
// calculated field) and the table's evaluation order. 1, or 0 when the
// order list cannot be made.
int32_t RebuildFormulaDependencies(AJoin *join, TableID table);
// The order of a table's fields (1-based numbers; a field stands behind
// every field of its table its formula reads); empty before an analysis.
std::vector<uint16_t> FormulaEvaluationOrder(AJoin *join, TableID table);
// Analyses the calculated fields again when they changed since the last
// analysis (each formula, its code or their number).
void EnsureCalcFieldAnalysis(AJoin *join);

// Whether the formula reads a memo field, directly or through calculated
// fields that are not blocked.
bool FormulaUsesMemo(AJoin *join, const CompiledExpressionRecord *record);
// 1 when the field's formula reads a field whose change mark is set; for
// each such field of a real table tables[t - 1] = 1, for a variable
// tables[table count] = 1 (tables: table count + 1 bytes).
int32_t FormulaChangedTables(AJoin *join, FieldID field, uint8_t *tables);
