// Progress of long operations: the progress gauge and the progress windows.
//
// The gauge is a stack of gauge states driven by five calls. Its dialog
// (template 32415: message line 100, bar 113 of class "GasGauge", Cancel)
// stays hidden for the first three seconds of an operation; a gauge shown
// disables the main frame, takes the wait cursor's place and is repainted
// at most every 500 ms. The same calls drive the data-access library's
// progress (the host services' progress slots).
//
//   BeginProgressGauge(2);
//   SetProgressGaugeMessage(steps, kind);          // phase 1
//   while (work) if (StepProgressGauge()) break;   // non-zero: cancelled
//   SetProgressGaugeMessage(steps, kind);          // phase 2 ...
//   EndProgressGauge();                            // on every path
//
// Progress windows are modeless dialogs made for printing (32723) and for
// running macros (32702); they nest, each disabling its parent.
//
// The cancel request is one flag of this file: BeginProgressGauge and
// CreatePrintProgressDialog clear it, a Cancel button sets it and
// EndProgressGauge leaves it set, so an outer gauge sees an inner gauge's
// cancel at its next step.
#pragma once

#include <cstdint>

#include "platform/base/types.h"
#include "platform/user/dialog.h"
#include "platform/user/messages.h"

// Templates and controls.
enum : int {
    kGaugeDialogTemplate = 32415,
    kMacroProgressTemplate = 32702,
    kPrintProgressTemplate = 32723,
    kGaugeMessageItem = 100,
    kGaugeBarItem = 113,
};

// Commands of the GasGauge control (WM_COMMAND: id in wParam, value in
// lParam); each repaints the whole control.
enum : UINT {
    kGaugeSetBarColor = 100,
    kGaugeSetEmptyColor = 101,
    kGaugeSetTotal = 102,
    kGaugeSetPosition = 103,
};

// Settings (section 323): where the gauge dialog and the progress windows
// were last. -9999 in 369/370 keeps progress windows off the screen.
enum : int32_t {
    kSettingProgressLeft = 369,
    kSettingProgressTop = 370,
    kSettingGaugeLeft = 371,
    kSettingGaugeTop = 372,
};
constexpr int32_t kNoStoredPosition = INT32_MIN; // 0x80000000
constexpr int32_t kOffScreenPosition = -9999;

// Timing of the gauge (GetTickCount milliseconds).
constexpr uint32_t kGaugeShowDelay = 3000;
constexpr uint32_t kGaugeUpdateInterval = 500;
constexpr uint32_t kGaugeFullBarMinimum = 125;

// The gauge.
void BeginProgressGauge(uint16_t phaseCount);
// kind: 0 none, 1-11 texts 496-506, 12 text 509, 13 text 38016.
void SetProgressGaugeMessage(uint32_t steps, int32_t kind);
void SetProgressGaugePhaseSteps(uint32_t steps);
int32_t StepProgressGauge(); // non-zero: cancelled
void EndProgressGauge();
void FreeProgressGaugeRecords();
ATOM RegisterGasGaugeClass(HINSTANCE instance);

// The cancel flag and the gauge dialog on screen (the wait cursor's place;
// 0 while none is shown).
int32_t ProgressCancelRequested();
void RequestProgressCancel();
HWND ShownProgressGaugeWindow();

// Progress windows. CreatePrintProgressDialog answers non-zero while an
// active progress window exists; PumpProgressWindowMessages (also the
// printing abort function) answers 1 to go on, 0 when cancelled.
int CreatePrintProgressDialog(int templateId, DLGPROC procedure, HWND parent);
int PumpProgressWindowMessages();
void EnableMainFrameForPrint();
bool ProgressGaugeIsDialogMessage(MSG *message);
HWND ActiveProgressWindow();

// The progress windows' procedure and the handlers another dialog's
// procedure calls directly.
INT_PTR CALLBACK ProgressDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK GaugeDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR InitProgressDialogCommon(HWND window, WPARAM wParam, LPARAM lParam);
void OnProgressDialogCommand(HWND window, int id, LPARAM lParam, int code);
void OnProgressDialogMove(HWND window, int x, int y);
void OnProgressDialogNcDestroy(HWND window);
// Whether the dialog's WM_INITDIALOG has placed it (moves before do not
// count as the user's).
bool IsProgressDialogPlaced(HWND window);

// Puts the gauge into the shell's progress slots (the data-access
// library's host services): begin pushes a one-phase gauge, a range gives
// the steps of the next message's phase.
void InstallProgressHostServices();

// Fills the print job's slots of the dialog framework (viewsvc/print.h):
// the print and save dialogs, the progress window, the cancel flag, OLE's
// modal count.
void InstallPrintDialogServices();
