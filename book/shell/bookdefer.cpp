// The deferred initialisation: the first event the book window's loop
// dispatches (5348). It registers the book's handlers with the engine,
// starts the services, logs on to the record store, starts the clock and
// refresh timers, and posts the start-up command (5353) and the splash
// clear (5393). Rows of the handler tables join as their handlers exist.
#include <cstring>
#include <iterator>

#include "alm32b/commands.h"
#include "alm32b/container.h"
#include "alm32b/cutout.h"
#include "alm32b/foundation.h"
#include "alm32b/extend.h"
#include "alm32b/file.h"
#include "alm32b/globals.h"
#include "alm32b/glyphbar.h"
#include "alm32b/clipboard.h"
#include "alm32b/links.h"
#include "alm32b/menus.h"
#include "alm32b/pageview.h"
#include "alm32b/print.h"
#include "alm32b/richtext.h"
#include "alm32b/shell.h"
#include "alm32b/tables.h"
#include "alm32b/turn.h"
#include "book/shell/file_private.h"
#include "book/shell/dial_private.h"
#include "book/shell/mail_private.h"
#include "book/shell/shell_private.h"
#include "platform/kernel/module.h"
#include "platform/kernel/time.h"
#include "platform/user/clipboard.h"
#include "platform/user/dropfiles.h"
#include "platform/user/menu.h"
#include "platform/user/messages.h"
#include "vyback32/vyback32.h"
#include "vyiso32/vyiso32.h"

namespace {

constexpr uint32_t kErrNoEntry = 0x56;
constexpr uint32_t kLeftButtonTranslation = 5372;
constexpr UINT kStrRunApp = 27116;

// The Help menu's web pages.
struct CommandRow {
    UINT command;
    PUMPEVENTPROC handler;
};
const CommandRow kWebRows[] = {
    {BOOK_CMD_HELP_WEBHOME, Book_OnHelpInternetHome},    {BOOK_CMD_HELP_WEBSUPPORT, Book_OnHelpInternetSupport},
    {BOOK_CMD_HELP_FTPSITE, Book_OnHelpInternetFTPSite}, {BOOK_CMD_HELP_ALMANACPAGE, Book_OnHelpAlmanacPage},
    {BOOK_CMD_HELP_ALMPAGE, Book_OnHelpInternetAlmPage},
};
constexpr UINT kTimerPeriod = 1000;
constexpr uint32_t kAdministratorLogOn = 0x20;
constexpr int32_t kFindScopeFirst = 2000;

typedef int32_t(CALLBACK *ADDINENTRY)(HWND window);

// Object classes whose stock answers come from the foundation.
struct ClassRow {
    uint32_t dwClass;
    uint32_t event;
    PUMPOBJEVENTPROC handler;
};
const ClassRow kClassRows[] = {
    {BOOK_CLASS_TAB, PE_BUTTONHITTEST, PumpFMObjectReturn},
    {BOOK_CLASS_TAB, PE_QUERYCURSOR, PumpFMHandQueryCursor},
    {BOOK_CLASS_TODAY, BE_QUERYRIGHTMOUSEMENU, PumpFMObjectReturn},
    {BOOK_CLASS_BIN, BE_QUERYRIGHTMOUSEMENU, PumpFMObjectReturn},
    {BOOK_CLASS_CUTOUTS, PE_BUTTONHITTEST, PumpFMObjectReturn},
    {BOOK_CLASS_CUTOUT, PE_BUTTONHITTEST, PumpFMObjectReturn},
    {BOOK_CLASS_CUTOUT, PE_QUERYCURSOR, PumpFMHandQueryCursor},
    {BOOK_CLASS_FOLD, PE_BUTTONHITTEST, PumpFMObjectReturn},
    {BOOK_CLASS_FOLD, PE_QUERYCURSOR, PumpFMHandQueryCursor},
};

// A row of the event table: an event at the end of its chain.
struct EventRow {
    uint32_t event; // 0: the registered message the function gives
    UINT (*message)();
    PUMPEVENTPROC handler;
};

UINT HelpMessage() { return g.helpMessage; }

bool AddEvents(HWND window, const EventRow *rows, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        uint32_t event = rows[i].message ? rows[i].message() : rows[i].event;
        if (event && !PumpAddEventEvent(window, event, PUMP_POS_END, nullptr, rows[i].handler, nullptr))
            return false;
    }
    return true;
}

// The system menu's run-application item.
bool AddRunAppItem(HWND window) {
    HMENU system = GetSystemMenu(window, FALSE);
    if (!system)
        return true; // a window without a system menu offers no item
    LPSTR text = BookLoadString(g.hResources, kStrRunApp);
    if (!text)
        return false;
    bool ok = AppendMenuA(system, MF_SEPARATOR, 0, nullptr) && AppendMenuA(system, MF_STRING, BOOK_SC_RUNAPP, text);
    BookFreeString(text);
    return ok || PlReportError(PL_ERROR_DEVICE, "AppendMenu") != 0;
}

bool RegisterHandlers(HWND window, PBOOKINST inst) {
    // Window messages and book events, in the table's order.
    static const EventRow kBefore[] = {
        {0, ShellOleDialogEntry, Book_OnOpenTessalyDialog},
        {0, ShellOleDialogExit, Book_OnCloseTessalyDialog},
        {0, ShellOleHelp, Book_OnTessalyHelp},
    };
    if (!AddEvents(window, kBefore, std::size(kBefore)))
        return false;
    STATICEVENTDATA ctx{};
    ctx.word2 = reinterpret_cast<uintptr_t>(&inst->vfRequested);
    ctx.word3 = kLeftButtonTranslation;
    if (!PumpAddEventEvent(window, WM_LBUTTONDOWN, PUMP_POS_FRONT, &ctx, PumpFMTranslateEvent, nullptr))
        return false;
    static const EventRow kHelp[] = {{0, HelpMessage, Book_OnHelpMessage}};
    if (!AddEvents(window, kHelp, std::size(kHelp)))
        return false;
    if (!IsAdministratorMigration() &&
        !PumpAddEventEvent(window, BE_STARTUPCOMMAND, PUMP_POS_END, nullptr, Startup_CommandHandler, nullptr))
        return false;
    // The system tables: made in a new book (5331), opened with a book (5339).
    static const EventRow kTables[] = {
        {BE_DEFAULTNEW, nullptr, Comcat_CatagoryStart},   {BE_FILEOPENED, nullptr, Comcat_OnFileOpen},
        {BE_DEFAULTNEW, nullptr, CostCode_CostCodeStart}, {BE_FILEOPENED, nullptr, CostCode_OnFileOpen},
        {BE_DEFAULTNEW, nullptr, Reminder_ReminderStart}, {BE_DEFAULTNEW, nullptr, Filter_FilterStart},
        {BE_FILEOPENED, nullptr, Filter_OnFileOpen},      {BE_DEFAULTNEW, nullptr, UserSetup_UserSetupStart},
    };
    if (!AddEvents(window, kTables, std::size(kTables)))
        return false;
    static const EventRow kTimers[] = {
        {WM_TIMER, nullptr, Book_MinuteSync},         {WM_TIMER, nullptr, Book_ClockRepaint},
        {WM_TIMER, nullptr, Book_RefreshTimer},       {WM_CHAR, nullptr, Book_OnSpeedSearchChar},
        {WM_TIMER, nullptr, Book_OnSpeedSearchTimer}, {BE_KILLSPEEDSEARCHTIMER, nullptr, Book_OnKillSpeedSearchTimer},
        {BE_STARTCREDITS, nullptr, Gang_Start},
    };
    if (!AddEvents(window, kTimers, std::size(kTimers)))
        return false;
    PlStepWait(0);
    // Commands and file events.
    ctx = STATICEVENTDATA{};
    ctx.word3 = reinterpret_cast<uintptr_t>(&inst->vfRequested);
    if (!PumpAddCommandEvent(window, BOOK_CMD_REFRESH, PUMP_POS_END, nullptr, Book_PerformRefresh, nullptr) ||
        (g.StorageKind != BOOK_STORAGE_GROUPWARE &&
         !PumpAddEventEvent(window, WM_DROPFILES, PUMP_POS_END, &ctx, Book_OnWM_DROPFILES, nullptr)) ||
        !ShellRegisterFileHandlers(window, inst) ||
        !PumpAddEventEvent(window, PUMP_MSG_CONFLICT, PUMP_POS_END, &ctx, Book_CheckForConflicts, nullptr) ||
        !PumpAddCommandEvent(window, BOOK_CMD_FILEEXIT, PUMP_POS_END, nullptr, Book_OnFileExit, nullptr) ||
        !PumpAddCommandEvent(window, BOOK_CMD_TODAY, PUMP_POS_END, nullptr, Book_OnToolsToday, nullptr) ||
        !PumpAddCommandEvent(window, BOOK_CMD_HELPTOPICS, PUMP_POS_END, nullptr, Book_OnHelpTopics, nullptr) ||
        !PumpAddCommandEvent(window, BOOK_CMD_BUBBLEHELP, PUMP_POS_END, nullptr, Book_OnBubbleHelp, nullptr) ||
        !PumpAddCommandEvent(window, BOOK_CMD_HELPABOUT, PUMP_POS_END, nullptr, Book_OnHelpAbout, nullptr) ||
        !Migration_InstallHandlers(window) ||
        !PumpAddCommandEvent(window, BOOK_CMD_MAKECALL, PUMP_POS_END, nullptr, Book_OnToolsMakeCall, nullptr) ||
        !PumpAddCommandEvent(window, BOOK_CMD_DIALSETUP, PUMP_POS_END, nullptr, ShowAutoDialDialogBox, nullptr))
        return false;
    for (const CommandRow &r : kWebRows)
        if (!PumpAddCommandEvent(window, r.command, PUMP_POS_END, nullptr, r.handler, nullptr))
            return false;
    for (const ClassRow &r : kClassRows) {
        if (r.dwClass == BOOK_CLASS_FOLD && !PumpDeriveClass(window, BOOK_CLASS_CONTAINED, BOOK_CLASS_FOLD))
            return false;
        if (!PumpAddObjectClassEvent(window, r.dwClass, PUMP_POS_END, r.event, r.handler))
            return false;
    }
    return PumpDeriveClass(window, BOOK_CLASS_CONTAINED, BOOK_CLASS_LINK) && Link_AddHandlers(window) &&
           Conf_AddHandlers(window) && Clip_AddHandlers(window) && Book_AddRightMouseHandlers(window) &&
           AddRunAppItem(window) &&
           PumpAddEventEvent(window, WM_SYSCOMMAND, PUMP_POS_END, nullptr, Book_OnSysCommand, nullptr);
}

bool LogOn(HWND window, PBOOKINST inst) {
    for (;;) {
        if (!RsLogOn(window, IsAdministratorMigration() ? kAdministratorLogOn : 0))
            return false;
        PlStepWait(0);
        if (!RsMakeSureSession(window, &inst->pSession))
            return false;
        inst->fLoggedOn = 1;
        inst->hSessionOpen = reinterpret_cast<uintptr_t>(RsNewSessionObject(inst->pSession));
        if (inst->hSessionOpen)
            return true;
        if (PlGetPendingError() != PL_ERROR_SESSION)
            return false;
        RsLogOff(window);
    }
}

bool Run(PEVENTPARMBLOCK block) {
    HWND window = block->hwnd;
    PBOOKINST inst = BookGetInstance(window);
    if (!inst)
        return false;
    inst->fMenuBar = 1;
    if (ShellStageFails("Book_OnDeferredInit.handlers") || !RegisterHandlers(window, inst))
        return false;
    if (!Tessaly_InstallHandlers(window) || !RTF_InstallHandlers(window))
        return false;
    if (ShellStageFails("Book_OnDeferredInit.timers") || !PlStartTimer(window, BOOK_TIMER_SECOND, kTimerPeriod) ||
        !PlStartTimer(window, BOOK_TIMER_REFRESH, kTimerPeriod))
        return false;
    inst->nRefreshTicks = 0;
    inst->nRefreshDue =
        static_cast<int32_t>(GetTickCount() % static_cast<uint32_t>(g.refreshSpread > 0 ? g.refreshSpread : 1)) +
        g.refreshBase;
    PlStepWait(0);
    inst->fLayerAttached = 1;
    if (ShellStageFails("Book_OnDeferredInit.logon") || !LogOn(window, inst))
        return false;
    PlStepWait(0);
    BookFillColor(window);
    if (!PrintEngineStart(window) ||
        !PumpAddEventEvent(window, WM_WININICHANGE, PUMP_POS_END, nullptr, Book_OnWinIniChange, nullptr))
        return false;
    inst->hwndNextViewer = SetClipboardViewer(window);
    DragAcceptFiles(window, TRUE);
    inst->nFindScope = kFindScopeFirst;
    if (inst->fAddInMode) {
        HMODULE addIn = GetModuleHandleA("ALMADDIN");
        if (addIn) {
            auto entry = reinterpret_cast<ADDINENTRY>(GetProcAddress(addIn, MAKEINTRESOURCEA(kAddinEntryOrdinal)));
            if (!entry)
                return PlReportError(kErrNoEntry, "ALMADDIN") != 0;
            entry(window);
        }
    }
    // A book without its icon toolbar goes on: the start's report is dropped.
    if (!GlyphbarStart(window))
        PlClearError();
    if (!Glyphbar_RegisterLaunchers(window) || !Book_BubbleInit(window) || !Extend_Init(window))
        return false;
    inst->fStarted = 1;
    if (!PageView_InstallHandlers(window) || !Book_ReconstructWindow(window))
        return false;
    if (!PostMessageA(window, BE_STARTUPCOMMAND, block->wParam, block->lParam))
        return false;
    if (!PumpAddTransientEventEvent(window, BE_SPLASHCLEAR, PUMP_POS_END, nullptr, Book_OnSplashClear, nullptr,
                                    BE_SPLASHCLEAR) ||
        !PostMessageA(window, BE_SPLASHCLEAR, 0, 0))
        return false;
    return !ShellStageFails("Book_OnDeferredInit.mail") && SendMailStart(window);
}

} // namespace

int32_t CALLBACK Book_OnDeferredInit(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    PlBeginWait();
    bool ok = Run(block);
    if (!ok) {
        PlReportFailedOperation(g.hResources, kStrFailedStart);
        PlShowPendingError(block->hwnd);
        PostQuitMessage(0);
    }
    PlEndWait();
    return ok ? PUMP_CONTINUE : PUMP_FAILED;
}
