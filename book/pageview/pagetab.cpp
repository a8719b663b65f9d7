// Cut-outs, building: the query to the page's section (event 5461), the
// builders of the date and letter kinds, measuring the labels, laying the
// tabs out down the page's outer edge and making one tab object per entry.
// Entries belong to the request's list until their tab object is made and
// to the object afterwards; a build that fails hands every entry still in
// the list to its purge procedure.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "alm32b/cutout.h"
#include "alm32b/events.h"
#include "alm32b/globals.h"
#include "alm32b/shell.h"
#include "book/pageview/pageview_private.h"
#include "platform/gdi/text.h"
#include "platform/user/paint.h"
#include "platform/user/window.h"

using namespace pageview;

namespace {

constexpr UINT kStrAlphabet = 1691, kStrAlphabetAlt = 1692, kStrQuarter = 1693;
constexpr uint32_t kLabelSize = 80, kLetterSize = 2;
constexpr uint32_t kFlagsTab = 0, kFlagsHiddenTab = OBJ_HIDDEN | CUTOUT_PASSED;

// ---- The entry list -------------------------------------------------------------------

bool Append(PCUTOUTREQUEST request, PCUTOUTENTRY e) {
    PCUTOUTENTRY last = request->entries;
    while (last && last->next)
        last = last->next;
    if (last == e || e->previous || e->next)
        return PlReportError(PL_ERROR_LIST) != 0;
    e->previous = last;
    if (last)
        last->next = e;
    else
        request->entries = e;
    return true;
}

void Unlink(PCUTOUTREQUEST request, PCUTOUTENTRY e) {
    if (e->previous)
        e->previous->next = e->next;
    else if (request->entries == e)
        request->entries = e->next;
    if (e->next)
        e->next->previous = e->previous;
    e->previous = e->next = nullptr;
}

// Hands an entry to its own purge procedure, as the tab object's purge
// would.
void Purge(HWND window, PCUTOUTENTRY e) {
    EVENTPARMBLOCK block{};
    block.hwnd = window;
    block.event = PE_OBJECTPURGE;
    OBJECTDATA data{};
    data.owner11 = reinterpret_cast<uintptr_t>(e);
    if (e->purge)
        e->purge(&block, nullptr, &data);
}

void PurgeAll(HWND window, PCUTOUTREQUEST request) {
    while (PCUTOUTENTRY e = request->entries) {
        Unlink(request, e);
        Purge(window, e);
    }
}

// A new built-in entry with a label buffer and, for the date kinds, a date
// key; null with error 3.
PCUTOUTENTRY NewEntry(uint32_t labelSize, bool dated) {
    auto *e = static_cast<PCUTOUTENTRY>(std::calloc(1, sizeof(CUTOUTENTRY)));
    if (!e) {
        PlReportError(PL_ERROR_NO_MEMORY, static_cast<uint32_t>(sizeof(CUTOUTENTRY)));
        return nullptr;
    }
    e->purge = Cutout_OnCutoutEntryPurge;
    e->font = CUTOUT_FONT;
    e->label = static_cast<LPSTR>(std::calloc(1, labelSize));
    if (!e->label) {
        PlReportError(PL_ERROR_NO_MEMORY, labelSize);
        std::free(e);
        return nullptr;
    }
    if (dated && !(e->key = std::calloc(1, sizeof(DATETIME)))) {
        PlReportError(PL_ERROR_NO_MEMORY, static_cast<uint32_t>(sizeof(DATETIME)));
        std::free(e->label);
        std::free(e);
        return nullptr;
    }
    return e;
}

// ---- Builders -------------------------------------------------------------------------

// A date tab, kept when its date is valid and inside the request's range.
struct DateTab {
    DATETIME date;
    bool step; // previous or next tab: font 49, fixed
    bool sideways;
};

bool InRange(const PCUTOUTREQUEST request, const DATETIME &d) {
    return PlIsDateValid(&d) && PlCompareDates(&request->first, &d) <= 0 && PlCompareDates(&d, &request->last) <= 0;
}

// The new entry in the list (its label for the caller to write); null when
// left out or, with *failed set, on failure.
PCUTOUTENTRY AddDateTab(HWND window, PCUTOUTREQUEST request, const DateTab &tab, bool *failed) {
    if (!InRange(request, tab.date))
        return nullptr;
    PCUTOUTENTRY e = NewEntry(kLabelSize, true);
    if (!e) {
        *failed = true;
        return nullptr;
    }
    std::memcpy(e->key, &tab.date, sizeof tab.date);
    e->font = tab.step ? CUTOUT_FONT_STEP : CUTOUT_FONT;
    e->fixed = tab.step ? 1 : 0;
    e->sideways = tab.sideways ? 1 : 0;
    if (!Append(request, e)) {
        Purge(window, e);
        *failed = true;
        return nullptr;
    }
    return e;
}

void YearLabel(PCUTOUTENTRY e, const DATETIME &d) { std::snprintf(e->label, kLabelSize, "%.02d", d.year % 100); }

// The first of January of a year.
DATETIME YearStart(int32_t year) {
    DATETIME d{};
    d.year = static_cast<uint16_t>(year);
    d.month = 1;
    d.day = 1;
    return d;
}

bool BuildYears(HWND window, PCUTOUTREQUEST request) {
    int32_t decade = request->focus.year - request->focus.year % 10;
    bool failed = false;
    for (int32_t n = 0; n < 12 && !failed; ++n) {
        int32_t year = n == 0 ? decade - 10 : n == 11 ? decade + 10 : decade + n - 1;
        DATETIME d = YearStart(year);
        if (PCUTOUTENTRY e = AddDateTab(window, request, DateTab{d, n == 0 || n == 11, false}, &failed))
            YearLabel(e, d);
    }
    return !failed;
}

bool BuildMonths(HWND window, PCUTOUTREQUEST request, bool sideways) {
    int32_t year = request->focus.year;
    bool failed = false;
    for (int32_t n = 0; n < 14 && !failed; ++n) {
        bool step = n == 0 || n == 13;
        DATETIME d = YearStart(n == 0 ? year - 1 : n == 13 ? year + 1 : year);
        if (!step)
            d.month = static_cast<uint8_t>(n);
        PCUTOUTENTRY e = AddDateTab(window, request, DateTab{d, step, !step && sideways}, &failed);
        if (!e)
            continue;
        if (step)
            YearLabel(e, d);
        else if (!PlFormatDate(&d, e->label, "MMM", 0, kLabelSize))
            failed = true;
    }
    return !failed;
}

bool BuildQuarters(HWND window, PCUTOUTREQUEST request) {
    LPSTR format = BookLoadString(g.hResources, kStrQuarter);
    if (!format)
        return false;
    int32_t year = request->focus.year;
    bool failed = false;
    for (int32_t n = 0; n < 6 && !failed; ++n) {
        bool step = n == 0 || n == 5;
        DATETIME d = YearStart(n == 0 ? year - 1 : n == 5 ? year + 1 : year);
        if (!step)
            d.month = static_cast<uint8_t>(3 * (n - 1) + 1);
        PCUTOUTENTRY e = AddDateTab(window, request, DateTab{d, step, !step}, &failed);
        if (!e)
            continue;
        if (step)
            YearLabel(e, d);
        else if (PlFormatText(e->label, kLabelSize, format, n, year) < 0)
            failed = true;
    }
    BookFreeString(format);
    return !failed;
}

bool BuildLetters(HWND window, PCUTOUTREQUEST request, UINT alphabet) {
    LPSTR letters = BookLoadString(g.hResources, alphabet);
    if (!letters)
        return false;
    bool failed = false;
    for (const char *c = letters; *c && !failed; ++c) {
        PCUTOUTENTRY e = NewEntry(kLetterSize, false);
        if (!e) {
            failed = true;
            break;
        }
        e->label[0] = *c;
        e->sideways = 1;
        if (!Append(request, e)) {
            Purge(window, e);
            failed = true;
        }
    }
    BookFreeString(letters);
    return !failed;
}

// The entries of the request's kind; false on failure (the caller purges).
bool BuildKind(HWND window, PCUTOUTREQUEST request) {
    switch (request->kind) {
    case CS_NONE:
    case CS_CUSTOM:
        return true;
    case CS_YEARS:
        return BuildYears(window, request);
    case CS_MONTHS:
    case CS_MONTHS_SIDEWAYS:
        return BuildMonths(window, request, request->kind == CS_MONTHS_SIDEWAYS);
    case CS_LETTERS:
        return BuildLetters(window, request, kStrAlphabet);
    case CS_LETTERS_ALT:
        return BuildLetters(window, request, kStrAlphabetAlt);
    case CS_QUARTERS:
        return BuildQuarters(window, request);
    default:
        return PlReportError(kErrResource, "cut-out kind") != 0;
    }
}

bool Measure(HWND window, PCUTOUTENTRY e, int32_t *width, int32_t *height) {
    HDC dc = GetDC(window);
    if (!dc)
        return PlReportError(kErrSystem, "GetDC") != 0;
    HGDIOBJ font = BookGetStockObject(window, e->font);
    HGDIOBJ old = font ? SelectObject(dc, font) : HGDIOBJ();
    if (!old) {
        ReleaseDC(window, dc);
        return PlReportError(kErrSystem, "SelectObject") != 0;
    }
    SIZE label{}, zero{};
    const char *text = e->label ? e->label : "";
    GetTextExtentPoint32A(dc, text, static_cast<int>(std::strlen(text)), &label);
    GetTextExtentPoint32A(dc, "0", 1, &zero);
    if (e->sideways) {
        *width = label.cy + zero.cy / 2;
        *height = 2 * label.cx;
    } else {
        *width = label.cx + zero.cx;
        *height = 2 * label.cy;
    }
    SelectObject(dc, old);
    ReleaseDC(window, dc);
    return true;
}

// Raises the query and builds the entries of the answered kind; false on
// failure with every entry purged.
bool Query(HWND window, PCUTOUTREQUEST request) {
    if (Raise(window, BE_CUTOUTQUERY, 0, reinterpret_cast<LPARAM>(request)) == PUMP_FAILED ||
        !BuildKind(window, request)) {
        PurgeAll(window, request);
        return false;
    }
    return true;
}

// ---- Layout --------------------------------------------------------------------------

struct SideObjects {
    POBJECTTREE container, client, header, footer, dogEar;
    PSECTIONINST section;
    int32_t page;
};

SideObjects Objects(PBOOKINST inst, bool right) {
    if (right)
        return {inst->pRightCutouts, static_cast<POBJECTTREE>(inst->pRightClient),
                inst->pRightHeader,  inst->pRightFooter,
                inst->pRightDogEar,  inst->pRightSection,
                inst->nRightPage};
    return {inst->pLeftCutouts, static_cast<POBJECTTREE>(inst->pLeftClient),
            inst->pLeftHeader,  inst->pLeftFooter,
            inst->pLeftDogEar,  inst->pLeftSection,
            inst->nLeftPage};
}

// Moves the column's edge to x (the container's inner edge) and the page's
// other objects with it; invalidates the strip the client gave up.
bool SetEdge(HWND window, const SideObjects &o, bool right, int32_t x) {
    POBJECTDATA c = PumpObjectAttributes(o.container);
    if (!c)
        return false;
    RECT r = c->rect;
    (right ? r.left : r.right) = x;
    if (!Resize(window, o.container, r))
        return false;
    int32_t m13 = BookGetSystemMetrics(BOOK_METRIC_CLIENTGAP);
    if (POBJECTDATA d = o.client ? PumpObjectAttributes(o.client) : nullptr) {
        RECT before = d->rect, after = d->rect;
        (right ? after.right : after.left) = right ? x - m13 : x + m13;
        if (!Resize(window, o.client, after))
            return false;
        bool shrank = right ? after.right < before.right : after.left > before.left;
        if (shrank) {
            RECT strip = right ? RECT{after.right, r.top, before.right, r.bottom}
                               : RECT{before.left, r.top, after.left, r.bottom};
            InvalidateRect(window, &strip, FALSE);
        }
    }
    for (POBJECTTREE band : {o.header, o.footer})
        if (POBJECTDATA d = band ? PumpObjectAttributes(band) : nullptr) {
            RECT b = d->rect;
            (right ? b.right : b.left) = x;
            if (!Resize(window, band, b))
                return false;
        }
    if (POBJECTDATA d = o.dogEar ? PumpObjectAttributes(o.dogEar) : nullptr) {
        RECT b = d->rect;
        int32_t w = Width(b);
        b = right ? RECT{x - w, b.top, x, b.bottom} : RECT{x, b.top, x + w, b.bottom};
        if (!Resize(window, o.dogEar, b))
            return false;
    }
    return true;
}

// Makes the tab objects of the measured entries; false on failure (the
// entries not yet owned stay in the list).
bool MakeTabs(HWND window, PBOOKINST inst, const SideObjects &o, bool right, PCUTOUTREQUEST request) {
    int32_t maxW = 0, count = 0, fixedCount = 0, F = 0;
    for (PCUTOUTENTRY e = request->entries; e; e = e->next) {
        int32_t w = 0, h = 0;
        if (!Measure(window, e, &w, &h))
            return false;
        maxW = std::max(maxW, w);
        ++count;
        if (e->fixed) {
            ++fixedCount;
            F += h;
        }
    }
    if (count == 0)
        return true;
    if (inst->nFoldState < 0 || inst->nFoldState > 2)
        return PlReportError(kErrResource, "fold state") != 0;
    POBJECTDATA h = PumpObjectAttributes(o.header), f = PumpObjectAttributes(o.footer);
    POBJECTDATA c = PumpObjectAttributes(o.container);
    if (!h || !f || !c)
        return false;
    uint32_t A = static_cast<uint32_t>(f->rect.top - h->rect.bottom - F);
    uint32_t share = A, rest = 0;
    if (count != fixedCount) {
        uint32_t free = static_cast<uint32_t>(count - fixedCount);
        share = A / free;
        rest = A - free * share;
    }
    int32_t outer = right ? c->rect.right : c->rect.left;
    if (!SetEdge(window, o, right, right ? outer - maxW : outer + maxW))
        return false;
    RECT column = c->rect;
    bool hideLeft = inst->nFoldState == 0 && !right && inst->pLeftSection == inst->pRightSection;
    int32_t top = h->rect.bottom - 1;
    int32_t n = 0;
    while (PCUTOUTENTRY e = request->entries) {
        int32_t w = 0, eh = 0;
        if (e->fixed && !Measure(window, e, &w, &eh))
            return false;
        int32_t height = e->fixed ? eh : static_cast<int32_t>(share);
        OBJECTDATA data = *c;
        data.dwClass = BOOK_CLASS_CUTOUT;
        data.id = BOOK_OBJ_CUTOUT0 + static_cast<uint32_t>(n);
        data.flags = hideLeft ? kFlagsHiddenTab : kFlagsTab;
        data.rect = right ? RECT{column.left, top, column.right - 2, 0} : RECT{column.left + 2, top, column.right, 0};
        data.rect.bottom = top + height + 1 + (static_cast<uint32_t>(n) < rest ? 1 : 0);
        data.owner10 = 0;
        data.owner11 = reinterpret_cast<uintptr_t>(e);
        data.owner17 = reinterpret_cast<uintptr_t>(o.section);
        Unlink(request, e);
        e->section = o.section;
        POBJECTTREE tab =
            PumpAppendChildObject(window, o.container, &data, e->paint ? e->paint : Book_CutoutPaint, nullptr);
        if (!tab) {
            Purge(window, e);
            return false;
        }
        if (!PumpAddObjectEvent(window, tab, PUMP_LIST_A, PUMP_POS_END, PE_OBJECTPURGE, e->purge))
            return false;
        top = data.rect.bottom - 1;
        ++n;
    }
    return true;
}

} // namespace

namespace pageview {

BOOL CutoutBuild(HWND window, int32_t side, const DATETIME &date) {
    PBOOKINST inst = BookGetInstance(window);
    if (!inst)
        return PlReportError(kErrArgument, "BookCutoutCreate");
    bool right = side != 0;
    SideObjects o = Objects(inst, right);
    POBJECTDATA c = o.container ? PumpObjectAttributes(o.container) : nullptr;
    if (!c)
        return TRUE;
    CUTOUTREQUEST request{};
    request.section = o.section;
    request.page = o.page;
    request.side = right ? 1 : 0;
    request.first = request.last = request.focus = date;
    if (!PumpRemoveObjectChildren(window, o.container))
        return FALSE;
    if (!SetEdge(window, o, right, right ? c->rect.right : c->rect.left))
        return FALSE;
    if (!Query(window, &request))
        return FALSE;
    c = PumpObjectAttributes(o.container);
    c->owner9 = request.kind;
    c->owner17 = reinterpret_cast<uintptr_t>(o.section);
    if (!MakeTabs(window, inst, o, right, &request)) {
        PumpRemoveObjectChildren(window, o.container);
        PurgeAll(window, &request);
        return FALSE;
    }
    return TRUE;
}

} // namespace pageview

BOOL BookCutoutCreate(HWND window, int32_t side) {
    DATETIME today{};
    PlGetNow(&today);
    today.hour = today.minute = today.second = today.hundredths = 0;
    return CutoutBuild(window, side, today);
}

int32_t BookCutoutCalcWidth(HWND window, PSECTIONINST section) {
    CUTOUTREQUEST request{};
    request.section = section;
    request.side = 1;
    PlGetNow(&request.focus);
    request.focus.hour = request.focus.minute = request.focus.second = request.focus.hundredths = 0;
    request.first = request.last = request.focus;
    if (!Query(window, &request))
        return 0;
    int32_t widest = 0;
    for (PCUTOUTENTRY e = request.entries; e; e = e->next) {
        int32_t w = 0, h = 0;
        if (Measure(window, e, &w, &h))
            widest = std::max(widest, w);
    }
    PurgeAll(window, &request);
    return widest;
}

int32_t CALLBACK Cutout_OnCutoutEntryPurge(PEVENTPARMBLOCK, POBJECTTREE, POBJECTDATA data) {
    PCUTOUTENTRY e = data ? CutoutEntry(data) : nullptr;
    if (!e)
        return PUMP_CONTINUE;
    std::free(e->key);
    std::free(e->label);
    std::free(e);
    data->owner11 = 0;
    return PUMP_CONTINUE;
}
