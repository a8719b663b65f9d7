// The find subsystem's part of a document (the document slot
// kSlotStoredFinds): its find table and the dependency analysis of its
// formulas. Made on first need, freed with the join.
#pragma once

#include <vector>

struct AJoin;
struct StoredFind;
struct FormulaAnalysis; // formula_analysis.cpp

struct FindDocumentData {
    std::vector<StoredFind *> finds; // find number n in slot n - 1
    FormulaAnalysis *formulas = nullptr;
    uint16_t unnamedCalcFields = 0; // plain-named calculated fields made
};

// The join's part (made when make is set); null without a document part or
// memory.
FindDocumentData *FindDocumentOf(AJoin *join, bool make);
// Frees the analysis (formula_analysis.cpp).
void FreeFormulaAnalysis(FormulaAnalysis *analysis);
