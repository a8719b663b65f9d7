// Hot spots: stretches of text the host marks with an id in the character
// runs. The messages that make, read, protect and replace them, the
// protection test editing runs before it deletes, and the report of hot
// spots an edit removed.
#include <algorithm>
#include <cstring>

#include "textctl/txprivate.h"

namespace tx {

namespace {

constexpr int kCaretLineQuery = 29;
constexpr uint16_t kFlagsClearWhole = 0x8000, kFlagsClearText = 0x4000;
constexpr LRESULT kHotSpotTextSet = 2;

void AddIdsOf(const TXControlData *cd, std::vector<bool> *used) {
    for (const TxCharRun &r : TxReadRuns(cd))
        if (r.hotSpot && r.length)
            (*used)[r.hotSpot] = true;
}

// Selection bounds, smaller first.
void Bounds(const TXControlData *cd, uint16_t *lo, uint16_t *hi) {
    *lo = std::min(cd->selCaret, cd->selAnchor);
    *hi = std::max(cd->selCaret, cd->selAnchor);
}

// Sets the flag bits of every run of the hot spot; false when no run has it.
bool ChangeFlags(TXControlData *cd, uint16_t id, uint16_t changes) {
    std::vector<TxCharRun> runs = TxReadRuns(cd);
    bool found = false;
    for (TxCharRun &r : runs) {
        if (!id || r.hotSpot != id)
            continue;
        found = true;
        if (changes & kFlagsClearWhole)
            r.hotFlags &= static_cast<uint8_t>(~kHotProtectWhole);
        if (changes & kHotProtectWhole)
            r.hotFlags |= kHotProtectWhole;
        if (changes & kFlagsClearText)
            r.hotFlags &= static_cast<uint8_t>(~kHotProtectText);
        if (changes & kHotProtectText)
            r.hotFlags |= kHotProtectText;
    }
    if (found)
        TxWriteRuns(cd, runs); // same size
    return found;
}

} // namespace

bool TxHotSpotRange(const std::vector<TxCharRun> &runs, uint16_t id, uint16_t *first, uint16_t *last) {
    if (!id)
        return false;
    for (size_t i = 0; i < runs.size(); i++) {
        if (runs[i].hotSpot != id || runs[i].length == 0)
            continue;
        *first = runs[i].start;
        size_t j = i;
        for (size_t k = i + 1; k < runs.size(); k++) {
            if (runs[k].length == 0)
                continue; // an empty run breaks no sequence
            if (runs[k].hotSpot != id)
                break;
            j = k;
        }
        *last = static_cast<uint16_t>(runs[j].start + runs[j].length - 1);
        return true;
    }
    return false;
}

bool TxHotSpotExists(const TXControlData *cd, uint16_t id) {
    uint16_t f = 0, l = 0;
    return TxHotSpotRange(TxReadRuns(cd), id, &f, &l);
}

bool TxProtectedRangeTest(const TXControlData *cd, uint16_t first, uint16_t last, std::vector<uint16_t> *ids) {
    const std::vector<TxCharRun> runs = TxReadRuns(cd);
    ids->clear();
    for (const TxCharRun &r : runs) {
        if (!r.hotSpot || r.length == 0 || std::find(ids->begin(), ids->end(), r.hotSpot) != ids->end())
            continue;
        ids->push_back(r.hotSpot);
        uint16_t f = 0, l = 0;
        TxHotSpotRange(runs, r.hotSpot, &f, &l);
        uint8_t flags = 0;
        for (const TxCharRun &k : runs)
            if (k.hotSpot == r.hotSpot)
                flags |= k.hotFlags;
        if (first > last)
            continue; // nothing is deleted
        const bool overlaps = f <= last && l >= first;
        if ((flags & kHotProtectText) && overlaps)
            return false;
        if ((flags & kHotProtectWhole) && first <= f && last >= l)
            return false;
    }
    return true;
}

void TxReportDeletedHotSpots(HWND window, TXControlData *cd, const std::vector<uint16_t> &ids) {
    for (uint16_t id : ids) {
        if (!id || TxHotSpotExists(cd, id))
            continue;
        cd->hotSpot = id;
        if (cd->hotSpotCount)
            cd->hotSpotCount--;
        TxNotify(window, TXN_HOTSPOTDELETED);
    }
}

uint32_t TxHotSpotAtCaret(const TXControlData *cd, bool before) {
    const std::vector<TxCharRun> runs = TxReadRuns(cd);
    if (runs.empty())
        return 0;
    const TxCharRun &r =
        runs[static_cast<size_t>(TxRunAtPosition(runs.data(), cd->selCaret, static_cast<uint16_t>(runs.size())) - 1)];
    if (!before && cd->selCaret >= r.start + r.length - 1)
        return 0;
    return static_cast<uint32_t>(MAKELONG(r.hotSpot, r.hotFlags));
}

uint16_t TxHotSpotAtPoint(HWND window, TXControlData *cd, POINT device) {
    HDC dc = TxSetZoomMapping(GetDC(window), cd->zoom);
    POINT p = device;
    DPtoLP(dc, &p, 1);
    ReleaseDC(window, dc);
    TxStores st;
    TxLineTable t;
    HDC ref = TxState().refContext;
    if (!ref || !TxReadStores(cd, &st) || !TxReadLineTable(cd, st, &t))
        return 0;
    for (const TxLine &l : t.lines) {
        if (p.y < l.top || p.y >= l.top + l.height)
            continue;
        if (p.x < l.xStart || p.x >= l.xStart + l.width)
            return 0;
        std::vector<int32_t> adv;
        if (TxLineAdvances(cd, st, ref, l, &adv))
            return 0;
        int32_t x = l.xStart;
        for (uint16_t q = l.visFirst; q < l.visEnd; q++) {
            x += adv[q - l.visFirst];
            if (p.x < x) {
                const TxCharRun &r = st.runs[static_cast<size_t>(
                    TxRunAtPosition(st.runs.data(), q + 1u, static_cast<uint16_t>(st.runs.size())) - 1)];
                return r.hotSpot;
            }
        }
        return 0;
    }
    return 0;
}

uint16_t TxNextHotSpotId(HWND window, TXControlData *cd) {
    std::vector<bool> used(0x10000, false);
    AddIdsOf(cd, &used);
    HWND w = TxChainQuery(window, cd, kChainFirst, HWND());
    for (int steps = 0; w && steps < 4096; steps++) {
        HWND next;
        if (w == window)
            next = cd->nextControl;
        else if (!TxWithData(w, [&](TXControlData *o) {
                     AddIdsOf(o, &used);
                     next = o->nextControl;
                 }))
            break;
        w = next;
    }
    for (uint32_t id = 1; id < used.size(); id++)
        if (!used[id])
            return static_cast<uint16_t>(id);
    return 0;
}

uint32_t TxReplaceSelection(HWND window, TXControlData *cd, const char *text, bool protect) {
    std::string plain;
    for (const char *p = text; *p; p++)
        if (*p != '\r')
            plain += *p;
    uint16_t lo = 0, hi = 0;
    Bounds(cd, &lo, &hi);
    std::vector<uint16_t> ids;
    if (protect && cd->hotSpotCount && !TxProtectedRangeTest(cd, static_cast<uint16_t>(lo + 1), hi, &ids)) {
        MessageBeep(0);
        return 0;
    }
    if (cd->textLength - (hi - lo) + plain.size() > cd->textLimit) {
        MessageBeep(0);
        return 0;
    }
    if (!cd->text)
        return Result(0, kErrNoText);
    // The new text takes the format of the first replaced character, so that
    // a replaced hot spot keeps its id.
    std::vector<TxCharRun> runs = TxReadRuns(cd);
    const TxCharRun first =
        runs[static_cast<size_t>(TxRunAtPosition(runs.data(), lo + 1u, static_cast<uint16_t>(runs.size())) - 1)];
    cd->selCaret = hi;
    cd->selAnchor = hi;
    if (hi > lo) {
        uint16_t e = TxReplaceText(cd, -(hi - lo), nullptr, false);
        if (e)
            return Result(0, e);
        cd->stateFlags |= kStateDeleted;
        if (!ErrorOf(TxRegisterFont(nullptr, first.font, nullptr))) {
            if (TxInsertRun(cd, first.font, static_cast<uint16_t>(lo + 1), 0, first.offset, first.color, first.hotSpot,
                            first.hotFlags, first.slot))
                TxReleaseFont(first.font);
        }
    }
    if (!plain.empty()) {
        uint16_t e = TxReplaceText(cd, static_cast<int>(plain.size()), plain.data(), false);
        if (e)
            return Result(0, e);
    }
    TxDropEmptyRuns(cd, lo, static_cast<uint16_t>(cd->selCaret + 1));
    cd->selAnchor = cd->selCaret;
    cd->stateFlags |= kStateRunsDropped | kStateReportCaret;
    if (!ids.empty())
        TxReportDeletedHotSpots(window, cd, ids);
    return 2;
}

LRESULT TxOnHotSpotMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, TXControlData *cd) {
    const uint16_t id = static_cast<uint16_t>(wParam);
    uint16_t first = 0, last = 0;
    const bool exists = TxHotSpotRange(TxReadRuns(cd), id, &first, &last);
    switch (message) {
    case TXM_GETHOTSPOT:
        return cd->hotSpot;
    case TXM_GETHOTSPOTRANGE:
        return exists ? MAKELONG(first, last) : 0;
    case TXM_GETHOTSPOTFLAGS: {
        if (!exists)
            return 0;
        const std::vector<TxCharRun> runs = TxReadRuns(cd);
        uint8_t flags = 0;
        for (const TxCharRun &r : runs)
            if (r.hotSpot == id && r.length)
                flags = r.hotFlags; // the last run's
        return ((flags & kHotProtectWhole) ? kHotProtectWhole : kFlagsClearWhole) +
               ((flags & kHotProtectText) ? kHotProtectText : kFlagsClearText);
    }
    case TXM_GETHOTSPOTTEXT: {
        // The host sizes the buffer from TXM_GETHOTSPOTRANGE: length + 1.
        auto *out = reinterpret_cast<char *>(lParam);
        if (!exists || !out)
            return 0;
        const std::string text = TxReadText(cd);
        const size_t n = static_cast<size_t>(last - first + 1);
        std::memcpy(out, text.data() + first - 1, n);
        out[n] = 0;
        return 1;
    }
    case TXM_SETHOTSPOTFLAGS:
        return ChangeFlags(cd, id, LOWORD(lParam)) ? 1 : 0;
    case TXM_SETHOTSPOTTEXT: {
        const char *text = reinterpret_cast<const char *>(lParam);
        if (!exists || !text)
            return 0;
        const uint16_t caret = cd->selCaret, anchor = cd->selAnchor;
        const int oldLength = last - first + 1;
        cd->selAnchor = static_cast<uint16_t>(first - 1);
        cd->selCaret = last;
        cd->caretLine = static_cast<uint16_t>(std::max<uint32_t>(1, TxMoveCaret(window, cd, nullptr, kCaretLineQuery)));
        uint32_t r = TxReplaceSelection(window, cd, text, false);
        if (ErrorOf(r) || LOWORD(r) != 2) {
            cd->selCaret = caret;
            cd->selAnchor = anchor;
            TxReportError(window, ErrorOf(r));
            return 0;
        }
        const int delta = static_cast<int>(cd->selCaret) - (first - 1) - oldLength;
        auto shifted = [&](uint16_t q) {
            return static_cast<uint16_t>(q >= last ? std::max<int>(first - 1, q + delta) : q);
        };
        cd->selCaret = std::min(shifted(caret), cd->textLength);
        cd->selAnchor = std::min(shifted(anchor), cd->textLength);
        cd->stateFlags |= kStateReportCaret;
        TxRelayout(window, cd);
        TxNotify(window, TXN_CHANGE, true);
        return kHotSpotTextSet;
    }
    case TXM_INSERTHOTSPOT: {
        const char *text = reinterpret_cast<const char *>(lParam);
        uint16_t lo = 0, hi = 0;
        Bounds(cd, &lo, &hi);
        const bool withText = text && *text;
        if (!withText) {
            if (lo == hi)
                return 0;
            for (const TxCharRun &r : TxReadRuns(cd))
                if (r.hotSpot && r.length && r.start <= hi && r.start + r.length - 1 >= lo + 1)
                    return 0;
        }
        const uint16_t newId = TxNextHotSpotId(window, cd);
        if (!newId)
            return 0;
        if (withText) {
            uint32_t r = TxReplaceSelection(window, cd, text, true);
            if (ErrorOf(r) || LOWORD(r) != 2) {
                TxReportError(window, ErrorOf(r));
                return 0;
            }
            hi = cd->selCaret;
            cd->selAnchor = lo;
        }
        const uint16_t caret = cd->selCaret, anchor = cd->selAnchor;
        cd->selAnchor = lo;
        cd->selCaret = hi;
        uint16_t e = TxApplyCharFormat(cd, nullptr, 0, TX_OFFSET_UNCHANGED, TX_COLOR_UNCHANGED, newId, nullptr);
        if (e) {
            TxReportError(window, e);
            return 0;
        }
        cd->hotSpotCount++;
        if (wParam)
            ChangeFlags(cd, newId, static_cast<uint16_t>(wParam));
        if (withText) {
            // Typing after it goes into no hot spot.
            cd->selAnchor = cd->selCaret = hi;
            TxSetTypingFormat(cd, nullptr, TX_OFFSET_UNCHANGED, TX_COLOR_UNCHANGED, 0, 0, TX_ID_UNCHANGED, nullptr);
        } else {
            cd->selCaret = caret;
            cd->selAnchor = anchor;
        }
        cd->stateFlags |= kStateReportCaret | kStateRunsDropped;
        TxRelayout(window, cd);
        TxNotify(window, TXN_CHANGE, true);
        return newId;
    }
    default:
        return 0;
    }
}

} // namespace tx
