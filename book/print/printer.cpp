// The job's printer: its names (from the chosen printer's DEVNAMES, or the
// default printer of WIN.INI), a device mode that matches the job (paper
// size, orientation, colour, copies, two-sided), and its DC. Paper records
// turn to landscape here too.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "book/print/print_private.h"
#include "platform/res/resource.h"
#include "outside/zvcprr10/zvcprr10.h"
#include "platform/base/lstr.h"
#include "platform/kernel/memory.h"
#include "platform/kernel/module.h"
#include "platform/kernel/profile.h"
#include "platform/user/commdlg.h"

namespace {

constexpr uint32_t kErrNoPrinter = 78;
constexpr int32_t kSpecReady = 2;
constexpr DWORD kProfileSize = 256;
constexpr UINT kFirstPaperString = 600, kPaperStrings = 12;
constexpr short kPaperCodes[kPaperStrings] = {DMPAPER_LETTER,
                                              DMPAPER_LEGAL,
                                              DMPAPER_EXECUTIVE,
                                              DMPAPER_TABLOID,
                                              4,
                                              DMPAPER_A4,
                                              DMPAPER_A3,
                                              DMPAPER_A5,
                                              12,
                                              DMPAPER_B5,
                                              19,
                                              DMPAPER_ENV_10};
constexpr char kAccessLibrary[] = "zvcprr10.dll";

void CopyName(char *to, const char *from, size_t size) {
    std::strncpy(to, from, size - 1);
    to[size - 1] = 0;
}

// "device,driver,port" into the three names; false when empty.
bool SplitDevice(const char *text, PDISPATCHERINFO d) {
    std::string s(text);
    size_t a = s.find(','), b = a == std::string::npos ? a : s.find(',', a + 1);
    if (s.empty())
        return false;
    CopyName(d->szDevice, s.substr(0, a).c_str(), sizeof d->szDevice);
    CopyName(d->szDriver, a == std::string::npos ? "" : s.substr(a + 1, b - a - 1).c_str(), sizeof d->szDriver);
    CopyName(d->szPort, b == std::string::npos ? "" : s.substr(b + 1).c_str(), sizeof d->szPort);
    return true;
}

// The names of a DEVNAMES block; every offset must lead to a name that
// ends inside the block.
bool NamesFromDevNames(HGLOBAL block, PDISPATCHERINFO d) {
    size_t size = GlobalSize(block);
    auto *names = static_cast<const char *>(GlobalLock(block));
    if (!names)
        return false;
    bool ok = size >= sizeof(DEVNAMES);
    const auto *dn = reinterpret_cast<const DEVNAMES *>(names);
    auto take = [&](WORD offset, char *to, size_t n) {
        if (!ok || offset >= size || !std::memchr(names + offset, 0, size - offset)) {
            ok = false;
            return;
        }
        CopyName(to, names + offset, n);
    };
    take(dn->wDeviceOffset, d->szDevice, sizeof d->szDevice);
    take(dn->wDriverOffset, d->szDriver, sizeof d->szDriver);
    take(dn->wOutputOffset, d->szPort, sizeof d->szPort);
    GlobalUnlock(block);
    return ok;
}

bool DefaultDevice(PDISPATCHERINFO d) {
    char text[kProfileSize] = "";
    GetProfileStringA("Windows", "Device", "", text, sizeof text);
    return SplitDevice(text, d);
}

// The paper code for the job's paper among the printer's, else current.
short MatchPaper(PDISPATCHERINFO d, short current) {
    int n = DeviceCapabilitiesA(d->szDevice, d->szPort, DC_PAPERS, nullptr, nullptr);
    if (n <= 0 || !d->pPaper)
        return current;
    std::vector<WORD> codes(static_cast<size_t>(n));
    DeviceCapabilitiesA(d->szDevice, d->szPort, DC_PAPERS, reinterpret_cast<LPSTR>(codes.data()), nullptr);
    bool landscape = d->pReport && d->pReport->bLandscape;
    for (UINT i = 0; i < kPaperStrings; ++i) {
        char text[512];
        if (LoadStringA(g.hResources, kFirstPaperString + i, text, sizeof text) <= 0) {
            PlReportError(kErrString, kFirstPaperString + i);
            return current;
        }
        // "name,metric,width,height"
        std::string s(text);
        size_t a = s.find(','), b = a == std::string::npos ? a : s.find(',', a + 1);
        size_t c = b == std::string::npos ? b : s.find(',', b + 1);
        if (c == std::string::npos)
            continue;
        int32_t width = std::atoi(s.substr(b + 1, c - b - 1).c_str()), height = std::atoi(s.substr(c + 1).c_str());
        if (landscape)
            std::swap(width, height);
        if (d->pPaper->nSheetWidth != width || d->pPaper->nSheetHeight != height)
            continue;
        auto code = static_cast<WORD>(kPaperCodes[i]);
        return std::find(codes.begin(), codes.end(), code) != codes.end() ? kPaperCodes[i] : current;
    }
    return current;
}

// Copies to the driver when it can make them: the options then print one.
void HandCopies(PDISPATCHERINFO d, DEVMODEA *mode) {
    PPRINTINFO info = d->pPrintInfo;
    d->nCopies = info->nCopies;
    if (info->nCopies > 0)
        GiveCopiesToPrinter(info, mode, DeviceCapabilitiesA(d->szDevice, d->szPort, DC_COPIES, nullptr, nullptr));
}

void SetMode(PDISPATCHERINFO d, DEVMODEA *mode) {
    mode->dmPaperSize = MatchPaper(d, mode->dmPaperSize);
    mode->dmOrientation = d->pReport && d->pReport->bLandscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    mode->dmColor = d->pPrintInfo->bColour ? DMCOLOR_COLOR : DMCOLOR_MONOCHROME;
    mode->dmScale = 100;
    mode->dmFields |= DM_PAPERSIZE | DM_ORIENTATION | DM_COLOR | DM_SCALE;
}

void SetDuplex(PDISPATCHERINFO d, DEVMODEA *mode) {
    mode->dmDuplex = DMDUP_HORIZONTAL;
    mode->dmFields |= DM_DUPLEX;
    d->bDriverDuplex = 1;
}

// The job's own device mode, from the printer access library.
int32_t OwnDeviceMode(PDISPATCHERINFO d, HWND owner) {
    d->nPrinterSpec = kSpecReady;
    HMODULE module = LoadLibraryA(kAccessLibrary);
    auto properties =
        module ? reinterpret_cast<DocumentPropertiesFn>(GetProcAddress(module, "DocumentProperties")) : nullptr;
    LONG size = properties ? properties(owner, HANDLE(), d->szDevice, nullptr, nullptr, 0) : -1;
    int32_t ok = 0;
    if (size <= 0 || static_cast<size_t>(size) < sizeof(DEVMODEA)) {
        PlReportError(kErrThread);
    } else if (void *block = PrintAlloc(static_cast<size_t>(size))) {
        PrintFree(d->pDevMode);
        d->pDevMode = block;
        d->cbDevMode = size;
        auto *mode = static_cast<DEVMODEA *>(block);
        if (properties(owner, HANDLE(), d->szDevice, mode, nullptr, DM_OUT_BUFFER) < 0) {
            PlReportError(kErrThread);
        } else {
            HandCopies(d, mode);
            if (d->pPrintInfo->bTwoSided && DeviceCapabilitiesA(d->szDevice, d->szPort, DC_DUPLEX, nullptr, nullptr))
                SetDuplex(d, mode);
            SetMode(d, mode);
            ok = 1;
        }
    }
    if (module)
        FreeLibrary(module);
    return ok;
}

} // namespace

bool GiveCopiesToPrinter(PPRINTINFO info, DEVMODEA *mode, int most) {
    if (info->nCopies <= 0 || most == -1 || static_cast<uint32_t>(info->nCopies) >= static_cast<uint32_t>(most))
        return false;
    mode->dmCopies = static_cast<SHORT>(info->nCopies);
    mode->dmFields |= DM_COPIES;
    info->nCopies = 1;
    return true;
}

int32_t RepGetDefaultPrinterStrings(PDISPATCHERINFO d) {
    if (!d)
        return 1;
    d->szDevice[0] = d->szDriver[0] = d->szPort[0] = 0;
    HGLOBAL names = d->pPrinterData ? d->pPrinterData->hDevNames : HGLOBAL();
    if (names ? !NamesFromDevNames(names, d) : !DefaultDevice(d))
        d->szDevice[0] = d->szDriver[0] = d->szPort[0] = 0;
    return 1;
}

int32_t RepGetDefaultPrinterSpec(PDISPATCHERINFO d) {
    if (!d || !d->pPrintInfo)
        return PlReportError(kErrFailed);
    PPRINTERDATA chosen = d->pPrinterData;
    if (!chosen || !chosen->hDevNames) {
        if (!DefaultDevice(d))
            return PlReportError(kErrNoPrinter);
        return OwnDeviceMode(d, P().printerOwner);
    }
    if (!NamesFromDevNames(chosen->hDevNames, d))
        return PlReportError(kErrFailed);
    if (!chosen->hDevMode)
        return OwnDeviceMode(d, HWND());
    if (GlobalSize(chosen->hDevMode) < sizeof(DEVMODEA))
        return PlReportError(kErrFailed);
    auto *mode = static_cast<DEVMODEA *>(GlobalLock(chosen->hDevMode));
    if (!mode)
        return PlReportError(kErrFailed);
    d->nPrinterSpec = kSpecReady;
    PPRINTINFO info = d->pPrintInfo;
    if (info->nCopies > 0 && !info->bCollate && !info->bTwoSided) {
        HandCopies(d, mode);
    } else {
        d->nCopies = info->nCopies;
    }
    if (info->bTwoSided &&
        (DeviceCapabilitiesA(d->szDevice, d->szPort, DC_DUPLEX, nullptr, nullptr) || mode->dmDuplex != DMDUP_SIMPLEX))
        SetDuplex(d, mode);
    SetMode(d, mode);
    GlobalUnlock(chosen->hDevMode);
    return 1;
}

int32_t RepSwapOrientVars(PPAPER paper) {
    if (!paper)
        return 0;
    std::swap(paper->nColumns, paper->nRows);
    std::swap(paper->nSheetWidth, paper->nSheetHeight);
    std::swap(paper->nCellWidth, paper->nCellHeight);
    // Left, top, right, bottom: each takes the one before it.
    auto turn = [](int32_t &left, int32_t &top, int32_t &right, int32_t &bottom) {
        int32_t fourth = bottom;
        bottom = right;
        right = top;
        top = left;
        left = fourth;
    };
    turn(paper->nSheetLeft, paper->nSheetTop, paper->nSheetRight, paper->nSheetBottom);
    turn(paper->nPageLeft, paper->nPageTop, paper->nPageRight, paper->nPageBottom);
    return 0;
}

HDC CreateDefaultPrinterDC() {
    DISPATCHERINFO d{};
    return DefaultDevice(&d) ? CreateDCA(d.szDriver, d.szDevice, d.szPort, nullptr) : HDC();
}

HDC RepCreatePrinterDC(HWND window, PDISPATCHERINFO d) {
    P().printerOwner = window;
    if (!RepGetDefaultPrinterSpec(d) || d->nPrinterSpec != kSpecReady)
        return HDC();
    HGLOBAL chosen = d->pPrinterData && d->pPrinterData->hDevNames ? d->pPrinterData->hDevMode : HGLOBAL();
    const void *mode = chosen ? GlobalLock(chosen) : d->pDevMode;
    HDC dc = CreateDCA(d->szDriver, d->szDevice, d->szPort, mode);
    if (chosen)
        GlobalUnlock(chosen);
    if (!dc)
        PlReportError(kErrDevice);
    return dc;
}
