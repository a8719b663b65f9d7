// The button bar: item geometry, painting, presses and the buttons'
// command states.
#include "kestrane/chrome/button_bar.h"

#include <algorithm>
#include <cstring>

#include "kestrane/chrome/action_bar.h"
#include "kestrane/chrome/hover_prompts.h"
#include "kestrane/shell/resources.h"
#include "kestrane/winmgr/commands.h"
#include "platform/gdi/gdi.h"
#include "platform/user/controls/controls.h"
#include "platform/user/deferpos.h"
#include "platform/user/paint.h"
#include "platform/user/sysmetrics.h"
#include "platform/user/user.h"
#include "platform/user/window.h"

FW_IMPLEMENT_RUNTIME_CLASS(AGlyphButtBar, FwControlBar, 0xFFFF, FW_NOT_CREATABLE)

namespace {

constexpr UINT kSetPrompt = 0xE712;
constexpr WPARAM kIdlePrompt = 0xE001;
constexpr int32_t kFindCommand = 4401;
constexpr int32_t kFindTwin = 4435;
constexpr int32_t kReleaseAsks = 4445;
constexpr int32_t kReleaseFollowUp = 3408;
constexpr DWORD kEmbossRop = 0xB8074A;

// The command-state request of one button: every change goes through the
// bar so that the button is repainted.
class GlyphButtCmdUI : public FwCmdUI {
  public:
    explicit GlyphButtCmdUI(AGlyphButtBar *bar) : bar_(bar) {}
    void Enable(BOOL on) override {
        enableChanged = TRUE;
        const uint32_t flags = bar_->GetButtonInfo(int(index)).flags;
        bar_->SetButtonFlags(int(index), on ? flags & ~kGlyphDisabled : flags | kGlyphDisabled);
    }
    void SetCheck(int check) override {
        uint32_t flags = bar_->GetButtonInfo(int(index)).flags & ~(kGlyphChecked | kGlyphIndeterminate);
        if (check == 1)
            flags |= kGlyphChecked;
        else if (check == 2)
            flags |= kGlyphIndeterminate;
        bar_->SetButtonFlags(int(index), flags | kGlyphToggle);
    }
    void SetText(LPCSTR) override {}

  private:
    AGlyphButtBar *bar_;
};

FwFrameWnd *CommandFrame(const AGlyphButtBar *bar) {
    FwFrameWnd *frame = bar->GetParentFrame();
    return frame ? frame : bar->GetTopLevelFrame();
}

} // namespace

int32_t BarCommandOf(int32_t id) { return id == kFindTwin ? kFindCommand : id; }

AGlyphButtBar::AGlyphButtBar() {
    frameColour_ = GetSysColor(COLOR_WINDOWFRAME);
    highlightColour_ = GetSysColor(COLOR_BTNHIGHLIGHT);
    shadowColour_ = GetSysColor(COLOR_BTNSHADOW);
    faceColour_ = GetSysColor(COLOR_BTNFACE);
    HDC screen = GetDC(HWND());
    stripDC_ = CreateCompatibleDC(screen);
    maskDC_ = CreateCompatibleDC(screen);
    ReleaseDC(HWND(), screen);
}

AGlyphButtBar::~AGlyphButtBar() {
    EndBarPrompts(this);
    bubble.reset();
    if (labelFont)
        DeleteObject(labelFont);
    if (controlFont)
        DeleteObject(controlFont);
    if (strip)
        DeleteObject(strip);
    DeleteDC(stripDC_);
    DeleteDC(maskDC_);
}

GlyphButton AGlyphButtBar::GetButtonInfo(int index) const {
    if (index < 0 || index >= count_)
        return GlyphButton{0, 0, 0};
    return buttons_[size_t(index)];
}

bool AGlyphButtBar::IsSeparator(int index) const { return GetButtonInfo(index).flags & kGlyphSeparator; }

void AGlyphButtBar::SetButtonFlags(int index, uint32_t flags) {
    if (index < 0 || index >= count_)
        return;
    const uint32_t old = buttons_[size_t(index)].flags;
    buttons_[size_t(index)].flags = flags;
    if (!((old & kGlyphPressed) && (flags & kGlyphPressed)))
        Repaint(index);
}

void AGlyphButtBar::Repaint(int index) { InvalidateButton(index); }

void AGlyphButtBar::InvalidateButton(int index) {
    RECT r;
    if (GetSafeHwnd() && GetItemRect(index, &r))
        InvalidateRect(GetSafeHwnd(), &r, FALSE);
}

void AGlyphButtBar::UpdateButtonState(int index) {
    FwFrameWnd *frame = CommandFrame(this);
    if (!frame || index < 0 || index >= count_)
        return;
    GlyphButtCmdUI ui(this);
    ui.id = UINT(buttons_[size_t(index)].command);
    ui.index = UINT(index);
    ui.other = this;
    ui.indexMax = UINT(count_);
    ui.DoUpdate(frame, frame->autoMenuEnable);
}

bool AGlyphButtBar::AllocButtons(int count) {
    buttons_.reset();
    count_ = 0;
    if (count <= 0)
        return true;
    buttons_ = std::make_unique<GlyphButton[]>(size_t(count));
    std::memset(buttons_.get(), 0, sizeof(GlyphButton) * size_t(count));
    count_ = count;
    return true;
}

void AGlyphButtBar::SetButton(int index, const GlyphButton &button) {
    if (index >= 0 && index < count_)
        buttons_[size_t(index)] = button;
}

// ---- geometry -------------------------------------------------------------

void AGlyphButtBar::CalcInsideRect(RECT *rect) const {
    if (GetSafeHwnd())
        GetClientRect(rect);
    else
        *rect = RECT{0, 0, 0, 0};
    rect->left += borderLeft + 2;
    rect->top += borderTop + 2;
    rect->right -= borderRight + 2;
    rect->bottom -= borderBottom + 2;
}

int AGlyphButtBar::ItemExtent(int index) const {
    const GlyphButton &b = buttons_[size_t(index)];
    const bool sized = b.flags & (kGlyphSeparator | kGlyphControl);
    if (Horizontal())
        return sized ? b.sizeOrImage : buttonWidth;
    return (b.flags & kGlyphSeparator) ? b.sizeOrImage : buttonHeight;
}

int AGlyphButtBar::GetItemRect(int index, RECT *rect) const {
    if (index < 0 || index >= count_)
        return 0;
    RECT inside;
    CalcInsideRect(&inside);
    if (Horizontal()) {
        int x = inside.left;
        for (int i = 0; i < index; ++i)
            x += ItemExtent(i) - overlapX;
        const int w = ItemExtent(index);
        *rect = RECT{x, inside.top, x + w, inside.top + buttonHeight};
        return w;
    }
    int y = inside.top;
    for (int i = 0; i < index; ++i)
        y += ItemExtent(i) - overlapY;
    const int h = ItemExtent(index);
    *rect = RECT{inside.left, y, inside.left + buttonWidth, y + h};
    return h;
}

// The items walked along the bar's axis from the inside edge: the button
// whose extent holds the point, -1 for a separator, a control slot or
// nothing. A point off the row (or column) of buttons hits nothing.
int AGlyphButtBar::HitAlong(POINT p, bool vertical) const {
    RECT inside;
    CalcInsideRect(&inside);
    const int across = vertical ? p.x - inside.left : p.y - inside.top;
    const int along = vertical ? p.y : p.x;
    int edge = vertical ? inside.top : inside.left;
    if (count_ == 0 || across < 0 || across >= (vertical ? buttonWidth : buttonHeight) || along < edge)
        return -1;
    for (int i = 0; i < count_; ++i) {
        const int extent = ItemExtent(i);
        if (along < edge + extent)
            return buttons_[size_t(i)].flags & (kGlyphSeparator | kGlyphControl) ? -1 : i;
        edge += extent - (vertical ? overlapY : overlapX);
    }
    return -1;
}

// Hover prompts and the tracking of a press walk the row.
int AGlyphButtBar::HitTest(POINT p) const { return HitAlong(p, false); }

int AGlyphButtBar::HitTestOriented(POINT p) const { return HitAlong(p, !Horizontal()); }

bool AGlyphButtBar::IsOutsideButtons(POINT p) const {
    for (int i = 0; i < count_; ++i) {
        RECT r;
        if (IsSeparator(i) || !GetItemRect(i, &r))
            continue;
        if (PtInRect(&r, p))
            return false;
    }
    return true;
}

SIZE AGlyphButtBar::CalcFixedSize() const {
    int width = 0;
    for (int i = 0; i < count_; ++i) {
        const GlyphButton &b = buttons_[size_t(i)];
        width += (b.flags & (kGlyphSeparator | kGlyphControl) ? b.sizeOrImage : buttonWidth) - overlapX;
    }
    width += overlapX + borderLeft + borderRight + 4;
    return SIZE{width, buttonHeight + borderTop + borderBottom + 4};
}

SIZE AGlyphButtBar::CalcFixedLayout(BOOL, BOOL) { return CalcFixedSize(); }

bool AGlyphButtBar::IsVisible() const { return GetSafeHwnd() && (GetStyle() & WS_VISIBLE); }

int32_t AGlyphButtBar::CommandAtPoint(POINT client) const {
    const int i = HitTest(client);
    return i < 0 ? -1 : buttons_[size_t(i)].command;
}

int AGlyphButtBar::GetModeButtonRect(ModeButtonRequest *request) const {
    for (int i = 0; request && i < count_; ++i) {
        if (IsSeparator(i))
            continue;
        const int32_t id = buttons_[size_t(i)].command;
        bool match = false;
        switch (request->mode) {
        case 0:
            match = id == 4322;
            break;
        case 1:
            match = id == 4321;
            break;
        case 2:
            match = id == 4405;
            break;
        case 3:
            match = id == kFindCommand || id == kFindTwin;
            break;
        case 4:
            match = id == 4403;
            break;
        default:
            break;
        }
        if (match) {
            GetItemRect(i, &request->rect);
            request->bar = GetSafeHwnd();
            return 0;
        }
    }
    return 4;
}

// The bar takes the whole width of what is left, its own height.
LRESULT AGlyphButtBar::OnLayoutRequest(FwLayoutRecord *record) {
    if (!record || !IsVisible())
        return 0;
    RECT &r = record->remaining;
    const int height = std::min<int>(CalcFixedSize().cy, std::max<int>(0, r.bottom - r.top));
    const int width = r.right - r.left;
    const RECT place{r.left, r.top, r.right, r.top + height};
    record->total.cy += height;
    record->total.cx = std::max<int>(record->total.cx, width);
    r.top += height;
    if (record->deferPos)
        record->deferPos = HANDLE(DeferWindowPos(HDWP(record->deferPos), GetSafeHwnd(), HWND(), place.left, place.top,
                                                 width, height, SWP_NOZORDER | SWP_NOACTIVATE));
    else
        MoveWindow(place.left, place.top, width, height);
    return 0;
}

// ---- painting ---------------------------------------------------------------

void AGlyphButtBar::DrawBorder(HDC dc, const RECT &r) const {
    const auto line = [dc](COLORREF colour, std::initializer_list<POINT> points) {
        HPEN pen = CreatePen(PS_SOLID, 1, colour);
        HGDIOBJ old = SelectObject(dc, pen);
        bool first = true;
        for (POINT p : points) {
            if (first)
                MoveToEx(dc, p.x, p.y, nullptr);
            else
                LineTo(dc, p.x, p.y);
            first = false;
        }
        SelectObject(dc, old);
        DeleteObject(pen);
    };
    line(frameColour_,
         {{0, r.top + 1}, {0, r.bottom - 1}, {r.right - 1, r.bottom - 1}, {r.right - 1, r.top}, {0, r.top}});
    line(highlightColour_, {{1, r.bottom - 2}, {1, r.top + 1}, {r.right - 2, r.top + 1}});
    line(shadowColour_, {{r.right, r.top + 1}, {r.right, r.bottom}, {0, r.bottom}});
}

void AGlyphButtBar::DoPaint(HDC dc) {
    RECT client;
    GetClientRect(&client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    DrawBorder(dc, client);
    HGDIOBJ oldStrip = strip ? SelectObject(stripDC_, strip) : HGDIOBJ();
    for (int i = 0; i < count_; ++i) {
        const GlyphButton &b = buttons_[size_t(i)];
        RECT cell;
        if (b.flags & (kGlyphSeparator | kGlyphControl) || !GetItemRect(i, &cell))
            continue;
        if (RectVisible(dc, &cell))
            DrawButton(dc, cell.left, cell.top, b.sizeOrImage, b.flags);
    }
    if (oldStrip)
        SelectObject(stripDC_, oldStrip);
    if (mask_) {
        DeleteObject(mask_);
        mask_ = HBITMAP();
    }
}

void AGlyphButtBar::DrawButton(HDC dc, int x, int y, int image, uint32_t flags) {
    const int bw = buttonWidth, bh = buttonHeight, iw = imageWidth, ih = imageHeight;
    if (flags & kGlyphChecked)
        flags |= kGlyphPressed;
    HBRUSH frame = CreateSolidBrush(frameColour_);
    const RECT lines[] = {{x + 1, y, x + bw - 1, y + 1},
                          {x + 1, y + bh - 1, x + bw - 1, y + bh},
                          {x, y + 1, x + 1, y + bh - 1},
                          {x + bw - 1, y + 1, x + bw, y + bh - 1}};
    for (const RECT &l : lines)
        FillRect(dc, &l, frame);
    DeleteObject(frame);
    RECT inside{x + 1, y + 1, x + bw - 1, y + bh - 1};
    HBRUSH face = CreateSolidBrush(faceColour_);
    FillRect(dc, &inside, face);
    DeleteObject(face);
    int gx = x + 1 + (bw - 2 - iw - 1) / 2, gy = y + 1 + (bh - 2 - ih) / 2;
    const auto edge = [dc](const RECT &r, COLORREF topLeft, COLORREF bottomRight) {
        HBRUSH a = CreateSolidBrush(topLeft), b = CreateSolidBrush(bottomRight);
        const RECT top{r.left, r.top, r.right - 1, r.top + 1}, left{r.left, r.top, r.left + 1, r.bottom - 1};
        const RECT bottom{r.left, r.bottom - 1, r.right, r.bottom}, right{r.right - 1, r.top, r.right, r.bottom};
        FillRect(dc, &top, a);
        FillRect(dc, &left, a);
        FillRect(dc, &bottom, b);
        FillRect(dc, &right, b);
        DeleteObject(a);
        DeleteObject(b);
    };
    if (flags & kGlyphPressed) {
        edge(inside, shadowColour_, faceColour_);
        ++gx, ++gy;
    } else {
        edge(inside, highlightColour_, shadowColour_);
        edge(RECT{x + 2, y + 2, x + bw - 2, y + bh - 2}, faceColour_, shadowColour_);
    }
    if (!strip)
        return;
    if (!(flags & kGlyphDisabled)) {
        BitBlt(dc, gx, gy, iw, ih, stripDC_, image * iw, 0, SRCCOPY);
        return;
    }
    // A disabled glyph: its light pixels embossed in highlight and shadow.
    if (!mask_) {
        BITMAP info{};
        GetObjectA(strip, sizeof info, &info);
        mask_ = CreateBitmap(info.bmWidth, info.bmHeight, 1, 1, nullptr);
        if (!mask_)
            return;
        HGDIOBJ old = SelectObject(maskDC_, mask_);
        PatBlt(maskDC_, 0, 0, info.bmWidth, info.bmHeight, WHITENESS);
        SetBkColor(stripDC_, faceColour_);
        BitBlt(maskDC_, 0, 0, info.bmWidth, info.bmHeight, stripDC_, 0, 0, SRCCOPY);
        SetBkColor(stripDC_, highlightColour_);
        BitBlt(maskDC_, 0, 0, info.bmWidth, info.bmHeight, stripDC_, 0, 0, SRCPAINT);
        SelectObject(maskDC_, old);
    }
    HGDIOBJ oldMask = SelectObject(maskDC_, mask_);
    const COLORREF oldText = SetTextColor(dc, 0), oldBack = SetBkColor(dc, 0xFFFFFF);
    HBRUSH light = CreateSolidBrush(highlightColour_);
    HGDIOBJ oldBrush = SelectObject(dc, light);
    BitBlt(dc, gx + 1, gy + 1, iw - 2, ih - 2, maskDC_, image * iw, 0, kEmbossRop);
    HBRUSH dark = CreateSolidBrush(shadowColour_);
    SelectObject(dc, dark);
    BitBlt(dc, gx, gy, iw - 1, ih - 1, maskDC_, image * iw, 0, kEmbossRop);
    SelectObject(dc, oldBrush);
    DeleteObject(light);
    DeleteObject(dark);
    SetTextColor(dc, oldText);
    SetBkColor(dc, oldBack);
    SelectObject(maskDC_, oldMask);
}

// ---- presses ------------------------------------------------------------------

void AGlyphButtBar::OnLButtonDown(POINT point) {
    if (combo && combo->SendMessage(CB_GETDROPPEDSTATE))
        combo->SendMessage(CB_SHOWDROPDOWN, FALSE);
    POINT screen = point;
    ClientToScreen(GetSafeHwnd(), &screen);
    SetLastPromptPosition(screen);
    pressed = HitTestOriented(point);
    if (pressed < 0)
        return;
    UpdateButtonState(pressed);
    if (buttons_[size_t(pressed)].flags & kGlyphDisabled) {
        pressed = -1;
        return;
    }
    SetButtonFlags(pressed, buttons_[size_t(pressed)].flags | kGlyphPressed);
    SetCapture(GetSafeHwnd());
    if (FwFrameWnd *frame = GetParentFrame())
        frame->SendMessage(kSetPrompt, WPARAM(BarCommandOf(buttons_[size_t(pressed)].command)));
}

void AGlyphButtBar::OnMouseMove(POINT point) {
    if (pressed < 0)
        return;
    const uint32_t flags = buttons_[size_t(pressed)].flags;
    if (GetCapture() == GetSafeHwnd()) {
        const bool over = HitTest(point) == pressed;
        if (over != bool(flags & kGlyphPressed))
            SetButtonFlags(pressed, over ? flags | kGlyphPressed : flags & ~kGlyphPressed);
        return;
    }
    SetButtonFlags(pressed, flags & ~kGlyphPressed);
    pressed = -1;
}

void AGlyphButtBar::OnLButtonUp(POINT point) {
    if (pressed < 0)
        return;
    const int index = pressed;
    int32_t command = 0;
    bool send = false;
    if (GetCapture() == GetSafeHwnd()) {
        ReleaseCapture();
        if (HitTestOriented(point) == index) {
            UpdateButtonState(index);
            uint32_t flags = buttons_[size_t(index)].flags;
            if (!(flags & kGlyphDisabled)) {
                command = BarCommandOf(buttons_[size_t(index)].command);
                send = true;
                if (flags & kGlyphToggle) {
                    if (flags & kGlyphIndeterminate)
                        flags = (flags & ~kGlyphIndeterminate) | kGlyphChecked;
                    else
                        flags ^= kGlyphChecked;
                    buttons_[size_t(index)].flags = flags;
                }
            }
        }
    }
    SetButtonFlags(index, buttons_[size_t(index)].flags & ~kGlyphPressed);
    FwFrameWnd *frame = GetParentFrame();
    if (frame)
        frame->SendMessage(kSetPrompt, kIdlePrompt);
    pressed = -1;
    if (send && frame) {
        const LRESULT answer = frame->SendMessage(WM_COMMAND, WPARAM(command));
        if (command == kReleaseAsks && answer != 2)
            frame->SendMessage(WM_COMMAND, WPARAM(kReleaseFollowUp));
    }
    UpdateButtonState(index);
}

void AGlyphButtBar::CancelPress() {
    if (pressed < 0)
        return;
    SetButtonFlags(pressed, buttons_[size_t(pressed)].flags & ~kGlyphPressed);
    if (GetCapture() == GetSafeHwnd())
        ReleaseCapture();
    pressed = -1;
}

// ---- messages -------------------------------------------------------------------

LRESULT AGlyphButtBar::OnMessage(UINT message, WPARAM wParam, FwMsgRecord *record) {
    const POINT point{int16_t(LOWORD(record->lParam)), int16_t(HIWORD(record->lParam))};
    switch (message) {
    case WM_TIMER:
        OnTimer(UINT(wParam));
        break;
    case WM_LBUTTONDOWN:
        OnLButtonDown(point);
        break;
    case WM_RBUTTONDOWN:
        ShowActionBarMenu(this, point);
        break;
    case WM_MOUSEMOVE:
        OnMouseMove(point);
        break;
    case WM_LBUTTONUP:
        OnLButtonUp(point);
        break;
    case WM_CANCELMODE:
        CancelPress();
        break;
    case WM_SIZE:
        for (int i = 0; i < count_; ++i) {
            RECT r;
            if (!(buttons_[size_t(i)].flags & kGlyphControl) || !GetItemRect(i, &r))
                continue;
            if (FwWnd *child = GetDlgItem(buttons_[size_t(i)].command))
                child->MoveWindow(r.left, r.top, r.right - r.left, buttons_[size_t(i)].sizeOrImage, TRUE);
        }
        break;
    case WM_SYSCOLORCHANGE:
        currentLayout = kNoLayout;
        RebuildLayout(GetActionBarLayoutId());
        break;
    case WM_CLOSE:
        ToggleActionBar();
        break;
    default:
        return FwControlBar::OnMessage(message, wParam, record);
    }
    record->handled = TRUE;
    record->result = 0;
    return 0;
}

LRESULT AGlyphButtBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NOTIFY && lParam) {
        auto *request = reinterpret_cast<BarPromptText *>(lParam);
        if (request->header.code == kPromptTextCode)
            LoadTextQuiet(int32_t(wParam), request->buffer, sizeof request->buffer);
    } else if (message == WM_COMMAND && LOWORD(wParam) == kToggleActionBarCommand) {
        ToggleActionBar();
        return 0;
    } else if (message == WM_COMMAND && LOWORD(wParam) == kNamedFindControl) {
        if (NamedFindComboNotify(this, HIWORD(wParam)))
            return 0;
    }
    return FwControlBar::WindowProc(message, wParam, lParam);
}

// The idle update: buttons follow their commands' check and enable states;
// the embedded control is enabled with its command.
void AGlyphButtBar::OnUpdateCmdUI(FwFrameWnd *, BOOL) {
    if (!IsVisible() || count_ == 0)
        return;
    for (int i = 0; i < count_; ++i) {
        GlyphButton &b = buttons_[size_t(i)];
        const uint32_t kind = b.flags & 0xFF;
        if (kind == 0 || kind == kGlyphToggle) {
            const int checked = IsCommandChecked(UINT(b.command));
            const bool enabled = IsCommandEnabled(UINT(b.command)) != 0;
            const bool shownChecked = b.flags & kGlyphChecked, shownDisabled = b.flags & kGlyphDisabled;
            if (shownChecked != (checked == 1) || shownDisabled == enabled) {
                uint32_t flags = b.flags & ~(kGlyphChecked | kGlyphIndeterminate | kGlyphDisabled);
                if (checked == 1)
                    flags |= kGlyphChecked;
                if (!enabled)
                    flags |= kGlyphDisabled;
                SetButtonFlags(i, flags | kGlyphToggle);
                InvalidateButton(i);
            }
        } else if (kind == kGlyphControl && combo) {
            combo->EnableWindow(IsCommandEnabled(UINT(b.command)) != 0);
        }
    }
}
