// The print sections dialog: for each further section type a layout prints,
// which of the book's sections of that type is printed. The type list (103)
// is filled by the section-type libraries (event 5346), the section list
// (104) by the book (event 5344); OK hands the choice back to the print page.
#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "alm32b/events.h"
#include "alm32b/globals.h"
#include "alm32b/section.h"
#include "book/print/print_private.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/messages.h"
#include "platform/user/window.h"
#include "alm32b/pump.h"

namespace {
namespace psect {

enum : int {
    kTypeList = 103,
    kSectionList = 104,
    kTabbedOk = 98,
    kHelpButton = 99,
    kApply = 311,
};

constexpr uint32_t kHelpSections = 1720;
constexpr UINT kPageActivate = 5344; // the set-up's frame: this page became active

// One open sections dialog: the choice it edits, the working ids while it
// is open, the type of each entry of the type list, and the selections.
struct SectionsDialog {
    HWND page;
    HWND book;
    bool tabbed = false;
    int32_t *result = nullptr; // the tabbed page's block's result
    PrintSectionsChoice own;   // the tabbed page's copy of the print page's
    PrintSectionsChoice *choice = nullptr;
    uint8_t working[kPrintSectionTypes][8] = {};
    std::vector<uint32_t> listed;
    int typeIndex = -1;
    int sectionIndex = -1;
};

// The position of a type in the choice's table; count when absent.
uint32_t TypeAt(const PrintSectionsChoice *c, uint32_t type) {
    for (uint32_t i = 0; i < c->count; ++i)
        if (c->types[i] == type)
            return i;
    return c->count;
}

// The section an entry of the section list stands for: the book lists
// dividers, each for the section it divides.
PSECTIONINST SectionAt(HWND list, int index) {
    LRESULT data = SendMessageA(list, LB_GETITEMDATA, static_cast<WPARAM>(index), 0);
    if (data == LB_ERR || !data)
        return nullptr;
    auto *s = reinterpret_cast<PSECTIONINST>(data);
    if (s->fDivider && s->typeData)
        return static_cast<PDIVIDERDATA>(s->typeData)->divided;
    return s;
}

// Fills the section list with the book's sections of the selected type and
// selects the working one, else the last.
bool FillSectionList(SectionsDialog *d) {
    HWND list = GetDlgItem(d->page, kSectionList);
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    d->sectionIndex = -1;
    if (d->typeIndex < 0 || static_cast<size_t>(d->typeIndex) >= d->listed.size())
        return true;
    uint32_t type = d->listed[static_cast<size_t>(d->typeIndex)];
    SECTIONLISTREQUEST request{};
    request.control = list;
    request.typeFilter = type;
    if (PumpRaiseObjectEvent(d->book, BE_FILLSECTIONLISTBOX, 0, reinterpret_cast<LPARAM>(&request), nullptr, nullptr) ==
        PUMP_FAILED)
        return false;
    int count = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
    uint32_t at = TypeAt(d->choice, type);
    int chosen = count - 1;
    for (int i = 0; at < d->choice->count && i < count; ++i) {
        PSECTIONINST s = SectionAt(list, i);
        if (s && std::memcmp(s->uniqueId, d->working[at], sizeof s->uniqueId) == 0) {
            chosen = i;
            break;
        }
    }
    if (chosen >= 0)
        SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(chosen), 0);
    d->sectionIndex = chosen;
    return true;
}

// Fills the type list, one raise per type; a handler that stops fails it.
bool FillTypeList(SectionsDialog *d) {
    HWND list = GetDlgItem(d->page, kTypeList);
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    d->listed.clear();
    for (uint32_t i = 0; i < d->choice->count; ++i) {
        TYPELISTREQUEST request{};
        request.control = list;
        request.only = d->choice->types[i];
        LRESULT before = SendMessageA(list, LB_GETCOUNT, 0, 0);
        if (PumpRaiseObjectEvent(d->book, BE_FILLTYPELISTBOX, 0, reinterpret_cast<LPARAM>(&request), nullptr,
                                 nullptr) == PUMP_FAILED)
            return false;
        for (LRESULT n = SendMessageA(list, LB_GETCOUNT, 0, 0); before < n; ++before)
            d->listed.push_back(d->choice->types[i]);
    }
    d->typeIndex = d->listed.empty() ? -1 : 0;
    if (d->typeIndex == 0)
        SendMessageA(list, LB_SETCURSEL, 0, 0);
    return FillSectionList(d);
}

// Takes over the section list's choice as the working id of its type.
void TakeChoice(SectionsDialog *d) {
    if (d->typeIndex < 0 || static_cast<size_t>(d->typeIndex) >= d->listed.size() || d->sectionIndex < 0)
        return;
    HWND list = GetDlgItem(d->page, kSectionList);
    PSECTIONINST s = SectionAt(list, d->sectionIndex);
    uint32_t at = TypeAt(d->choice, d->listed[static_cast<size_t>(d->typeIndex)]);
    if (s && at < d->choice->count) {
        std::memcpy(d->working[at], s->uniqueId, sizeof d->working[at]);
        if (d->tabbed) {
            std::memcpy(d->choice->ids[at], s->uniqueId, sizeof d->choice->ids[at]);
            PrintPageTakeSections(*d->choice);
        }
    }
}

// Ends the dialog, or destroys the tabbed page with its result kept.
void EndSections(SectionsDialog *d, INT_PTR code) {
    if (!d->tabbed) {
        EndDialog(d->page, code);
        return;
    }
    if (d->result)
        *d->result = static_cast<int32_t>(code);
    DestroyWindow(d->page);
}

// The print page announced this page: a changed layout or section gives
// new types and choices, and both lists again.
void OnAnnounce(SectionsDialog *d) {
    PrintSectionsChoice now;
    HWND book;
    if (!PrintPageSections(&now, &book))
        return;
    bool same = now.count == d->choice->count && std::equal(now.types, now.types + now.count, d->choice->types) &&
                std::memcmp(now.ids, d->choice->ids, sizeof now.ids) == 0;
    if (same && !d->listed.empty())
        return;
    *d->choice = now;
    d->book = book;
    std::memcpy(d->working, now.ids, sizeof d->working);
    if (!FillTypeList(d))
        EndSections(d, -1);
}

// The open dialogs, found by their window.
std::vector<SectionsDialog *> g_open;

SectionsDialog *Find(HWND page) {
    for (SectionsDialog *d : g_open)
        if (d->page == page)
            return d;
    return nullptr;
}

INT_PTR Handle(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
    SectionsDialog *d = Find(page);
    if (message == WM_INITDIALOG) {
        d = reinterpret_cast<SectionsDialog *>(lParam);
        d->page = page;
        if (d->tabbed) {
            // The frame has the help button; its OK is this page's default.
            if (HWND help = GetDlgItem(page, kHelpButton))
                DestroyWindow(help);
            if (HWND tabbedOk = GetDlgItem(page, kTabbedOk))
                SendMessageA(tabbedOk, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
            return TRUE;
        }
        if (HWND tabbedOk = GetDlgItem(page, kTabbedOk))
            DestroyWindow(tabbedOk);
        std::memcpy(d->working, d->choice->ids, sizeof d->working);
        if (!FillTypeList(d)) {
            PlShowPendingError(page);
            EndDialog(page, -1);
        }
        return TRUE;
    }
    if (d && d->tabbed && message == kPageActivate) {
        OnAnnounce(d);
        return TRUE;
    }
    if (!d || (message != WM_COMMAND && message != PUMP_MSG_COMMAND2))
        return FALSE;
    int id = LOWORD(wParam), code = HIWORD(wParam);
    switch (id) {
    case IDOK:
    case kApply:
        TakeChoice(d);
        std::memcpy(d->choice->ids, d->working, sizeof d->working);
        if (id == IDOK)
            EndSections(d, IDOK);
        return TRUE;
    case kTabbedOk:
        if (d->tabbed) {
            TakeChoice(d);
            std::memcpy(d->choice->ids, d->working, sizeof d->working);
            EndSections(d, IDOK);
        }
        return TRUE;
    case IDCANCEL:
        EndSections(d, IDCANCEL);
        return TRUE;
    case kTypeList:
        if (code == LBN_SELCHANGE) {
            TakeChoice(d);
            d->typeIndex = static_cast<int>(SendDlgItemMessageA(page, kTypeList, LB_GETCURSEL, 0, 0));
            if (!FillSectionList(d))
                EndDialog(page, -1);
        }
        return TRUE;
    case kSectionList:
        if (code == LBN_SELCHANGE) {
            d->sectionIndex = static_cast<int>(SendDlgItemMessageA(page, kSectionList, LB_GETCURSEL, 0, 0));
            if (d->tabbed)
                TakeChoice(d);
        }
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace psect
} // namespace

INT_PTR CALLBACK PrintSectionsDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return PrintDialogFrame(dialog, message, wParam, lParam, psect::kHelpSections, psect::Handle);
}

int32_t ShowPrintSectionsModal(HWND printPage, HWND book, PrintSectionsChoice *choice) {
    if (!choice || choice->count > kPrintSectionTypes)
        return PlReportError(kErrFailed), 0;
    auto *d = new (std::nothrow) psect::SectionsDialog();
    if (!d)
        return PlReportError(kErrLocal, static_cast<uint32_t>(sizeof(psect::SectionsDialog))), 0;
    d->choice = choice;
    d->book = book;
    psect::g_open.push_back(d);
    INT_PTR ended =
        DialogBoxParamA(g.hResources, "PRINTSECTIONS", printPage, PrintSectionsDlgProc, reinterpret_cast<LPARAM>(d));
    std::erase(psect::g_open, d);
    delete d;
    return ended == -1 ? 0 : ended == IDCANCEL ? 2 : 1;
}

int32_t ShowPrintSectionsDialogBoxInit(PrintSectionsPage *block) {
    auto *d = new (std::nothrow) psect::SectionsDialog();
    if (!d)
        return PlReportError(kErrLocal, static_cast<uint32_t>(sizeof(psect::SectionsDialog))), 0;
    d->tabbed = true;
    d->choice = &d->own;
    d->result = &block->result;
    // The print page may not be open yet: its announcement fills the page.
    PrintPageSections(&d->own, &d->book);
    psect::g_open.push_back(d);
    block->state = d;
    block->result = 0;
    return 1;
}

int32_t ShowPrintSectionsDialogBoxTerm(void *block) {
    auto *b = static_cast<PrintSectionsPage *>(block);
    auto *d = static_cast<psect::SectionsDialog *>(b->state);
    if (!d)
        return 0;
    int32_t result = b->result;
    if (result != -1 && result != IDCANCEL)
        PrintPageTakeSections(*d->choice);
    std::erase(psect::g_open, d);
    delete d;
    b->state = nullptr;
    return result == -1 ? 0 : result == IDCANCEL ? 2 : 1;
}
