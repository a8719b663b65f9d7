// Chains of linked controls: the queries over the neighbour fields,
// TXM_LINKNEXT, TXM_CHAINCLEARSEL, the walk of a paragraph across seams, and
// the continuation mark a control's new content puts on its predecessor.
#include <cstring>

#include "textctl/txprivate.h"

namespace tx {

namespace {

HWND Neighbour(HWND w, bool next) {
    HWND n;
    TxWithData(w, [&](TXControlData *cd) { n = next ? cd->nextControl : cd->prevControl; });
    return n;
}

bool HasSelection(HWND w) {
    bool sel = false;
    TxWithData(w, [&](TXControlData *cd) { sel = cd->selCaret != cd->selAnchor; });
    return sel;
}

bool HasText(HWND w) {
    bool text = false;
    TxWithData(w, [&](TXControlData *cd) { text = cd->textLength > 0; });
    return text;
}

// Links are followed at most this many steps, so that a damaged chain that
// loops cannot hang the control.
constexpr int kMaxChain = 4096;

constexpr uint16_t kErrNotTextControl = 1601, kErrLinkShape = 1602;
constexpr int kClassNameMax = 50;
constexpr uint16_t kStateLinked = 0x44;

// A control's line table with another end state in its end record.
void SetEndState(TXControlData *cd, uint16_t state) {
    TxStores st;
    TxLineTable t;
    if (TxReadStores(cd, &st) && TxReadLineTable(cd, st, &t)) {
        t.endRecord.clip = state;
        TxWriteLineTable(cd, t);
    }
}

// A neighbour's selection collapsed at its start or end, its caret placed
// there.
void CollapseAt(HWND w, bool end) {
    TxWithData(w, [&](TXControlData *n) {
        n->selCaret = n->selAnchor = end ? n->textLength : 0;
        TxCaretPointsFromLines(n);
    });
}

bool StartsInFirstParagraph(const TXControlData *d) {
    const std::vector<TxParaRun> paras = TxReadParaRuns(d);
    const uint16_t lo = std::min(d->selCaret, d->selAnchor);
    return !paras.empty() && TxParaAtPosition(paras.data(), lo, static_cast<uint16_t>(paras.size())) == 1;
}

bool EndsInLastParagraph(const TXControlData *d) {
    const std::vector<TxParaRun> paras = TxReadParaRuns(d);
    const uint16_t hi = std::max(d->selCaret, d->selAnchor);
    return !paras.empty() &&
           TxParaAtPosition(paras.data(), hi, static_cast<uint16_t>(paras.size())) == static_cast<int>(paras.size());
}

bool GoesOn(char separator) { return separator != 0 && separator != kParagraphEnd; }

} // namespace

HWND TxChainQuery(HWND window, TXControlData *cd, int query, HWND other) {
    HWND prev = cd->prevControl, next = cd->nextControl;
    switch (query) {
    case kChainFirst: {
        HWND w = window;
        int steps = 0;
        for (HWND p = prev; p && steps < kMaxChain; p = Neighbour(p, false), steps++)
            w = p;
        return w;
    }
    case kChainLast: {
        HWND w = window;
        int steps = 0;
        for (HWND n = next; n && steps < kMaxChain; n = Neighbour(n, true), steps++)
            w = n;
        return w;
    }
    case kChainNext:
        return next;
    case kChainPrev:
        return prev;
    case kChainSelFirst: {
        HWND w = window;
        int steps = 0;
        for (HWND p = prev; p && HasSelection(p) && steps < kMaxChain; p = Neighbour(p, false), steps++)
            w = p;
        return w;
    }
    case kChainSelLast: {
        HWND w = window;
        int steps = 0;
        for (HWND n = next; n && HasSelection(n) && steps < kMaxChain; n = Neighbour(n, true), steps++)
            w = n;
        return w;
    }
    case kChainTextEnd: {
        HWND first = TxChainQuery(window, cd, kChainFirst, nullptr);
        HWND before = first;
        int steps = 0;
        for (HWND w = first; w && steps < kMaxChain; w = (w == window ? next : Neighbour(w, true)), steps++) {
            bool text = w == window ? cd->textLength > 0 : HasText(w);
            if (!text)
                return before;
            before = w;
        }
        return before;
    }
    case kChainIsBefore:
    case kChainIsAfter: {
        int steps = 0;
        bool forward = query == kChainIsAfter;
        for (HWND w = forward ? next : prev; w && steps < kMaxChain; w = Neighbour(w, forward), steps++)
            if (w == other)
                return HWND::FromValue(1);
        return nullptr;
    }
    case kChainCount: {
        HWND first = TxChainQuery(window, cd, kChainFirst, nullptr);
        uint32_t n = 1;
        for (HWND w = first == window ? next : Neighbour(first, true); w && n < kMaxChain;
             w = w == window ? next : Neighbour(w, true))
            n++;
        return HWND::FromValue(n);
    }
    default:
        return nullptr;
    }
}

uint32_t TxLinkNext(HWND window, TXControlData *cd, HWND next) {
    if (!next) {
        // Unlinked: the text ends here.
        if (cd->nextControl)
            TxWithData(cd->nextControl, [](TXControlData *n) { n->prevControl = HWND(); });
        SetEndState(cd, kEndText);
        cd->styleFlags &= static_cast<uint16_t>(~kStyleContinues);
        cd->separator = 0;
        cd->nextControl = HWND();
        return 1;
    }
    char name[kClassNameMax + 1] = {};
    GetClassNameA(next, name, sizeof name);
    if (std::strcmp(name, TX_CLASS_NAME) != 0)
        return Result(0, kErrNotTextControl);
    HWND nextsPrev;
    bool nextHasText = false;
    if (!TxWithData(next, [&](TXControlData *n) {
            nextsPrev = n->prevControl;
            nextHasText = n->textLength > 0;
        }))
        return Result(0, kErrNotTextControl);
    // No second predecessor or successor, no link to itself, no loop.
    if (next == window || nextsPrev || cd->nextControl || TxChainQuery(window, cd, kChainFirst, HWND()) == next)
        return Result(0, kErrLinkShape);
    TxWithData(next, [&](TXControlData *n) {
        n->prevControl = window;
        n->styleFlags |= kOptionShowSelection;
    });
    if (nextHasText) {
        cd->styleFlags |= kStyleContinues;
        if (!cd->separator)
            cd->separator = ' ';
    }
    cd->nextControl = next;
    cd->textLimit = kMaxText;
    cd->styleFlags |= kOptionShowSelection;
    cd->styleFlags &= static_cast<uint16_t>(~kOptionAutoGrow);
    // Laid out again from the last line: what does not fit flows on.
    const uint16_t line = cd->caretLine;
    cd->caretLine = cd->lineCount;
    cd->stateFlags |= kStateLinked;
    TxRelayout(window, cd, kModeTransfer);
    cd->caretLine = std::min(line, cd->lineCount);
    return 2;
}

LRESULT TxOnChainClearSel(HWND window, TXControlData *cd, HWND sender) {
    if (cd->selCaret != cd->selAnchor) {
        TxInvertSelection(window, cd); // the highlight goes
        cd->selCaret = cd->selAnchor;
    }
    if (sender && sender == cd->prevControl) {
        if (cd->nextControl)
            PostMessageA(cd->nextControl, TXM_CHAINCLEARSEL, static_cast<WPARAM>(window.Value()), 0);
        cd->selCaret = cd->selAnchor = 0;
        cd->caretLine = 1;
        TxCaretPointsFromLines(cd);
    } else if (sender && sender == cd->nextControl) {
        cd->selCaret = cd->selAnchor = cd->textLength;
        cd->caretLine = cd->lineCount;
        TxCaretPointsFromLines(cd);
        if (cd->prevControl)
            PostMessageA(cd->prevControl, TXM_CHAINCLEARSEL, static_cast<WPARAM>(window.Value()), 0);
    }
    cd->styleFlags &= static_cast<uint16_t>(~(kStyleLineSelection | kStyleWordSelection));
    return 1;
}

namespace {

// From the selection's first (or last) control, on across every seam whose
// separator goes on while the selection starts in the control's first
// paragraph (ends in its last): the neighbour's selection is set to its end
// (start). The control where the walk stops.
HWND WalkParagraph(HWND window, TXControlData *cd, bool forward) {
    HWND w = TxChainQuery(window, cd, forward ? kChainSelLast : kChainSelFirst, HWND());
    for (int steps = 0; w && steps < kMaxChain; steps++) {
        HWND neighbour;
        bool on = false;
        char seam = 0;
        auto look = [&](TXControlData *d) {
            neighbour = forward ? d->nextControl : d->prevControl;
            on = forward ? EndsInLastParagraph(d) : StartsInFirstParagraph(d);
            seam = d->separator;
        };
        if (w == window)
            look(cd);
        else if (!TxWithData(w, look))
            break;
        if (!forward) // the seam before this control is the previous one's
            TxWithData(neighbour, [&](TXControlData *p) { seam = p->separator; });
        if (!neighbour || !on || !GoesOn(seam))
            break;
        CollapseAt(neighbour, !forward);
        w = neighbour;
    }
    return w;
}

} // namespace

HWND TxChainParagraphStart(HWND window, TXControlData *cd) { return WalkParagraph(window, cd, false); }
HWND TxChainParagraphEnd(HWND window, TXControlData *cd) { return WalkParagraph(window, cd, true); }

void TxMarkContinuation(HWND window, TXControlData *cd) {
    (void)window;
    if (!cd->prevControl || !cd->textLength)
        return;
    TxWithData(cd->prevControl, [](TXControlData *prev) {
        prev->styleFlags |= kStyleContinues;
        SetEndState(prev, kEndNext);
    });
}

} // namespace tx
