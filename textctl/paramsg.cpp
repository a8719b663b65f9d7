// The paragraph-format messages: alignment, tab stops, line spacing,
// indents and the paragraph dialog over the selection of a chain.
#include <algorithm>
#include <cstring>

#include "textctl/txprivate.h"

namespace tx {

namespace {

constexpr int kTabCount = 14;
constexpr int kTabBytes = 42;
constexpr LONG kRoomLimit = 32767;
constexpr uint16_t kAbsoluteSpacing = 0x8000;

// The controls of the selection's run of the chain, each locked while the
// list lives.
class SelectedControls {
  public:
    // The run from the first to the last control of the selection; widened
    // across seams where a paragraph goes on when a change applies to it.
    SelectedControls(HWND window, TXControlData *cd, bool widened = false) {
        HWND first = widened ? TxChainParagraphStart(window, cd) : TxChainQuery(window, cd, kChainSelFirst, nullptr);
        HWND last = widened ? TxChainParagraphEnd(window, cd) : TxChainQuery(window, cd, kChainSelLast, nullptr);
        HWND w = first;
        for (int guard = 0; w && guard < 4096; guard++) {
            if (w == window) {
                list.push_back(cd);
                windows.push_back(window);
            } else {
                HLOCAL h = TxDataHandle(w);
                auto *other = h ? static_cast<TXControlData *>(LocalLock(h)) : nullptr;
                if (!other)
                    break;
                locked.push_back(h);
                list.push_back(other);
                windows.push_back(w);
            }
            if (w == last)
                break;
            w = list.back()->nextControl;
        }
    }
    ~SelectedControls() {
        for (HLOCAL h : locked)
            LocalUnlock(h);
    }
    std::vector<TXControlData *> list;
    std::vector<HWND> windows;

  private:
    std::vector<HLOCAL> locked;
};

// The bounding rectangle the measures must fit: the text extent, and the
// format rectangle's right and bottom.
RECT Bounds(HWND window, TXControlData *cd, HDC ref) {
    SIZE extent{};
    TxTextExtent(window, cd, ref, &extent);
    const int f = TxVerticalDivisor();
    return RECT{extent.cx, f * extent.cy, cd->formatRect.right,
                static_cast<LONG>(std::min<int64_t>(kRoomLimit, static_cast<int64_t>(f) * cd->formatRect.bottom))};
}

// Applies one change to every selected control; the chain is laid out again
// from the first.
uint32_t ApplyOverChain(HWND window, TXControlData *cd, int kind, const void *value, uint32_t number) {
    SelectedControls sel(window, cd, true);
    for (TXControlData *d : sel.list) {
        uint32_t r = TxApplyParagraphFormat(d, kind, value, number);
        if (ErrorOf(r))
            return r;
        d->styleFlags |= kStylePendingReflow;
        d->stateFlags |= kStateRunsDropped | 0x80;
        d->cachedLine = 0;
        d->caretLine = 1;
        if (!d->nextControl && !(d->styleFlags & kOptionAutoGrow))
            d->stateFlags |= kStateRelayAll;
    }
    if (sel.list.size() <= 1)
        SendMessageA(window, TXM_CHAINREFLOW, static_cast<WPARAM>(window.Value()), 0);
    else
        PostMessageA(sel.windows.front(), TXM_CHAINREFLOW, static_cast<WPARAM>(sel.windows.back().Value()), 0);
    return 2;
}

} // namespace

LRESULT TxOnParagraphMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, TXControlData *cd) {
    TxLibState &s = TxState();
    const bool tempRef = !s.refContext;
    HDC ref = tempRef ? TxSetZoomMapping(TxMakeDeviceContext(3), kZoomDefault) : s.refContext;
    HDC dc = TxSetZoomMapping(GetDC(window), cd->zoom);
    uint32_t result = 0;
    bool whole = false;
    switch (message) {
    case TXM_SETALIGNMENT:
        result = wParam >= 1 && wParam <= 4
                     ? ApplyOverChain(window, cd, kParaKindAlignment, nullptr, static_cast<uint32_t>(wParam))
                     : 0;
        break;
    case TXM_GETTABS: {
        uint8_t tabs[kTabBytes];
        SelectedControls sel(window, cd);
        result = TxQueryParagraphFormat(sel.list, kParaKindQueryTabs, ref, tabs);
        if (!ErrorOf(result) && lParam) {
            for (int i = 0; i < kTabCount; i++) {
                uint16_t pos = static_cast<uint16_t>(tabs[3 * i + 1] | (tabs[3 * i + 2] << 8));
                pos = static_cast<uint16_t>(TxLogicalToDevice(dc, pos, 1));
                tabs[3 * i + 1] = LOBYTE(pos);
                tabs[3 * i + 2] = HIBYTE(pos);
            }
            std::memcpy(reinterpret_cast<void *>(lParam), tabs, kTabBytes);
        }
        break;
    }
    case TXM_SETTABS: {
        if (!lParam)
            break;
        uint8_t tabs[kTabBytes];
        std::memcpy(tabs, reinterpret_cast<const void *>(lParam), kTabBytes);
        for (int i = 0; i < kTabCount; i++) {
            uint16_t pos = static_cast<uint16_t>(tabs[3 * i + 1] | (tabs[3 * i + 2] << 8));
            pos = static_cast<uint16_t>(TxDeviceToLogical(dc, pos, 1));
            tabs[3 * i + 1] = LOBYTE(pos);
            tabs[3 * i + 2] = HIBYTE(pos);
        }
        result = ApplyOverChain(window, cd, kParaKindTabs, tabs, 0);
        break;
    }
    case TXM_GETLINESPACING: {
        SelectedControls sel(window, cd);
        result = TxQueryParagraphFormat(sel.list, kParaKindQuerySpacing, ref, nullptr);
        whole = true;
        break;
    }
    case TXM_SETLINESPACING: {
        TxParaExchange x{};
        x.alignment = 0x8000;
        for (int32_t &m : x.measures)
            m = 0x8000;
        x.spacing = static_cast<uint16_t>(lParam ? (wParam | kAbsoluteSpacing) : (wParam & ~kAbsoluteSpacing));
        x.bounds = RECT{0, 0, kRoomLimit, kRoomLimit};
        result = ApplyOverChain(window, cd, kParaKindExchange, &x, 0);
        break;
    }
    case TXM_GETINDENTS: {
        TxParaExchange x{};
        SelectedControls sel(window, cd);
        result = TxQueryParagraphFormat(sel.list, kParaKindQueryExchange, ref, &x);
        if (ErrorOf(result))
            break;
        if (lParam) {
            auto *out = reinterpret_cast<int32_t *>(lParam);
            for (int i = 0; i < 5; i++)
                out[i] = (x.mask & (1 << (i + 1))) ? 0x8000 : x.measures[i];
        }
        SIZE extent{};
        TxTextExtent(window, cd, ref, &extent);
        const int f = TxVerticalDivisor();
        LONG room = cd->formatRect.right - extent.cx;
        LONG roomY = static_cast<LONG>(std::min<int64_t>(kRoomLimit, static_cast<int64_t>(f) * cd->formatRect.bottom) -
                                       static_cast<int64_t>(f) * extent.cy);
        result = static_cast<uint32_t>(MAKELONG(room, roomY));
        whole = LOWORD(result) != 0;
        break;
    }
    case TXM_SETINDENTS: {
        if (!lParam)
            break;
        TxParaExchange x{};
        x.alignment = 0x8000;
        std::memcpy(x.measures, reinterpret_cast<const void *>(lParam), sizeof x.measures);
        x.bounds = Bounds(window, cd, ref);
        result = ApplyOverChain(window, cd, kParaKindExchange, &x, 0);
        break;
    }
    case TXM_PARAFORMATDIALOG: {
        TxParaExchange x{};
        {
            SelectedControls sel(window, cd);
            result = TxQueryParagraphFormat(sel.list, kParaKindQueryExchange, ref, &x);
        }
        if (ErrorOf(result))
            break;
        x.bounds = Bounds(window, cd, ref);
        uint8_t bytes[kParaExchangeSize];
        TxEncodeParaExchange(x, bytes);
        HWND focus = GetFocus();
        LONG a =
            TxFontModule(KSTRCHFM_PARADIALOG, static_cast<LPARAM>(window.Value()), reinterpret_cast<LPARAM>(bytes));
        if (focus)
            SetFocus(focus);
        result = 0;
        if (LOWORD(a) == KSTRCHFM_APPLY) {
            // The printer may have changed during the dialog.
            if (!tempRef) {
                TxDeleteReferenceContext();
                TxReferenceContext();
            }
            TxParaExchange chosen = TxDecodeParaExchange(bytes);
            result = ApplyOverChain(window, cd, kParaKindExchange, &chosen, 0);
        }
        break;
    }
    default:
        break;
    }
    ReleaseDC(window, dc);
    if (tempRef && ref)
        DeleteDC(ref);
    if (whole)
        return static_cast<LRESULT>(result);
    TxReportError(window, ErrorOf(result));
    return ErrorOf(result) >= kFirstError ? 0 : LOWORD(result);
}

} // namespace tx
