// The program's list box classes (see list_box.h).
#include "kestrane/chrome/list_box.h"

#include "kestrane/chrome/owner_draw.h"
#include "kestrane/chrome/popup_loop.h"
#include "kestrane/dialogs/list_items.h"
#include "kestrane/dialogs/progress.h"
#include "kestrane/res/kestrane_commands.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/winmgr/app.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/file.h"
#include "platform/user/controls/controls.h"
#include "platform/user/user.h"
#include "zvsqry01/xapi.h"

FW_IMPLEMENT_RUNTIME_CLASS(AListBox, FwListBox, 0xFFFF, FW_NOT_CREATABLE)
FW_IMPLEMENT_RUNTIME_CLASS(AModalList, AListBox, 0xFFFF, FW_NOT_CREATABLE)

// ---------------------------------------------------------------------------
// AListBox

LRESULT AListBox::OnMessage(UINT message, WPARAM wParam, FwMsgRecord *record) {
    record->handled = FALSE;
    if (message == LB_DIR) {
        record->result = ListDirectory(record->wParam, record->lParam);
        record->handled = TRUE;
        return record->result;
    }
    return FwListBox::OnMessage(message, wParam, record);
}

void AListBox::DrawItem(DRAWITEMSTRUCT *item) { DrawOwnerDrawItem(::GetParent(GetSafeHwnd()), item); }

void AListBox::MeasureItem(MEASUREITEMSTRUCT *item) { MeasureOwnerDrawItem(::GetParent(GetSafeHwnd()), item); }

LRESULT AListBox::ListDirectory(WPARAM mask, LPARAM specification) {
    if (!(GetApplication()->lookFlags & kLookDirectoryListing))
        return DefWindowProc(LB_DIR, mask, specification);
    ResetContent();
    WIN32_FIND_DATAA entry{};
    HANDLE find = FindFirstFileA(reinterpret_cast<LPCSTR>(specification), &entry);
    if (find == INVALID_HANDLE_VALUE)
        return 0;
    LRESULT added = 0;
    const DWORD wanted = DWORD(mask);
    do {
        if ((entry.dwFileAttributes & wanted) == wanted) {
            AddString(entry.cFileName);
            ++added;
        }
    } while (FindNextFileA(find, &entry));
    FindClose(find);
    return added;
}

int AListBox::ItemFromPoint(POINT point) const {
    const LRESULT height = SendMessage(LB_GETITEMHEIGHT, 0, 0);
    if (height <= 0)
        return -1;
    const int index = int(point.y / height) + int(SendMessage(LB_GETTOPINDEX, 0, 0));
    return index < GetCount() ? index : -1;
}

// ---------------------------------------------------------------------------
// AModalList

namespace {

constexpr DWORD kPopupStyles = WS_POPUP | WS_BORDER | WS_VSCROLL; // 0x80A00000
constexpr int kMaxRows = 7;

bool InClient(HWND window, POINT point) {
    RECT client{};
    ::GetClientRect(window, &client);
    return PtInRect(&client, point);
}

POINT PointOf(LPARAM lParam) { return POINT{int16_t(LOWORD(lParam)), int16_t(HIWORD(lParam))}; }

} // namespace

AModalList::~AModalList() {
    if (font_)
        DeleteObject(font_);
}

bool AModalList::OnScrollBar(POINT point) const {
    int low = 0, high = 0;
    GetScrollRange(GetSafeHwnd(), SB_VERT, &low, &high);
    if (low == 0 && high == 0)
        return false;
    RECT client{};
    GetClientRect(&client);
    return point.x >= client.right && point.x < client.right + GetSystemMetrics(SM_CXVSCROLL) &&
           point.y >= client.top && point.y < client.bottom;
}

LRESULT AModalList::OnMessage(UINT message, WPARAM wParam, FwMsgRecord *record) {
    record->handled = FALSE;
    auto answer = [&](LRESULT result) {
        record->handled = TRUE;
        record->result = result;
        return result;
    };
    switch (message) {
    case WM_KILLFOCUS:
        state_ = kCancelled;
        return answer(DefWindowProc(message, record->wParam, record->lParam));
    case WM_CHAR:
        if (record->wParam == VK_ESCAPE) {
            state_ = kCancelled;
            return answer(0);
        }
        if (record->wParam == VK_RETURN) {
            state_ = kChosen;
            return answer(0);
        }
        return answer(DefWindowProc(message, record->wParam, record->lParam));
    case WM_MOUSEMOVE: {
        const LRESULT result = DefWindowProc(message, record->wParam, record->lParam);
        if (!pressed_ && (record->wParam & MK_LBUTTON) && InClient(GetSafeHwnd(), PointOf(record->lParam)))
            SendMessage(WM_LBUTTONDOWN, record->wParam, record->lParam);
        return answer(result);
    }
    case WM_LBUTTONDOWN: {
        pressed_ = 1;
        const POINT at = PointOf(record->lParam);
        if (InClient(GetSafeHwnd(), at) || OnScrollBar(at))
            return answer(DefWindowProc(message, record->wParam, record->lParam));
        return answer(0); // a press outside the list is swallowed
    }
    case WM_LBUTTONUP: {
        const POINT at = PointOf(record->lParam);
        if (InClient(GetSafeHwnd(), at)) {
            if (pressed_)
                state_ = kChosen;
            return answer(DefWindowProc(message, record->wParam, record->lParam));
        }
        if (OnScrollBar(at))
            return answer(DefWindowProc(message, record->wParam, record->lParam));
        if (pressed_)
            state_ = kCancelled;
        return answer(0);
    }
    default:
        return AListBox::OnMessage(message, wParam, record);
    }
}

int AModalList::Track(const RECT &rectangle, FwWnd *owner, const FwStringArray &strings, int initial,
                      const LOGFONTA *font, DWORD extraStyles, UINT controlId) {
    owner_ = owner;
    state_ = kOpen;
    if (!CreateEx(0, "LISTBOX", nullptr, extraStyles | kPopupStyles, rectangle, owner, controlId))
        return -1;
    // A popup takes no id at creation (that word names a menu there).
    SetWindowLongA(GetSafeHwnd(), GWL_ID, LONG(controlId));
    if (font) {
        font_ = CreateFontIndirectA(font);
        SendMessage(WM_SETFONT, WPARAM(font_.Value()), FALSE);
    }

    RECT client{};
    GetClientRect(&client);
    HDC dc = ::GetDC(GetSafeHwnd());
    HGDIOBJ oldFont = font_ ? SelectObject(dc, font_) : HGDIOBJ();
    for (int i = 0; i < strings.GetSize(); ++i) {
        const FwString text = strings.GetAt(i);
        const int index = AddString(text.c_str());
        SetItemData(index, DWORD_PTR(i));
        SIZE extent{};
        GetTextExtentPoint32A(dc, text.c_str(), text.GetLength(), &extent);
        if (extent.cx > client.right)
            client.right = extent.cx;
    }
    if (oldFont)
        SelectObject(dc, oldFont);
    ::ReleaseDC(GetSafeHwnd(), dc);

    const int rows = GetCount() > kMaxRows ? kMaxRows : GetCount();
    client.bottom = client.top + rows * int(SendMessage(LB_GETITEMHEIGHT, 0, 0));
    if (initial >= 0 && initial < strings.GetSize())
        SelectString(-1, strings.GetAt(initial).c_str());

    // The client rectangle on the screen, grown by the frame so that the
    // rows fit, kept on the desktop.
    MapWindowPoints(GetSafeHwnd(), HWND(), reinterpret_cast<POINT *>(&client), 2);
    AdjustWindowRectEx(&client, GetStyle() & ~WS_VSCROLL, FALSE, 0);
    if (GetStyle() & WS_VSCROLL && GetCount() > kMaxRows)
        client.right += GetSystemMetrics(SM_CXVSCROLL);
    RECT desktop{};
    ::GetWindowRect(GetDesktopWindow(), &desktop);
    if (client.bottom > desktop.bottom) {
        RECT ownerRect{};
        if (owner)
            owner->GetWindowRect(&ownerRect);
        OffsetRect(&client, 0, -((ownerRect.bottom - ownerRect.top) + (client.bottom - client.top)));
    }
    if (client.right - client.left > desktop.right - desktop.left)
        client.right = client.left + (desktop.right - desktop.left);
    if (client.right > desktop.right)
        OffsetRect(&client, desktop.right - client.right, 0);
    if (client.left < desktop.left)
        OffsetRect(&client, desktop.left - client.left, 0);
    MoveWindow(client, FALSE);

    AppState().modalListOpen = 1;
    ShowWindow(SW_SHOW);
    SetCapture(GetSafeHwnd());
    pressed_ = 0;

    // A message that ends the program's loops cancels the popup and is
    // posted again for the loop outside.
    PopupLoop loop;
    loop.open = [this] { return state_ == kOpen; };
    loop.cancel = [this] { state_ = kCancelled; };
    MSG ending{};
    if (RunPopupLoop(loop, &ending)) {
        RepostEndingMessage(ending);
        state_ = kCancelled;
    }
    ReleaseCapture();
    AppState().modalListOpen = 0;
    if (state_ != kChosen)
        return -1;
    return GetSelectedItemData(GetSafeHwnd());
}
