// The library's multi-line edit and entry field over the platform's edit
// control.
#include "outside/zvoco30/iwindow.h"
#include "platform/gdi/gdi.h"
#include "platform/user/controls/controls.h"
#include "platform/user/user.h"

IMultiLineEdit::IMultiLineEdit(int id, IWindow *parent, const IRectangle &r, DWORD style) {
    create("EDIT", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_MULTILINE | ES_AUTOVSCROLL | style, 0, parent, HWND(), r,
           id);
}

void IMultiLineEdit::setReadOnly(bool on) {
    if (isValid())
        SendMessageA(handle(), EM_SETREADONLY, on ? TRUE : FALSE, 0);
}

bool IMultiLineEdit::isReadOnly() const {
    return isValid() && (GetWindowLongA(handle(), GWL_STYLE) & ES_READONLY) != 0;
}

int32_t IMultiLineEdit::numberOfLines() const {
    return isValid() ? static_cast<int32_t>(SendMessageA(handle(), EM_GETLINECOUNT, 0, 0)) : 0;
}

int32_t IMultiLineEdit::fontHeight() const {
    if (!isValid())
        return 0;
    HDC dc = GetDC(handle());
    HFONT font = HFONT::FromValue(static_cast<uint32_t>(SendMessageA(handle(), WM_GETFONT, 0, 0)));
    HGDIOBJ old{};
    if (font)
        old = SelectObject(dc, font);
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    if (font)
        SelectObject(dc, old);
    ReleaseDC(handle(), dc);
    return tm.tmHeight;
}

IEntryField::IEntryField(int id, IWindow *parent, const IRectangle &r, DWORD style) {
    create("EDIT", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | style, 0, parent, HWND(), r, id);
}

void IEntryField::setReadOnly(bool on) {
    if (isValid())
        SendMessageA(handle(), EM_SETREADONLY, on ? TRUE : FALSE, 0);
}

bool IEntryField::isReadOnly() const { return isValid() && (GetWindowLongA(handle(), GWL_STYLE) & ES_READONLY) != 0; }

bool IEntryField::isMasked() const { return isValid() && (GetWindowLongA(handle(), GWL_STYLE) & ES_PASSWORD) != 0; }
