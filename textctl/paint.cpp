// Line painting: each line composed in an off-screen bitmap and copied to
// the window, its characters drawn run by run with their colours and text
// effects, the formatting and hyphen marks, the overflow mark, erasing below
// the text and invalidating the control.
#include <algorithm>

#include "textctl/txprivate.h"

namespace tx {

namespace {

constexpr int kLinePad = 15; // logical units past the format rectangle's right edge
constexpr unsigned char kMarkSpace = 183, kMarkParagraph = 182, kMarkLineBreak = 172;
constexpr int kMarkSize = 8;
constexpr int kBrightText = 254;
constexpr COLORREF kWhite = 0xFFFFFF, kBlack = 0;
constexpr uint8_t kHotFramed = 0x04;
constexpr int32_t kEmptyFrameLeft = 20, kEmptyFrameRight = 40; // logical units around an empty hot spot
// The cross the overflow mark is drawn with (8 rows, one word each).
constexpr WORD kCrossRows[kMarkSize] = {0xFF, 0xE7, 0xE7, 0x81, 0x81, 0xE7, 0xE7, 0xFF};

bool IsMarker(char c) { return c == kGroupMark || c == kHyphenPoint || c == kOptionalHyphen; }
bool IsBlank(char c) { return c == ' ' || c == kTab || c == kParagraphEnd || c == kLineBreak; }

COLORREF RunColour(const TxCharRun &run) {
    return run.color == TX_COLOR_AUTOMATIC ? GetSysColor(COLOR_WINDOWTEXT) : static_cast<COLORREF>(run.color);
}

// Device rectangle of a logical one.
RECT ToDevice(HDC dc, const RECT &r) {
    POINT p[2] = {{r.left, r.top}, {r.right, r.bottom}};
    LPtoDP(dc, p, 2);
    return RECT{p[0].x, p[0].y, p[1].x, p[1].y};
}

// Runs f with the context in plain device units.
template <class F> void InDeviceUnits(HDC dc, F f) {
    SaveDC(dc);
    SetMapMode(dc, MM_TEXT);
    SetWindowOrgEx(dc, 0, 0, nullptr);
    SetViewportOrgEx(dc, 0, 0, nullptr);
    f();
    RestoreDC(dc, -1);
}

// The parent repaints the part of it under r (device units of the control)
// while the control's own painting is skipped.
void ParentRepaints(HWND window, const RECT &r) {
    TxLibState &s = TxState();
    HWND parent = GetParent(window);
    if (!parent)
        return;
    POINT p[2] = {{r.left, r.top}, {r.right, r.bottom}};
    TxPointsToParent(window, p, 2);
    RECT pr{p[0].x, p[0].y, p[1].x, p[1].y};
    HWND before = s.skipPaint;
    s.skipPaint = window;
    InvalidateRect(parent, &pr, TRUE);
    UpdateWindow(parent);
    s.skipPaint = before;
}

// Hot spots whose runs carry the frame flag get a rectangle around their
// shown part (null brush, the current pen); an empty one a small box
// around its place.
void FrameHotSpots(HDC dc, const TxStores &st, const TxLine &line, const std::vector<int32_t> &adv) {
    const int32_t top = line.baseline - line.ascent, bottom = line.baseline + line.descent;
    auto xOf = [&](int p) { // x of 0-based offset p within the shown part
        int32_t x = line.xStart;
        for (int k = line.visFirst; k < p && k - line.visFirst < static_cast<int>(adv.size()); k++)
            x += adv[static_cast<size_t>(k - line.visFirst)];
        return x;
    };
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    size_t i = 0;
    while (i < st.runs.size()) {
        const TxCharRun &r = st.runs[i];
        const int first = r.start - 1, end = first + r.length;
        if (!(r.hotFlags & kHotFramed) || !r.hotSpot || end < line.visFirst || first > line.visEnd) {
            i++;
            continue;
        }
        // The group: this run and the next ones of the same hot spot.
        size_t j = i + 1;
        int groupEnd = end;
        while (j < st.runs.size() && st.runs[j].hotSpot == r.hotSpot && (st.runs[j].hotFlags & kHotFramed)) {
            groupEnd = st.runs[j].start - 1 + st.runs[j].length;
            j++;
        }
        if (groupEnd == first) {
            if (first >= line.visFirst && first <= line.visEnd) {
                const int32_t x = xOf(first);
                Rectangle(dc, x - kEmptyFrameLeft, top, x + kEmptyFrameRight, bottom);
            }
        } else {
            const int a = std::max<int>(first, line.visFirst), b = std::min<int>(groupEnd, line.visEnd);
            if (b > a)
                Rectangle(dc, xOf(a), top, xOf(b), bottom);
        }
        i = j;
    }
    SelectObject(dc, oldBrush);
}

} // namespace

HBRUSH TxBackgroundBrush(HWND window, HDC dc, TXControlData *cd) {
    LRESULT b = SendMessageA(GetParent(window), WM_CTLCOLOREDIT, static_cast<WPARAM>(dc.Value()),
                             static_cast<LPARAM>(window.Value()));
    if (b)
        return HBRUSH::FromValue(static_cast<uint32_t>(b));
    std::vector<TxCharRun> runs = TxReadRuns(cd);
    COLORREF c = runs.empty() ? GetSysColor(COLOR_WINDOWTEXT) : RunColour(runs[0]);
    int r = GetRValue(c), g = GetGValue(c), bl = GetBValue(c);
    int hi = std::max({r, g, bl}), lo = std::min({r, g, bl});
    return static_cast<HBRUSH>(GetStockObject(hi + lo > kBrightText ? BLACK_BRUSH : WHITE_BRUSH));
}

std::string TxDisplayText(const TxStores &st, const TxLine &line, const TXControlData *cd, bool screen) {
    const uint16_t len = static_cast<uint16_t>(st.text.size());
    const bool marks = screen && (cd->styleFlags & kOptionMarks);
    std::string out;
    for (uint16_t o = line.visFirst; o < line.visEnd; o++) {
        char c = st.text[o];
        const bool last = o + 1 == line.visEnd;
        if (IsMarker(c)) {
            bool hyphen = last && o > 0 && !IsBlank(st.text[o - 1u]) && o + 1 < len && !IsBlank(st.text[o + 1u]);
            c = hyphen ? '-' : ' ';
        } else if (marks && c == ' ') {
            c = static_cast<char>(kMarkSpace);
        } else if (marks && last && c == kParagraphEnd) {
            c = static_cast<char>(kMarkParagraph);
        } else if (marks && last && c == kLineBreak) {
            c = static_cast<char>(kMarkLineBreak);
        } else if (c == kParagraphEnd || c == kLineBreak || c == kTab) {
            c = ' ';
        }
        out += c;
    }
    return out;
}

BOOL TxTextExtentEffect(HDC dc, const char *text, int count, SIZE *size, int effect) {
    BOOL ok = GetTextExtentPoint32A(dc, text, count, size);
    if (ok && effect) {
        size->cx += 2 * TxOnePixelX(dc);
        size->cy += 2 * TxOnePixelY(dc);
    }
    return ok;
}

BOOL TxTextOutEffect(HDC dc, int x, int y, UINT options, const RECT *clip, const char *text, int count,
                     const INT *positions, int effect) {
    if (effect == TX_EFFECT_NONE)
        return ExtTextOutA(dc, x, y, options, clip, text, static_cast<UINT>(count), positions);
    LONG dx = TxOnePixelX(dc), dy = TxOnePixelY(dc);
    COLORREF light = kWhite, dark = kBlack;
    if (effect == TX_EFFECT_SUNKEN) {
        dx = -dx;
        dy = -dy;
    } else if (effect == TX_EFFECT_HALO) {
        light = dark = (~GetBkColor(dc)) & 0xFFFFFF;
        dx = -dx;
        dy = -dy;
    }
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    const COLORREF own = GetTextColor(dc);
    const UINT halo = options & ~static_cast<UINT>(ETO_OPAQUE);
    SetTextColor(dc, light);
    ExtTextOutA(dc, x - dx, y, halo, clip, text, static_cast<UINT>(count), positions);
    ExtTextOutA(dc, x, y - dy, halo, clip, text, static_cast<UINT>(count), positions);
    SetTextColor(dc, dark);
    ExtTextOutA(dc, x + dx, y, halo, clip, text, static_cast<UINT>(count), positions);
    ExtTextOutA(dc, x, y + dy, halo, clip, text, static_cast<UINT>(count), positions);
    SetTextColor(dc, own);
    BOOL ok = ExtTextOutA(dc, x, y, options, clip, text, static_cast<UINT>(count), positions);
    SetBkMode(dc, oldMode);
    return ok;
}

void TxDrawMark(HWND window, HDC dc, TXControlData *cd, int32_t x, int32_t y, int32_t height, int type, int effect) {
    if (type == kMarkSeamLeft || type == kMarkSeamRight) {
        const LONG px = TxOnePixelX(dc), py = TxOnePixelY(dc);
        int32_t left = type == kMarkSeamLeft ? cd->formatRect.left + 2 * px : cd->formatRect.right - 2 * px;
        PatBlt(dc, left, y + 10 * py / 8, 2 * px, height - 10 * py / 8, PATINVERT);
        return;
    }
    if (type == kMarkOverflow) {
        if (y >= 0 && cd->formatRect.bottom - 10 * TxOnePixelY(dc) >= y)
            return;
        RECT client{};
        GetClientRect(window, &client);
        const int mx = client.right / 2 - kMarkSize / 2, my = client.bottom - kMarkSize;
        HBITMAP cross = CreateBitmap(kMarkSize, kMarkSize, 1, 1, kCrossRows);
        HBRUSH brush = CreatePatternBrush(cross);
        InDeviceUnits(dc, [&] {
            SetBrushOrgEx(dc, mx, my, nullptr);
            HGDIOBJ old = SelectObject(dc, brush);
            PatBlt(dc, mx, my, kMarkSize, kMarkSize, PATINVERT);
            SelectObject(dc, old);
        });
        DeleteObject(brush);
        DeleteObject(cross);
        cd->stateFlags ^= kStateMarkErased;
        return;
    }
    if (type == kMarkHyphen) {
        const UINT align = SetTextAlign(dc, 0);
        SIZE size{};
        TxTextExtentEffect(dc, "^", 1, &size, effect);
        TxTextOutEffect(dc, x - size.cx / 2, y, 0, nullptr, "^", 1, nullptr, effect);
        SetTextAlign(dc, align);
    }
}

void TxDrawLineText(HDC dc, HDC, const TxStores &st, const TxLine &line, const std::vector<int32_t> &adv,
                    TXControlData *cd, int32_t, int targetKind, int32_t) {
    const bool screen = targetKind == 2;
    const std::string shown = TxDisplayText(st, line, cd, screen);
    const int n = static_cast<int>(shown.size());
    const int div = TxVerticalDivisor();
    const RECT clip{cd->formatRect.left, line.top, cd->formatRect.right, line.top + line.height};
    int32_t x = line.xStart;
    HGDIOBJ oldFont;
    bool selected = false;
    for (int k = 0; k < n;) {
        const uint16_t o = static_cast<uint16_t>(line.visFirst + k);
        if (st.text[o] == kTab) {
            x += adv[static_cast<size_t>(k)];
            k++;
            continue;
        }
        // A piece: one run, no tab.
        int runIndex = 0;
        for (size_t r = 0; r < st.runs.size(); r++) {
            if (st.runs[r].length > 0 && st.runs[r].start - 1 + st.runs[r].length > o) {
                runIndex = static_cast<int>(r);
                break;
            }
        }
        const TxCharRun &run = st.runs[static_cast<size_t>(runIndex)];
        const int runEnd = run.start - 1 + run.length;
        int b = k;
        while (b < n && line.visFirst + b < runEnd && st.text[line.visFirst + static_cast<uint16_t>(b)] != kTab)
            b++;
        HGDIOBJ prev = SelectObject(dc, TxDeviceFont(run.font, kFontDisplay));
        if (!selected) {
            oldFont = prev;
            selected = true;
        }
        TxFontRecord rec{};
        TxFontRecordOf(run.font, &rec);
        const bool colour = screen || (cd->stateFlags & kStateColourPrint);
        const COLORREF previous = SetTextColor(dc, colour ? RunColour(run) : kBlack);
        std::vector<INT> dx(adv.begin() + k, adv.begin() + b);
        const int32_t y = line.baseline - run.offset / div;
        TxTextOutEffect(dc, x, y, screen ? ETO_CLIPPED : 0, &clip, shown.data() + k, b - k, dx.data(), rec.effect);
        SetTextColor(dc, previous);
        // Hyphen marks shown as spaces get a caret under them.
        int32_t px = x;
        for (int q = k; q < b; q++) {
            if (screen && (cd->styleFlags & kOptionMarks) && IsMarker(st.text[line.visFirst + q]) && shown[q] == ' ')
                TxDrawMark(cd->window, dc, cd, px + adv[static_cast<size_t>(q)] / 2, y + line.descent, 0, kMarkHyphen,
                           rec.effect);
            px += adv[static_cast<size_t>(q)];
        }
        x = px;
        k = b;
    }
    if (selected)
        SelectObject(dc, oldFont);
    FrameHotSpots(dc, st, line, adv);
}

bool TxPaintLineBuffered(HWND window, HDC target, HDC, HDC memory, const TxStores &st, const TxLine &line,
                         const std::vector<int32_t> &adv, TXControlData *cd, int32_t xFrom) {
    TxLibState &s = TxState();
    const RECT logical{xFrom, line.top, cd->formatRect.right + kLinePad,
                       std::min<int32_t>(line.top + line.height, cd->formatRect.bottom)};
    if (logical.bottom <= logical.top)
        return true;
    const RECT dev = ToDevice(target, logical);
    const int w = dev.right - dev.left, h = dev.bottom - dev.top;
    if (w <= 0 || h <= 0)
        return true;
    const bool opaque = cd->styleFlags & kOptionOpaque;
    // The parent's background under the line, fetched once while the same
    // line of the same control is drawn again.
    const int16_t lineKey = static_cast<int16_t>(std::min<int32_t>(line.top, INT16_MAX - 1) + 1);
    const bool cached = cd->cachedLine == lineKey && s.cachedWindow == window && s.cachedBackground &&
                        s.cachedSize.cx == w && s.cachedSize.cy == h;
    if (!opaque && !cached) {
        ParentRepaints(window, dev);
        if (s.cachedBackground)
            DeleteObject(s.cachedBackground);
        s.cachedBackground = CreateCompatibleBitmap(target, w, h);
        if (!s.cachedBackground)
            return false;
        HDC wdc = GetDC(window);
        HDC cache = CreateCompatibleDC(target);
        HGDIOBJ old = SelectObject(cache, s.cachedBackground);
        BitBlt(cache, 0, 0, w, h, wdc, dev.left, dev.top, SRCCOPY);
        SelectObject(cache, old);
        DeleteDC(cache);
        ReleaseDC(window, wdc);
        s.cachedWindow = window;
        s.cachedSize = SIZE{w, h};
    }
    HBITMAP bitmap = CreateCompatibleBitmap(target, w, h);
    if (!bitmap)
        return false;
    HGDIOBJ oldBitmap = SelectObject(memory, bitmap);
    SetMapMode(memory, MM_TEXT);
    SetWindowOrgEx(memory, 0, 0, nullptr);
    SetViewportOrgEx(memory, 0, 0, nullptr);
    if (opaque) {
        RECT all{0, 0, w, h};
        FillRect(memory, &all, TxBackgroundBrush(window, memory, cd));
    } else {
        HDC cache = CreateCompatibleDC(target);
        HGDIOBJ old = SelectObject(cache, s.cachedBackground);
        BitBlt(memory, 0, 0, w, h, cache, 0, 0, SRCCOPY);
        SelectObject(cache, old);
        DeleteDC(cache);
    }
    cd->cachedLine = lineKey;
    TxSetZoomMapping(memory, cd->zoom);
    SetWindowOrgEx(memory, logical.left, logical.top, nullptr);
    const int oldBk = SetBkMode(memory, TRANSPARENT);
    const UINT oldAlign = SetTextAlign(memory, TA_BASELINE);
    TxDrawLineText(memory, memory, st, line, adv, cd, xFrom, 2, 0);
    SetBkMode(memory, oldBk);
    SetTextAlign(memory, oldAlign);
    SetMapMode(memory, MM_TEXT);
    SetWindowOrgEx(memory, 0, 0, nullptr);
    InDeviceUnits(target, [&] { BitBlt(target, dev.left, dev.top, w, h, memory, 0, 0, SRCCOPY); });
    SelectObject(memory, oldBitmap);
    DeleteObject(bitmap);
    return true;
}

void TxEraseBelowText(HWND window, HDC dc, TXControlData *cd, const RECT &r) {
    if (r.bottom <= r.top)
        return;
    if (cd->styleFlags & kOptionOpaque) {
        FillRect(dc, &r, TxBackgroundBrush(window, dc, cd));
        return;
    }
    ParentRepaints(window, ToDevice(dc, r));
}

int TxInvalidate(HWND window, TXControlData *cd) {
    if (!IsWindowVisible(window))
        return 0;
    if (cd->styleFlags & kOptionOpaque) {
        InvalidateRect(window, nullptr, TRUE);
        return 1;
    }
    RECT client{};
    GetClientRect(window, &client);
    ParentRepaints(window, client);
    InvalidateRect(window, nullptr, FALSE);
    return 1;
}

} // namespace tx
