// The check-box and radio-button value dialog: its value grid kept with a
// blank last row, rows inserted and deleted, the field's own values taken
// again, and OK refused while no row holds text. On OK the rows with text
// are left in the state; RunCheckRadioDefinitionDialog turns them into
// buttons.
#pragma once

#include <string>
#include <vector>

#include "kestrane/dialogs/check_radio_grid.h"
#include "kestrane/objects/object.h"

// Dialog messages: keep a blank last row; cancel as the Cancel button.
constexpr UINT kCheckRadioKeepBlankRow = 4096;
constexpr UINT kCheckRadioCancel = 4099;
// Commands of the dialog's buttons.
constexpr int kCheckRadioInsertRow = 190;
constexpr int kCheckRadioDeleteRow = 191;
constexpr int kCheckRadioFieldValues = 192;
// The context of a value refused by the field's type.
constexpr int32_t kCheckRadioBadCheckValue = -910;
constexpr int32_t kCheckRadioBadRadioValue = -911;

struct ACheckRadioDefinition {
    HWND dialog{};
    bool checkBoxes = false;
    // A button group without members: its field is chosen in the dialog
    // (table list 132, field list 102) and 0 until one is.
    bool unboundGroup = false;
    // The object the dialog was opened for (its index in the current view's
    // table), its kind, field, area and absolute rectangle when opened.
    uint16_t object = 0;
    uint16_t objectKind = 0;
    uint32_t field = 0;
    AreaRef area{};
    RECT objectRect{};
    std::string fieldName;           // shown in the title, cut at 14 characters
    std::vector<std::string> values; // the field's list values
    // The rows of existing buttons, each carrying its button, from row 0.
    std::vector<ACheckRadioRow> buttons;
    ACheckRadioGrid grid;
    std::vector<ACheckRadioRow> rows; // on OK, the rows with text
};

// The dialog procedure; the state comes as the creation parameter.
INT_PTR CALLBACK CheckRadioDefinitionDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The style argument of RunCheckRadioDefinitionDialog.
constexpr int kCheckRadioStyleOfObject = 0;
constexpr int kCheckRadioStyleCheck = 1;
constexpr int kCheckRadioStyleRadio = 2;

// Controls of a group's field choice: the tables, the fields of the one
// chosen, and their caption.
constexpr int kCheckRadioTableList = 132;
constexpr int kCheckRadioFieldList = 102;
constexpr int kCheckRadioChoiceCaption = 660;

// The definition dialog for a field box, a single button or a button group
// of the current view (the style of the object, or check boxes or radio
// buttons); on OK the object is replaced by the buttons of the rows. A
// group without members offers its field to choose, from table first (0:
// the first table). 1 on OK, 0 when cancelled or not possible (another
// kind, no field).
int RunCheckRadioDefinitionDialog(DesignObject *object, uint16_t table, int style);
inline int RunCheckRadioDefinitionDialog(DesignObject *object, int style) {
    return RunCheckRadioDefinitionDialog(object, 0, style);
}
// The table index of a group drawn anew: no table (the first is offered).
constexpr uint16_t kCheckRadioNoTable = 0xAAAA;
// A button group just drawn (group: its template, not in the table yet,
// with its rectangle and style) is put in area and defined by the dialog
// with no table; the buttons made stand in its place. Cancelled (or not
// possible), the drawn group goes again. 1 when buttons were made.
int DefineDrawnButtonGroup(DesignObject *group, const AreaRef &area);
