// Page set-up of the current view.
#include "kestrane/viewsvc/page_setup.h"

#include <cstring>
#include <string>

#include "kestrane/shell/appstate.h"
#include "kestrane/shell/messages.h"
#include "kestrane/shell/propatoms.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/print.h"
#include "kestrane/viewsvc/printer.h"
#include "kestrane/viewsvc/zoom.h"
#include "platform/base/byteio.h"
#include "platform/kernel/memory.h"
#include "platform/kernel/module.h"
#include "platform/user/commdlg.h"
#include "platform/user/user.h"

namespace {

constexpr int32_t kMsgPrinterFailed = 33104;
constexpr int32_t kPrinterDialogFailed = -900;
// The offset of the measurement system in the international settings.
constexpr size_t kIntlMeasureOffset = 13;
constexpr uint32_t kPageSetupFlags = PSD_MARGINS | PSD_ENABLEPAGESETUPHOOK | PSD_DISABLEMARGINS;
constexpr LPARAM kPageSetupCustomData = 4;
// Views whose print set-up dialog runs with the set-up hook.
constexpr uint16_t kPrintSetupHookedView = 0x0040;

// The library takes the request as an untyped pointer; its page set-up
// dialog is its entry of ordinal 2.
using PageSetupFn = BOOL (*)(void *);
constexpr WORD kPageSetupOrdinal = 2;

// Controls of the page set-up dialog the dialog helper leaves alone.
constexpr int kPageSetupOwnControls[] = {1080, 1081, 1082};
// A print set-up request of this custom data runs with the printer and
// paper controls disabled, and answers its own help context.
constexpr LPARAM kPrintSetupLocked = 8;
constexpr int kPrintSetupLockedControls[] = {1084, 612, 613, 611};
constexpr UINT kMsgHelpContextQuery = 1997;
constexpr UINT_PTR kPrintSetupLockedHelp = 333339;
// The entry of the program's property key in the property-atom table.
constexpr int kProgramPropertyEntry = 0;

int32_t ToShown(int32_t documentUnits, bool metric) {
    const int64_t thousandths = int64_t(DocUnitsToPixels(documentUnits)) * 1000 / 1440;
    return int32_t(metric ? thousandths * 127 / 50 : thousandths);
}

} // namespace

UINT_PTR CALLBACK PageSetupHook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    static const UINT subclass = RegisterWindowMessageA("ZVSDLG_SUBCLASSWND");
    if (message != subclass || !lParam)
        return 0;
    const int id = GetDlgCtrlID(HWND::FromValue(uint32_t(wParam)));
    for (int own : kPageSetupOwnControls)
        if (id == own && GetParent(HWND::FromValue(uint32_t(wParam))) == dialog)
            *reinterpret_cast<uint16_t *>(lParam) = 0; // the helper keeps off it
    return 0;
}

UINT_PTR CALLBACK PrintSetupHook(HWND dialog, UINT message, WPARAM, LPARAM lParam) {
    const ATOM key = PropertyAtom(kProgramPropertyEntry);
    if (message == WM_INITDIALOG) {
        const auto *request = reinterpret_cast<const PRINTDLGA *>(lParam);
        const LPARAM custom = request ? request->lCustData : 0;
        // A handle holds no pointer: the request's custom data is what the
        // dialog asks of it later.
        if (key)
            SetPropA(dialog, MAKEINTRESOURCEA(key), HANDLE::FromValue(uint32_t(custom)));
        if (custom != kPrintSetupLocked)
            return 0;
        for (int id : kPrintSetupLockedControls)
            EnableWindow(GetDlgItem(dialog, id), FALSE);
        return 1;
    }
    if (message == kMsgHelpContextQuery && key &&
        LPARAM(GetPropA(dialog, MAKEINTRESOURCEA(key)).Value()) == kPrintSetupLocked)
        return kPrintSetupLockedHelp;
    return 0;
}

PageSetupMeasures ComputePageSetupMeasures(const ViewData &v, bool metric) {
    const RECT &page = v.pageRect, &body = v.bodyRect;
    PageSetupMeasures m{};
    m.paperWidth = ToShown(page.right - page.left, metric);
    m.paperHeight = ToShown(page.bottom - page.top, metric);
    m.left = ToShown(body.left - page.left, metric);
    m.top = ToShown(body.top - page.top, metric);
    m.right = ToShown(page.right - body.right, metric);
    m.bottom = ToShown(page.bottom - body.bottom, metric);
    m.unitFlag = metric ? PSD_INHUNDREDTHSOFMILLIMETERS : PSD_INTHOUSANDTHSOFINCHES;
    return m;
}

bool MeasuresInMetric() {
    const uint8_t *intl = AppState().intlSettings;
    return intl && kst::LoadLE32(intl + kIntlMeasureOffset) == 0;
}

HGLOBAL MakePrinterDevNames(const char *driver, const char *device, const char *port) {
    const std::string texts[3] = {driver ? driver : "", device ? device : "", port ? port : ""};
    const size_t total = texts[0].size() + texts[1].size() + texts[2].size() + 11;
    if (total > 0xFFFF)
        return HGLOBAL();
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, total);
    auto *names = block ? static_cast<DEVNAMES *>(GlobalLock(block)) : nullptr;
    if (!names) {
        if (block)
            GlobalFree(block);
        return HGLOBAL();
    }
    char *base = reinterpret_cast<char *>(names);
    WORD at = sizeof(DEVNAMES);
    WORD *offsets[3] = {&names->wDriverOffset, &names->wDeviceOffset, &names->wOutputOffset};
    for (int i = 0; i < 3; ++i) {
        *offsets[i] = at;
        std::memcpy(base + at, texts[i].c_str(), texts[i].size() + 1);
        at = WORD(at + texts[i].size() + 1);
    }
    names->wDefault = 0;
    GlobalUnlock(block);
    return block;
}

namespace {

// The view's device mode handed to a dialog: renamed to the configured
// printer when it names another; none without a printer's device mode.
void PrepareDevMode(HGLOBAL *devMode) {
    if (GetPrinterState() > kPrinterStateNoDevMode && *devMode) {
        if (auto *mode = static_cast<DEVMODEA *>(GlobalLock(*devMode))) {
            if (std::strncmp(reinterpret_cast<const char *>(mode->dmDeviceName), GetPrinterDevice(),
                             sizeof mode->dmDeviceName) != 0) {
                std::strncpy(reinterpret_cast<char *>(mode->dmDeviceName), GetPrinterDevice(),
                             sizeof mode->dmDeviceName - 1);
                mode->dmDeviceName[sizeof mode->dmDeviceName - 1] = 0;
            }
            GlobalUnlock(*devMode);
        }
    } else {
        *devMode = HGLOBAL();
    }
}

// A printer dialog's failure through the central error report (code -900,
// message 33104): the error code and the printer's names.
void ReportPrinterFailure(int32_t error, const char *driver, const char *device, const char *port) {
    DbErrorRecord record;
    record.code = kPrinterDialogFailed;
    record.messageId = kMsgPrinterFailed;
    record.count = error;
    record.texts[0] = driver;
    record.texts[1] = device;
    record.texts[2] = port;
    record.style = MB_ICONSTOP;
    ReportDbError(&record);
}

// What a dialog answered: when confirmed, its device mode and the printer
// it names are taken over (names that do not fit the printer's buffer are
// refused, never cut short); a failure is reported (33104). The names
// block is freed. 1 when taken over.
int TakeOverDialogAnswer(BOOL confirmed, HGLOBAL names, HGLOBAL chosenMode, HGLOBAL *devMode, int *changed) {
    int answer = 0;
    const auto *n = names ? static_cast<const DEVNAMES *>(GlobalLock(names)) : nullptr;
    const char *base = reinterpret_cast<const char *>(n);
    if (confirmed) {
        *devMode = chosenMode;
        answer = 1;
        if (n) {
            const int taken =
                TakeOverPrinterNames(base + n->wDeviceOffset, base + n->wDriverOffset, base + n->wOutputOffset);
            if (taken < 0) {
                ReportPrinterFailure(-1, base + n->wDriverOffset, base + n->wDeviceOffset, base + n->wOutputOffset);
                answer = 0;
            } else if (changed) {
                *changed = taken;
            }
        }
    } else if (const DWORD error = CommDlgExtendedError(); error != 0) {
        ReportPrinterFailure(int32_t(error), n ? base + n->wDriverOffset : "", n ? base + n->wDeviceOffset : "",
                             n ? base + n->wOutputOffset : "");
    }
    if (n)
        GlobalUnlock(names);
    if (names)
        GlobalFree(names);
    return answer;
}

} // namespace

int RunPageSetup(HGLOBAL *devMode, int *changed) {
    if (changed)
        *changed = 0;
    const ViewData *v = View();
    if (!devMode || !v)
        return 0;
    PAGESETUPDLGA request{};
    request.lStructSize = PAGESETUPDLG_SIZE_32;
    request.hwndOwner = AppState().mainFrame;
    PrepareDevMode(devMode);
    request.hDevMode = *devMode;
    request.hDevNames = MakePrinterDevNames(GetPrinterDriverName(), GetPrinterDevice(), GetPrinterPort());
    const PageSetupMeasures m = ComputePageSetupMeasures(*v, MeasuresInMetric());
    request.Flags = kPageSetupFlags | m.unitFlag;
    request.ptPaperSize = POINT{m.paperWidth, m.paperHeight};
    request.rtMargin = RECT{m.left, m.top, m.right, m.bottom};
    request.lCustData = kPageSetupCustomData;
    request.lpfnPageSetupHook = PageSetupHook;
    HMODULE module = LoadLibraryA(kPrinterAccessLibrary);
    auto run =
        module ? reinterpret_cast<PageSetupFn>(GetProcAddress(module, MAKEINTRESOURCEA(kPageSetupOrdinal))) : nullptr;
    const BOOL confirmed = run ? run(&request) : FALSE;
    if (module)
        FreeLibrary(module);
    return TakeOverDialogAnswer(confirmed, request.hDevNames, request.hDevMode, devMode, changed);
}

int RunPrintSetup(HGLOBAL *devMode, int *changed) {
    if (changed)
        *changed = 0;
    const ViewData *v = View();
    if (!devMode || !v)
        return 0;
    PRINTDLGA request{};
    request.lStructSize = PRINTDLG_SIZE_32;
    request.hwndOwner = AppState().mainFrame;
    PrepareDevMode(devMode);
    request.hDevMode = *devMode;
    request.hDevNames = MakePrinterDevNames(GetPrinterDriverName(), GetPrinterDevice(), GetPrinterPort());
    request.Flags = PD_PRINTSETUP | PD_HIDEPRINTTOFILE;
    if (v->viewFlags & kPrintSetupHookedView) {
        request.Flags |= PD_ENABLESETUPHOOK;
        request.lpfnSetupHook = PrintSetupHook;
    }
    const auto run = PrintServices().runPrintDialog;
    const BOOL confirmed = run ? run(&request) : FALSE;
    return TakeOverDialogAnswer(confirmed, request.hDevNames, request.hDevMode, devMode, changed);
}
