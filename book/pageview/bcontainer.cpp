// Page containers: one child object per element of the container's list,
// placed by a flow layout (left to right along a line, lines downwards,
// unless an element anchors itself elsewhere), the container shrunk to the
// bounding box of its children. The same placing runs again when the
// container changes size.
#include <algorithm>

#include "alm32b/container.h"
#include "alm32b/events.h"
#include "alm32b/file.h"
#include "alm32b/foundation.h"
#include "alm32b/pageview.h"
#include "book/pageview/pageview_private.h"
#include "platform/gdi/gdi.h"
#include "platform/user/paint.h"
#include "vyback32/vyback32.h"

using namespace pageview;

namespace {

constexpr uint32_t kMeasureHidden = CONTAINER_MEASURE | OBJ_HIDDEN;
constexpr int32_t kFrame = 2; // a focusable object's focus frame: one unit each side

uint32_t Kind(const CONTAINERCREATE *e) { return e->kind & 0xFFu; }
bool SizesFromContent(const CONTAINERCREATE *e) { return (e->size & (CSZ_WCONTENT | CSZ_HCONTENT)) != 0; }
bool IsEnd(const CONTAINERCREATE *e) { return e->field == -1; }

int32_t MulDivRound(int32_t a, int32_t b, int32_t c) {
    if (c == 0)
        return 0;
    int64_t p = static_cast<int64_t>(a) * b;
    int64_t q = (p >= 0 ? p + c / 2 : p - c / 2) / c;
    return static_cast<int32_t>(q);
}

// The size of a space in the element's font: the book's stock font for an
// index from 48 to 78, else the system font.
SIZE SpaceSize(HWND window, const CONTAINERCREATE *e) {
    SIZE size{};
    HDC dc = GetDC(window);
    if (!dc) {
        PlReportError(kErrSystem);
        PlShowPendingError(window);
        return size;
    }
    HGDIOBJ font = e && e->font >= 48 && e->font <= 78 ? BookGetStockObject(window, static_cast<uint32_t>(e->font))
                                                       : GetStockObject(SYSTEM_FONT);
    HGDIOBJ old = font ? SelectObject(dc, font) : HGDIOBJ();
    if (!font || !GetTextExtentPoint32A(dc, " ", 1, &size)) {
        size = SIZE{};
        PlReportError(kErrSystem);
        PlShowPendingError(window);
    }
    if (old)
        SelectObject(dc, old);
    ReleaseDC(window, dc);
    return size;
}

struct Walk {
    HWND window;
    POBJECTTREE container;
    POBJECTDATA data;
    SIZEINFO size;
};

// The first pass, the engine's creation (which measures), the editing
// handlers of text children and the final pass of one element.
bool MakeChild(Walk &w, PCONTAINERCREATE e) {
    OBJECTDATA child = e->object;
    child.rect = w.data->rect;
    child.record = w.data->record;
    child.owner10 = w.data->owner10;
    if (!ContainerElement(&child))
        ContainerSetElement(&child, e);
    if (child.dwClass == 0)
        child.dwClass = BOOK_CLASS_CONTAINED;
    if (w.data->owner11)
        child.owner11 = w.data->owner11;
    if (w.data->owner13)
        child.owner13 = w.data->owner13;
    child.owner17 = w.data->owner17;
    child.flags |= OBJ_TRANSPARENT;
    if (SizesFromContent(e))
        child.flags |= kMeasureHidden;
    SetObjectPosition(w.window, nullptr, e, &w.size, &child, FALSE);
    POBJECTTREE node = PumpAppendChildObject(w.window, w.container, &child, Container_GetPaintProc(e), nullptr);
    if (!node)
        return false;
    if ((e->valueType & 0xFFu) == CV_TEXT || Kind(e) == CK_RICHTEXT) {
        MEMREC *record = reinterpret_cast<MEMREC *>(PumpObjectAttributes(node)->record);
        uint32_t level = record ? RsGetRecordAccess(record) : 0;
        if (record && level == 0)
            return false;
        // A text the user may change is edited where it stands.
        if (record && level >= BOOK_LEVEL_EDIT &&
            (!PumpAddObjectEvent(w.window, node, PUMP_LIST_A, PUMP_POS_END, PE_QUERYCURSOR,
                                 FieldString_OnQueryCursor) ||
             !PumpAddObjectEvent(w.window, node, PUMP_LIST_A, PUMP_POS_END, BE_FIELDLBUTTONDOWN,
                                 FieldString_OnLButtonDown)))
            return false;
    }
    OBJECTDATA placed = *PumpObjectAttributes(node);
    SetObjectPosition(w.window, nullptr, e, &w.size, &placed, TRUE);
    RECT r = placed.rect;
    ContainerMarginAdjust(w.window, nullptr, &r, e, FALSE, FALSE);
    POBJECTDATA now = PumpObjectAttributes(node);
    if (!PumpMoveObjectTree(w.window, node, r.left - now->rect.left, r.top - now->rect.top, FALSE))
        return false;
    now->rect = r;
    return true;
}

bool WalkElements(Walk &w) {
    for (PCONTAINERCREATE e = ContainerElement(w.data); e && !IsEnd(e); ++e) {
        if (Kind(e) == CK_SKIP)
            continue;
        if (e->callback) {
            int32_t answer = e->callback(w.window, e, w.data);
            if (answer == -1)
                return false;
            if (answer == 0)
                continue;
        }
        if (!MakeChild(w, e))
            return false;
    }
    return true;
}

// The line extents start as a new line resets them (nothing reached yet),
// so that the first new line starts below the first line's objects.
void StartSize(SIZEINFO *size, const RECT &r) {
    size->container = size->flow = r;
    size->line = RECT{r.right, r.bottom, r.left, r.top};
    size->bounds = RECT{r.left, r.top, r.left, r.top};
}

void TakeBounds(POBJECTDATA data, const SIZEINFO &size) {
    data->rect = size.bounds;
    data->flags &= ~kMeasureHidden;
}

// Measures an object by its paint procedure and grows it by its margins.
bool Measure(PEVENTPARMBLOCK block, POBJECTTREE node, POBJECTDATA data) {
    if (!(data->flags & CONTAINER_MEASURE))
        return true;
    PumpObjectPaint(block->hwnd, node);
    if (PCONTAINERCREATE e = ContainerElement(data))
        ContainerMarginAdjust(block->hwnd, nullptr, &data->rect, e, TRUE, (data->flags & OBJ_FOCUSABLE) != 0);
    data->flags &= ~kMeasureHidden;
    return true;
}

} // namespace

int32_t Container_ScaleUnit(HWND window, const void *, PCONTAINERCREATE element, int32_t measure) {
    // On screen a line is one device unit wide and high.
    constexpr int32_t lineW = 1, lineH = 1;
    switch (measure) {
    case CM_2LINEWIDTH:
    case CM_2LINEWIDTH_B:
        return 2 * lineW;
    case CM_2LINEHEIGHT:
    case CM_2LINEHEIGHT_B:
        return 2 * lineH;
    case CM_LINEWIDTH:
        return lineW;
    case CM_LINEHEIGHT:
        return lineH;
    case CM_SPACEWIDTH:
        return SpaceSize(window, element).cx;
    case CM_SPACEHEIGHT:
        return SpaceSize(window, element).cy;
    case CM_4LINEWIDTH:
        return 4 * lineW;
    case CM_4LINEHEIGHT:
        return 4 * lineH;
    case CM_8LINEWIDTH:
        return 8 * lineW;
    case CM_8LINEHEIGHT:
        return 8 * lineH;
    case CM_16LINEWIDTH:
        return 16 * lineW;
    case CM_16LINEHEIGHT:
        return 16 * lineH;
    default:
        return measure;
    }
}

BOOL SetObjectPosition(HWND window, const void *print, PCONTAINERCREATE e, PSIZEINFO s, POBJECTDATA d, BOOL final) {
    const uint32_t S = e->size, L = e->layout;
    RECT &r = d->rect;
    if (!final) {
        if (L & CL_NEWLINE) {
            s->flow.left = s->container.left;
            s->flow.right = s->container.right;
            s->flow.top = s->line.bottom;
            s->line.bottom = s->container.top;
            s->flow.bottom = s->line.top;
            s->line.top = s->container.bottom;
        }
        if (L & CL_NEWCOLUMN) {
            if (L & CL_BOTTOM)
                s->flow.bottom = s->container.bottom;
            else
                s->flow.top = s->container.top;
            s->flow.left = s->line.right;
            s->line.right = s->container.left;
        }
        if (S & CSZ_WCONTENT) {
            if (L & CL_RIGHT)
                r.right = r.left;
            else
                r.left = r.right;
        }
        if (S & CSZ_HCONTENT) {
            if (L & CL_BOTTOM)
                r.bottom = r.top;
            else
                r.top = r.bottom;
        }
    }
    int32_t w = (S & CSZ_WCONTENT) ? Width(r) : Container_ScaleUnit(window, print, e, e->width);
    int32_t h = (S & CSZ_HCONTENT) ? Height(r) : Container_ScaleUnit(window, print, e, e->height);

    // Horizontal position. Centring wins over anchoring on the same axis.
    const RECT &rx = (S & CSZ_XCONTAINER) ? s->container : s->flow;
    int32_t scaleX = (S & (CSZ_XCONTAINER | CSZ_XFLOW)) ? Width(rx) : 100;
    bool hCentre = (L & CL_HCENTRE) != 0, right = !hCentre && (L & CL_RIGHT);
    if (hCentre)
        r.left = rx.left + Width(rx) / 2 - w / 2;
    else if (right)
        r.right = rx.right - MulDivRound(scaleX, Container_ScaleUnit(window, print, e, e->x), 100);
    else
        r.left = rx.left + MulDivRound(scaleX, Container_ScaleUnit(window, print, e, e->x), 100);

    const RECT &ry = (S & CSZ_YCONTAINER) ? s->container : s->flow;
    int32_t scaleY = (S & (CSZ_YCONTAINER | CSZ_YFLOW)) ? Height(ry) : 100;
    bool vCentre = (L & CL_VCENTRE) != 0, bottom = !vCentre && (L & CL_BOTTOM);
    if (vCentre)
        r.top = ry.top + Height(ry) / 2 - h / 2;
    else if (bottom)
        r.bottom = ry.bottom - MulDivRound(scaleY, Container_ScaleUnit(window, print, e, e->y), 100);
    else
        r.top = ry.top + MulDivRound(scaleY, Container_ScaleUnit(window, print, e, e->y), 100);

    // Size.
    const RECT &rw = (S & CSZ_WCONTAINER) ? s->container : s->flow;
    int32_t scaleW = (S & (CSZ_WCONTAINER | CSZ_WFLOW)) ? Width(rw) : 100;
    if (hCentre)
        r.right = r.left + w;
    else if (right)
        r.left = r.right - MulDivRound(scaleW, w, 100);
    else
        r.right = r.left + MulDivRound(scaleW, w, 100);
    const RECT &rh = (S & CSZ_HCONTAINER) ? s->container : s->flow;
    int32_t scaleH = (S & (CSZ_HCONTAINER | CSZ_HFLOW)) ? Height(rh) : 100;
    if (vCentre)
        r.bottom = r.top + h;
    else if (bottom)
        r.top = r.bottom - MulDivRound(scaleH, h, 100);
    else
        r.bottom = r.top + MulDivRound(scaleH, h, 100);

    // A flowing text starts at the container's corner; its first line
    // continues where the flow stands.
    if ((d->flags & CONTAINER_FLOWTEXT) && s->flow.left != s->container.left) {
        ContainerSetFlow(d, s->flow.left - s->container.left, s->line.bottom - s->container.top);
        r.left = s->container.left;
        r.top = s->container.top;
    }

    if (final) {
        if (!(S & CSZ_NOFLOW)) {
            if (L & CL_RIGHT)
                s->flow.right = r.left;
            else
                s->flow.left = r.right;
            if (L & CL_BOTTOM)
                s->line.top = std::min(s->line.top, r.top);
            else
                s->line.bottom = std::max(s->line.bottom, r.bottom);
            if (L & CL_RIGHT)
                s->line.left = std::min(s->line.left, r.left);
            else
                s->line.right = std::max(s->line.right, r.right);
        }
        s->bounds.right = std::max(s->bounds.right, r.right);
        s->bounds.bottom = std::max(s->bounds.bottom, r.bottom);
    }
    return TRUE;
}

BOOL ContainerMarginAdjust(HWND window, const void *print, RECT *r, PCONTAINERCREATE e, BOOL grow, BOOL framed) {
    if (!r || !e || r->right == r->left || r->bottom == r->top)
        return TRUE;
    int32_t m[4];
    for (int i = 0; i < 4; ++i)
        m[i] = Container_ScaleUnit(window, print, e, e->margins[i]);
    if (!grow) {
        r->left += m[0];
        r->top += m[1];
        r->right -= m[2];
        r->bottom -= m[3];
        return TRUE;
    }
    int32_t dw = m[0] + m[2] + (framed ? kFrame : 0), dh = m[1] + m[3] + (framed ? kFrame : 0);
    if (e->layout & CL_RIGHT)
        r->left -= dw;
    else
        r->right += dw;
    if (e->layout & CL_BOTTOM)
        r->top -= dh;
    else
        r->bottom += dh;
    return TRUE;
}

int32_t CALLBACK Book_OnContainedObjectCreate(PEVENTPARMBLOCK block, POBJECTTREE node, POBJECTDATA data) {
    if (!block || !node || !data || !Measure(block, node, data))
        return PUMP_FAILED;
    if (data->flags & OBJ_HIDDEN)
        return PUMP_CONTINUE;
    HWND window = block->hwnd;
    bool record = (data->flags & OBJ_SELECTBYRECORD) != 0, focusable = (data->flags & OBJ_FOCUSABLE) != 0;
    if (record &&
        (!PumpAddObjectEvent(window, node, PUMP_LIST_A, PUMP_POS_END, PE_SELECTHITTEST, PumpFMObjectReturn) ||
         !PumpAddObjectEvent(window, node, PUMP_LIST_A, PUMP_POS_END, PE_QUERYDRAG, BookContainer_OnDragStart) ||
         !PumpAddObjectEvent(window, node, PUMP_LIST_A, PUMP_POS_END, WM_LBUTTONDBLCLK, BookContainer_OnDoubleClick) ||
         !PumpAddObjectEvent(window, node, PUMP_LIST_A, PUMP_POS_END, PE_QUERYCURSOR, PumpFMHandQueryCursor)))
        return PUMP_FAILED;
    if (focusable && !PumpAddObjectEvent(window, node, PUMP_LIST_B, PUMP_POS_END, PE_FOCUSHITTEST, PumpFMObjectReturn))
        return PUMP_FAILED;
    bool container = data->dwClass == BOOK_CLASS_CONTAINER && data->record;
    if ((container || focusable || record) &&
        !PumpAddObjectEvent(window, node, PUMP_LIST_A, PUMP_POS_END, BE_QUERYCONTAINER, PumpFMObjectReturn))
        return PUMP_FAILED;
    return PUMP_CONTINUE;
}

int32_t CALLBACK Book_OnContainedObjectSize(PEVENTPARMBLOCK block, POBJECTTREE node, POBJECTDATA data) {
    if (!block || !node || !data || !Measure(block, node, data))
        return PUMP_FAILED;
    PCONTAINERCREATE e = ContainerElement(data);
    uint32_t kind = e ? Kind(e) : 0;
    return kind == CK_FOLD || kind == CK_RICHTEXT ? PUMP_CONTINUE : PUMP_HANDLED;
}

int32_t CALLBACK Book_OnContainerObjectCreate(PEVENTPARMBLOCK block, POBJECTTREE node, POBJECTDATA data) {
    if (!block || !node || !data)
        return PUMP_FAILED;
    data->flags |= OBJ_CLIPCHILDREN;
    if (Book_OnContainedObjectCreate(block, node, data) == PUMP_FAILED)
        return PUMP_FAILED;
    // A container without a list (a cover picture's) paints itself and
    // keeps the rectangle it was given.
    if (!ContainerElement(data))
        return PUMP_CONTINUE;
    Walk w{block->hwnd, node, data, {}};
    StartSize(&w.size, data->rect);
    if (!WalkElements(w))
        return PUMP_FAILED;
    TakeBounds(data, w.size);
    return PUMP_CONTINUE;
}

BOOL Container_Regenerate(HWND window, POBJECTTREE container) {
    POBJECTDATA data = container ? PumpObjectAttributes(container) : nullptr;
    if (!data)
        return PlReportError(kErrArgument, "Container_Regenerate");
    Walk w{window, container, data, {}};
    StartSize(&w.size, data->rect);
    return WalkElements(w);
}

int32_t CALLBACK Book_OnContainerObjectSize(PEVENTPARMBLOCK block, POBJECTTREE node, POBJECTDATA data) {
    if (!block || !node || !data)
        return PUMP_FAILED;
    if (!ContainerElement(data))
        return PUMP_CONTINUE;
    HWND window = block->hwnd;
    SIZEINFO size{};
    StartSize(&size, data->rect);
    for (PCONTAINERCREATE e = ContainerElement(data); e && !IsEnd(e); ++e) {
        if (Kind(e) == CK_SKIP)
            continue;
        POBJECTTREE child = PumpGetChildObjectFromID(window, node, e->object.id);
        if (!child)
            continue;
        POBJECTDATA cd = PumpObjectAttributes(child);
        if (SizesFromContent(e))
            cd->flags |= kMeasureHidden;
        SetObjectPosition(window, nullptr, e, &size, cd, FALSE);
        if (PumpPerformObjectEvent(window, PE_OBJECTSIZED, 0, 0, child, nullptr) == PUMP_FAILED)
            return PUMP_FAILED;
        OBJECTDATA placed = *cd;
        SetObjectPosition(window, nullptr, e, &size, &placed, TRUE);
        RECT r = placed.rect;
        ContainerMarginAdjust(window, nullptr, &r, e, FALSE, FALSE);
        if (!PumpMoveObjectTree(window, child, r.left - cd->rect.left, r.top - cd->rect.top, FALSE))
            return PUMP_FAILED;
        cd->rect = r;
    }
    TakeBounds(data, size);
    return PUMP_HANDLED;
}

BOOL Book_SetChildContainerObjectSizeToParent(HWND window, POBJECTTREE container, uint32_t id) {
    POBJECTTREE child = container ? PumpGetChildObjectFromID(window, container, id) : nullptr;
    if (!child)
        return FALSE;
    return PumpChangeObjectSize(window, child, &PumpObjectAttributes(container)->rect, nullptr) != PUMP_FAILED;
}

int32_t CALLBACK Book_OnContainerObjectDestroy(PEVENTPARMBLOCK, POBJECTTREE, POBJECTDATA data) {
    if (data && data->record && !(data->flags & CONTAINER_NOTOWNER)) {
        RsReleaseRecord(reinterpret_cast<MEMREC *>(data->record), 0);
        data->record = 0;
    }
    return PUMP_CONTINUE;
}

BOOL Containers_InstallHandlers(HWND window) {
    return PumpAddObjectClassEvent(window, BOOK_CLASS_CONTAINER, PUMP_POS_END, PE_OBJECTCREATED,
                                   Book_OnContainerObjectCreate) &&
           PumpAddObjectClassEvent(window, BOOK_CLASS_CONTAINER, PUMP_POS_END, PE_OBJECTSIZED,
                                   Book_OnContainerObjectSize) &&
           PumpAddObjectClassEvent(window, BOOK_CLASS_CONTAINER, PUMP_POS_END, PE_OBJECTPURGE,
                                   Book_OnContainerObjectDestroy) &&
           PumpAddObjectClassEvent(window, BOOK_CLASS_CONTAINED, PUMP_POS_END, PE_OBJECTCREATED,
                                   Book_OnContainedObjectCreate) &&
           PumpAddObjectClassEvent(window, BOOK_CLASS_CONTAINED, PUMP_POS_END, PE_OBJECTSIZED,
                                   Book_OnContainedObjectSize);
}
