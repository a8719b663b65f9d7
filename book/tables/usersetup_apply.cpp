// Applying the user's settings when a book opens: the page-turn animation
// and cursors, the save mode (writing at once, the automatic-save timer, or
// saving on request), the page-text size, and the start page.
#include <cstring>

#include "alm32b/commands.h"
#include "alm32b/file.h"
#include "alm32b/foundation.h"
#include "alm32b/globals.h"
#include "alm32b/section.h"
#include "alm32b/shell.h"
#include "alm32b/turn.h"
#include "book/tables/tables_private.h"
#include "book/tables/usersetup_private.h"
#include "platform/user/dialog.h"
#include "platform/user/input.h"
#include "platform/user/messages.h"
#include "platform/user/window.h"
#include "vyiso32/vyiso32.h"

namespace {

constexpr uint32_t kMetricBook = 0;

// A tick is never handled while an earlier one is (its question may still
// be open).
bool g_timerBusy = false;

bool IsGroupware() { return g.StorageKind == BOOK_STORAGE_GROUPWARE; }

// Asks 27150 with the book's name; IDYES, IDNO or 0 when the box failed.
int32_t AskConfirmSave(HWND window) {
    char name[RS_PATH_SIZE] = "";
    PBOOKINST inst = TablesInstance(window);
    if (inst)
        RsGetFileNameText(reinterpret_cast<const VIRTUALFILE *>(&inst->vfOpen), name, sizeof name);
    return PlMessageBox(window, g.hResources, g.pszAppName, kConfirmSaveMessage, MB_YESNO | MB_ICONQUESTION, name);
}

// One minute of the automatic save: counts, and at the set number of
// minutes saves a changed book (asking first when the user wants that).
int32_t MinuteTick(HWND window, PBOOKINST inst, PSTATICEVENTDATA data) {
    MEMFILE *file = inst->hFile;
    if (inst->user.saveMode != kSaveEveryMinutes || IsGroupware() || RsIsFileReadOnly(file))
        return 1;
    if (static_cast<int32_t>(++data->word4) < inst->user.saveMinutes)
        return 1;
    data->word4 = 0;
    if (!RsIsFileChanged(file))
        return 1;
    if (inst->user.confirmSave) {
        int32_t answer = AskConfirmSave(window);
        if (!answer)
            return 0;
        if (answer != IDYES)
            return 1;
    }
    PumpRaiseObjectEvent(window, WM_COMMAND, BOOK_CMD_FILESAVE, 0, nullptr, nullptr);
    return 1;
}

} // namespace

int32_t CALLBACK UserSetupOnTimer(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    if (block->wParam != BOOK_TIMER_MINUTE) {
        block->callDefault = 1;
        return 1;
    }
    PBOOKINST inst = TablesInstance(block->hwnd);
    if (!inst || !inst->hFile || g_timerBusy)
        return 1;
    g_timerBusy = true;
    int32_t result = MinuteTick(block->hwnd, inst, data);
    g_timerBusy = false;
    return result;
}

int32_t UserSetup_ApplyEnvironment(HWND window) {
    PBOOKINST inst = TablesInstance(window);
    if (!inst)
        return 0;
    g.fAnimatedPageTurn = inst->user.animatedPageTurn;
    g.layoutComputed[kMetricBook] = 0;
    // The cursor set may have changed: the cursor handlers load it again.
    PumpAddFoundationEventsCursors(window);
    PumpAddSizedFoundationEvents(window);
    return 1;
}

int32_t Customize_UserSetup_ApplySettings(HWND window) {
    PBOOKINST inst = TablesInstance(window);
    if (!inst)
        return 0;
    USERSETTINGS &u = inst->user;
    if (u.saveMode == kSaveEveryMinutes) {
        if (!u.saveTimer &&
            !(u.saveTimer = PumpAddEventEvent(window, WM_TIMER, PUMP_POS_END, nullptr, UserSetupOnTimer, nullptr)))
            return 0;
    } else if (u.saveTimer && PumpRemoveEventEvent(window, WM_TIMER, u.saveTimer)) {
        u.saveTimer = nullptr;
    }
    if (inst->hFile) {
        if (!RsSetImmediateWrite(inst->hFile, FALSE))
            return 0;
        if (!IsGroupware() && u.saveMode == kSaveAtOnce &&
            (!RsSetImmediateWrite(inst->hFile, TRUE) || !RsFlushFile(inst->hFile)))
            return 0;
    }
    // The page-text size and scaling take effect with the rebuilt window.
    BookFlushStockFonts(window);
    RECT client{};
    GetClientRect(window, &client);
    SendMessageA(window, WM_SIZE, 0, MAKELPARAM(client.right, client.bottom));
    BookReconstructWindow(window);
    return 1;
}

namespace {

constexpr uint32_t kTurnToSection = 25096, kTurnToFrontCover = 25094;

// The open section whose id is id, or null.
PSECTIONINST FindSection(PBOOKINST inst, const uint8_t (&id)[8]) {
    for (PSECTIONINST s = inst->pFirstSection; s; s = s->next)
        if (memcmp(s->uniqueId, id, sizeof id) == 0)
            return s;
    return nullptr;
}

// The start page's own step; false when it failed.
bool TurnToChoice(HWND window, PBOOKINST inst) {
    const USERSETTINGS &u = inst->user;
    switch (u.openToType) {
    case kOpenToToday:
        return PumpRaiseObjectEvent(window, WM_COMMAND, BOOK_CMD_TODAY, 0, nullptr, nullptr) != PUMP_FAILED;
    case kOpenToLastPage: {
        PSECTIONINST s = FindSection(inst, u.lastSection);
        return s && (Book_TurnTo(window, kTurnToSection, s, u.lastRightPage, 1) ||
                     Book_TurnTo(window, kTurnToSection, s, 0, 1));
    }
    case kOpenToSection: {
        PSECTIONINST s = FindSection(inst, u.openTo);
        if (!s)
            return true; // gone: whatever the customize question leaves
        if (s->dwSectionType == DBID_FRONTCOVER)
            return Book_TurnTo(window, kTurnToFrontCover, nullptr, 0, 1);
        PSECTIONINST divider = BookGetDividerFromSection(window, s);
        auto *data = divider ? static_cast<PDIVIDERDATA>(divider->typeData) : nullptr;
        return data &&
               PumpRaiseObjectEvent(window, WM_COMMAND, data->turnToCommand, 0, nullptr, nullptr) != PUMP_FAILED;
    }
    default:
        return PlReportError(kTablesErrFailed) != 0;
    }
}

} // namespace

int32_t UserSetup_OpenToStartPage(HWND window) {
    PBOOKINST inst = TablesInstance(window);
    if (!inst)
        return 0;
    bool ok = TurnToChoice(window, inst) &&
              PumpRaiseObjectEvent(window, BE_CUSTOMIZEQUERY, 0, 0, nullptr, nullptr) != PUMP_FAILED &&
              (inst->pLeftSection || inst->pRightSection);
    // A start page that cannot be shown leaves the book at its front cover.
    if (!ok)
        Book_TurnTo(window, kTurnToFrontCover, nullptr, 0, 1);
    return ok ? 1 : 0;
}
