// The layout dialog "LAYOUT": a section (114), a report of its section type
// (402) and that report's paper (404), the report's options (orientation
// 406/407, single-line texts 115, pictures 420, calendar frames 417, the
// report type 102) and a preview (424) the section type draws (event 6051).
// OK saves the paper into the report's setting and the options into its
// layout file. Three forms: command 2012, the print page's Layout button
// with its section and layout preset, and a page of the tabbed set-up,
// which passes its choices on to the print page.
#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "alm32b/book.h"
#include "alm32b/events.h"
#include "alm32b/section.h"
#include "alm32b/sectlist.h"
#include "book/print/print_private.h"
#include "outside/zvcprr10/zvcprr10.h"
#include "platform/base/lstr.h"
#include "platform/kernel/memory.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/messages.h"
#include "platform/user/window.h"

namespace {
namespace lay {

enum : int {
    kSectionBox = 114,
    kReportList = 402,
    kPaperList = 404,
    kPortrait = 406,
    kLandscape = 407,
    kSingleLine = 115,
    kPictures = 420,
    kCalendarFrames = 417,
    kChoice = 102,
    kChoiceLabel = 103,
    kPreview = 424,
    kPlain = 436,
    kAdjusted = 437,
    kCondensed = 440,
    kPaperButton = 116,
    kStyleButton = 430,
    kTabbedOk = 98,
    kHelpButton = 99,
    // The print page's boxes the tabbed page reads and fills.
    kPrintSectionBox = 106,
    kPrintLayoutBox = 602,
    kPrintPaperBox = 203,
};

constexpr uint32_t kHelpLayout = 580;
constexpr UINT kStrFirstChoice = 1800;
constexpr int kChoices = 4;
constexpr uint32_t kCalendarObject = 6, kTypeObject = 1024;
constexpr size_t kEntrySize = 368, kEntryRead = 336, kEntryWrite = 337, kNameSize = 264, kTypeNameSize = 256;
constexpr size_t kKeysFirst = 4096, kKeysLast = 256;

struct LayoutDialog {
    HWND dialog;
    HWND book;
    PPRINTERDATA printer = nullptr;
    PREPORT report = nullptr;
    REPORT own{}; // the modal forms' report record
    bool tabbed = false;
    bool loaded = false;
    std::string reportName;
    PSECTIONINST preset = nullptr;
    char *callerName = nullptr; // kNameSize bytes, the form opened from the print page
    // The print page's choices the tabbed page took at its last activation.
    std::string presetReport, presetPaper;
    int presetSectionIndex = 0;
};

std::vector<LayoutDialog *> g_open;
bool g_tabbedLayout = false;
HWND g_page;
HWND g_printPage;
bool g_shown = false;
int32_t g_endCode = 0;
PrintPageChoice g_seen;

LayoutDialog *Find(HWND dialog) {
    for (LayoutDialog *d : g_open)
        if (d->dialog == dialog)
            return d;
    return nullptr;
}

bool Checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }

// The section chosen in 114 (a divider stands for the section it divides).
PSECTIONINST SelectedSection(HWND dialog) {
    HWND box = GetDlgItem(dialog, kSectionBox);
    LRESULT at = SendMessageA(box, CB_GETCURSEL, 0, 0);
    auto s = at < 0 ? nullptr : reinterpret_cast<PSECTIONINST>(SendMessageA(box, CB_GETITEMDATA, at, 0));
    if (s && s->fDivider && s->typeData)
        return static_cast<PDIVIDERDATA>(s->typeData)->divided;
    return s;
}

LPCSTR TypeName(HWND dialog) {
    PSECTIONINST s = SelectedSection(dialog);
    return s && s->type && s->type->name ? s->type->name : nullptr;
}

std::string ListText(HWND dialog, int id) {
    HWND list = GetDlgItem(dialog, id);
    LRESULT at = SendMessageA(list, LB_GETCURSEL, 0, 0);
    if (at < 0 || SendMessageA(list, LB_GETTEXTLEN, static_cast<WPARAM>(at), 0) >= static_cast<LRESULT>(kNameSize))
        return "";
    char text[kNameSize] = "";
    SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(text));
    return text;
}

std::string ReportSection(LPCSTR type) {
    LPSTR pattern = GetReportTypeString();
    if (!pattern)
        return "";
    char section[512] = "";
    PlFormatText(section, sizeof section, pattern, type ? type : "");
    BookFreeString(pattern);
    return section;
}

// The names of one store added to the list unless there already.
void AddReports(HWND list, const std::string &section, uint32_t store) {
    for (size_t size = kKeysFirst; size >= kKeysLast; size /= 2) {
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
        if (!block)
            continue;
        auto *names = static_cast<char *>(GlobalLock(block));
        if (names &&
            BookGetProfileString(section.c_str(), nullptr, "", names, static_cast<uint32_t>(size), store) >= 0) {
            names[size - 1] = 0;
            for (const char *n = names; n < names + size && *n; n += std::strlen(n) + 1)
                if (SendMessageA(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(n)) < 0)
                    SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(n));
        }
        if (names)
            GlobalUnlock(block);
        GlobalFree(block);
        return;
    }
    PlReportError(kErrGlobal, static_cast<uint32_t>(kKeysLast));
}

// A report's setting: its file, its paper and the print page's option bits.
struct ReportEntry {
    char file[kEntrySize] = "", paper[kEntrySize] = "";
    int32_t bits = 0;
    bool hasBits = false;
};

ReportEntry ReadEntry(LPCSTR type, const std::string &report) {
    ReportEntry e;
    std::string section = ReportSection(type);
    char value[kEntrySize] = "";
    BookGetProfileString(section.c_str(), report.c_str(), "", value, kEntryRead, PL_STORE_USER);
    if (!value[0])
        BookGetProfileString(section.c_str(), report.c_str(), "", value, kEntryRead, PL_STORE_MACHINE);
    uint32_t at = 0;
    int32_t scanned = PlScanText(value, &at, "%s,%s,%fd", e.file, sizeof e.file, e.paper, sizeof e.paper, &e.bits);
    e.hasBits = scanned >= 3;
    return e;
}

// Selects the report's paper in 404 (the first when it names none listed).
void SelectReportPaper(HWND dialog) {
    LPCSTR type = TypeName(dialog);
    std::string report = ListText(dialog, kReportList);
    if (!type || report.empty())
        return;
    ReportEntry e = ReadEntry(type, report);
    HWND list = GetDlgItem(dialog, kPaperList);
    LRESULT at =
        e.paper[0] ? SendMessageA(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(e.paper))
                   : LB_ERR;
    SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(at >= 0 ? at : 0), 0);
}

// Writes the paper chosen in 404 into the report's setting, keeping its
// file and the print page's option bits.
void WriteReportPaper(HWND dialog, LayoutDialog *d) {
    std::string paper = ListText(dialog, kPaperList);
    LPCSTR type = TypeName(dialog);
    std::string report = ListText(dialog, kReportList);
    if (paper.empty() || !type || report.empty())
        return;
    ReportEntry e = ReadEntry(type, report);
    char value[kEntryWrite] = "";
    if (e.hasBits)
        PlFormatText(value, sizeof value, "%s,%s,%d", e.file, paper.c_str(), e.bits);
    else
        PlFormatText(value, sizeof value, "%s,%s", e.file, paper.c_str());
    BookWriteProfileString(d->book, ReportSection(type).c_str(), report.c_str(), value, PL_STORE_USER);
}

void UnloadReport(LayoutDialog *d) {
    if (d->report)
        RepUnloadReport(d->report);
    d->loaded = false;
    d->reportName.clear();
}

// Loads the report chosen in 402 for the section chosen in 114.
bool LoadSelected(HWND dialog, LayoutDialog *d) {
    LPCSTR type = TypeName(dialog);
    std::string name = ListText(dialog, kReportList);
    if (!type || name.empty() || !d->report)
        return true;
    d->reportName = name;
    *d->report = REPORT{};
    if (!RepLoadReport(d->book, d->report, type, name.c_str(), nullptr)) {
        RepUnloadReport(d->report);
        d->reportName.clear();
        return false;
    }
    d->loaded = true;
    return true;
}

bool Reload(HWND dialog, LayoutDialog *d) {
    UnloadReport(d);
    return LoadSelected(dialog, d);
}

// Any frame at any depth for which test holds.
template <typename Test> bool AnyFrame(const FRAME *frames, int32_t count, Test test) {
    for (int32_t i = 0; frames && i < count; ++i)
        if (test(frames[i]) || AnyFrame(frames[i].pChildren, frames[i].nChildren, test))
            return true;
    return false;
}

// The first frame of a section type, depth first; 0 when none.
uint32_t TypeFrameId(const FRAME *frames, int32_t count, uint32_t type) {
    for (int32_t i = 0; frames && i < count; ++i) {
        if (frames[i].dwObjectId == type && frames[i].nStaticKind == 0)
            return frames[i].dwFrameId;
        if (uint32_t id = TypeFrameId(frames[i].pChildren, frames[i].nChildren, type))
            return id;
    }
    return 0;
}

void ShowOptions(HWND dialog, LayoutDialog *d) {
    if (!d->loaded)
        return;
    const REPORT &r = *d->report;
    CheckDlgButton(dialog, kSingleLine, r.dwOption8 ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, kPictures, r.dwOption1 ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, kCalendarFrames, r.dwOption5 ? BST_CHECKED : BST_UNCHECKED);
    EnableWindow(GetDlgItem(dialog, kCalendarFrames), FALSE);
    bool calendars = AnyFrame(r.pFrames, r.nFrames,
                              [](const FRAME &f) { return f.dwObjectId == kCalendarObject && f.nStaticKind != 0; });
    EnableWindow(GetDlgItem(dialog, kCalendarFrames), calendars);
    CheckRadioButton(dialog, kPortrait, kLandscape, r.bLandscape ? kLandscape : kPortrait);
    int32_t choice = std::clamp(r.nChoice, 1, kChoices);
    SendDlgItemMessageA(dialog, kChoice, CB_SETCURSEL, static_cast<WPARAM>(choice - 1), 0);
}

// The report type applies to reports of address frames.
void ChoiceRule(HWND dialog, LayoutDialog *d) {
    bool on = d->loaded && AnyFrame(d->report->pFrames, d->report->nFrames,
                                    [](const FRAME &f) { return f.dwObjectId == kTypeObject && f.nStaticKind == 0; });
    EnableWindow(GetDlgItem(dialog, kChoice), on);
    EnableWindow(GetDlgItem(dialog, kChoiceLabel), on);
}

// The section type's picture of the report (event 6051).
bool Preview(HWND dialog, LayoutDialog *d) {
    PSECTIONINST s = SelectedSection(dialog);
    if (!s || !d->loaded)
        return false;
    LAYOUTPREVIEW block{};
    block.dwSectionType = s->dwSectionType;
    block.dwFrameId = TypeFrameId(d->report->pFrames, d->report->nFrames, s->dwSectionType);
    block.dwHeaderLow = d->report->dwHeaderValue & 0xFFFFu;
    block.bLandscape = Checked(dialog, kLandscape) ? 1 : 0;
    int32_t answer =
        PumpRaiseObjectEvent(d->book, BE_PRINTSECTIONQUERY, 0, reinterpret_cast<LPARAM>(&block), nullptr, nullptr);
    if (answer == PUMP_FAILED || !block.hBitmap) {
        if (block.hBitmap)
            DeleteObject(block.hBitmap);
        return false;
    }
    GivePicture(dialog, kPreview, block.hBitmap);
    return true;
}

bool SaveOptions(HWND dialog, LayoutDialog *d) {
    if (!d->loaded)
        return true;
    PREPORT r = d->report;
    r->dwOption8 = Checked(dialog, kSingleLine) ? 1 : 0;
    r->dwOption1 = Checked(dialog, kPictures) ? 1 : 0;
    r->dwOption5 = Checked(dialog, kCalendarFrames) ? 1 : 0;
    r->bLandscape = Checked(dialog, kLandscape) ? 1 : 0;
    LRESULT choice = SendDlgItemMessageA(dialog, kChoice, CB_GETCURSEL, 0, 0);
    r->nChoice = choice >= 0 ? static_cast<int32_t>(choice) + 1 : 1;
    LPCSTR type = TypeName(dialog);
    if (!type || !RepSaveReport(d->book, r, type, d->reportName.c_str()))
        return false;
    if (d->callerName)
        lstrcpynA(d->callerName, d->reportName.c_str(), static_cast<int>(kNameSize));
    return true;
}

// The tabbed page passes its section, report and paper to the print page.
void PassOn(HWND dialog) {
    HWND page = g_printPage;
    if (!page || !IsWindow(page))
        return;
    LRESULT section = SendDlgItemMessageA(dialog, kSectionBox, CB_GETCURSEL, 0, 0);
    SendDlgItemMessageA(page, kPrintSectionBox, CB_SETCURSEL, static_cast<WPARAM>(section >= 0 ? section : 0), 0);
    HWND from = GetDlgItem(dialog, kReportList), to = GetDlgItem(page, kPrintLayoutBox);
    SendMessageA(to, CB_RESETCONTENT, 0, 0);
    LRESULT count = SendMessageA(from, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        char name[kNameSize] = "";
        if (SendMessageA(from, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0) < static_cast<LRESULT>(sizeof name) &&
            SendMessageA(from, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(name)) >= 0)
            SendMessageA(to, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    }
    // The print page's box is sorted as the report list is: the same name
    // is chosen.
    std::string report = ListText(dialog, kReportList);
    LRESULT at = report.empty() ? LB_ERR
                                : SendMessageA(to, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                               reinterpret_cast<LPARAM>(report.c_str()));
    SendMessageA(to, CB_SETCURSEL, static_cast<WPARAM>(at >= 0 ? at : 0), 0);
    std::string paper = ListText(dialog, kPaperList);
    HWND papers = GetDlgItem(page, kPrintPaperBox);
    LRESULT p = paper.empty() ? LB_ERR
                              : SendMessageA(papers, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                             reinterpret_cast<LPARAM>(paper.c_str()));
    SendMessageA(papers, CB_SETCURSEL, static_cast<WPARAM>(p >= 0 ? p : 0), 0);
    Print_UpdateRangeControls(page);
    ReadPrintPageChoice(page, &g_seen);
}

void FillChoices(HWND dialog) {
    HWND box = GetDlgItem(dialog, kChoice);
    SendMessageA(box, CB_RESETCONTENT, 0, 0);
    for (int i = 0; i < kChoices; ++i) {
        char text[128] = "";
        if (!LoadStringA(g.hResources, kStrFirstChoice + static_cast<UINT>(i), text, sizeof text)) {
            PlReportError(kErrString, kStrFirstChoice + static_cast<uint32_t>(i));
            continue;
        }
        SendMessageA(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    }
}

// Fills 114 with the book's sections (event 5345) and selects the preset
// one, or the book's current one.
bool FillSections(HWND dialog, LayoutDialog *d, int index) {
    HWND box = GetDlgItem(dialog, kSectionBox);
    SendMessageA(box, CB_RESETCONTENT, 0, 0);
    SECTIONLISTREQUEST request{};
    request.control = box;
    request.selectCurrent = d->preset ? 0 : 1;
    if (PumpRaiseObjectEvent(d->book, BE_FILLSECTIONCOMBOBOX, 0, reinterpret_cast<LPARAM>(&request), nullptr,
                             nullptr) == 0)
        return false;
    if (index >= 0) {
        SendMessageA(box, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    } else if (d->preset) {
        LRESULT count = SendMessageA(box, CB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < count; ++i) {
            auto s = reinterpret_cast<PSECTIONINST>(SendMessageA(box, CB_GETITEMDATA, static_cast<WPARAM>(i), 0));
            PSECTIONINST divided =
                s && s->fDivider && s->typeData ? static_cast<PDIVIDERDATA>(s->typeData)->divided : s;
            if (s == d->preset || divided == d->preset) {
                SendMessageA(box, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
                break;
            }
        }
    }
    // A book that selected none offers its first section.
    if (SendMessageA(box, CB_GETCURSEL, 0, 0) < 0)
        SendMessageA(box, CB_SETCURSEL, 0, 0);
    return true;
}

// The report list for the section, the named report chosen (by prefix).
bool FillReports(HWND dialog, const std::string &name) {
    if (!Layout_FillReportBox(dialog))
        return false;
    if (!name.empty())
        SendDlgItemMessageA(dialog, kReportList, LB_SELECTSTRING, static_cast<WPARAM>(-1),
                            reinterpret_cast<LPARAM>(name.c_str()));
    return true;
}

bool FillPapers(HWND dialog, const std::string &name) {
    P().layoutPaperListStale = false;
    return Paper_FillPaperBox(GetDlgItem(dialog, kPaperList), FALSE, name.empty() ? nullptr : name.c_str()) != 0;
}

// The report loaded again and shown: options, the report type, the preview.
bool ShowReport(HWND dialog, LayoutDialog *d) {
    bool ok = Reload(dialog, d);
    ShowOptions(dialog, d);
    ChoiceRule(dialog, d);
    bool previewed = ok && Preview(dialog, d);
    return ok && previewed;
}

// The print page's section, report and paper as the tabbed page takes them.
void ReadPrintPage(LayoutDialog *d) {
    PrintPageChoice now;
    if (!g_printPage || !ReadPrintPageChoice(g_printPage, &now))
        return;
    d->preset = now.sectionInst;
    d->presetReport = now.layout;
    d->presetPaper = now.paper;
    LRESULT at = SendDlgItemMessageA(g_printPage, kPrintSectionBox, CB_GETCURSEL, 0, 0);
    d->presetSectionIndex = at >= 0 ? static_cast<int>(at) : 0;
    g_seen = now;
}

void EndLayout(HWND dialog, LayoutDialog *d, INT_PTR code) {
    DeletePicture(dialog, kPreview);
    // The tabbed set-up's report stays loaded for the style page, which
    // saves its styles into it; the set-up frees it at the end.
    if (!d->tabbed)
        UnloadReport(d);
    g_endCode = static_cast<int32_t>(code);
    if (d->tabbed)
        DestroyWindow(dialog);
    else
        EndDialog(dialog, code);
}

BOOL OnInit(HWND dialog, LayoutDialog *d) {
    d->dialog = dialog;
    if (d->tabbed) {
        g_page = dialog;
        g_printPage = PrintPageWindow();
        ReadPrintPage(d);
        for (int id : {kStyleButton, kPaperButton, kHelpButton})
            if (HWND c = GetDlgItem(dialog, id))
                DestroyWindow(c);
        g_shown = false;
        P().layoutPaperListStale = false;
        if (HWND tabbedOk = GetDlgItem(dialog, kTabbedOk))
            SendMessageA(tabbedOk, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    } else if (HWND tabbedOk = GetDlgItem(dialog, kTabbedOk)) {
        DestroyWindow(tabbedOk);
    }
    bool ok = FillSections(dialog, d, d->tabbed ? d->presetSectionIndex : -1);
    std::string report = d->tabbed ? d->presetReport : d->callerName ? d->callerName : "";
    ok = ok && FillReports(dialog, report);
    ok = ok && FillPapers(dialog, d->tabbed ? d->presetPaper : "");
    if (ok) {
        if (SendDlgItemMessageA(dialog, kSectionBox, CB_GETCURSEL, 0, 0) < 0)
            SendDlgItemMessageA(dialog, kPaperList, LB_SETCURSEL, 0, 0);
        if (!d->tabbed)
            SelectReportPaper(dialog);
        FillChoices(dialog);
        if (d->tabbed)
            UnloadReport(d);
        ok = LoadSelected(dialog, d);
    }
    if (ok) {
        ShowOptions(dialog, d);
        ChoiceRule(dialog, d);
        Preview(dialog, d);
    }
    if (!ok) {
        PlShowPendingError(dialog);
        EndLayout(dialog, d, -1);
    }
    return TRUE;
}

// The print page made this page active (or told it of a change).
void OnActivate(HWND dialog, LayoutDialog *d, WPARAM wParam) {
    for (int id : {kSetupAdd, kSetupRemove, kSetupFont})
        EnableWindow(GetDlgItem(GetParent(dialog), id), FALSE);
    if (wParam)
        g_printPage = *reinterpret_cast<HWND *>(wParam);
    PrintPageChoice now;
    if (g_shown && g_printPage && ReadPrintPageChoice(g_printPage, &now) && now == g_seen &&
        !P().layoutPaperListStale) {
        MarkLastActivePage(dialog);
        return;
    }
    ReadPrintPage(d);
    if (!FillSections(dialog, d, d->presetSectionIndex) || !FillReports(dialog, d->presetReport) ||
        !FillPapers(dialog, d->presetPaper)) {
        PlShowPendingError(dialog);
        return;
    }
    FillChoices(dialog);
    ShowReport(dialog, d);
    g_shown = true;
    MarkLastActivePage(dialog);
}

void OnChange(HWND dialog, LayoutDialog *d, bool refill) {
    if (refill)
        Layout_FillReportBox(dialog);
    bool ok = Reload(dialog, d);
    SelectReportPaper(dialog);
    ShowOptions(dialog, d);
    ChoiceRule(dialog, d);
    bool previewed = ok && Preview(dialog, d);
    if (d->tabbed && previewed)
        PassOn(dialog);
    if (!ok)
        PlReportError(kErrFailed);
}

INT_PTR Handle(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    LayoutDialog *d = Find(dialog);
    switch (message) {
    case WM_INITDIALOG:
        d = g_tabbedLayout && lParam ? static_cast<LayoutDialog *>(*reinterpret_cast<void **>(lParam))
                                     : reinterpret_cast<LayoutDialog *>(lParam);
        return d ? OnInit(dialog, d) : FALSE;
    case WM_MEASUREITEM:
    case PUMP_MSG_MEASUREITEM2:
        Book_OnMeasureItem(dialog, reinterpret_cast<MEASUREITEMSTRUCT *>(lParam));
        return TRUE;
    case WM_DRAWITEM:
        Book_OnDrawItem(dialog, reinterpret_cast<DRAWITEMSTRUCT *>(lParam));
        return TRUE;
    default:
        break;
    }
    if (d && d->tabbed && message == kSetupPageActivate) {
        OnActivate(dialog, d, wParam);
        return TRUE;
    }
    if (!d || (message != WM_COMMAND && message != PUMP_MSG_COMMAND2))
        return FALSE;
    int id = LOWORD(wParam), code = HIWORD(wParam);
    switch (id) {
    case IDOK:
    case kTabbedOk:
        if (!d->tabbed || g_shown) {
            WriteReportPaper(dialog, d);
            if (!SaveOptions(dialog, d))
                PlReportError(kErrFailed);
        }
        EndLayout(dialog, d, IDOK);
        return TRUE;
    case IDCANCEL:
        EndLayout(dialog, d, IDCANCEL);
        return TRUE;
    case kSetupApply:
        if (!d->tabbed || g_shown) {
            HWND frame = GetParent(dialog);
            const int kept[] = {kSetupAdd, kSetupRemove, kSetupFont};
            BOOL enabled[3];
            for (int i = 0; i < 3; ++i)
                enabled[i] = IsWindowEnabled(GetDlgItem(frame, kept[i]));
            WriteReportPaper(dialog, d);
            if (!SaveOptions(dialog, d))
                PlReportError(kErrFailed);
            if (d->tabbed) {
                StylePageReload();
                for (int i = 0; i < 3; ++i)
                    EnableWindow(GetDlgItem(frame, kept[i]), enabled[i]);
                MarkLastActivePage(dialog);
            }
        }
        return TRUE;
    case kSectionBox:
        if (code == CBN_SELCHANGE)
            OnChange(dialog, d, true);
        return TRUE;
    case kReportList:
        if (code == LBN_SELCHANGE)
            OnChange(dialog, d, false);
        return TRUE;
    case kPaperList:
        if (code == LBN_SELCHANGE && d->tabbed)
            PassOn(dialog);
        return TRUE;
    case kSingleLine:
    case kCondensed:
        CheckRadioButton(dialog, kPlain, kAdjusted, kAdjusted);
        return TRUE;
    case kPlain:
        CheckDlgButton(dialog, kSingleLine, BST_UNCHECKED);
        CheckDlgButton(dialog, kCondensed, BST_UNCHECKED);
        return TRUE;
    case kPortrait:
    case kLandscape:
        Preview(dialog, d);
        return TRUE;
    case kPaperButton: {
        char name[PAPER_NAME_SIZE + 1] = "";
        lstrcpynA(name, ListText(dialog, kPaperList).c_str(), sizeof name);
        if (!ShowPaperDialogBox(dialog, name))
            PlReportError(kErrFailed);
        FillPapers(dialog, name);
        return TRUE;
    }
    case kStyleButton:
        if (d->loaded && !ShowStyleDialogBox(dialog, d->report, d->printer, d->reportName.c_str()))
            PlReportError(kErrFailed);
        return TRUE;
    default:
        return FALSE;
    }
}

// Runs a modal form over a new instance.
int32_t RunModal(HWND owner, HWND book, PPRINTERDATA printer, PSECTIONINST preset, LPSTR callerName) {
    if (!RegisterPrintPicture())
        return PlReportError(kErrFailed), 0;
    auto *d = new (std::nothrow) LayoutDialog();
    if (!d)
        return PlReportError(kErrLocal, static_cast<uint32_t>(sizeof(LayoutDialog))), 0;
    d->book = book;
    d->printer = printer;
    d->report = &d->own;
    d->preset = preset;
    d->callerName = callerName;
    g_open.push_back(d);
    INT_PTR ended = DialogBoxParamA(g.hResources, "LAYOUT", owner, LayoutDlgProc, reinterpret_cast<LPARAM>(d));
    RepUnloadReport(&d->own);
    std::erase(g_open, d);
    delete d;
    return ended == -1 ? 0 : ended == IDCANCEL ? 2 : 1;
}

} // namespace lay
} // namespace

int32_t Layout_FillReportBox(HWND dialog) {
    HWND list = GetDlgItem(dialog, lay::kReportList);
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    LPCSTR type = lay::TypeName(dialog);
    if (!type)
        return 1;
    std::string section = lay::ReportSection(type);
    if (section.empty())
        return 0;
    lay::AddReports(list, section, PL_STORE_USER);
    lay::AddReports(list, section, PL_STORE_MACHINE);
    SendMessageA(list, LB_SETCURSEL, 0, 0);
    return 1;
}

INT_PTR CALLBACK LayoutDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return PrintDialogFrame(dialog, message, wParam, lParam, lay::kHelpLayout, lay::Handle);
}

int32_t CALLBACK ShowLayoutDialogBox(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    auto printer = data ? reinterpret_cast<PPRINTERDATA>(data->word3) : nullptr;
    return lay::RunModal(block->hwnd, block->hwnd, printer, nullptr, nullptr);
}

int32_t ShowLayoutDialogBoxFromPrintDialog(HWND owner, PSECTIONINST section, LPSTR name, PPRINTERDATA printer) {
    return lay::RunModal(owner, BookGetBookWindow(owner), printer, section, name);
}

int32_t ShowLayoutDialogBoxInit(LayoutPageBlock *block) {
    if (!block || !block->block || !RegisterPrintPicture())
        return 0;
    auto *d = new (std::nothrow) lay::LayoutDialog();
    if (!d)
        return PlReportError(kErrLocal, static_cast<uint32_t>(sizeof(lay::LayoutDialog))), 0;
    d->tabbed = true;
    d->book = block->block->hwnd;
    d->printer = block->context ? reinterpret_cast<PPRINTERDATA>(block->context->word3) : nullptr;
    d->report = block->report;
    lay::g_open.push_back(d);
    lay::g_tabbedLayout = true;
    lay::g_endCode = 0;
    block->state = d;
    return 1;
}

int32_t ShowLayoutDialogBoxTerm(void *block) {
    auto *b = static_cast<LayoutPageBlock *>(block);
    auto *d = b ? static_cast<lay::LayoutDialog *>(b->state) : nullptr;
    lay::g_tabbedLayout = false;
    lay::g_page = HWND();
    if (!d)
        return 0;
    std::erase(lay::g_open, d);
    delete d;
    b->state = nullptr;
    return lay::g_endCode == IDCANCEL ? 2 : 1;
}

HWND LayoutPageWindow() { return lay::g_page && IsWindow(lay::g_page) ? lay::g_page : HWND(); }
