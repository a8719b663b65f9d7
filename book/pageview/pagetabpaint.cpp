// Cut-outs, showing and using them: the containers' paint stuff (brushes of
// the governing divider's and the page's colours, made on the first paint),
// the painting of the container and of each tab, the current tab (tabs
// already passed sit on the left page, the current one and those after it
// on the right, as in a bound book), and the clicks on tabs and containers.
#include <cstdlib>
#include <cstring>

#include "alm32b/cutout.h"
#include "alm32b/events.h"
#include "alm32b/turn.h"
#include "book/pageview/pageview_private.h"
#include "platform/gdi/text.h"

using namespace pageview;

namespace {

constexpr uint32_t kErrNoOwner = 0x56;

// One per container, in its owner word 10.
struct PaintStuff {
    int32_t built;
    HBRUSH divider; // the governing divider's (or cover's) page colour
    HBRUSH page;    // the page section's colour
    HBRUSH shadow;
    void *ownerTab; // the divider's tab object, when the owner is a divider
    PSECTIONINST owner;
};

PaintStuff *Stuff(const OBJECTDATA *d) { return reinterpret_cast<PaintStuff *>(d->owner10); }

void DropBrushes(PaintStuff *p) {
    for (HBRUSH *b : {&p->divider, &p->page, &p->shadow})
        if (*b)
            DeleteObject(*b);
    *p = PaintStuff{};
}

bool IsLeft(const OBJECTDATA *container) { return container->id == BOOK_OBJ_LEFTCUTOUTS; }

// The section that governs a page: walking from the page's section back
// (left page) or forward (right page), the first divider that has tabs, or
// the cover at that end.
bool FindOwner(PSECTIONINST from, bool left, PSECTIONINST *owner) {
    for (PSECTIONINST s = from; s; s = left ? s->previous : s->next) {
        if (s->dwSectionType == (left ? DBID_FRONTCOVER : DBID_BACKCOVER)) {
            *owner = s;
            return true;
        }
        if (!s->fDivider)
            continue;
        uint32_t flags = 0;
        if (!BookGetSectionFlags(s, &flags))
            return false;
        if (!(flags & BOOK_SECTION_GROUPED)) {
            *owner = s;
            return true;
        }
    }
    return PlReportError(kErrNoOwner, "cut-out owner") != 0 && false;
}

COLORREF Shadow(COLORREF c) {
    auto part = [](uint32_t v) { return v >= 128 ? v - 128 : 0u; };
    COLORREF s = RGB(part(GetRValue(c)), part(GetGValue(c)), part(GetBValue(c)));
    return s == 0 ? RGB(128, 128, 128) : s;
}

bool BuildPaintStuff(HWND window, POBJECTDATA container) {
    PaintStuff *p = Stuff(container);
    PBOOKINST inst = BookGetInstance(window);
    if (!p || !inst)
        return PlReportError(kErrArgument, "paint stuff") != 0;
    if (p->built)
        return true;
    bool left = IsLeft(container);
    PSECTIONINST page = left ? inst->pLeftSection : inst->pRightSection;
    PSECTIONINST owner = nullptr;
    if (!FindOwner(page, left, &owner))
        return false;
    COLORREF ownerColour = 0, pageColour = 0;
    if (!SectionColour(owner, &ownerColour) || !SectionColour(page, &pageColour))
        return false;
    PaintStuff made{};
    made.owner = owner;
    if (owner->fDivider)
        if (auto *d = static_cast<PDIVIDERDATA>(owner->typeData))
            made.ownerTab = left ? d->leftTab : d->rightTab;
    made.divider = CreateSolidBrush(ownerColour);
    made.page = CreateSolidBrush(pageColour);
    made.shadow = CreateSolidBrush(Shadow(pageColour));
    if (!made.divider || !made.page || !made.shadow) {
        DropBrushes(&made);
        return PlReportError(kErrSystem, "CreateSolidBrush") != 0;
    }
    made.built = 1;
    *p = made;
    return true;
}

POBJECTTREE Container(PBOOKINST inst, bool left) { return left ? inst->pLeftCutouts : inst->pRightCutouts; }

// ---- Painting -----------------------------------------------------------------------

struct Painter {
    HDC dc;
    int32_t l, r;
    bool mirror;
    int32_t X(int32_t x, int32_t w) const { return mirror ? l + r - x - w : x; }
    void Fill(int32_t x, int32_t y, int32_t w, int32_t h, DWORD rop) const { PatBlt(dc, X(x, w), y, w, h, rop); }
};

} // namespace

BOOL CALLBACK Book_CutoutContainerPaint(HWND window, HDC dc, POBJECTTREE, POBJECTDATA data) {
    if (!BuildPaintStuff(window, data))
        return FALSE;
    PaintStuff *p = Stuff(data);
    const RECT &c = data->rect;
    if (Width(c) <= 0)
        return TRUE;
    HGDIOBJ old = SelectObject(dc, p->divider);
    FrameRect(dc, &c, HBRUSH(BookGetStockObject(window, BOOK_STOCK_BLACKBRUSH)));
    PatBlt(dc, c.left + 1, c.top + 1, Width(c) - 2, Height(c) - 2, PATCOPY);
    if (p->ownerTab)
        if (POBJECTDATA tab = PumpObjectAttributes(static_cast<POBJECTTREE>(p->ownerTab)))
            PatBlt(dc, IsLeft(data) ? c.left : c.right - 1, tab->rect.top, 1, Height(tab->rect), PATCOPY);
    SelectObject(dc, old);
    return TRUE;
}

BOOL CALLBACK Book_CutoutPaint(HWND window, HDC dc, POBJECTTREE node, POBJECTDATA data) {
    POBJECTTREE parent = PumpGetObjectParent(window, node);
    POBJECTDATA container = parent ? PumpObjectAttributes(parent) : nullptr;
    PCUTOUTENTRY e = CutoutEntry(data);
    if (!container || !e || !BuildPaintStuff(window, container))
        return FALSE;
    PaintStuff *p = Stuff(container);
    HGDIOBJ font = BookGetStockObject(window, e->font);
    HGDIOBJ oldFont = font ? SelectObject(dc, font) : HGDIOBJ();
    HGDIOBJ oldBrush = SelectObject(dc, p->divider);
    if (!oldFont || !oldBrush)
        return PlReportError(kErrSystem, "SelectObject");
    const RECT &R = data->rect;
    int32_t l = R.left, t = R.top, r = R.right, b = R.bottom, w = r - l, h = b - t;
    FillRect(dc, &R, p->page);
    if (e->textColor)
        SetTextColor(dc, e->textColor);
    bool left = IsLeft(container);
    Painter P{dc, l, r, !left};
    COLORREF black = RGB(0, 0, 0);
    auto pixel = [&](int32_t x, int32_t y) { SetPixel(dc, P.X(x, 1), y, black); };
    P.Fill(l + 3, t, w - 3, 1, BLACKNESS);
    P.Fill(l, t, 3, 1, PATCOPY);
    pixel(l + 2, t + 1);
    P.Fill(l, t + 1, 2, 1, PATCOPY);
    pixel(l + 1, t + 2);
    P.Fill(l, t + 2, 1, 1, PATCOPY);
    P.Fill(l, t + 3, 1, h - 6, BLACKNESS);
    P.Fill(l + 3, b - 1, w - 3, 1, BLACKNESS);
    P.Fill(l, b - 1, 3, 1, PATCOPY);
    pixel(l + 2, b - 2);
    P.Fill(l, b - 2, 2, 1, PATCOPY);
    pixel(l + 1, b - 3);
    P.Fill(l, b - 3, 1, 1, PATCOPY);
    SelectObject(dc, p->shadow);
    P.Fill(l + 3, b - 2, w - 3, 1, PATCOPY);
    P.Fill(l + 2, b - 3, 1, 1, PATCOPY);
    P.Fill(l + 1, b - 4, 1, 1, PATCOPY);
    if (!(data->flags & CUTOUT_CURRENT)) {
        P.Fill(r - 1, t, 1, h, BLACKNESS);
        P.Fill(r - 2, t + 1, 1, h - 2, PATCOPY);
        SelectObject(dc, BookGetStockObject(window, BOOK_STOCK_LIGHTGRAYBRUSH));
        P.Fill(r - 3, t + 1, 1, h - 3, PATCOPY);
        if (!left)
            P.Fill(l + 3, t + 1, w - 6, 1, PATCOPY);
    }
    int mode = SetBkMode(dc, TRANSPARENT);
    const char *label = e->label ? e->label : "";
    if (e->sideways) {
        SideText(dc, label, R, left ? 0 : 1);
    } else {
        RECT box = R;
        DrawTextA(dc, label, -1, &box, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
    }
    SetBkMode(dc, mode);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldFont);
    return TRUE;
}

// ---- Containers ----------------------------------------------------------------------

int32_t CALLBACK Book_OnCutoutContainerCreate(PEVENTPARMBLOCK block, POBJECTTREE node, POBJECTDATA data) {
    auto *p = static_cast<PaintStuff *>(std::calloc(1, sizeof(PaintStuff)));
    if (!p)
        return PlReportError(PL_ERROR_NO_MEMORY, static_cast<uint32_t>(sizeof(PaintStuff)));
    data->owner10 = reinterpret_cast<uintptr_t>(p);
    // After the children: a click on a tab is the tab's (its handler ends
    // the dispatch); only a click on the column outside the tabs turns to
    // the owning divider.
    if (!PumpAddObjectEvent(block->hwnd, node, PUMP_LIST_B, PUMP_POS_END, PE_CLICK, CutoutContainer_OnClick)) {
        data->owner10 = 0;
        std::free(p);
        return PUMP_FAILED;
    }
    return PUMP_CONTINUE;
}

int32_t CALLBACK Book_OnCutoutContainerDestroy(PEVENTPARMBLOCK block, POBJECTTREE node, POBJECTDATA data) {
    if (PBOOKINST inst = BookGetInstance(block->hwnd)) {
        POBJECTTREE &field = data->id == BOOK_OBJ_LEFTCUTOUTS ? inst->pLeftCutouts : inst->pRightCutouts;
        if (field == node)
            field = nullptr;
    }
    if (PaintStuff *p = Stuff(data)) {
        DropBrushes(p);
        std::free(p);
        data->owner10 = 0;
    }
    return PUMP_CONTINUE;
}

BOOL Cutouts_PurgeCachedInfo(HWND window, BOOL invalidate) {
    PBOOKINST inst = BookGetInstance(window);
    if (!inst)
        return TRUE;
    for (POBJECTTREE c : {inst->pLeftCutouts, inst->pRightCutouts}) {
        POBJECTDATA d = c ? PumpObjectAttributes(c) : nullptr;
        if (!d)
            continue;
        if (PaintStuff *p = Stuff(d))
            DropBrushes(p);
        if (invalidate)
            PumpInvalidateObject(window, c);
    }
    return TRUE;
}

int32_t CALLBACK CutoutContainer_OnClick(PEVENTPARMBLOCK block, POBJECTTREE, POBJECTDATA data) {
    PaintStuff *p = Stuff(data);
    if (!p || !p->owner)
        return PUMP_HANDLED;
    bool left = IsLeft(data);
    return Book_TurnTo(block->hwnd, BOOK_TURN_PAGE, p->owner, left ? 1 : 0, left ? 0 : 1) ? PUMP_HANDLED : PUMP_FAILED;
}

int32_t CALLBACK Cutout_OnClick(PEVENTPARMBLOCK block, POBJECTTREE node, POBJECTDATA data) {
    POBJECTTREE parent = PumpGetObjectParent(block->hwnd, node);
    POBJECTDATA container = parent ? PumpObjectAttributes(parent) : nullptr;
    PCUTOUTENTRY e = CutoutEntry(data);
    if (!container || !e)
        return PUMP_FAILED;
    switch (container->owner9) {
    case CS_YEARS:
    case CS_MONTHS:
    case CS_QUARTERS:
    case CS_MONTHS_SIDEWAYS: {
        TURNTODATE request{};
        request.section = reinterpret_cast<PSECTIONINST>(container->owner17);
        if (e->key)
            std::memcpy(&request.date, e->key, sizeof request.date);
        request.one = 1;
        return Raise(block->hwnd, BE_TURNTODATE, 0, reinterpret_cast<LPARAM>(&request)) == PUMP_FAILED ? PUMP_FAILED
                                                                                                       : PUMP_HANDLED;
    }
    case CS_LETTERS:
    case CS_LETTERS_ALT:
    case CS_CUSTOM:
        return Raise(block->hwnd, BE_CUTOUTCHOSEN, 0, reinterpret_cast<LPARAM>(e)) == PUMP_FAILED ? PUMP_FAILED
                                                                                                  : PUMP_HANDLED;
    default:
        return PlReportError(kErrResource, "cut-out kind");
    }
}

BOOL Cutouts_InstallHandlers(HWND window) {
    return PumpAddObjectClassEvent(window, BOOK_CLASS_CUTOUTS, PUMP_POS_END, PE_OBJECTCREATED,
                                   Book_OnCutoutContainerCreate) &&
           PumpAddObjectClassEvent(window, BOOK_CLASS_CUTOUTS, PUMP_POS_END, PE_OBJECTPURGE,
                                   Book_OnCutoutContainerDestroy) &&
           PumpAddObjectClassEvent(window, BOOK_CLASS_CUTOUT, PUMP_POS_END, PE_CLICK, Cutout_OnClick);
}

// ---- The current tab -------------------------------------------------------------------

namespace {

struct Finder {
    uint32_t kind;
    const void *key;
    uint32_t keyLength;
    uint32_t found; // id, 0 none
};

BOOL CALLBACK FindTab(HWND, POBJECTTREE node, void *user) {
    auto *f = static_cast<Finder *>(user);
    POBJECTDATA d = PumpObjectAttributes(node);
    PCUTOUTENTRY e = d ? CutoutEntry(d) : nullptr;
    if (!e || f->found)
        return TRUE;
    bool match = false;
    auto *date = static_cast<const DATETIME *>(e->key);
    auto *want = static_cast<const DATETIME *>(f->key);
    switch (f->kind) {
    case CS_YEARS:
        match = !e->fixed && date && date->year == want->year;
        break;
    case CS_MONTHS:
    case CS_MONTHS_SIDEWAYS:
        match = !e->fixed && date && date->year == want->year && date->month == want->month;
        break;
    case CS_QUARTERS:
        match = !e->fixed && date && date->year == want->year && want->month >= date->month &&
                want->month <= date->month + 2;
        break;
    case CS_LETTERS:
    case CS_LETTERS_ALT:
        match = e->label && std::strcmp(e->label, static_cast<const char *>(f->key)) == 0;
        break;
    case CS_CUSTOM:
        match = e->key && std::memcmp(e->key, f->key, f->keyLength) == 0;
        break;
    default:
        break;
    }
    if (match)
        f->found = d->id;
    return TRUE;
}

bool IsDateKind(uint32_t kind) {
    return kind == CS_YEARS || kind == CS_MONTHS || kind == CS_QUARTERS || kind == CS_MONTHS_SIDEWAYS;
}

// Searches a container; for the date kinds a miss rebuilds both columns
// around the key and searches again. false on failure.
bool Search(HWND window, PBOOKINST inst, bool left, Finder *f) {
    POBJECTTREE c = Container(inst, left);
    POBJECTDATA d = c ? PumpObjectAttributes(c) : nullptr;
    if (!d)
        return true;
    f->kind = static_cast<uint32_t>(d->owner9);
    f->found = 0;
    if (f->kind == CS_NONE)
        return true;
    if (f->kind > CS_MONTHS_SIDEWAYS)
        return PlReportError(kErrResource, "cut-out kind") != 0;
    PumpEnumerateObjectChildren(window, c, FindTab, f);
    if (f->found || !IsDateKind(f->kind))
        return true;
    const DATETIME &date = *static_cast<const DATETIME *>(f->key);
    if (!CutoutBuild(window, 0, date) || !CutoutBuild(window, 1, date))
        return false;
    c = Container(inst, left);
    if (c)
        PumpEnumerateObjectChildren(window, c, FindTab, f);
    return true;
}

bool Holds(POBJECTTREE c, PSECTIONINST section) {
    POBJECTDATA d = c ? PumpObjectAttributes(c) : nullptr;
    return d && reinterpret_cast<PSECTIONINST>(d->owner17) == section;
}

enum class Mark { Left, Right, Single };

struct Marker {
    Mark mark;
    uint32_t current;
    int32_t fold;
    bool ok = true;
};

BOOL CALLBACK MarkTab(HWND window, POBJECTTREE node, void *user) {
    auto *m = static_cast<Marker *>(user);
    POBJECTDATA d = PumpObjectAttributes(node);
    if (!d)
        return TRUE;
    bool isCurrent = d->id == m->current;
    bool was = d->flags & CUTOUT_CURRENT;
    if (isCurrent)
        d->flags |= CUTOUT_CURRENT;
    else
        d->flags &= ~CUTOUT_CURRENT;
    bool before = d->id < m->current;
    bool show = true;
    if (m->mark == Mark::Left)
        show = m->fold != 0 || before;
    else if (m->mark == Mark::Right)
        show = m->fold != 0 || !before;
    bool shown = !(d->flags & OBJ_HIDDEN);
    if (show != shown) {
        if (!(show ? PumpShowObject(window, node) : PumpHideObject(window, node))) {
            m->ok = false;
            return FALSE;
        }
        if (show)
            d->flags &= ~CUTOUT_PASSED;
        else
            d->flags |= CUTOUT_PASSED;
    }
    if (was != isCurrent || m->fold != 0)
        PumpInvalidateObject(window, node);
    return TRUE;
}

} // namespace

BOOL BookCutoutSetCurrent(HWND window, PSECTIONINST section, uint32_t how, const void *key, uint32_t keyLength) {
    PBOOKINST inst = BookGetInstance(window);
    if (!inst)
        return PlReportError(kErrArgument, "BookCutoutSetCurrent");
    uint32_t current = 0;
    if (how == CUTOUT_BY_NUMBER) {
        current = BOOK_OBJ_CUTOUT0 + (static_cast<uint32_t>(reinterpret_cast<uintptr_t>(key)) & 0xFFFFu);
    } else if (how == CUTOUT_BY_KEY) {
        bool useLeft = inst->nFoldState == 1 || (inst->nFoldState == 0 && Holds(inst->pLeftCutouts, section));
        bool useRight =
            inst->nFoldState == 2 || (inst->nFoldState == 0 && !useLeft && Holds(inst->pRightCutouts, section));
        if (!useLeft && !useRight)
            return TRUE;
        if (!key)
            return PlReportError(kErrArgument, "key");
        Finder f{0, key, keyLength, 0};
        if (!Search(window, inst, useLeft, &f))
            return FALSE;
        if (!f.found && useLeft && inst->nFoldState == 0 && Holds(inst->pRightCutouts, section) &&
            !Search(window, inst, false, &f))
            return FALSE;
        if (!f.found)
            return TRUE;
        current = f.found;
    } else {
        return PlReportError(kErrResource, "how");
    }
    bool both = inst->nFoldState == 0 && Holds(inst->pLeftCutouts, section) && Holds(inst->pRightCutouts, section);
    bool ok = true;
    if (both) {
        Marker left{Mark::Left, current, inst->nFoldState}, right{Mark::Right, current, inst->nFoldState};
        PumpEnumerateObjectChildren(window, inst->pLeftCutouts, MarkTab, &left);
        PumpEnumerateObjectChildren(window, inst->pRightCutouts, MarkTab, &right);
        ok = left.ok && right.ok;
    } else {
        for (POBJECTTREE c : {inst->pLeftCutouts, inst->pRightCutouts})
            if (Holds(c, section)) {
                Marker single{Mark::Single, current, inst->nFoldState};
                PumpEnumerateObjectChildren(window, c, MarkTab, &single);
                ok = ok && single.ok;
            }
    }
    return ok ? TRUE : FALSE;
}
