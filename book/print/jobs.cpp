// The running jobs and the status dialog: every job whose printer document
// has started is in the module's list, where the abort procedure (called by
// the system, by the page replay and by the tasks' progress) and the status
// dialog's Cancel find it. Cancel is final: it sets the job's bAbort, which
// nothing clears.
#include <algorithm>
#include <cstring>

#include "alm32b/foundation.h"
#include "book/print/print_private.h"
#include "platform/base/lstr.h"
#include "platform/res/resource.h"
#include "platform/user/dialog.h"
#include "platform/user/messages.h"
#include "platform/user/paint.h"
#include "platform/user/window.h"
#include "platform/user/input.h"

namespace {

constexpr uint32_t kErrListNode = 69;
constexpr uint32_t kPrintObject = BOOK_CMD_FILEPRINT;
constexpr uint32_t kPressed = FMF_PRESSED, kStatusOpen = FMF_CHECKED;
constexpr size_t kStatusTextSize = 256;

// The status texts: control, string, and the value it formats.
struct StatusText {
    int control;
    UINT string;
};
constexpr StatusText kLayoutText{101, 7003}, kPaperText{103, 7004}, kDeviceText{104, 7005}, kPortText{105, 7009};
constexpr UINT kNoPortString = 1919;

PDISPATCHERINFO JobOfDialog(HWND dialog) {
    for (PABORTNODE n = P().jobs; n; n = n->pNext)
        if (n->pDispatcher && n->pDispatcher->hwndStatus == dialog)
            return n->pDispatcher;
    return nullptr;
}

// The print command's object on the book window: clear and set state bits.
void MarkPrintObject(HWND book, uint32_t clear, uint32_t set) {
    POBJECTTREE node = book ? PumpGetObjectFromID(book, kPrintObject) : nullptr;
    POBJECTDATA data = node ? PumpObjectAttributes(node) : nullptr;
    if (!data)
        return;
    data->flags = (data->flags & ~clear) | set;
    PumpObjectPaint(book, node);
}

bool FillText(HWND dialog, const StatusText &t, LPCSTR value) {
    char format[kStatusTextSize], text[kStatusTextSize];
    if (LoadStringA(g.hResources, t.string, format, sizeof format) <= 0)
        return PlReportError(kErrString, t.string);
    PlFormatText(text, sizeof text, format, value ? value : "");
    SetDlgItemTextA(dialog, t.control, text);
    return true;
}

void FillTexts(HWND dialog, PDISPATCHERINFO d) {
    char port[kStatusTextSize];
    if (d->szPort[0]) {
        lstrcpynA(port, d->szPort, sizeof port);
    } else if (LoadStringA(g.hResources, kNoPortString, port, sizeof port) <= 0) {
        PlReportError(kErrString, kNoPortString);
        return;
    }
    FillText(dialog, kLayoutText, d->pszReportName) && FillText(dialog, kPaperText, d->pszPaperName) &&
        FillText(dialog, kDeviceText, d->szDevice) && FillText(dialog, kPortText, port);
}

INT_PTR CALLBACK StatusHandle(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND book = GetParent(dialog);
    switch (message) {
    case WM_INITDIALOG:
        MarkPrintObject(book, kPressed, kStatusOpen);
        if (auto *d = reinterpret_cast<PDISPATCHERINFO>(lParam))
            FillTexts(dialog, d);
        return TRUE;
    case WM_DESTROY:
        MarkPrintObject(book, kStatusOpen, 0);
        return FALSE;
    case WM_COMMAND:
    case PUMP_MSG_COMMAND2: {
        PDISPATCHERINFO d = JobOfDialog(dialog);
        if (d && LOWORD(wParam) == IDCANCEL && d->pPrintDef) {
            d->pPrintDef->bAbort = 1;
            if (book) {
                EnableWindow(book, TRUE);
                SetActiveWindow(book);
                UpdateWindow(book);
            }
            ShowWindow(dialog, SW_HIDE);
        }
        return FALSE;
    }
    default:
        return FALSE;
    }
}

LRESULT CALLBACK ProgressProc(HWND bar, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_USER + 1:
        SetWindowLongA(bar, 0, static_cast<LONG>(std::clamp<LPARAM>(lParam, 0, 100)));
        InvalidateRect(bar, nullptr, TRUE);
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(bar, &ps);
        RECT r;
        GetClientRect(bar, &r);
        RECT done = r;
        done.right = r.left + (r.right - r.left) * GetWindowLongA(bar, 0) / 100;
        FillRect(dc, &r, HBRUSH(GetStockObject(WHITE_BRUSH)));
        HBRUSH fill = CreateSolidBrush(RGB(0, 0, 128));
        FillRect(dc, &done, fill);
        DeleteObject(fill);
        EndPaint(bar, &ps);
        return 0;
    }
    default:
        return DefWindowProcA(bar, message, wParam, lParam);
    }
}

} // namespace

bool RegisterProgressBar() {
    WNDCLASSA wc{};
    if (GetClassInfoA(HINSTANCE(), kProgressClass, &wc))
        return true;
    wc.lpfnWndProc = ProgressProc;
    wc.cbWndExtra = sizeof(LONG);
    wc.lpszClassName = kProgressClass;
    wc.hCursor = LoadCursorA(HINSTANCE(), IDC_ARROW);
    return RegisterClassA(&wc) != 0;
}

int32_t RepAppendJobNode(PABORTNODE *head, PABORTNODE after, PABORTNODE node) {
    if (!head || !node)
        return PlReportError(kErrListNode);
    if (!after) {
        if (!*head) {
            node->pNext = node->pPrev = nullptr;
            *head = node;
            return 1;
        }
        for (after = *head; after->pNext; after = after->pNext) {
        }
    }
    if (after == node)
        return PlReportError(kErrListNode);
    node->pPrev = after;
    node->pNext = after->pNext;
    if (after->pNext)
        after->pNext->pPrev = node;
    after->pNext = node;
    return 1;
}

int32_t RepUnlinkJobNode(PABORTNODE *head, PABORTNODE node) {
    if (!head || !node || (!node->pNext && !node->pPrev && *head != node))
        return PlReportError(kErrListNode);
    if (node->pPrev)
        node->pPrev->pNext = node->pNext;
    if (node->pNext)
        node->pNext->pPrev = node->pPrev;
    if (*head == node)
        *head = node->pNext;
    node->pNext = node->pPrev = nullptr;
    return 1;
}

BOOL RepAbortProc(HDC printer, INT) {
    PDISPATCHERINFO job = nullptr;
    for (PABORTNODE n = P().jobs; n && !job; n = n->pNext)
        if (n->pDispatcher && n->pDispatcher->pPrintDef && n->pDispatcher->pPrintDef->hdcPrinter == printer)
            job = n->pDispatcher;
    MSG msg;
    while (PeekMessageA(&msg, HWND(), 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return job && job->pPrintDef->bAbort ? FALSE : TRUE;
}

INT_PTR CALLBACK RepAbortDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return PrintDialogFrame(dialog, message, wParam, lParam, 0, StatusHandle);
}
