// Printing a document window: the print dialog (record range, form pages,
// copies, collation, print to file), the print job on the chosen printer
// with its progress dialog and abort procedure, and the page services the
// page printer of the form view uses.
//
// While a job runs, AppState word 370 holds the printer DC and the
// document's drawing words (369, 371, 372), zoom and scroll origin are the
// printer's; everything is put back when the job ends. A job the user
// stops, or a page the printer refuses, is aborted: no partial file is left
// looking complete.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/base/types.h"
#include "platform/user/commdlg.h"
#include "platform/user/dialog.h"

// Print dialog templates and kinds (the dialog's custom data).
enum : int {
    kPrintTemplateGeneral = 32706,
    kPrintTemplateForm = 32709,
    kPrintTemplateFormPages = 32701,
    kPrintProgressDialog = 32723,
};
enum : int32_t {
    kPrintKindGeneral = 4,
    kPrintKindRenderer = 8,
    kPrintKindPages = 16,
    kPrintKindForm = 1,
    kPrintKindFormPages = 2,
    kPrintKindSpecial = 32,
};

// Mode bits of PrintDocument.
enum : uint16_t {
    kPrintCurrentRecordNoDialog = 0x0001,
    kPrintNoDialog = 0x0002 | 0x0080 | 0xFF00,
    kPrintSpecialModes = 0x007C, // the window prints itself (message 1224)
};

// Messages.
enum : int32_t {
    kMsgNoDefaultPrinter = 33105,
    kMsgPrintDialogFailed = 33104,
    kMsgPaperNotTaken = 33109,
    kMsgPaperMetricsFailed = -9893,
    kMsgPageRefused = 33112,       // the document's title, why (one of the texts below)
    kTextPageRefused = 33383,      // a page was refused (SP_ERROR)
    kTextPrintoutDiskFull = 33384, // SP_OUTOFDISK
    kTextPrintoutNotMade = 33385,  // StartDoc failed
    kTextPrinterNotOpened = 33386, // no printer DC
};

// Controls of the print dialog templates.
enum : int {
    kPrintRangeText = 612,
    kFormPagesAll = 2001,
    kFormPagesCurrent = 2002,
    kFormPagesRange = 2003,
    kFormPageFirst = 2005,
    kFormPageLast = 2007,
};

// What printing asks of later subsystems (the dialog framework, the form
// view, OLE); filled by the program's assembly. Empty slots: no dialog is
// shown (cancelled), nothing is printed.
struct PrintServiceHooks {
    BOOL (*runPrintDialog)(PRINTDLGA *record);        // filled in dialogs/print_dialogs.cpp
    BOOL (*runSaveFileDialog)(OPENFILENAMEA *record); // filled in dialogs/print_dialogs.cpp
    // The progress window: made (non-zero while one exists), pumped (the
    // abort procedure: 1 go on, 0 stopped), removed; its base procedure.
    int (*createProgressDialog)(int templateId, DLGPROC procedure, HWND parent); // filled in dialogs/print_dialogs.cpp
    int (*pumpProgress)();                                                       // filled in dialogs/print_dialogs.cpp
    void (*endProgressDialog)();                                                 // filled in dialogs/print_dialogs.cpp
    INT_PTR(*baseProgressProc)
    (HWND window, UINT message, WPARAM wParam, LPARAM lParam); // filled in dialogs/print_dialogs.cpp
    // Non-zero once a stop was asked.
    int32_t (*cancelRequested)(); // filled in dialogs/print_dialogs.cpp
    // The page printer: records from..to (0, 0: the current one), form
    // pages first..last, copies; 1 when it stopped.
    int (*printRecordPages)(int32_t from, int32_t to, uint16_t firstPage, uint16_t lastPage,
                            int32_t copies); // filled in program/program.cpp
    // OLE's modal count: a modal state begins (1) or ends (0).
    void (*oleModalState)(int on); // filled in dialogs/print_dialogs.cpp, program/program.cpp
    // A view laid out by a renderer of its own (viewFlags2 0x0002: a grid
    // view's print layout) takes a printer or device mode chosen in the
    // print dialog itself: renderer is the view's grid-view field, devMode
    // a copy for it to keep. It may replace the current view data (the
    // print goes on with the view current afterwards). Empty: the common
    // take-over.
    int32_t (*viewKindPrinterChange)(void *renderer, int32_t printerChanged,
                                     HGLOBAL devMode); // filled in grid/data/table_object.cpp
    // The macro recorder: the user confirmed a print of a document window
    // in the print dialog (request as confirmed; outputFile the file a
    // print to file writes, else null). Empty: nothing is recorded.
    void (*recordPrint)(const PRINTDLGA *request, const char *outputFile); // filled in macro/editor/recorder.cpp
};
PrintServiceHooks &PrintServices();

// 1 printed; 0 not (no printer, cancelled, refused, failed).
int PrintDocument(HWND window, uint16_t mode, const PRINTDLGA *stored);
// The form pages a job prints (the print-range words, first and last page;
// the print dialog sets them), read and set.
void GetFormPageRange(int32_t *first, int32_t *last);
void SetFormPageRange(int32_t first, int32_t last);
// The length of WIN.INI's [windows] device, or 0 after message 33105.
int CheckDefaultPrinter();

UINT_PTR CALLBACK PrintHook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// The set-up hook of the print dialogs (page_setup.cpp): on its start the
// request's custom data is kept on the dialog under the program's property
// key; custom data 8 disables controls 1084, 612, 613 and 611 and answers
// the help-context query 1997 with 333339.
UINT_PTR CALLBACK PrintSetupHook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK PrintProgressProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Page services of the page printer. UsePrinterDC and StartPrinterPage
// make the printer DC the drawing, mapping and font DC (twips mapping);
// UsePrinterDC answers 1 when a stop was asked. EndPrinterPage ends the
// page; a page the printer refuses (0 or less) is remembered for the
// job's message.
int UsePrinterDC();
int StartPrinterPage(HDC dc);
int EndPrinterPage(HDC dc);
int NextPrinterFrame();

int32_t SetPrintPageFrom(int32_t page); // the old value
int32_t SetPrintPageTo(int32_t page);
int32_t GetPrintPageFrom();
int32_t GetPrintPageTo();
