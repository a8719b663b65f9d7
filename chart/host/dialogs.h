// The engine's own modal dialogs: the chart-type, paste-special and
// range-options dialogs, run on templates of the language library, and the
// host told of every dialog that opens and closes and of help asked for.
#pragma once

#include <cstdint>

#include "chart/core/instance.h"
#include "platform/base/api.h"
#include "platform/base/types.h"
#include "platform/user/dialog.h"
#include "platform/user/messages.h"

// Control ids the dialogs share with their templates.
constexpr int CHT_DLG_HELP = 103;
constexpr int CHT_DLG_STYLE_LIST = 105;
constexpr int CHT_DLG_TYPE_HIDDEN = 106;
constexpr int CHT_DLG_PREVIEW = 107;
constexpr int CHT_DLG_HOST_COLOURS = 108;
constexpr int CHT_DLG_MAKE_DEFAULT = 110;
constexpr int CHT_DLG_RANGE_CHOICE = 0x7B;
constexpr uint16_t CHT_DIALOG_SET_DEFAULT = 4097;
constexpr uint16_t CHT_DIALOG_ANOTHER_STYLE = 4098;
// Posted by the properties palette when it changed the chart's type while
// a chart dialog is open.
constexpr UINT CHT_WM_STYLE_CHANGED = WM_USER + 1;
constexpr uint16_t CHT_DIALOG_PASTE_SPECIAL = 4099;
constexpr uint16_t CHT_DIALOG_RANGE_OPTIONS = 4134;
// The paste option boxes, in the order of ChtDialogState::paste_options.
constexpr int CHT_DLG_PASTE_BOXES[4] = {115, 116, 119, 121};

// Tells the current chart's host that a dialog opens (nonzero) or has
// closed (0); the host's answer.
KST_API intptr_t NotifyHostOfDialogBoxState(int32_t open);
// Passes a dialog's help request to the current chart's host.
KST_API intptr_t NotifyHostOfRequestedHelp(int32_t ignored);

KST_API INT_PTR CALLBACK ChtTypeDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
KST_API INT_PTR CALLBACK ChtSetDefaultDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
KST_API INT_PTR CALLBACK ChtMakeAnotherStyleDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
KST_API INT_PTR CALLBACK ChtPasteSpecialDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
KST_API INT_PTR CALLBACK ChtMakeRangeOptionsDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);

// The style list 105 of a chart dialog filled from the user's style
// directory (else the engine's own), the default style selected and made
// the chart's style file, and the preview drawn.
void chFillStyleList(ChtInstance *chart, HWND dialog);
// List 105 filled with the files matching pattern (a path with wild cards;
// null lists nothing), by name without extension; the one named style
// (ignoring case) selected. When style is empty or matches no file, the
// first entry is selected and style (CHT_STYLE_PATH_BYTES) becomes its name
// with the default extension.
void chListStyleFiles(HWND dialog, const char *pattern, char *style);
// The style selected in list 105 made the chart's style file (the module's
// style directory + the name + the default extension); false when none is
// selected or the path would not fit.
bool chTakeChosenStyle(HWND dialog, ChtInstance *chart);

// The style preview in frame 107: the chart style `subtype` drawn in the
// chart's style file (with its host-colours flag) at the frame's size,
// kept as the module's current preview bitmap and shown.
void chDrawStylePreview(HWND dialog, int32_t subtype);
// Repaints the preview frame and copies the bitmap to its top-left corner.
void chShowPreviewBitmap(HWND dialog, HBITMAP bitmap);
// Repaints the preview frame (control 107) and answers the dialog's DC to
// draw over it, with the frame's box in the dialog's coordinates; null
// (nothing to release) when the dialog has no frame or no DC.
HDC chRepaintPreviewFrame(HWND dialog, RECT *box);
// Deletes the current preview bitmap.
void chDeletePreview(void);

// Runs a dialog of the language library over the chart (made current for
// its time) between the two host notifications; the dialog's result.
INT_PTR chRunChartDialog(ChtInstance *chart, uint16_t template_id, HWND owner, DLGPROC procedure);

// The chart-type dialog of a new chart, owned by the host window (else the
// window host attribute 0xF00C names, else the active window); false when
// cancelled.
bool chRunChartTypeDialog(ChtInstance *chart);
// The another-style dialog; 1 when a style file was chosen (it is then the
// chart's style file path).
int32_t chRunAnotherStyleDialog(ChtInstance *chart, HWND owner);
// Property 0xAF04: the another-style dialog over the host window, then the
// chart saved as the style file chosen, the palette told (0xAF05) and the
// chart laid out again; 5 when the save failed, else 2.
int32_t chMakeAnotherStyle(ChtInstance *chart);
// The system's file dialog for style files, in save (nonzero) or open mode:
// the directory in and out (525 bytes, kept with its trailing separator),
// the file name out; 0 when cancelled or when the language library lacks
// the filter (string 332) or, in open mode, the title (string 381).
int32_t chRunStyleFileDialog(HWND dialog, char *directory, char *name, int32_t save);
// The style file chooser of the chart command: the file dialog in open
// mode over directory (in and out) on the host window, the file-dialog flag
// set while it is up; true when a file was chosen (its name in name, 525
// bytes).
bool chChooseStyleFile(ChtInstance *chart, char *directory, char *name);
// The range-options dialog over the instance's host window; 1 after OK.
int32_t chRunRangeOptionsDialog(ChtInstance *chart);
// The paste-special dialog over the instance's host window; 0 when the
// paste is to be dropped.
int32_t chRunPasteSpecialDialog(ChtInstance *chart);

// The another-style dialog of the chart command (true when the chart was
// saved as the chosen style).
bool chRunStyleDialog(ChtInstance *chart, int32_t dialog);
// The set-default dialog of the chart command, over the active window.
void chRunSetDefaultDialog(ChtInstance *chart);
