// The list box that drags field names into a view (see drag_src_list.h).
#include "kestrane/chrome/drag_src_list.h"

#include <algorithm>
#include <vector>

#include "kestrane/chrome/icon_bars.h"
#include "kestrane/res/kestrane_messages.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/viewwin/drag_image.h"
#include "platform/user/input.h"
#include "platform/user/sysmetrics.h"
#include "platform/user/user.h"

FW_IMPLEMENT_RUNTIME_CLASS(ADragSrcListBox, AListBox, 0xFFFF, FW_NOT_CREATABLE)

namespace {

// The drag image's shadow and the room round its text.
constexpr int32_t kImageFrame = 3;
constexpr int32_t kImageMargin = 8;

POINT DragPoint(LPARAM lParam) { return POINT{int16_t(LOWORD(lParam)), int16_t(HIWORD(lParam))}; }

HCURSOR FieldDragCursor(int id) { return LoadCursorA(AppState().languageModule, MAKEINTRESOURCEA(id)); }

void SetDragListRange(HWND list, int from, int to, BOOL selected) {
    ::SendMessageA(list, LB_SELITEMRANGE, WPARAM(selected), MAKELPARAM(std::min(from, to), std::max(from, to)));
}

void SelectDragListEntry(HWND list, int index) {
    ::SendMessageA(list, LB_SETSEL, FALSE, -1);
    ::SendMessageA(list, LB_SETSEL, TRUE, index);
    ::SendMessageA(list, LB_SETCARETINDEX, WPARAM(index), 0);
}

std::vector<int> DragListSelection(HWND list) {
    const int count = int(::SendMessageA(list, LB_GETSELCOUNT, 0, 0));
    std::vector<int> out(size_t(std::max(count, 0)));
    if (!out.empty())
        out.resize(size_t(std::max<LRESULT>(
            ::SendMessageA(list, LB_GETSELITEMS, WPARAM(out.size()), reinterpret_cast<LPARAM>(out.data())), 0)));
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace

ADragSrcListBox::ADragSrcListBox() = default;

ADragSrcListBox::~ADragSrcListBox() {
    image_.reset();
    record_.image = nullptr;
}

HWND ADragSrcListBox::ViewWindow() {
    HWND view = AppState().activeViewWindow;
    return view && IsWindow(view) ? view : HWND();
}

bool ADragSrcListBox::IsOwnDialog(HWND window) const {
    HWND dialog = ::GetParent(GetSafeHwnd());
    return window && dialog && (window == dialog || IsChild(dialog, window));
}

void ADragSrcListBox::SetCursorHandle(HCURSOR cursor) {
    if (cursor)
        SetCursor(cursor);
}

std::string ADragSrcListBox::ImageText(AJoin *join, const AFieldIDArray &fields) {
    auto name = [&](FieldID field) {
        char text[80] = {};
        if (JoinFieldDisplayName(join, field, text, int32_t(sizeof text), kDisplayNameBare) < 0)
            return std::string();
        return std::string(text);
    };
    if (fields.GetSize() == 0)
        return {};
    std::string text = name(fields.GetAt(0));
    if (fields.GetSize() >= 2)
        text += "..." + name(fields.GetAt(fields.GetSize() - 1));
    return text;
}

void ADragSrcListBox::FillFromSelection() {
    record_.fields.RemoveAll();
    for (int index : DragListSelection(GetSafeHwnd()))
        record_.fields.Add(FieldID(GetItemData(index)));
}

LRESULT ADragSrcListBox::OnMessage(UINT message, WPARAM wParam, FwMsgRecord *record) {
    record->handled = FALSE;
    const bool captured = GetCapture() == GetSafeHwnd();
    switch (message) {
    case WM_LBUTTONDOWN:
        OnLButtonDown(record->wParam, DragPoint(record->lParam));
        break;
    case WM_MOUSEMOVE:
        if (!captured)
            return AListBox::OnMessage(message, wParam, record);
        OnMouseMove(record->wParam, DragPoint(record->lParam));
        break;
    case WM_LBUTTONUP:
        if (!captured)
            return AListBox::OnMessage(message, wParam, record);
        OnLButtonUp(DragPoint(record->lParam));
        break;
    case WM_CANCELMODE:
        CancelDrag();
        return AListBox::OnMessage(message, wParam, record);
    default:
        return AListBox::OnMessage(message, wParam, record);
    }
    record->handled = TRUE;
    record->result = 0;
    return 0;
}

void ADragSrcListBox::OnLButtonDown(WPARAM keys, POINT point) {
    HWND list = GetSafeHwnd();
    pending_ = -1;
    const int index = ItemFromPoint(point);
    if (index >= 0) {
        const bool shift = (keys & MK_SHIFT) != 0;
        const bool control = (keys & MK_CONTROL) != 0;
        if (shift && anchor_ >= 0 && anchor_ < GetCount()) {
            const BOOL state = GetSel(anchor_) > 0;
            if (!control)
                ::SendMessageA(list, LB_SETSEL, FALSE, -1);
            SetDragListRange(list, anchor_, index, state);
            ::SendMessageA(list, LB_SETCARETINDEX, WPARAM(index), 0);
            if (control)
                anchor_ = index;
        } else if (control && !shift) {
            SetSel(index, GetSel(index) > 0 ? FALSE : TRUE);
            ::SendMessageA(list, LB_SETCARETINDEX, WPARAM(index), 0);
            anchor_ = index;
        } else if (GetSel(index) > 0) {
            pending_ = index; // a drag takes the whole selection; a click this entry alone
        } else {
            SelectDragListEntry(list, index);
            anchor_ = index;
        }
    }
    if (::GetFocus() != list)
        ::SetFocus(list);
    SetCapture(list);
    const int dx = 2 * GetSystemMetrics(SM_CXFRAME), dy = 2 * GetSystemMetrics(SM_CYFRAME);
    start_ = RECT{point.x - dx, point.y - dy, point.x + dx, point.y + dy};
    record_.targetWords[0] = 0;
}

void ADragSrcListBox::OnMouseMove(WPARAM, POINT point) {
    HWND list = GetSafeHwnd();
    POINT screen = point;
    ClientToScreen(list, &screen);
    if (!image_) {
        if (PtInRect(&start_, point))
            return;
        FillFromSelection();
        if (record_.fields.GetSize() == 0)
            return;
        dragCursor_ = FieldDragCursor(kFieldDragCursor);
        noDropCursor_ = FieldDragCursor(kFieldNoDropCursor);
        savedCursor_ = GetCursor();
        SetCursorHandle(dragCursor_);
        imageLabel_ = ImageText(static_cast<AJoin *>(AppState().currentJoin), record_.fields);
        image_ = std::make_unique<ADragImage>(screen, imageLabel_.c_str(), kImageFrame, kImageMargin);
        imageShown_ = 1;
        hover_ = HWND();
        record_.image = image_.get();
    }
    if (imageShown_)
        image_->Begin(screen);

    HWND under = WindowFromPoint(screen);
    HWND frame = AppState().mainFrame;
    HWND view = ViewWindow();
    const bool candidate =
        under && !IsNoDropWindow(under) &&
        (IsOwnDialog(under) || (frame && IsChild(frame, under)) || (view && (under == view || IsChild(view, under))));
    if (candidate) {
        POINT client = screen;
        ScreenToClient(under, &client);
        record_.x = client.x;
        record_.y = client.y;
        const int32_t accept = IsOwnDialog(under) ? 1
                                                  : ::SendMessageA(under, kMsgFieldDrag, kFieldDragQuery,
                                                                   reinterpret_cast<LPARAM>(&record_)) != 0;
        if (accept != imageShown_) {
            if (accept)
                image_->Show(screen);
            else
                image_->Hide();
            imageShown_ = accept;
        }
        SetCursorHandle(accept ? dragCursor_ : noDropCursor_);
    } else {
        if (imageShown_)
            image_->Hide();
        imageShown_ = 0;
        SetCursorHandle(noDropCursor_);
    }

    if (hover_ != under) {
        if (hover_ && IsWindow(hover_)) {
            POINT client = screen;
            ScreenToClient(hover_, &client);
            record_.x = client.x;
            record_.y = client.y;
            ::SendMessageA(hover_, kMsgFieldDrag, kFieldDragLeave, reinterpret_cast<LPARAM>(&record_));
        }
        hover_ = under;
    }
}

void ADragSrcListBox::OnLButtonUp(POINT point) {
    HWND list = GetSafeHwnd();
    if (image_) {
        POINT screen = point;
        ClientToScreen(list, &screen);
        HWND under = WindowFromPoint(screen);
        HWND frame = AppState().mainFrame;
        HWND view = ViewWindow();
        const bool target = under && !IsOwnDialog(under) && !IsNoDropWindow(under) &&
                            ((frame && IsChild(frame, under)) || (view && (under == view || IsChild(view, under))));
        if (target) {
            FillFromSelection();
            POINT client = screen;
            ScreenToClient(under, &client);
            record_.x = client.x;
            record_.y = client.y;
            record_.image = nullptr;
            image_.reset();
            imageShown_ = 0;
            ::SendMessageA(under, kMsgFieldDrag, kFieldDragDrop, reinterpret_cast<LPARAM>(&record_));
            if (removeDropped && IsWindow(list)) {
                std::vector<int> selected = DragListSelection(list);
                for (auto it = selected.rbegin(); it != selected.rend(); ++it)
                    ::SendMessageA(list, LB_DELETESTRING, WPARAM(*it), 0);
                anchor_ = -1;
            }
            if (frame)
                ::SetFocus(frame);
        }
        if (HWND current = ViewWindow())
            ::SendMessageA(current, kMsgFieldDrag, kFieldDragEnd, reinterpret_cast<LPARAM>(&record_));
    } else if (pending_ >= 0 && pending_ < GetCount()) {
        SelectDragListEntry(list, pending_);
        anchor_ = pending_;
    }
    CancelDrag();
    if (IsWindow(list))
        if (HWND parent = ::GetParent(list))
            ::PostMessageA(parent, kMsgProgramCommand, WPARAM(MAKELONG(::GetDlgCtrlID(list), 1)), LPARAM(list.Value()));
}

void ADragSrcListBox::CancelDrag() {
    if (GetCapture() == GetSafeHwnd())
        ReleaseCapture();
    if (image_ || savedCursor_) {
        SetCursorHandle(savedCursor_);
        savedCursor_ = HCURSOR();
    }
    if (image_ && imageShown_)
        image_->Hide();
    image_.reset();
    record_.image = nullptr;
    imageShown_ = 0;
    hover_ = HWND();
    pending_ = -1;
}

bool IsNoDropWindow(HWND window) {
    HWND bar = GetMainBarWindow();
    return window && bar && (window == bar || GetParent(window) == bar);
}
