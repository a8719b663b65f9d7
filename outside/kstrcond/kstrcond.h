// KSTRCOND, the condition-builder module (optional module 17 of the
// program), as a stand-in: a child window that lists conditions as rows of
// a field, an operator and a value, each row joined to the one before it by
// "and" (connector 1) or "or" (connector 2), and gives them as one formula
// of the expression language.
//
// A row added while another row is open (added but not yet finished) is
// nested under it: the open row and what is nested under it stand in
// parentheses. Rows never finished nest nothing. The text never exceeds
// kConditionTextRoom bytes: a row that would make it longer is refused.
//
// Rows are named by handles that are never window handles; the current-row
// entry answers the control's own handle when there is no row.
#pragma once

#include <cstdint>

#include "platform/base/api.h"
#include "platform/base/types.h"

namespace kstrcond {

enum : int32_t { kConnectorAnd = 1, kConnectorOr = 2 };

// What a row carries besides its texts (12 bytes).
struct RowRecord {
    uint32_t field;   // the FieldID; 0xFFFFFFFF when the field is only a qualified name
    int32_t op;       // 0 "=", 1 "<>", 2 "<", 3 "<=", 4 ">", 5 ">="
    int32_t hasValue; // 0: the row has no value yet and adds nothing to the text
};
static_assert(sizeof(RowRecord) == 12);

constexpr int32_t kConditionTextRoom = 1024;
// The buffers of the get-row entry: field and table names, the value.
constexpr int32_t kRowNameRoom = 128;
constexpr int32_t kRowValueRoom = 256;

// WM_COMMAND codes (the low word of wParam; lParam the control) the control
// sends its parent: the user made another row current; the user deleted the
// current row (Delete key) and another is current now.
enum : uint16_t { kCommandRowChosen = 11, kCommandRowDeleted = 15 };

typedef uint32_t RowHandle;

// The entries' types, by name.
typedef HWND (*CreateFn)(HWND parent, HFONT normal, HFONT bold, const RECT *rect); // "CondCreate"
typedef void (*DestroyFn)(HWND control);                                           // "CondDestroy"
// (control, connector, field or whole row text, operator, value, record or
// null, 12 or 0): the new current row, 0 when refused. "CondAddRow"
typedef RowHandle (*AddRowFn)(HWND control, int32_t connector, const char *text, const char *op, const char *value,
                              const void *record, int32_t recordSize);
typedef void (*FinishRowFn)(RowHandle row);                  // "CondFinishRow"
typedef RowHandle (*CurrentRowFn)(HWND control);             // "CondCurrentRow"
typedef void (*DeleteCurrentRowFn)(HWND control);            // "CondDeleteCurrentRow"
typedef RowHandle (*FirstRowFn)(HWND control, int32_t zero); // "CondFirstRow"
typedef void (*DeleteRowFn)(RowHandle row);                  // "CondDeleteRow"
// (control, 2, buffer, its size): the text's length, -1 when it does not
// fit (the buffer then holds ""). "CondText"
typedef int32_t (*ConditionTextFn)(HWND control, int32_t form, char *buffer, int32_t size);
// (row, field display name, table name, value, record, 12): 1, or 0 when
// the row is unknown or the text would grow too long. "CondSetRow"
typedef int32_t (*SetRowFn)(RowHandle row, const char *field, const char *table, const char *value, const void *record,
                            int32_t recordSize);
// (row, field buffer, table buffer, value buffer, record, 12): 1, or 0 for
// an unknown row. "CondGetRow"
typedef int32_t (*GetRowFn)(RowHandle row, char *field, char *table, char *value, void *record, int32_t recordSize);

} // namespace kstrcond

// Test entries (by name), which act as the user would: the number of rows,
// row i as the control shows it ("and NAME > 'M'"), a click on row i, the
// Delete key.
extern "C" {
KST_API int32_t CondTestRowCount(HWND control);
KST_API int32_t CondTestRowLine(HWND control, int32_t i, char *buffer, int32_t size);
KST_API void CondTestClickRow(HWND control, int32_t i);
KST_API void CondTestDeleteKey(HWND control);
}
