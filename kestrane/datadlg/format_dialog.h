// The display-format dialog: edits one display-format record (a compiled
// format) by its kind (none, date, time, number, currency, text) and the
// kind's details, with a live sample, and compiles a new record on OK.
// It runs modally (RunDisplayFormatDialog) or as a hidden instance whose
// messages the palette forwards to DisplayFormatDlgProc.
#pragma once

#include <cstdint>

#include "kestrane/datadlg/format_kinds.h"
#include "platform/base/types.h"
#include "platform/user/dialog.h"

struct AJoin;

constexpr int32_t kDisplayFormatDialog = 32724;

// Controls of the dialog besides the kind radios and the choice boxes.
enum : int {
    kTextFormatBox = 109,
    kFormatSampleText = 116,
    kTimeGroupLabel = 117,
    kFormatFlagCheck = 140,
    kFormatApplyCommand = 149,
    kFormatCodeEdit = 152,
    kFormatCodeDescription = 153,
};

constexpr int kFormatSampleRoom = 100;

// The record the dialog procedure works on (hung on the dialog window).
struct FormatDialogState {
    HWND dialog = nullptr;
    uint8_t *format = nullptr; // the display-format record being edited
    FormatKindWord kind = 0;   // the kind word
    uint8_t sampleDate[kFormatSampleRoom] = {};
    uint8_t sampleTime[kFormatSampleRoom] = {};
    uint32_t filling = 0;     // nonzero: sample refreshes are skipped
    bool modal = false;       // OK and Cancel end the modal run (1, 0)
    bool showingCode = false; // the dialog itself writes code field 152
};

// What the palette adds to the dialog (empty slots: nothing).
struct FormatDialogHooks {
    // Fills currency box 114 and list 151; the position to select.
    int (*fillCurrencies)(HWND dialog) = nullptr;
    // Applies the dialog's format to the palette's selection.
    void (*applyToSelection)(HWND dialog) = nullptr;
    // The decimal places of the picture in box 108 or 114, and the picture
    // (a buffer of kFormatSampleRoom bytes) given count places (empty: a box
    // filled again keeps only its entry).
    int (*pictureDecimals)(HWND dialog, int box, const char *picture) = nullptr;
    void (*setPictureDecimals)(HWND dialog, int box, char *picture, int count) = nullptr;
};
FormatDialogHooks &DisplayFormatDialogHooks();

// Runs the dialog on record (a display-format record buffer, empty or
// holding the current format); *kindWord goes in and comes back. The
// dialog's result: 1 OK, 0 Cancel, -1 when it could not run.
INT_PTR RunDisplayFormatDialog(uint8_t *record, FormatKindWord *kindWord);
// The state's date and time samples from the program's current date and
// time (flag byte 0x80 where there is no value).
void FillFormatDialogSamples(FormatDialogState *state);
// A modeless instance of the dialog over owner, made hidden for state (its
// record and kind word set); when dialog is one already, its controls are
// filled again for state instead; procedure (null: DisplayFormatDlgProc)
// runs it. The window; null when it cannot be made.
INT_PTR CALLBACK DisplayFormatDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
HWND LoadModelessFormatDialog(HWND dialog, HWND owner, FormatDialogState *state, DLGPROC procedure = nullptr);
// Compiles the record from the controls; the checked kind radio, 0 when
// nothing was built.
int BuildDisplayFormatFromControls(HWND dialog, FormatDialogState *state);
void UpdateFormatSample(FormatDialogState *state);
void UpdateFormatSampleOfDialog(HWND dialog);

// Runs the dialog on format of join's display-format table (its number
// part; 0 or one beyond the table: no format yet) with *kindWord. Nonzero
// when the user chose a new or changed format: *number is then its number
// in the table (0 for no format). A format the table cannot take changes
// nothing (0).
int32_t EditDisplayFormat(AJoin *join, uint16_t *number, uint16_t format, FormatKindWord *kindWord);
