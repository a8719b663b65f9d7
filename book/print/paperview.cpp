// The paper dialog's preview (control 107, class "AlmPaperPreview"): the
// sheet drawn to scale with its margins and page cells. It takes a paper to
// show (1025), gives back the paper (1026; it is the one shown, the preview
// does not change it) and answers what changed last (1027: nothing, 0).
#include <algorithm>

#include "alm32b/globals.h"
#include "book/print/paperdlg.h"
#include "book/print/print_private.h"
#include "platform/kernel/memory.h"
#include "platform/user/messages.h"
#include "platform/user/paint.h"
#include "platform/user/sysmetrics.h"
#include "platform/user/window.h"

namespace {

constexpr int kPaperWord = 0; // window word 0: the global block of the PAPER shown
constexpr int kInset = 4;
constexpr COLORREF kSheetColour = 0xFFFFFF, kEdgeColour = 0x000000, kMarginColour = 0xC0C0C0, kCellColour = 0x808080;

HGLOBAL Block(HWND window) { return HGLOBAL::FromValue(static_cast<uint32_t>(GetWindowLongA(window, kPaperWord))); }

bool Paper(HWND window, PAPER *paper) {
    auto *p = static_cast<PAPER *>(GlobalLock(Block(window)));
    if (!p)
        return false;
    *paper = *p;
    GlobalUnlock(Block(window));
    return true;
}

void Outline(HDC dc, const RECT &r, COLORREF colour) {
    HBRUSH brush = CreateSolidBrush(colour);
    FrameRect(dc, &r, brush);
    DeleteObject(brush);
}

void Paint(HWND window) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    RECT client;
    GetClientRect(window, &client);
    PAPER p{};
    if (Paper(window, &p) && p.nSheetWidth > 0 && p.nSheetHeight > 0) {
        int32_t room = std::min(client.right - 2 * kInset, client.bottom - 2 * kInset);
        int32_t longest = std::max(p.nSheetWidth, p.nSheetHeight);
        auto scale = [&](int32_t v) { return MulDiv(v, room, longest); };
        RECT sheet{kInset, kInset, kInset + scale(p.nSheetWidth), kInset + scale(p.nSheetHeight)};
        HBRUSH white = CreateSolidBrush(kSheetColour);
        FillRect(dc, &sheet, white);
        DeleteObject(white);
        Outline(dc, sheet, kEdgeColour);
        RECT area{sheet.left + scale(p.nSheetLeft), sheet.top + scale(p.nSheetTop), sheet.right - scale(p.nSheetRight),
                  sheet.bottom - scale(p.nSheetBottom)};
        Outline(dc, area, kMarginColour);
        int32_t columns = std::max(p.nColumns, 1), rows = std::max(p.nRows, 1);
        for (int32_t c = 0; c < columns; ++c) {
            for (int32_t r = 0; r < rows; ++r) {
                int32_t x = area.left + scale(c * p.nCellWidth), y = area.top + scale(r * p.nCellHeight);
                Outline(dc, RECT{x, y, x + scale(p.nCellWidth), y + scale(p.nCellHeight)}, kCellColour);
            }
        }
    }
    EndPaint(window, &ps);
}

LRESULT CALLBACK PreviewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE: {
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(PAPER));
        if (!block)
            return -1;
        SetWindowLongA(window, kPaperWord, static_cast<LONG>(block.Value()));
        return 0;
    }
    case WM_DESTROY:
        GlobalFree(Block(window));
        SetWindowLongA(window, kPaperWord, 0);
        return 0;
    case WM_PAINT:
        Paint(window);
        return 0;
    case kPreviewShow:
    case kPreviewTake: {
        auto *given = reinterpret_cast<PAPER *>(lParam);
        auto *kept = static_cast<PAPER *>(GlobalLock(Block(window)));
        if (!given || !kept)
            return 0;
        if (message == kPreviewShow)
            *kept = *given;
        else
            *given = *kept;
        GlobalUnlock(Block(window));
        if (message == kPreviewShow)
            InvalidateRect(window, nullptr, TRUE);
        return 1;
    }
    case kPreviewChange:
        return 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

} // namespace

bool PaperPreviewClass() {
    WNDCLASSA wc{};
    if (GetClassInfoA(g.hInstance, kPreviewClass, &wc))
        return true;
    wc.lpfnWndProc = PreviewProc;
    wc.hInstance = g.hInstance;
    wc.lpszClassName = kPreviewClass;
    wc.cbWndExtra = sizeof(uint32_t);
    wc.hbrBackground = HBRUSH::FromValue(COLOR_BTNFACE + 1);
    return RegisterClassA(&wc) != 0 || PlReportError(kErrThread) != 0;
}
