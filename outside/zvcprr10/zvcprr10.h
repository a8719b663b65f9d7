// ZVCPRR10: printer access, a module loaded by name ("zvcprr10.dll") and
// bound by entry name: opening and closing printers, their driver, and the
// device mode (size query, the printer's own mode, a caller's mode merged
// over it). Ordinal 2 is the page set-up dialog, which here has no window
// and answers Cancel. cSetupDlg runs a tabbed set-up dialog described by a
// record of 32-bit words; DelResId removes a control from one of its pages.
//
// Printers are the platform's (WIN.INI [devices], with the default "PDF
// Printer" on "KSTPDF,PDF:").
#pragma once

#include "platform/base/types.h"
#include "platform/gdi/printer.h"

// DocumentProperties modes.
#define DM_IN_BUFFER 8
#define DM_OUT_BUFFER 2
#define DM_IN_PROMPT 4

typedef struct _DRIVER_INFO_1A {
    LPSTR pName;
} DRIVER_INFO_1A;

constexpr int kPrinterAccessPageSetupOrdinal = 2;

// The tabbed set-up record: all words 32-bit little-endian. Header: 80,
// owner window, 20, 2000, frame procedure, resource module, 6; then seven
// page records of 52 bytes: template name, title, owner, page procedure,
// style bits, page parameter, initialisation function and its argument,
// termination function and its argument, 8416, the address of the print
// page window variable, 0. The words that stood for addresses hold 1-based
// indexes into the reference list handed beside the record (0: none).
constexpr DWORD kSetupMagic = 80;
constexpr size_t kSetupHeaderSize = 28, kSetupPageSize = 52, kSetupPageCount = 7;
constexpr size_t kSetupRecordSize = kSetupHeaderSize + kSetupPageSize * kSetupPageCount; // 392
// Byte offsets inside a page record.
enum SetupPageField : size_t {
    kSetupTemplate = 0,
    kSetupTitle = 4,
    kSetupOwner = 8,
    kSetupProc = 12,
    kSetupStyle = 16,
    kSetupParam = 20,
    kSetupInit = 24,
    kSetupInitArg = 28,
    kSetupTerm = 32,
    kSetupTermArg = 36,
    kSetupFlags = 40,
    kSetupPageVar = 44,
    kSetupReserved = 48,
};
// Sent to a page when its tab becomes the active one; wParam is the print
// page window variable of its record (an HWND *), or 0.
constexpr UINT kSetupPageActivate = 5344;
// The frame's Apply button (sent on to every page).
constexpr int kSetupApply = 311;
// The frame's buttons that belong to pages: the paper page's Add and
// Remove, the style page's Font, the printer set-up.
constexpr int kSetupAdd = 105, kSetupRemove = 160, kSetupFont = 122, kSetupPrinter = 2002;
// The tab buttons' first control id.
constexpr int kSetupFirstTab = 0x7100;

extern "C" {
// TRUE and a handle for a known printer.
typedef BOOL (*OpenPrinterFn)(LPCSTR name, HANDLE *printer, const void *defaults);
typedef BOOL (*ClosePrinterFn)(HANDLE printer);
// Level 1: a DRIVER_INFO_1A with the driver's name behind it in buffer.
// FALSE with *needed set when the buffer is too small.
typedef BOOL (*GetPrinterDriverFn)(HANDLE printer, LPCSTR environment, DWORD level, BYTE *buffer, DWORD size,
                                   DWORD *needed);
// Mode 0: the size of a device mode (-1 for an unknown printer). With
// DM_OUT_BUFFER the printer's mode, with DM_IN_BUFFER the fields marked in
// input merged over it, written to output: IDOK (1), or -1 when it fails.
typedef LONG (*DocumentPropertiesFn)(HWND window, HANDLE printer, LPCSTR device, DEVMODEA *output,
                                     const DEVMODEA *input, DWORD mode);
// The page set-up dialog: FALSE (cancelled).
typedef BOOL (*PageSetupFn)(void *request);
// A page's initialisation or termination function.
typedef int32_t (*SetupPageFn)(void *argument);
// Runs the tabbed set-up dialog: 1 when confirmed (every page accepted OK),
// 2 when cancelled, -1 for a record that does not read (short, not 80, a
// reference out of the list, no page) or a dialog that cannot be made.
typedef INT_PTR (*SetupDlgFn)(const BYTE *record, DWORD size, void *const *refs, DWORD refCount);
// Removes control id from a page: TRUE when it was there.
typedef BOOL (*DelResIdFn)(HWND page, int id);
}
