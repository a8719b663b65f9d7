// Rendered layout of panel containers: rows, panels and bodies grown or
// shrunk by the content of the record being laid out.
#include <algorithm>

#include "kestrane/objects/containers.h"
#include "kestrane/objects/hooks.h"
#include "kestrane/objects/panel_layout.h"
#include "kestrane/objects/row_slide.h"
#include "kestrane/objects/view_areas.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/zoom.h"

namespace {

constexpr uint16_t kViewNoGrowth = 0x0050; // views without strips, report views

bool InMask(uint32_t rowMask, uint16_t j) { return j < 32 && (rowMask >> j) & 1u; }
bool IsBand(const PanelEntry &p) { return (p.flags & (kPanelTop | kPanelBottom)) != 0; }
bool IsSide(const PanelEntry &p) { return (p.flags & (kPanelLeft | kPanelRight)) != 0; }

int32_t Growth(PanelContainer *c, uint16_t code) {
    const AreaRef ref{code, c};
    return GetAreaContentExtent(ref, 0) - GetAreaContentExtent(ref, 1);
}

int ComparePanels(PanelContainer *c, const PanelEntry &a, const PanelEntry &b) {
    return ObjectServices().comparePanelLevels ? ObjectServices().comparePanelLevels(c, a.code, b.code) : 0;
}

bool OrderBuilt() {
    DocumentData *d = Doc();
    return d && d->objectOrder;
}

} // namespace

int32_t GetAreaContentExtent(const AreaRef &ref, int designFlag) {
    ViewData *view = View();
    DocumentData *d = Doc();
    AreaRef area = ref;
    uint16_t fit = GetAreaFitFlags(&area);
    if (!view || !d || !d->objectOrder || (view->viewFlags & kViewNoGrowth))
        return 0;
    const int32_t zoom = d->zoomDivisor;
    d->zoomDivisor = kZoomHundredPercent;
    SetAreaOriginScrolled(ref);
    bool grows = fit & kPanelGrows;
    const bool shrinks = fit & kPanelShrinks;
    int32_t bottom = 0, kept = 0;
    bool counted = false;
    const ObjectServiceHooks &h = ObjectServices();
    for (uint16_t i = 0; i < d->objectOrderCount; ++i) {
        const ObjectOrderEntry &e = d->objectOrder[i];
        DesignObject *o = h.objectAt ? h.objectAt(e.index) : nullptr;
        if (!o || o->area.code != ref.code || o->area.container != ref.container)
            continue;
        if (!grows && SendObjectMessage(o, ObjMsgAttr1000, 0, 0))
            grows = true;
        if ((e.slid || fit) && designFlag) {
            RECT r{};
            SendObjectMessage(o, ObjMsgGetBounds, 0, reinterpret_cast<uintptr_t>(&r));
            bottom = counted ? std::max(bottom, int32_t(r.bottom)) : int32_t(r.bottom);
            counted = true;
        } else if (e.rendered.right != e.rendered.left) {
            kept = std::max(kept, int32_t(e.rendered.bottom));
        } else {
            bottom = counted ? std::max(bottom, int32_t(e.device.bottom)) : int32_t(e.device.bottom);
            counted = true;
        }
    }
    int32_t extent = 0;
    if (grows || shrinks) {
        extent = PixelsToDocUnits(bottom);
        if (grows)
            extent = std::max(extent, kept);
        if (shrinks && ((kept && extent > kept) || extent == 0))
            extent = kept;
        if (!shrinks && !designFlag) {
            const POINT *origin = GetAreaOrigin();
            RECT own{origin->x, origin->y, origin->x, origin->y};
            GetPanelRect(ref.container, ref.code, kDesignRowMask, &own);
            extent = std::min(extent, int32_t(own.bottom));
        }
    }
    d->zoomDivisor = zoom;
    return extent;
}

void GetRenderedRowRect(PanelContainer *c, uint32_t rowMask, RECT *io, void *record) {
    DocumentData *d = Doc();
    if (!c || !io)
        return;
    if (!OrderBuilt() && !(d && (d->modeWord & kModeFind))) {
        GetContainerRowRect(c, rowMask, io);
        return;
    }
    if (ObjectServices().slideRowObjects)
        ObjectServices().slideRowObjects(c, record, rowMask);
    else
        SlideRowObjects(c, record, rowMask);
    const int32_t L = io->left, T = io->top;
    const int32_t R = L + (c->rect.right - c->rect.left);
    int32_t B = (c->layout & kLayoutRepeating) ? T + ContainerRowHeight(c)
                                               : T + (c->rect.bottom - c->rect.top) + Growth(c, kAreaContainerBody);
    int32_t W = R - L, H = B - T;
    for (uint16_t j = 0; j < c->panelCount; ++j) {
        const PanelEntry &p = c->panels[j];
        if (IsBand(p))
            H -= p.size;
        if (InMask(rowMask, j)) {
            if (IsBand(p))
                B += Growth(c, p.code);
        } else if (IsBand(p)) {
            B -= p.size;
        } else if (IsSide(p)) {
            W -= p.size;
        }
    }
    if (W <= kBodyThreshold)
        B -= H;
    *io = RECT{L, T, R, B};
}

void GetRenderedPanelRect(PanelContainer *c, uint16_t code, uint32_t rowMask, RECT *io) {
    if (!io)
        return;
    if (!c || (c->layout & kLayoutRepeating) || (code >= 1 && code <= kAreaBody)) {
        GetPanelRect(c, code, rowMask, io);
        return;
    }
    const bool body = code == kAreaContainerBody || code == kAreaRowBlock;
    int32_t L = io->left, R = L + (c->rect.right - c->rect.left);
    int32_t topAll = io->top, topTarget = io->top;
    int32_t bodyH = (c->rect.bottom - c->rect.top) + Growth(c, kAreaContainerBody);
    int32_t sideSum = 0;
    bool sideShown = false;
    int target = -1;
    int32_t targetH = 0;
    for (uint16_t j = 0; j < c->panelCount; ++j) {
        const PanelEntry &p = c->panels[j];
        if (IsBand(p))
            bodyH -= p.size;
        else if (IsSide(p)) {
            sideSum += p.size;
            if (InMask(rowMask, j))
                sideShown = true;
        }
        if (p.code == code) {
            target = j;
            targetH = p.size + Growth(c, p.code);
        }
    }
    if (!body && target < 0) {
        GetPanelRect(c, code, rowMask, io);
        return;
    }
    bool topTargetShown = false;
    uint16_t lead = 0;
    for (; lead < c->panelCount && !(c->panels[lead].flags & kPanelBottom); ++lead) {
        const PanelEntry &p = c->panels[lead];
        if (!(p.flags & kPanelTop) || !InMask(rowMask, lead))
            continue;
        const int32_t h = p.size + Growth(c, p.code);
        topAll += h;
        if (body) {
            topTarget += h;
        } else if (int(lead) != target) {
            const int level = ComparePanels(c, p, c->panels[target]);
            if (level > 0 || (level == 0 && int(lead) < target))
                topTarget += h;
        } else {
            topTargetShown = true;
        }
    }
    if (!topTargetShown) {
        const bool side = target >= 0 && IsSide(c->panels[target]);
        if (body || side) {
            topTarget = topAll;
            targetH = bodyH;
        } else {
            topTarget = topAll;
            if (sideShown || (c->rect.right - c->rect.left) - sideSum > kBodyThreshold)
                topTarget += bodyH;
            for (int j = int(c->panelCount) - 1; j >= 0 && !(c->panels[j].flags & kPanelTop); --j) {
                const PanelEntry &p = c->panels[j];
                if (!(p.flags & kPanelBottom) || !InMask(rowMask, uint16_t(j)) || j == target)
                    continue;
                const int level = ComparePanels(c, p, c->panels[target]);
                if (level < 0 || (level == 0 && j > target))
                    topTarget += p.size + Growth(c, p.code);
            }
        }
    }
    int32_t T, B;
    if (body) {
        T = topAll;
        B = T + bodyH;
    } else {
        T = topTarget;
        B = T + targetH;
    }
    for (uint16_t j = 0; j < c->panelCount; ++j) {
        const PanelEntry &p = c->panels[j];
        if (!IsSide(p) || int(j) == target)
            continue;
        if (!body) {
            const int level = ComparePanels(c, p, c->panels[target]);
            if (!(level > 0 || (level == 0 && int(j) < target)))
                continue;
        }
        if (p.flags & kPanelLeft)
            L += p.size;
        else
            R -= p.size;
    }
    if (!body && IsSide(c->panels[target])) {
        const PanelEntry &p = c->panels[target];
        if (p.flags & kPanelLeft)
            R = L + p.size;
        else
            L = R - p.size;
    }
    *io = RECT{L, T, R, B};
}
