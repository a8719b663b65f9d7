// Macro-to-script translation: a macro written out as script source that
// does the same, one group of lines per step (no Sub line around it).
// Steps without a script equivalent become comment lines ("'").
//
// Texts taken from the steps (file names, messages, titles, keys, values,
// find conditions) have every double quote doubled, so that they stand
// inside the script's string literals as they are.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "kestrane/macro/model/macro_model.h"

struct KeyExpression;

// The join the steps belong to and the five name counters that number the
// variables finds and sorts declare (fFind, fDups, fDist, fTopl, sSort): a
// counter above 1 is appended to its name, then raised.
struct ScriptTranslation {
    AJoin *join = nullptr; // null: the current join
    uint16_t counters[5] = {};
};

// The script text of macro (a new string, the caller's).
std::unique_ptr<AMacroString> TranslateMacroToScript(ScriptTranslation *context, const Macro30 &macro);
// Appends the text of stored find n of the context's join.
void TranslateFindToScript(ScriptTranslation *context, uint16_t n, std::string *out);
// Appends the text of a sort by key (null: the Sort menu command).
void TranslateSortToScript(ScriptTranslation *context, const KeyExpression *key, std::string *out);
// Field names of the join inside "@" calls of a condition written with
// two double quotes on each side (one more each side when one is there
// already); an "@" inside a text literal is left alone.
void QuoteFieldNamesInFunctionCalls(AJoin *join, std::string *text);
