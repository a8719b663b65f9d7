// The clipboard icon's time and date pastes: the current time or date, in
// the locale's short form, put over the selection of the edit control the
// toolbar kept.
#include "alm32b/clipboard.h"
#include "platform/user/controls/controls.h"
#include "platform/user/messages.h"
#include "platform/user/window.h"
#include "vyiso32/vyiso32.h"

namespace {

BOOL PasteNow(HWND edit, uint32_t style) {
    if (!edit || !IsWindow(edit))
        return FALSE;
    DATETIME now{};
    char text[64] = "";
    if (!PlGetNow(&now) || !PlFormatDate(&now, text, nullptr, style, sizeof text))
        return FALSE;
    SendMessageA(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text));
    return TRUE;
}

} // namespace

BOOL Clipbrd_OnTimeEditControlPaste(HWND edit) { return PasteNow(edit, PL_FORMAT_TIME); }
BOOL Clipbrd_OnDateEditControlPaste(HWND edit) { return PasteNow(edit, PL_FORMAT_SHORT_DATE); }
