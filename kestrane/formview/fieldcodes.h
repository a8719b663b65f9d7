// The find operators of a form's find requests, typed into the field being
// edited (commands 3800-3815): each inserts its text at the caret. The
// formula operator (3815) first widens the selection to the expression
// around it (the selection itself, the argument of a call it lies in, or
// the whole call), starts the formula dialog from that expression and puts
// the chosen formula's text in its place.
#pragma once

#include <cstdint>
#include <string>

#include "platform/base/types.h"
#include "zvsqry01/join.h"

// The index of the ")" that closes the "(" at open (depth counted without
// regard to quotes); -1 when text has no "(" there or it is never closed.
int32_t MatchCallParentheses(const std::string &text, int32_t open);

// The expression the formula operator starts from, for the selection
// [*start, *end) of text: the selection when it compiles against the join
// (on table), else the argument it lies in when that compiles alone, else
// the call around it when that compiles; otherwise the selection as it is.
// *start and *end become the chosen part's bounds; its text is the result.
std::string SelectExpressionAtCaret(AJoin *join, TableID table, const std::string &text, int32_t *start, int32_t *end);

// Commands 3800-3815 with a field being edited: the operator's text
// inserted into the field's edit at its caret (the formula's in place of
// the expression selected). 1 when something was inserted.
int InsertCodeIntoField(UINT id);
