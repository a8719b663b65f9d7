// Character-format runs: inserting a run, removing runs with merging,
// dropping empty runs, formatting the selection, the format of the next
// typed characters, and typing.
#include <algorithm>
#include <cstring>

#include "textctl/txprivate.h"

namespace tx {

namespace {

constexpr char kBackspace = 8;
constexpr char kEnter = 13;

// The attributes given for a new run; "unchanged" ones come from from.
void TakeAttributes(TxCharRun &r, const TxCharRun &from, int32_t offset, uint32_t color, uint16_t hotSpot,
                    uint8_t hotFlags, uint16_t slot) {
    r.offset = offset == TX_OFFSET_UNCHANGED ? from.offset : offset;
    r.color = color == TX_COLOR_UNCHANGED ? from.color : color;
    if (hotSpot == TX_ID_UNCHANGED) {
        r.hotSpot = from.hotSpot;
        r.hotFlags = from.hotFlags;
    } else {
        r.hotSpot = hotSpot;
        r.hotFlags = hotFlags;
    }
    r.slot = slot == TX_ID_UNCHANGED ? from.slot : slot;
}

bool HasAttributes(const TxCharRun &c, uint16_t font, int32_t offset, uint32_t color, uint16_t hotSpot, uint16_t slot) {
    return c.font == font && (offset == TX_OFFSET_UNCHANGED || c.offset == offset) &&
           (color == TX_COLOR_UNCHANGED || c.color == color) && (hotSpot == TX_ID_UNCHANGED || c.hotSpot == hotSpot) &&
           (slot == TX_ID_UNCHANGED || c.slot == slot);
}

} // namespace

// The run takes over the caller's reference to font, unless it fails
// (error 64: the caller still holds it).
uint16_t TxInsertRun(TXControlData *cd, uint16_t font, uint16_t start, uint16_t length, int32_t offset, uint32_t color,
                     uint16_t hotSpot, uint8_t hotFlags, uint16_t slot) {
    std::vector<TxCharRun> runs = TxReadRuns(cd);
    if (runs.empty())
        return kErrNoRuns;
    const uint16_t s = start ? start : 1;
    std::vector<uint16_t> release; // applied once the table is written
    long c = TxRunAtPosition(runs.data(), start ? start - 1u : 0u, static_cast<uint16_t>(runs.size())) - 1;
    TxCharRun &rc = runs[static_cast<size_t>(c)];
    if (rc.length == 0 && (runs.size() == 1 || length == 0)) {
        TxCharRun old = rc;
        rc.font = font;
        rc.start = s;
        rc.length = length;
        TakeAttributes(rc, old, offset, color, hotSpot, hotFlags, slot);
        TxWriteRuns(cd, runs);
        TxReleaseFont(old.font);
        return 0;
    }
    if (rc.length == 0) {
        release.push_back(rc.font);
        runs.erase(runs.begin() + c);
        c--;
    }
    if (c >= 0 && length == 0 && HasAttributes(runs[static_cast<size_t>(c)], font, offset, color, hotSpot, slot)) {
        TxWriteRuns(cd, runs);
        for (uint16_t f : release)
            TxReleaseFont(f);
        TxReleaseFont(font);
        return 0;
    }
    TxCharRun nr{};
    nr.font = font;
    nr.start = s;
    nr.length = length;
    uint16_t tailRef = 0;
    if (c < 0 || s <= 1) {
        // First: the run that held those characters gives them up.
        TakeAttributes(nr, runs[0], offset, color, hotSpot, hotFlags, slot);
        runs[0].length = static_cast<uint16_t>(runs[0].length - std::min<uint16_t>(length, runs[0].length));
        runs.insert(runs.begin(), nr);
        if (runs.size() > 1 && runs[1].length == 0 && cd->textLength > 0) {
            release.push_back(runs[1].font);
            runs.erase(runs.begin() + 1);
        }
    } else {
        TxCharRun &prev = runs[static_cast<size_t>(c)];
        const int end = prev.start + prev.length; // position after prev
        TakeAttributes(nr, prev, offset, color, hotSpot, hotFlags, slot);
        if (s == end) {
            runs.insert(runs.begin() + c + 1, nr);
        } else if (s + length == end) {
            prev.length = static_cast<uint16_t>(prev.length - length);
            runs.insert(runs.begin() + c + 1, nr);
            if (prev.length == 0) {
                release.push_back(prev.font);
                runs.erase(runs.begin() + c);
            }
        } else {
            TxCharRun tail = prev;
            tail.start = static_cast<uint16_t>(s + length);
            tail.length = static_cast<uint16_t>(end - (s + length));
            prev.length = static_cast<uint16_t>(s - prev.start);
            if (ErrorOf(TxRegisterFont(nullptr, tail.font, nullptr)))
                return kErrRunGrow;
            tailRef = tail.font;
            runs.insert(runs.begin() + c + 1, nr);
            runs.insert(runs.begin() + c + 2, tail);
        }
    }
    uint16_t pos = 1;
    for (TxCharRun &r : runs) {
        r.start = pos;
        pos = static_cast<uint16_t>(pos + r.length);
    }
    if (!TxWriteRuns(cd, runs)) {
        if (tailRef)
            TxReleaseFont(tailRef);
        return kErrRunGrow;
    }
    for (uint16_t f : release)
        TxReleaseFont(f);
    return 0;
}

void TxRemoveRuns(std::vector<TxCharRun> &runs, size_t i, size_t j) {
    for (size_t k = i; k <= j; k++)
        TxReleaseFont(runs[k].font);
    if (i > 0 && j + 1 < runs.size() && RunsAgree(runs[i - 1], runs[j + 1])) {
        runs[i - 1].length = static_cast<uint16_t>(runs[i - 1].length + runs[j + 1].length);
        TxReleaseFont(runs[j + 1].font);
        j++;
    }
    runs.erase(runs.begin() + static_cast<long>(i), runs.begin() + static_cast<long>(j) + 1);
}

uint16_t TxDropEmptyRuns(TXControlData *cd, uint16_t a, uint16_t b) {
    if (!cd->charRuns || cd->charRunCount == 0)
        return kErrNoRuns;
    std::vector<TxCharRun> runs = TxReadRuns(cd);
    size_t from = 0, to = runs.size() - 1;
    if (!(a <= 1 && b >= cd->textLength)) {
        from = static_cast<size_t>(TxRunAtPosition(runs.data(), a, cd->charRunCount) - 1);
        to = static_cast<size_t>(TxRunAtPosition(runs.data(), b, cd->charRunCount) - 1);
    }
    for (size_t k = to + 1; k-- > from;) {
        if (runs.size() > 1 && k < runs.size() && runs[k].length == 0)
            TxRemoveRuns(runs, k, k);
    }
    uint16_t pos = 1;
    for (TxCharRun &r : runs) {
        r.start = pos;
        pos = static_cast<uint16_t>(pos + r.length);
    }
    TxWriteRuns(cd, runs);
    return 0;
}

std::vector<uint16_t> TxSelectionFonts(const TXControlData *cd) {
    std::vector<uint16_t> fonts;
    std::vector<TxCharRun> runs = TxReadRuns(cd);
    if (runs.empty())
        return fonts;
    uint16_t lo = std::min(cd->selCaret, cd->selAnchor), hi = std::max(cd->selCaret, cd->selAnchor);
    const uint16_t count = static_cast<uint16_t>(runs.size());
    int first = TxRunAtPosition(runs.data(), lo + 1u, count);
    int last = lo == hi ? first : TxRunAtPosition(runs.data(), hi, count);
    if (last > first && runs[static_cast<size_t>(last - 1)].length == 0)
        last--;
    for (int i = first; i <= last; i++) {
        uint16_t f = runs[static_cast<size_t>(i - 1)].font;
        if (std::find(fonts.begin(), fonts.end(), f) == fonts.end())
            fonts.push_back(f);
    }
    return fonts;
}

uint16_t TxApplyCharFormat(TXControlData *cd, const TxFontRecord *records, int count, int32_t offset, uint32_t color,
                           uint16_t hotSpot, HDC measure) {
    uint16_t lo = std::min(cd->selCaret, cd->selAnchor), hi = std::max(cd->selCaret, cd->selAnchor);
    if (lo == hi || !cd->charRuns)
        return 0;
    std::vector<uint16_t> old;
    if (records) {
        old = TxSelectionFonts(cd);
        if (static_cast<int>(old.size()) > count)
            old.resize(static_cast<size_t>(count));
    }
    // Split so that the selection begins and ends on run boundaries.
    std::vector<TxCharRun> runs = TxReadRuns(cd);
    std::vector<TxCharRun> split;
    std::vector<uint16_t> added;
    bool refused = false;
    for (const TxCharRun &r : runs) {
        int first = r.start, end = r.start + r.length; // end: after the run
        int cuts[2] = {lo + 1, hi + 1};
        int from = first;
        for (int cut : cuts) {
            if (cut > from && cut < end) {
                TxCharRun piece = r;
                piece.start = static_cast<uint16_t>(from);
                piece.length = static_cast<uint16_t>(cut - from);
                split.push_back(piece);
                from = cut;
                if (ErrorOf(TxRegisterFont(nullptr, r.font, nullptr)))
                    refused = true;
                else
                    added.push_back(r.font);
            }
        }
        TxCharRun rest = r;
        rest.start = static_cast<uint16_t>(from);
        rest.length = static_cast<uint16_t>(end - from);
        split.push_back(rest);
    }
    if (refused || !TxWriteRuns(cd, split)) {
        for (uint16_t f : added)
            TxReleaseFont(f);
        return kErrSplit;
    }
    uint16_t error = 0;
    for (TxCharRun &r : split) {
        if (r.start < lo + 1 || r.start + r.length - 1 > hi || r.length == 0)
            continue;
        if (offset != TX_OFFSET_UNCHANGED)
            r.offset = offset;
        if (color != TX_COLOR_UNCHANGED)
            r.color = color;
        if (hotSpot != TX_ID_UNCHANGED)
            r.hotSpot = hotSpot;
        if (records) {
            auto m = std::find(old.begin(), old.end(), r.font);
            if (m != old.end()) {
                uint32_t reg = TxRegisterFont(&records[m - old.begin()], 0, measure);
                if (ErrorOf(reg)) {
                    error = ErrorOf(reg);
                    break;
                }
                TxReleaseFont(r.font);
                r.font = LOWORD(reg);
            }
        }
    }
    TxMergeRuns(split);
    TxWriteRuns(cd, split); // never larger than the split table
    return error;
}

uint16_t TxSetTypingFormat(TXControlData *cd, const TxFontRecord *record, int32_t offset, uint32_t color,
                           uint16_t hotSpot, uint8_t hotFlags, uint16_t slot, HDC measure) {
    std::vector<TxCharRun> runs = TxReadRuns(cd);
    if (runs.empty())
        return kErrNoRuns;
    const TxCharRun &at =
        runs[static_cast<size_t>(TxRunAtPosition(runs.data(), cd->selCaret, static_cast<uint16_t>(runs.size())) - 1)];
    uint32_t reg = TxRegisterFont(record, record ? 0 : at.font, measure);
    if (ErrorOf(reg))
        return ErrorOf(reg);
    uint16_t font = LOWORD(reg);
    if (slot != TX_ID_UNCHANGED && slot != at.slot) {
        if (!record) {
            uint16_t slotFont = 0;
            TxLayoutRecord(cd, slot, &slotFont);
            if (slotFont && slotFont != font && !ErrorOf(TxRegisterFont(nullptr, slotFont, nullptr))) {
                TxReleaseFont(font);
                font = slotFont;
            }
        } else {
            slot = TxLayoutForFont(cd, record, font, slot);
        }
    }
    uint16_t e =
        TxInsertRun(cd, font, static_cast<uint16_t>(cd->selCaret + 1), 0, offset, color, hotSpot, hotFlags, slot);
    if (e)
        TxReleaseFont(font);
    return e;
}

namespace {

constexpr size_t kTypingBatch = 10;

// Keyboard messages already queued for the focused control join the typed
// character: up to ten characters go in as one edit.
void CollectQueued(HWND window, std::string *chars) {
    if (!window || GetFocus() != window)
        return;
    MSG msg;
    while (chars->size() < kTypingBatch &&
           PeekMessageA(&msg, window, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE | PM_NOYIELD)) {
        TranslateMessage(&msg);
        if (msg.message != WM_CHAR)
            continue; // taken out, and goes no further
        char c = static_cast<char>(msg.wParam);
        if (c == kBackspace) {
            if (!chars->empty())
                chars->pop_back();
            break;
        }
        if (c == kEnter)
            c = (GetKeyState(VK_SHIFT) & 0x8000) ? kLineBreak : kParagraphEnd;
        else if (c == '-' && (GetKeyState(VK_CONTROL) & 0x8000))
            c = kOptionalHyphen;
        else if (static_cast<unsigned char>(c) < ' ' && c != kTab)
            continue;
        chars->push_back(c);
    }
}

} // namespace

// Typing one character (from the keyboard, or a picture's insertion), with
// the characters queued behind it. Hot-spot protection is the input
// handler's.
uint32_t TxInsertChar(TXControlData *cd, char ch) {
    if (!cd->text)
        return Result(0, kErrTypeNoText);
    unsigned char u = static_cast<unsigned char>(ch);
    if (u <= 7 || (u >= 10 && u <= 12) || (u >= 14 && u <= 31))
        return 0;
    uint16_t lo = std::min(cd->selCaret, cd->selAnchor), hi = std::max(cd->selCaret, cd->selAnchor);
    if (lo != hi) {
        if (cd->styleFlags & kOptionKeepSelection) {
            cd->selAnchor = cd->selCaret;
        } else {
            cd->selCaret = hi;
            cd->selAnchor = hi;
            uint16_t e = TxReplaceText(cd, -(hi - lo), nullptr, false);
            if (e)
                return Result(0, e);
            if (ch == kBackspace)
                return 2;
        }
    }
    if (ch == kBackspace) {
        if (cd->selCaret == 0)
            return 0;
        cd->selAnchor = cd->selCaret;
        uint16_t e = TxReplaceText(cd, -1, nullptr, false);
        if (e)
            return Result(0, e);
        cd->stateFlags |= kStateDeleted;
        return 2;
    }
    if (ch == kEnter)
        ch = (GetKeyState(VK_SHIFT) & 0x8000) ? kLineBreak : kParagraphEnd;
    else if (ch == '-' && (GetKeyState(VK_CONTROL) & 0x8000))
        ch = kOptionalHyphen;
    std::string text = TxReadText(cd);
    const uint16_t caret = cd->selCaret;
    if (ch == kOptionalHyphen) {
        auto mark = [&](int i) {
            return i >= 0 && i < static_cast<int>(text.size()) &&
                   (text[static_cast<size_t>(i)] == kGroupMark || text[static_cast<size_t>(i)] == kHyphenPoint ||
                    text[static_cast<size_t>(i)] == kOptionalHyphen);
        };
        if (mark(caret) || mark(caret - 1))
            return 0;
    }
    std::string chars(1, ch);
    CollectQueued(cd->window, &chars);
    if (chars.empty())
        return 0;
    TxCleanHyphenWord(cd);
    const uint16_t at = cd->selCaret;
    text = TxReadText(cd);
    const int n = static_cast<int>(chars.size());
    bool overtype = (cd->styleFlags & kOptionOvertype) && at < cd->textLength && text[at] != kParagraphEnd &&
                    text[at] != kLineBreak && chars.find_first_of("\n\v") == std::string::npos;
    if (overtype && at + n > cd->textLength) {
        // What lies before the end is overwritten, the rest inserted.
        const int room = cd->textLength - at;
        if (cd->textLength + (n - room) > cd->textLimit) {
            MessageBeep(0);
            return 0;
        }
        uint16_t e = TxReplaceText(cd, room, chars.data(), true);
        if (!e)
            e = TxReplaceText(cd, n - room, chars.data() + room, false);
        if (e)
            return Result(0, e);
    } else {
        if (!overtype && cd->textLength + n > cd->textLimit) {
            MessageBeep(0);
            return 0;
        }
        uint16_t e = TxReplaceText(cd, n, chars.data(), overtype);
        if (e)
            return Result(0, e);
    }
    if (n == 1 && ch != ' ' && ch != kTab && ch != kParagraphEnd && ch != kLineBreak)
        cd->stateFlags |= kStateTypedOne;
    return 2;
}

} // namespace tx
