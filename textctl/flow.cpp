// Text flow between linked controls, started by the update driver: the
// overflow that sends what does not fit into this control's format
// rectangle on to the next control (synchronously: it may overflow again
// from inside the call), and the underflow that measures how much of the
// next control's text fits into the room below this control's text and
// posts it back.
//
// The character at which the text broke (a space, tab, line break or line
// feed) becomes the separator: it stands between the two controls' texts
// and belongs to neither while they are split.
#include <algorithm>

#include "textctl/txprivate.h"
#include "textctl/txtransfer.h"

namespace tx {

namespace {

constexpr uint16_t kErrOverflowBlock = 1984, kErrUnderflowBlock = 1987, kErrRefused = 1988;

bool IsBreak(char c) { return c == ' ' || c == kTab || c == kParagraphEnd || c == kLineBreak; }

// 1 + the characters of the range from `from` before p, or 0 before it.
uint16_t Inside(uint16_t p, uint16_t from) { return p >= from ? static_cast<uint16_t>(p - from + 1) : 0; }

HLOCAL RecordBlock(const txtransfer::Record &rec) {
    HLOCAL h = TxLocalAlloc(LMEM_ZEROINIT, txtransfer::kRecordSize);
    auto *p = h ? static_cast<uint8_t *>(LocalLock(h)) : nullptr;
    if (!p) {
        if (h)
            LocalFree(h);
        return HLOCAL();
    }
    txtransfer::EncodeRecord(rec, p);
    LocalUnlock(h);
    return h;
}

// The stores of this control from its last paragraph's start, the
// separator and the next control's whole text, as one text: what the two
// would hold if their texts were joined. *joined receives where the next
// control's text starts in it.
bool JoinedStores(const TXControlData *cd, const TXControlData *next, uint16_t start, TxStores *out, uint16_t *joined) {
    TxStores a, b;
    if (!TxReadStores(cd, &a) || !TxReadStores(next, &b))
        return false;
    const uint16_t len = static_cast<uint16_t>(a.text.size());
    const char sep = cd->separator;
    out->text = a.text.substr(start) + (sep ? std::string(1, sep) : std::string()) + b.text;
    *joined = static_cast<uint16_t>(len - start + (sep ? 1 : 0));
    // Runs: this control's from start (its last run takes the separator),
    // then the next control's.
    for (const TxCharRun &r : a.runs) {
        const int first = std::max<int>(r.start - 1, start), end = r.start - 1 + r.length;
        if (end <= first && !(r.length == 0 && a.runs.size() == 1))
            continue;
        TxCharRun k = r;
        k.length = static_cast<uint16_t>(std::max(0, end - first));
        out->runs.push_back(k);
    }
    if (out->runs.empty())
        out->runs.push_back(a.runs.back());
    if (sep)
        out->runs.back().length++;
    for (TxCharRun r : b.runs)
        out->runs.push_back(r);
    uint16_t at = 1;
    for (TxCharRun &r : out->runs) {
        r.start = at;
        at = static_cast<uint16_t>(at + r.length);
    }
    // Paragraphs: this control's last, then the next control's; unless a
    // line feed stands between them, the last goes on in the next's first.
    TxParaRun last = a.paras.back();
    last.first = 1;
    last.last = static_cast<uint16_t>(len - start + 1);
    size_t k = 0;
    if (sep == kParagraphEnd) {
        out->paras.push_back(last);
    } else {
        last.last = static_cast<uint16_t>(*joined + b.paras.front().last);
        out->paras.push_back(last);
        k = 1;
    }
    for (; k < b.paras.size(); k++) {
        TxParaRun r = b.paras[k];
        r.first = static_cast<uint16_t>(r.first + *joined);
        r.last = static_cast<uint16_t>(r.last + *joined);
        out->paras.push_back(r);
    }
    return true;
}

// How many of the next control's characters fit below this control's
// text: the joined text laid out at this control's width from its last
// paragraph's first line down to the bottom of its format rectangle.
uint16_t CharactersThatFit(const TXControlData *cd, const TXControlData *next, HDC ref) {
    TxStores own;
    TxLineTable t;
    if (!TxReadStores(cd, &own) || !TxReadLineTable(cd, own, &t) || t.lines.empty())
        return 0;
    const uint16_t start = static_cast<uint16_t>(own.paras.back().first - 1);
    int32_t y = cd->formatRect.top;
    bool found = start == 0;
    for (const TxLine &l : t.lines)
        if (l.first == start) {
            y = l.top;
            found = true;
        }
    uint16_t joined = 0;
    TxStores st;
    if (!found || !JoinedStores(cd, next, start, &st, &joined))
        return 0;
    // Laid out as this control (no hyphenation: that would change its text);
    // the joined text's end is the next control's.
    TXControlData probe = *cd;
    probe.hyphenCallback = nullptr;
    probe.prevControl = start == 0 ? cd->prevControl : HWND();
    probe.nextControl = next->nextControl;
    probe.styleFlags =
        static_cast<uint16_t>((cd->styleFlags & ~kStyleContinues) | (next->styleFlags & kStyleContinues));
    probe.separator = next->separator;
    const uint16_t len = static_cast<uint16_t>(st.text.size());
    uint16_t s = 0, fits = 0;
    for (size_t lines = 0; lines <= len; lines++) {
        TxLine line;
        if (LOWORD(TxLayoutLine(&probe, st, ref, s, &line)) != 1)
            break;
        if (y + line.height > cd->formatRect.bottom)
            break;
        y += line.height;
        fits = line.end;
        if (line.end <= s || (line.end >= len && !line.ended))
            break;
        s = line.end;
    }
    return fits > joined ? static_cast<uint16_t>(fits - joined) : 0;
}

} // namespace

void TxFlowOverflow(HWND window, TXControlData *cd, uint16_t from, uint16_t keptLines, bool caretMoves, int mode) {
    const std::string text = TxReadText(cd);
    const uint16_t len = static_cast<uint16_t>(text.size());
    if (!cd->nextControl || from >= len)
        return;
    const char separator = from > 0 && IsBreak(text[from - 1u]) ? text[from - 1u] : 0;
    const uint16_t keep = separator ? static_cast<uint16_t>(from - 1) : from;
    // The moved text carries the separator of an earlier split at its end.
    HGLOBAL block = TxBuildTransferBlock(cd, from, len, cd->separator, 0);
    if (!block) {
        TxReportError(window, kErrOverflowBlock);
        return;
    }
    txtransfer::Record rec;
    rec.count = static_cast<uint16_t>(len - from);
    rec.caret = Inside(cd->selCaret, from);
    rec.anchor = Inside(cd->selAnchor, from);
    rec.flags = static_cast<uint16_t>(txtransfer::kOverflow | (caretMoves ? txtransfer::kCaretMoves : 0));
    if (!rec.caret && !rec.anchor && !caretMoves)
        rec.caret = rec.anchor = static_cast<uint16_t>(rec.count + 1); // the end of the moved text
    rec.block = block.Value();
    rec.pending = cd->pendingTransfer.Value();
    HLOCAL h = RecordBlock(rec);
    if (!h) {
        GlobalFree(block);
        TxReportError(window, kErrOverflowBlock);
        return;
    }
    HGLOBAL pending = cd->pendingTransfer;
    cd->pendingTransfer = HGLOBAL();
    cd->styleFlags |= kStyleContinues;
    if (!SendMessageA(cd->nextControl, TXM_APPLYTRANSFER, static_cast<WPARAM>(h.Value()), 0)) {
        // Refused: everything stays here, and the next pass tries again.
        cd->pendingTransfer = pending;
        TxReportError(window, kErrRefused);
        return;
    }
    // Accepted: the moved text and the separator before it go from here.
    const uint16_t caret = cd->selCaret, anchor = cd->selAnchor;
    cd->selCaret = len;
    cd->selAnchor = keep;
    cd->stateFlags |= kStateInternal;
    TxReplaceText(cd, keep - len, nullptr, false);
    cd->stateFlags &= static_cast<uint16_t>(~kStateInternal);
    cd->separator = separator;
    cd->selCaret = std::min(caret, keep);
    cd->selAnchor = std::min(anchor, keep);
    // Laid out again from the last line kept, now the text's end.
    cd->caretLine = std::max<uint16_t>(1, std::min(keptLines, cd->lineCount));
    cd->stateFlags |= kStateRunsDropped | kStateReportCaret;
    TxRelayout(window, cd, mode == kModeTransfer ? kModeChanged : mode);
}

void TxFlowUnderflow(HWND window, TXControlData *cd) {
    HWND next = cd->nextControl;
    HLOCAL nh = next ? TxDataHandle(next) : HLOCAL();
    auto *n = nh ? static_cast<TXControlData *>(LocalLock(nh)) : nullptr;
    if (!n)
        return;
    if (n->textLength == 0) {
        // The text ends here, unless the next control is only waiting for
        // text from its own next one.
        const bool waits = n->nextControl && (n->styleFlags & kStyleContinues);
        LocalUnlock(nh);
        if (waits)
            return;
        cd->styleFlags &= static_cast<uint16_t>(~kStyleContinues);
        cd->separator = 0;
        TxStores st;
        TxLineTable t;
        if (TxReadStores(cd, &st) && TxReadLineTable(cd, st, &t)) {
            t.endRecord.clip = kEndText;
            TxWriteLineTable(cd, t);
        }
        if (GetFocus() == next) {
            SetFocus(window);
            HDC dc = TxSetZoomMapping(GetDC(window), cd->zoom);
            TxReportCaretOutside(window, cd, dc);
            ReleaseDC(window, dc);
        }
        return;
    }
    const uint16_t fits = CharactersThatFit(cd, n, TxState().refContext);
    if (fits == 0) {
        LocalUnlock(nh);
        return;
    }
    const std::string text = TxReadText(n);
    uint16_t pulled = std::min<uint16_t>(fits, n->textLength);
    char separator = n->separator; // handed over with all of the text
    if (pulled < n->textLength) {
        separator = IsBreak(text[pulled - 1u]) ? text[pulled - 1u] : 0;
        if (separator)
            pulled--;
    }
    HGLOBAL block = pulled ? TxBuildTransferBlock(n, 0, pulled, 0, separator) : HGLOBAL();
    txtransfer::Record rec;
    if (block) {
        rec.at = cd->textLength;
        rec.count = pulled;
        const bool caretMoves = GetFocus() == next && n->selCaret <= pulled;
        rec.flags = static_cast<uint16_t>(txtransfer::kPullBack | (caretMoves ? txtransfer::kCaretMoves : 0));
        rec.caret = n->selCaret <= pulled ? static_cast<uint16_t>(n->selCaret + 1) : 0;
        rec.anchor = n->selAnchor <= pulled ? static_cast<uint16_t>(n->selAnchor + 1) : 0;
        rec.block = block.Value();
    }
    LocalUnlock(nh);
    if (!pulled)
        return;
    if (!block) {
        TxReportError(window, kErrUnderflowBlock);
        return;
    }
    HLOCAL h = RecordBlock(rec);
    if (!h || !PostMessageA(window, TXM_APPLYTRANSFER, static_cast<WPARAM>(h.Value()), 0)) {
        if (h)
            LocalFree(h);
        GlobalFree(block);
        TxReportError(window, kErrUnderflowBlock);
    }
}

} // namespace tx
