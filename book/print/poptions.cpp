// The print options page "POPTIONS": colour or patterns (108), option 605,
// how two-sided pages fall (111/112), across or down first (620/621), and
// the numbers 102 and 603, with a picture of the pages on a sheet. It runs
// as a page of the tabbed print set-up or, from the print page's Options
// button (event 6046), as a dialog of its own. Also here: the tabbed
// set-up's frame procedure, which routes the frame's shared buttons.
#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "alm32b/book.h"
#include "alm32b/events.h"
#include "book/print/print_private.h"
#include "outside/zvcprr10/zvcprr10.h"
#include "platform/base/lstr.h"
#include "platform/pm/window.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/icon.h"
#include "platform/user/messages.h"
#include "platform/user/window.h"

namespace {
namespace popt {

enum : int {
    kGrey = 108,
    kOption605 = 605,
    kSameSide = 111,
    kAlternate = 112,
    kAcross = 620,
    kDown = 621,
    kNumber102 = 102,
    kNumber603 = 603,
    kPagePicture = 103,
    kPictureA = 104,
    kPictureB = 113,
    kTabbedOk = 98,
    kHelpButton = 99,
};

constexpr uint32_t kHelpOptions = 680;
constexpr int kBitmapA = 220, kBitmapB = 221;
constexpr uint32_t kFlagTwoUp = 0x20000, kFlagNumbers = 0x10000;
constexpr int32_t kMaxNumber = 99;
// The print page's controls the announcement reads.
constexpr int kPrintDoubleSided = 621, kPrintCopies = 612, kPrintCollate = 616, kPrintSelected = 615,
              kPrintAllEntries = 613, kPrintPaperBox = 203, kPrintLayoutBox = 602;

struct OptionsDialog {
    HWND page;
    HWND book;
    PRINTINFO *info = nullptr;
    char *paper = nullptr; // kOptionsPaperSize bytes
    uint32_t layoutFlags = 0;
    int32_t perSheet = 1;
    bool tabbed = false;
    bool shown = false;   // the tabbed page was announced: its controls hold the options
    PrintOptionsSlot own; // the tabbed page's paper name and flags
};

std::vector<OptionsDialog *> g_open;
bool g_tabbedOptions = false;
int32_t g_endCode = 0;
PrintPageChoice g_seen;
bool g_seenValid = false;

OptionsDialog *Find(HWND page) {
    for (OptionsDialog *d : g_open)
        if (d->page == page)
            return d;
    return nullptr;
}

bool Checked(HWND page, int id) { return IsDlgButtonChecked(page, id) == BST_CHECKED; }

int32_t Number(HWND page, int id) {
    BOOL ok = FALSE;
    UINT n = GetDlgItemInt(page, id, &ok, FALSE);
    return ok ? static_cast<int32_t>(std::clamp<UINT>(n, 1, kMaxNumber)) : 1;
}

void Enable(HWND page, int id, bool on) { EnableWindow(GetDlgItem(page, id), on); }

// The options into the controls.
void PutOptions(HWND page, const PRINTINFO &o) {
    CheckDlgButton(page, kGrey, o.bColour ? BST_UNCHECKED : BST_CHECKED);
    CheckDlgButton(page, kOption605, o.dwOption605 ? BST_CHECKED : BST_UNCHECKED);
    if (o.bTwoSided) {
        Enable(page, kSameSide, true);
        Enable(page, kAlternate, true);
        CheckRadioButton(page, kSameSide, kAlternate, o.bAlternatePages ? kAlternate : kSameSide);
    } else {
        Enable(page, kSameSide, false);
        Enable(page, kAlternate, false);
    }
    SetDlgItemInt(page, kNumber603, static_cast<UINT>(o.nOption603), FALSE);
    SetDlgItemInt(page, kNumber102, static_cast<UINT>(o.nOption102), FALSE);
    CheckRadioButton(page, kAcross, kDown, o.bAcrossFirst ? kAcross : kDown);
}

bool LoadPictures(HWND page) {
    HBITMAP a = LoadBitmapA(g.hResources, MAKEINTRESOURCEA(kBitmapA));
    HBITMAP b = LoadBitmapA(g.hResources, MAKEINTRESOURCEA(kBitmapB));
    if (!a || !b) {
        if (a)
            DeleteObject(a);
        if (b)
            DeleteObject(b);
        return PlReportError(kErrDevice), false;
    }
    GivePicture(page, kPictureA, a);
    GivePicture(page, kPictureB, b);
    return true;
}

void DeletePictures(HWND page) {
    for (int id : {kPictureA, kPictureB, kPagePicture})
        DeletePicture(page, id);
}

// The picture of how the pages fall on a two-sided sheet.
int PagePictureId(int32_t columns, int32_t rows, bool across, bool alternate) {
    if (rows >= 2 && columns >= 2)
        return across ? (alternate ? 224 : 222) : (alternate ? 225 : 223);
    if (rows >= 2)
        return alternate ? 226 : 227;
    if (columns < 2)
        return 231;
    return alternate ? 228 : 229;
}

// What the paper and the layout allow: the pages per sheet, which numbers
// and orders may be chosen, and the page picture for two-sided printing.
bool PaperState(HWND page, OptionsDialog *d) {
    PAPER paper{};
    if (!RepLoadPaper(d->book, &paper, d->paper))
        return false;
    int32_t columns = std::max(paper.nColumns, 1), rows = std::max(paper.nRows, 1);
    d->perSheet = columns * rows;
    bool twoSided = d->info->bTwoSided != 0;
    bool orders = true;
    if ((d->layoutFlags & kFlagTwoUp) && twoSided) {
        d->perSheet = 2;
        Enable(page, kNumber603, true);
        Enable(page, kNumber102, false);
    } else if (columns > 1 || rows > 1) {
        bool numbers = (d->layoutFlags & kFlagNumbers) != 0;
        Enable(page, kNumber603, numbers);
        Enable(page, kNumber102, numbers);
    } else {
        orders = false;
        for (int id : {kNumber603, kNumber102, kAcross, kDown})
            Enable(page, id, false);
    }
    if (orders) {
        bool choose = columns >= 2 && rows > 1;
        Enable(page, kAcross, choose);
        Enable(page, kDown, choose);
    }
    if (twoSided) {
        DeletePicture(page, kPagePicture);
        int id = PagePictureId(columns, rows, Checked(page, kAcross), Checked(page, kAlternate));
        if (HBITMAP picture = LoadBitmapA(g.hResources, MAKEINTRESOURCEA(id)))
            GivePicture(page, kPagePicture, picture);
    }
    return true;
}

// The controls into the options (OK and Apply).
void ReadOptions(HWND page, OptionsDialog *d) {
    PRINTINFO *o = d->info;
    o->bColour = Checked(page, kGrey) ? 0 : 1;
    o->dwOption605 = Checked(page, kOption605) ? 1 : 0;
    o->bAlternatePages = Checked(page, kAlternate) ? 1 : 0;
    int32_t n603 = Number(page, kNumber603);
    o->nOption603 = n603 > d->perSheet ? 1 : n603;
    o->nOption102 = Number(page, kNumber102);
    o->bAcrossFirst = Checked(page, kAcross) ? 1 : 0;
}

void EndOptions(HWND page, OptionsDialog *d, INT_PTR code) {
    DeletePictures(page);
    g_endCode = static_cast<int32_t>(code);
    if (d->tabbed)
        DestroyWindow(page);
    else
        EndDialog(page, code);
}

// The print page announced this page: a changed section, layout or paper
// gives the layout's flags, the paper, and the print page's own fields.
void OnAnnounce(HWND page, OptionsDialog *d, WPARAM wParam) {
    HWND printPage = wParam ? *reinterpret_cast<HWND *>(wParam) : PrintPageWindow();
    HWND frame = GetParent(page);
    for (int id : {kSetupAdd, kSetupRemove, kSetupFont})
        WinEnableWindow(WinWindowFromID(frame, static_cast<ULONG>(id)), FALSE);
    PrintPageChoice now;
    if (!printPage || !ReadPrintPageChoice(printPage, &now))
        return;
    if (g_seenValid && now == g_seen && d->shown) {
        MarkLastActivePage(page);
        return;
    }
    lstrcpynA(d->paper, now.paper.c_str(), static_cast<int>(kOptionsPaperSize));
    REPORT report{};
    if (now.sectionInst && now.sectionInst->type &&
        RepLoadReport(d->book, &report, now.sectionInst->type->name, now.layout.c_str(), nullptr))
        d->layoutFlags = report.dwHeaderValue;
    RepUnloadReport(&report);
    // The print page's own fields first: the sides decide what this page offers.
    PRINTINFO *o = d->info;
    o->bTwoSided = Checked(printPage, kPrintDoubleSided) ? 1 : 0;
    BOOL ok = FALSE;
    UINT copies = GetDlgItemInt(printPage, kPrintCopies, &ok, FALSE);
    o->nCopies = ok ? static_cast<int32_t>(std::clamp<UINT>(copies, 1, kMaxNumber)) : 1;
    o->bCollate = Checked(printPage, kPrintCollate) ? 1 : 0;
    o->bSelectedOnly = Checked(printPage, kPrintSelected) ? 1 : 0;
    o->bAllEntries = Checked(printPage, kPrintAllEntries) ? 1 : 0;
    PutOptions(page, *o);
    LoadPictures(page);
    if (!PaperState(page, d))
        PlReportError(kErrFailed);
    d->shown = true;
    g_seen = now;
    g_seenValid = true;
    MarkLastActivePage(page);
}

BOOL OnInit(HWND page, OptionsDialog *d) {
    d->page = page;
    BOOKSPINRANGE range{1, kMaxNumber, 1, 1};
    for (int id : {kNumber102, kNumber603})
        SendDlgItemMessageA(page, id, BOOK_SPIN_SETRANGE, 0, reinterpret_cast<LPARAM>(&range));
    if (d->tabbed) {
        g_seenValid = false;
        if (HWND help = GetDlgItem(page, kHelpButton))
            DestroyWindow(help);
        if (HWND tabbedOk = GetDlgItem(page, kTabbedOk))
            SendMessageA(tabbedOk, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
        return TRUE;
    }
    if (HWND tabbedOk = GetDlgItem(page, kTabbedOk))
        DestroyWindow(tabbedOk);
    PutOptions(page, *d->info);
    if (!LoadPictures(page) || !PaperState(page, d)) {
        PlShowPendingError(page);
        EndOptions(page, d, -1);
    }
    return TRUE;
}

INT_PTR Handle(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
    OptionsDialog *d = Find(page);
    if (message == WM_INITDIALOG) {
        // The tabbed page's parameter is the address of its state word.
        d = g_tabbedOptions && lParam ? static_cast<OptionsDialog *>(*reinterpret_cast<void **>(lParam))
                                      : reinterpret_cast<OptionsDialog *>(lParam);
        return d ? OnInit(page, d) : FALSE;
    }
    if (d && d->tabbed && message == kSetupPageActivate) {
        OnAnnounce(page, d, wParam);
        return TRUE;
    }
    if (!d || (message != WM_COMMAND && message != PUMP_MSG_COMMAND2))
        return FALSE;
    int id = LOWORD(wParam);
    switch (id) {
    case IDOK:
    case kTabbedOk:
        // A tabbed page never shown holds no options to read.
        if (!d->tabbed || d->shown)
            ReadOptions(page, d);
        EndOptions(page, d, IDOK);
        return TRUE;
    case IDCANCEL:
        EndOptions(page, d, IDCANCEL);
        return TRUE;
    case kSetupApply:
        if (!d->tabbed || d->shown)
            ReadOptions(page, d);
        return TRUE;
    case kSameSide:
    case kAlternate:
    case kAcross:
    case kDown:
        PaperState(page, d);
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace popt
} // namespace

INT_PTR CALLBACK POptionsDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return PrintDialogFrame(dialog, message, wParam, lParam, popt::kHelpOptions, popt::Handle);
}

int32_t CALLBACK ShowPOptionsDialogBox(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    auto *slot = reinterpret_cast<PrintOptionsSlot *>(block->lParam);
    if (!slot || !slot->info)
        return PlReportError(kErrFailed), 0;
    if (!RegisterPrintPicture() || !BookRegisterSpinField())
        return PlReportError(kErrFailed), 0;
    auto *d = new (std::nothrow) popt::OptionsDialog();
    if (!d)
        return PlReportError(kErrLocal, static_cast<uint32_t>(sizeof(popt::OptionsDialog))), 0;
    HWND owner = HWND::FromValue(static_cast<uint32_t>(block->wParam));
    d->book = block->hwnd;
    d->info = slot->info;
    d->paper = slot->paper;
    d->layoutFlags = slot->layoutFlags;
    // Cancel leaves the options as they were.
    PRINTINFO before = *slot->info;
    popt::g_open.push_back(d);
    INT_PTR ended = DialogBoxParamA(g.hResources, "POPTIONS", owner ? owner : block->hwnd, POptionsDlgProc,
                                    reinterpret_cast<LPARAM>(d));
    std::erase(popt::g_open, d);
    delete d;
    if (ended != IDOK)
        *slot->info = before;
    return ended == -1 ? 0 : ended == IDCANCEL ? 2 : 1;
}

int32_t ShowPOptionsDialogBoxInit(POptionsBlock *block) {
    auto *slot = block && block->block ? reinterpret_cast<PrintOptionsSlot *>(block->block->lParam) : nullptr;
    if (!slot || !slot->info)
        return 0;
    if (!RegisterPrintPicture() || !BookRegisterSpinField())
        return 0;
    auto *d = new (std::nothrow) popt::OptionsDialog();
    if (!d)
        return PlReportError(kErrLocal, static_cast<uint32_t>(sizeof(popt::OptionsDialog))), 0;
    d->tabbed = true;
    d->book = block->block->hwnd;
    d->info = slot->info;
    d->paper = slot->paper;
    d->layoutFlags = slot->layoutFlags;
    popt::g_open.push_back(d);
    popt::g_tabbedOptions = true;
    popt::g_endCode = 0;
    block->state = d;
    return 1;
}

int32_t ShowPOptionsDialogBoxTerm(void *block) {
    auto *b = static_cast<POptionsBlock *>(block);
    auto *d = b ? static_cast<popt::OptionsDialog *>(b->state) : nullptr;
    popt::g_tabbedOptions = false;
    if (!d)
        return 0;
    std::erase(popt::g_open, d);
    delete d;
    b->state = nullptr;
    return popt::g_endCode == -1 ? 0 : popt::g_endCode == IDCANCEL ? 2 : 1;
}

INT_PTR CALLBACK AlmFoliantoDlgProc(HWND frame, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) {
        // The pages enable the shared buttons they use.
        for (int id : {kSetupAdd, kSetupRemove, kSetupFont})
            WinEnableWindow(WinWindowFromID(frame, static_cast<ULONG>(id)), FALSE);
        return FALSE;
    }
    if (message != WM_COMMAND)
        return FALSE;
    int id = LOWORD(wParam);
    HWND target;
    int command = id;
    switch (id) {
    case kSetupAdd:
    case kSetupRemove:
        target = P().paperPage;
        break;
    case kSetupFont:
        target = StylePageWindow();
        break;
    case kSetupPrinter:
        target = PrintPageWindow();
        command = kPrintPrinterSetup;
        break;
    default:
        return FALSE;
    }
    if (target && IsWindow(target))
        WinSendMsg(target, WM_COMMAND, static_cast<MPARAM>(command), 0);
    return TRUE;
}
