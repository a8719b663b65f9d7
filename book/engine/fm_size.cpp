// The size, selection and rubber-band press, sizing, the rubber band, the
// sizing cursors and the cursor answers of objects.
#include <algorithm>
#include <cstdlib>

#include "book/engine/fm_private.h"
#include "book/engine/pump_private.h"
#include "platform/user/input.h"
#include "platform/user/paint.h"
#include "platform/user/window.h"
#include "vyiso32/vyiso32.h"

namespace {

constexpr int32_t kMaxBand = 4;
constexpr WPARAM kTrackStart = 1, kTrackMove = 0;

struct SizeCursors {
    HCURSOR nwse, nesw, vertical, horizontal;
};
SizeCursors &Cursors() {
    static SizeCursors c;
    return c;
}

HCURSOR CursorForEdges(uint32_t edges) {
    const SizeCursors &c = Cursors();
    bool top = edges & SZ_TOP, bottom = edges & SZ_BOTTOM, left = edges & SZ_LEFT, right = edges & SZ_RIGHT;
    if ((top && left) || (bottom && right))
        return c.nwse;
    if ((top && right) || (bottom && left))
        return c.nesw;
    if (left || right)
        return c.horizontal;
    if (top || bottom)
        return c.vertical;
    return FmGlobals().hand;
}

bool Empty(const RECT &r) { return r.right <= r.left || r.bottom <= r.top; }

void Confine(HWND window, const RECT &limit) {
    POINT a{limit.left, limit.top}, b{limit.right - 1, limit.bottom - 1};
    ClientToScreen(window, &a);
    ClientToScreen(window, &b);
    RECT screen{a.x, a.y, b.x, b.y};
    ClipCursor(&screen);
}

int32_t CALLBACK SizeSelectMouseDown(PEVENTPARMBLOCK block, PSTATICEVENTDATA);

BOOL CALLBACK SizeKill(HWND window, PSTATICEVENTDATA data) {
    auto *rec = reinterpret_cast<PFMSIZEREC>(data->word5);
    if (rec) {
        if (rec->notice.dc)
            ReleaseDC(window, rec->notice.dc);
        std::free(rec);
        data->word5 = 0;
    }
    return TRUE;
}

BOOL CALLBACK BandKill(HWND window, PSTATICEVENTDATA data) {
    auto *band = reinterpret_cast<PFMBAND>(data->word5);
    if (band) {
        if (band->dc)
            ReleaseDC(window, band->dc);
        std::free(band);
        data->word5 = 0;
    }
    return TRUE;
}

int32_t CALLBACK MouseDownMoveSize(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    HWND window = block->hwnd;
    auto *rec = reinterpret_cast<PFMSIZEREC>(data->word5);
    if (!rec)
        return PUMP_FAILED;
    SetCursor(HCURSOR::FromValue(static_cast<uint32_t>(data->word1)));
    FMSIZENOTICE &n = rec->notice;
    POINT p{block->x + rec->grabDx, block->y + rec->grabDy};
    if (n.edges & SZ_TOP)
        n.rect.top = p.y;
    else if (n.edges & SZ_BOTTOM)
        n.rect.bottom = p.y;
    else
        p.y = n.y;
    if (n.edges & SZ_LEFT)
        n.rect.left = p.x;
    else if (n.edges & SZ_RIGHT)
        n.rect.right = p.x;
    else
        p.x = n.x;
    EVENTPARMBLOCK q{};
    if (FmRaiseAt(window, PE_SIZETRACK, p, &q, kTrackMove, reinterpret_cast<LPARAM>(&n)) == PUMP_FAILED) {
        FmReport(window);
    } else if (q.result) {
        n.container = reinterpret_cast<POBJECTTREE>(q.result);
        n.x = q.x;
        n.y = q.y;
    }
    return PUMP_CONTINUE;
}

int32_t CALLBACK SizeMouseUp(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    HWND window = block->hwnd;
    auto *rec = reinterpret_cast<PFMSIZEREC>(data->word5);
    if (!rec)
        return PUMP_FAILED;
    FMSIZENOTICE &n = rec->notice;
    if (FmRaiseAt(window, PE_SIZEEND, POINT{n.x, n.y}, nullptr, 0, reinterpret_cast<LPARAM>(&n)) == PUMP_FAILED)
        FmReport(window);
    if (n.dc) {
        ReleaseDC(window, n.dc);
        n.dc = HDC();
    }
    return PUMP_CONTINUE;
}

int32_t CALLBACK MouseDownMoveRubberBand(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    HWND window = block->hwnd;
    auto *band = reinterpret_cast<PFMBAND>(data->word5);
    if (!band)
        return PUMP_FAILED;
    band->band = RECT{std::min(band->anchorX, block->x), std::min(band->anchorY, block->y),
                      std::max(band->anchorX, block->x), std::max(band->anchorY, block->y)};
    band->currentX = block->x;
    band->currentY = block->y;
    EVENTPARMBLOCK q{};
    if (FmRaiseAt(window, PE_BANDTRACK, POINT{block->x, block->y}, &q, kTrackMove, reinterpret_cast<LPARAM>(band)) ==
        PUMP_FAILED) {
        FmReport(window);
    } else if (q.result) {
        band->current = reinterpret_cast<POBJECTTREE>(q.result);
        band->currentData = PumpObjectAttributes(band->current);
        band->currentX = q.x;
        band->currentY = q.y;
    }
    return PUMP_CONTINUE;
}

int32_t CALLBACK RubberBandMouseUp(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    HWND window = block->hwnd;
    auto *band = reinterpret_cast<PFMBAND>(data->word5);
    if (!band)
        return PUMP_FAILED;
    if (FmRaiseAt(window, PE_BANDEND, POINT{band->currentX, band->currentY}, nullptr, 0,
                  reinterpret_cast<LPARAM>(band)) == PUMP_FAILED)
        FmReport(window);
    if (band->dc) {
        ReleaseDC(window, band->dc);
        band->dc = HDC();
    }
    return PUMP_CONTINUE;
}

int32_t CALLBACK SizeSelectMouseUp(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    HWND window = block->hwnd;
    ClipCursor(nullptr);
    for (uint32_t e : {PE_ENDDROPTARGET, PE_ENDPENDINGDRAG, PE_ENDGESTURE})
        if (FmRaise(window, e) == PUMP_FAILED)
            return PUMP_FAILED;
    return FmTransient(window, PE_LBUTTONDOWN, SizeSelectMouseDown, PE_LBUTTONDOWN) ? PUMP_CONTINUE : PUMP_FAILED;
}

// Step 2 of the press: a size start. False on a failure.
bool StartSize(PEVENTPARMBLOCK press, POBJECTTREE node, const RECT &limit) {
    HWND window = press->hwnd;
    POBJECTDATA d = PumpObjectAttributes(node);
    if (!d)
        return false;
    uint32_t edges = PumpFMEdgeZones(&d->rect, press->x, press->y) & (d->flags & SZ_EDGES);
    if (!edges)
        return true;
    HDC dc = GetDC(window);
    if (!dc)
        return PlReportError(PUMP_ERR_NO_DC) != 0;
    auto *rec = static_cast<PFMSIZEREC>(std::calloc(1, sizeof(FMSIZEREC)));
    if (!rec) {
        ReleaseDC(window, dc);
        return PlReportError(PUMP_ERR_NO_MEMORY, static_cast<uint32_t>(sizeof(FMSIZEREC))) != 0;
    }
    rec->pressX = press->x;
    rec->pressY = press->y;
    rec->grabDy = (edges & SZ_TOP) ? d->rect.top - press->y : (edges & SZ_BOTTOM) ? d->rect.bottom - press->y - 1 : 0;
    rec->grabDx = (edges & SZ_RIGHT) ? d->rect.right - press->x - 1 : (edges & SZ_LEFT) ? d->rect.left - press->x : 0;
    FMSIZENOTICE &n = rec->notice;
    n.edges = edges;
    n.object = node;
    n.data = d;
    n.container = PumpGetObjectParent(window, node);
    n.x = press->x;
    n.y = press->y;
    n.dc = dc;
    n.rect = d->rect;
    STATICEVENTDATA ctx{};
    ctx.word5 = reinterpret_cast<uintptr_t>(rec);
    ctx.word1 = CursorForEdges(edges).Value();
    ctx.word2 = reinterpret_cast<uintptr_t>(d);
    ctx.word4 = reinterpret_cast<uintptr_t>(node);
    // The release registration owns the record from here on.
    if (!PumpAddTransientEventEvent(window, PE_LBUTTONUP, PUMP_POS_FRONT, &ctx, SizeMouseUp, SizeKill, PE_LBUTTONUP)) {
        SizeKill(window, &ctx);
        return false;
    }
    if (!FmTransient(window, PE_MOUSEMOVE, MouseDownMoveSize, PE_ENDPENDINGDRAG, &ctx))
        return false;
    if (!Empty(limit))
        Confine(window, limit);
    EVENTPARMBLOCK q{};
    if (FmRaiseAt(window, PE_SIZETRACK, POINT{press->x, press->y}, &q, kTrackStart, reinterpret_cast<LPARAM>(&n)) ==
        PUMP_FAILED)
        FmReport(window);
    else if (q.result)
        n.container = reinterpret_cast<POBJECTTREE>(q.result);
    press->result = reinterpret_cast<LRESULT>(node);
    return true;
}

// Step 4 of the press: a rubber band in the answering container. Answers
// whether the band started (and claimed the press).
int32_t StartBand(PEVENTPARMBLOCK press, POBJECTTREE container, const RECT &limit) {
    HWND window = press->hwnd;
    HDC dc = GetDC(window);
    if (!dc)
        return PlReportError(PUMP_ERR_NO_DC);
    auto *band = static_cast<PFMBAND>(std::calloc(1, sizeof(FMBAND)));
    if (!band) {
        ReleaseDC(window, dc);
        return PlReportError(PUMP_ERR_NO_MEMORY, static_cast<uint32_t>(sizeof(FMBAND)));
    }
    band->container = container;
    band->containerData = PumpObjectAttributes(container);
    band->anchorX = band->currentX = press->x;
    band->anchorY = band->currentY = press->y;
    band->dc = dc;
    STATICEVENTDATA ctx{};
    ctx.word5 = reinterpret_cast<uintptr_t>(band);
    ctx.word2 = reinterpret_cast<uintptr_t>(band->containerData);
    if (!PumpAddTransientEventEvent(window, PE_LBUTTONUP, PUMP_POS_FRONT, &ctx, RubberBandMouseUp, BandKill,
                                    PE_LBUTTONUP)) {
        BandKill(window, &ctx);
        return PUMP_FAILED;
    }
    if (!FmTransient(window, PE_MOUSEMOVE, MouseDownMoveRubberBand, PE_ENDPENDINGDRAG, &ctx))
        return PUMP_FAILED;
    if (Empty(limit))
        return PUMP_CONTINUE;
    Confine(window, limit);
    EVENTPARMBLOCK q{};
    if (FmRaiseAt(window, PE_BANDTRACK, POINT{band->anchorX, band->anchorY}, &q, kTrackStart,
                  reinterpret_cast<LPARAM>(band)) == PUMP_FAILED) {
        FmReport(window);
    } else if (q.result) {
        band->current = reinterpret_cast<POBJECTTREE>(q.result);
        band->currentData = PumpObjectAttributes(band->current);
        band->anchorX = band->currentX = q.x;
        band->anchorY = band->currentY = q.y;
    }
    press->result = reinterpret_cast<LRESULT>(container);
    return PUMP_HANDLED; // claimed
}

int32_t CALLBACK SizeSelectMouseDown(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    HWND window = block->hwnd;
    if (!FmTransient(window, PE_LBUTTONUP, SizeSelectMouseUp, PE_LBUTTONUP))
        return PUMP_FAILED;
    POINT pt{block->x, block->y};
    RECT limit{};
    EVENTPARMBLOCK hit{};
    if (FmRaiseAt(window, PE_SIZEHITTEST, pt, &hit, 0, reinterpret_cast<LPARAM>(&limit)) == PUMP_FAILED) {
        FmReport(window);
        return PUMP_CONTINUE;
    }
    if (hit.result && !StartSize(block, reinterpret_cast<POBJECTTREE>(hit.result), limit))
        return PUMP_FAILED;
    EVENTPARMBLOCK select{};
    if (FmRaiseAt(window, PE_SELECTHITTEST, pt, &select) == PUMP_FAILED) {
        FmReport(window);
        return PUMP_CONTINUE;
    }
    if (select.result) {
        auto node = reinterpret_cast<POBJECTTREE>(select.result);
        FmState &st = FmGlobals();
        st.selectPressed = node;
        st.selectShift = (GetKeyState(VK_SHIFT) & 0x8000) ? 1 : 0;
        st.selectCtrl = (GetKeyState(VK_CONTROL) & 0x8000) ? 1 : 0;
        if (PumpMouseInSelectedObject(window, pt.x, pt.y) == reinterpret_cast<POBJECTTREE>(-1))
            return PUMP_FAILED;
        POBJECTDATA d = PumpObjectAttributes(node);
        if (!block->result && d && !FmStartPendingDrag(window, node, d, 0))
            return PUMP_FAILED;
        block->result = reinterpret_cast<LRESULT>(node);
        return PUMP_CONTINUE;
    }
    RECT bandLimit{};
    EVENTPARMBLOCK bandHit{};
    if (FmRaiseAt(window, PE_BANDHITTEST, pt, &bandHit, 0, reinterpret_cast<LPARAM>(&bandLimit)) == PUMP_FAILED) {
        FmReport(window);
        return PUMP_CONTINUE;
    }
    if (bandHit.result) {
        int32_t r = StartBand(block, reinterpret_cast<POBJECTTREE>(bandHit.result), bandLimit);
        if (r == PUMP_FAILED)
            return PUMP_FAILED;
        if (r == PUMP_HANDLED)
            return PUMP_CONTINUE;
    }
    return block->result ? PUMP_FAILED : PUMP_CONTINUE;
}

int32_t CALLBACK LiftConfinement(PEVENTPARMBLOCK, PSTATICEVENTDATA) {
    ClipCursor(nullptr);
    return PUMP_CONTINUE;
}

} // namespace

uint32_t PumpFMEdgeZones(const RECT *rect, int32_t x, int32_t y) {
    if (!rect)
        return 0;
    int32_t w = rect->right - rect->left, h = rect->bottom - rect->top;
    if (w < 3 || h < 3)
        return 0;
    int32_t mx = std::min(w / 3, kMaxBand), my = std::min(h / 3, kMaxBand);
    if (x >= rect->left + mx && x < rect->right - mx && y >= rect->top + my && y < rect->bottom - my)
        return 0;
    int32_t hx = 3 * mx, hy = 3 * my;
    if ((w + 1) / 2 - 1 <= hx)
        hx = (w + 1) / 2 - 1;
    if ((h + 1) / 2 - 1 <= hy)
        hy = (h + 1) / 2 - 1;
    uint32_t edges = 0;
    if (x - rect->left < hx)
        edges |= SZ_LEFT;
    else if (rect->right - x < hx)
        edges |= SZ_RIGHT;
    if (y - rect->top < hy)
        edges |= SZ_TOP;
    else if (rect->bottom - y < hy)
        edges |= SZ_BOTTOM;
    return edges;
}

BOOL PumpAddSizedFoundationEvents(HWND) {
    SizeCursors &c = Cursors();
    c.nwse = LoadCursorA(HINSTANCE(), IDC_SIZENWSE);
    c.nesw = LoadCursorA(HINSTANCE(), IDC_SIZENESW);
    c.vertical = LoadCursorA(HINSTANCE(), IDC_SIZENS);
    c.horizontal = AlmeronLoadCursor(g.hResources, FM_CURSOR_SIZEWE);
    if (!c.horizontal)
        c.horizontal = LoadCursorA(HINSTANCE(), IDC_SIZEWE);
    if (!c.nwse || !c.nesw || !c.vertical || !c.horizontal)
        return PlReportError(PUMP_ERR_NO_DC, "sizing cursor");
    return TRUE;
}

BOOL FmInstallSizeSelect(HWND window) {
    return FmTransient(window, PE_LBUTTONDOWN, SizeSelectMouseDown, PE_LBUTTONDOWN) &&
           PumpAddEventEvent(window, WM_CAPTURECHANGED, PUMP_POS_END, nullptr, LiftConfinement, nullptr);
}

int32_t CALLBACK PumpFMStopChain(PEVENTPARMBLOCK, PSTATICEVENTDATA) { return PUMP_HANDLED; }

int32_t CALLBACK PumpFMObjectStopChain(PEVENTPARMBLOCK, POBJECTTREE, POBJECTDATA) { return PUMP_HANDLED; }

int32_t CALLBACK PumpFMHandQueryCursor(PEVENTPARMBLOCK block, POBJECTTREE, POBJECTDATA d) {
    if (d && !(d->flags & (OBJ_HIDDEN | OBJ_NOHIT)))
        block->result = static_cast<LRESULT>(FmGlobals().hand.Value());
    return PUMP_CONTINUE;
}

int32_t CALLBACK PumpFMIBeamQueryCursor(PEVENTPARMBLOCK block, POBJECTTREE, POBJECTDATA d) {
    if (d && !(d->flags & (OBJ_HIDDEN | OBJ_NOHIT)))
        block->result = static_cast<LRESULT>(FmGlobals().ibeam.Value());
    return PUMP_CONTINUE;
}

int32_t CALLBACK PumpFMSizeQueryCursor(PEVENTPARMBLOCK block, POBJECTTREE, POBJECTDATA d) {
    if (!d)
        return PUMP_CONTINUE;
    HCURSOR cursor = CursorForEdges(PumpFMEdgeZones(&d->rect, block->x, block->y) & (d->flags & SZ_EDGES));
    if (!cursor)
        return PUMP_CONTINUE;
    block->result = static_cast<LRESULT>(cursor.Value());
    return PUMP_HANDLED;
}
