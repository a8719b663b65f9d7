// Caret motion: one routine takes a motion code and moves the caret or
// changes the selection over the stored lines, refusing to enter the hidden
// part of a clipped word. Vertical moves and clicks only name the line and
// ask the update driver (mode 0) to place the caret at the goal x.
#include <algorithm>

#include "textctl/txprivate.h"

namespace tx {

namespace {

enum Motion {
    kRight = 1,
    kRightExtend = 2,
    kLeft = 3,
    kLeftExtend = 4,
    kDown = 5,
    kDownExtend = 6,
    kUp = 7,
    kUpExtend = 8,
    kHome = 9,
    kHomeExtend = 10,
    kEnd = 11,
    kEndExtend = 12,
    kTextEnd = 13,
    kTextEndExtend = 14,
    kTextStart = 15,
    kTextStartExtend = 16,
    kNextWord = 17,
    kNextWordExtend = 18,
    kPrevWord = 19,
    kPrevWordExtend = 20,
    kClick = 21,
    kDrag = 22,
    kShiftClick = 23,
    kSelectWord = 24,
    kSelectLine = 25,
    kBackspaceStep = 26,
    kSelStartLine = 28,
    kCaretLineQuery = 29,
    kIntoView = 30,
    kOutsideQuery = 31,
    kWidest = 32,
    kBottom = 33,
    kPositionAt = 34,
};

constexpr uint32_t kNothing = 0, kSameLine = 1, kNewLine = 2, kNeighbour = 3;

bool IsBlank(char c) { return c == ' ' || c == kTab || c == kParagraphEnd || c == kLineBreak; }

uint32_t Refuse() {
    MessageBeep(0);
    return kNothing;
}

bool ClippedAtStart(const TxLine &l) {
    uint16_t a = l.clip & kAlignMask;
    return (l.clip & kHiddenMask) && (a == kAlignRight || a == kAlignCentre);
}
bool ClippedAtEnd(const TxLine &l) { return (l.clip & kHiddenMask) && (l.clip & kAlignMask) != kAlignRight; }

// The first line of the next control is clipped at its start, or the last
// line of the previous control at its end.
bool NeighbourClipped(HWND neighbour, bool firstLine) {
    HLOCAL h = neighbour ? TxDataHandle(neighbour) : HLOCAL();
    auto *n = h ? static_cast<TXControlData *>(LocalLock(h)) : nullptr;
    if (!n)
        return false;
    TxStores st;
    TxLineTable t;
    bool clipped = false;
    if (TxReadStores(n, &st) && TxReadLineTable(n, st, &t) && !t.lines.empty())
        clipped = firstLine ? ClippedAtStart(t.lines.front()) : ClippedAtEnd(t.lines.back());
    LocalUnlock(h);
    return clipped;
}

class Mover {
  public:
    Mover(TXControlData *cd, const TxStores &st, const TxLineTable &t) : cd_(cd), st_(st), t_(t) {
        line_ = LineOf(cd->selCaret);
    }

    size_t LineOf(uint16_t p) const {
        for (size_t i = 0; i < t_.lines.size(); i++)
            if (p >= t_.lines[i].first && p <= TxLineLastPosition(st_, t_.lines[i]))
                return i;
        return t_.lines.size() - 1;
    }
    const TxLine &Line() const { return t_.lines[line_]; }
    uint16_t Last(const TxLine &l) const { return std::min(TxLineLastPosition(st_, l), l.visEnd); }
    uint16_t Len() const { return static_cast<uint16_t>(st_.text.size()); }

    // Moves the caret; odd codes of a pair collapse the selection.
    uint32_t MoveTo(uint16_t p, bool extend) {
        const size_t before = line_;
        cd_->selCaret = p;
        if (!extend)
            cd_->selAnchor = p;
        line_ = LineOf(p);
        cd_->caretLine = static_cast<uint16_t>(line_ + 1);
        return line_ == before ? kSameLine : kNewLine;
    }

    // At the end of the last line: the end record decides.
    uint32_t PastTheEnd() {
        switch (t_.endRecord.clip) {
        case kEndBottom:
            return Refuse();
        case kEndNext:
            return NeighbourClipped(cd_->nextControl, true) ? Refuse() : kNeighbour;
        default:
            return kNothing;
        }
    }

    uint32_t Right(bool extend) {
        const TxLine &l = Line();
        const uint16_t c = cd_->selCaret;
        if (ClippedAtEnd(l) && c >= l.visEnd)
            return Refuse();
        if (c >= TxLineLastPosition(st_, l)) {
            if (line_ + 1 >= t_.lines.size())
                return PastTheEnd();
            const TxLine &next = t_.lines[line_ + 1];
            if (ClippedAtStart(next))
                return Refuse();
            return MoveTo(next.visFirst, extend);
        }
        return MoveTo(static_cast<uint16_t>(c + 1), extend);
    }

    uint32_t Left(bool extend, bool backspace) {
        const TxLine &l = Line();
        const uint16_t c = cd_->selCaret;
        if (c == 0) {
            if (!cd_->prevControl)
                return kNothing;
            return NeighbourClipped(cd_->prevControl, false) ? Refuse() : kNeighbour;
        }
        if (ClippedAtStart(l) && c <= l.visFirst)
            return Refuse();
        if (c <= l.first && line_ > 0 && ClippedAtEnd(t_.lines[line_ - 1]))
            return Refuse();
        if (backspace) {
            if (c <= l.first && line_ > 0)
                cd_->caretLine = static_cast<uint16_t>(line_);
            return kNewLine + (st_.text[c - 1u] == kParagraphEnd ? 1 : 0);
        }
        return MoveTo(static_cast<uint16_t>(c - 1), extend);
    }

    // Lands a word step, refusing the hidden part of a clipped line.
    uint32_t Land(uint16_t p, bool extend) {
        const TxLine &l = t_.lines[LineOf(p)];
        if (p < l.visFirst || p > std::max(Last(l), l.visFirst))
            return Refuse();
        return MoveTo(p, extend);
    }

    uint32_t NextWord(bool extend) {
        uint16_t p = cd_->selCaret;
        if (p >= Len())
            return PastTheEnd();
        while (p < Len() && !IsBlank(st_.text[p]))
            p++;
        while (p < Len() && IsBlank(st_.text[p]))
            p++;
        return Land(p, extend);
    }

    uint32_t PrevWord(bool extend) {
        uint16_t p = cd_->selCaret;
        if (p == 0) {
            if (!cd_->prevControl)
                return kNothing;
            return NeighbourClipped(cd_->prevControl, false) ? Refuse() : kNeighbour;
        }
        while (p > 0 && IsBlank(st_.text[p - 1u]))
            p--;
        while (p > 0 && !IsBlank(st_.text[p - 1u]))
            p--;
        return Land(p, extend);
    }

    uint32_t Vertical(bool down, bool extend) {
        TxLibState &s = TxState();
        if (s.goalX < 0)
            s.goalX = cd_->caretX;
        if (down && line_ + 1 >= t_.lines.size())
            return PastTheEnd();
        if (!down && line_ == 0) {
            if (!cd_->prevControl)
                return kNothing;
            return kNeighbour;
        }
        cd_->caretLine = static_cast<uint16_t>(down ? line_ + 2 : line_);
        cd_->stateFlags |= extend ? kStateGoalExtend : kStateGoalPlace;
        return kNewLine;
    }

    uint32_t Point(POINT pt, int code) {
        TxLibState &s = TxState();
        const bool drag = code == kDrag, click = code == kClick;
        const TxLine &lastLine = t_.lines.back();
        const int32_t closingTop = lastLine.top + lastLine.height;
        if (pt.y >= closingTop) {
            if (t_.endRecord.clip == kEndBottom) {
                cd_->caretLine = static_cast<uint16_t>(t_.lines.size());
                s.goalX = cd_->formatRect.right;
                cd_->stateFlags |= (click ? kStateGoalPlace : kStateGoalExtend) | kStatePointPlace;
                return kNewLine;
            }
            if (drag && t_.endRecord.clip == kEndNext)
                return kNothing;
            const uint16_t end = Last(lastLine);
            if (drag && cd_->selCaret == end)
                return kNothing;
            cd_->stateFlags |= kStatePointPlace;
            return MoveTo(end, !click);
        }
        if (pt.y < t_.lines.front().top) {
            if (!drag)
                return kNothing;
            cd_->caretLine = 1;
            s.goalX = 0;
            cd_->stateFlags |= kStateGoalExtend;
            return kNewLine;
        }
        size_t k = 0;
        for (size_t i = 0; i < t_.lines.size(); i++)
            if (t_.lines[i].top <= pt.y)
                k = i;
        const TxLine &l = t_.lines[k];
        s.goalX = std::min<int32_t>({std::max<int32_t>(pt.x, l.xStart), l.xStart + l.width, cd_->formatRect.right});
        cd_->caretLine = static_cast<uint16_t>(k + 1);
        cd_->stateFlags |= click ? kStateGoalPlace : kStateGoalExtend;
        return kNewLine;
    }

    uint32_t Select(POINT pt, bool word) {
        const TxLine &lastLine = t_.lines.back();
        if (pt.y >= lastLine.top + lastLine.height)
            return kNothing;
        const TxLine &l = Line();
        if (word && (pt.y < l.top || pt.y >= l.top + l.height || pt.x < l.xStart || pt.x > l.xStart + l.width))
            return kNothing;
        const uint16_t lo = l.visFirst, hi = Last(l);
        uint16_t a = lo, b = hi;
        if (word) {
            a = b = std::clamp(cd_->selCaret, lo, hi);
            while (a > lo && !IsBlank(st_.text[a - 1u]))
                a--;
            while (b < hi && !IsBlank(st_.text[b]))
                b++;
        }
        if (cd_->selAnchor == a && cd_->selCaret == b)
            return kSameLine;
        cd_->selAnchor = a;
        cd_->selCaret = b;
        cd_->stateFlags |= kStateWordSelection;
        cd_->styleFlags |= word ? kStyleWordSelection : kStyleLineSelection;
        return kNewLine;
    }

    uint32_t PositionAt(POINT pt) {
        size_t k = line_;
        if (pt.y < t_.lines[k].top)
            k = 0;
        for (; k + 1 < t_.lines.size(); k++)
            if (pt.y < t_.lines[k].top + t_.lines[k].height)
                break;
        std::vector<int32_t> adv;
        HDC ref = TxState().refContext;
        if (!ref || TxLineAdvances(cd_, st_, ref, t_.lines[k], &adv))
            return t_.lines[k].visFirst + 1u;
        return std::min(TxPositionAtX(t_.lines[k], adv, pt.x), Last(t_.lines[k])) + 1u;
    }

    uint32_t Run(const POINT *point, int code) {
        const bool extend = code % 2 == 0;
        if (code != kDown && code != kDownExtend && code != kUp && code != kUpExtend && code < kClick)
            TxState().goalX = -1;
        switch (code) {
        case kRight:
        case kRightExtend:
            return Right(extend);
        case kLeft:
        case kLeftExtend:
            return Left(extend, false);
        case kBackspaceStep:
            return Left(true, true);
        case kDown:
        case kDownExtend:
            return Vertical(true, extend);
        case kUp:
        case kUpExtend:
            return Vertical(false, extend);
        case kHome:
        case kHomeExtend:
            return MoveTo(Line().visFirst, extend) ? kSameLine : kNothing;
        case kEnd:
        case kEndExtend:
            return MoveTo(Last(Line()), extend) ? kSameLine : kNothing;
        case kTextEnd:
        case kTextEndExtend: {
            uint32_t r = MoveTo(Last(t_.lines.back()), extend);
            return t_.endRecord.clip == kEndNext ? kNeighbour : r;
        }
        case kTextStart:
        case kTextStartExtend: {
            uint32_t r = MoveTo(t_.lines.front().visFirst, extend);
            return cd_->prevControl ? kNeighbour : r;
        }
        case kNextWord:
        case kNextWordExtend:
            return NextWord(extend);
        case kPrevWord:
        case kPrevWordExtend:
            return PrevWord(extend);
        case kClick:
        case kDrag:
        case kShiftClick:
            return point ? Point(*point, code) : kNothing;
        case kSelectWord:
        case kSelectLine:
            return point ? Select(*point, code == kSelectWord) : kNothing;
        case kSelStartLine:
            return static_cast<uint32_t>(LineOf(std::min(cd_->selCaret, cd_->selAnchor)) + 1);
        case kCaretLineQuery:
            return static_cast<uint32_t>(line_ + 1);
        case kIntoView: {
            const TxLine &l = Line();
            if (cd_->selCaret < l.visFirst)
                return MoveTo(l.visFirst, false), kNewLine;
            if (cd_->selCaret > Last(l))
                return MoveTo(Last(l), false), kNewLine;
            return kSameLine;
        }
        case kOutsideQuery: {
            const TxLine &l = Line();
            if (cd_->selCaret > TxLineLastPosition(st_, l) || cd_->selCaret < l.first)
                return 2;
            return cd_->selCaret < l.visFirst || cd_->selCaret > Last(l) ? 1 : 0;
        }
        case kWidest:
            return static_cast<uint32_t>(TxWidestLine(cd_));
        case kBottom:
            return static_cast<uint32_t>(TxTextBottom(cd_));
        case kPositionAt:
            return point ? PositionAt(*point) : kNothing;
        default:
            return kNothing;
        }
    }

  private:
    TXControlData *cd_;
    const TxStores &st_;
    const TxLineTable &t_;
    size_t line_ = 0;
};

} // namespace

uint32_t TxMoveCaret(HWND, TXControlData *cd, const POINT *point, int code) {
    if (!cd->lines || !cd->text || !cd->charRuns || !cd->paraRuns)
        return kNothing;
    TxStores st;
    TxLineTable t;
    if (!TxReadStores(cd, &st) || !TxReadLineTable(cd, st, &t) || t.lines.empty())
        return kNothing;
    Mover m(cd, st, t);
    return m.Run(point, code);
}

} // namespace tx
