// Page turning: Book_TurnTo, the one routine that changes the pair of open
// pages for every cause (keys, dog-ears, tabs, covers, links, back-track,
// rebuilds, section types outside the book). A turn computes its target and
// the page that faces it, records where the book was, lets every mode end,
// closes both pages, plays the turn sound and animates a leaf, binds the
// sections of the new pages and opens them; when a step fails it runs once
// more to the page it started from. Also the page count of a section and
// the binding of the open sections.
#include <cstring>
#include <vector>

#include "alm32b/cutout.h"
#include "alm32b/events.h"
#include "alm32b/general.h"
#include "alm32b/globals.h"
#include "alm32b/turn.h"
#include "book/pageview/pageview_hooks.h"
#include "book/pageview/pageview_private.h"
#include "platform/user/window.h"
#include "vyiso32/vyiso32.h"

using namespace pageview;

namespace {

constexpr uint32_t kRetryKind = BOOK_TURN_PAGE | BOOK_TURN_NOANIMATION | BOOK_TURN_NORECORD;
constexpr UINT kMsgBackTrackFull = 13996;
constexpr int kShowNormal = 5, kShowRestore = 9;
constexpr size_t kTurnsKept = 64;

// Sound events of a turn (indices of the book's sound-event table).
enum Sound : int32_t {
    kNoSound = -1,
    kSoundFrontCover = 0,
    kSoundBackCover = 1,
    kSoundSectionLeft = 2,
    kSoundSectionRight = 3,
    kSoundForward = 4,
    kSoundBackward = 5,
};

std::vector<BOOKTURN> &Turns() {
    static std::vector<BOOKTURN> turns;
    return turns;
}

void NoteTurn(uint32_t kind, PSECTIONINST section, int32_t page, int32_t side) {
    std::vector<BOOKTURN> &turns = Turns();
    if (turns.size() == kTurnsKept)
        turns.erase(turns.begin());
    turns.push_back(BOOKTURN{kind, section, page, side});
}

// The turn's sound event.
bool PlayTurnSound(HWND window, int32_t sound) {
    return Bookmgr_PlaySound(window, static_cast<uint32_t>(sound), FALSE) != 0;
}

// Whether a section has pages of its own: not grouped under another and a
// non-zero count (asked with defaultCount). False with *ok cleared when the
// record cannot be read or the count is unknown.
bool HasPages(HWND window, PSECTIONINST s, int32_t defaultCount, bool *ok) {
    uint32_t flags = 0;
    if (!BookGetSectionFlags(s, &flags)) {
        *ok = false;
        return false;
    }
    if (flags & BOOK_SECTION_GROUPED)
        return false;
    int32_t count = Book_GetNoOfPages(window, s, defaultCount);
    if (count == -1 && defaultCount != -1) {
        *ok = false;
        return false;
    }
    return count != 0;
}

// The nearest section with pages before (or after) s, s excluded; null when
// none. *ok is cleared on an unreadable record.
PSECTIONINST WalkToPages(HWND window, PSECTIONINST s, bool back, bool *ok) {
    for (PSECTIONINST p = back ? s->previous : s->next; p; p = back ? p->previous : p->next) {
        if (HasPages(window, p, 0, ok))
            return p;
        if (!*ok)
            return nullptr;
    }
    return nullptr;
}

// Where a turn goes.
struct Target {
    PSECTIONINST section = nullptr;
    int32_t page = 0;
    int32_t side = 1;
    int32_t sound = kNoSound;
    bool backward = false;
    bool focus = false;
};

// How a pass ended.
enum class Pass {
    Complete,   // the new pages are open
    Early,      // nothing to do, already open, or vetoed: 1, nothing changed
    Failed,     //
    Redirected, // a page-down became a turn to the next section, which decided
};

struct PassState {
    bool closed = false;   // the pages were closed: a retry must rebuild them
    bool animated = false; // past the animation: a retry may animate
    uint32_t lastKind = 0;
    bool focus = false;
};

bool IsBefore(PSECTIONINST a, PSECTIONINST b) {
    // a comes before b when b is reached walking forward from a.
    for (PSECTIONINST p = a ? a->next : nullptr; p; p = p->next)
        if (p == b)
            return true;
    return false;
}

// The target of a turn. Answers Failed (fails the pass), Early (nothing to
// do), Redirected (a page-down from the second-to-last page of a section:
// the turn goes to the next section instead) or Complete (target set).
Pass ComputeTarget(HWND window, PBOOKINST inst, uint32_t kind, PSECTIONINST section, int32_t page, int32_t side,
                   Target *t) {
    PSECTIONINST L = inst->pLeftSection, R = inst->pRightSection;
    int32_t l = inst->nLeftPage, r = inst->nRightPage;
    bool ok = true;
    switch (kind & BOOK_TURN_KINDMASK) {
    case BOOK_TURN_NEXT:
        if (!R)
            return Pass::Early;
        if (R == inst->backCover) {
            *t = Target{R, r + 1, 0, kSoundBackward, false, true};
            return Pass::Complete;
        }
        if (Book_GetNoOfPages(window, R, r + 2) - 2 == r)
            return Pass::Redirected;
        *t = Target{R, r + 2, side, kSoundBackward, false, true};
        return Pass::Complete;
    case BOOK_TURN_SECTIONSTART:
        *t = Target{section ? section : R, 0, 1, kSoundForward, true, true};
        return Pass::Complete;
    case BOOK_TURN_SECTIONEND: {
        PSECTIONINST s = section ? section : R;
        int32_t count = Book_GetNoOfPages(window, s, -1);
        if (count == -1)
            return Pass::Failed;
        *t = Target{s, count - 1, 0, kSoundBackward, false, true};
        return Pass::Complete;
    }
    case BOOK_TURN_PREVIOUS:
        if (!L)
            return Pass::Early;
        if (r != 0) {
            *t = Target{R, r - 2, 1, kSoundForward, true, true};
            return Pass::Complete;
        } else {
            int32_t count = Book_GetNoOfPages(window, L, -1);
            if (count == -1)
                return Pass::Failed;
            *t = Target{L, count - 2, 1, kSoundForward, true, true};
            return Pass::Complete;
        }
    case BOOK_TURN_FRONTCOVER:
        if (!inst->frontCover)
            return Pass::Early;
        *t = Target{inst->frontCover, 0, 1, kSoundFrontCover, true, false};
        return Pass::Complete;
    case BOOK_TURN_BACKCOVER:
        if (!inst->backCover)
            return Pass::Early;
        *t = Target{inst->backCover, 1, 0, kSoundBackCover, false, false};
        return Pass::Complete;
    case BOOK_TURN_PREVIOUSSECTION: {
        if (!L)
            return Pass::Early;
        PSECTIONINST s = WalkToPages(window, R ? R : L, true, &ok);
        *t = Target{s, 0, 1, kSoundForward, true, false};
        return ok ? Pass::Complete : Pass::Failed;
    }
    case BOOK_TURN_NEXTSECTION: {
        if (!R)
            return Pass::Early;
        PSECTIONINST s = WalkToPages(window, R, false, &ok);
        *t = Target{s, 0, 1, kSoundBackward, false, false};
        return ok ? Pass::Complete : Pass::Failed;
    }
    default: {
        // A given section and page; the leaf moves as the target lies from
        // the page shown on that side.
        t->section = section;
        t->page = page;
        t->side = side;
        PSECTIONINST shown = side == 1 ? R : L;
        int32_t shownPage = side == 1 ? r : l;
        if (!L)
            t->backward = false;
        else if (!R)
            t->backward = true;
        else if (section != shown)
            t->backward = !IsBefore(shown, section);
        else
            t->backward = static_cast<uint32_t>(page) < static_cast<uint32_t>(shownPage);
        if (section != shown)
            t->sound = side == 1 ? kSoundSectionRight : kSoundSectionLeft;
        else
            t->sound = static_cast<uint32_t>(page) < static_cast<uint32_t>(shownPage) ? kSoundForward : kSoundBackward;
        return Pass::Complete;
    }
    }
}

// The page facing the target; false fails the pass.
bool PartnerPage(HWND window, const Target &t, PSECTIONINST *section, int32_t *page) {
    *section = nullptr;
    *page = -1;
    if (!t.section)
        return true;
    bool ok = true;
    if (t.side == 1) {
        if (t.page != 0) {
            *section = t.section;
            *page = t.page - 1;
            return true;
        }
        for (PSECTIONINST p = t.section->previous; p; p = p->previous) {
            uint32_t flags = 0;
            if (!BookGetSectionFlags(p, &flags))
                return false;
            if (flags & BOOK_SECTION_GROUPED)
                continue;
            int32_t count = Book_GetNoOfPages(window, p, -1);
            if (count == -1)
                return false;
            if (count != 0) {
                *section = p;
                *page = count - 1;
                return true;
            }
        }
        return true;
    }
    if (Book_GetNoOfPages(window, t.section, t.page + 1) != t.page + 1) {
        *section = t.section;
        *page = t.page + 1;
        return true;
    }
    *section = WalkToPages(window, t.section, false, &ok);
    *page = 0;
    return ok;
}

bool ClearBandPaint(HWND window, PBOOKINST inst) {
    for (POBJECTTREE band : {inst->pLeftHeader, inst->pRightHeader, inst->pLeftFooter, inst->pRightFooter})
        if (band && !PumpSetObjectPaintProc(window, band, nullptr))
            return false;
    return true;
}

void ShowWindowFirst(HWND window) {
    if (!IsWindowVisible(window))
        ShowWindow(window, kShowNormal);
    if (IsIconic(window))
        ShowWindow(window, kShowRestore);
    BringWindowToTop(window);
}

// Where a turn started: the page shown on the caller's side.
struct Start {
    PSECTIONINST section;
    int32_t page;
    int32_t side;
};

Pass RunPass(HWND window, PBOOKINST inst, uint32_t kind, PSECTIONINST section, int32_t page, int32_t side,
             const Start &start, PassState *state, BOOL *nested) {
    state->lastKind = kind;
    state->focus = false;
    if (kind & BOOK_TURN_SHOWWINDOW)
        ShowWindowFirst(window);

    Target t;
    Pass computed = ComputeTarget(window, inst, kind, section, page, side, &t);
    if (computed == Pass::Redirected) {
        *nested = Book_TurnTo(window, (kind & ~BOOK_TURN_KINDMASK) | BOOK_TURN_NEXTSECTION, nullptr, 0, 1);
        return computed;
    }
    if (computed != Pass::Complete)
        return computed;
    if ((kind & BOOK_TURN_KINDMASK) > BOOK_TURN_BACKCOVER && !section)
        kind |= BOOK_TURN_NOANIMATION;
    state->focus = t.focus;

    PSECTIONINST shownSection = t.side == 1 ? inst->pRightSection : inst->pLeftSection;
    int32_t shownPage = t.side == 1 ? inst->nRightPage : inst->nLeftPage;
    bool open = shownSection == t.section && shownPage == t.page;
    if (open && !(kind & BOOK_TURN_FORCE))
        return Pass::Early;
    if (!(kind & BOOK_TURN_NORECORD) && !open && !Book_PushBackTrak(inst, start.section, start.page, start.side)) {
        PlReportErrorWithContext(g.hResources, kMsgBackTrackFull);
        PlShowPendingError(window);
    }

    PSECTIONINST facing = nullptr;
    int32_t facingPage = -1;
    if (!PartnerPage(window, t, &facing, &facingPage))
        return Pass::Failed;

    int32_t cancel = Raise(window, BE_CANCELMODE);
    if (cancel == PUMP_FAILED)
        return Pass::Failed;
    if (cancel == PUMP_HANDLED)
        return Pass::Early;
    if (Raise(window, BE_CLOSELEFTPAGE) == PUMP_FAILED || Raise(window, BE_CLOSERIGHTPAGE) == PUMP_FAILED)
        return Pass::Failed;
    inst->nLeftPage = inst->nRightPage = 0;
    state->closed = true;
    if (!ClearBandPaint(window, inst))
        return Pass::Failed;

    if (!open) {
        if (t.sound != kNoSound)
            PlayTurnSound(window, t.sound);
        if (g.fAnimatedPageTurn) {
            if (Raise(window, BE_BEFORETURNANIMATION, 1) == PUMP_FAILED)
                return Pass::Failed;
            if (!(kind & BOOK_TURN_NOANIMATION))
                Book_AnimateTurn(window, t.backward);
        }
    }
    state->animated = true;

    if (t.side == 1) {
        inst->nRightPage = t.page;
        inst->nLeftPage = facingPage;
    } else {
        inst->nLeftPage = t.page;
        inst->nRightPage = facingPage;
    }
    struct Wait {
        Wait() { PlBeginWait(); }
        ~Wait() { PlEndWait(); }
    } wait;
    if (!Book_SetOpenSections(window, inst, t.section, facing, t.side))
        return Pass::Failed;
    if (start.section && start.section != t.section)
        start.section->lastViewedPage = start.page;
    PlStepWait(0);
    if (!BookReconstructPages(window, inst->pLeftSection, inst->nLeftPage))
        return Pass::Failed;
    PlStepWait(0);
    if (!BookReconstructPages(window, inst->pRightSection, inst->nRightPage))
        return Pass::Failed;
    PlStepWait(0);
    if (Raise(window, BE_TURNCOMPLETE) == PUMP_FAILED)
        return Pass::Failed;
    return Pass::Complete;
}

void FocusAfterTurn(HWND window, const PassState &state) {
    if (state.lastKind & BOOK_TURN_KEEPFOCUS)
        return;
    PPUMPFOCUS focus = PumpGetFocusObject(window);
    if (focus && focus->object)
        return;
    EVENTPARMBLOCK block{};
    if (PumpRaiseObjectEvent(window, PE_FINDDEFAULTFOCUS, 0, 0, nullptr, &block) == PUMP_FAILED || !block.result)
        return;
    Book_FocusObjectEx(window, reinterpret_cast<POBJECTTREE>(block.result), state.focus ? TRUE : FALSE);
}

} // namespace

BOOL Book_TurnTo(HWND window, uint32_t kind, PSECTIONINST section, int32_t page, int32_t side) {
    NoteTurn(kind, section, page, side);
    PBOOKINST inst = BookGetInstance(window);
    if (!inst)
        return PlReportError(kErrArgument, "Book_TurnTo");
    const Start start =
        side == 1 ? Start{inst->pRightSection, inst->nRightPage, 1} : Start{inst->pLeftSection, inst->nLeftPage, 0};
    PassState state;
    BOOL nested = FALSE;
    Pass first = RunPass(window, inst, kind, section, page, side, start, &state, &nested);
    if (first == Pass::Redirected)
        return nested;
    BOOL result = TRUE;
    if (first == Pass::Failed) {
        // Back to where the turn started, unrecorded: the first pass's
        // error stays pending for the caller.
        uint32_t retry = kRetryKind | (state.closed ? BOOK_TURN_FORCE : 0u);
        if (state.animated)
            retry &= ~BOOK_TURN_NOANIMATION;
        PassState again;
        again.closed = state.closed;
        Pass second = RunPass(window, inst, retry, start.section, start.page, start.side, start, &again, &nested);
        state = again;
        result = second == Pass::Early ? TRUE : FALSE;
    }
    FocusAfterTurn(window, state);
    return result;
}

uint32_t Book_TakeTurns(BOOKTURN *out, uint32_t max) {
    std::vector<BOOKTURN> &turns = Turns();
    uint32_t n = 0;
    for (; n < max && n < turns.size(); ++n)
        out[n] = turns[n];
    turns.clear();
    return n;
}

int32_t Book_GetNoOfPages(HWND window, PSECTIONINST section, int32_t defaultCount) {
    if (!section)
        return -1;
    if (section->pageCount == -1) {
        section->pageCount = defaultCount;
        if (Raise(window, BE_GETPAGECOUNT, 0, reinterpret_cast<LPARAM>(section)) == PUMP_FAILED)
            return -1;
    }
    return section->pageCount;
}

BOOL pageview::Book_SetOpenSections(HWND window, PBOOKINST inst, PSECTIONINST first, PSECTIONINST second,
                                    int32_t side) {
    PSECTIONINST left = side == 1 ? second : first, right = side == 1 ? first : second;
    if (left == inst->pLeftSection && right == inst->pRightSection)
        return TRUE;
    if (Raise(window, BE_CLOSESECTIONS) == PUMP_FAILED)
        return FALSE;
    inst->pLeftSection = inst->pRightSection = nullptr;
    if (first && Raise(window, BE_OPENSECTION, 0, reinterpret_cast<LPARAM>(first)) == PUMP_FAILED)
        return FALSE;
    if (second && second != first && Raise(window, BE_OPENSECTION, 0, reinterpret_cast<LPARAM>(second)) == PUMP_FAILED)
        return FALSE;
    inst->pLeftSection = left;
    inst->pRightSection = right;

    if (Raise(window, BE_OPENSECTIONSCHANGED) == PUMP_FAILED)
        return FALSE;
    Cutouts_PurgeCachedInfo(window, FALSE);
    if (!BookCutoutCreate(window, 1) || !BookCutoutCreate(window, 0))
        return FALSE;
    if (Raise(window, BE_SETTABSTATES) == PUMP_FAILED || Raise(window, BE_CLEARSECTIONAREA) == PUMP_FAILED)
        return FALSE;
    // The clipboard handlers are rebuilt here when they come.
    const PageViewHooks &hooks = PageViewHookTable();
    if (hooks.sectionMenus && !hooks.sectionMenus(window))
        return FALSE;
    if (POBJECTTREE area = PumpGetObjectFromID(window, BOOK_OBJ_SECTIONAREA)) {
        if (!PumpRemoveObjectChildren(window, area) ||
            Raise(window, BE_FILLSECTIONAREA, 0, reinterpret_cast<LPARAM>(area)) == PUMP_FAILED)
            return FALSE;
    }
    for (void *page : {inst->pRightPageObject, inst->pLeftPageObject})
        if (page)
            PumpInvalidateObject(window, static_cast<POBJECTTREE>(page));
    return Book_SetNewThingState(window, FALSE);
}
