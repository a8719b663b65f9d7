// Printer selection, printer access and device contexts.
#include "kestrane/viewsvc/printer.h"

#include <cstring>
#include <mutex>
#include <utility>
#include <vector>

#include "kestrane/res/kestrane_ids.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/messages.h"
#include "kestrane/shell/resources.h"
#include "kestrane/viewsvc/current.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/drawstyle.h"
#include "kestrane/viewsvc/fonts.h"
#include "kestrane/viewsvc/hooks.h"
#include "outside/zvcprr10/zvcprr10.h"
#include "platform/base/lstr.h"
#include "platform/fw/exception.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/memory.h"
#include "platform/kernel/module.h"
#include "platform/kernel/profile.h"
#include "platform/user/user.h"

namespace {

constexpr const char *kDisplayDriver = "DISPLAY";
constexpr const char *kTextOnlyDriver = "TTY";
constexpr int kProfileReadSize = 1024;
constexpr uint32_t kMmPerInchTimes10 = 254;
constexpr int64_t kDocUnitsPerInch = 23040;
constexpr int kLibraryNameText = 120;

// The printer-access library: its entries by name and DeviceCapabilities.
class APrinterLib {
  public:
    APrinterLib() {
        module = LoadLibraryA(kPrinterAccessLibrary);
        if (!module)
            FwThrowResourceException();
        getPrinterDriver = reinterpret_cast<GetPrinterDriverFn>(GetProcAddress(module, "GetPrinterDriver"));
        closePrinter = reinterpret_cast<ClosePrinterFn>(GetProcAddress(module, "ClosePrinter"));
        documentProperties = reinterpret_cast<DocumentPropertiesFn>(GetProcAddress(module, "DocumentProperties"));
        openPrinter = reinterpret_cast<OpenPrinterFn>(GetProcAddress(module, "OpenPrinter"));
        deviceCapabilities = &DeviceCapabilitiesA;
    }
    virtual ~APrinterLib() {
        if (module)
            FreeLibrary(module);
    }
    APrinterLib(const APrinterLib &) = delete;
    APrinterLib &operator=(const APrinterLib &) = delete;

    GetPrinterDriverFn getPrinterDriver = nullptr;
    ClosePrinterFn closePrinter = nullptr;
    DocumentPropertiesFn documentProperties = nullptr;
    OpenPrinterFn openPrinter = nullptr;
    INT (*deviceCapabilities)(LPCSTR, LPCSTR, WORD, LPSTR, const DEVMODEA *) = nullptr;
    HMODULE module;
};

// The printer of the process.
struct PrinterState {
    std::recursive_mutex lock;
    // The device name, then the driver and the port after it in the same
    // buffer (printerDriver and printerPort point into printerDevice, or at
    // constants): all three must fit its 160 bytes together.
    char printerDevice[kPrinterDeviceSize] = "";
    const char *printerDriver = kDisplayDriver;
    const char *printerPort = "";
    int32_t state = kPrinterStateUnknown;
    APrinterLib *lib = nullptr;
    bool libraryReported = false;
    HDC referenceDC;
};
PrinterState &State() {
    static PrinterState state;
    return state;
}

// Splits "device,driver,port" in place; a value longer than the buffer is
// no printer at all (never a name cut short).
void ReadProfileDevice(PrinterState &s) {
    char value[kProfileReadSize] = "";
    GetProfileStringA("windows", "device", "", value, sizeof value);
    std::memset(s.printerDevice, 0, sizeof s.printerDevice);
    s.printerDriver = "";
    s.printerPort = "";
    if (std::strlen(value) >= sizeof s.printerDevice)
        return;
    std::memcpy(s.printerDevice, value, std::strlen(value));
    if (char *comma = std::strchr(s.printerDevice, ',')) {
        *comma = 0;
        s.printerDriver = comma + 1;
        if (char *next = std::strchr(comma + 1, ',')) {
            *next = 0;
            s.printerPort = next + 1;
        } else {
            s.printerPort = comma + 1 + std::strlen(comma + 1);
        }
    }
}

void ReportMissingLibrary(PrinterState &s) {
    if (s.libraryReported)
        return;
    s.libraryReported = true;
    char name[kLibraryNameText + 1];
    if (!LoadTextQuiet(IDS_LIB_PRINTER, name, sizeof name))
        std::strncpy(name, kPrinterAccessLibrary, sizeof name);
    ShowMessageById(IDS_LIB_LOAD_FAILED, MB_OK | MB_ICONEXCLAMATION, name);
}

HDC ScreenDC() {
    HWND frame = AppState().mainFrame;
    return GetDC(frame && IsWindow(frame) ? frame : HWND());
}
void ReleaseScreenDC(HDC dc) {
    HWND frame = AppState().mainFrame;
    ReleaseDC(frame && IsWindow(frame) ? frame : HWND(), dc);
}

// A new reference context replaces the old one everywhere: the drawing
// cache made for the old one is dropped before it is deleted.
void SetReferenceDC(PrinterState &s, HDC dc) {
    if (s.referenceDC && s.referenceDC != dc) {
        AppStateBlock &st = AppState();
        if (st.measuringDC == s.referenceDC) {
            ResetDrawingObjects();
            st.measuringDC = dc;
        }
        DeleteDC(s.referenceDC);
    }
    s.referenceDC = dc;
}

void BuildFacesFor(PrinterState &s) {
    int32_t found = BuildTypefaceTable(s.referenceDC);
    if (s.state == kPrinterStateTTY || found == 0) {
        HDC screen = ScreenDC();
        BuildTypefaceTable(screen);
        ReleaseScreenDC(screen);
    }
}

int16_t Tenths(int32_t units) {
    return int16_t((int64_t(units) * kMmPerInchTimes10 + kDocUnitsPerInch / 2) / kDocUnitsPerInch);
}

} // namespace

void SetTwipsMapping(HDC dc) {
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExtEx(dc, kLogicalUnitsPerInch, kLogicalUnitsPerInch, nullptr);
    SetViewportExtEx(dc, GetDeviceCaps(dc, LOGPIXELSX), GetDeviceCaps(dc, LOGPIXELSY), nullptr);
}

PrinterLockGuard::PrinterLockGuard() { State().lock.lock(); }
PrinterLockGuard::~PrinterLockGuard() { State().lock.unlock(); }

int SetUpPrinterDC(int reread) {
    PrinterState &s = State();
    PrinterLockGuard lock;
    if (!s.lib) {
        try {
            s.lib = new APrinterLib;
        } catch (const FwResourceException &) {
            ReportMissingLibrary(s);
        }
    }
    if (reread) {
        s.state = kPrinterStateUnknown;
        ReadProfileDevice(s);
    }
    if (!s.printerDevice[0] || !s.printerDriver[0])
        s.printerDevice[0] = 0;
    HDC ic = CreateViewDeviceContext(nullptr, 0);
    SetReferenceDC(s, ic);
    BuildFacesFor(s);
    return 0;
}

int SetUpPrinterDCAgain(int reread) { return SetUpPrinterDC(reread); }

HDC GetPrinterInfoDC() {
    PrinterState &s = State();
    if (!s.referenceDC)
        SetUpPrinterDC(1);
    return s.referenceDC;
}

int32_t GetPrinterState() { return State().state; }
const char *GetPrinterDevice() { return State().printerDevice; }
const char *GetPrinterDriverName() { return State().printerDriver; }
const char *GetPrinterPort() { return State().printerPort; }

int PrinterChanged() {
    PrinterState now;
    ReadProfileDevice(now);
    const PrinterState &s = State();
    return std::strcmp(now.printerDevice, s.printerDevice) != 0 || std::strcmp(now.printerDriver, s.printerDriver) != 0
               ? 1
               : 0;
}

int TakeOverPrinterNames(const char *device, const char *driver, const char *port) {
    PrinterState &s = State();
    PrinterLockGuard lock;
    const size_t deviceLength = std::strlen(device), driverLength = std::strlen(driver);
    const size_t portLength = std::strlen(port);
    if (!deviceLength || deviceLength + driverLength + portLength + 3 > sizeof s.printerDevice)
        return -1;
    const int changed = std::strcmp(device, s.printerDevice) != 0 ? 1 : 0;
    // "device", "driver" and "port" one after the other in the one buffer.
    char names[kPrinterDeviceSize] = {};
    std::memcpy(names, device, deviceLength);
    std::memcpy(names + deviceLength + 1, driver, driverLength);
    std::memcpy(names + deviceLength + driverLength + 2, port, portLength);
    std::memcpy(s.printerDevice, names, sizeof names);
    s.printerDriver = s.printerDevice + deviceLength + 1;
    s.printerPort = s.printerDevice + deviceLength + driverLength + 2;
    return changed;
}

HGLOBAL GetPrinterDevMode(HGLOBAL *handle) {
    PrinterState &s = State();
    if (!s.lib || !s.lib->documentProperties || !s.printerDevice[0]) {
        s.state = kPrinterStateUnknown;
        return HGLOBAL();
    }
    HWND active = GetActiveWindow();
    LONG size = s.lib->documentProperties(active, HANDLE(), s.printerDevice, nullptr, nullptr, 0);
    if (size < 0) {
        s.state = kPrinterStateUnknown;
        return HGLOBAL();
    }
    if (size < 1) {
        s.state = kPrinterStateNoDevMode;
        return HGLOBAL();
    }
    s.state = std::strcmp(s.printerDriver, kTextOnlyDriver) == 0 ? kPrinterStateTTY : kPrinterStateReady;
    if (size < LONG(sizeof(DEVMODEA)))
        size = LONG(sizeof(DEVMODEA));

    bool hadOrientation = false;
    SHORT orientation = 0;
    HGLOBAL old = handle ? *handle : HGLOBAL();
    if (old) {
        auto *m = static_cast<DEVMODEA *>(GlobalLock(old));
        if (m && GlobalSize(old) >= sizeof(DEVMODEA)) {
            hadOrientation = (m->dmFields & DM_ORIENTATION) != 0;
            orientation = m->dmOrientation;
            char name[CCHDEVICENAME + 1];
            std::memcpy(name, m->dmDeviceName, CCHDEVICENAME);
            name[CCHDEVICENAME] = 0;
            bool same = std::strcmp(name, s.printerDevice) == 0;
            GlobalUnlock(old);
            if (same)
                return HGLOBAL();
        } else if (m) {
            GlobalUnlock(old);
        }
    }
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size_t(size));
    auto *m = block ? static_cast<DEVMODEA *>(GlobalLock(block)) : nullptr;
    if (!m) {
        if (block)
            GlobalFree(block);
        return old;
    }
    LONG filled = s.lib->documentProperties(AppState().mainFrame, HANDLE(), s.printerDevice, m, nullptr, DM_OUT_BUFFER);
    if (filled >= 0) {
        std::memset(m->dmDeviceName, 0, CCHDEVICENAME);
        // The record holds the first characters of a longer device name.
        lstrcpynA(reinterpret_cast<char *>(m->dmDeviceName), s.printerDevice, CCHDEVICENAME);
        if (hadOrientation) {
            m->dmOrientation = orientation;
            m->dmFields |= DM_ORIENTATION;
        }
    }
    GlobalUnlock(block);
    if (filled < 0) {
        GlobalFree(block);
        return old;
    }
    if (old)
        GlobalFree(old);
    if (handle)
        *handle = block;
    return block;
}

HDC CreateViewDeviceContext(HGLOBAL *handle, int full) {
    PrinterState &s = State();
    HGLOBAL temporary;
    HGLOBAL mode;
    if (handle) {
        GetPrinterDevMode(handle);
        mode = *handle;
    } else {
        mode = temporary = GetPrinterDevMode(&temporary);
    }
    const DEVMODEA *m = mode ? static_cast<const DEVMODEA *>(GlobalLock(mode)) : nullptr;
    HDC dc;
    if (s.printerDevice[0])
        dc = full ? CreateDCA(s.printerDriver, s.printerDevice, "", m)
                  : CreateICA(s.printerDriver, s.printerDevice, "", m);
    if (!dc) {
        HDC screen = ScreenDC();
        dc = CreateCompatibleDC(screen);
        ReleaseScreenDC(screen);
    }
    if (dc)
        SetTwipsMapping(dc);
    if (m)
        GlobalUnlock(mode);
    if (temporary)
        GlobalFree(temporary);
    return dc;
}

int GetViewOrientation(int *hasOrientation, HGLOBAL devMode) {
    if (hasOrientation)
        *hasOrientation = 0;
    if (!devMode) {
        auto *view = View();
        if (!view || !view->printerSetup)
            return 0;
        devMode = view->printerSetup;
    }
    auto *m = static_cast<DEVMODEA *>(GlobalLock(devMode));
    if (!m)
        return 0;
    int has = (m->dmFields & DM_ORIENTATION) ? 1 : 0;
    int landscape = has && m->dmOrientation == DMORIENT_LANDSCAPE ? 1 : 0;
    GlobalUnlock(devMode);
    if (hasOrientation)
        *hasOrientation = has;
    return landscape;
}

int SetViewOrientation(int landscape, HGLOBAL devMode, int relayout) {
    auto *m = devMode ? static_cast<DEVMODEA *>(GlobalLock(devMode)) : nullptr;
    if (!m)
        return 0;
    SHORT want = landscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    if (!(m->dmFields & DM_ORIENTATION) || m->dmOrientation == want) {
        GlobalUnlock(devMode);
        return 0;
    }
    m->dmFields |= DM_ORIENTATION;
    m->dmOrientation = want;
    GlobalUnlock(devMode);
    if (relayout && ViewServices().updateViewPageMetrics)
        ViewServices().updateViewPageMetrics();
    return 1;
}

int SetPrinterOrientation(HGLOBAL devMode, int orientation) {
    if (orientation != DMORIENT_PORTRAIT && orientation != DMORIENT_LANDSCAPE)
        return 0;
    auto *m = devMode ? static_cast<DEVMODEA *>(GlobalLock(devMode)) : nullptr;
    if (!m)
        return 0;
    m->dmFields |= DM_ORIENTATION;
    m->dmOrientation = SHORT(orientation);
    GlobalUnlock(devMode);
    return 1;
}

namespace {

std::vector<WORD> PaperList(PrinterState &s, const DEVMODEA *mode) {
    auto caps = s.lib ? s.lib->deviceCapabilities : &DeviceCapabilitiesA;
    int n = caps(s.printerDevice, s.printerPort, DC_PAPERS, nullptr, mode);
    std::vector<WORD> papers(n > 0 ? size_t(n) : 0);
    if (n > 0)
        caps(s.printerDevice, s.printerPort, DC_PAPERS, reinterpret_cast<LPSTR>(papers.data()), mode);
    return papers;
}

} // namespace

int SetDevModePaperSize(DEVMODEA *mode, int16_t code, int32_t width, int32_t height) {
    PrinterState &s = State();
    if (!mode)
        return 0;
    auto caps = s.lib ? s.lib->deviceCapabilities : &DeviceCapabilitiesA;
    int fields = caps(s.printerDevice, s.printerPort, DC_FIELDS, nullptr, nullptr);
    mode->dmPaperSize = 0;
    bool userListed = false;
    if (fields > 0 && (fields & DM_PAPERSIZE)) {
        std::vector<WORD> papers = PaperList(s, nullptr);
        for (size_t i = papers.size(); i-- > 0;) {
            if (papers[i] == DMPAPER_USER)
                userListed = true;
            if (papers[i] == WORD(code)) {
                mode->dmFields |= DM_PAPERSIZE;
                mode->dmPaperSize = code;
                break;
            }
        }
    }
    if (mode->dmPaperSize != 0 && mode->dmPaperSize != DMPAPER_USER)
        return 1;
    if (userListed && fields > 0 && (fields & (DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH))) {
        mode->dmFields |= DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH;
        mode->dmPaperSize = DMPAPER_USER;
        mode->dmPaperLength = Tenths(height);
        mode->dmPaperWidth = Tenths(width);
        return 1;
    }
    return 0;
}

int PaperSizeFromDriver(const DEVMODEA *mode, RECT *page, int swap) {
    PrinterState &s = State();
    if (!mode || !page)
        return 0;
    if (mode->dmPaperSize == DMPAPER_USER || (mode->dmPaperLength && mode->dmPaperWidth))
        return 0;
    std::vector<WORD> papers = PaperList(s, mode);
    size_t at = papers.size();
    for (size_t i = 0; i < papers.size(); ++i)
        if (papers[i] == WORD(mode->dmPaperSize)) {
            at = i;
            break;
        }
    if (at == papers.size())
        return 0;
    auto caps = s.lib ? s.lib->deviceCapabilities : &DeviceCapabilitiesA;
    std::vector<POINT> sizes(papers.size());
    if (caps(s.printerDevice, s.printerPort, DC_PAPERSIZE, reinterpret_cast<LPSTR>(sizes.data()), mode) !=
        int(papers.size()))
        return 0;
    POINT p = sizes[at];
    if (mode->dmOrientation == DMORIENT_LANDSCAPE && p.y < p.x)
        std::swap(p.x, p.y);
    if (!mode->dmPaperWidth)
        page->right = page->left + LONG((swap ? p.y : p.x) * kDocUnitsPerInch / kMmPerInchTimes10);
    if (!mode->dmPaperLength)
        page->bottom = page->top + LONG((swap ? p.x : p.y) * kDocUnitsPerInch / kMmPerInchTimes10);
    return 1;
}

void RelayoutAllDocuments(HGLOBAL map) {
    AppStateBlock &st = AppState();
    if (st.mdiClient) {
        for (HWND child = GetWindow(st.mdiClient, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
            if (!WindowHasDocumentView(child))
                continue;
            ActivateDocumentWindow(child);
            if (ViewServices().updateViewPageMetrics)
                ViewServices().updateViewPageMetrics();
            ReleaseCurrentDocument();
            ActivateDocumentWindow(child);
            if (map)
                ApplyTypefaceMap(0, map);
        }
    }
    ReleaseCurrentDocument();
    if (st.activeViewWindow) {
        ActivateDocumentWindow(st.activeViewWindow);
        auto *d = static_cast<DocumentData *>(st.currentDocumentData);
        if (d && (d->modeWord & kModeRecordsShown)) {
            if (ViewServices().refreshViewDisplay)
                ViewServices().refreshViewDisplay();
            if (st.currentViewWindow)
                InvalidateRect(st.currentViewWindow, nullptr, TRUE);
        }
    }
    if (map)
        GlobalFree(map);
}

void StopPrinterServices() {
    PrinterState &s = State();
    PrinterLockGuard lock;
    SetReferenceDC(s, HDC());
    delete s.lib;
    s.lib = nullptr;
    s.libraryReported = false;
    s.state = kPrinterStateUnknown;
    std::memset(s.printerDevice, 0, sizeof s.printerDevice);
    s.printerDriver = kDisplayDriver;
    s.printerPort = "";
}
