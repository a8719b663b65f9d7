// Dialogs on screen for the IDE and for scripts: running a dialog in a
// window of its own (the IDE's slot 9), showing a dialog that a script asks
// for (a dialog's Show), the bookkeeping of open dialog windows (modal ones
// disable the IDE), the script binding that declares every dialog as a
// script global of its document, and the editor's messages.
#pragma once

#include <cstdint>

#include "ide/dialog/editor.h"

namespace zsdo {

class DesignDialog;

enum : uint8_t {
    kModeModeless = 0,
    kModeModal = 1,
};
// Refusals of showing a dialog.
constexpr int32_t kShowNeedsModal = 13017;
constexpr int32_t kShowModelessUnderModal = 13052;
constexpr int32_t kShowShownAlready = 13055;
// The script global of a dialog.
constexpr uint32_t kDialogGlobalType = 0x8209;
constexpr uint32_t kDialogGlobalFlags = 0x4001;

// Runs the dialog with that id in a window of its own (modal for mode 1,
// when the call returns once the window has closed): a code for the IDE.
int32_t runDialogForIde(DocumentContext *document, uint32_t id, uint8_t mode);
// Shows a dialog as a script's Show or a test run asks: the site runs it.
int32_t showDialog(EditorInstance *editor, DialogItem *dialog, uint8_t mode, bool return_to_editor);
// Whether a running dialog's modal window may close now.
bool closingDecision(DesignDialog *node);

// Window bookkeeping of a run instance's window.
void windowOpened(DesignDialog *node);
void windowClosed(DesignDialog *node);

// Opens the document's own module and declares its dialogs there: 1, or 4
// when the host refuses the module.
int32_t bindDocument(DocumentContext *document);
void unbindDocument(DocumentContext *document);

// Shows a text of the language library in the editor's message box when
// the document has an editor window (else nothing is shown).
void showEditorMessage(DocumentContext *document, uint32_t text);

} // namespace zsdo
