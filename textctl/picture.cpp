// Embedded pictures: the library-wide picture table (in the pools of
// pool.cpp), the binding of the picture library, inserting and re-sizing a
// picture, the notices its window sends, the zoom, and placing and drawing
// a paragraph's picture below the paragraph's last line.
//
// A picture belongs to the paragraph whose format names it, and so to that
// paragraph's end: the reference a paragraph holds is the only one, and the
// window goes with it.
#include <algorithm>
#include <cstring>

#include "platform/base/byteio.h"
#include "textctl/txprivate.h"

namespace tx {

namespace {

constexpr int kEntrySize = 4 + kPictureRecordSize;
constexpr int kFrameAt = 4, kWidthAt = 14, kHeightAt = 18;
constexpr uint16_t kPictureMask = 0x3FFF;
constexpr uint16_t kDefaultFrame = 2; // left-aligned, no frame
constexpr int kNewWindowSize = 100;
constexpr uint16_t kStateInserted = 0x40, kStateResized = 0x440, kStateFramed = 0x400;

HDC ScreenContext() { return GetDC(HWND()); }

// Device pixels at 100 % to twips, on the screen's resolution.
int32_t PixelsToTwips(int pixels, int axis) {
    HDC dc = ScreenContext();
    const int dpi = dc ? GetDeviceCaps(dc, axis == 1 ? LOGPIXELSX : LOGPIXELSY) : 0;
    if (dc)
        ReleaseDC(HWND(), dc);
    return dpi > 0 ? static_cast<int32_t>(static_cast<int64_t>(pixels) * kTwipsPerInch / dpi) : 0;
}

// A record's size in device units of the control at a zoom.
SIZE DeviceSize(HWND control, const TxPicture &p, int zoom) {
    HDC dc = TxSetZoomMapping(GetDC(control), zoom);
    SIZE s{TxLogicalToDevice(dc, p.width, 1), TxLogicalToDevice(dc, p.height / TxVerticalDivisor(), 2)};
    ReleaseDC(control, dc);
    return s;
}

void FreeLibraryWhenIdle() {
    TxLibState &s = TxState();
    if (s.pictureModule && s.pictureCount == 0 && s.unregisteredPictures == 0) {
        FreeLibrary(s.pictureModule);
        s.pictureModule = nullptr;
        s.pictureCreate = nullptr;
        s.pictureLastError = nullptr;
    }
}

// Runs f on every entry of the table (id, record), the pool locked.
template <class F> bool EachPicture(F f) {
    TxLibState &s = TxState();
    if (!s.picturePool)
        return true;
    auto *records = static_cast<uint8_t *>(GlobalLock(s.picturePool));
    if (!records)
        return false;
    for (uint16_t i = 0; i < s.pictureCount; i++) {
        const uint8_t *r = records + static_cast<size_t>(i) * kEntrySize;
        f(kst::LoadLE16(r), TxDecodePicture(r + 4));
    }
    GlobalUnlock(s.picturePool);
    return true;
}

// The picture windows whose parent is the control.
std::vector<std::pair<uint16_t, TxPicture>> PicturesOf(HWND control) {
    std::vector<std::pair<uint16_t, TxPicture>> out;
    EachPicture([&](uint16_t id, const TxPicture &p) {
        if (p.window && GetParent(p.window) == control)
            out.push_back({id, p});
    });
    return out;
}

// The picture's rectangle in the control's logical units for a line.
RECT PictureRect(const TXControlData *cd, const TxLine &line, const TxPicture &p) {
    const int32_t x = TxPictureLeft(cd, p), h = p.height / TxVerticalDivisor();
    const int32_t top = line.top + line.height - h;
    return RECT{x, top, x + p.width, top + h};
}

// Lays the control out again from the line of the picture's paragraph and
// tells the host of the change.
void RelayoutAtPicture(HWND window, TXControlData *cd, uint16_t state) {
    const uint32_t line = TxMoveCaret(window, cd, nullptr, 28);
    cd->caretLine = static_cast<uint16_t>(line > 1 ? line - 1 : 1);
    cd->stateFlags |= state;
    TxRelayout(window, cd);
    TxNotify(window, TXN_CHANGE, true);
}

// TXM_INSERTPICTURE: a paragraph break at the caret whose paragraph shows
// the picture read from the source.
uint32_t InsertPicture(HWND window, TXControlData *cd, LPARAM source) {
    HWND w = TxCreatePictureWindow(window, RECT{0, 0, kNewWindowSize, kNewWindowSize});
    if (!w)
        return Result(0, kErrPictureWindow);
    const LRESULT size = SendMessageA(w, IC_LOAD, 0, source);
    if (!size) {
        TxDiscardPictureWindow(w);
        return 0;
    }
    TxPicture p;
    p.window = w;
    p.width = PixelsToTwips(LOWORD(size), 1);
    p.height = PixelsToTwips(HIWORD(size), 2);
    if (p.width > kMaxPictureTwips || p.height > kMaxPictureTwips) {
        TxDiscardPictureWindow(w);
        return Result(0, kErrPictureSize);
    }
    const LONG answer = TxFontModule(KSTRCHFM_PICTURE, static_cast<LPARAM>(window.Value()), kDefaultFrame);
    p.frame = static_cast<uint16_t>(answer ? answer : kDefaultFrame);
    if (IsWindowVisible(window))
        SetFocus(window);
    const SIZE device = DeviceSize(window, p, kZoomDefault);
    SetWindowPos(w, HWND(), 0, 0, device.cx, device.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE);
    SendMessageA(w, IC_SET_FRAME, TxPictureFrameMessage(p.frame) | IC_FRAME_NEW, 0);
    if (cd->zoom != kZoomDefault)
        SendMessageA(w, IC_SET_ZOOM, cd->zoom, 0);
    const uint32_t reg = TxRegisterPicture(p);
    if (ErrorOf(reg)) {
        TxDiscardPictureWindow(w);
        return reg;
    }
    const uint16_t id = LOWORD(reg);
    // The paragraph break takes the place of the selection, as typing does.
    uint16_t e = 0;
    const uint16_t lo = std::min(cd->selCaret, cd->selAnchor), hi = std::max(cd->selCaret, cd->selAnchor);
    if (lo != hi && !(cd->styleFlags & kOptionKeepSelection)) {
        cd->selCaret = cd->selAnchor = hi;
        e = TxReplaceText(cd, lo - hi, nullptr, false);
    }
    cd->selAnchor = cd->selCaret;
    const char brk = kParagraphEnd;
    if (!e && cd->textLength >= cd->textLimit)
        e = kErrTextGrow;
    if (!e)
        e = TxReplaceText(cd, 1, &brk, false);
    if (e) {
        TxReleasePicture(id);
        return Result(0, e);
    }
    cd->selCaret = cd->selAnchor = static_cast<uint16_t>(cd->selCaret - 1);
    const uint32_t r = TxApplyParagraphFormat(cd, kParaKindPicture, nullptr, id);
    cd->selCaret = cd->selAnchor = static_cast<uint16_t>(cd->selCaret + 1);
    if (ErrorOf(r)) {
        TxReleasePicture(id);
        TxReplaceText(cd, -1, nullptr, false); // the break goes again
        return r;
    }
    cd->stateFlags |= kStateInserted;
    cd->caretLine = 1;
    TxRelayout(window, cd);
    if (!IsWindowVisible(window))
        InvalidateRect(window, nullptr, FALSE);
    TxNotify(window, TXN_CHANGE, true);
    return 2;
}

// TXM_RESIZEPICTURE: the focused picture read again from the source.
uint32_t ResizePicture(HWND window, TXControlData *cd, LPARAM source) {
    HWND focus = GetFocus();
    TxPicture p;
    const uint16_t id = focus && GetParent(focus) == window ? TxPictureOfWindow(focus, &p) : 0;
    if (!id)
        return 0;
    const LRESULT size = SendMessageA(focus, IC_LOAD, 0, source);
    if (!size)
        return 0;
    const int32_t width = PixelsToTwips(LOWORD(size), 1), height = PixelsToTwips(HIWORD(size), 2);
    if (width > kMaxPictureTwips || height > kMaxPictureTwips)
        return Result(0, kErrPictureSize);
    p.width = width;
    p.height = height;
    const SIZE device = DeviceSize(window, p, cd->zoom);
    SetWindowPos(focus, HWND(), 0, 0, device.cx, device.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    TxSetPictureData(id, p);
    TxCaretToPicture(cd, id);
    InvalidateRect(focus, nullptr, TRUE);
    RelayoutAtPicture(window, cd, kStateResized);
    SetFocus(focus);
    return 2;
}

// WM_COMMAND from a picture window.
uint32_t PictureCommand(HWND window, TXControlData *cd, WORD code, HWND picture) {
    TxLibState &s = TxState();
    switch (code) {
    case IC_NOTIFY_FOCUS:
        if (GetFocus() != picture)
            SetFocus(picture);
        return 1;
    case IC_NOTIFY_FRAME: {
        TxPicture p;
        const uint16_t id = TxPictureOfWindow(picture, &p);
        if (!id)
            return 0;
        const LONG answer = TxFontModule(KSTRCHFM_PICTURE, static_cast<LPARAM>(window.Value()), p.frame);
        SetFocus(picture);
        if (answer) {
            p.frame = static_cast<uint16_t>(answer);
            TxSetPictureData(id, p);
            SendMessageA(picture, IC_SET_FRAME, TxPictureFrameMessage(p.frame), 0);
            TxCaretToPicture(cd, id);
            RelayoutAtPicture(window, cd, kStateFramed);
        }
        return 2;
    }
    case IC_NOTIFY_ERROR:
        if (s.pictureLastError) {
            const DWORD e = s.pictureLastError();
            const uint32_t code16 = ((e >> 16) << 12) | (((e >> 8) & 0x3F) << 6) | (e & 0xFF);
            return Result(0, static_cast<uint16_t>(code16));
        }
        return 0;
    default:
        return 0;
    }
}

} // namespace

void TxEncodePicture(const TxPicture &p, uint8_t out[kPictureRecordSize]) {
    std::memset(out, 0, kPictureRecordSize);
    kst::StoreLE32(out, p.window.Value());
    kst::StoreLE16(out + kFrameAt, p.frame);
    kst::StoreLE32(out + kWidthAt, static_cast<uint32_t>(p.width));
    kst::StoreLE32(out + kHeightAt, static_cast<uint32_t>(p.height));
}

TxPicture TxDecodePicture(const uint8_t in[kPictureRecordSize]) {
    TxPicture p;
    p.window = HWND::FromValue(kst::LoadLE32(in));
    p.frame = kst::LoadLE16(in + kFrameAt);
    p.width = static_cast<int32_t>(kst::LoadLE32(in + kWidthAt));
    p.height = static_cast<int32_t>(kst::LoadLE32(in + kHeightAt));
    return p;
}

HWND TxCreatePictureWindow(HWND control, const RECT &rect) {
    TxLibState &s = TxState();
    if (!s.pictureModule) {
        const std::string path = TxBesideClassModule(control, IC_MODULE_NAME);
        HMODULE m = LoadLibraryA(path.c_str());
        // A handle below 32 is a failure, as the loader reports them.
        if (!m || m.Value() < 32)
            return HWND();
        auto create = reinterpret_cast<ICCreatePictureFn>(GetProcAddress(m, MAKEINTRESOURCEA(IC_ORDINAL_CREATE)));
        if (!create) {
            FreeLibrary(m);
            return HWND();
        }
        s.pictureModule = m;
        s.pictureCreate = create;
        s.pictureLastError =
            reinterpret_cast<ICLastErrorFn>(GetProcAddress(m, MAKEINTRESOURCEA(IC_ORDINAL_LAST_ERROR)));
    }
    HWND w = s.pictureCreate(control, kPictureChildId, &rect);
    if (w)
        s.unregisteredPictures++;
    else
        FreeLibraryWhenIdle();
    return w;
}

void TxDiscardPictureWindow(HWND picture) {
    TxLibState &s = TxState();
    DestroyWindow(picture);
    if (s.unregisteredPictures)
        s.unregisteredPictures--;
    FreeLibraryWhenIdle();
}

uint32_t TxRegisterPicture(const TxPicture &p) {
    TxLibState &s = TxState();
    // Paragraph formats name pictures with 14 bits.
    if (s.pictureCount >= kMaxPictures)
        return Result(0, kErrPoolGrow);
    uint8_t record[kPictureRecordSize];
    TxEncodePicture(p, record);
    const uint32_t r = TxPoolAdd(&s.picturePool, kEntrySize, &s.pictureCount, record, kPictureRecordSize, 0);
    if (LOWORD(r) == 0)
        return Result(0, HIWORD(r));
    if (s.unregisteredPictures)
        s.unregisteredPictures--;
    return Result(HIWORD(r), 0);
}

void TxReleasePicture(uint16_t id) {
    TxLibState &s = TxState();
    if (!id || !s.picturePool)
        return;
    TxPicture p;
    if (TxPoolRefCount(s.picturePool, kEntrySize, s.pictureCount, id) == 1 && TxPictureData(id, &p) && p.window)
        DestroyWindow(p.window);
    TxPoolRelease(&s.picturePool, kEntrySize, &s.pictureCount, id);
    FreeLibraryWhenIdle();
}

bool TxPictureData(uint16_t id, TxPicture *out) {
    TxLibState &s = TxState();
    if (!s.picturePool)
        return false;
    auto *records = static_cast<uint8_t *>(GlobalLock(s.picturePool));
    const uint8_t *r = TxPoolFind(records, kEntrySize, s.pictureCount, id);
    if (r)
        *out = TxDecodePicture(r + 4);
    if (records)
        GlobalUnlock(s.picturePool);
    return r != nullptr;
}

bool TxSetPictureData(uint16_t id, const TxPicture &p) {
    TxLibState &s = TxState();
    if (!s.picturePool)
        return false;
    auto *records = static_cast<uint8_t *>(GlobalLock(s.picturePool));
    uint8_t *r = TxPoolFind(records, kEntrySize, s.pictureCount, id);
    if (r)
        TxEncodePicture(p, r + 4);
    if (records)
        GlobalUnlock(s.picturePool);
    return r != nullptr;
}

uint16_t TxPictureOfWindow(HWND window, TxPicture *out) {
    uint16_t found = 0;
    EachPicture([&](uint16_t id, const TxPicture &p) {
        if (!found && p.window == window) {
            found = id;
            *out = p;
        }
    });
    return found;
}

WPARAM TxPictureFrameMessage(uint16_t frame) { return (frame & kPictureFramed) ? IC_FRAME_FRAMED : IC_FRAME_PLAIN; }

uint16_t TxParagraphPicture(uint16_t format) {
    uint8_t f[kParaFormatSize];
    return TxParagraphFormatData(format, f) ? kst::LoadLE16(f) & kPictureMask : 0;
}

uint16_t TxFormatWithPicture(uint16_t format, uint16_t picture) {
    uint8_t f[kParaFormatSize];
    if (!TxParagraphFormatData(format, f))
        return 0;
    kst::StoreLE16(f, static_cast<uint16_t>((kst::LoadLE16(f) & ~kPictureMask) | (picture & kPictureMask)));
    const uint32_t r = TxRegisterParaFormat(f, 0);
    return ErrorOf(r) ? 0 : LOWORD(r);
}

int32_t TxPictureHeight(uint16_t id) {
    TxPicture p;
    return id && TxPictureData(id, &p) ? p.height / TxVerticalDivisor() : 0;
}

int32_t TxPictureLeft(const TXControlData *cd, const TxPicture &p) {
    const int32_t room = cd->formatRect.right - p.width;
    if (p.frame & kPictureRight)
        return room;
    if (p.frame & kPictureCentred)
        return room / 2;
    return 0;
}

uint16_t TxZoomPictures(HWND control, int zoom) {
    std::vector<HWND> windows;
    if (!EachPicture([&](uint16_t, const TxPicture &p) {
            if (p.window && GetParent(p.window) == control)
                windows.push_back(p.window);
        }))
        return kErrPictureTable;
    for (HWND w : windows)
        SendMessageA(w, IC_SET_ZOOM, static_cast<WPARAM>(zoom), 0);
    return 0;
}

void TxPrintPicture(HDC dc, const TXControlData *cd, uint16_t id, int32_t top, const RECT &area) {
    TxPicture p;
    if (!TxPictureData(id, &p) || !p.window)
        return;
    const int32_t x = TxPictureLeft(cd, p);
    const RECT whole{x, top, x + p.width, top + p.height / TxVerticalDivisor()};
    RECT shown{};
    if (!IntersectRect(&shown, &whole, &area))
        return;
    POINT c[4] = {
        {whole.left, whole.top}, {whole.right, whole.bottom}, {shown.left, shown.top}, {shown.right, shown.bottom}};
    LPtoDP(dc, c, 4);
    // Unscaled, with the origin at the picture's corner: the picture draws
    // itself over its rectangle, the part outside the area clipped away.
    SaveDC(dc);
    SetMapMode(dc, MM_TEXT);
    SetWindowOrgEx(dc, 0, 0, nullptr);
    SetViewportOrgEx(dc, c[0].x, c[0].y, nullptr);
    IntersectClipRect(dc, c[2].x - c[0].x, c[2].y - c[0].y, c[3].x - c[0].x, c[3].y - c[0].y);
    RECT r{0, 0, c[1].x - c[0].x, c[1].y - c[0].y};
    SendMessageA(p.window, IC_DRAW, static_cast<WPARAM>(dc.Value()), reinterpret_cast<LPARAM>(&r));
    RestoreDC(dc, -1);
}

void TxPlacePictureWindow(HWND window, HDC dc, TXControlData *cd, const TxLine &line, int mode) {
    TxPicture p;
    if (!line.picture || !TxPictureData(line.picture, &p) || !p.window)
        return;
    const RECT r = PictureRect(cd, line, p);
    POINT at{r.left, r.top};
    LPtoDP(dc, &at, 1);
    RECT now{};
    GetWindowRect(p.window, &now);
    POINT was{now.left, now.top};
    ScreenToClient(window, &was);
    bool moved = false;
    if (mode != kModePaint && (was.x != at.x || was.y != at.y)) {
        const bool redraw = IsWindowVisible(p.window) && mode == kModeChanged;
        SetWindowPos(p.window, HWND(), at.x, at.y, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | (redraw ? 0 : SWP_NOREDRAW));
        moved = true;
    }
    // Beside the picture the line is blank.
    const bool erase = (mode == kModeChanged && (moved || (cd->stateFlags & kStateRelayFormats))) ||
                       (mode == kModePaint && (cd->styleFlags & kOptionOpaque));
    if (erase && IsWindowVisible(window)) {
        TxEraseBelowText(window, dc, cd, RECT{cd->formatRect.left, r.top, r.left, r.bottom});
        TxEraseBelowText(window, dc, cd, RECT{r.right, r.top, cd->formatRect.right, r.bottom});
    }
    if (!IsWindowVisible(p.window))
        ShowWindow(p.window, SW_SHOWNA);
    // The line was just drawn over the picture's place: it draws itself
    // again on top.
    if (mode == kModePaint || mode == kModeChanged)
        InvalidateRect(p.window, nullptr, FALSE);
    if (mode == kModePaint || mode == kModeChanged || moved)
        UpdateWindow(p.window);
}

void TxHidePictureWindows(HWND window, HDC dc, const TXControlData *cd, const TxLine &line) {
    POINT c[2] = {{cd->formatRect.left, line.top}, {cd->formatRect.right, line.top + line.height}};
    LPtoDP(dc, c, 2);
    const RECT band{c[0].x, c[0].y, c[1].x, c[1].y};
    for (const auto &[id, p] : PicturesOf(window)) {
        if (!IsWindowVisible(p.window))
            continue;
        RECT wr{};
        GetWindowRect(p.window, &wr);
        POINT q[2] = {{wr.left, wr.top}, {wr.right, wr.bottom}};
        ScreenToClient(window, &q[0]);
        ScreenToClient(window, &q[1]);
        const RECT own{q[0].x, q[0].y, q[1].x, q[1].y};
        RECT both{};
        if (IntersectRect(&both, &own, &band))
            ShowWindow(p.window, SW_HIDE);
    }
}

void TxHideUnplacedPictures(HWND window, const std::vector<TxLine> &lines) {
    for (const auto &entry : PicturesOf(window)) {
        const uint16_t id = entry.first;
        const bool placed = std::any_of(lines.begin(), lines.end(), [id](const TxLine &l) { return l.picture == id; });
        if (!placed && IsWindowVisible(entry.second.window))
            ShowWindow(entry.second.window, SW_HIDE);
    }
}

bool TxCaretToPicture(TXControlData *cd, uint16_t id) {
    for (const TxParaRun &para : TxReadParaRuns(cd)) {
        if (TxParagraphPicture(para.format) != id)
            continue;
        // Before the paragraph's end: its line feed, or the text's end.
        const uint16_t end = static_cast<uint16_t>(std::min<int>(para.last - 1, cd->textLength));
        cd->selCaret = cd->selAnchor = end;
        return true;
    }
    return false;
}

LRESULT TxOnPictureMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, TXControlData *cd) {
    uint32_t r = 0;
    switch (message) {
    case TXM_INSERTPICTURE:
        r = InsertPicture(window, cd, lParam);
        break;
    case TXM_RESIZEPICTURE:
        r = ResizePicture(window, cd, lParam);
        break;
    case WM_COMMAND:
        r = PictureCommand(window, cd, HIWORD(wParam), HWND::FromValue(static_cast<uint32_t>(lParam)));
        break;
    default:
        return 0;
    }
    TxReportError(window, ErrorOf(r));
    return ErrorOf(r) ? 0 : LOWORD(r);
}

} // namespace tx
