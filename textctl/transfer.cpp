// Text handed between the controls of a chain: the transfer block of a range,
// inserting a received block, TXM_APPLYTRANSFER with its record,
// TXM_DELETERANGE, and the pending block that parks the rest of an
// insertion too long for one control until it flows on.
//
// Ownership: the receiver of a record frees the record and its transfer
// block in every case, exactly once. The pending block that travels along
// is the receiver's once it accepted the record (a non-zero answer); a
// refused record leaves it with the sender, so that no text is lost.
#include <algorithm>

#include "outside/tx_rtf/txnative.h"
#include "textctl/txprivate.h"
#include "textctl/txtransfer.h"

namespace tx {

namespace {

constexpr uint16_t kErrTransferInsert = 1600, kErrPendingMet = 1607, kErrTransferLong = 1427;
constexpr uint16_t kErrPendingAlloc = 1794;
constexpr uint16_t kWaitCursorCount = 256;
constexpr uint16_t kStateMoved = 0xC0;

// Plain text as a piece in the format of the control's run at the caret,
// so that it can stand beside native pieces.
txnative::Piece PlainPiece(const TXControlData *cd, const std::string &text) {
    txnative::Piece p;
    p.text = text;
    const std::vector<TxCharRun> runs = TxReadRuns(cd);
    TxFontRecord record = TxDefaultFontRecord(0);
    txnative::Run run;
    if (!runs.empty()) {
        const TxCharRun &at = runs[static_cast<size_t>(
            TxRunAtPosition(runs.data(), cd->selCaret, static_cast<uint16_t>(runs.size())) - 1)];
        TxFontRecordOf(at.font, &record);
        run.offset = at.offset;
        run.color = at.color;
    }
    std::array<uint8_t, txnative::kFontSize> bytes{};
    TxEncodeFontRecord(record, bytes.data());
    p.section.fonts.push_back(bytes);
    run.font = 1;
    run.length = static_cast<uint16_t>(text.size());
    p.section.runs.push_back(run);
    return p;
}

// A global block's bytes read by decode within the block's size; false
// when it cannot be locked or does not decode.
template <class T> bool ReadWithin(HGLOBAL h, bool (*decode)(const uint8_t *, size_t, T *), T *out) {
    const auto *p = h ? static_cast<const uint8_t *>(GlobalLock(h)) : nullptr;
    if (!p)
        return false;
    const bool ok = decode(p, GlobalSize(h), out);
    GlobalUnlock(h);
    return ok;
}

bool ReadPending(HGLOBAL h, txtransfer::Pending *out) { return ReadWithin(h, txtransfer::DecodePending, out); }

HGLOBAL PendingBlock(const txtransfer::Pending &p) {
    std::vector<uint8_t> bytes;
    txtransfer::EncodePending(p, &bytes);
    return TxBlockOf(GMEM_MOVEABLE, bytes);
}

// The text of more after the text of waiting, in one block.
HGLOBAL Joined(const TXControlData *cd, HGLOBAL waiting, const txtransfer::Pending &more) {
    txtransfer::Pending w;
    if (!ReadPending(waiting, &w))
        return HGLOBAL();
    if (w.plain && more.plain) {
        w.text += more.text;
    } else {
        if (w.plain)
            w.pieces = {PlainPiece(cd, w.text)};
        if (more.plain)
            w.pieces.push_back(PlainPiece(cd, more.text));
        else
            w.pieces.insert(w.pieces.end(), more.pieces.begin(), more.pieces.end());
        w.plain = false;
    }
    return PendingBlock(w);
}

// A block read within its size; false when it does not hold a transfer
// block.
bool ReadBlock(HGLOBAL h, txnative::Piece *out) { return ReadWithin(h, txtransfer::DecodeBlock, out); }

// The text and formats of a piece inserted at offset at; 0, 1427 or the
// error of the insertion, after which the control is as it was.
uint16_t InsertPiece(HWND window, TXControlData *cd, const txnative::Piece &piece, uint16_t at) {
    const uint16_t n = static_cast<uint16_t>(piece.text.size());
    if (cd->textLength + n > cd->textLimit)
        return kErrTransferLong;
    if (!n)
        return 0;
    cd->selCaret = cd->selAnchor = at;
    uint16_t e = TxReplaceText(cd, n, piece.text.data(), false);
    if (e)
        return e;
    e = TxApplyFormatSection(window, cd, piece.section, at, n, false, TxState().refContext);
    if (e) {
        cd->selCaret = static_cast<uint16_t>(at + n);
        cd->selAnchor = at;
        TxReplaceText(cd, -static_cast<int>(n), nullptr, false);
    }
    return e;
}

// Inserts one character of the control's own at offset at.
uint16_t InsertOwn(TXControlData *cd, char ch, uint16_t at) {
    cd->selCaret = cd->selAnchor = at;
    cd->stateFlags |= kStateInternal;
    const uint16_t e = TxReplaceText(cd, 1, &ch, false);
    cd->stateFlags &= static_cast<uint16_t>(~kStateInternal);
    return e;
}

// Where an offset lies after n characters went in at `at`.
uint16_t Shifted(uint16_t p, uint16_t at, uint16_t n) { return p >= at ? static_cast<uint16_t>(p + n) : p; }

// Pulled-back text must still stand at the start of the control it came
// from (posted records arrive later): the characters to delete there, the
// separator that followed them included, or 0 when it does not.
uint16_t StillAtStart(HWND source, const txnative::Piece &piece) {
    uint16_t count = 0;
    TxWithData(source, [&](TXControlData *n) {
        const std::string text = TxReadText(n);
        const size_t size = piece.text.size();
        if (text.compare(0, size, piece.text) != 0)
            return;
        if (text.size() == size)
            count = static_cast<uint16_t>(size);
        else if (piece.section.separator && static_cast<uint8_t>(text[size]) == piece.section.separator)
            count = static_cast<uint16_t>(size + 1);
        else if (!piece.section.separator)
            count = static_cast<uint16_t>(size);
    });
    return count;
}

} // namespace

void TxAppendSeparator(char separator, txnative::Piece *p) {
    p->text += separator;
    const uint16_t n = static_cast<uint16_t>(p->text.size());
    if (!p->section.runs.empty())
        p->section.runs.back().length++;
    if (p->section.paras.empty())
        return;
    txnative::ParaRun &last = p->section.paras.back();
    if (separator == kParagraphEnd) {
        last.last = n;
        txnative::ParaRun next = last;
        next.first = next.last = static_cast<uint16_t>(n + 1);
        p->section.paras.push_back(next);
    } else {
        last.last = static_cast<uint16_t>(n + 1);
    }
}

bool TxParksRest(const TXControlData *cd) { return cd->textLimit >= kMaxText && (cd->prevControl || cd->nextControl); }

uint16_t TxPark(TXControlData *cd, const txtransfer::Pending &rest) {
    HGLOBAL block = cd->pendingTransfer ? Joined(cd, cd->pendingTransfer, rest) : PendingBlock(rest);
    if (!block)
        return kErrPendingAlloc; // the waiting block stays as it was
    if (cd->pendingTransfer)
        GlobalFree(cd->pendingTransfer);
    cd->pendingTransfer = block;
    return 0;
}

uint16_t TxTakePending(TXControlData *cd, HGLOBAL received) {
    if (!received)
        return 0;
    if (!cd->pendingTransfer) {
        cd->pendingTransfer = received;
        return 0;
    }
    // Both are kept: the received text after the waiting one's.
    txtransfer::Pending more;
    HGLOBAL joined = ReadPending(received, &more) ? Joined(cd, cd->pendingTransfer, more) : HGLOBAL();
    GlobalFree(received);
    if (!joined)
        return kErrPendingMet; // the older block stays whole
    GlobalFree(cd->pendingTransfer);
    cd->pendingTransfer = joined;
    return 0;
}

uint32_t TxInsertPending(HWND window, TXControlData *cd) {
    HGLOBAL h = cd->pendingTransfer;
    if (!h)
        return 0;
    cd->pendingTransfer = HGLOBAL();
    txtransfer::Pending p;
    const bool ok = ReadPending(h, &p);
    GlobalFree(h);
    if (!ok)
        return 0;
    cd->selAnchor = cd->selCaret;
    return p.plain ? TxInsertPlainText(window, cd, p.text.c_str(), p.text.size() + 1)
                   : TxInsertPieces(window, cd, p.pieces);
}

HGLOBAL TxBuildTransferBlock(TXControlData *cd, uint16_t lo, uint16_t hi, char append, char separator) {
    txnative::Piece p;
    if (TxWriteFormatSection(cd, lo, hi, true, false, &p.section))
        return HGLOBAL();
    p.text = TxReadText(cd).substr(lo, static_cast<size_t>(hi - lo));
    if (append)
        TxAppendSeparator(append, &p);
    p.section.separator = static_cast<uint8_t>(separator);
    std::vector<uint8_t> bytes;
    txtransfer::EncodeBlock(p, &bytes);
    return TxBlockOf(GMEM_MOVEABLE, bytes);
}

uint16_t TxInsertTransferBlock(HWND window, TXControlData *cd, HGLOBAL block, uint16_t at) {
    txnative::Piece piece;
    if (!ReadBlock(block, &piece))
        return kErrTransferInsert;
    return InsertPiece(window, cd, piece, std::min(at, cd->textLength));
}

LRESULT TxOnApplyTransfer(HWND window, TXControlData *cd, WPARAM wParam) {
    HLOCAL h = HLOCAL::FromValue(static_cast<uint32_t>(wParam));
    if (!h)
        return 0;
    const auto *bytes = static_cast<const uint8_t *>(LocalLock(h));
    const bool whole = bytes && LocalSize(h) >= txtransfer::kRecordSize;
    const txtransfer::Record rec = whole ? txtransfer::DecodeRecord(bytes) : txtransfer::Record{};
    if (bytes)
        LocalUnlock(h);
    LocalFree(h);
    HGLOBAL block = HGLOBAL::FromValue(rec.block), pending = HGLOBAL::FromValue(rec.pending);
    txnative::Piece piece;
    const bool pull = rec.flags & txtransfer::kPullBack;
    HWND source = pull ? cd->nextControl : cd->prevControl;
    bool accept = whole && !TxState().refuseTransfers;
    uint16_t error = 0;
    if (accept && !ReadBlock(block, &piece)) {
        accept = false;
        error = kErrTransferInsert;
    }
    uint16_t pulled = 0;
    if (accept && pull && (pulled = StillAtStart(source, piece)) == 0)
        accept = false;
    if (!accept) {
        // Refused: the record's text stays where it is.
        if (block)
            GlobalFree(block);
        TxReportError(window, error);
        return 0;
    }
    HCURSOR previous;
    const bool wait = rec.count >= kWaitCursorCount;
    if (wait)
        previous = SetCursor(LoadCursorA(nullptr, IDC_WAIT));
    const uint16_t oldCaret = cd->selCaret, oldAnchor = cd->selAnchor;
    const bool wasEmpty = cd->textLength == 0;
    cd->caretLine = (rec.flags & txtransfer::kOverflow) ? 1 : cd->lineCount;
    cd->styleFlags &= static_cast<uint16_t>(~kStylePendingReflow);
    // Pulled-back text follows the separator that stood between the two.
    const uint16_t from = pull ? cd->textLength : std::min(rec.at, cd->textLength);
    const uint16_t own = pull && cd->separator && InsertOwn(cd, cd->separator, from) == 0 ? 1 : 0;
    const uint16_t at = static_cast<uint16_t>(from + own); // the first moved character
    if (pull)
        cd->stateFlags |= kStateInternal;
    error = InsertPiece(window, cd, piece, at);
    cd->stateFlags &= static_cast<uint16_t>(~kStateInternal);
    GlobalFree(block);
    if (error) {
        if (own) {
            cd->selCaret = at;
            cd->selAnchor = from;
            TxReplaceText(cd, -1, nullptr, false);
        }
        cd->selCaret = oldCaret;
        cd->selAnchor = oldAnchor;
        if (wait)
            SetCursor(previous);
        TxReportError(window, kErrTransferInsert);
        return 0;
    }
    const uint16_t total = static_cast<uint16_t>(own + piece.text.size());
    auto place = [&](uint16_t v, uint16_t old) {
        return v ? std::min<uint16_t>(static_cast<uint16_t>(at + v - 1), cd->textLength) : Shifted(old, from, total);
    };
    const bool moves = rec.flags & txtransfer::kCaretMoves;
    if (!moves && rec.caret == rec.anchor) {
        cd->selCaret = Shifted(oldCaret, from, total);
        cd->selAnchor = Shifted(oldAnchor, from, total);
    } else {
        cd->selCaret = place(rec.caret, oldCaret);
        cd->selAnchor = place(rec.anchor, oldAnchor);
    }
    // The rest of a long insertion follows the moved text, wherever the
    // caret ends up.
    const uint16_t pendingAt = cd->selCaret;
    if (pending && TxTakePending(cd, pending))
        TxReportError(window, kErrPendingMet);
    cd->stateFlags |= kStateMoved;
    if (!cd->nextControl && moves && !(cd->styleFlags & kOptionAutoGrow))
        cd->stateFlags |= kStateRelayAll;
    if (pull) {
        // The separator now between this control and the next, and the
        // pulled text (with the separator after it) gone from there.
        cd->separator = static_cast<char>(piece.section.separator);
        TxWithData(source, [&](TXControlData *next) {
            if (pulled == next->textLength) {
                next->separator = 0; // handed over with the text
                if (!next->nextControl)
                    cd->styleFlags &= static_cast<uint16_t>(~kStyleContinues);
            }
        });
        SendMessageA(source, TXM_DELETERANGE, 0, MAKELPARAM(0, pulled));
    }
    const bool visible = IsWindowVisible(window);
    TxRelayout(window, cd,
               !visible
                   ? kModeHidden
                   : ((rec.flags & (txtransfer::kOverflow | txtransfer::kCaretMoves)) ? kModeChanged : kModeTransfer));
    if (rec.flags & txtransfer::kOverflow)
        TxNotify(window, TXN_CHANGE, true);
    if (moves && GetFocus() != window) {
        SetFocus(window);
        HDC dc = TxSetZoomMapping(GetDC(window), cd->zoom);
        TxReportCaretOutside(window, cd, dc);
        ReleaseDC(window, dc);
    }
    // The rest of a long insertion goes in there, and on with the next
    // overflow.
    if (cd->pendingTransfer) {
        cd->selCaret = cd->selAnchor = std::min(pendingAt, cd->textLength);
        if (LOWORD(TxInsertPending(window, cd)) == 2) {
            if (!cd->nextControl && !(cd->styleFlags & kOptionAutoGrow))
                cd->stateFlags |= kStateRelayAll;
            cd->caretLine = 1;
            TxRelayout(window, cd);
        }
    }
    // A control that was empty has text again: its predecessor may take
    // some of it back.
    if (pull && wasEmpty && cd->prevControl) {
        TxWithData(cd->prevControl, [](TXControlData *prev) { prev->styleFlags |= kStylePendingReflow; });
        PostMessageA(cd->prevControl, TXM_CHAINREFLOW, static_cast<WPARAM>(cd->prevControl.Value()), 0);
    }
    if (wait)
        SetCursor(previous);
    return 1;
}

void TxDropPostedTransfers(HWND window) {
    MSG msg;
    while (PeekMessageA(&msg, window, TXM_APPLYTRANSFER, TXM_APPLYTRANSFER, PM_REMOVE | PM_NOYIELD)) {
        HLOCAL h = HLOCAL::FromValue(static_cast<uint32_t>(msg.wParam));
        const auto *bytes = h ? static_cast<const uint8_t *>(LocalLock(h)) : nullptr;
        if (bytes && LocalSize(h) >= txtransfer::kRecordSize) {
            const txtransfer::Record rec = txtransfer::DecodeRecord(bytes);
            for (uint32_t block : {rec.block, rec.pending})
                if (block)
                    GlobalFree(HGLOBAL::FromValue(block));
        }
        if (bytes)
            LocalUnlock(h);
        if (h)
            LocalFree(h);
    }
}

LRESULT TxOnDeleteRange(HWND window, TXControlData *cd, LPARAM lParam) {
    cd->styleFlags &= static_cast<uint16_t>(~kStylePendingReflow);
    const uint16_t lo = std::min<uint16_t>(LOWORD(lParam), cd->textLength),
                   hi = std::min<uint16_t>(HIWORD(lParam), cd->textLength);
    if (hi <= lo)
        return 0;
    const uint16_t caret = cd->selCaret, anchor = cd->selAnchor;
    cd->selCaret = hi;
    cd->selAnchor = lo;
    cd->caretLine = 1;
    cd->stateFlags |= kStateDeleted;
    if (TxReplaceText(cd, lo - hi, nullptr, false))
        return 0;
    const uint16_t d = static_cast<uint16_t>(hi - lo);
    auto back = [&](uint16_t p) { return p >= hi ? static_cast<uint16_t>(p - d) : std::min(p, lo); };
    cd->selCaret = back(caret);
    cd->selAnchor = back(anchor);
    cd->stateFlags |= kStateMoved;
    TxRelayout(window, cd);
    TxNotify(window, TXN_CHANGE, true);
    return 1;
}

} // namespace tx
