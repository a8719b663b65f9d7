// What a modal dialog changes and puts back (AModalState), and the runners
// that wrap every system dialog call of the program in one: while a modal
// dialog runs, the main frame, the properties palette, the icon bars and
// the current document's add-field window are disabled, OLE is told, and
// the main frame's help-context property (atom 13) names the dialog.
// Every way out of a runner restores the state.
#pragma once

#include <cstdint>

#include "platform/base/types.h"
#include "platform/user/commdlg.h"
#include "platform/user/dialog.h"

// The add-field window as a modal dialog found it: shown, hidden, or not
// known (no document open).
enum class ModalFieldList : int { kOff = 0, kOn = 1, kMixed = 2 };

// The atom value of the main frame's help-context property.
constexpr int kHelpContextAtomValue = 13;

struct AModalState {
    int32_t paletteEnabled = 1;
    ModalFieldList fieldList = ModalFieldList::kOff;
    int32_t barSet0 = 0;
    int32_t barSet1 = 0;
    int32_t mainFrameEnabled = 1;
    uint32_t formerHelpContext = 0;
    bool helpContextSet = false; // Save changed the property

    // Save, then OLE told that a modal dialog begins. Null does nothing.
    static void BeginModal(AModalState *state, uint32_t helpContext, HWND parent);
    // OLE told that it ends, then Restore. Null does nothing.
    static void End(AModalState *state);
    static void Save(AModalState *state, uint32_t helpContext, HWND parent);
    static void Restore(AModalState *state);
};

// The main frame's help-context property (0 when none or no atoms).
uint32_t MainFrameHelpContext();

INT_PTR RunModalDialogBoxParam(HINSTANCE module, LPCSTR templateName, HWND parent, DLGPROC procedure, LPARAM param);
INT_PTR RunModalDialogBox(HINSTANCE module, LPCSTR templateName, HWND parent, DLGPROC procedure);
INT_PTR RunModalDialogBoxIndirectParam(HINSTANCE module, LPCDLGTEMPLATEA dialogTemplate, HWND parent, DLGPROC procedure,
                                       LPARAM param);
INT_PTR RunModalDialogBoxIndirect(HINSTANCE module, LPCDLGTEMPLATEA dialogTemplate, HWND parent, DLGPROC procedure);
BOOL RunPrintDialog(PRINTDLGA *record);
BOOL RunChooseFontDialog(CHOOSEFONTA *record);
// The open and save runners put the current directory back when the user
// cancelled (or the dialog failed).
BOOL RunSaveFileDialog(OPENFILENAMEA *record);
BOOL RunOpenFileNameDialog(OPENFILENAMEA *record);

// Creates a dialog modelessly from template (type 5) of the language
// module; null when the template was not found.
HWND CreateDialogFromResource(HINSTANCE module, LPCSTR templateName, HWND parent, DLGPROC procedure, LPARAM param);

// Enables or disables the palette window; its former state, 1 when there
// is no palette window.
int32_t EnablePaletteWindow(int32_t enable);

// Places a page under a tab box (tab height: the tab box's 16-bit window
// word at 6); AlignRectUnderControl only computes left, top and right.
constexpr int kTabHeightWord = 6;
void AlignWindowUnderControl(HWND parent, HWND window, HWND tabBox);
void AlignRectUnderControl(HWND parent, RECT *rect, HWND tabBox);
// Places a tabbed dialog's page inside its frame control: 10 and 15 pixels
// in from the frame's left and top, no larger than the frame less 2.
void PlacePageInFrame(HWND dialog, HWND page, int frameId);

// 1 when there is a message parent and an active view window, and the
// message parent is that view or no modeless-modal dialog.
int IsDialogFreeMessageParent();
