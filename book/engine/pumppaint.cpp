// Painting the object tree: directly, clipped by regions so that covered
// areas are not painted twice, or into a buffer that is copied to the
// screen at the end (paint modes of "PaintMode").
#include "book/engine/pump_private.h"
#include "platform/gdi/gdi.h"
#include "platform/user/paint.h"
#include "vyiso32/vyiso32.h"

namespace {

constexpr uint8_t kPaintDirect = 0;
constexpr uint8_t kPaintShapedRegions = 2;
constexpr uint8_t kPaintBufferedDirect = 3;
constexpr uint8_t kPaintBufferedRegions = 4;

// What one paint pass needs: regions are in device units, rectangles in
// logical units; offset is the logical position of device (0, 0).
struct PaintPass {
    PPUMPINST inst;
    HDC dc;
    POINT offset;
    bool ok; // every paint procedure succeeded
};

bool Marked(POBJECTTREE node) { return node->nodeFlags & (NODE_REMOVEPENDING | NODE_DYING); }

bool Skipped(PaintPass *p, POBJECTTREE n) {
    return (n->data->flags & OBJ_HIDDEN) || Marked(n) || !RectVisible(p->dc, &n->data->rect);
}

HRGN EmptyRegion() { return CreateRectRgn(0, 0, 0, 0); }

HRGN CopyRegion(HRGN source) {
    HRGN r = EmptyRegion();
    if (r)
        CombineRgn(r, source, HRGN(), RGN_COPY);
    return r;
}

HRGN RectRegion(PaintPass *p, const RECT &r) {
    return CreateRectRgn(r.left - p->offset.x, r.top - p->offset.y, r.right - p->offset.x, r.bottom - p->offset.y);
}

// Clips the DC to update minus accumulation.
bool ClipToDifference(PaintPass *p, HRGN accumulation, HRGN update) {
    HRGN clip = EmptyRegion();
    bool ok = clip && CombineRgn(clip, update, accumulation, RGN_DIFF) != ERROR && SelectClipRgn(p->dc, clip) != ERROR;
    if (clip)
        DeleteObject(clip);
    if (!ok)
        PlReportError(PUMP_ERR_DEVICE);
    return ok;
}

// In paint mode 2 a shaped object's region narrows its rectangle's.
void ApplyShape(PaintPass *p, POBJECTTREE n, HRGN region) {
    if (g.paintMode != kPaintShapedRegions || !(n->data->flags & OBJ_SHAPED) || !n->fastPaint)
        return;
    auto value = static_cast<uint32_t>(n->fastPaint(p->inst->hwnd, p->dc, n, n->data, 0));
    HRGN shape = HRGN::FromValue(value);
    if (!shape)
        return;
    int32_t dx = n->data->rect.left - p->offset.x, dy = n->data->rect.top - p->offset.y;
    OffsetRgn(shape, dx, dy);
    CombineRgn(region, region, shape, RGN_AND);
    if (n->data->flags & OBJ_OWNSHAPE)
        OffsetRgn(shape, -dx, -dy);
    else
        DeleteObject(shape);
}

bool Overlaps(const RECT &a, const RECT &b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

RECT Intersection(const RECT &a, const RECT &b) {
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
    if (r.left >= r.right || r.top >= r.bottom)
        r = RECT{};
    return r;
}

// Adds to accumulation what the list from first covers inside limit.
void AddCover(PaintPass *p, POBJECTTREE first, const RECT &limit, HRGN accumulation) {
    for (POBJECTTREE m = first; m; m = m->next) {
        RECT vis;
        if ((m->data->flags & (OBJ_HIDDEN | OBJ_CLIPCHILDREN)) || Marked(m) || !RectVisible(p->dc, &m->data->rect) ||
            !PumpVisibleRect(m, &vis) || !Overlaps(vis, limit))
            continue;
        if (m->data->flags & OBJ_TRANSPARENT) {
            AddCover(p, m->firstChild, Intersection(vis, limit), accumulation);
            continue;
        }
        HRGN region = RectRegion(p, Intersection(vis, limit));
        if (!region)
            continue;
        ApplyShape(p, m, region);
        CombineRgn(accumulation, accumulation, region, RGN_OR);
        DeleteObject(region);
    }
}

bool IntersectObject(PaintPass *p, POBJECTTREE node, HRGN accumulation, HRGN update) {
    RECT vis;
    bool any = PumpVisibleRect(node, &vis);
    if (!accumulation) {
        if (!any)
            return false;
        if (IntersectClipRect(p->dc, vis.left, vis.top, vis.right, vis.bottom) == ERROR) {
            PlReportError(PUMP_ERR_DEVICE);
            return false;
        }
        return true;
    }
    HRGN region = RectRegion(p, vis);
    if (!region) {
        PlReportError(PUMP_ERR_DEVICE);
        return false;
    }
    ApplyShape(p, node, region);
    bool ok = CombineRgn(update, update, region, RGN_AND) != ERROR;
    DeleteObject(region);
    if (!ok) {
        PlReportError(PUMP_ERR_DEVICE);
        return false;
    }
    return ClipToDifference(p, accumulation, update);
}

void AfterPaint(PaintPass *p, POBJECTTREE n) {
    if (!(n->data->flags & OBJ_SHAPED) && n->fastPaint)
        n->fastPaint(p->inst->hwnd, p->dc, n, n->data, 0);
    if (p->inst->paintingPass)
        n->nodeFlags &= ~NODE_NEVERPAINTED;
}

void CallPaint(PaintPass *p, POBJECTTREE n) {
    if (n->paint && !n->paint(p->inst->hwnd, p->dc, n, n->data))
        p->ok = false;
}

// Walks a sibling list bottom-most first; each node is held while its
// procedures run and until the next one is held.
template <class Visit> void ForEachSibling(PaintPass *p, POBJECTTREE first, Visit visit) {
    POBJECTTREE n = first;
    if (n)
        PumpHoldNode(n);
    while (n) {
        visit(n);
        POBJECTTREE next = n->next;
        if (next)
            PumpHoldNode(next);
        PumpReleaseNode(p->inst, n);
        n = next;
    }
}

void PaintDirect(PaintPass *p, POBJECTTREE first) {
    int saved = SaveDC(p->dc);
    ForEachSibling(p, first, [p](POBJECTTREE n) {
        if (Skipped(p, n))
            return;
        uint32_t flags = n->data->flags;
        if (flags & OBJ_TRANSPARENT)
            SetBkMode(p->dc, TRANSPARENT);
        int inner = 0;
        if (flags & OBJ_CLIPCHILDREN) {
            inner = SaveDC(p->dc);
            IntersectObject(p, n, HRGN(), HRGN());
        }
        CallPaint(p, n);
        if (flags & OBJ_TRANSPARENT)
            SetBkMode(p->dc, OPAQUE);
        PaintDirect(p, n->firstChild);
        if (flags & OBJ_CLIPCHILDREN)
            RestoreDC(p->dc, inner);
        AfterPaint(p, n);
    });
    RestoreDC(p->dc, saved);
}

void PaintRegions(PaintPass *p, POBJECTTREE first, HRGN accumulation, HRGN update) {
    ForEachSibling(p, first, [p, accumulation, update](POBJECTTREE n) {
        if (Skipped(p, n))
            return;
        uint32_t flags = n->data->flags;
        RECT vis;
        PumpVisibleRect(n, &vis);
        int saved = SaveDC(p->dc);
        HRGN savedA = CopyRegion(accumulation), savedB = CopyRegion(update), childCut = HRGN();
        if (!savedA || !savedB) {
            PlReportError(PUMP_ERR_DEVICE);
            p->ok = false;
        } else {
            if (flags & OBJ_CUTSIBLINGS) {
                AddCover(p, n->next, vis, accumulation);
                ClipToDifference(p, accumulation, update);
            }
            if (flags & OBJ_CUTCHILDREN) {
                childCut = CopyRegion(accumulation);
                AddCover(p, n->firstChild, vis, accumulation);
                ClipToDifference(p, accumulation, update);
            }
            if (flags & OBJ_TRANSPARENT)
                SetBkMode(p->dc, TRANSPARENT);
            IntersectObject(p, n, accumulation, update);
            CallPaint(p, n);
            if (childCut) {
                CombineRgn(accumulation, childCut, HRGN(), RGN_COPY);
                ClipToDifference(p, accumulation, update);
            }
            if (flags & OBJ_CLIPCHILDREN)
                PaintDirect(p, n->firstChild);
            else
                PaintRegions(p, n->firstChild, accumulation, update);
            CombineRgn(update, savedB, HRGN(), RGN_COPY);
            CombineRgn(accumulation, savedA, HRGN(), RGN_COPY);
        }
        for (HRGN r : {savedA, savedB, childCut})
            if (r)
                DeleteObject(r);
        RestoreDC(p->dc, saved);
        AfterPaint(p, n);
    });
}

void PaintTree(PaintPass *p, bool regions, HRGN accumulation, HRGN update) {
    if (regions && accumulation && update)
        PaintRegions(p, p->inst->root, accumulation, update);
    else
        PaintDirect(p, p->inst->root);
}

// Paint modes 3 and 4: into a buffer of the clip box, copied back at the end.
BOOL PaintBuffered(PaintPass *p, bool regions, HRGN accumulation, HRGN update) {
    HDC screen = p->dc;
    RECT box;
    if (GetClipBox(screen, &box) == ERROR)
        return PlReportError(PUMP_ERR_DEVICE);
    int32_t w = box.right - box.left, h = box.bottom - box.top;
    if (w <= 0 || h <= 0)
        return TRUE;
    HDC mem = CreateCompatibleDC(screen);
    HBITMAP bitmap = mem ? CreateCompatibleBitmap(screen, w, h) : HBITMAP();
    HGDIOBJ old = bitmap ? SelectObject(mem, bitmap) : HGDIOBJ();
    BOOL ok = FALSE;
    if (old && SetWindowOrgEx(mem, box.left, box.top, nullptr) &&
        IntersectClipRect(mem, box.left, box.top, box.right, box.bottom) != ERROR &&
        BitBlt(mem, box.left, box.top, w, h, screen, box.left, box.top, SRCCOPY)) {
        // Regions are in device units: the buffer's device origin is the
        // clip box's corner.
        HRGN a = accumulation ? CopyRegion(accumulation) : HRGN();
        HRGN u = update ? CopyRegion(update) : HRGN();
        if (a)
            OffsetRgn(a, -box.left, -box.top);
        if (u)
            OffsetRgn(u, -box.left, -box.top);
        PaintPass buffered{p->inst, mem, POINT{box.left, box.top}, true};
        PaintTree(&buffered, regions, a, u);
        p->ok = buffered.ok;
        for (HRGN r : {a, u})
            if (r)
                DeleteObject(r);
        ok = BitBlt(screen, box.left, box.top, w, h, mem, box.left, box.top, SRCCOPY);
    }
    if (!ok)
        PlReportError(PUMP_ERR_DEVICE);
    if (old)
        SelectObject(mem, old);
    if (bitmap)
        DeleteObject(bitmap);
    if (mem)
        DeleteDC(mem);
    return ok;
}

} // namespace

BOOL PumpPaintObjectTree(HWND window, HDC dc, HRGN accumulation, HRGN update) {
    PPUMPINST inst = PumpFindInstance(window);
    if (!inst || !dc)
        return PlReportError(PUMP_ERR_ARGUMENT, "PumpPaintObjectTree");
    InstanceUse use(inst);
    if (!inst->root)
        return TRUE;
    PaintPass p{inst, dc, POINT{0, 0}, true};
    uint8_t mode = g.paintMode;
    BOOL done = TRUE;
    if (mode == kPaintDirect)
        PaintDirect(&p, inst->root);
    else if (mode == kPaintBufferedDirect || mode == kPaintBufferedRegions)
        done = PaintBuffered(&p, mode == kPaintBufferedRegions, accumulation, update);
    else
        PaintTree(&p, true, accumulation, update);
    return done && p.ok;
}

static void PaintIntoDC(PaintPass *p, POBJECTTREE n) {
    int saved = SaveDC(p->dc);
    uint32_t flags = n->data->flags;
    if (flags & OBJ_TRANSPARENT)
        SetBkMode(p->dc, TRANSPARENT);
    if (flags & OBJ_CLIPCHILDREN)
        IntersectClipRect(p->dc, n->data->rect.left, n->data->rect.top, n->data->rect.right, n->data->rect.bottom);
    CallPaint(p, n);
    for (POBJECTTREE c = n->firstChild; c; c = c->next)
        PaintIntoDC(p, c);
    RestoreDC(p->dc, saved);
    if (!(flags & OBJ_SHAPED) && n->fastPaint)
        n->fastPaint(p->inst->hwnd, p->dc, n, n->data, 0);
}

BOOL PumpPaintObjectTreeIntoDC(HWND window, HDC dc, POBJECTTREE node) {
    PPUMPINST inst = PumpFindInstance(window);
    if (!inst || !dc || !node)
        return PlReportError(PUMP_ERR_ARGUMENT, "PumpPaintObjectTreeIntoDC");
    InstanceUse use(inst);
    PaintPass p{inst, dc, POINT{0, 0}, true};
    PumpHoldNode(node);
    PaintIntoDC(&p, node);
    PumpReleaseNode(inst, node);
    return p.ok;
}

BOOL PumpObjectPaint(HWND window, POBJECTTREE node) {
    PPUMPINST inst = PumpFindInstance(window);
    if (!inst || !node)
        return PlReportError(PUMP_ERR_ARGUMENT, "PumpObjectPaint");
    InstanceUse use(inst);
    if (inst->paintingPass)
        node->nodeFlags &= ~NODE_NEVERPAINTED;
    if (!node->paint)
        return TRUE;
    HDC dc = GetDC(window);
    if (!dc)
        return PlReportError(PUMP_ERR_NO_DC);
    PumpHoldNode(node);
    if (!node->paint(window, dc, node, node->data))
        PlShowPendingError(window);
    PumpReleaseNode(inst, node);
    ReleaseDC(window, dc);
    return TRUE;
}

static void ResetDirty(POBJECTTREE first) {
    for (POBJECTTREE n = first; n; n = n->next) {
        n->nodeFlags &= ~NODE_INVALIDPENDING;
        ResetDirty(n->firstChild);
    }
}

BOOL PumpResetDirtyFlags(HWND window, POBJECTTREE node) {
    PPUMPINST inst = PumpFindInstance(window);
    if (!inst)
        return FALSE;
    ResetDirty(node ? node : inst->root);
    return TRUE;
}

BOOL PumpSetResetNeverPainted(HWND window, BOOL flag) {
    if (PPUMPINST inst = PumpFindInstance(window))
        inst->paintingPass = flag ? 1 : 0;
    return FALSE;
}

BOOL PumpIntersectObjectRect(PPUMPINST inst, HDC dc, POBJECTTREE node, HRGN accumulation, HRGN update) {
    PaintPass p{inst, dc, POINT{0, 0}, true};
    return IntersectObject(&p, node, accumulation, update) ? TRUE : FALSE;
}

BOOL IntersectObjectRect(HWND window, HDC dc, POBJECTTREE node, HRGN accumulation, HRGN update) {
    PPUMPINST inst = PumpFindInstance(window);
    if (!inst || !dc || !node)
        return PlReportError(PUMP_ERR_ARGUMENT, "IntersectObjectRect");
    InstanceUse use(inst); // a shaped object's procedure runs
    return PumpIntersectObjectRect(inst, dc, node, accumulation, update);
}
