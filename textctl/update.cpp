// The update driver: every change ends in one pass that lays out again the
// lines the change touched, stores them in the line table, draws them,
// places the caret and the selection highlight and reports the caret; the
// same pass paints a rectangle for WM_PAINT and for drawing into a foreign
// context. Also the control's auto-grow and the refusal of typing that does
// not fit.
//
// A pass in modes 1, 3 and 5 starts one line before the caret's line and
// stops laying out as soon as a line starts where its stored record starts
// (shifted by the edit) at the same height; the rest of the table stays.
#include <algorithm>

#include "outside/kstrdax/palette.h"
#include "textctl/txprivate.h"

namespace tx {

namespace {

constexpr int kGrowProbeHeight = 32100;
constexpr int kGrowMargin = 3;
constexpr LONG kMaxWindowSize = 32767;

void Journal(HWND window, int event, size_t line) {
    if (TxState().lineJournal)
        TxState().lineJournal(window, event, static_cast<int>(line + 1));
}

bool Focused(HWND window, const TXControlData *cd) {
    return GetFocus() == window || cd->prevControl || cd->nextControl;
}

// Where a stored offset lies after the edit of this pass (-1: inside the
// removed text, it cannot match).
int ShiftedStart(const TXControlData *cd, uint16_t stored) {
    const int delta = cd->netChange;
    const int at = cd->prevSelCaret;
    if (delta > 0)
        return stored > at ? stored + delta : stored;
    if (delta < 0) {
        if (stored >= at)
            return stored + delta;
        return stored > at + delta ? -1 : stored;
    }
    return stored;
}

// Caret and anchor coordinates from a laid-out line holding them.
void PlacePoints(TXControlData *cd, const TxLine &line, const std::vector<int32_t> &adv, bool caret, bool anchor) {
    if (caret) {
        cd->caretX = TxXOfPosition(line, adv, cd->selCaret);
        cd->caretLineTop = line.top;
        cd->caretOffset = line.baseline - line.top - line.ascent;
        cd->caretHeight = line.ascent + line.descent;
    }
    if (anchor) {
        cd->anchorX = TxXOfPosition(line, adv, cd->selAnchor);
        cd->anchorLineTop = line.top;
    }
}

bool Holds(const TxStores &st, const TxLine &line, uint16_t p) {
    return p >= line.visFirst && p <= TxLineLastPosition(st, line);
}

// Draws the overflow mark by inversion at the bottom centre of the client
// area; toggles the erased bit.
void ToggleMark(HWND window, HDC dc, TXControlData *cd) { TxDrawMark(window, dc, cd, 0, -1, 0, kMarkOverflow, 0); }

struct PassState {
    bool grow = false;
    bool refused = false;
    bool underflow = false;
};

// Settles a line wider or text taller than the control within the limits.
void AutoGrow(HWND window, TXControlData *cd, int32_t overhang) {
    TxLibState &s = TxState();
    s.resizing = true;
    HDC dc = TxSetZoomMapping(GetDC(window), cd->zoom);
    RECT wr{};
    GetWindowRect(window, &wr);
    const LONG width = wr.right - wr.left, height = wr.bottom - wr.top;
    const LONG limitW = std::min<LONG>(kMaxWindowSize, cd->maxWidth * cd->zoom / 100);
    const LONG limitH = std::min<LONG>(kMaxWindowSize, cd->maxHeight * cd->zoom / 100);
    const UINT keep = SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW;
    HWND parent = GetParent(window);
    if (overhang > 0) {
        LONG wanted = width + TxLogicalToDevice(dc, overhang, 1) + kGrowMargin;
        LONG w = std::min(wanted, std::max(width, limitW));
        SetWindowPos(window, HWND(), 0, 0, w, height + 1, keep | SWP_HIDEWINDOW);
        SetWindowPos(window, HWND(), 0, 0, w, height + 1, keep | SWP_SHOWWINDOW);
        cd->styleFlags |= kStyleOwnResize;
        SetWindowPos(window, HWND(), 0, 0, w, height, keep);
        cd->styleFlags &= ~kStyleOwnResize;
        UpdateWindow(parent);
        if (w > width)
            TxNotify(window, TXN_WIDTHGROWN, true);
    } else {
        SetWindowPos(window, HWND(), 0, 0, width, kGrowProbeHeight, keep | SWP_HIDEWINDOW);
        LONG wanted = TxLogicalToDevice(dc, TxTextBottom(cd), 2) + 2 * GetSystemMetrics(SM_CYBORDER) + kGrowMargin;
        SetWindowPos(window, HWND(), 0, 0, width, kGrowProbeHeight, keep | SWP_SHOWWINDOW);
        LONG h = std::min(wanted, std::max(height, limitH));
        if (wanted <= limitH)
            cd->styleFlags |= kStyleOwnResize;
        SetWindowPos(window, HWND(), 0, 0, width, h, keep);
        cd->styleFlags &= ~kStyleOwnResize;
        InvalidateRect(window, nullptr, FALSE);
        UpdateWindow(parent);
        if (h > height)
            TxNotify(window, TXN_HEIGHTGROWN, true);
    }
    ReleaseDC(window, dc);
    s.resizing = false;
}

// Typing that put the caret below the bottom is taken back.
void UndoOverflowTyping(HWND window, TXControlData *cd, bool overflowed) {
    if (cd->selCaret > cd->prevSelCaret) {
        uint16_t n = static_cast<uint16_t>(cd->selCaret - cd->prevSelCaret);
        cd->selAnchor = cd->selCaret;
        TxReplaceText(cd, -n, nullptr, false);
    }
    if (GetFocus() == window) {
        ShowCaret(window);
        MessageBeep(0);
    }
    MSG msg;
    while (PeekMessageA(&msg, HWND(), WM_KEYDOWN, WM_KEYLAST, PM_REMOVE | PM_NOYIELD)) {
    }
    cd->netChange = 0;
    cd->prevSelCaret = cd->selCaret;
    cd->prevSelAnchor = cd->selAnchor;
    if (overflowed) {
        cd->caretLine = 1;
        cd->stateFlags |= kStateRelayAll;
        TxRelayout(window, cd, kModeChanged);
    }
    cd->prevSelCaret = cd->selCaret;
    cd->prevSelAnchor = cd->selAnchor;
}

} // namespace

void TxNotify(HWND window, WORD code, bool post) {
    HWND parent = GetParent(window);
    if (!parent)
        return;
    WPARAM wp = MAKEWPARAM(static_cast<WORD>(GetWindowLongA(window, GWL_ID)), code);
    if (post)
        PostMessageA(parent, WM_COMMAND, wp, static_cast<LPARAM>(window.Value()));
    else
        SendMessageA(parent, WM_COMMAND, wp, static_cast<LPARAM>(window.Value()));
}

uint32_t TxUpdate(HWND window, HDC target, HDC metrics, HDC ref, RECT *rect, TXControlData *cd, int mode) {
    TxLibState &s = TxState();
    uint16_t error = 0;
    const uint16_t entryFlags = cd->stateFlags;
    const bool relayout = mode == kModeChanged || mode == kModeHidden || mode == kModeTransfer;
    const bool drawing = mode == kModeChanged || mode == kModeTransfer || mode == kModePaint;
    const bool opaque = cd->styleFlags & kOptionOpaque;
    const bool focused = Focused(window, cd);
    // 1. Palette and clip area.
    HPALETTE oldPalette, oldMemPalette;
    if (cd->palette) {
        oldPalette = RP_SelectPalette(target, cd->palette, FALSE);
        RP_RealizePalette(target);
    }
    RECT clip = cd->formatRect;
    if (target == metrics)
        GetClipBox(target, &clip);
    // 2. The memory context for drawing through a bitmap.
    HDC memory;
    if ((drawing && mode != kModePaint) || (mode == kModePaint && opaque)) {
        memory = CreateCompatibleDC(metrics);
        if (memory && cd->palette) {
            oldMemPalette = RP_SelectPalette(memory, cd->palette, FALSE);
            RP_RealizePalette(memory);
        }
    }
    const int oldBk = SetBkMode(target, TRANSPARENT);
    const UINT oldAlign = SetTextAlign(target, TA_BASELINE);
    if (mode == kModeChanged && focused)
        HideCaret(window);
    // 3. The stores.
    TxStores st;
    TxLineTable old;
    PassState pass;
    bool locked = TxReadStores(cd, &st);
    if (!locked)
        error = kErrNoStore;
    else if (!TxReadLineTable(cd, st, &old))
        error = kErrLockLines;
    else if (cd->caretLine == 0 || cd->caretLine > cd->lineCount || cd->selCaret > st.text.size() ||
             cd->selAnchor > st.text.size())
        error = kErrNothingValid;
    const uint16_t len = static_cast<uint16_t>(st.text.size());
    const int32_t oldCaretX = cd->caretX, oldCaretTop = cd->caretLineTop, oldAnchorX = cd->anchorX,
                  oldAnchorTop = cd->anchorLineTop, oldCaretHeight = cd->caretHeight;
    const uint16_t placement = cd->stateFlags & (kStateGoalPlace | kStateGoalExtend);
    const int32_t bottom = cd->formatRect.bottom;
    TxLineTable t;
    size_t caretIndex = SIZE_MAX;
    bool caretBeyond = false;
    size_t fit = 0; // lines that end above the format rectangle's bottom
    int32_t overhang = 0;
    uint16_t endState = kEndText;
    bool reachedBottom = false;
    bool drewLines = false;
    if (!error && !relayout) {
        // 4-6. Stored lines: placed, painted where they meet the rectangle.
        t = old;
        for (size_t i = 0; i < t.lines.size(); i++) {
            TxLine &line = t.lines[i];
            const bool hasCaret = caretIndex == SIZE_MAX && Holds(st, line, cd->selCaret);
            const bool placeHere = mode == kModeCaret && placement && i + 1 == cd->caretLine;
            const bool paint = mode == kModePaint && rect && line.top < rect->bottom &&
                               line.top + line.height > rect->top && line.top < clip.bottom &&
                               line.top + line.height > clip.top;
            const bool anchorHere = Holds(st, line, cd->selAnchor);
            if (!(hasCaret || placeHere || paint || anchorHere))
                continue;
            std::vector<int32_t> adv;
            uint16_t e = TxLineAdvances(cd, st, ref, line, &adv);
            if (e) {
                error = e;
                break;
            }
            if (placeHere) {
                int32_t gx = std::min<int32_t>(s.goalX, cd->formatRect.right);
                uint16_t p = TxPositionAtX(line, adv, gx);
                p = std::min(p, TxLineLastPosition(st, line));
                cd->selCaret = p;
                if (placement & kStateGoalPlace)
                    cd->selAnchor = p;
                caretIndex = i;
                PlacePoints(cd, line, adv, true, cd->selAnchor == p);
            } else if (hasCaret && mode == kModeCaret && !placement) {
                caretIndex = i;
                PlacePoints(cd, line, adv, true, false);
            } else if (hasCaret) {
                caretIndex = i;
            }
            if (mode == kModeCaret && !placement && anchorHere)
                PlacePoints(cd, line, adv, false, true);
            if (paint) {
                bool ok = memory ? TxPaintLineBuffered(window, target, metrics, memory, st, line, adv, cd, 0)
                                 : (TxDrawLineText(target, metrics, st, line, adv, cd, 0, 2, 0), true);
                if (!ok) {
                    error = kErrPaintLine;
                    break;
                }
                Journal(window, kJournalDrawn, i);
                drewLines = true;
                if (cd->selCaret != cd->selAnchor && focused)
                    TxInvertLineSelection(target, cd, st, line, adv);
                // A foreign context gets the picture drawn; the window shows
                // its own.
                if (line.picture && target != metrics)
                    TxPrintPicture(target, cd, line.picture, line.top + line.height - TxPictureHeight(line.picture),
                                   cd->formatRect);
                else if (line.picture)
                    TxPlacePictureWindow(window, metrics, cd, line, kModePaint);
            }
        }
        if (!error && mode == kModeCaret && (cd->stateFlags & kStateAnchorToEnd) && !t.lines.empty()) {
            // Everything selected: the anchor stands at the end of the last
            // stored line, also when text lies below the bottom.
            const TxLine &last = t.lines.back();
            cd->anchorX = last.xStart + last.width;
            cd->anchorLineTop = last.top;
        }
        endState = t.endRecord.clip ? t.endRecord.clip : kEndText;
        reachedBottom = endState != kEndText;
    } else if (!error) {
        // 4-6. Laying out from the line before the caret's line.
        size_t first = cd->caretLine - 1u;
        if (first > 0)
            first--;
        bool mayStop = !(cd->stateFlags & (kStateRunsDropped | kStateRelayAll)) && first < old.lines.size();
        int retries = 0;
        t.lines.assign(old.lines.begin(), old.lines.begin() + static_cast<long>(first));
        uint16_t start = first < old.lines.size() ? old.lines[first].first : 0;
        if (first > 0)
            start = old.lines[first - 1].end;
        int32_t y = first > 0 ? t.lines.back().top + t.lines.back().height : cd->formatRect.top;
        bool inStep = false;
        for (size_t i = first;; i++) {
            if (y >= bottom && !t.lines.empty()) {
                reachedBottom = true;
                break;
            }
            TxLine line;
            uint32_t r = TxLayoutLine(cd, st, ref, start, &line);
            if (LOWORD(r) == kLayoutTextChanged && retries++ < 2) {
                // The hyphenation callback changed the text: the stores are
                // read again, and stored offsets no longer say what is in step.
                mayStop = false;
                if (!TxReadStores(cd, &st)) {
                    error = kErrNoStore;
                    break;
                }
                i--;
                continue;
            }
            retries = 0;
            if (LOWORD(r) != 1) {
                pass.refused = true;
                break;
            }
            Journal(window, kJournalLaidOut, i);
            line.top = y;
            line.baseline += y;
            overhang = std::max<int32_t>(overhang, line.overhang);
            // Back in step: the stored lines from here on stay.
            // Only lines after the caret's line can be back in step.
            if (mayStop && i >= cd->caretLine && !inStep) {
                for (size_t k = first; k < old.lines.size(); k++) {
                    if (ShiftedStart(cd, old.lines[k].first) == line.first && old.lines[k].top == line.top && k == i &&
                        old.lines[k].height == line.height) {
                        inStep = true;
                        break;
                    }
                }
                if (inStep) {
                    for (size_t k = i; k < old.lines.size(); k++) {
                        TxLine kept = old.lines[k];
                        kept.first = static_cast<uint16_t>(ShiftedStart(cd, kept.first));
                        kept.end = static_cast<uint16_t>(ShiftedStart(cd, kept.end));
                        kept.visFirst = static_cast<uint16_t>(ShiftedStart(cd, kept.visFirst));
                        kept.visEnd = static_cast<uint16_t>(ShiftedStart(cd, kept.visEnd));
                        t.lines.push_back(kept);
                    }
                    for (size_t k = i; k < t.lines.size() && caretIndex == SIZE_MAX; k++) {
                        if (!Holds(st, t.lines[k], cd->selCaret))
                            continue;
                        std::vector<int32_t> kadv;
                        if (TxLineAdvances(cd, st, ref, t.lines[k], &kadv) == 0) {
                            caretIndex = k;
                            PlacePoints(cd, t.lines[k], kadv, true, cd->selCaret == cd->selAnchor);
                        }
                    }
                    t.endRecord = old.endRecord;
                    t.endRecord.first = static_cast<uint16_t>(std::max(0, ShiftedStart(cd, old.endRecord.first)));
                    endState = old.endRecord.clip ? old.endRecord.clip : kEndText;
                    reachedBottom = endState != kEndText;
                    break;
                }
            }
            if ((cd->styleFlags & kOptionAutoGrow) && !cd->nextControl && mode == kModeChanged &&
                (line.top + line.height > bottom || line.overhang > 0)) {
                pass.grow = true;
            }
            t.lines.push_back(line);
            Journal(window, kJournalStored, i);
            std::vector<int32_t> adv;
            const bool hasCaret = caretIndex == SIZE_MAX && Holds(st, line, cd->selCaret);
            const bool placeHere = placement && i + 1 == cd->caretLine;
            const bool meets = line.top < clip.bottom && line.top + line.height > clip.top;
            const bool draw = mode != kModeHidden && meets && IsWindowVisible(window);
            if (hasCaret || placeHere || draw || Holds(st, line, cd->selAnchor)) {
                uint16_t e = TxLineAdvances(cd, st, ref, line, &adv);
                if (e) {
                    error = e;
                    break;
                }
            }
            if (placeHere) {
                uint16_t p = std::min(TxPositionAtX(line, adv, s.goalX), TxLineLastPosition(st, line));
                cd->selCaret = p;
                if (placement & kStateGoalPlace)
                    cd->selAnchor = p;
            }
            if ((hasCaret || placeHere) && caretIndex == SIZE_MAX) {
                caretIndex = i;
                if (mode != kModeTransfer)
                    PlacePoints(cd, line, adv, true, false);
            }
            if (Holds(st, line, cd->selAnchor) && mode != kModeTransfer)
                PlacePoints(cd, line, adv, false, true);
            if (draw) {
                if ((cd->styleFlags & kStyleOverflowShown) && !(cd->stateFlags & kStateMarkErased) &&
                    mode == kModeChanged) {
                    ToggleMark(window, target, cd);
                }
                if (mode == kModeChanged)
                    TxHidePictureWindows(window, metrics, cd, line);
                bool ok = memory ? TxPaintLineBuffered(window, target, metrics, memory, st, line, adv, cd, 0)
                                 : (TxDrawLineText(target, metrics, st, line, adv, cd, 0, 2, 0), true);
                if (!ok) {
                    error = kErrPaintLine;
                    break;
                }
                Journal(window, kJournalDrawn, i);
                drewLines = true;
                if (cd->selCaret != cd->selAnchor && focused && mode == kModeChanged)
                    TxInvertLineSelection(target, cd, st, line, adv);
            }
            if (line.picture)
                TxPlacePictureWindow(window, metrics, cd, line, mode);
            y += line.height;
            if (line.end <= start && !(line.end >= len)) {
                break; // no progress: a damaged table cannot loop
            }
            start = line.end;
            if (start >= len && !line.ended)
                break;
        }
        if (!inStep && !error && !pass.refused) {
            t.endRecord = TxLine();
            t.endRecord.first = t.lines.empty() ? len : start;
            if (!t.lines.empty())
                t.endRecord.top = t.lines.back().top + t.lines.back().height;
            if (!t.lines.empty() && t.lines.back().top + t.lines.back().height > bottom)
                reachedBottom = true;
            if (t.endRecord.first < len)
                reachedBottom = true;
            endState = reachedBottom ? (cd->nextControl ? kEndNext : kEndBottom) : kEndText;
            if (cd->styleFlags & kStyleContinues)
                endState = kEndNext;
            t.endRecord.clip = endState;
        }
        if (!error && !pass.refused && t.lines.empty()) {
            error = kErrStoreLine;
        }
        // 7. The caret beyond the lines that fit.
        if (!error && !pass.refused) {
            fit = t.lines.size();
            while (fit > 0 && t.lines[fit - 1].top + t.lines[fit - 1].height > bottom)
                fit--;
            caretBeyond = caretIndex == SIZE_MAX || caretIndex >= fit;
            if (fit == 0)
                caretBeyond = false; // a control lower than one line keeps its caret
            if (caretBeyond && (cd->stateFlags & kStateRelayAll) && fit > 0) {
                const TxLine &last = t.lines[fit - 1];
                cd->selCaret = cd->selAnchor = TxLineLastPosition(st, last);
                std::vector<int32_t> adv;
                TxLineAdvances(cd, st, ref, last, &adv);
                PlacePoints(cd, last, adv, true, true);
                caretIndex = fit - 1;
                caretBeyond = false;
            } else if (caretBeyond && mode == kModeChanged && reachedBottom && !pass.grow &&
                       cd->selCaret > cd->prevSelCaret && !cd->nextControl) {
                pass.refused = true; // a chained control's text flows on instead
            }
            uint16_t e = TxWriteLineTable(cd, t);
            if (e)
                error = kErrStoreLine;
            TxHideUnplacedPictures(window, t.lines);
            // Text that flowed on, and room opened up: it may come back.
            pass.underflow = !reachedBottom && (cd->styleFlags & kStyleContinues) &&
                             (entryFlags & (kStateDeleted | kStateLineBack | kStateRelayFormats));
        }
    }
    // 7. Below the text, and the overflow mark.
    const int32_t textBottom = t.lines.empty() ? 0 : t.lines.back().top + t.lines.back().height;
    if (!error && mode != kModeCaret) {
        if ((mode == kModeChanged && (textBottom < cd->prevTextBottom || (cd->stateFlags & kStateRunsDropped))) ||
            (mode == kModePaint && opaque)) {
            if ((cd->styleFlags & kStyleOverflowShown) && !(cd->stateFlags & kStateMarkErased) && opaque &&
                IsWindowVisible(window))
                ToggleMark(window, target, cd);
            if (IsWindowVisible(window) && textBottom < bottom)
                TxEraseBelowText(
                    window, target, cd,
                    RECT{cd->formatRect.left, textBottom, cd->formatRect.right, std::max(bottom, cd->prevTextBottom)});
        }
        cd->prevTextBottom = textBottom;
    }
    if (!error && (mode == kModeChanged || mode == kModePaint) && IsWindowVisible(window)) {
        const bool shown = cd->styleFlags & kStyleOverflowShown;
        const bool erased = cd->stateFlags & kStateMarkErased;
        if (endState == kEndBottom) {
            if ((mode == kModePaint && opaque) || (mode != kModePaint && (!shown || erased)))
                ToggleMark(window, target, cd);
            cd->styleFlags |= kStyleOverflowShown;
        } else {
            if (shown && !erased && mode == kModeChanged)
                ToggleMark(window, target, cd);
            cd->styleFlags &= ~kStyleOverflowShown;
        }
    } else if (!error && mode == kModeHidden) {
        if (endState == kEndBottom)
            cd->styleFlags |= kStyleOverflowShown;
        else
            cd->styleFlags &= ~kStyleOverflowShown;
    }
    (void)drewLines;
    // 8. Caret and selection.
    if (!error && mode != kModePaint && caretIndex != SIZE_MAX && caretIndex < t.lines.size()) {
        cd->caretLine = static_cast<uint16_t>(caretIndex + 1);
        cd->caretPara = t.lines[caretIndex].para;
    }
    if (!error && (focused || mode == kModeHidden) && mode != kModePaint) {
        if (mode == kModeCaret && focused) {
            if (cd->selCaret == cd->selAnchor && (cd->prevSelCaret == cd->prevSelAnchor)) {
                cd->anchorX = cd->caretX;
                cd->anchorLineTop = cd->caretLineTop;
            } else if (cd->selAnchor == cd->prevSelAnchor && cd->prevSelCaret != cd->prevSelAnchor) {
                // The anchor stayed: only the strip between the caret points.
                TxInvertSpan(target, cd, t, oldCaretX, oldCaretTop, cd->caretX, cd->caretLineTop);
            } else {
                if (cd->prevSelCaret != cd->prevSelAnchor)
                    TxInvertSpan(target, cd, t, oldAnchorX, oldAnchorTop, oldCaretX, oldCaretTop);
                if (cd->selCaret != cd->selAnchor)
                    TxInvertSpan(target, cd, t, cd->anchorX, cd->anchorLineTop, cd->caretX, cd->caretLineTop);
            }
            if (cd->selCaret == cd->selAnchor) {
                cd->anchorX = cd->caretX;
                cd->anchorLineTop = cd->caretLineTop;
            }
        } else if (mode == kModeChanged || mode == kModeTransfer) {
            if (cd->selCaret == cd->selAnchor) {
                cd->anchorX = cd->caretX;
                cd->anchorLineTop = cd->caretLineTop;
            }
        }
        if (mode != kModePaint && !pass.refused) {
            if (mode == kModeCaret && oldCaretHeight != cd->caretHeight)
                HideCaret(window);
            TxPlaceCaret(window, metrics, mode == kModeCaret && oldCaretHeight == cd->caretHeight ? 0 : 1, cd);
        }
    }
    // The reported caret follows every pass that placed it, so that the
    // next pass knows where the edit happened.
    if (!error && mode != kModePaint && !pass.refused) {
        if ((focused || mode == kModeHidden) &&
            (cd->selCaret != cd->prevSelCaret || cd->selAnchor != cd->prevSelAnchor))
            TxNotify(window, TXN_SELCHANGE);
        cd->prevSelCaret = cd->selCaret;
        cd->prevSelAnchor = cd->selAnchor;
        cd->netChange = 0;
    }
    if (mode != kModePaint && mode != kModeCaret && caretIndex == SIZE_MAX && !error && !t.lines.empty() &&
        !pass.refused)
        cd->caretLine = static_cast<uint16_t>(t.lines.size());
    // 9. Restore.
    cd->stateFlags = kInitialStateFlags;
    SetBkMode(target, oldBk);
    SetTextAlign(target, oldAlign);
    if (cd->palette)
        RP_SelectPalette(target, oldPalette, FALSE);
    if (memory) {
        if (cd->palette)
            RP_SelectPalette(memory, oldMemPalette, FALSE);
        DeleteDC(memory);
    }
    // 10. What does not fit, and the room below the text.
    if (!error && relayout) {
        if (reachedBottom && cd->nextControl && !pass.refused) {
            const uint16_t from = fit > 0 ? t.lines[fit - 1].end : 0;
            TxFlowOverflow(window, cd, from, static_cast<uint16_t>(fit), caretBeyond, mode);
        } else {
            if (reachedBottom && !cd->nextControl && !pass.grow)
                TxNotify(window, TXN_FULL);
            if (pass.grow)
                AutoGrow(window, cd, overhang);
            else if (pass.refused && mode == kModeChanged)
                UndoOverflowTyping(window, cd, true);
            else if (pass.underflow && cd->nextControl)
                TxFlowUnderflow(window, cd);
        }
    }
    TxReportError(window, error);
    return Result(0, 0);
}

void TxCaretPointsFromLines(TXControlData *cd) {
    TxStores st;
    TxLineTable t;
    HDC ref = TxState().refContext;
    if (!ref || !TxReadStores(cd, &st) || !TxReadLineTable(cd, st, &t))
        return;
    bool caretDone = false, anchorDone = false;
    for (size_t i = 0; i < t.lines.size() && !(caretDone && anchorDone); i++) {
        const TxLine &line = t.lines[i];
        const bool caret = !caretDone && Holds(st, line, cd->selCaret);
        const bool anchor = !anchorDone && Holds(st, line, cd->selAnchor);
        std::vector<int32_t> adv;
        if ((!caret && !anchor) || TxLineAdvances(cd, st, ref, line, &adv))
            continue;
        PlacePoints(cd, line, adv, caret, anchor);
        if (caret) {
            cd->caretLine = static_cast<uint16_t>(i + 1);
            cd->caretPara = line.para;
        }
        caretDone = caretDone || caret;
        anchorDone = anchorDone || anchor;
    }
    cd->prevSelCaret = cd->selCaret;
    cd->prevSelAnchor = cd->selAnchor;
}

uint32_t TxRelayout(HWND window, TXControlData *cd, int mode) {
    TxLibState &s = TxState();
    if (mode < 0)
        mode = IsWindowVisible(window) ? kModeChanged : kModeHidden;
    HDC dc = TxSetZoomMapping(GetDC(window), cd->zoom);
    const bool tempRef = !s.refContext;
    HDC ref = tempRef ? TxSetZoomMapping(TxMakeDeviceContext(3), kZoomDefault) : s.refContext;
    RECT out{};
    uint32_t r = TxUpdate(window, dc, dc, ref, &out, cd, mode);
    if (tempRef && ref)
        DeleteDC(ref);
    ReleaseDC(window, dc);
    return r;
}

LRESULT TxOnPaint(HWND window, TXControlData *cd) {
    TxLibState &s = TxState();
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    if (window == s.skipPaint || IsRectEmpty(&ps.rcPaint)) {
        EndPaint(window, &ps);
        return 0;
    }
    TxSetZoomMapping(dc, cd->zoom);
    POINT p[2] = {{ps.rcPaint.left, ps.rcPaint.top}, {ps.rcPaint.right, ps.rcPaint.bottom}};
    DPtoLP(dc, p, 2);
    RECT r{p[0].x, p[0].y, p[1].x, p[1].y};
    const bool tempRef = !s.refContext;
    HDC ref = tempRef ? TxSetZoomMapping(TxMakeDeviceContext(3), kZoomDefault) : s.refContext;
    TxUpdate(window, dc, dc, ref, &r, cd, kModePaint);
    if (tempRef && ref)
        DeleteDC(ref);
    cd->cachedLine = 0;
    EndPaint(window, &ps);
    return 0;
}

LRESULT TxDrawToDC(HWND window, TXControlData *cd, HDC dc, const LONG *rec) {
    if (!dc || !rec)
        return 0;
    const LONG w = rec[0], h = rec[1], left = rec[2], top = rec[3], right = rec[4], bottomR = rec[5];
    // Zero sizes would divide by zero: nothing is drawn.
    if (w == 0 || h == 0 || right == left || bottomR == top)
        return 0;
    TxLibState &s = TxState();
    SaveDC(dc);
    const LONG extX = static_cast<LONG>(static_cast<int64_t>(w) * cd->formatRect.right / (right - left));
    const LONG extY = static_cast<LONG>(static_cast<int64_t>(h) * cd->formatRect.bottom / (bottomR - top));
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExtEx(dc, extX, extY, nullptr);
    OffsetViewportOrgEx(dc, -static_cast<int>(static_cast<int64_t>(extX) * left / w),
                        -static_cast<int>(static_cast<int64_t>(extY) * top / h), nullptr);
    HDC wdc = TxSetZoomMapping(GetDC(window), cd->zoom);
    HDC ref = TxSetZoomMapping(TxMakeDeviceContext(3), kZoomDefault);
    RECT r = cd->formatRect;
    TxUpdate(window, dc, wdc, ref ? ref : s.refContext, &r, cd, kModePaint);
    ReleaseDC(window, wdc);
    if (ref)
        DeleteDC(ref);
    RestoreDC(dc, -1);
    return 1;
}

LRESULT TxOnChainReflow(HWND window, TXControlData *cd, WPARAM stop) {
    if (cd->styleFlags & kStylePendingReflow) {
        cd->styleFlags &= ~kStylePendingReflow;
        cd->stateFlags |= 0xC4;
        if (!(cd->styleFlags & kOptionAutoGrow) && !cd->nextControl)
            cd->stateFlags |= kStateRelayAll;
        TxRelayout(window, cd);
        TxNotify(window, TXN_CHANGE, true);
    }
    if (cd->nextControl && stop != static_cast<WPARAM>(window.Value()))
        PostMessageA(cd->nextControl, TXM_CHAINREFLOW, stop, 0);
    return 0;
}

int32_t TxWidestLine(const TXControlData *cd) {
    TxStores st;
    TxLineTable t;
    if (!TxReadStores(cd, &st) || !TxReadLineTable(cd, st, &t))
        return 0;
    int32_t w = 0;
    for (const TxLine &l : t.lines)
        w = std::max(w, l.width);
    return w;
}

int32_t TxTextBottom(const TXControlData *cd) {
    TxStores st;
    TxLineTable t;
    if (!TxReadStores(cd, &st) || !TxReadLineTable(cd, st, &t) || t.lines.empty())
        return 0;
    if (t.endRecord.clip == kEndBottom)
        return t.endRecord.top;
    return t.lines.back().top + t.lines.back().height;
}

} // namespace tx
