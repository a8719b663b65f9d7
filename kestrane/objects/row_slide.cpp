// Slide-up and slide-left of a rendered row's objects (see row_slide.h).
#include "kestrane/objects/row_slide.h"

#include <algorithm>

#include "kestrane/objects/containers.h"
#include "kestrane/objects/hooks.h"
#include "kestrane/objects/object.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/viewsvc/docdata.h"

namespace {

constexpr int32_t kOverlapPixels = 3;
constexpr int32_t kAbovePixels = 5;

void Shift(SlideItem &item, int32_t dx, int32_t dy) {
    item.current.left += dx;
    item.current.right += dx;
    item.current.top += dy;
    item.current.bottom += dy;
    item.moved = item.moved || dx || dy;
}

// The design rectangle an earlier item is compared by.
const RECT &DesignOf(const SlideItem &item) { return (item.slidesLeft || item.slidesUp) ? item.design : item.current; }
bool Slides(const SlideItem &item) { return item.slidesLeft || item.slidesUp; }

void SlideLeft(std::vector<SlideItem> &items, size_t i, int32_t pixel) {
    SlideItem &object = items[i];
    const SlideItem *reference = nullptr;
    int32_t limit = INT32_MIN;
    for (size_t j = 0; j < i; ++j) {
        const SlideItem &c = items[j];
        const bool beside = Slides(c) ? c.design.right <= object.current.right : c.current.right < object.current.left;
        const bool overlaps =
            c.current.top <= object.current.bottom && c.current.bottom >= object.current.top + kOverlapPixels * pixel;
        if (!beside || !overlaps)
            continue;
        limit = std::max(limit, int32_t(c.current.right));
        if (!reference || DesignOf(c).right > DesignOf(*reference).right)
            reference = &c;
    }
    if (!reference || !Slides(*reference) || reference->current.right >= reference->design.right)
        return;
    const int32_t left = std::max(object.current.left - (reference->design.right - reference->current.right), limit);
    if (left < object.current.left)
        Shift(object, left - object.current.left, 0);
}

void SlideUp(std::vector<SlideItem> &items, size_t i, int32_t pixel) {
    SlideItem &object = items[i];
    const SlideItem *reference = nullptr;
    int32_t limit = INT32_MIN;
    for (size_t j = 0; j < i; ++j) {
        const SlideItem &c = items[j];
        if (DesignOf(c).bottom > object.current.top + kAbovePixels * pixel)
            continue;
        limit = std::max(limit, int32_t(c.current.bottom));
        if (!reference || DesignOf(c).bottom > DesignOf(*reference).bottom)
            reference = &c;
    }
    if (!reference || !Slides(*reference))
        return;
    const int32_t moved = reference->current.bottom > reference->current.top
                              ? reference->current.bottom - reference->design.bottom
                              : reference->current.bottom - object.current.top;
    const int32_t top = std::max(object.current.top + moved, limit);
    if (top < object.current.top)
        Shift(object, 0, top - object.current.top);
}

// Whether the object's area takes part in the row: the body, or a panel
// whose bit is set.
bool AreaInRow(const DesignObject *o, PanelContainer *container, uint32_t rowMask) {
    if (o->area.container != container)
        return false;
    if (o->area.code == kAreaContainerBody || o->area.code == kAreaRowBlock)
        return true;
    for (uint16_t j = 0; j < container->panelCount && j < 32; ++j)
        if (container->panels[j].code == o->area.code)
            return (rowMask >> j) & 1u;
    return false;
}

} // namespace

void SlideItems(std::vector<SlideItem> &items, int32_t pixel) {
    pixel = std::max(pixel, 1);
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].slidesLeft)
            SlideLeft(items, i, pixel);
        if (items[i].slidesUp)
            SlideUp(items, i, pixel);
    }
}

void SlideRowObjects(PanelContainer *container, void *, uint32_t rowMask) {
    DocumentData *d = Doc();
    const ObjectServiceHooks &h = ObjectServices();
    if (!d || !d->objectOrder || !container || !h.objectAt)
        return;
    const int32_t zoom = d->zoomDivisor;
    d->zoomDivisor = kZoomHundredPercent;
    std::vector<bool> done(d->objectOrderCount);
    for (uint16_t first = 0; first < d->objectOrderCount; ++first) {
        DesignObject *lead = done[first] ? nullptr : h.objectAt(d->objectOrder[first].index);
        if (!lead)
            continue;
        // The objects of the lead's area, in order.
        std::vector<uint16_t> entries;
        std::vector<SlideItem> items;
        for (uint16_t k = first; k < d->objectOrderCount; ++k) {
            DesignObject *o = done[k] ? nullptr : h.objectAt(d->objectOrder[k].index);
            if (!o || o->area.code != lead->area.code || o->area.container != lead->area.container)
                continue;
            done[k] = true;
            if (!AreaInRow(o, container, rowMask))
                continue;
            const ObjectOrderEntry &e = d->objectOrder[k];
            const uint32_t bits = uint32_t(SendObjectMessage(o, ObjMsgGetFlags, 0, 0));
            const bool slides = (bits & kSlideBits) || (o->flags2 & kSlideObjectFlag);
            SlideItem item;
            item.current = e.rendered.right != e.rendered.left ? e.rendered : o->rect;
            item.design = slides ? o->rect : item.current;
            item.slidesLeft = slides && (bits & kSlideLeftBit);
            item.slidesUp = slides && (bits & kSlideUpBit);
            entries.push_back(k);
            items.push_back(item);
        }
        SlideItems(items, AppState().twipsPerPixel);
        for (size_t n = 0; n < items.size(); ++n)
            if (items[n].moved) {
                ObjectOrderEntry &e = d->objectOrder[entries[n]];
                e.rendered = items[n].current;
                e.slid = 1;
            }
    }
    d->zoomDivisor = zoom;
}
