// Find and replace in the text of the current view: a set-up dialog (26506)
// takes the text to find, the replacement, the range and the options; a
// modeless progress dialog (26505) then stays open while the view's text
// scan stops at each occurrence (Find Next, Replace, Replace All, Cancel).
// A result box says what was found, unless the user cancelled.
#pragma once

#include <cstdint>

#include "kestrane/formview/textscan.h"
#include "platform/base/types.h"

struct AModalState;

// Templates, controls and texts of the language module.
enum : int {
    kFindReplaceProgressTemplate = 26505,
    kFindReplaceSetupTemplate = 26506,
    kFindReplaceFindText = 100,
    kFindReplaceReplacement = 101,
    kFindReplaceRangeFirst = 110, // 110-113: ranges 1-4
    kFindReplaceRangeLast = 113,
    kFindReplaceMatchCase = 120,
    kFindReplaceWholeText = 121,
    kFindReplaceOption = 130, // scan option bit 0: memo fields only
    kFindReplaceFind = 1,     // Find (set-up), Find Next (progress)
    kFindReplaceReplace = 140,
    kFindReplaceReplaceAll = 141,
    kFindReplaceCancel = 2,
    kFindReplaceHelp = 11,
};
enum : int32_t {
    kMsgConfirmReplaceAll = 33646,
    kMsgNothingFound = 8670,
    kMsgReplacedOne = 8671,
    kMsgReplacedCount = 8672, // printf-style, the count
    kMsgSearchEnded = 8673,
    kMsgFindReplaceCaption = 8674,
    kMsgProgressSelection = 8675,
    kMsgProgressRecord = 8676,
    kMsgProgressRecords = 8677,
    kMsgProgressObject = 8678,
    kMsgRangeFieldEditor = 8655, // range 2's caption by origin
    kMsgRangeFormView = 8656,
    kMsgRangeOtherView = 8657,
};
constexpr int kFindReplaceTextBytes = 128;

// Bits of FindReplaceState::searchFlags.
enum : uint16_t { kSearchMatchCase = 0x0001, kSearchWholeText = 0x0002 };

// The state of one find-and-replace run, the scan state first so that the
// whole can be the scan callback's argument.
struct FindReplaceState {
    TextScanState scan;
    uint16_t searchFlags;
    HWND dialog;         // the dialog open: set-up, then progress
    uint16_t resultCode; // the last button: 1, 140, 141 or 2
    int32_t matchCount;
    uint16_t origin;
    char findText[kFindReplaceTextBytes];
    char replaceText[kFindReplaceTextBytes];
};

// Runs the whole find and replace from origin (1 the field editor, 2 a form
// view in design, 3 other views) and returns after the result box.
void RunTextScanDialog(uint16_t origin);
// The scan callback: 1 to go on with the next text, 0 to stop.
int FindReplaceInText(void *state);
// Enables buttons 1, 140 and 141 (disabled when first is set), waits until
// a button is pressed, disables the three again and returns the button.
// Replace All asks kMsgConfirmReplaceAll first; No waits again. A dialog
// that went away, or the program's end, is Cancel.
uint16_t WaitForFindReplaceButton(HWND dialog, int first);

// The modal state kept while the scanner runs (the main frame and the
// palettes disabled): made and begun, ended and deleted.
AModalState *NewScanModalState();
void DeleteScanModalState(AModalState *state);
