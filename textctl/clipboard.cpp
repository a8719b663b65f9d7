// The clipboard: copying and cutting the selection as plain text, as the
// native "TX Format" block and, through the RTF filter, as "Rich Text
// Format"; pasting the best of them; TXM_REPLACESEL; the cleared block that
// TXM_REINSERTCLEARED puts back; and the filter call protocol. A copy takes
// one piece per control of the chain's selection run.
#include <algorithm>

#include "outside/tx_rtf/txnative.h"
#include "textctl/txprivate.h"
#include "textctl/txtransfer.h"

namespace tx {

namespace {

constexpr uint16_t kErrFilterLoad = 1728, kErrFilterEntry = 1729, kFilterStatusBits = 0x740;
constexpr uint16_t kErrNativeAlloc = 1792;
constexpr uint16_t kErrCopyOpen = 1426, kErrCopyEmpty = 1408, kErrCopyText = 1409, kErrCopyNative = 1410;
constexpr uint16_t kErrPasteOpen = 1411, kErrPasteLock = 1412, kErrReplaceDelete = 1419, kErrPasteOther = 1425;
constexpr uint16_t kErrTextAlloc = 1422;
constexpr uint16_t kEditPasting = 0x8000;
constexpr uint16_t kDefaultLimit = 65534;
constexpr const char *kRtfFilter = "TX_RTF.DLL";
constexpr int kImportEntry = 1, kExportEntry = 2;
constexpr LPARAM kThroughCell = -1;
constexpr int kMaxRunControls = 4096; // a damaged chain that loops cannot hang a copy

typedef uint16_t (*TxFilterEntry)(uint32_t first, LPARAM second, uint32_t *cell);

// A clipboard block holding a copy of bytes, zero-filled first.
HGLOBAL BlockOf(const std::vector<uint8_t> &bytes) { return TxBlockOf(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes); }

// The selected text for CF_TEXT: line feeds and line breaks as CR LF, tabs
// kept, other control characters dropped.
std::string PlainText(const std::string &text) {
    std::string out;
    for (char ch : text) {
        const auto u = static_cast<unsigned char>(ch);
        if (ch == kParagraphEnd || ch == kLineBreak)
            out += "\r\n";
        else if (u >= ' ' || ch == kTab)
            out += ch;
    }
    return out;
}

// The characters a plain-text paste inserts.
std::string PastedText(const char *text, size_t size) {
    std::string out;
    for (size_t i = 0; i < size && text[i]; i++) {
        const auto u = static_cast<unsigned char>(text[i]);
        if (u >= ' ' || text[i] == kTab || text[i] == kParagraphEnd || text[i] == kLineBreak)
            out += text[i];
    }
    return out;
}

std::string FilterPath(HWND window) { return TxBesideClassModule(window, kRtfFilter); }

// The selection run, from its first control to its last (one control when
// unchained): per control its selected text and their formats, every
// control but the last adding its separator; the plain text of the run,
// each part converted and the separators joining them unconverted.
uint16_t CollectSelectionRun(HWND window, TXControlData *cd, std::vector<txnative::Piece> *pieces, std::string *plain) {
    pieces->clear();
    plain->clear();
    const HWND first = TxChainQuery(window, cd, kChainSelFirst, HWND()),
               last = TxChainQuery(window, cd, kChainSelLast, HWND());
    uint16_t error = 0;
    HWND w = first;
    for (int steps = 0; w && !error && steps < kMaxRunControls; steps++) {
        HWND next;
        auto one = [&](TXControlData *d) {
            const uint16_t lo = std::min(d->selCaret, d->selAnchor), hi = std::max(d->selCaret, d->selAnchor);
            txnative::Piece p;
            error = TxWriteFormatSection(d, lo, hi, true, false, &p.section);
            if (error)
                return;
            p.text = TxReadText(d).substr(lo, static_cast<size_t>(hi - lo));
            *plain += PlainText(p.text);
            if (w != last) {
                if (d->separator) {
                    TxAppendSeparator(d->separator, &p);
                    *plain += d->separator;
                }
                next = d->nextControl;
            }
            pieces->push_back(std::move(p));
        };
        if (w == window)
            one(cd);
        else if (!TxWithData(w, one))
            error = kErrNativeAlloc;
        if (w == last)
            break;
        w = next;
    }
    return error;
}

HGLOBAL NativeBlockOf(const std::vector<txnative::Piece> &pieces) {
    std::vector<uint8_t> bytes;
    txnative::EncodeClipboardBlock(pieces, &bytes);
    return BlockOf(bytes);
}

} // namespace

uint32_t TxRunFilter(const std::string &library, uint32_t first, LPARAM second, bool import, uint32_t *cell) {
    if (cell)
        *cell = 0;
    HMODULE module = LoadLibraryA(library.c_str());
    if (!module)
        return Result(0, kErrFilterLoad);
    auto entry =
        reinterpret_cast<TxFilterEntry>(GetProcAddress(module, MAKEINTRESOURCEA(import ? kImportEntry : kExportEntry)));
    if (!entry) {
        FreeLibrary(module);
        return Result(0, kErrFilterEntry);
    }
    uint32_t out = 0;
    const uint16_t status = entry(first, second, &out);
    FreeLibrary(module);
    if (status)
        return Result(0, static_cast<uint16_t>(status | kFilterStatusBits));
    if (cell)
        *cell = (import || second == kThroughCell) ? out : 1;
    return 0;
}

HGLOBAL TxBuildNativeBlock(TXControlData *cd, uint16_t lo, uint16_t hi, uint16_t *error) {
    *error = 0;
    txnative::Section s;
    const uint16_t e = TxWriteFormatSection(cd, lo, hi, true, false, &s);
    if (e) {
        *error = e;
        return HGLOBAL();
    }
    std::vector<uint8_t> section, bytes;
    txnative::EncodeSection(s, &section);
    const std::string text = TxReadText(cd).substr(lo, static_cast<size_t>(hi - lo));
    kst::ByteWriter w(&bytes);
    w.U16(txnative::kVersion);
    w.U16(1);
    w.U32(static_cast<uint32_t>(text.size()));
    w.Bytes(text.data(), text.size());
    w.U8(0);
    w.U32(static_cast<uint32_t>(section.size()));
    w.Bytes(section.data(), section.size());
    HGLOBAL h = BlockOf(bytes);
    if (!h)
        *error = kErrNativeAlloc;
    return h;
}

uint32_t TxInsertNativeBlock(HWND window, TXControlData *cd, HGLOBAL block, bool *otherVersion) {
    if (otherVersion)
        *otherVersion = false;
    const auto *p = static_cast<const uint8_t *>(GlobalLock(block));
    if (!p)
        return Result(0, kErrPasteLock);
    const size_t size = GlobalSize(block);
    std::vector<txnative::Piece> pieces;
    const bool ok = txnative::DecodeClipboardBlock(p, size, &pieces);
    const uint16_t version = size >= 2 ? kst::LoadLE16(p) : 0;
    GlobalUnlock(block);
    if (!ok) {
        if (otherVersion && version != txnative::kVersion)
            *otherVersion = true;
        return Result(0, txnative::kErrOldVersion);
    }
    return TxInsertPieces(window, cd, pieces);
}

uint32_t TxInsertPieces(HWND window, TXControlData *cd, const std::vector<txnative::Piece> &pieces) {
    TxLibState &s = TxState();
    uint32_t result = 1;
    for (size_t i = 0; i < pieces.size(); i++) {
        const txnative::Piece &piece = pieces[i];
        const uint16_t n = static_cast<uint16_t>(piece.text.size());
        s.pasteLength = n;
        TxNotify(window, TXN_BEFOREPASTE);
        const uint16_t lo = std::min(cd->selCaret, cd->selAnchor), hi = std::max(cd->selCaret, cd->selAnchor);
        if (cd->textLength - (hi - lo) + n > cd->textLimit) {
            if (!TxParksRest(cd)) {
                // Nothing further takes the rest: refused, the source keeps it.
                MessageBeep(0);
                return result;
            }
            // The rest goes on to the next control with the overflow.
            txtransfer::Pending rest;
            rest.plain = false;
            rest.pieces.assign(pieces.begin() + static_cast<long>(i), pieces.end());
            const uint16_t e = TxPark(cd, rest);
            return e ? Result(0, e) : result;
        }
        uint32_t r = TxReplaceSelection(window, cd, piece.text.c_str(), false);
        if (ErrorOf(r))
            return r;
        if (n) {
            const uint16_t e = TxApplyFormatSection(window, cd, piece.section, lo, n, true, s.refContext);
            if (e)
                return Result(2, e);
        }
        cd->selCaret = cd->selAnchor = static_cast<uint16_t>(lo + n);
        result = 2;
    }
    return result;
}

uint32_t TxInsertPlainText(HWND window, TXControlData *cd, const char *text, size_t size) {
    std::string t = PastedText(text, size);
    TxState().pasteLength = static_cast<uint32_t>(t.size());
    TxNotify(window, TXN_BEFOREPASTE);
    const uint16_t lo = std::min(cd->selCaret, cd->selAnchor), hi = std::max(cd->selCaret, cd->selAnchor);
    const size_t room = static_cast<size_t>(kDefaultLimit) - (cd->textLength - (hi - lo));
    if (cd->textLength - (hi - lo) + t.size() > std::min<uint16_t>(cd->textLimit, kDefaultLimit)) {
        if (!TxParksRest(cd)) {
            MessageBeep(0);
            return 1;
        }
        // As much as fits goes in; the rest waits for the next control.
        txtransfer::Pending rest;
        rest.text = t.substr(room);
        t.resize(room);
        const uint16_t e = TxPark(cd, rest);
        if (e)
            return Result(0, e);
    }
    const uint32_t r = TxReplaceSelection(window, cd, t.c_str(), false);
    return ErrorOf(r) ? r : 2;
}

uint32_t TxCopy(HWND window, UINT message, TXControlData *cd) {
    if (cd->selCaret == cd->selAnchor)
        return 1;
    std::vector<txnative::Piece> pieces;
    std::string plain;
    const uint16_t e = CollectSelectionRun(window, cd, &pieces, &plain);
    if (e)
        return Result(0, e);
    std::vector<uint8_t> bytes(plain.begin(), plain.end());
    bytes.push_back(0);
    HGLOBAL text = BlockOf(bytes);
    if (!text)
        return Result(0, kErrTextAlloc);
    HGLOBAL native = NativeBlockOf(pieces);
    if (!native) {
        GlobalFree(text);
        return Result(0, kErrNativeAlloc);
    }
    uint32_t rtf = 0;
    if (ErrorOf(TxRunFilter(FilterPath(window), native.Value(), kThroughCell, false, &rtf)))
        rtf = 0; // no RTF is no error for the copy
    HGLOBAL rtfBlock = HGLOBAL::FromValue(rtf);
    if (!OpenClipboard(window)) {
        GlobalFree(text);
        GlobalFree(native);
        if (rtfBlock)
            GlobalFree(rtfBlock);
        return Result(0, kErrCopyOpen);
    }
    uint16_t error = 0;
    if (!EmptyClipboard())
        error = kErrCopyEmpty;
    else if (!SetClipboardData(CF_TEXT, text))
        error = kErrCopyText;
    else
        text = HGLOBAL();
    if (!error && !SetClipboardData(TxState().cfNative, native))
        error = kErrCopyNative;
    else if (!error)
        native = HGLOBAL();
    if (!error && rtfBlock && SetClipboardData(TxState().cfRtf, rtfBlock))
        rtfBlock = HGLOBAL();
    CloseClipboard();
    for (HGLOBAL h : {text, native, rtfBlock})
        if (h)
            GlobalFree(h);
    if (error)
        return Result(0, error);
    if (message == WM_CUT) // the first control deletes the selection across the chain
        PostMessageA(TxChainQuery(window, cd, kChainSelFirst, HWND()), WM_CLEAR, 0, 0);
    return 1;
}

// Native block from the clipboard's "Rich Text Format" through the filter.
HGLOBAL RtfFromClipboard(HWND window) {
    HANDLE data = GetClipboardData(TxState().cfRtf);
    if (!data)
        return HGLOBAL();
    uint32_t cell = 0;
    if (ErrorOf(TxRunFilter(FilterPath(window), data.Value(), kThroughCell, true, &cell)))
        return HGLOBAL();
    return HGLOBAL::FromValue(cell);
}

namespace {

// Before a paste or a filter import: a hot spot at the caret refuses it
// (beep, false); a selection collapses to the caret under the keep-selection
// option or is deleted. False with *r set when nothing may be inserted.
bool PrepareInsert(HWND window, TXControlData *cd, uint32_t *r) {
    *r = 0;
    if (cd->hotSpotCount) {
        const uint32_t at = TxHotSpotAtCaret(cd, false);
        if (LOWORD(at)) {
            MessageBeep(0);
            return false;
        }
    }
    const uint16_t lo = std::min(cd->selCaret, cd->selAnchor), hi = std::max(cd->selCaret, cd->selAnchor);
    if (lo != hi) {
        if (cd->styleFlags & kOptionKeepSelection) {
            cd->selAnchor = cd->selCaret;
        } else {
            std::vector<uint16_t> ids;
            if (cd->hotSpotCount && !TxProtectedRangeTest(cd, static_cast<uint16_t>(lo + 1), hi, &ids)) {
                MessageBeep(0);
                return false;
            }
            cd->selCaret = hi;
            cd->selAnchor = hi;
            if (TxReplaceText(cd, -(hi - lo), nullptr, false)) {
                *r = Result(0, kErrReplaceDelete);
                return false;
            }
            cd->stateFlags |= kStateRunsDropped | kStateDeleted;
            TxReportDeletedHotSpots(window, cd, ids);
        }
    }
    return true;
}

// TXM_IMPORTFILTERDATA (wParam: the caller's data block), TXM_IMPORTFILTERSOURCE
// (wParam: a value for the filter, such as a file handle) and
// TXM_EXPORTFILTER (wParam: the destination value); lParam is the filter
// library's path, loaded as given.
uint32_t FilterMessage(HWND window, UINT message, WPARAM wParam, const char *library, TXControlData *cd) {
    if (!library)
        return Result(0, kErrFilterLoad);
    if (message == TXM_EXPORTFILTER) {
        if (cd->selCaret == cd->selAnchor)
            return 0;
        std::vector<txnative::Piece> pieces;
        std::string plain;
        const uint16_t e = CollectSelectionRun(window, cd, &pieces, &plain);
        if (e)
            return Result(0, e);
        HGLOBAL native = NativeBlockOf(pieces);
        if (!native)
            return Result(0, kErrNativeAlloc);
        const uint32_t r = TxRunFilter(library, native.Value(), static_cast<LPARAM>(wParam), false, nullptr);
        GlobalFree(native);
        return ErrorOf(r) ? r : 1;
    }
    const bool data = message == TXM_IMPORTFILTERDATA;
    uint32_t cell = 0;
    const uint32_t f = TxRunFilter(library, data ? static_cast<uint32_t>(wParam) : 0,
                                   data ? kThroughCell : static_cast<LPARAM>(wParam), true, &cell);
    if (ErrorOf(f))
        return f;
    HGLOBAL block = HGLOBAL::FromValue(cell);
    uint32_t r = 0;
    cd->editFlags |= kEditPasting;
    if (PrepareInsert(window, cd, &r))
        r = TxInsertNativeBlock(window, cd, block, nullptr);
    cd->editFlags &= static_cast<uint16_t>(~kEditPasting);
    GlobalFree(block);
    if (LOWORD(r) == 2) {
        cd->cachedLine = 0;
        cd->stateFlags |= kStateReportCaret;
        TxRelayout(window, cd, IsWindowVisible(window) ? kModeChanged : kModeHidden);
        TxNotify(window, TXN_CHANGE, true);
    }
    return r;
}

} // namespace

uint32_t TxPaste(HWND window, TXControlData *cd) {
    uint32_t prepared = 0;
    if (!PrepareInsert(window, cd, &prepared))
        return prepared;
    if (!OpenClipboard(window))
        return Result(0, kErrPasteOpen);
    uint32_t r = 1;
    bool otherVersion = false;
    HANDLE native = GetClipboardData(TxState().cfNative);
    HGLOBAL converted;
    if (!native)
        native = converted = RtfFromClipboard(window);
    if (native) {
        r = TxInsertNativeBlock(window, cd, HGLOBAL::FromValue(native.Value()), &otherVersion);
        if (converted)
            GlobalFree(converted);
    }
    if (!native || otherVersion) {
        HANDLE plain = GetClipboardData(CF_TEXT);
        if (plain) {
            HGLOBAL h = HGLOBAL::FromValue(plain.Value());
            const char *t = static_cast<const char *>(GlobalLock(h));
            r = t ? TxInsertPlainText(window, cd, t, GlobalSize(h)) : Result(0, kErrPasteLock);
            if (t)
                GlobalUnlock(h);
        } else if (otherVersion) {
            r = Result(0, kErrPasteOther);
        }
    }
    CloseClipboard();
    return r;
}

uint32_t TxReplaceSel(HWND window, TXControlData *cd, const char *text) {
    std::string t;
    for (const char *p = text; *p; p++)
        if (*p != '\r')
            t += *p;
    const uint16_t lo = std::min(cd->selCaret, cd->selAnchor), hi = std::max(cd->selCaret, cd->selAnchor);
    std::vector<uint16_t> ids;
    if (cd->hotSpotCount) {
        if (HIWORD(TxHotSpotAtCaret(cd, false)) & kHotProtectText) {
            MessageBeep(0);
            return 0;
        }
        if (!TxProtectedRangeTest(cd, static_cast<uint16_t>(lo + 1), hi, &ids)) {
            MessageBeep(0);
            return 0;
        }
    }
    if (cd->textLength - (hi - lo) + t.size() > cd->textLimit) {
        MessageBeep(0);
        return 0;
    }
    // Inserted at the selection's end, then the selection deleted.
    cd->selCaret = cd->selAnchor = hi;
    if (!t.empty()) {
        const uint16_t e = TxReplaceText(cd, static_cast<int>(t.size()), t.data(), false);
        if (e)
            return Result(0, e);
    }
    if (hi > lo) {
        cd->selCaret = cd->selAnchor = hi;
        if (TxReplaceText(cd, -(hi - lo), nullptr, false))
            return Result(0, kErrReplaceDelete);
        cd->stateFlags |= kStateRunsDropped | kStateDeleted;
    }
    cd->selCaret = cd->selAnchor = static_cast<uint16_t>(lo + t.size());
    TxReportDeletedHotSpots(window, cd, ids);
    return 2;
}

LRESULT TxOnClipboardMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, TXControlData *cd) {
    uint32_t r = 0;
    switch (message) {
    case WM_COPY:
    case WM_CUT:
        r = TxCopy(window, message, cd);
        break;
    case WM_PASTE:
        cd->editFlags |= kEditPasting;
        r = TxPaste(window, cd);
        cd->editFlags &= static_cast<uint16_t>(~kEditPasting);
        if (LOWORD(r) == 2) {
            if (!(cd->styleFlags & kOptionAutoGrow) && !cd->nextControl)
                cd->stateFlags |= kStateRelayAll;
            cd->stateFlags |= kStateReportCaret;
            TxRelayout(window, cd);
            TxNotify(window, TXN_CHANGE, true);
            TxNotify(window, TXN_PASTE, true);
        }
        break;
    case TXM_REPLACESEL: {
        const char *text = reinterpret_cast<const char *>(lParam);
        if (!text)
            return 0;
        r = TxReplaceSel(window, cd, text);
        if (LOWORD(r) == 2) {
            cd->stateFlags |= kStateReportCaret;
            TxRelayout(window, cd);
            TxNotify(window, TXN_CHANGE, true);
        }
        break;
    }
    case TXM_IMPORTFILTERDATA:
    case TXM_IMPORTFILTERSOURCE:
    case TXM_EXPORTFILTER:
        r = FilterMessage(window, message, wParam, reinterpret_cast<const char *>(lParam), cd);
        break;
    case TXM_REINSERTCLEARED: {
        TxLibState &s = TxState();
        if (!s.clearedBlock)
            return 0;
        HGLOBAL block = s.clearedBlock;
        s.clearedBlock = HGLOBAL();
        cd->selAnchor = cd->selCaret;
        r = TxInsertNativeBlock(window, cd, block, nullptr);
        GlobalFree(block);
        if (LOWORD(r) == 2) {
            cd->stateFlags |= kStateReportCaret;
            TxRelayout(window, cd);
            TxNotify(window, TXN_CHANGE, true);
        }
        TxReportError(window, ErrorOf(r));
        return 0;
    }
    default:
        return 0;
    }
    TxReportError(window, ErrorOf(r));
    return ErrorOf(r) ? 0 : LOWORD(r);
}

} // namespace tx
