// The fill-field dialog: the user picks one of the fields the current view
// shows for editing and types a value or a formula that every record of the
// found set is to take; the text is checked against the field's type before
// the dialog ends. And the fill command that runs it.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

struct AJoin;
struct DesignObject;
typedef uint32_t FieldID;

constexpr uint16_t kFillDialog = 32753;
// Controls of the dialog.
enum : int {
    kFillValueEdit = 102,
    kFillFieldList = 103,
    kFillTableName = 104,
    kFillFormulaButton = 105,
    kFillIsFormula = 106,
};
// Messages: an empty value is to be filled in; a formula that does not
// compile or whose result does not suit the field.
enum : int32_t { kMsgFillEmptyValue = 32918, kMsgFillFormulaUnsuited = 33454 };
constexpr int32_t kFillFormulaError = -903;

// What the OK button finds wrong with a text for a field: 0, or the code and
// message of the report. A text or memo field takes any value; another
// field a value that converts to its type (also when formula is set); a
// formula must compile for table and give a result that suits the field
// (a text result suits every field, a number field refuses dates and times,
// a date or time field takes only dates and times).
struct FillTextCheck {
    int32_t code = 0;
    int32_t messageId = 0;
    bool converted = false; // the text is a value of the field's type
};
FillTextCheck CheckFillText(AJoin *join, uint16_t table, FieldID field, const char *text, bool formula);

// Marks (mapping word 1) every field of the view's table that no object of
// the current view shows for editing, clears the others; the number still
// marked. 0 without a view or join.
int32_t MarkFieldsNotOnView();
// The walk's answer to one field an object shows or refers to: a field of
// the view's table that may be changed in the current record loses its mark.
void MarkFieldEditableOnView(FieldID field, DesignObject *object);

// Runs the dialog over the message parent: field and formula are written in
// every case; after OK *text is the handle of the (possibly new) block with
// the text, which is also the answer; 0 after Cancel.
HGLOBAL RunFillDialog(AJoin *join, FieldID *field, HGLOBAL *text, int32_t *formula);

// The fill command: the focus field and its value are proposed, and the
// found set is filled after OK. 1 when the fill ran through.
int FillFieldCommand();
// The same with field proposed (a worksheet's selected column).
int FillFieldCommandFor(FieldID field);
