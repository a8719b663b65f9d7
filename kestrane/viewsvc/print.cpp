// Printing a document window: the print dialog, the job and its pages.
#include "kestrane/viewsvc/print.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "kestrane/res/kestrane_ids.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/messages.h"
#include "kestrane/shell/resources.h"
#include "kestrane/shell/settings.h"
#include "kestrane/viewsvc/current.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/drawstyle.h"
#include "kestrane/viewsvc/fonts.h"
#include "kestrane/viewsvc/hooks.h"
#include "kestrane/viewsvc/printer.h"
#include "platform/kernel/memory.h"
#include "platform/kernel/profile.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/user.h"
#include "zvsqry01/join.h"

namespace {

constexpr uint16_t kViewRendererCopies = 0x0040;
// viewFlags2: the view's pages are laid out by a renderer of its own.
constexpr uint32_t kViewRenderedLayout = 0x0002;
constexpr UINT kMsgPrintYourself = 1224;
constexpr int32_t kCodeDialogError = -900;
constexpr size_t kTitleMax = 60;
constexpr size_t kOutputMax = 260;
constexpr int kTextRecords = 188;
constexpr int kTextJobTitle = 30001;
constexpr int kTextTitleSeparator = 408;
constexpr int kTextsOfKinds[4] = {356, 355, 357, 358}; // into 612, 611, 614, 613
constexpr int kKindTextControls[4] = {612, 611, 614, 613};
constexpr int kGreyedFirst = 615, kGreyedLast = 618;
constexpr int kPrinterNameControl = 201, kDocumentNameControl = 203;
constexpr const char *kRequestProperty = "KstPrintRequest";

struct PrintState {
    PrintServiceHooks hooks{};
    int32_t pageFrom = 1, pageTo = 1;
    int16_t savedZoom = 0;
    int pageRefused = 0;
    std::string documentName; // for the progress dialog
    std::string deviceName;
    HWND placedProgressDialog;
};
PrintState &S() {
    static PrintState state;
    return state;
}

int32_t Cancelled() { return S().hooks.cancelRequested ? S().hooks.cancelRequested() : 0; }

BOOL CALLBACK AbortProcedure(HDC, INT) {
    return S().hooks.pumpProgress ? (S().hooks.pumpProgress() ? TRUE : FALSE) : TRUE;
}

// The file-name part of a path.
std::string FilePart(const char *path) {
    std::string s = path ? path : "";
    const size_t cut = s.find_last_of("\\/:");
    return cut == std::string::npos ? s : s.substr(cut + 1);
}

HGLOBAL CopyBlock(HGLOBAL block) {
    if (!block)
        return HGLOBAL();
    const size_t size = GlobalSize(block);
    const void *from = GlobalLock(block);
    HGLOBAL copy = from ? GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size) : HGLOBAL();
    if (void *to = copy ? GlobalLock(copy) : nullptr) {
        std::memcpy(to, from, size);
        GlobalUnlock(copy);
    }
    if (from)
        GlobalUnlock(block);
    return copy;
}

// Whether two blocks hold the same bytes (two nulls do).
bool SameBlocks(HGLOBAL a, HGLOBAL b) {
    if (!a || !b)
        return !a && !b;
    const size_t size = GlobalSize(a);
    if (size != GlobalSize(b))
        return false;
    const void *x = GlobalLock(a);
    const void *y = GlobalLock(b);
    const bool same = x && y && std::memcmp(x, y, size) == 0;
    if (x)
        GlobalUnlock(a);
    if (y)
        GlobalUnlock(b);
    return same;
}

struct PrinterNames {
    std::string driver, device, port;
};

// The printer the request names, else the configured one.
PrinterNames NamesOf(const PRINTDLGA &pd) {
    PrinterNames n;
    if (pd.hDevNames) {
        const size_t size = GlobalSize(pd.hDevNames);
        const char *base = static_cast<const char *>(GlobalLock(pd.hDevNames));
        if (base && size >= sizeof(DEVNAMES)) {
            DEVNAMES dn;
            std::memcpy(&dn, base, sizeof dn);
            auto text = [&](WORD at) { return at < size ? std::string(base + at, strnlen(base + at, size - at)) : ""; };
            n.driver = text(dn.wDriverOffset);
            n.device = text(dn.wDeviceOffset);
            n.port = text(dn.wOutputOffset);
        }
        if (base)
            GlobalUnlock(pd.hDevNames);
    }
    if (n.device.empty()) {
        GetPrinterInfoDC();
        n.device = GetPrinterDevice();
        n.driver = GetPrinterDriverName();
        n.port = GetPrinterPort();
    }
    return n;
}

// Print to file: the PDF file to write, asked with the save dialog. False
// when the user cancelled (nothing is printed; no file is made).
bool AskOutputFile(HWND owner, std::string *output) {
    if (!S().hooks.runSaveFileDialog)
        return false;
    char name[kOutputMax + 1] = "";
    OPENFILENAMEA ofn{};
    ofn.lStructSize = OPENFILENAME_SIZE_32;
    ofn.hwndOwner = owner;
    ofn.lpstrFilter = "PDF files (*.pdf)\0*.pdf\0";
    ofn.lpstrFile = name;
    ofn.nMaxFile = sizeof name;
    ofn.lpstrDefExt = "pdf";
    ofn.Flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
    if (!S().hooks.runSaveFileDialog(&ofn) || !name[0])
        return false;
    *output = name;
    const size_t n = output->size();
    if (n < 4 || strcasecmp(output->c_str() + n - 4, ".pdf") != 0)
        *output += ".pdf";
    return true;
}

void ReportDialogError(DWORD error, const PrinterNames &names) {
    DbErrorRecord report;
    report.code = kCodeDialogError;
    report.messageId = kMsgPrintDialogFailed;
    report.count = int32_t(error);
    report.texts[0] = names.device.c_str();
    report.texts[1] = names.driver.c_str();
    report.texts[2] = names.port.c_str();
    ReportDbError(&report);
}

// A printer chosen in the dialog becomes the configured printer; the view
// takes the dialog's device mode, and the open documents are laid out again
// for the new printer's faces and pages.
void TakeOverChosenPrinter(const PRINTDLGA &pd) {
    if (!pd.hDevNames)
        return;
    const PrinterNames chosen = NamesOf(pd);
    const int changed = TakeOverPrinterNames(chosen.device.c_str(), chosen.driver.c_str(), chosen.port.c_str());
    if (changed < 0)
        return;
    // A view laid out by its renderer sets its pages up itself, for
    // another printer or another paper alike.
    ViewData *current = View();
    const auto change = S().hooks.viewKindPrinterChange;
    if (change && current && (current->viewFlags2 & kViewRenderedLayout) &&
        (changed || !SameBlocks(pd.hDevMode, current->printerSetup))) {
        change(current->gridObject, changed, CopyBlock(pd.hDevMode));
        return;
    }
    if (changed != 1)
        return;
    if (ViewData *v = View(); v && pd.hDevMode) {
        if (HGLOBAL mode = CopyBlock(pd.hDevMode)) {
            if (v->printerSetup)
                GlobalFree(v->printerSetup);
            v->printerSetup = mode;
        }
    }
    HGLOBAL faces = HGLOBAL();
    CollectUsedTypefaces(0, &faces);
    SetUpPrinterDC(0);
    RelayoutAllDocuments(faces);
}

struct Job {
    HWND window;
    bool special = false;
    uint16_t mode = 0;
    int32_t from = 0, to = 0;
    int32_t copies = 1;
    bool collate = false;
    std::string output;
};

// A print that stopped is told in words: the document and why.
void TellPrintStopped(const std::string &title, int reasonId) {
    ShowMessageById(kMsgPageRefused, MB_ICONEXCLAMATION, title.c_str(), LoadTextString(reasonId).c_str());
}

// Runs the job: 1 when every page went out and the document was ended.
int RunJob(const PRINTDLGA &pd, Job job) {
    PrintState &s = S();
    DocumentData *d = Doc();
    ViewData *v = View();
    if (!job.special && (!d || !v))
        return 0;
    const PrinterNames names = NamesOf(pd);
    s.deviceName = names.device;
    s.documentName = d && d->join ? FilePart(d->join->name) : std::string();
    if (s.hooks.oleModalState)
        s.hooks.oleModalState(1);
    if (!job.special && s.hooks.createProgressDialog)
        s.hooks.createProgressDialog(kPrintProgressDialog, PrintProgressProc, AppState().mainFrame);
    const DEVMODEA *mode = pd.hDevMode ? static_cast<const DEVMODEA *>(GlobalLock(pd.hDevMode)) : nullptr;
    HDC dc = CreateDCA(names.driver.c_str(), names.device.c_str(), names.port.c_str(), mode);
    if (mode)
        GlobalUnlock(pd.hDevMode);
    int printed = 0;
    if (dc) {
        SetTwipsMapping(dc);
        AppStateBlock &st = AppState();
        st.printDC = dc;
        if (job.copies > 1 && !job.collate) {
            const int16_t query = SETCOPYCOUNT;
            if (Escape(dc, QUERYESCSUPPORT, sizeof query, reinterpret_cast<LPCSTR>(&query), nullptr) > 0) {
                int32_t asked = job.copies, granted = 0;
                Escape(dc, SETCOPYCOUNT, sizeof asked, reinterpret_cast<LPCSTR>(&asked), &granted);
                if (granted == job.copies) {
                    job.copies = 1;
                } else {
                    asked = 1;
                    Escape(dc, SETCOPYCOUNT, sizeof asked, reinterpret_cast<LPCSTR>(&asked), &granted);
                }
            }
        }
        if (!job.special)
            SetAbortProc(dc, AbortProcedure);
        ResetDrawingObjects();
        const HDC keptView = st.viewDC, keptReference = st.referenceDC, keptMeasuring = st.measuringDC;
        const HDC keptAlternate = st.alternateDC;
        int32_t keptZoom = 0;
        POINT keptOrigin{};
        if (d) {
            keptZoom = d->zoomDivisor;
            keptOrigin = POINT{d->scrollOriginX, d->scrollOriginY};
            s.savedZoom = int16_t(keptZoom);
            d->zoomDivisor = kZoomHundredPercent;
        }
        st.alternateDC = st.referenceDC;
        st.viewDC = st.referenceDC = st.measuringDC = dc;
        if (d && v) {
            POINT offset{0, 0};
            const int16_t query = GETPRINTINGOFFSET;
            if (Escape(dc, QUERYESCSUPPORT, sizeof query, reinterpret_cast<LPCSTR>(&query), nullptr) > 0)
                Escape(dc, GETPRINTINGOFFSET, 0, nullptr, &offset);
            const int dpiX = GetDeviceCaps(dc, LOGPIXELSX), dpiY = GetDeviceCaps(dc, LOGPIXELSY);
            d->scrollOriginX = v->pageRect.left + (dpiX > 0 ? offset.x * kLogicalUnitsPerInch / dpiX : 0);
            d->scrollOriginY = v->pageRect.top + (dpiY > 0 ? offset.y * kLogicalUnitsPerInch / dpiY : 0);
        }
        const int savedState = SaveDC(dc);
        std::string title = LoadTextString(kTextJobTitle) + LoadTextString(kTextTitleSeparator) + s.documentName;
        if (title.size() > kTitleMax)
            title.resize(kTitleMax);
        std::string output = job.output;
        while (!output.empty() && output.back() == ' ')
            output.pop_back();
        DOCINFOA info{12, title.c_str(), output.empty() ? nullptr : output.c_str(), nullptr, 0};
        s.pageRefused = 0;
        const int started = StartDocA(dc, &info);
        if (started <= 0 && !Cancelled())
            TellPrintStopped(title, started == SP_OUTOFDISK ? kTextPrintoutDiskFull : kTextPrintoutNotMade);
        if (started > 0) {
            int stopped = 0;
            if (job.special) {
                SendMessageA(job.window, kMsgPrintYourself, WPARAM(dc.Value()), 0);
            } else {
                int32_t copies = job.copies;
                do {
                    stopped = s.hooks.printRecordPages
                                  ? s.hooks.printRecordPages(job.from, job.to, uint16_t(s.pageFrom), uint16_t(s.pageTo),
                                                             job.collate ? 1 : copies)
                                  : 1;
                    --copies;
                } while (job.collate && !stopped && copies > 0);
            }
            if (!stopped && !Cancelled() && EndDoc(dc) > 0) {
                printed = 1;
            } else {
                // Stopped: the document is dropped, so no partial file is
                // left looking complete.
                AbortDoc(dc);
                if (s.pageRefused && !Cancelled())
                    TellPrintStopped(title, s.pageRefused == SP_OUTOFDISK ? kTextPrintoutDiskFull : kTextPageRefused);
            }
        }
        if (s.hooks.endProgressDialog)
            s.hooks.endProgressDialog();
        ResetDrawingObjects();
        RestoreDC(dc, savedState);
        if (d) {
            d->scrollOriginX = keptOrigin.x;
            d->scrollOriginY = keptOrigin.y;
            d->zoomDivisor = keptZoom;
        }
        st.viewDC = keptView;
        st.referenceDC = keptReference;
        st.measuringDC = keptMeasuring;
        st.alternateDC = keptAlternate;
        DeleteDC(dc);
        st.printDC = HDC();
    } else {
        if (s.hooks.endProgressDialog)
            s.hooks.endProgressDialog();
        std::string title = LoadTextString(kTextJobTitle) + LoadTextString(kTextTitleSeparator) + s.documentName;
        TellPrintStopped(title, kTextPrinterNotOpened);
    }
    if (s.hooks.oleModalState)
        s.hooks.oleModalState(0);
    return printed;
}

} // namespace

PrintServiceHooks &PrintServices() { return S().hooks; }

void GetFormPageRange(int32_t *first, int32_t *last) {
    *first = S().pageFrom;
    *last = S().pageTo;
}

void SetFormPageRange(int32_t first, int32_t last) {
    S().pageFrom = first;
    S().pageTo = last;
}

int32_t SetPrintPageFrom(int32_t page) { return std::exchange(S().pageFrom, page); }
int32_t SetPrintPageTo(int32_t page) { return std::exchange(S().pageTo, page); }
int32_t GetPrintPageFrom() { return S().pageFrom; }
int32_t GetPrintPageTo() { return S().pageTo; }

int CheckDefaultPrinter() {
    char value[kOutputMax + 1] = "";
    const int n = int(GetProfileStringA("windows", "device", "", value, sizeof value));
    if (n <= 0) {
        ShowMessageById(kMsgNoDefaultPrinter, MB_ICONEXCLAMATION);
        return 0;
    }
    return n;
}

int UsePrinterDC() {
    AppStateBlock &st = AppState();
    if (HDC dc = st.printDC) {
        st.viewDC = st.referenceDC = st.measuringDC = dc;
        ResetDrawingObjects();
        SetTwipsMapping(dc);
    }
    return Cancelled() ? 1 : 0;
}

int StartPrinterPage(HDC dc) {
    const int r = StartPage(dc);
    if (r <= 0) {
        S().pageRefused = r ? r : SP_ERROR;
        return r;
    }
    AppStateBlock &st = AppState();
    st.viewDC = st.referenceDC = st.measuringDC = dc;
    ResetDrawingObjects();
    SetTwipsMapping(dc);
    return r;
}

int EndPrinterPage(HDC dc) {
    const int r = EndPage(dc);
    if (r <= 0 && !Cancelled())
        S().pageRefused = r ? r : SP_ERROR;
    return r;
}

int NextPrinterFrame() {
    HDC dc = AppState().printDC;
    if (Escape(dc, NEWFRAME, 0, nullptr, nullptr) <= 0)
        return 1;
    return UsePrinterDC();
}

UINT_PTR CALLBACK PrintHook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    const ViewData *v = View();
    const int32_t pageCount = v && v->pageCount ? v->pageCount : 1;
    if (message == WM_INITDIALOG) {
        auto *pd = reinterpret_cast<PRINTDLGA *>(lParam);
        SetPropA(dialog, kRequestProperty, HANDLE::FromValue(uint32_t(pd ? pd->lCustData : 0)));
        const int32_t kind = pd ? int32_t(pd->lCustData) : 0;
        SetDlgItemTextA(dialog, kPrintRangeText, LoadTextString(kTextRecords).c_str());
        for (int id = kGreyedFirst; id <= kGreyedLast; ++id)
            if (HWND c = GetDlgItem(dialog, id))
                EnableWindow(c, FALSE);
        if (kind == kPrintKindFormPages) {
            CheckRadioButton(dialog, kFormPagesAll, kFormPagesRange, kFormPagesAll);
            for (int combo : {kFormPageFirst, kFormPageLast}) {
                for (int32_t p = 1; p <= pageCount; ++p) {
                    char text[16];
                    std::snprintf(text, sizeof text, "%d", p);
                    SendDlgItemMessageA(dialog, combo, CB_ADDSTRING, 0, LPARAM(text));
                }
                SendDlgItemMessageA(dialog, combo, CB_SETCURSEL, combo == kFormPageFirst ? 0 : WPARAM(pageCount - 1),
                                    0);
                PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(combo, CBN_SELCHANGE),
                             LPARAM(GetDlgItem(dialog, combo).Value()));
            }
        } else if (kind == kPrintKindRenderer || kind == kPrintKindPages || kind == kPrintKindSpecial) {
            for (int i = 0; i < 4; ++i)
                SetDlgItemTextA(dialog, kKindTextControls[i], LoadTextString(kTextsOfKinds[i]).c_str());
            if (kind == kPrintKindSpecial)
                for (int id : {614, 613})
                    if (HWND c = GetDlgItem(dialog, id))
                        EnableWindow(c, FALSE);
        }
        return 1;
    }
    if (message == WM_DESTROY) {
        RemovePropA(dialog, kRequestProperty);
        return 0;
    }
    if (message == WM_HELP)
        return 1;
    if (message != WM_COMMAND || int32_t(GetPropA(dialog, kRequestProperty).Value()) != kPrintKindFormPages)
        return 0;
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    auto comboNumber = [dialog](int combo) {
        char text[16] = "";
        GetDlgItemTextA(dialog, combo, text, sizeof text);
        return int32_t(std::atoi(text));
    };
    if (id == IDOK) {
        PrintState &s = S();
        if (IsDlgButtonChecked(dialog, kFormPagesAll)) {
            s.pageFrom = 1;
            s.pageTo = pageCount;
        } else if (IsDlgButtonChecked(dialog, kFormPagesCurrent)) {
            const DocumentData *d = Doc();
            s.pageFrom = s.pageTo = d && d->currentFormPage ? d->currentFormPage : 1;
        } else {
            s.pageFrom = comboNumber(kFormPageFirst);
            s.pageTo = comboNumber(kFormPageLast);
        }
        return 0;
    }
    if (id == kFormPagesRange && code == BN_CLICKED) {
        SetFocus(GetDlgItem(dialog, kFormPageFirst));
    } else if (id == kFormPageFirst && code == CBN_SELCHANGE) {
        const int32_t first = comboNumber(kFormPageFirst), last = comboNumber(kFormPageLast);
        SendDlgItemMessageA(dialog, kFormPageLast, CB_RESETCONTENT, 0, 0);
        for (int32_t p = std::max(first, 1); p <= pageCount; ++p) {
            char text[16];
            std::snprintf(text, sizeof text, "%d", p);
            SendDlgItemMessageA(dialog, kFormPageLast, CB_ADDSTRING, 0, LPARAM(text));
        }
        const int32_t keep = last >= first ? last - std::max(first, 1) : pageCount - std::max(first, 1);
        SendDlgItemMessageA(dialog, kFormPageLast, CB_SETCURSEL, WPARAM(keep), 0);
    } else if ((id == kFormPageFirst || id == kFormPageLast) && code == CBN_SETFOCUS) {
        CheckRadioButton(dialog, kFormPagesAll, kFormPagesRange, kFormPagesRange);
    }
    return 0;
}

INT_PTR CALLBACK PrintProgressProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    auto base = [&]() -> INT_PTR {
        return S().hooks.baseProgressProc ? S().hooks.baseProgressProc(dialog, message, wParam, lParam) : 0;
    };
    if (message == WM_INITDIALOG) {
        SetDlgItemTextA(dialog, kPrinterNameControl, S().deviceName.c_str());
        SetDlgItemTextA(dialog, kDocumentNameControl, S().documentName.c_str());
        int32_t left = ReadIniIntInSection(IDS_SECTION_PRINTER, IDK_PRINT_PROGRESS_LEFT, INT32_MIN);
        int32_t top = ReadIniIntInSection(IDS_SECTION_PRINTER, IDK_PRINT_PROGRESS_TOP, INT32_MIN);
        if (left != INT32_MIN && top != INT32_MIN) {
            RECT desk{}, r{};
            GetWindowRect(GetDesktopWindow(), &desk);
            GetWindowRect(dialog, &r);
            if (left > desk.right) {
                left = desk.right - (r.right - r.left);
                WriteIniIntInSection(IDS_SECTION_PRINTER, IDK_PRINT_PROGRESS_LEFT, left);
            }
            if (top > desk.bottom) {
                top = desk.bottom - (r.bottom - r.top);
                WriteIniIntInSection(IDS_SECTION_PRINTER, IDK_PRINT_PROGRESS_TOP, top);
            }
            SetWindowPos(dialog, HWND(), left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        S().placedProgressDialog = dialog;
        return base();
    }
    if (message == WM_NCDESTROY && S().placedProgressDialog == dialog)
        S().placedProgressDialog = HWND();
    // Only the user's moves count, not those of the dialog's creation.
    if (message == WM_MOVE && S().placedProgressDialog == dialog) {
        RECT r{};
        GetWindowRect(dialog, &r);
        WriteIniIntInSection(IDS_SECTION_PRINTER, IDK_PRINT_PROGRESS_LEFT, r.left);
        WriteIniIntInSection(IDS_SECTION_PRINTER, IDK_PRINT_PROGRESS_TOP, r.top);
        return 0;
    }
    return base();
}

int PrintDocument(HWND window, uint16_t mode, const PRINTDLGA *stored) {
    if (!CheckDefaultPrinter())
        return 0;
    PrintState &s = S();
    Job job;
    job.window = window;
    job.mode = mode;
    job.special = (mode & kPrintSpecialModes) != 0;
    if (!job.special) {
        ActivateDocumentWindow(window);
        if (ViewServices().prepareViewSwitch && !ViewServices().prepareViewSwitch(1, 1, 1))
            return 0;
    }
    DocumentData *d = Doc();
    ViewData *v = View();
    const bool showsRecords = d && (d->modeWord & kModeRecordsShown);
    const bool formRecords = showsRecords && v && (v->viewFlags & kViewKindForm);
    PRINTDLGA pd{};
    bool confirmed = false;
    bool asked = false; // the user confirmed the print dialog
    if (stored) {
        pd = *stored;
        confirmed = true;
        if (stored->lCustData)
            job.output = std::string(reinterpret_cast<const char *>(stored->lCustData)).substr(0, kOutputMax);
        if ((pd.Flags & PD_SELECTION) && !formRecords) {
            pd.Flags = (pd.Flags & ~DWORD(PD_SELECTION)) | PD_PAGENUMS;
            pd.nFromPage = pd.nToPage = 1;
        }
        // The stored request's blocks are the caller's: work on copies.
        pd.hDevMode = CopyBlock(stored->hDevMode);
        pd.hDevNames = CopyBlock(stored->hDevNames);
    } else {
        pd.lStructSize = PRINTDLG_SIZE_32;
        HWND owner = MessageHooks().messageParentWindow ? MessageHooks().messageParentWindow() : HWND();
        pd.hwndOwner = job.special ? window : owner;
        pd.hDevMode = v ? CopyBlock(v->printerSetup) : HGLOBAL();
        pd.hInstance = AppState().languageModule;
        pd.nCopies = 1;
        if (job.special) {
            pd.Flags = PD_ENABLEPRINTTEMPLATE | PD_NOSELECTION | PD_NOPAGENUMS;
        } else {
            pd.Flags = PD_ENABLEPRINTTEMPLATE | (formRecords ? PD_SELECTION : PD_NOSELECTION);
            pd.nFromPage = pd.nToPage = pd.nMinPage = 1;
            pd.nMaxPage = 0x7FFF;
        }
        s.pageFrom = s.pageTo = 1;
        int32_t kind = kPrintKindGeneral;
        int templateId = kPrintTemplateGeneral;
        if (v && !job.special && (v->viewFlags & kViewRendererCopies))
            kind = kPrintKindRenderer;
        if (v && (v->viewFlags & kViewKindReport))
            kind = kPrintKindPages;
        if (v && (v->viewFlags & kViewKindForm)) {
            const bool pages = (v->viewFlags & kViewMultiPageBit) && v->pageCount > 1;
            kind = pages ? kPrintKindFormPages : kPrintKindForm;
            templateId = pages ? kPrintTemplateFormPages : kPrintTemplateForm;
        }
        if (job.special) {
            kind = kPrintKindSpecial;
            templateId = kPrintTemplateForm;
        }
        pd.lCustData = LPARAM(kind);
        pd.lpPrintTemplateName = MAKEINTRESOURCEA(templateId);
        pd.Flags |= PD_ENABLEPRINTHOOK | PD_ENABLESETUPHOOK;
        pd.lpfnPrintHook = PrintHook;
        pd.lpfnSetupHook = PrintSetupHook;
        if (mode & (kPrintCurrentRecordNoDialog | kPrintNoDialog)) {
            confirmed = true;
            if (mode & kPrintCurrentRecordNoDialog)
                pd.Flags |= PD_SELECTION;
        } else {
            confirmed = s.hooks.runPrintDialog && s.hooks.runPrintDialog(&pd);
            asked = confirmed && !job.special;
        }
    }
    int printed = 0;
    if (confirmed) {
        TakeOverChosenPrinter(pd);
        const bool currentRecord = ((mode & kPrintCurrentRecordNoDialog) || (pd.Flags & PD_SELECTION)) && formRecords;
        if (currentRecord) {
            job.from = job.to = 0;
        } else if (pd.Flags & PD_PAGENUMS) {
            job.from = pd.nFromPage;
            job.to = pd.nToPage;
        } else {
            job.from = pd.nMinPage;
            job.to = pd.nMaxPage;
        }
        job.copies = pd.nCopies > 0 ? pd.nCopies : 1;
        job.collate = pd.Flags & PD_COLLATE;
        // Print to file writes the PDF file the user names; never a file
        // called "FILE:".
        bool go = true;
        if ((pd.Flags & PD_PRINTTOFILE) && job.output.empty())
            go = AskOutputFile(pd.hwndOwner, &job.output);
        if (go && asked && s.hooks.recordPrint)
            s.hooks.recordPrint(&pd, job.output.empty() ? nullptr : job.output.c_str());
        if (go)
            printed = RunJob(pd, job);
    } else if (DWORD error = CommDlgExtendedError()) {
        ReportDialogError(error, NamesOf(pd));
    }
    if (pd.hDevMode)
        GlobalFree(pd.hDevMode);
    if (pd.hDevNames)
        GlobalFree(pd.hDevNames);
    if (!job.special) {
        ResetDrawingObjects();
        s.savedZoom = 0;
        ActivateDocumentWindow(window);
        InvalidateRect(window, nullptr, TRUE);
        if (HWND view = AppState().currentViewWindow) {
            InvalidateRect(view, nullptr, TRUE);
            UpdateWindow(view);
        }
    }
    return printed;
}
