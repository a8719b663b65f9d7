// The today object's right-mouse menu: going to today in the first calendar,
// in the current section when it is dated, or in any dated section chosen
// from a submenu (nine at most, then the turn-to-sections dialog); the
// "TURNTOSECTIONS" dialog, which lists the book's dated sections and turns
// to today in the chosen one.
#include <cstring>

#include "alm32b/book.h"
#include "alm32b/events.h"
#include "alm32b/file.h"
#include "alm32b/globals.h"
#include "alm32b/menus.h"
#include "alm32b/sectlist.h"
#include "alm32b/turn.h"
#include "book/shell/rmenu_private.h"
#include "book/shell/sectdlg_private.h"
#include "book/shell/shell_private.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/menu.h"
#include "platform/user/messages.h"
#include "platform/user/paint.h"
#include "platform/user/window.h"
#include "vyiso32/vyiso32.h"

using namespace rmenu;

namespace {

constexpr uint32_t kTodayCalendarType = 256;
constexpr LRESULT kTodayDatedKind = 3;        // 5485's answer for a dated section
constexpr uint32_t kTodayFlagNotListed = 0x4; // a section flag: never in the sections submenu
constexpr uint32_t kTodayFlagDated = 0x2;     // the fill mask: dated sections only
constexpr int kTodaySubmenuLimit = 9;         // sections in the submenu before "More Sections"
constexpr UINT kStrTodayInSection = 25318, kStrTodayGoTo = 25319, kStrTodaySections = 25317, kStrMoreSections = 25550;
constexpr UINT kCmdTodayGoTo = 2015;
constexpr char kTurnToTemplate[] = "TURNTOSECTIONS";
constexpr int kTurnToList = 102, kTurnToHelpButton = 99;
constexpr uint32_t kTurnToHelpFile = 21;
constexpr INT_PTR kTurnToHelpTopic = 470;

// Asks the section's type what kind of place it turns to: true with *dated
// when it answers "a date" (in the result word or in wParam).
bool TodayAskDated(HWND window, PSECTIONINST section, bool *dated) {
    EVENTPARMBLOCK block{};
    *dated = false;
    if (!section)
        return true; // a divider with nothing divided
    if (PumpRaiseObjectEvent(window, BE_ISSECTIONDATED, 0, reinterpret_cast<LPARAM>(section), nullptr, &block) ==
        PUMP_FAILED)
        return false;
    *dated = block.result == kTodayDatedKind || block.wParam == static_cast<WPARAM>(kTodayDatedKind);
    return true;
}

// Turns the section to today (time 00:00:00) through its type.
int32_t TurnSectionToToday(HWND window, PSECTIONINST section) {
    DATETIME now{};
    PlGetNow(&now);
    now.hour = now.minute = now.second = 0;
    GOTOREQUEST request{};
    request.section = reinterpret_cast<uintptr_t>(section);
    request.kind = BOOK_GOTO_DATE;
    static_assert(sizeof now == sizeof request.date, "the go-to request carries the 8-byte date");
    std::memcpy(request.date, &now, sizeof request.date);
    EVENTPARMBLOCK block{};
    return PumpRaiseObjectEvent(window, BE_TURNTOSECTIONPLACE, 0, reinterpret_cast<LPARAM>(&request), nullptr,
                                &block) == PUMP_FAILED
               ? PUMP_FAILED
               : PUMP_CONTINUE;
}

// The first calendar section of the book, or null.
bool TodayFindCalendar(HWND window, PSECTIONINST *calendar) {
    EVENTPARMBLOCK block{};
    *calendar = nullptr;
    if (PumpRaiseObjectEvent(window, BE_FINDSECTIONOFTYPE, 0, kTodayCalendarType, nullptr, &block) == PUMP_FAILED)
        return false;
    if (block.result)
        *calendar = reinterpret_cast<PSECTIONINST>(block.lParam);
    return true;
}

bool TodayInSectionItem(HWND window, PRIGHTMOUSEMENU d, PSECTIONINST section, PUMPEVENTPROC handler) {
    char name[kSectionNameRead] = "";
    DividerName(window, section, name, sizeof name);
    return OwnFromString(window, d, kStrTodayInSection, name, handler, SectionData(section), 0, nullptr);
}

// The submenu of dated sections: nine of them, then "More Sections".
bool TodaySectionsSubmenu(HWND window, PRIGHTMOUSEMENU d, int *counted) {
    HMENU submenu = CreatePopupMenu();
    if (!submenu)
        return PlReportError(kErrMenu, "CreatePopupMenu") != 0 && false;
    RIGHTMOUSEMENU sub{submenu, d->nextId, d->endEvent};
    bool ok = true;
    int listed = 0;
    PBOOKINST inst = BookGetInstance(window);
    for (PSECTIONINST s = inst ? inst->pFirstSection : nullptr; s && ok; s = s->next) {
        if (s->fDivider)
            continue;
        bool dated = false;
        uint32_t flags = 0;
        ok = TodayAskDated(window, s, &dated) && BookGetSectionFlags(s, &flags);
        if (!ok || !dated || (flags & kTodayFlagNotListed))
            continue;
        if (listed == kTodaySubmenuLimit) {
            ok = OwnFromString(window, &sub, kStrMoreSections, nullptr, Today_OnRMMTodayMoreSections, STATICEVENTDATA{},
                               0, nullptr);
            ++*counted;
            break;
        }
        char name[kSectionNameRead] = "";
        DividerName(window, s, name, sizeof name);
        ok = Own(window, &sub, name, Today_OnRMMTodayInSection, SectionData(s), 0, nullptr);
        ++listed;
    }
    d->nextId = sub.nextId;
    if (ok && GetMenuItemCount(submenu) > 0) {
        LPSTR text = BookLoadString(g.hResources, kStrTodaySections);
        ok = text && AppendMenuA(d->menu, MF_STRING | MF_POPUP, static_cast<UINT_PTR>(submenu.Value()), text);
        if (text)
            BookFreeString(text);
        if (ok) {
            ++*counted;
            return true; // the menu owns the submenu now
        }
        if (!PlIsErrorPending())
            PlReportError(kErrMenu, "AppendMenu");
    }
    DestroyMenu(submenu);
    return ok;
}

bool BuildTodayMenu(HWND window, PRIGHTMOUSEMENU d) {
    int counted = 0;
    PSECTIONINST calendar = nullptr;
    if (!TodayFindCalendar(window, &calendar))
        return false;
    if (calendar) {
        if (!TodayInSectionItem(window, d, calendar, Today_OnRMMTodayInCalendar))
            return false;
        ++counted;
    }
    PBOOKINST inst = BookGetInstance(window);
    PSECTIONINST current = inst ? ContentOf(inst->pLeftSection) : nullptr;
    if (current && current != calendar) {
        bool dated = false;
        if (!TodayAskDated(window, current, &dated))
            return false;
        if (dated) {
            if (!TodayInSectionItem(window, d, current, Today_OnRMMTodayInSection))
                return false;
            ++counted;
        }
    }
    if (!TodaySectionsSubmenu(window, d, &counted))
        return false;
    if (counted && !Separator(d))
        return false;
    // Go to Today mirrors the main menu's 2015, greyed where that is
    // greyed or missing.
    UINT state = MainState(window, kCmdTodayGoTo);
    bool greyed = state == kMissing || (state & (MF_GRAYED | MF_DISABLED));
    LPSTR text = BookLoadString(g.hResources, kStrTodayGoTo);
    if (!text)
        return false;
    BOOL appended = AppendMenuA(d->menu, MF_STRING | (greyed ? MF_GRAYED : 0), kCmdTodayGoTo, text);
    BookFreeString(text);
    return appended ? true : PlReportError(kErrMenu, "AppendMenu") != 0 && false;
}

// ---- The turn-to-sections dialog ------------------------------------------------------------

struct TurnToContext {
    HWND dialog{};
    SECTIONLISTREQUEST request{};
};
using TurnToContexts = SectionDialogContexts<TurnToContext>;

// Leaves in the list only the dividers whose sections are dated.
bool TurnToKeepDated(HWND window, HWND list) {
    for (LRESULT i = SendMessageA(list, LB_GETCOUNT, 0, 0) - 1; i >= 0; --i) {
        auto *divider = reinterpret_cast<PSECTIONINST>(SendMessageA(list, LB_GETITEMDATA, static_cast<WPARAM>(i), 0));
        bool dated = false;
        if (!TodayAskDated(window, ContentOf(divider), &dated))
            return false;
        if (!dated)
            SendMessageA(list, LB_DELETESTRING, static_cast<WPARAM>(i), 0);
    }
    return true;
}

// Turns to the chosen section: to today in a dated one, else to its start.
void TurnToChosenSection(HWND dialog) {
    HWND window = BookGetBookWindow(dialog);
    HWND list = GetDlgItem(dialog, kTurnToList);
    LRESULT item = SendMessageA(list, LB_GETCURSEL, 0, 0);
    if (item < 0)
        return;
    auto *divider = reinterpret_cast<PSECTIONINST>(SendMessageA(list, LB_GETITEMDATA, static_cast<WPARAM>(item), 0));
    PSECTIONINST section = ContentOf(divider);
    bool dated = false;
    if (!section || !TodayAskDated(window, section, &dated))
        return;
    bool turned = dated ? TurnSectionToToday(window, section) != PUMP_FAILED
                        : Book_TurnTo(window, BOOK_TURN_PAGE, section, 0, 1) != FALSE;
    if (turned)
        EndDialog(dialog, 1);
}

INT_PTR TurnToSectionsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == g.helpMessage && message) {
        if (auto *request = reinterpret_cast<BookHelpRequest *>(lParam))
            *request = BookHelpRequest{g.hResources, kTurnToHelpFile, 0};
        return kTurnToHelpTopic;
    }
    switch (message) {
    case WM_DRAWITEM:
        Book_OnDrawItem(dialog, reinterpret_cast<DRAWITEMSTRUCT *>(lParam));
        return 1;
    case WM_MEASUREITEM:
    case PUMP_MSG_MEASUREITEM2:
        Book_OnMeasureItem(dialog, reinterpret_cast<MEASUREITEMSTRUCT *>(lParam));
        return 0;
    case WM_INITDIALOG: {
        auto *c = reinterpret_cast<TurnToContext *>(lParam);
        c->dialog = dialog;
        HWND window = BookGetBookWindow(dialog);
        SECTIONLISTREQUEST request = c->request;
        request.control = GetDlgItem(dialog, kTurnToList);
        if (PumpRaiseObjectEvent(window, BE_FILLSECTIONLISTBOX, 0, reinterpret_cast<LPARAM>(&request), nullptr,
                                 nullptr) == PUMP_FAILED ||
            ((request.flagMask & kTodayFlagDated) && !TurnToKeepDated(window, request.control))) {
            EndDialog(dialog, -1);
            return 1;
        }
        if (!request.selectCurrent)
            SendMessageA(request.control, LB_SETCURSEL, 0, 0);
        return 1;
    }
    case WM_COMMAND:
        if (LOWORD(wParam) == IDCANCEL)
            EndDialog(dialog, 2);
        else if (LOWORD(wParam) == IDOK || (LOWORD(wParam) == kTurnToList && HIWORD(wParam) == LBN_DBLCLK))
            TurnToChosenSection(dialog);
        return 0;
    case WM_SYSCOMMAND:
        if ((wParam & 0xFFF0) == SC_CLOSE)
            SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
        return 0;
    default:
        return 0;
    }
}

INT_PTR CALLBACK Book_TurnToSectionsDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    const bool command = message == WM_COMMAND;
    const int id = LOWORD(wParam);
    if (command && HIWORD(wParam) == 0 && lParam && IsWindow(HWND::FromValue(static_cast<uint32_t>(lParam))))
        SetFocus(HWND::FromValue(static_cast<uint32_t>(lParam)));
    INT_PTR result = 0;
    if (command && id == kTurnToHelpButton)
        PlShowDialogHelp(dialog);
    else
        result = TurnToSectionsProc(dialog, message, wParam, lParam);
    const bool exists = IsWindow(dialog);
    if (PlGetPendingError())
        PlShowDialogError(exists ? dialog : GetParent(dialog), exists);
    if (command && (id == IDOK || id == IDCANCEL))
        if (HWND parent = GetParent(dialog))
            UpdateWindow(parent);
    return exists ? result : 0;
}

} // namespace

BOOL Book_ShowTurnToSectionsDialog(HWND window, const SECTIONLISTREQUEST *request) {
    TurnToContext c;
    if (request)
        c.request = *request;
    return TurnToContexts::Run(window, kTurnToTemplate, Book_TurnToSectionsDlgProc, &c) != 0;
}

int32_t CALLBACK Today_OnConstructRightMouseMenu(PEVENTPARMBLOCK block, POBJECTTREE node, POBJECTDATA) {
    HWND window = block->hwnd;
    if (!InterfaceShown(window))
        return PUMP_FAILED;
    if (!PumpPrepareForStateChange(window))
        return PUMP_FAILED;
    bool ok = BuildTodayMenu(window, reinterpret_cast<PRIGHTMOUSEMENU>(block->lParam));
    PumpFinishedStateChange(window, ok);
    if (!ok)
        return PUMP_FAILED;
    block->result = reinterpret_cast<LRESULT>(node);
    return PUMP_HANDLED;
}

int32_t CALLBACK Today_OnRMMTodayInCalendar(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    PSECTIONINST calendar = nullptr;
    if (!TodayFindCalendar(block->hwnd, &calendar))
        return PUMP_FAILED;
    return calendar ? TurnSectionToToday(block->hwnd, calendar) : PUMP_CONTINUE;
}

int32_t CALLBACK Today_OnRMMTodayInSection(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    return TurnSectionToToday(block->hwnd, reinterpret_cast<PSECTIONINST>(data->word5));
}

int32_t CALLBACK Today_OnRMMTodayMoreSections(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    // Every type's dividers, the current one selected, no covers, dated
    // sections only.
    SECTIONLISTREQUEST request{};
    request.control = block->hwnd;
    request.selectCurrent = 1;
    request.flagMask = kTodayFlagDated;
    return Book_ShowTurnToSectionsDialog(block->hwnd, &request) ? PUMP_CONTINUE : PUMP_FAILED;
}
