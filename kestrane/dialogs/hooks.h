// What the dialog framework asks of the subsystems above it (the palette,
// the icon bars, the add-field window, OLE, help). Filled by the program's
// assembly; an empty slot does the least: no palette window, icon-bar
// state "none", no add-field window, OLE told nothing.
#pragma once

#include <cstdint>
#include <string>

#include "platform/base/types.h"

struct AFoundSet;
struct AJoin;
struct DesignObject;
struct KeyExpression;

// What a page hosting the field chooser of one sort key per table hands it
// when it is made: the table offered first and the keys by table (index
// table - 1; null: none), which the chooser replaces as the user chooses.
struct SortKeyContext {
    uint16_t table;
    uint16_t count;
    KeyExpression **keys;
};

struct DialogHooks {
    // The floating properties-palette window (null: none).
    HWND (*paletteWindow)(); // filled in program/program.cpp
    // Enables (state nonzero) or disables icon-bar set 0 or 1; answers the
    // set's former state.
    int32_t (*enableIconBars)(int set, int32_t state); // filled in program/program.cpp
    // The add-field window of the current document (null: none).
    HWND (*addFieldWindow)(); // filled by nobody yet
    // The OLE items on the current document's forms: a modal dialog begins
    // (1) or ends (0).
    void (*notifyOleItemsModal)(int on); // filled by nobody yet
    // The explorer-style setting: the message box then shows system icons.
    bool (*useExplorerFileDialog)(); // filled by nobody yet
    // The data-source dialogs' file-dialog hook (help, the type list), which
    // the index-file dialog passes its messages on to. Null: none.
    UINT_PTR(CALLBACK *dataSourceFileHook)(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
    // The current view's scale (pixels per inch; null: the screen's).
    int32_t (*currentViewScale)(); // filled by nobody yet
    // Fills the list with the current document's macros (item data: the
    // macro number); -1 when the document has no macro list. Null: none.
    int (*fillMacroList)(HWND list); // filled in macro/model/macro_queue.cpp
    // Runs macro n of the current document.
    void (*runMacro)(int number); // filled in macro/model/macro_queue.cpp
    // The OLE application object's modal state (a dialog begins: 1, ends: 0).
    void (*oleModalState)(int on); // filled in program/program.cpp
    // A table's fields in the join's display order: at most room field IDs
    // into out, and their number (0: the fields in their own order).
    int32_t (*fieldDisplayOrder)(AJoin *join, uint16_t table, uint32_t *out,
                                 int32_t room); // filled in program/program.cpp
    // The status bar: 1 shows, 0 hides, -1 answers whether it is shown.
    int (*showStatusBar)(int mode); // filled in program/program.cpp
    // The add-field list of the current document follows the preferences
    // (1 shown, 0 hidden).
    void (*updateAddFieldList)(int shown); // filled in chrome/add_field_window.cpp, program/program.cpp
    // Makes the directory the program's data directory, where relative
    // table and document names start (the process's current directory is
    // never changed).
    void (*setDataDirectory)(const char *path); // filled in program/program.cpp
    // The compared form of a typed password (at most 16 characters).
    std::string (*encodeTablePassword)(const char *text); // filled in program/program.cpp
    // Asks the user to type the password again: 1 when it matches.
    int (*confirmTablePassword)(const char *expected); // filled in program/program.cpp
    // Writes the current document's default style into the settings a new
    // document's default style comes from; false when it has none.
    bool (*saveDefaultStyle)(); // filled in program/program.cpp
    // Runs the named styles dialog for join. Null: no such dialog (its
    // buttons stay disabled).
    void (*runNamedStyles)(AJoin *join); // filled in program/program.cpp
    // Runs the style dialog on join's Default style. Null: no such dialog
    // (its button stays disabled).
    void (*runDefaultStyle)(AJoin *join); // filled in program/program.cpp
    // Runs the formula dialog for join over parent, table the default; true
    // after OK with a formula, whose display text goes to *text. Null: no
    // formula dialog.
    bool (*runFormulaDialog)(HWND parent, AJoin *join, uint16_t table,
                             std::string *text); // filled in program/program.cpp
    // Appends to the list box the values a design object's field offers
    // (its own value list, else its list field's values). Null: none.
    void (*fillObjectValues)(DesignObject *object, HWND list); // filled in program/program.cpp
    // The dialer page's settings through the dialer library: 1 fills the
    // page, 0 takes it; 0 when the library is not available. Null: none.
    int32_t (*dialerPageSettings)(int32_t fill, HWND page); // filled in program/program.cpp
    // Fills the list box with field's distinct values (an empty entry
    // last). Null: no field offers values.
    void (*fillFieldValues)(uint32_t field, HWND list); // filled in program/program.cpp
    // Groups the selected buttons of the current view into a new check
    // group of the style (2 check boxes, 6 radio buttons) in place of the
    // conversions' own group maker: its index, 0 when none is made (the
    // buttons stay single, selected). Null: the own maker groups them.
    uint16_t (*groupSelectedButtons)(uint16_t style); // filled by nobody yet
    // Whether text reads as a value of field's type: 0, or the message
    // that says why not. Null: every text does.
    int32_t (*checkFieldValue)(uint32_t field, const char *text); // filled in program/program.cpp
    // The field chooser on a page: WM_INITDIALOG (lParam: a SortKeyContext),
    // its controls' commands and notices, owner-draw messages, WM_DESTROY;
    // WM_COMMAND IDOK keeps the chosen fields as the shown table's key.
    // Null: no chooser (the page stays disabled).
    INT_PTR(*sortKeyChooserProc)
    (HWND page, UINT message, WPARAM wParam, LPARAM lParam); // filled in program/program.cpp
    // The found set is to be sorted again: its table's record order
    // changed (a new sort key, or its index dropped). Null: nothing kept.
    void (*markSortChanged)(AFoundSet *set); // filled in program/program.cpp
};
DialogHooks &DialogHooksTable();

// The OLE application object's modal state: a counter until OLE exists.
void OleSetModalState(int on);
int OleModalDepth();
