// The in-place edit (see inplace_edit.h).
#include "kestrane/chrome/inplace_edit.h"

#include <cctype>
#include <cstring>

#include "kestrane/chrome/popup_loop.h"
#include "platform/base/lstr.h"
#include "platform/user/controls/controls.h"
#include "platform/user/input.h"
#include "platform/user/user.h"

namespace {

constexpr DWORD kEditStyles = WS_CHILD | ES_AUTOHSCROLL;

POINT EditPointOf(LPARAM lParam) { return POINT{int16_t(LOWORD(lParam)), int16_t(HIWORD(lParam))}; }

} // namespace

AInPlaceEdit::~AInPlaceEdit() {
    if (font_)
        DeleteObject(font_);
}

bool AInPlaceEdit::Allowed(char ch) const {
    const auto c = static_cast<unsigned char>(ch);
    // Only letters, digits and punctuation are checked; a space, a control
    // key or any other character always passes.
    if (allowed_.GetLength() == 0 || !(IsCharAlphaNumericA(ch) || std::ispunct(c)))
        return true;
    return std::strchr(allowed_.c_str(), ch) != nullptr;
}

bool AInPlaceEdit::Run(FwWnd *parent, const RECT &rectangle, AString *text, const AString &allowed,
                       const LOGFONTA *font, UINT controlId) {
    allowed_ = allowed;
    result_ = kEditing;
    if (!CreateEx(0, "EDIT", nullptr, kEditStyles, rectangle, parent, controlId))
        return false;
    if (font) {
        font_ = CreateFontIndirectA(font);
        SendMessage(WM_SETFONT, WPARAM(font_.Value()), FALSE);
    }
    HWND edit = GetSafeHwnd();
    ::SetWindowTextA(edit, text ? text->c_str() : "");
    SendMessage(EM_SETSEL, 0, -1);
    ShowWindow(SW_SHOW);
    HWND previous = SetFocus(edit);
    SetCapture(edit);

    PopupLoop loop;
    loop.open = [this] { return result_ == kEditing; };
    loop.cancel = [this] { result_ = kCancelled; };
    loop.keepCapture = edit;
    loop.menuEnds = true;
    MSG ending{};
    if (RunPopupLoop(loop, &ending)) {
        // A menu opening only ends the edit; the other messages are the
        // outside loop's.
        if (ending.message != WM_INITMENUPOPUP)
            RepostEndingMessage(ending);
        result_ = kCancelled;
    }
    if (text && IsWindow(edit)) {
        const int length = GetWindowTextLengthA(edit);
        char *buffer = text->GetBuffer(length + 1);
        ::GetWindowTextA(edit, buffer, length + 1);
        text->ReleaseBuffer();
    }
    ReleaseCapture();
    if (previous && IsWindow(previous))
        SetFocus(previous);
    return result_ == kAccepted;
}

LRESULT AInPlaceEdit::OnMessage(UINT message, WPARAM wParam, FwMsgRecord *record) {
    record->handled = FALSE;
    auto answer = [&](LRESULT result) {
        record->handled = TRUE;
        record->result = result;
        return result;
    };
    switch (message) {
    case WM_KILLFOCUS:
        if (HWND::FromValue(uint32_t(record->wParam)) != GetSafeHwnd() && result_ == kEditing)
            result_ = kAccepted; // leaving the field accepts it
        break;
    case WM_CHAR: {
        const auto ch = char(record->wParam);
        if (record->wParam == VK_ESCAPE) {
            result_ = kCancelled;
            return answer(0);
        }
        if (record->wParam == VK_RETURN) {
            result_ = kAccepted;
            return answer(0);
        }
        if (!Allowed(ch)) {
            MessageBeep(MB_ICONHAND);
            return answer(0);
        }
        break;
    }
    case WM_MOUSEMOVE: {
        RECT client{};
        GetClientRect(&client);
        const bool over = PtInRect(&client, EditPointOf(record->lParam));
        SetCursor(LoadCursorA(HINSTANCE(), (record->wParam & MK_LBUTTON) || over ? IDC_IBEAM : IDC_ARROW));
        if ((record->wParam & MK_LBUTTON) || over)
            break;
        return answer(0);
    }
    case WM_LBUTTONDOWN: {
        RECT client{};
        GetClientRect(&client);
        if (PtInRect(&client, EditPointOf(record->lParam)))
            break;
        result_ = kCancelled; // a click elsewhere cancels
        return answer(0);
    }
    default:
        break;
    }
    return FwWnd::OnMessage(message, wParam, record);
}
