// The book window's small handlers: the minute-aligned clock, the periodic
// refresh, the answer to the help request "WM_ALM_HELP", help topics, the
// OLE container dialogs' help context, the settings change, the splash
// removal and the bubble-help library's release.
#include <cstdint>

#include "alm32b/globals.h"
#include "alm32b/pageview.h"
#include "alm32b/section.h"
#include "alm32b/shell.h"
#include "alm32b/turn.h"
#include "book/pages/splash.h"
#include "book/shell/shell_private.h"
#include "platform/kernel/module.h"
#include "platform/kernel/time.h"
#include "platform/user/help.h"
#include "platform/user/input.h"
#include "platform/user/messages.h"
#include "platform/user/window.h"
#include "vyiso32/vyiso32.h"

namespace {

constexpr UINT kMinute = 60000;
constexpr uint8_t kAlignedSeconds = 5;
constexpr uint32_t kHelpFile = 31;
constexpr uint32_t kHelpContents = 3;

// Help contexts by the type of the section on show.
struct HelpContext {
    uint32_t type, context;
};
constexpr HelpContext kHelpContexts[] = {{DBID_DIARY, 40},      {DBID_SHAREDDIARY, 40},   {DBID_PLANNER, 70},
                                         {DBID_TODO, 80},       {DBID_ADDRESSBOOK, 30},   {1282, 60},
                                         {DBID_LINKEDTEXT, 60}, {DBID_ANNIVERSARIES, 20}, {DBID_PHONECALLS, 50}};

struct ClockState {
    uint32_t oleHelpContext = 0;
    LPCSTR oleHelpFile = nullptr;
};

ClockState &C() {
    static ClockState s;
    return s;
}

void InvalidateObject(HWND window, uint32_t id) {
    if (POBJECTTREE node = PumpGetObjectFromID(window, id))
        PumpInvalidateObject(window, node);
}

} // namespace

int32_t CALLBACK Book_OnWinIniChange(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    PlReloadSettings(0);
    BookReconstructWindow(block->hwnd);
    return PUMP_CONTINUE;
}

int32_t CALLBACK Book_MinuteSync(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    if (block->wParam != BOOK_TIMER_SECOND)
        return PUMP_CONTINUE;
    DATETIME now{};
    if (!PlGetNow(&now))
        return PUMP_FAILED;
    if (now.second >= kAlignedSeconds)
        return PUMP_CONTINUE;
    HWND window = block->hwnd;
    PlStopTimer(window, BOOK_TIMER_SECOND);
    if (!PlStartTimer(window, BOOK_TIMER_MINUTE, kMinute))
        return PUMP_FAILED;
    PostMessageA(window, WM_TIMER, BOOK_TIMER_MINUTE, 0);
    PumpRemoveEventEvent(window, WM_TIMER, static_cast<PPUMPHANDLER>(block->current));
    if (PBOOKINST inst = BookGetInstance(window))
        inst->fMinuteTimer = 1;
    return PUMP_CONTINUE;
}

int32_t CALLBACK Book_ClockRepaint(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    if (block->wParam != BOOK_TIMER_MINUTE)
        return PUMP_CONTINUE;
    DATETIME now{};
    if (!PlGetNow(&now))
        return PUMP_FAILED;
    HWND window = block->hwnd;
    InvalidateObject(window, BOOK_OBJ_CLOCK);
    if (now.hour == 0 && now.minute == 0) {
        if (!PumpRaiseObjectEvent(window, BE_DATECHANGED, 0, 0, nullptr, nullptr))
            return PUMP_FAILED;
        InvalidateObject(window, BOOK_OBJ_TODAY);
        InvalidateObject(window, BOOK_OBJ_BINDER);
    }
    return PUMP_CONTINUE;
}

int32_t CALLBACK Book_PerformRefresh(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    HWND window = block->hwnd;
    PBOOKINST inst = BookGetInstance(window);
    if (!inst)
        return PUMP_FAILED;
    inst->nRefreshTicks = 0;
    if (!inst->pFirstSection)
        return PUMP_FAILED;
    // Books here are held by this process alone: no section record changes
    // behind its back, so no section is marked changed and the open book
    // needs no refresh from the store.
    PostMessageA(window, BE_REBUILDSECTIONS, 0, 0);
    PostMessageA(window, WM_TIMER, BOOK_TIMER_MAIL, 0);
    return PUMP_CONTINUE;
}

int32_t CALLBACK Book_RefreshTimer(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    if (block->wParam != BOOK_TIMER_REFRESH)
        return PUMP_CONTINUE;
    PBOOKINST inst = BookGetInstance(block->hwnd);
    if (!inst)
        return PUMP_CONTINUE;
    if (++inst->nRefreshTicks < inst->nRefreshDue)
        return PUMP_CONTINUE;
    if (g.StorageKind != BOOK_STORAGE_GROUPWARE && inst->pFirstSection && !Book_PerformRefresh(block, data))
        return PUMP_FAILED;
    inst->nRefreshTicks = 0;
    uint32_t spread = g.refreshSpread > 0 ? static_cast<uint32_t>(g.refreshSpread) : 1;
    inst->nRefreshDue = static_cast<int32_t>(GetTickCount() % spread) + g.refreshBase;
    return PUMP_CONTINUE;
}

int32_t CALLBACK Book_CheckForConflicts(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    // Replication conflicts belong to groupware books, which are not offered.
    PostMessageA(block->hwnd, BE_REBUILDSECTIONS, 0, 0);
    return PUMP_CONTINUE;
}

int32_t CALLBACK Book_OnHelpMessage(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    if (block->result)
        return PUMP_CONTINUE;
    auto *request = reinterpret_cast<BookHelpRequest *>(block->lParam);
    if (!request)
        return PUMP_CONTINUE;
    PBOOKINST inst = BookGetInstance(block->hwnd);
    PSECTIONINST shown = inst ? inst->pLeftSection : nullptr;
    if (inst && (!shown || (shown->dwSectionType == DBID_DIVIDER && inst->pRightSection)))
        shown = inst->pRightSection;
    request->module = g.hResources;
    request->number = kHelpFile;
    request->flag = 0;
    if (shown)
        for (const HelpContext &h : kHelpContexts)
            if (h.type == shown->dwSectionType)
                block->result = h.context;
    return PUMP_CONTINUE;
}

int32_t CALLBACK Book_OnHelpTopics(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    if (!PlShowHelpTopic(block->hwnd, kHelpContents, 0))
        return PlReportError(PL_ERROR_PLATFORM, "help");
    return PUMP_CONTINUE;
}

int32_t CALLBACK Book_OnOpenTessalyDialog(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    if (block->wParam)
        C().oleHelpContext = static_cast<uint32_t>(block->wParam);
    if (block->lParam)
        C().oleHelpFile = reinterpret_cast<LPCSTR>(block->lParam);
    return PUMP_CONTINUE;
}

int32_t CALLBACK Book_OnCloseTessalyDialog(PEVENTPARMBLOCK, PSTATICEVENTDATA) {
    C().oleHelpContext = 0;
    C().oleHelpFile = nullptr;
    return PUMP_CONTINUE;
}

int32_t CALLBACK Book_OnTessalyHelp(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    const auto *file = reinterpret_cast<LPCSTR>(block->lParam);
    if (!file)
        return PUMP_FAILED;
    // The help runtime here keeps the request; it registers no owning files.
    HWND active = GetActiveWindow();
    HWND book = active ? BookGetBookWindow(active) : HWND();
    ShellWinHelp(book ? book : block->hwnd, file, HELP_CONTEXT, static_cast<uint32_t>(block->wParam));
    block->result = 1;
    return PUMP_HANDLED;
}

int32_t CALLBACK Book_OnSplashClear(PEVENTPARMBLOCK, PSTATICEVENTDATA) {
    SplashClear();
    return PUMP_CONTINUE;
}

BOOL CALLBACK Bubble_FreeLibrary(HWND, PSTATICEVENTDATA data) {
    if (data->word2) {
        FreeLibrary(HMODULE::FromValue(static_cast<uint32_t>(data->word2)));
        data->word2 = 0;
    }
    return TRUE;
}
