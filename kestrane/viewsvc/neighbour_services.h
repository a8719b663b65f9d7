// Services of later subsystems (the form view's current object, the
// macros, OLE, mail and HTML output, the chrome) that the views call by
// their own names. Each goes through one slot of NeighbourServices(),
// filled by the subsystem that has it; an empty slot gives the answer
// stated beside the function ("not available": nothing done, 0).
#pragma once

#include <cstdint>
#include <string>

#include "platform/base/types.h"

struct AJoin;
struct CompiledExpressionRecord;

struct NeighbourServiceHooks {
    // Form view: the current object's command 4207 (flags 0: the user
    // chooses); the import of records into a new document window of the
    // current join; the paste-special dialog and its paste; toggles a view
    // option (1284-1286).
    int32_t (*runCurrentObjectDialog)(int32_t flags); // filled by nobody yet
    int32_t (*importToNewWindow)();                   // filled by nobody yet
    int32_t (*pasteSpecialFromClipboard)();           // filled by nobody yet
    void (*toggleViewOption)(uint16_t optionId);      // filled by nobody yet
    // The view named name made when no view has it (null: not made): the
    // form the table's driver describes; whether join's document has an
    // active in-place frame (OLE).
    HGLOBAL (*makeNamedView)(const char *name);         // filled in program/program.cpp
    int32_t (*isOleDocumentInPlaceActive)(AJoin *join); // filled by nobody yet
    // Outside services: mailing the current view; the spell check over the
    // current view.
    int32_t (*mailCurrentView)();            // filled in program/program.cpp
    int32_t (*runSpellCheck)(int32_t scope); // filled in program/program.cpp
    // Form view: the current view written as HTML pages to the file the
    // file dialog chose; the web save dialog that chooses it (size bytes of
    // file, in and out; 1 after OK).
    int32_t (*writeViewHtmlPages)(HWND dialog, const char *file);       // filled in datadlg/websave.cpp
    int32_t (*chooseWebPagesFile)(HWND owner, char *file, size_t size); // filled in datadlg/websave.cpp
    // OLE: the insert-object dialog over the view window; the object chosen
    // is placed in the view (0: none placed).
    int32_t (*insertOleObject)(HWND view); // filled by nobody yet
    // Chrome: the document's mode changed on window.
    int32_t (*notifyViewModeChange)(uint16_t modeWord, HWND window); // filled by nobody yet
    // Finds: the text a find-operator code (3800-3815) inserts, into
    // buffer (size bytes); 0 when the code has none.
    int (*codeDisplayText)(int code, char *buffer, int size); // filled in program/program.cpp
    // Macros: runs macro number index of the current document; the macro
    // bound to key in the key table of keyTable's view (-2 none); the
    // macro attached to the view.
    int32_t (*runMacroInCurrentDocument)(int32_t index);          // filled in macro/model/macro_queue.cpp
    int32_t (*findMacroByKey)(const void *keyTable, int32_t key); // filled in macro/model/macro_queue.cpp
    void (*runAttachedMacro)();                                   // filled in program/program.cpp
    // Queries: the formula dialog over *formula (compiled against join, or
    // null); 1 on OK with the chosen formula in *formula (the caller's, the
    // old one freed) and its display text in *text, 0 when cancelled.
    int32_t (*runFormulaDialog)(HWND owner, AJoin *join, CompiledExpressionRecord **formula,
                                std::string *text); // filled in program/program.cpp
};
NeighbourServiceHooks &NeighbourServices();

// Not available without their slot: each answers 0 and does nothing.
int32_t RunCurrentObjectDialog(int32_t flags);
int32_t ImportToNewWindow();
int32_t PasteSpecialFromClipboard();
int32_t IsOleDocumentInPlaceActive(AJoin *join);
int32_t MailCurrentView();
int32_t RunSpellCheck(int32_t scope);
int32_t WriteViewHtmlPages(HWND dialog, const char *file);
int32_t ChooseWebPagesFile(HWND owner, char *file, size_t size);
int32_t InsertOleObject(HWND view);
int32_t NotifyViewModeChange(uint16_t modeWord, HWND window);
int32_t RunMacroInCurrentDocument(int32_t index);
// The display text of a find-operator code into buffer: 0 (and an empty
// buffer) without one or without the slot. The formula's code (3815) runs
// the formula dialog from the expression buffer holds and gives the chosen
// formula's text (0 when none was chosen).
constexpr int32_t kFormulaCode = 3815;
int32_t CodeDisplayText(int32_t code, char *buffer, int32_t size);
// The formula dialog (see the slot): 0, as cancelled, without the slot or a
// join.
int32_t RunFormulaDialogForText(HWND owner, AJoin *join, CompiledExpressionRecord **formula, std::string *text);
// Nothing without its slot.
void ToggleViewOption(uint16_t optionId);
void RunAttachedMacroOfView();
// The macro bound to key in the key table of keyTable's view (a ViewData):
// its number, -2 when none (always without the macro slot).
constexpr int32_t kNoMacroForKey = -2;
int32_t FindMacroByKey(const void *keyTable, int32_t key);
// The current join's view named name (case ignored); made through the
// OLE slot when absent; null when there is none and none is made.
HGLOBAL FindOrCreateNamedView(const char *name);
