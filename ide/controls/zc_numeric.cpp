// The progress bar's and the spin button's windows.
#include "ide/controls/zc_numeric.h"

#include <algorithm>

#include "ide/controls/control.h"
#include "ide/controls/dialog.h"
#include "ide/controls/zc_dialog.h"
#include "platform/gdi/gdi.h"
#include "platform/user/controls/controls.h"
#include "platform/user/menu.h"
#include "platform/user/user.h"

namespace zorva {

namespace zc_numeric_detail {

int16_t ShortOf(ZorvaControlObject *c, const char *getter) {
    int16_t v = 0;
    CallFresh(c, getter, nullptr, &v);
    return v;
}

void Fill(HDC dc, const RECT &r, uint32_t color) {
    HBRUSH b = CreateSolidBrush(color);
    FillRect(dc, &r, b);
    DeleteObject(b);
}

void Line(HDC dc, int x1, int y1, int x2, int y2, uint32_t color) {
    HPEN pen = CreatePen(PS_SOLID, 1, color);
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, x1, y1, nullptr);
    LineTo(dc, x2, y2);
    SelectObject(dc, old);
    DeleteObject(pen);
}

// Two one-pixel lines: dark along the top and left, light along the
// bottom and right (a sunken edge).
void SunkenEdge(HDC dc, const RECT &r) {
    Line(dc, r.left, r.bottom - 1, r.left, r.top, kNumericEdgeDark);
    Line(dc, r.left, r.top, r.right, r.top, kNumericEdgeDark);
    Line(dc, r.left + 1, r.bottom - 1, r.right - 1, r.bottom - 1, kNumericEdgeLight);
    Line(dc, r.right - 1, r.bottom - 1, r.right - 1, r.top, kNumericEdgeLight);
}

void Outline(HDC dc, const RECT &r, uint32_t color) {
    Line(dc, r.left, r.top, r.right - 1, r.top, color);
    Line(dc, r.right - 1, r.top, r.right - 1, r.bottom - 1, color);
    Line(dc, r.right - 1, r.bottom - 1, r.left, r.bottom - 1, color);
    Line(dc, r.left, r.bottom - 1, r.left, r.top, color);
}

} // namespace zc_numeric_detail

// ---- Progress bar --------------------------------------------------------------------------

ZCProgressBarWindow::ZCProgressBarWindow(int id, ZCDialogClient *client, ZorvaControlObject *c, const IRectangle &r)
    : control(c) {
    window = std::make_unique<IPlainWindow>(id, client, r);
    peer = std::make_unique<Peer>(c, window.get(), this);
    painter.owner = this;
    painter.handleEventsFor(window.get());
    uint8_t run = 0, events = 0;
    CallFresh(c, "isRunMode", nullptr, &run);
    CallFresh(c, "isEventsEnabled", nullptr, &events);
    setRunMode(run != 0);
    setEventsEnabled(events != 0);
}

ZCProgressBarWindow::~ZCProgressBarWindow() {
    painter.stopHandlingEventsFor(window.get());
    peer.reset();
}

void ZCProgressBarWindow::Peer::setBorder(bool flag) { bar->border = flag; }

void ZCProgressBarWindow::refreshBar() {
    if (!window->isValid())
        return;
    HDC dc = GetDC(window->handle());
    Draw(dc);
    ReleaseDC(window->handle(), dc);
}

void ZCProgressBarWindow::Draw(HDC dc) {
    using namespace zc_numeric_detail;
    const RECT all{0, 0, window->clientWidth(), window->clientHeight()};
    const uint32_t back = control->back;
    if (lastValue == -1) {
        Fill(dc, all, back);
        SunkenEdge(dc, all);
    }
    const RECT area{all.left + 2, all.top + 2, all.right - 2, all.bottom - 2};
    if (area.right <= area.left || area.bottom <= area.top)
        return;
    const int32_t width = area.right - area.left;
    uint32_t fill = kNumericBarColor;
    const int saved = SaveDC(dc);
    IntersectClipRect(dc, area.left, area.top, area.right, area.bottom);
    if (peer->runMode) {
        const int16_t min = ShortOf(control, "_get_Min"), max = ShortOf(control, "_get_Max");
        const int16_t value = ShortOf(control, "_get_Value");
        const ProgressSpan span = ProgressSpanFor(min, max, value, lastValue, width);
        int16_t shown = value, top = max < min ? min : max;
        ProgressWidenRange(min, &top, &shown);
        lastValue = ProgressClamp(shown, min, top);
        if (!span.fill)
            fill = back;
        IntersectClipRect(dc, area.left + span.from, area.top, area.left + span.to, area.bottom);
    }
    const int32_t block = width / 10;
    for (int32_t i = 0; i < 11; ++i) {
        const int32_t x = area.left + i * (block + 1);
        const RECT r{x, area.top, x + block, area.bottom};
        Fill(dc, r, fill);
        Outline(dc, r, back);
    }
    RestoreDC(dc, saved);
}

bool ZCProgressBarWindow::Painter::dispatchHandlerEvent(IEvent &event) {
    if (event.message == WM_ERASEBKGND) {
        event.result = 1;
        return true;
    }
    if (event.message != WM_PAINT)
        return false;
    ZCProgressBarWindow *o = owner;
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(o->window->handle(), &ps);
    o->lastValue = -1;
    o->Draw(dc);
    if (o->border) {
        const RECT all{0, 0, o->window->clientWidth(), o->window->clientHeight()};
        zc_numeric_detail::Outline(dc, all, kNumericOutline);
    }
    EndPaint(o->window->handle(), &ps);
    event.result = 0;
    return true;
}

ZCProgressBarWindow *ProgressBarWindowOf(ZorvaObject *o) {
    return o && o->peer ? dynamic_cast<ZCProgressBarWindow *>(o->peer.get()) : nullptr;
}

// ---- Spin button ---------------------------------------------------------------------------

ZCSpinButtonWindow::ZCSpinButtonWindow(int id, ZCDialogClient *client, ZorvaControlObject *c, const IRectangle &r,
                                       bool vertical_arrows)
    : control(c) {
    window = std::make_unique<IPlainWindow>(id, client, r);
    peer = std::make_unique<ZCControl>(c, window.get(), true);
    draw.owner = this;
    arrows.owner = this;
    draw.handleEventsFor(window.get());
    up = std::make_unique<IPushButton>(kUpArrow, window.get(), IRectangle{}, true);
    down = std::make_unique<IPushButton>(kDownArrow, window.get(), IRectangle{}, true);
    setOrientation(vertical_arrows);
    uint8_t run = 0, events = 0;
    CallFresh(c, "isRunMode", nullptr, &run);
    CallFresh(c, "isEventsEnabled", nullptr, &events);
    setRunMode(run != 0);
    setEventsEnabled(events != 0);
}

ZCSpinButtonWindow::~ZCSpinButtonWindow() {
    timer.stop();
    arrows.stopHandlingEventsFor(up.get());
    arrows.stopHandlingEventsFor(down.get());
    draw.stopHandlingEventsFor(window.get());
    down.reset();
    up.reset();
    peer.reset();
}

void ZCSpinButtonWindow::setRunMode(bool run) {
    peer->setRunMode(run);
    for (IPushButton *a : {up.get(), down.get()}) {
        if (run)
            arrows.stopHandlingEventsFor(a);
        else if (!arrows.isAttachedTo(a))
            arrows.handleEventsFor(a);
    }
}

void ZCSpinButtonWindow::setOrientation(bool vertical_arrows) {
    vertical = vertical_arrows;
    layout();
}

// Vertical: the up arrow above the down arrow; horizontal: the down arrow
// at the left, the up arrow at the right (the library's y goes up).
void ZCSpinButtonWindow::layout() {
    const int32_t w = window->clientWidth(), h = window->clientHeight();
    if (vertical) {
        up->moveSizeTo(IRectangle{0, h / 2, w, h});
        down->moveSizeTo(IRectangle{0, 0, w, h / 2});
    } else {
        down->moveSizeTo(IRectangle{0, 0, w / 2, h});
        up->moveSizeTo(IRectangle{w / 2, 0, w, h});
    }
}

void ZCSpinButtonWindow::repeat(bool going_up) {
    peer->setEventsEnabled(false);
    CallFresh(control, going_up ? "spinUp" : "spinDown");
    peer->setEventsEnabled(true);
}

bool ZCSpinButtonWindow::DrawHandler::dispatchHandlerEvent(IEvent &event) {
    ZCSpinButtonWindow *o = owner;
    if (event.message == WM_SIZE) {
        o->layout();
        return false;
    }
    if (event.message != WM_DRAWITEM)
        return false;
    const auto *di = reinterpret_cast<const DRAWITEMSTRUCT *>(event.lParam);
    if (!di || (di->CtlID != kUpArrow && di->CtlID != kDownArrow))
        return false;
    const bool is_up = di->CtlID == kUpArrow;
    const bool pressed = (di->itemState & ODS_SELECTED) != 0;
    const RECT r = di->rcItem;
    HDC dc = di->hDC;
    zc_numeric_detail::Fill(dc, r, GetSysColor(COLOR_BTNFACE));
    if (pressed) {
        zc_numeric_detail::SunkenEdge(dc, r);
    } else {
        zc_numeric_detail::Outline(dc, r, kNumericEdgeDark);
    }
    // The arrow head: inside the rectangle inset by a quarter, kept at 2:1.
    const int32_t iw = (r.right - r.left) / 2, ih = (r.bottom - r.top) / 2;
    int32_t base, depth;
    if (o->vertical) {
        depth = std::min(ih, iw / 2);
        base = depth * 2;
    } else {
        depth = std::min(iw, ih / 2);
        base = depth * 2;
    }
    const int32_t cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    POINT p[3];
    if (o->vertical) {
        const int32_t tip = is_up ? cy - depth / 2 : cy + depth / 2, foot = is_up ? tip + depth : tip - depth;
        p[0] = POINT{cx, tip};
        p[1] = POINT{cx - base / 2, foot};
        p[2] = POINT{cx + base / 2, foot};
    } else {
        const int32_t tip = is_up ? cx + depth / 2 : cx - depth / 2, foot = is_up ? tip - depth : tip + depth;
        p[0] = POINT{tip, cy};
        p[1] = POINT{foot, cy - base / 2};
        p[2] = POINT{foot, cy + base / 2};
    }
    HBRUSH brush = CreateSolidBrush(kNumericArrowColor);
    HPEN pen = CreatePen(PS_SOLID, 1, kNumericArrowColor);
    HGDIOBJ old_brush = SelectObject(dc, brush), old_pen = SelectObject(dc, pen);
    Polygon(dc, p, 3);
    SelectObject(dc, old_brush);
    SelectObject(dc, old_pen);
    DeleteObject(brush);
    DeleteObject(pen);
    event.result = 1;
    if (!o->peer->eventsEnabled)
        return true;
    if (pressed && !o->timer.isStarted()) {
        o->timerUp = is_up;
        o->timer.start([o, is_up] { o->repeat(is_up); }, static_cast<uint32_t>(std::max<int16_t>(o->delay, 1)));
    } else if (!pressed && o->timer.isStarted() && o->timerUp == is_up) {
        o->timer.stop();
        CallFresh(o->control, is_up ? "spinUp" : "spinDown");
    }
    return true;
}

// In edit mode: a press on an arrow selects the control through the
// peer's mouse handler; the arrow never takes the focus.
bool ZCSpinButtonWindow::ArrowHandler::dispatchHandlerEvent(IEvent &event) {
    ZCSpinButtonWindow *o = owner;
    switch (event.message) {
    case WM_SETFOCUS:
        event.result = 1;
        return true;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK: {
        IEvent forwarded{o->window.get(), event.message, event.wParam, event.lParam, 0};
        o->peer->mouse.dispatchHandlerEvent(forwarded);
        event.result = 0;
        return true;
    }
    default:
        return false;
    }
}

ZCSpinButtonWindow *SpinButtonWindowOf(ZorvaObject *o) {
    return o && o->peer ? dynamic_cast<ZCSpinButtonWindow *>(o->peer.get()) : nullptr;
}

} // namespace zorva

namespace zorva {

// ---- Slider --------------------------------------------------------------------------------

ZCSliderWindow::ZCSliderWindow(int id, ZCDialogClient *client, ZorvaControlObject *c, const IRectangle &r, DWORD style)
    : control(c) {
    window = std::make_unique<ISlider>(id, client, r, style);
    peer = std::make_unique<ZCControl>(c, window.get(), true);
    moves.owner = this;
    shaft.owner = this;
    keys.owner = this;
    shaft.handleEventsFor(window.get());
    keys.handleEventsFor(window.get());
    uint8_t run = 0, events = 0;
    CallFresh(c, "isRunMode", nullptr, &run);
    CallFresh(c, "isEventsEnabled", nullptr, &events);
    setRunMode(run != 0);
    setEventsEnabled(events != 0);
}

ZCSliderWindow::~ZCSliderWindow() {
    moves.stopHandlingEventsFor(window.get());
    shaft.stopHandlingEventsFor(window.get());
    keys.stopHandlingEventsFor(window.get());
    peer.reset();
}

void ZCSliderWindow::setRunMode(bool run) {
    peer->setRunMode(run);
    if (run) {
        if (!moves.isAttachedTo(window.get()))
            moves.handleEventsFor(window.get());
    } else {
        moves.stopHandlingEventsFor(window.get());
    }
    keys.enable(run);
}

void ZCSliderWindow::setEventsEnabled(bool enabled) {
    peer->setEventsEnabled(enabled);
    moves.enable(enabled);
}

int32_t ZCSliderWindow::valueToPixel(int16_t value, int32_t length) {
    const int16_t min = zc_numeric_detail::ShortOf(control, "_get_Min");
    int16_t max = zc_numeric_detail::ShortOf(control, "_get_Max");
    if (max < min)
        max = min;
    ProgressWidenRange(min, &max, &value);
    value = ProgressClamp(value, min, max);
    return static_cast<int32_t>(static_cast<int64_t>(value - min) * length / (max - min));
}

int16_t ZCSliderWindow::currentValue() {
    if (valuePending)
        return pendingValue;
    const int16_t max = zc_numeric_detail::ShortOf(control, "_get_Max");
    const int32_t length = window->trackLength();
    const int32_t at = window->armPosition();
    if (at >= length - 1)
        return max;
    const int16_t min = zc_numeric_detail::ShortOf(control, "_get_Min");
    if (at == 0)
        return min;
    const double v = min + static_cast<double>(at) * (max - min) / (length - 1) + 0.5;
    return static_cast<int16_t>(static_cast<int32_t>(v));
}

bool ZCSliderWindow::setValue(int16_t value) {
    if (window->isDragging()) {
        pendingValue = value;
        valuePending = true;
        return true;
    }
    const int32_t length = std::clamp(window->trackLength() - 1, 0, 32766);
    const int32_t pixel = valueToPixel(value, length);
    if (pixel != window->armPosition())
        window->moveArmTo(pixel);
    return true;
}

void ZCSliderWindow::showSelectRange(bool show) {
    if (rangeShown) {
        window->removeDetent(firstMark);
        window->removeDetent(secondMark);
        rangeShown = false;
    }
    if (!show)
        return;
    const int16_t start = zc_numeric_detail::ShortOf(control, "_get_SelStart");
    const int16_t length = zc_numeric_detail::ShortOf(control, "_get_SelLength");
    const int32_t track = window->trackLength() - 1;
    firstMark = window->addDetent(valueToPixel(start, track));
    secondMark = window->addDetent(valueToPixel(static_cast<int16_t>(start + length), track));
    rangeShown = true;
}

bool ZCSliderWindow::setTicks(int16_t frequency, int32_t count) {
    int16_t style = 0;
    CallFresh(control, "_get_TickStyle", nullptr, &style);
    int32_t tick = 0;
    if (style != 3) {
        HDC dc = GetDC(window->handle());
        TEXTMETRICA tm{};
        GetTextMetricsA(dc, &tm);
        ReleaseDC(window->handle(), dc);
        tick = tm.tmHeight / 3;
    }
    const int32_t half = window->trackLength() / 2;
    while (half < count && count > 1) {
        if (frequency != 0)
            frequency = static_cast<int16_t>(std::max(1, frequency / 2));
        count /= 2;
    }
    window->setScale(count);
    for (int32_t i = 1; i < count; ++i)
        window->setTickLength(i, frequency != 0 && i % frequency == 0 ? tick : 0);
    window->setTickLength(0, tick);
    window->setTickLength(count > 1 ? count : 1, tick);
    window->refresh();
    return true;
}

bool ZCSliderWindow::MoveHandler::dispatchHandlerEvent(IEvent &event) {
    ZCSliderWindow *o = owner;
    if (event.message == IWM_SLIDER_MOVING) {
        disable();
        CallFresh(o->control, "moving");
        enable();
        return true;
    }
    if (event.message != IWM_SLIDER_CHANGED)
        return false;
    disable();
    bool go_on = true;
    if (o->valuePending) {
        o->valuePending = false;
        go_on = o->setValue(o->pendingValue);
    }
    if (go_on)
        CallFresh(o->control, "scroll");
    enable();
    return true;
}

bool ZCSliderWindow::ShaftHandler::dispatchHandlerEvent(IEvent &event) {
    ZCSliderWindow *o = owner;
    if (event.message != IWM_SLIDER_DRAW_SHAFT || !o->rangeShown)
        return false;
    HDC dc = HDC::FromValue(static_cast<uint32_t>(event.wParam));
    const RECT s = *reinterpret_cast<const RECT *>(event.lParam);
    zc_numeric_detail::Fill(dc, s, GetSysColor(COLOR_WINDOW));
    zc_numeric_detail::SunkenEdge(dc, s);
    const int16_t start = zc_numeric_detail::ShortOf(o->control, "_get_SelStart");
    const int16_t length = zc_numeric_detail::ShortOf(o->control, "_get_SelLength");
    const int32_t track = o->window->trackLength() - 1;
    const int32_t from = o->valueToPixel(start, track),
                  to = o->valueToPixel(static_cast<int16_t>(start + length), track);
    RECT band;
    if (o->window->isVertical())
        band = RECT{s.left + 2, s.top + from, s.right - 3, std::min<LONG>(s.top + to, s.bottom - 4)};
    else
        band = RECT{s.left + from, s.top + 2, std::min<LONG>(s.left + to, s.right - 4), s.bottom - 3};
    if (band.right > band.left && band.bottom > band.top)
        zc_numeric_detail::Fill(dc, band, kNumericBarColor);
    event.result = 1;
    return true;
}

bool ZCSliderWindow::KeyHandler::dispatchHandlerEvent(IEvent &event) {
    if (event.message != WM_KEYDOWN)
        return false;
    ZCSliderWindow *o = owner;
    const char *step = nullptr;
    int sign = 1;
    switch (event.wParam) {
    case VK_PRIOR:
        step = "_get_LargeChange";
        sign = -1;
        break;
    case VK_NEXT:
        step = "_get_LargeChange";
        break;
    case VK_LEFT:
    case VK_UP:
        step = "_get_SmallChange";
        sign = -1;
        break;
    case VK_RIGHT:
    case VK_DOWN:
        step = "_get_SmallChange";
        break;
    default:
        return false;
    }
    if (o->peer->keys.isEnabled() && o->peer->keys.isAttachedTo(event.window))
        o->peer->keys.dispatchHandlerEvent(event);
    const int16_t min = zc_numeric_detail::ShortOf(o->control, "_get_Min");
    const int16_t max = zc_numeric_detail::ShortOf(o->control, "_get_Max");
    const int32_t change = sign * zc_numeric_detail::ShortOf(o->control, step);
    const int32_t v = std::clamp<int32_t>(o->currentValue() + change, min, std::max(min, max));
    o->setValue(static_cast<int16_t>(v));
    if (o->moves.isEnabled() && o->moves.isAttachedTo(o->window.get()))
        o->window->offerOwnMessage(IWM_SLIDER_CHANGED, 0, 0);
    event.result = 0;
    return true;
}

ZCSliderWindow *SliderWindowOf(ZorvaObject *o) {
    return o && o->peer ? dynamic_cast<ZCSliderWindow *>(o->peer.get()) : nullptr;
}

} // namespace zorva
