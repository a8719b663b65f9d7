// The colour control (class BOOK_COLOR_CLASS): a button showing a swatch of
// its colour. A click runs the colour dialog; a colour chosen there becomes
// the control's and its parent hears of it (WM_COMMAND with the control's
// id). The colour dialog is also the book's own call ShowChooseColorDialog.
#include "alm32b/book.h"
#include "platform/gdi/gdi.h"
#include "platform/user/commdlg.h"
#include "platform/user/dialog.h"
#include "platform/user/input.h"
#include "platform/user/messages.h"
#include "platform/user/paint.h"
#include "platform/user/sysmetrics.h"
#include "platform/user/window.h"
#include "vyiso32/vyiso32.h"

namespace {

constexpr uint32_t kErrColorDialog = 53;
constexpr int kInset = 4;
constexpr int kColorWord = 0; // the window word holding the colour

// The custom colours the dialog keeps between runs.
COLORREF g_custom[16] = {0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF,
                         0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF};

void Paint(HWND control) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(control, &ps);
    RECT r;
    GetClientRect(control, &r);
    FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
    DrawEdge(dc, &r, EDGE_RAISED, BF_RECT);
    RECT swatch{r.left + kInset, r.top + kInset, r.right - kInset, r.bottom - kInset};
    HBRUSH brush = CreateSolidBrush(COLORREF(GetWindowLongA(control, kColorWord)));
    FillRect(dc, &swatch, brush);
    DeleteObject(brush);
    FrameRect(dc, &swatch, HBRUSH(GetStockObject(BLACK_BRUSH)));
    if (GetFocus() == control) {
        RECT focus{r.left + 2, r.top + 2, r.right - 2, r.bottom - 2};
        DrawFocusRect(dc, &focus);
    }
    EndPaint(control, &ps);
}

void Choose(HWND control) {
    BOOKCOLORREQUEST request{GetParent(control), 0, 0, COLORREF(GetWindowLongA(control, kColorWord))};
    if (ShowChooseColorDialog(&request) != 1)
        return;
    SetWindowLongA(control, kColorWord, LONG(request.color));
    InvalidateRect(control, nullptr, TRUE);
    SendMessageA(GetParent(control), WM_COMMAND, MAKEWPARAM(UINT(GetDlgCtrlID(control)), 0), LPARAM(control.Value()));
}

LRESULT CALLBACK ColorProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case BOOK_COLOR_SET:
        SetWindowLongA(control, kColorWord, LONG(lParam));
        InvalidateRect(control, nullptr, TRUE);
        return 1;
    case BOOK_COLOR_GET:
        return LRESULT(uint32_t(GetWindowLongA(control, kColorWord)));
    case WM_PAINT:
        Paint(control);
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        InvalidateRect(control, nullptr, TRUE);
        return 0;
    case WM_LBUTTONDOWN:
        SetFocus(control);
        Choose(control);
        return 0;
    case WM_GETDLGCODE:
        return DLGC_WANTCHARS;
    case WM_CHAR:
        if (wParam == ' ')
            Choose(control);
        return 0;
    default:
        return DefWindowProcA(control, message, wParam, lParam);
    }
}

} // namespace

int32_t ShowChooseColorDialog(PBOOKCOLORREQUEST request) {
    if (!request)
        return 0;
    CHOOSECOLORA cc{};
    cc.lStructSize = CHOOSECOLOR_SIZE_32;
    cc.hwndOwner = request->owner;
    cc.rgbResult = request->color;
    cc.lpCustColors = g_custom;
    if (ChooseColorA(&cc)) {
        request->color = cc.rgbResult;
        return 1;
    }
    const DWORD error = CommDlgExtendedError();
    if (!error)
        return 2;
    return PlReportError(kErrColorDialog, error);
}

BOOL BookRegisterColorControl(void) {
    WNDCLASSA wc{};
    if (GetClassInfoA(HINSTANCE(), BOOK_COLOR_CLASS, &wc))
        return TRUE;
    wc.lpfnWndProc = ColorProc;
    wc.lpszClassName = BOOK_COLOR_CLASS;
    wc.style = CS_GLOBALCLASS;
    wc.cbWndExtra = 4;
    wc.hCursor = LoadCursorA(HINSTANCE(), IDC_ARROW);
    return RegisterClassA(&wc) != 0;
}
