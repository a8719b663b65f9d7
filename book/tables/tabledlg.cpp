// What the tables' dialogs (categories, costs, filters) share: the book
// window they act for, the help answer, the result of a modal run and the
// mode ended before a command opens one.
#include "alm32b/events.h"
#include "alm32b/pump.h"
#include "book/tables/tables_private.h"
#include "platform/user/window.h"
#include "vyiso32/vyiso32.h"

namespace {

constexpr uint32_t kHelpFile = 21;

} // namespace

HWND TablesBookWindowOf(HWND window) { return BookGetBookWindow(window) ? BookGetBookWindow(window) : window; }

INT_PTR TablesAnswerHelp(HWND dialog, LPARAM lParam, LONG topic) {
    if (auto *answer = reinterpret_cast<BookHelpRequest *>(lParam)) {
        answer->module = g.hResources;
        answer->number = kHelpFile;
        answer->flag = 0;
    }
    SetWindowLongA(dialog, DWL_MSGRESULT, topic);
    return TRUE;
}

int32_t TablesDialogResult(INT_PTR result) {
    if (result == -1 || result == 0)
        return 0;
    return result == 2 ? 2 : 1;
}

int32_t TablesEndBookMode(HWND window) { return PumpRaiseObjectEvent(window, BE_CANCELMODE, 1, 0, nullptr, nullptr); }

void TablesShowPendingError(HWND window) { PlShowPendingError(window); }
