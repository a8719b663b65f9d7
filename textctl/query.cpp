// Queries and small setters: the text, the selection, lines, options,
// limits, the common offset and colour of the selection, the window's
// position at 100 %, the one-pixel frame, the text limit and the palette.
#include <algorithm>
#include <cstring>

#include "textctl/txprivate.h"

namespace tx {

namespace {

constexpr uint16_t kReadOnlyAnswer = 1, kEditableAnswer = 0x8000;
constexpr LRESULT kNoLine = 0x10000;
constexpr WPARAM kOffsetNone = 2, kOffsetRaised = 4, kOffsetLowered = 8;
constexpr LRESULT kColourMixed = 0, kColourAutomatic = 1, kColourExplicit = 2;
constexpr int kMaxChainSteps = 4096;
constexpr int kLightSum = 254; // largest plus smallest channel above this: light text

// Option bits and the partner each reports when clear.
constexpr uint16_t kOptionPartners[][2] = {{0x01, 0x8000}, {0x02, 0x4000}, {0x04, 0x2000}, {0x08, 0x1000},
                                           {0x10, 0x0800}, {0x20, 0x0400}, {0x40, 0x0200}};

LRESULT ColourAnswer(HWND window, TXControlData *cd, COLORREF *out) {
    int32_t offset = 0;
    uint32_t colour = 0;
    TxCommonCharFormat(window, cd, &offset, &colour);
    if (colour == TX_COLOR_UNCHANGED)
        return kColourMixed;
    if (colour == TX_COLOR_AUTOMATIC) {
        if (out)
            *out = GetSysColor(COLOR_WINDOWTEXT);
        return kColourAutomatic;
    }
    if (out)
        *out = colour;
    return kColourExplicit;
}

void PaintFrame(HWND window, TXControlData *cd) {
    if (cd->styleFlags & kOptionSystemFrame)
        return; // the default window procedure paints it
    if (!(cd->styleFlags & kOptionOpaque))
        return;
    HDC dc = GetWindowDC(window);
    if (!dc)
        return;
    HWND parent = GetParent(window);
    HBRUSH brush;
    if (parent)
        brush = HBRUSH::FromValue(static_cast<uint32_t>(SendMessageA(
            parent, WM_CTLCOLOREDIT, static_cast<WPARAM>(dc.Value()), static_cast<LPARAM>(window.Value()))));
    if (!brush) {
        const COLORREF t = GetTextColor(dc);
        const int r = GetRValue(t), g = GetGValue(t), b = GetBValue(t);
        const bool light = std::max({r, g, b}) + std::min({r, g, b}) > kLightSum;
        brush = static_cast<HBRUSH>(GetStockObject(light ? BLACK_BRUSH : WHITE_BRUSH));
    }
    RECT wr{};
    GetWindowRect(window, &wr);
    const int w = wr.right - wr.left, h = wr.bottom - wr.top;
    const int bx = GetSystemMetrics(SM_CXBORDER), by = GetSystemMetrics(SM_CYBORDER);
    ExcludeClipRect(dc, bx, by, w - bx, h - by);
    RECT all{0, 0, w, h};
    FillRect(dc, &all, brush);
    ReleaseDC(window, dc);
}

} // namespace

LRESULT TxOnQuery(HWND window, UINT message, WPARAM wParam, LPARAM lParam, TXControlData *cd) {
    switch (message) {
    case WM_MOVE: {
        if (cd->styleFlags & kStyleZooming)
            return 1;
        RECT wr{};
        GetWindowRect(window, &wr);
        POINT p{wr.left, wr.top};
        if (HWND parent = GetParent(window))
            ScreenToClient(parent, &p);
        const int zoom = cd->zoom ? cd->zoom : kZoomDefault;
        const LONG w = cd->windowRect.right - cd->windowRect.left, h = cd->windowRect.bottom - cd->windowRect.top;
        cd->windowRect.left = p.x * kZoomDefault / zoom;
        cd->windowRect.top = p.y * kZoomDefault / zoom;
        cd->windowRect.right = cd->windowRect.left + w;
        cd->windowRect.bottom = cd->windowRect.top + h;
        return 1;
    }
    case WM_GETTEXT: {
        auto *out = reinterpret_cast<char *>(lParam);
        const size_t size = static_cast<size_t>(wParam);
        if (size == 0 || !out || !cd->text)
            return 0;
        const std::string text = TxReadText(cd);
        const size_t n = std::min(size, text.size() + 1);
        std::memcpy(out, text.c_str(), n);
        out[n - 1] = 0;
        return static_cast<LRESULT>(n - 1);
    }
    case WM_GETTEXTLENGTH:
    case TXM_GETTEXTLENGTH:
        return cd->textLength;
    case WM_NCPAINT:
        if (cd->styleFlags & kOptionSystemFrame)
            return DefWindowProcA(window, message, wParam, lParam);
        PaintFrame(window, cd);
        return 0;
    case TXM_GETALIGNMENT: {
        // Over the selected paragraphs of every control of the chain.
        std::vector<TXControlData *> controls;
        std::vector<HLOCAL> locked;
        HWND w = TxChainQuery(window, cd, kChainFirst, HWND());
        for (int steps = 0; w && steps < kMaxChainSteps; steps++) {
            TXControlData *d = cd;
            if (w != window) {
                HLOCAL h = TxDataHandle(w);
                d = h ? static_cast<TXControlData *>(LocalLock(h)) : nullptr;
                if (!d)
                    break;
                locked.push_back(h);
            }
            controls.push_back(d);
            w = d->nextControl;
        }
        const uint32_t r = TxQueryParagraphFormat(controls, kParaKindQueryAlignment, TxState().refContext, nullptr);
        for (HLOCAL h : locked)
            LocalUnlock(h);
        return LOWORD(r);
    }
    case TXM_GETTEXTHANDLE:
        return static_cast<LRESULT>(cd->text.Value());
    case TXM_GETCARETLINECOL: {
        TxStores st;
        TxLineTable t;
        uint16_t col = 0;
        if (cd->lines && TxReadStores(cd, &st) && TxReadLineTable(cd, st, &t) && cd->caretLine >= 1 &&
            cd->caretLine <= t.lines.size())
            col = static_cast<uint16_t>(std::max(0, cd->selCaret - t.lines[cd->caretLine - 1u].first));
        return MAKELONG(cd->caretLine, col);
    }
    case TXM_GETOPTIONS: {
        uint16_t word = 0;
        for (const auto &o : kOptionPartners)
            word |= (cd->styleFlags & o[0]) ? o[0] : o[1];
        if (auto *limits = reinterpret_cast<LONG *>(lParam))
            *limits = MAKELONG(static_cast<uint16_t>(cd->maxWidth), static_cast<uint16_t>(cd->maxHeight));
        return word;
    }
    case TXM_GETWINDOWRECT:
        if (auto *r = reinterpret_cast<RECT *>(lParam))
            *r = cd->windowRect;
        return 1;
    case TXM_GETSEL:
        return MAKELONG(cd->selCaret, cd->selAnchor);
    case TXM_GETLIMITS:
        return MAKELONG(cd->textLimit, static_cast<uint16_t>(cd->lineLimit - 1));
    case TXM_GETOFFSET: {
        int32_t offset = 0;
        uint32_t colour = 0;
        TxCommonCharFormat(window, cd, &offset, &colour);
        const WPARAM kind = offset == 0 ? kOffsetNone : (offset < 0 ? kOffsetLowered : kOffsetRaised);
        const int32_t amount = offset < 0 ? -offset : offset;
        return MAKELONG(static_cast<uint16_t>(kind), static_cast<uint16_t>(amount > kMaxOffset ? 0 : amount));
    }
    case TXM_GETLINECOUNT:
        return cd->lineCount;
    case TXM_LINEINDEX: {
        TxStores st;
        TxLineTable t;
        if (!TxReadStores(cd, &st) || !TxReadLineTable(cd, st, &t) || wParam >= t.lines.size())
            return kNoLine;
        return t.lines[wParam].first;
    }
    case TXM_LINEFROMCHAR: {
        TxStores st;
        TxLineTable t;
        if (wParam >= cd->textLength || !TxReadStores(cd, &st) || !TxReadLineTable(cd, st, &t))
            return 0;
        for (size_t i = 0; i < t.lines.size(); i++)
            if (wParam < t.lines[i].end || i + 1 == t.lines.size())
                return static_cast<LRESULT>(i + 1);
        return 0;
    }
    case TXM_GETCHILDCARETPOS: {
        HWND focus = GetFocus();
        if (focus && GetParent(focus) == window)
            return SendMessageA(focus, TXM_GETCARETSCREENPOS, wParam, lParam);
        return 0;
    }
    case TXM_GETROTATION:
        return cd->rotation;
    case TXM_GETZOOM:
        return cd->zoom;
    case TXM_GETLINERECT: {
        auto *r = reinterpret_cast<RECT *>(lParam);
        if (r)
            *r = RECT{};
        TxStores st;
        TxLineTable t;
        if (!TxReadStores(cd, &st) || !TxReadLineTable(cd, st, &t) || wParam >= t.lines.size())
            return 0;
        const TxLine &l = t.lines[wParam];
        const int f = TxVerticalDivisor();
        const int32_t textTop = l.baseline - l.ascent - l.top;
        if (r)
            *r = RECT{l.xStart, textTop * f, l.xStart + l.width, (textTop + l.ascent + l.descent) * f};
        return l.top * f;
    }
    case TXM_GETSELCOLOR:
        return ColourAnswer(window, cd, reinterpret_cast<COLORREF *>(lParam));
    case TXM_GETTEXTCOLOR: {
        const uint16_t caret = cd->selCaret, anchor = cd->selAnchor;
        cd->selAnchor = 0;
        cd->selCaret = cd->textLength;
        LRESULT r = ColourAnswer(window, cd, reinterpret_cast<COLORREF *>(lParam));
        cd->selCaret = caret;
        cd->selAnchor = anchor;
        return r;
    }
    case TXM_GETREADONLY:
        return (cd->editFlags & kEditReadOnly) ? kReadOnlyAnswer : kEditableAnswer;
    case TXM_SETLIMITTEXT:
        if (cd->nextControl)
            return 0;
        cd->textLimit = static_cast<uint16_t>(std::clamp<WPARAM>(wParam, 1, kMaxText));
        return 1;
    case TXM_SETPALETTE:
        cd->palette = HPALETTE::FromValue(static_cast<uint32_t>(wParam));
        return 1;
    default:
        return 0;
    }
}

} // namespace tx
