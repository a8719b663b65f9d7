// The character-format messages: queries of and changes to the selection's
// fonts through the font module, the baseline offset and the colour, over
// the selection of a chain of controls.
#include <algorithm>
#include <cstring>

#include "textctl/txprivate.h"

namespace tx {

namespace {

constexpr WPARAM kOffsetNone = 2;
constexpr WPARAM kOffsetLower = 8;
constexpr int16_t kOffsetMixed = static_cast<int16_t>(0x8000);
constexpr int16_t kOffsetRaisedMixed = 0x7FFF;
constexpr int16_t kOffsetLoweredMixed = -0x7FFF;

// Runs f on each control of the selection's run of the chain, in order;
// stops at the first non-zero answer and returns it.
template <class F> uint16_t ForEachControl(HWND window, TXControlData *cd, F f) {
    HWND first = TxChainQuery(window, cd, kChainSelFirst, nullptr);
    HWND last = TxChainQuery(window, cd, kChainSelLast, nullptr);
    HWND w = first;
    for (int guard = 0; w && guard < 4096; guard++) {
        uint16_t e;
        if (w == window) {
            e = f(window, cd);
        } else {
            HLOCAL h = TxDataHandle(w);
            auto *other = h ? static_cast<TXControlData *>(LocalLock(h)) : nullptr;
            if (!other)
                break;
            e = f(w, other);
            LocalUnlock(h);
        }
        if (e || w == last)
            return e;
        w = w == window ? cd->nextControl : TxChainQuery(w, cd, kChainNext, nullptr);
    }
    return 0;
}

// The common baseline offset and colour of the selected runs.
void CommonFormat(HWND window, TXControlData *cd, int32_t *offset, uint32_t *color) {
    bool any = false, allUp = true, allDown = true, sameOffset = true, sameColor = true;
    int32_t o = 0;
    uint32_t c = 0;
    ForEachControl(window, cd, [&](HWND, TXControlData *d) -> uint16_t {
        std::vector<TxCharRun> runs = TxReadRuns(d);
        if (runs.empty())
            return 0;
        uint16_t lo = std::min(d->selCaret, d->selAnchor), hi = std::max(d->selCaret, d->selAnchor);
        const uint16_t count = static_cast<uint16_t>(runs.size());
        int first = TxRunAtPosition(runs.data(), lo + 1u, count);
        int last = lo == hi ? first : TxRunAtPosition(runs.data(), hi, count);
        for (int i = first; i <= last; i++) {
            const TxCharRun &r = runs[static_cast<size_t>(i - 1)];
            if (!any) {
                o = r.offset;
                c = r.color;
                any = true;
            }
            sameOffset = sameOffset && r.offset == o;
            sameColor = sameColor && r.color == c;
            allUp = allUp && r.offset > 0;
            allDown = allDown && r.offset < 0;
        }
        return 0;
    });
    *offset = sameOffset ? o : (allUp ? kOffsetRaisedMixed : (allDown ? kOffsetLoweredMixed : kOffsetMixed));
    *color = sameColor ? c : TX_COLOR_UNCHANGED;
}

// Applies offset, colour and the module's transformation to the selection
// of each control; the first failure closes the module's operation.
uint16_t Apply(HWND window, TXControlData *cd, int32_t offset, uint32_t color, bool extent, HDC ref, SIZE *size) {
    uint16_t e = ForEachControl(window, cd, [&](HWND, TXControlData *d) -> uint16_t {
        uint16_t r = TxApplyModuleFormat(d, offset, color, extent, d->keyboardSlot, ref, size);
        if (!r)
            d->styleFlags |= kStylePendingReflow;
        return r;
    });
    if (e) {
        TxFontModule(KSTRCHFM_CLOSE, 0, 0);
        return e;
    }
    // The chain is laid out again from here, in the ordinary units: the
    // font module's twips mode would measure lines five times too small.
    TxLibState &s = TxState();
    const bool twips = s.twipsMode;
    s.twipsMode = false;
    for (HDC dc : {ref, s.refContext})
        if (dc)
            TxSetZoomMapping(dc, kZoomDefault);
    SendMessageA(window, TXM_CHAINREFLOW, 0, 0);
    s.twipsMode = twips;
    for (HDC dc : {ref, s.refContext})
        if (dc)
            TxSetZoomMapping(dc, kZoomDefault);
    return 0;
}

void ClearTwoWords(LPARAM lParam) {
    if (lParam)
        std::memset(reinterpret_cast<void *>(lParam), 0, 2 * sizeof(uint32_t));
}

} // namespace

LRESULT TxOnCharFormatMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, TXControlData *cd) {
    TxLibState &s = TxState();
    bool tempRef = !s.refContext;
    HDC ref = tempRef ? TxMakeDeviceContext(3) : s.refContext;
    const bool dialog = message == TXM_FONTDIALOG;
    const bool wasTwips = s.twipsMode;
    if (!dialog)
        s.twipsMode = true;
    if (ref)
        TxSetZoomMapping(ref, kZoomDefault);
    uint32_t result = 0;
    bool record = true;
    uint16_t e = ForEachControl(window, cd, [](HWND, TXControlData *d) { return TxCheckSelectionFonts(d); });
    if (e) {
        TxFontModule(KSTRCHFM_CLOSE, 0, 0);
        result = Result(0, e);
    } else {
        switch (message) {
        case TXM_QUERYFONTMODULE: {
            LONG a = TxFontModule(KSTRCHFM_QUERYSTYLE, 0, 0);
            if (a) {
                TxFontModule(KSTRCHFM_CLOSE, 0, 0);
                result = static_cast<uint32_t>(a);
            } else {
                result = Result(0, kErrModuleQuery);
            }
            break;
        }
        case TXM_FONTMODULEREQUEST:
            result = static_cast<uint32_t>(TxFontModule(KSTRCHFM_QUERYFACE, static_cast<LPARAM>(ref.Value()), lParam));
            TxFontModule(KSTRCHFM_CLOSE, 0, 0);
            record = false;
            break;
        case TXM_APPLYMODULEFONT:
            if (!TxFontModule(KSTRCHFM_SETSTYLE, static_cast<LPARAM>(wParam), 0)) {
                result = Result(0, kErrModuleStyle);
                break;
            }
            ClearTwoWords(lParam);
            result = Result(0, Apply(window, cd, TX_OFFSET_UNCHANGED, TX_COLOR_UNCHANGED, false, ref, nullptr));
            break;
        case TXM_SETOFFSET: {
            int32_t offset = std::min<int32_t>(static_cast<int32_t>(lParam), kMaxOffset);
            if (wParam == kOffsetNone)
                offset = 0;
            else if (wParam == kOffsetLower)
                offset = -offset;
            result = Result(0, Apply(window, cd, offset, TX_COLOR_UNCHANGED, false, ref, nullptr));
            break;
        }
        case TXM_SETFACE: {
            TxFontRecord r{};
            r.lf.lfHeight = static_cast<LONG>(wParam);
            const char *face = reinterpret_cast<const char *>(lParam);
            if (face)
                std::memcpy(r.lf.lfFaceName, face, strnlen(face, TX_FONTRECORD_FACESIZE - 1));
            uint8_t bytes[TX_FONTRECORD_SIZE];
            TxEncodeFontRecord(r, bytes);
            if (!TxFontModule(KSTRCHFM_SETFACE, static_cast<LPARAM>(ref.Value()), reinterpret_cast<LPARAM>(bytes))) {
                result = Result(0, kErrModuleFace);
                break;
            }
            SIZE size{};
            uint16_t a = Apply(window, cd, TX_OFFSET_UNCHANGED, TX_COLOR_UNCHANGED, true, ref, &size);
            if (a >= kFirstError) {
                result = Result(0, a);
                break;
            }
            result = static_cast<uint32_t>(MAKELONG(size.cx, size.cy));
            record = false;
            break;
        }
        case TXM_SETCOLOR: {
            uint32_t color = wParam ? TX_COLOR_AUTOMATIC : static_cast<uint32_t>(lParam);
            result = Result(0, Apply(window, cd, TX_OFFSET_UNCHANGED, color, false, ref, nullptr));
            break;
        }
        case TXM_FONTMODULEAPPLY: {
            ClearTwoWords(lParam);
            LONG a = TxFontModule(KSTRCHFM_PREPARE, static_cast<LPARAM>(wParam), static_cast<LPARAM>(ref.Value()));
            if (LOWORD(a) == 0)
                result = Result(0, kErrModulePrepare);
            else if (LOWORD(a) == KSTRCHFM_APPLY)
                result = Result(0, Apply(window, cd, TX_OFFSET_UNCHANGED, TX_COLOR_UNCHANGED, false, ref, nullptr));
            break;
        }
        case TXM_FONTDIALOG: {
            HWND focus = GetFocus();
            ForEachControl(window, cd, [](HWND, TXControlData *d) {
                TxDropEmptyRuns(d, 0, d->textLength);
                return uint16_t(0);
            });
            s.twipsMode = true;
            HDC dlgRef = TxSetZoomMapping(TxMakeDeviceContext(3), kZoomDefault);
            int32_t offset;
            uint32_t color;
            CommonFormat(window, cd, &offset, &color);
            KstrchfmDialogArgs args{dlgRef, window};
            LONG a = TxFontModule(wParam ? KSTRCHFM_FONTDIALOG2 : KSTRCHFM_FONTDIALOG, offset,
                                  reinterpret_cast<LPARAM>(&args));
            if (LOWORD(a) == KSTRCHFM_APPLY)
                result = Result(
                    0, Apply(window, cd, static_cast<int16_t>(HIWORD(a)), TX_COLOR_UNCHANGED, false, dlgRef, nullptr));
            else
                TxFontModule(KSTRCHFM_CLOSE, 0, 0);
            if (dlgRef)
                DeleteDC(dlgRef);
            if (focus)
                SetFocus(focus);
            break;
        }
        default:
            break;
        }
    }
    s.twipsMode = wasTwips;
    if (ref)
        TxSetZoomMapping(ref, kZoomDefault);
    if (tempRef && ref)
        DeleteDC(ref);
    if (!record)
        return static_cast<LRESULT>(result);
    TxReportError(window, HIWORD(result));
    return HIWORD(result) >= kFirstError ? 0 : LOWORD(result);
}

void TxCommonCharFormat(HWND window, TXControlData *cd, int32_t *offset, uint32_t *color) {
    CommonFormat(window, cd, offset, color);
}

} // namespace tx
