// The printer the program lays out for: its names from the profile
// ("windows"/"device" = "device,driver,port"), the printer state, the
// printer-access library (zvcprr10.dll), the printer reference information
// context that fonts are made for, and the device contexts and device modes
// of views. Every context is in the twips mapping (1440 per inch).
//
// Without the printer-access library, set-up reports it once (message 33357
// naming it) and goes on as "no printer": screen-compatible contexts and
// printer state 0.
#pragma once

#include <cstdint>

#include "platform/base/types.h"
#include "platform/gdi/printer.h"

constexpr int kPrinterDeviceSize = 160;
constexpr const char *kPrinterAccessLibrary = "zvcprr10.dll";

enum : int32_t {
    kPrinterStateUnknown = 0, // the device-mode query failed or was not asked
    kPrinterStateNoDevMode = 1,
    kPrinterStateReady = 2,
    kPrinterStateTTY = 3, // ready; the text-only driver: fonts for the screen
};

// The lock that printer set-up and FreeTypefaceTable share.
class PrinterLockGuard {
  public:
    PrinterLockGuard();
    ~PrinterLockGuard();
    PrinterLockGuard(const PrinterLockGuard &) = delete;
    PrinterLockGuard &operator=(const PrinterLockGuard &) = delete;
};

// Anisotropic mapping, 1440 logical units per inch on the device.
void SetTwipsMapping(HDC dc);
int SetUpPrinterDC(int reread);
int SetUpPrinterDCAgain(int reread);
// The printer reference information context; set up on first use.
HDC GetPrinterInfoDC();
int32_t GetPrinterState();
const char *GetPrinterDevice();
const char *GetPrinterDriverName();
const char *GetPrinterPort();
int PrinterChanged();
// Makes the printer chosen in a print dialog the configured one: 1 when its
// device differs from the one before, 0 when it is the same; -1 when the
// names do not fit the printer's name buffer (nothing changes: a name is
// never cut short).
int TakeOverPrinterNames(const char *device, const char *driver, const char *port);
// In/out: a view's device mode block (or null); the new one or null.
HGLOBAL GetPrinterDevMode(HGLOBAL *devMode);
HDC CreateViewDeviceContext(HGLOBAL *devMode, int full);
int GetViewOrientation(int *hasOrientation, HGLOBAL devMode);
int SetViewOrientation(int landscape, HGLOBAL devMode, int relayout);
// Gives a device mode block the orientation (1 portrait, 2 landscape),
// marking the field as set; 0 without a block or for another value.
int SetPrinterOrientation(HGLOBAL devMode, int orientation);
int SetDevModePaperSize(DEVMODEA *mode, int16_t code, int32_t width, int32_t height);
int PaperSizeFromDriver(const DEVMODEA *mode, RECT *page, int swap);
void RelayoutAllDocuments(HGLOBAL typefaceMap);
// Frees the reference context and the library (program end, tests).
void StopPrinterServices();
