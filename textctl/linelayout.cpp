// Line layout: one line of text at a time, measured on the reference
// context with the fonts of its runs, broken at the paragraph's width, and
// the per-character advances that painting and caret placement use.
//
// Widths are twips; heights, ascents and baselines are vertical units.
// Absolute line spacing (bit 15 of the spacing word) is an at-least height
// in twips, like the paragraph's space before and after.
#include <algorithm>
#include <cstring>

#include "platform/base/byteio.h"
#include "textctl/txprivate.h"

namespace tx {

namespace {

constexpr int kLeftAt = 2, kRightAt = 6, kFirstAt = 10, kBeforeAt = 14, kAfterAt = 18, kSpacingAt = 22, kTabsAt = 24;
constexpr uint16_t kSpacingAbsolute = 0x8000;
constexpr uint16_t kSpacingValue = 0x7FFF;
constexpr uint16_t kPictureMask = 0x3FFF;
constexpr int kPercent = 100;
constexpr uint8_t kTabRight = 2, kTabCentre = 3, kTabDecimal = 4;
constexpr int kAdvanceStep = 128;

bool IsMarker(char c) { return c == kGroupMark || c == kHyphenPoint || c == kOptionalHyphen; }
bool EndsWord(char c) {
    return c == ' ' || c == kTab || c == kParagraphEnd || c == kLineBreak || c == 0 || IsMarker(c);
}
bool IsBlank(char c) { return c == ' ' || c == kTab || c == kParagraphEnd || c == kLineBreak; }

struct Format {
    uint16_t flags;
    int32_t left, right, firstLine, before, after;
    uint16_t spacing;
    uint8_t tabKind[kTabStops];
    int32_t tabPos[kTabStops];
};

bool LoadFormat(uint16_t id, Format *f) {
    uint8_t b[kParaFormatSize];
    if (!TxParagraphFormatData(id, b))
        return false;
    f->flags = kst::LoadLE16(b);
    f->left = static_cast<int32_t>(kst::LoadLE32(b + kLeftAt));
    f->right = static_cast<int32_t>(kst::LoadLE32(b + kRightAt));
    f->firstLine = static_cast<int32_t>(kst::LoadLE32(b + kFirstAt));
    f->before = static_cast<int32_t>(kst::LoadLE32(b + kBeforeAt));
    f->after = static_cast<int32_t>(kst::LoadLE32(b + kAfterAt));
    f->spacing = kst::LoadLE16(b + kSpacingAt);
    for (int i = 0; i < kTabStops; i++) {
        f->tabKind[i] = b[kTabsAt + 3 * i];
        f->tabPos[i] = kst::LoadLE16(b + kTabsAt + 3 * i + 1);
    }
    return true;
}

// The first tab stop beyond x (both relative to the line's x start), or -1.
int NextStop(const Format &f, int32_t xStart, int32_t x) {
    for (int i = 0; i < kTabStops; i++) {
        if (f.tabKind[i] == 0)
            continue;
        if (f.left + f.tabPos[i] - xStart > x)
            return i;
    }
    return -1;
}

// The 0-based index of the run holding character o (the last run at the
// text end).
size_t RunOf(const std::vector<TxCharRun> &runs, uint32_t o) {
    for (size_t i = 0; i < runs.size(); i++)
        if (runs[i].length > 0 && static_cast<uint32_t>(runs[i].start) + runs[i].length - 1 >= o + 1)
            return i;
    return runs.empty() ? 0 : runs.size() - 1;
}

// Measures pieces of text run by run on the reference context, keeping the
// line's ascent, descent and leading.
class Measurer {
  public:
    Measurer(HDC dc, const TxStores &st) : dc_(dc), st_(st) {}
    ~Measurer() {
        if (selected_)
            SelectObject(dc_, old_);
    }
    Measurer(const Measurer &) = delete;
    Measurer &operator=(const Measurer &) = delete;

    bool Metrics(size_t run, TxLine *line) {
        if (run >= st_.runs.size())
            return false;
        TEXTMETRICA tm{};
        if (!TxFontMetricsOf(st_.runs[run].font, &tm))
            return false;
        int32_t off = st_.runs[run].offset / TxVerticalDivisor();
        line->ascent = std::max<int32_t>(line->ascent, tm.tmAscent + off);
        line->descent = std::max<int32_t>(line->descent, tm.tmDescent - off);
        line->leading = std::max<int32_t>(line->leading, tm.tmInternalLeading);
        line->firstRun = std::min<uint16_t>(line->firstRun, static_cast<uint16_t>(run + 1));
        line->lastRun = std::max<uint16_t>(line->lastRun, static_cast<uint16_t>(run + 1));
        return true;
    }

    // Width of [a, b), which holds no tab or marker; -1 when a font is missing.
    int32_t Width(uint16_t a, uint16_t b, TxLine *line) {
        int32_t w = 0;
        while (a < b) {
            size_t r = RunOf(st_.runs, a);
            const TxCharRun &run = st_.runs[r];
            uint16_t runEnd = static_cast<uint16_t>(run.start - 1 + run.length);
            uint16_t e = std::min<uint16_t>(b, std::max<uint16_t>(runEnd, static_cast<uint16_t>(a + 1)));
            if (!Select(run.font) || !Metrics(r, line))
                return -1;
            SIZE size{};
            GetTextExtentPoint32A(dc_, st_.text.data() + a, e - a, &size);
            w += size.cx;
            a = e;
        }
        return w;
    }

    int32_t CharWidth(uint16_t o, char c) {
        size_t r = RunOf(st_.runs, o);
        if (r >= st_.runs.size() || !Select(st_.runs[r].font))
            return 0;
        SIZE size{};
        GetTextExtentPoint32A(dc_, &c, 1, &size);
        return size.cx;
    }

  private:
    bool Select(uint16_t font) {
        if (selected_ && font == font_)
            return true;
        HFONT f = TxDeviceFont(font, kFontDisplay);
        if (!f)
            return false;
        HGDIOBJ prev = SelectObject(dc_, f);
        if (!selected_)
            old_ = prev;
        selected_ = true;
        font_ = font;
        return true;
    }

    HDC dc_;
    const TxStores &st_;
    HGDIOBJ old_;
    bool selected_ = false;
    uint16_t font_ = 0;
};

// Asks the host's callback for a break inside the word [i, j) of a line
// starting at s, where `fits` of its characters fit; inserts the marker (or
// the respelling) it asks for. True when the text changed.
bool HyphenateWord(TXControlData *cd, const TxStores &st, uint16_t s, uint16_t i, uint16_t j, int fits) {
    const char *text = st.text.data();
    const uint16_t len = static_cast<uint16_t>(st.text.size());
    uint16_t ws = i, we = j;
    while (ws > 0 && !IsBlank(text[ws - 1u]))
        ws--;
    while (we < len && !IsBlank(text[we]))
        we++;
    std::string word;
    std::vector<uint16_t> at; // text offset of each word character
    int before = 0;           // characters of the word on earlier lines
    for (uint16_t o = ws; o < we; o++) {
        if (IsMarker(text[o]))
            continue;
        if (o < s)
            before++;
        word += text[o];
        at.push_back(o);
    }
    if (word.empty() || static_cast<int>(word.size()) > kHyphenWordMax)
        return false;
    int k = 0;
    for (uint16_t o = ws; o < i; o++)
        k += !IsMarker(text[o]);
    k += fits;
    char buffer[kHyphenWordMax + 1] = {};
    char out[kHyphenOutSize] = {};
    std::memcpy(buffer, word.data(), word.size());
    LONG h = cd->hyphenCallback(buffer, k, static_cast<int>(word.size()), out, 0);
    out[kHyphenOutSize - 1] = 0;
    if (h <= before || h > k || h >= static_cast<LONG>(word.size()))
        return false;
    const size_t outLen = std::strlen(out);
    uint16_t p = at[static_cast<size_t>(h)];
    std::string insert;
    int removed = 0;
    if (outLen == 0) {
        insert.assign(1, kHyphenPoint);
    } else {
        // The respelled word, with a group mark after its first h characters,
        // replaces the word from its first character on this line; what an
        // earlier line shows must stay as it is.
        if (outLen <= static_cast<size_t>(h) || word.compare(0, static_cast<size_t>(before), out, before) != 0)
            return false;
        p = at[static_cast<size_t>(before)];
        insert.assign(out + before, static_cast<size_t>(h - before));
        insert += kGroupMark;
        insert.append(out + h, outLen - static_cast<size_t>(h));
        removed = we - p;
    }
    if (cd->textLength - removed + static_cast<int>(insert.size()) > cd->textLimit)
        return false;
    const uint16_t caret = cd->selCaret, anchor = cd->selAnchor;
    cd->selCaret = cd->selAnchor = static_cast<uint16_t>(p + removed);
    if (removed && TxReplaceText(cd, -removed, nullptr, false))
        return false;
    if (TxReplaceText(cd, static_cast<int>(insert.size()), insert.data(), false))
        return false;
    const int shift = static_cast<int>(insert.size()) - removed;
    auto moved = [&](uint16_t q) { return static_cast<uint16_t>(q > p ? std::max<int>(p, q + shift) : q); };
    cd->selCaret = moved(caret);
    cd->selAnchor = moved(anchor);
    return true;
}

} // namespace

namespace {

// Deletes the character at offset o; caret and anchor follow.
void DeleteAt(TXControlData *cd, uint16_t o) {
    const uint16_t caret = cd->selCaret, anchor = cd->selAnchor;
    cd->selCaret = cd->selAnchor = static_cast<uint16_t>(o + 1);
    if (TxReplaceText(cd, -1, nullptr, false)) {
        cd->selCaret = caret;
        cd->selAnchor = anchor;
        return;
    }
    cd->selCaret = static_cast<uint16_t>(caret > o ? caret - 1 : caret);
    cd->selAnchor = static_cast<uint16_t>(anchor > o ? anchor - 1 : anchor);
}

// The word [ws, we) around a caret position.
void WordAround(const std::string &text, uint16_t p, uint16_t *ws, uint16_t *we) {
    *ws = *we = std::min<uint16_t>(p, static_cast<uint16_t>(text.size()));
    while (*ws > 0 && !IsBlank(text[*ws - 1u]))
        (*ws)--;
    while (*we < text.size() && !IsBlank(text[*we]))
        (*we)++;
}

// A restore request for the group mark at g in the word [ws, we): the host
// writes the word's unhyphenated form, which replaces the word; without an
// answer only the mark goes.
void RestoreGroup(TXControlData *cd, const std::string &text, uint16_t ws, uint16_t we, uint16_t g) {
    std::string word;
    int count = 0;
    for (uint16_t o = ws; o < we; o++) {
        if (IsMarker(text[o]))
            continue;
        word += text[o];
        if (o < g)
            count++;
    }
    char out[kHyphenOutSize] = {};
    if (!word.empty() && static_cast<int>(word.size()) <= kHyphenWordMax) {
        char buffer[kHyphenWordMax + 1] = {};
        std::memcpy(buffer, word.data(), word.size());
        cd->hyphenCallback(buffer, count, static_cast<int>(word.size()), out, 1);
        out[kHyphenOutSize - 1] = 0;
    }
    const size_t outLen = std::strlen(out);
    const int grow = static_cast<int>(outLen) - (we - ws);
    if (outLen == 0 || cd->textLength + grow > cd->textLimit) {
        DeleteAt(cd, g);
        return;
    }
    // Characters of the word before the caret stay before it.
    auto follow = [&](uint16_t q) -> uint16_t {
        if (q >= we)
            return static_cast<uint16_t>(q + grow);
        if (q <= ws)
            return q;
        int before = 0;
        for (uint16_t o = ws; o < q; o++)
            before += !IsMarker(text[o]);
        return static_cast<uint16_t>(ws + std::min<int>(before, static_cast<int>(outLen)));
    };
    const uint16_t caret = follow(cd->selCaret), anchor = follow(cd->selAnchor);
    cd->selAnchor = ws;
    cd->selCaret = we;
    if (!(TxReplaceSelection(cd->window, cd, out, false) & 0xFFFF))
        return;
    cd->selCaret = caret;
    cd->selAnchor = anchor;
}

} // namespace

void TxCleanHyphenWord(TXControlData *cd) {
    if (!cd->hyphenCallback || !cd->text)
        return;
    std::string text = TxReadText(cd);
    uint16_t ws = 0, we = 0;
    WordAround(text, cd->selCaret, &ws, &we);
    for (uint16_t o = we; o-- > ws;)
        if (text[o] == kHyphenPoint)
            DeleteAt(cd, o);
    // Each group the host respelled goes back to the word's plain form.
    for (int guard = 0; guard < kHyphenWordMax; guard++) {
        text = TxReadText(cd);
        WordAround(text, cd->selCaret, &ws, &we);
        uint16_t g = ws;
        while (g < we && text[g] != kGroupMark)
            g++;
        if (g >= we)
            break;
        RestoreGroup(cd, text, ws, we, g);
    }
}

bool TxReadStores(const TXControlData *cd, TxStores *st) {
    if (!cd->text || !cd->charRuns || !cd->paraRuns)
        return false;
    st->text = TxReadText(cd);
    st->runs = TxReadRuns(cd);
    st->paras = TxReadParaRuns(cd);
    return !st->runs.empty() && !st->paras.empty();
}

uint32_t TxLayoutLine(TXControlData *cd, const TxStores &st, HDC ref, uint16_t s, TxLine *out) {
    const uint16_t len = static_cast<uint16_t>(st.text.size());
    const char *text = st.text.data();
    TxLine line;
    line.first = s;
    int p = TxParaAtPosition(st.paras.data(), s, static_cast<uint16_t>(st.paras.size())) - 1;
    line.para = static_cast<uint16_t>(p + 1);
    const TxParaRun &para = st.paras[static_cast<size_t>(p)];
    Format f;
    if (!LoadFormat(para.format, &f))
        return 0;
    const bool firstLine = s + 1 == para.first && !(s == 0 && TxContinuesParagraph(cd));
    const int32_t xStart = f.left + (firstLine ? f.firstLine : 0);
    const int32_t avail = cd->formatRect.right - cd->formatRect.left - xStart - f.right;
    line.available = avail;
    line.firstRun = 0xFFFF;
    line.lastRun = 0;
    Measurer m(ref, st);
    // An empty line is as high as the font at its start.
    size_t startRun = RunOf(st.runs, s < len ? s : (s ? s - 1 : 0));
    if (!m.Metrics(startRun, &line))
        return 0;

    const char sep = TxState().decimalSeparator;
    int32_t x = 0, textWidth = 0;
    int spaces = 0;
    bool hasTab = false;
    int pendingKind = 0;
    int32_t pendingStop = 0;
    int32_t breakHyphen = 0; // a hyphen's width when the line breaks after a marker
    uint16_t i = s;
    bool clippedWord = false;
    uint16_t wordStart = 0, wordEnd = 0;
    int32_t wordWidth = 0;
    for (;;) {
        if (i >= len) {
            break;
        }
        const char c = text[i];
        if (c == kParagraphEnd || c == kLineBreak) {
            i++;
            line.ended = true;
            break;
        }
        if (c == ' ') {
            spaces++;
            x += m.CharWidth(i, ' ');
            breakHyphen = 0;
            i++;
            continue;
        }
        if (c == kTab) {
            hasTab = true;
            pendingKind = 0;
            int stop = NextStop(f, xStart, x);
            int32_t stopX = stop < 0 ? 0 : f.left + f.tabPos[stop] - xStart;
            if (stop < 0 || stopX > avail) {
                // The line ends before the tab; one opening the line is
                // taken, so that the next line moves on.
                if (i == s)
                    i++;
                break;
            }
            uint8_t kind = f.tabKind[stop];
            if (kind == kTabRight || kind == kTabCentre || kind == kTabDecimal) {
                pendingKind = kind;
                pendingStop = stopX;
            } else {
                x = stopX;
            }
            textWidth = x;
            breakHyphen = 0;
            i++;
            continue;
        }
        if (IsMarker(c)) {
            i++;
            continue;
        }
        // A word: to the next blank or marker.
        uint16_t j = i;
        while (j < len && !EndsWord(text[j]))
            j++;
        const bool markerEnd = j < len && IsMarker(text[j]);
        TxLine probe = line;
        int32_t ww = m.Width(i, j, &probe);
        if (ww < 0)
            return 0;
        int32_t hy = markerEnd ? m.CharWidth(j, '-') : 0;
        int32_t wordX = x;
        if (pendingKind) {
            int32_t shift = ww;
            if (pendingKind == kTabCentre) {
                shift = ww / 2;
            } else if (pendingKind == kTabDecimal) {
                uint16_t d = i;
                while (d < j && text[d] != sep)
                    d++;
                TxLine unused = probe;
                shift = m.Width(i, d, &unused);
            }
            wordX = std::max(x, pendingStop - shift);
            pendingKind = 0;
        }
        const bool tooWide = wordX + ww + hy > avail;
        const bool tooMany = j - s > cd->lineLimit;
        if (tooWide || tooMany) {
            // A marker of this word already on the line gives the break.
            bool markerOnLine = false;
            for (uint16_t q = i; q > s && !IsBlank(text[q - 1u]) && !markerOnLine; q--)
                markerOnLine = IsMarker(text[q - 1u]);
            if (cd->hyphenCallback && (cd->styleFlags & kStyleHyphenate) && !markerEnd && !markerOnLine) {
                // How many of the word's characters fit before a hyphen.
                int fits = 0;
                int32_t room = avail - wordX - m.CharWidth(i, '-');
                for (uint16_t q = i; q < j && fits < cd->lineLimit; q++) {
                    room -= m.CharWidth(q, text[q]);
                    if (room < 0)
                        break;
                    fits++;
                }
                if (HyphenateWord(cd, st, s, i, j, fits))
                    return Result(kLayoutTextChanged, 0);
            }
            if (i > s) {
                // The line ends before the word; its spaces stay on it.
                line.width = textWidth + breakHyphen;
                break;
            }
            clippedWord = true;
            wordStart = i;
            wordEnd = j;
            wordWidth = ww;
            line.ascent = probe.ascent;
            line.descent = probe.descent;
            line.leading = probe.leading;
            line.firstRun = probe.firstRun;
            line.lastRun = probe.lastRun;
            x = wordX + ww;
            textWidth = x;
            i = j;
            if (markerEnd)
                i++;
            while (i < len && text[i] == ' ') {
                spaces++;
                i++;
            }
            if (i < len && (text[i] == kParagraphEnd || text[i] == kLineBreak)) {
                i++;
                line.ended = true;
            }
            break;
        }
        line.ascent = probe.ascent;
        line.descent = probe.descent;
        line.leading = probe.leading;
        line.firstRun = probe.firstRun;
        line.lastRun = probe.lastRun;
        x = wordX + ww;
        textWidth = x;
        breakHyphen = hy;
        i = j;
        if (markerEnd)
            i++;
    }
    if (line.width == 0)
        line.width = textWidth;
    line.end = i;
    line.visFirst = s;
    line.visEnd = i;
    uint16_t align = f.flags & kAlignMask;
    uint16_t hidden = 0;
    if (clippedWord) {
        // Characters are cut from the end (left, justified), the start
        // (right) or alternately both ends (centred) until the rest fits.
        std::vector<int32_t> w;
        for (uint16_t k = wordStart; k < wordEnd; k++)
            w.push_back(m.CharWidth(k, text[k]));
        int a = 0, b = static_cast<int>(w.size());
        int32_t shown = wordWidth;
        bool fromEnd = true;
        while (b - a > 0 && (shown > avail || b - a > cd->lineLimit)) {
            bool cutEnd = align == kAlignRight ? false : (align == kAlignCentre ? fromEnd : true);
            if (cutEnd)
                shown -= w[static_cast<size_t>(--b)];
            else
                shown -= w[static_cast<size_t>(a++)];
            fromEnd = !fromEnd;
        }
        hidden = static_cast<uint16_t>(a + (static_cast<int>(w.size()) - b));
        if (hidden > kMaxHidden)
            return 0;
        line.visFirst = static_cast<uint16_t>(wordStart + a);
        line.visEnd = hidden ? static_cast<uint16_t>(wordStart + b) : i;
        line.overhang = wordWidth - shown;
        line.width = shown;
    }
    line.clip = static_cast<uint16_t>(align | hidden);
    line.flags = static_cast<uint16_t>((hasTab ? kLineHasTab : 0) | (spaces & 0x7FFF));
    if (align == kAlignRight)
        line.xStart = xStart + (avail - line.width);
    else if (align == kAlignCentre)
        line.xStart = xStart + (avail - line.width) / 2;
    else
        line.xStart = xStart;
    // Height and spacing.
    const int div = TxVerticalDivisor();
    int32_t natural = line.ascent + line.descent;
    int32_t h = natural;
    if (f.spacing & kSpacingAbsolute)
        h = std::max<int32_t>(natural, (f.spacing & kSpacingValue) / div);
    else
        h = natural * f.spacing / kPercent;
    int32_t above = h - natural;
    if (firstLine && s > 0) {
        above += f.before / div;
        h += f.before / div;
    }
    // Only the paragraph's last line takes the space after and the picture
    // (a line break ends a line, not the paragraph).
    const bool paragraphEnd = line.ended && text[i - 1u] == kParagraphEnd;
    if (paragraphEnd)
        h += f.after / div;
    if (paragraphEnd || (i >= len && !TxParagraphGoesOn(cd))) {
        line.picture = f.flags & kPictureMask;
        h += TxPictureHeight(line.picture);
    }
    line.height = h;
    line.baseline = above + line.ascent; // relative to the line top until stored
    if (line.firstRun == 0xFFFF)
        line.firstRun = line.lastRun = static_cast<uint16_t>(startRun + 1);
    *out = line;
    return Result(1, static_cast<uint16_t>(std::min<int32_t>(line.overhang, 0xFFFF)));
}

bool TxContinuesParagraph(const TXControlData *cd) {
    char separator = 0;
    TxWithData(cd->prevControl, [&](TXControlData *prev) { separator = prev->separator; });
    return separator != 0 && separator != kParagraphEnd;
}

bool TxParagraphGoesOn(const TXControlData *cd) {
    return cd->nextControl && (cd->styleFlags & kStyleContinues) && cd->separator != kParagraphEnd;
}

int32_t TxAvailableWidth(const TXControlData *cd, const TxStores &st, uint16_t s) {
    int p = TxParaAtPosition(st.paras.data(), s, static_cast<uint16_t>(st.paras.size())) - 1;
    const TxParaRun &para = st.paras[static_cast<size_t>(p)];
    Format f;
    if (!LoadFormat(para.format, &f))
        return 0;
    const bool firstLine = s + 1 == para.first && !(s == 0 && TxContinuesParagraph(cd));
    return cd->formatRect.right - cd->formatRect.left - f.left - (firstLine ? f.firstLine : 0) - f.right;
}

void TxHiddenSplit(const TxStores &, const TxLine &line, int *atStart, int *atEnd) {
    *atStart = line.visFirst - line.first;
    *atEnd = 0;
    int hidden = line.clip & kHiddenMask;
    if (hidden)
        *atEnd = hidden - *atStart;
}

uint16_t TxLineAdvances(TXControlData *cd, const TxStores &st, HDC ref, const TxLine &line,
                        std::vector<int32_t> *advances) {
    TxLibState &s = TxState();
    const int n = line.visEnd - line.visFirst;
    // The shared array grows in steps of 128 entries.
    uint32_t need = static_cast<uint32_t>(n + 1);
    if (need > s.advanceCount) {
        uint32_t grown = (need + kAdvanceStep - 1) / kAdvanceStep * kAdvanceStep;
        if (!s.advances) {
            s.advances = TxGlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, grown * 4);
            if (!s.advances)
                return kErrAdvanceGrow;
        } else if (!TxGlobalReAlloc(s.advances, grown * 4, GMEM_MOVEABLE | GMEM_ZEROINIT)) {
            return kErrAdvanceGrow;
        }
        s.advanceCount = grown;
    }
    auto *shared = static_cast<int32_t *>(GlobalLock(s.advances));
    if (!shared)
        return kErrAdvanceLock;
    Format f;
    if (!LoadFormat(st.paras[static_cast<size_t>(line.para - 1)].format, &f)) {
        GlobalUnlock(s.advances);
        return kErrLineFormat;
    }
    const char *text = st.text.data();
    const uint16_t len = static_cast<uint16_t>(st.text.size());
    std::vector<int32_t> adv(static_cast<size_t>(n), 0);
    int32_t widths[256];
    uint16_t widthFont = 0;
    int32_t overhang = 0;
    int32_t sum = 0;
    for (int k = 0; k < n; k++) {
        uint16_t o = static_cast<uint16_t>(line.visFirst + k);
        unsigned char c = static_cast<unsigned char>(text[o]);
        size_t r = RunOf(st.runs, o);
        uint16_t font = st.runs[r].font;
        if (font != widthFont) {
            TEXTMETRICA tm{};
            if (!TxFontWidths(font, widths) || !TxFontMetricsOf(font, &tm)) {
                GlobalUnlock(s.advances);
                return kErrFontLater;
            }
            overhang = tm.tmOverhang;
            widthFont = font;
        }
        int32_t a = c < ' ' ? 0 : widths[c] - overhang;
        if (c == ' ')
            a = widths[c] - overhang;
        adv[static_cast<size_t>(k)] = std::max(0, a);
    }
    // A marker ending the line inside a word shows as a hyphen.
    if (n > 0) {
        uint16_t last = static_cast<uint16_t>(line.visEnd - 1);
        if (IsMarker(text[last]) && last > 0 && !IsBlank(text[last - 1]) && last + 1 < len &&
            !IsBlank(text[last + 1])) {
            adv[static_cast<size_t>(n - 1)] = std::max(0, widths[static_cast<unsigned char>('-')] - overhang);
        }
        adv[static_cast<size_t>(n - 1)] += overhang;
    }
    // Trailing blanks are not part of the measured width.
    int measured = n;
    while (measured > 0 &&
           (text[line.visFirst + measured - 1] == ' ' || text[line.visFirst + measured - 1] == kParagraphEnd ||
            text[line.visFirst + measured - 1] == kLineBreak))
        measured--;
    for (int k = 0; k < measured; k++)
        sum += adv[static_cast<size_t>(k)];
    // Reconcile with the measured width in whole device pixels.
    if (!(line.flags & kLineHasTab) && measured > 1 && sum != line.width) {
        int32_t pixel = std::max<int32_t>(1, TxOnePixelX(ref));
        int32_t d = line.width - sum;
        int32_t each = d / pixel / (measured - 1) * pixel;
        int32_t rest = (d - each * (measured - 1)) / pixel;
        for (int k = 0; k < measured - 1; k++)
            adv[static_cast<size_t>(k)] += each;
        int sign = rest < 0 ? -1 : 1;
        for (int q = 0; q < std::abs(rest); q++) {
            int k = static_cast<int>(static_cast<int64_t>(q) * (measured - 1) / std::abs(rest));
            adv[static_cast<size_t>(k)] += sign * pixel;
        }
    }
    // Tabs: the distance to their stop, less what the stop aligns.
    if (line.flags & kLineHasTab) {
        const int32_t base = line.xStart;
        int32_t x = 0;
        for (int k = 0; k < n; k++) {
            uint16_t o = static_cast<uint16_t>(line.visFirst + k);
            if (text[o] != kTab) {
                x += adv[static_cast<size_t>(k)];
                continue;
            }
            int stop = NextStop(f, base, x);
            if (stop < 0) {
                adv[static_cast<size_t>(k)] = 0;
                continue;
            }
            int32_t to = f.left + f.tabPos[stop] - base;
            int32_t shift = 0;
            if (f.tabKind[stop] == kTabRight || f.tabKind[stop] == kTabCentre || f.tabKind[stop] == kTabDecimal) {
                for (int q = k + 1; q < n; q++) {
                    char cq = text[line.visFirst + q];
                    if (cq == kTab || cq == kParagraphEnd || cq == kLineBreak ||
                        (f.tabKind[stop] == kTabDecimal && cq == TxState().decimalSeparator))
                        break;
                    shift += adv[static_cast<size_t>(q)];
                }
                if (f.tabKind[stop] == kTabCentre)
                    shift /= 2;
            }
            adv[static_cast<size_t>(k)] = std::max<int32_t>(0, to - shift - x);
            x += adv[static_cast<size_t>(k)];
        }
    } else if ((f.flags & kAlignMask) == kAlignJustify && !line.ended && line.end < len && measured > 0) {
        int32_t free = line.available - line.width;
        int spaces = 0;
        for (int k = 0; k < measured; k++)
            spaces += text[line.visFirst + k] == ' ';
        if (free > 0 && spaces > 0) {
            for (int k = 0; k < measured; k++)
                if (text[line.visFirst + k] == ' ')
                    adv[static_cast<size_t>(k)] += free / spaces;
        } else if (free > 0 && measured > 1) {
            for (int k = 0; k < measured - 1; k++)
                adv[static_cast<size_t>(k)] += free / (measured - 1);
        }
    }
    if (!adv.empty())
        std::memcpy(shared, adv.data(), adv.size() * 4);
    shared[n] = 0;
    GlobalUnlock(s.advances);
    if (advances)
        advances->swap(adv);
    (void)cd;
    return 0;
}

int32_t TxXOfPosition(const TxLine &line, const std::vector<int32_t> &advances, uint16_t p) {
    int32_t x = line.xStart;
    int k = 0;
    for (uint16_t o = line.visFirst; o < p && k < static_cast<int>(advances.size()); o++, k++)
        x += advances[static_cast<size_t>(k)];
    return x;
}

uint16_t TxPositionAtX(const TxLine &line, const std::vector<int32_t> &advances, int32_t x) {
    int32_t cx = line.xStart;
    uint16_t p = line.visFirst;
    for (size_t k = 0; k < advances.size(); k++) {
        if (x < cx + advances[k] / 2)
            return p;
        cx += advances[k];
        p++;
    }
    return p;
}

uint16_t TxLineLastPosition(const TxStores &st, const TxLine &line) {
    const uint16_t len = static_cast<uint16_t>(st.text.size());
    if (line.clip & kHiddenMask)
        return line.visEnd;
    if (line.end >= len && !line.ended)
        return len;
    return line.end > line.first ? static_cast<uint16_t>(line.end - 1) : line.end;
}

bool TxFullTextExtent(TXControlData *cd, HDC ref, SIZE *size) {
    *size = SIZE{0, 0};
    TxStores st;
    if (!TxReadStores(cd, &st))
        return false;
    int32_t height = 0, width = 0;
    uint16_t start = 0;
    int retries = 0;
    // Every line but the last takes at least one character, so the text's
    // length bounds the lines.
    for (size_t lines = 0; lines <= st.text.size() + 1; lines++) {
        TxLine line;
        const uint32_t r = TxLayoutLine(cd, st, ref, start, &line);
        if (LOWORD(r) == kLayoutTextChanged && retries++ < 2) {
            if (!TxReadStores(cd, &st))
                return false;
            lines--;
            continue;
        }
        if (LOWORD(r) != 1)
            return false;
        height += line.height;
        width = std::max<int32_t>(width, line.xStart - cd->formatRect.left + line.width + line.overhang);
        const uint16_t len = static_cast<uint16_t>(st.text.size());
        if (line.end <= start && line.end < len)
            return false; // no progress
        start = line.end;
        if (start >= len && !line.ended)
            break;
    }
    size->cx = width;
    size->cy = height;
    return true;
}

} // namespace tx
