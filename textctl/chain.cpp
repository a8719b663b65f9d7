// Chain queries over the neighbour fields. Until controls can be linked the
// fields stay 0, so every chain is the one control.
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

} // namespace tx
