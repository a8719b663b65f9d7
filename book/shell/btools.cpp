// The About box (9004), Today (13020) and the dropped-file handler
// (WM_DROPFILES, and the private message 1552 that names a file as text).
#include <cstring>

#include "alm32b/cutout.h"
#include "alm32b/events.h"
#include "alm32b/globals.h"
#include "alm32b/shell.h"
#include "book/shell/shell_private.h"
#include "platform/base/lstr.h"
#include "platform/user/input.h"
#include "platform/user/dialog.h"
#include "platform/user/dropfiles.h"
#include "platform/user/messages.h"
#include "platform/user/paint.h"
#include "platform/user/window.h"
#include "vyback32/vyback32.h"
#include "vyiso32/vyiso32.h"
#include "vyiso32/vyiso32_picture.h"

namespace {

constexpr char kAboutTemplate[] = "ABOUT";
constexpr int kPictureFrame = 104, kHelpButton = 99;
constexpr UINT kAboutPicture = 92;
constexpr COLORREF kTransparent = 0x808000;
constexpr UINT kNameSize = 260;
constexpr uint32_t kTodayFlag = 1;

LRESULT CALLBACK FrameSubClassWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_PAINT)
        return DefWindowProcA(window, message, wParam, lParam);
    PAINTSTRUCT ps{};
    HDC dc = BeginPaint(window, &ps);
    RECT r{};
    GetClientRect(window, &r);
    if (HBITMAP picture = PlLoadBitmap(g.hResources, kAboutPicture)) {
        PlDrawTransparentBitmap(dc, &r, picture, HBITMAP(), kTransparent);
        DeleteObject(picture);
    }
    EndPaint(window, &ps);
    return 0;
}

INT_PTR CALLBACK AboutDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    INT_PTR result = 0;
    int id = LOWORD(wParam);
    bool command = message == WM_COMMAND || message == PUMP_MSG_COMMAND2;
    if (message == WM_COMMAND && HIWORD(wParam) == 0 && lParam)
        SetFocus(HWND::FromValue(static_cast<uint32_t>(lParam)));
    if (message == WM_COMMAND && HIWORD(wParam) == 0 && id == kHelpButton) {
        PlShowDialogHelp(dialog);
    } else if (message == WM_INITDIALOG) {
        if (HWND frame = GetDlgItem(dialog, kPictureFrame)) {
            SetWindowLongPtrA(frame, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(FrameSubClassWndProc));
            ShowWindow(frame, SW_SHOWNORMAL);
        }
        result = 1;
    } else if (command && (id == IDOK || id == IDCANCEL)) {
        EndDialog(dialog, id == IDOK ? 1 : 0);
    } else if (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_CLOSE) {
        SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    }
    bool exists = IsWindow(dialog);
    if (PlGetPendingError())
        PlShowDialogError(dialog, exists);
    if (command && (id == IDOK || id == IDCANCEL))
        if (HWND parent = GetParent(dialog))
            UpdateWindow(parent);
    return exists ? result : 0;
}

} // namespace

int32_t CALLBACK Book_OnHelpAbout(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    if (DialogBoxParamA(g.hResources, kAboutTemplate, block->hwnd, AboutDlgProc, 0) == -1)
        return PlReportError(PL_ERROR_PLATFORM, "ABOUT");
    return PUMP_CONTINUE;
}

int32_t CALLBACK Book_OnToolsToday(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    // No section: the dated section the book shows, or its first one.
    TURNTODATE request{};
    PlGetNow(&request.date);
    PumpRaiseObjectEvent(block->hwnd, BE_TURNTODATE, kTodayFlag, reinterpret_cast<LPARAM>(&request), nullptr, nullptr);
    return PUMP_CONTINUE;
}

int32_t CALLBACK Book_OnWM_DROPFILES(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    // A name that does not fit is refused, never cut: a cut name could name
    // another book.
    char name[kNameSize] = "";
    bool fits = true;
    if (block->lParam == BOOK_DROP_TEXT) {
        // The private message names the file as text.
        if (const char *text = reinterpret_cast<const char *>(block->wParam)) {
            fits = std::strlen(text) < sizeof name;
            if (fits)
                lstrcpynA(name, text, sizeof name);
        }
    } else {
        HDROP drop = HDROP::FromValue(static_cast<uint32_t>(block->wParam));
        fits = DragQueryFileA(drop, 0, nullptr, 0) < sizeof name;
        if (fits)
            DragQueryFileA(drop, 0, name, sizeof name);
        DragFinish(drop);
    }
    if (!fits)
        return PlReportError(PL_ERROR_TOO_LONG, kNameSize);
    if (!name[0])
        return PUMP_FAILED;
    auto *requested = reinterpret_cast<VIRTUALFILE *>(data->word3);
    return requested && RsSetFileNameText(requested, nullptr, name) ? PUMP_CONTINUE : PUMP_FAILED;
}
