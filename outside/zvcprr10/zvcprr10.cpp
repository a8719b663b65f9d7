// Printer access over the platform's printers.
#include "outside/zvcprr10/zvcprr10.h"
#include "platform/user/commdlg.h"

#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "platform/kernel/module.h"

namespace {

constexpr LONG kFailed = -1;
constexpr LONG kDone = 1; // IDOK

// Open printers by handle (handle = index + 1; an empty name is closed).
struct AccessState {
    std::mutex mu;
    std::vector<std::string> open;
};
AccessState &State() {
    static AccessState state;
    return state;
}

bool Known(LPCSTR device) {
    DEVMODEA mode;
    return device && KstPrinterDefaults(device, &mode);
}

std::string NameOf(HANDLE printer) {
    AccessState &s = State();
    std::lock_guard<std::mutex> lock(s.mu);
    uint32_t v = printer.Value();
    return v >= 1 && v <= s.open.size() ? s.open[v - 1] : std::string();
}

// The fields a caller marks in its mode replace the printer's.
void Merge(const DEVMODEA &in, DEVMODEA *out) {
    DWORD f = in.dmFields;
    if (f & DM_ORIENTATION)
        out->dmOrientation = in.dmOrientation;
    if (f & DM_PAPERSIZE)
        out->dmPaperSize = in.dmPaperSize;
    if (f & DM_PAPERLENGTH)
        out->dmPaperLength = in.dmPaperLength;
    if (f & DM_PAPERWIDTH)
        out->dmPaperWidth = in.dmPaperWidth;
    if (f & DM_SCALE)
        out->dmScale = in.dmScale;
    if (f & DM_COPIES)
        out->dmCopies = in.dmCopies;
    if (f & DM_PRINTQUALITY)
        out->dmPrintQuality = in.dmPrintQuality;
    if (f & DM_COLOR)
        out->dmColor = in.dmColor;
    if (f & DM_DUPLEX)
        out->dmDuplex = in.dmDuplex;
    if (f & DM_YRESOLUTION)
        out->dmYResolution = in.dmYResolution;
    if (f & DM_COLLATE)
        out->dmCollate = in.dmCollate;
    out->dmFields |= f & (DM_ORIENTATION | DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH | DM_SCALE | DM_COPIES |
                          DM_PRINTQUALITY | DM_COLOR | DM_DUPLEX | DM_YRESOLUTION | DM_COLLATE);
}

} // namespace

extern "C" {

KST_EXPORT BOOL OpenPrinter(LPCSTR name, HANDLE *printer, const void *) {
    if (!printer)
        return FALSE;
    *printer = HANDLE();
    if (!Known(name))
        return FALSE;
    AccessState &s = State();
    std::lock_guard<std::mutex> lock(s.mu);
    s.open.push_back(name);
    *printer = HANDLE::FromValue(uint32_t(s.open.size()));
    return TRUE;
}

KST_EXPORT BOOL ClosePrinter(HANDLE printer) {
    AccessState &s = State();
    std::lock_guard<std::mutex> lock(s.mu);
    uint32_t v = printer.Value();
    if (v < 1 || v > s.open.size() || s.open[v - 1].empty())
        return FALSE;
    s.open[v - 1].clear();
    return TRUE;
}

KST_EXPORT BOOL GetPrinterDriver(HANDLE printer, LPCSTR, DWORD level, BYTE *buffer, DWORD size, DWORD *needed) {
    std::string name = NameOf(printer);
    DEVMODEA mode;
    if (name.empty() || level != 1 || !KstPrinterDefaults(name.c_str(), &mode))
        return FALSE;
    char driver[CCHDEVICENAME + 1] = "KSTPDF";
    DWORD want = DWORD(sizeof(DRIVER_INFO_1A) + std::strlen(driver) + 1);
    if (needed)
        *needed = want;
    if (!buffer || size < want)
        return FALSE;
    auto *info = reinterpret_cast<DRIVER_INFO_1A *>(buffer);
    char *text = reinterpret_cast<char *>(buffer + sizeof(DRIVER_INFO_1A));
    std::memcpy(text, driver, std::strlen(driver) + 1);
    info->pName = text;
    return TRUE;
}

KST_EXPORT LONG DocumentProperties(HWND, HANDLE printer, LPCSTR device, DEVMODEA *output, const DEVMODEA *input,
                                   DWORD mode) {
    std::string name = device && *device ? std::string(device) : NameOf(printer);
    DEVMODEA own;
    if (name.empty() || !KstPrinterDefaults(name.c_str(), &own))
        return kFailed;
    if (mode == 0)
        return LONG(sizeof(DEVMODEA));
    if (!(mode & DM_OUT_BUFFER))
        return kDone;
    if (!output)
        return kFailed;
    if ((mode & DM_IN_BUFFER) && input)
        Merge(*input, &own);
    std::memcpy(output, &own, sizeof own);
    return kDone;
}

// Page set-up: the platform's page set-up dialog over the printer's papers
// and orientations, on the request given (a PAGESETUPDLGA); the device mode
// it hands back holds the choice.
KST_EXPORT BOOL PrinterPageSetup(void *request) {
    return request ? PageSetupDlgA(static_cast<PAGESETUPDLGA *>(request)) : FALSE;
}

} // extern "C"

KST_MODULE_ORDINALS({kPrinterAccessPageSetupOrdinal, "PrinterPageSetup", reinterpret_cast<void *>(&PrinterPageSetup)});
