// ZVCPRR10: printer access, a module loaded by name ("zvcprr10.dll") and
// bound by entry name: opening and closing printers, their driver, and the
// device mode (size query, the printer's own mode, a caller's mode merged
// over it). Ordinal 2 is the page set-up dialog, which here has no window
// and answers Cancel.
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
}
