// Design layout of panel containers.
#include "kestrane/objects/panel_layout.h"

#include <algorithm>
#include <cmath>

#include "kestrane/objects/containers.h"
#include "kestrane/objects/view_areas.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/viewsvc/docdata.h"

namespace {

bool InMask(uint32_t rowMask, uint16_t j) { return j < 32 && (rowMask >> j) & 1u; }
bool IsBand(const PanelEntry &p) { return (p.flags & (kPanelTop | kPanelBottom)) != 0; }

uint16_t RowCount(const PanelContainer *c) {
    uint16_t rows = c->layout & kLayoutRowMask;
    return rows ? rows : 1;
}

// The height of one row less every band: below 0 when the bands are taller.
int32_t RowSpaceLeft(const PanelContainer *c) {
    int32_t H = ContainerRowHeight(c);
    for (uint16_t j = 0; j < c->panelCount; j++)
        if (IsBand(c->panels[j]))
            H -= c->panels[j].size;
    return H;
}

} // namespace

int32_t ContainerRowHeight(const PanelContainer *c) {
    int32_t height = c->rect.bottom - c->rect.top;
    if (!(c->layout & kLayoutRepeating))
        return height;
    return int32_t(uint32_t(height) / RowCount(c));
}

void GetPanelRect(const PanelContainer *c, uint16_t code, uint32_t rowMask, RECT *io) {
    if (code >= 1 && code <= kAreaBody) {
        if (const ViewData *view = View())
            *io = code == kAreaBody ? view->bodyRect : view->areaRect[code - 1];
        return;
    }
    if (!c)
        return;
    int32_t L = io->left, T = io->top;
    int32_t R = L + (c->rect.right - c->rect.left), B = T + (c->rect.bottom - c->rect.top);
    uint16_t n = c->panelCount;
    if (code != kAreaContainerBody && code != kAreaRowBlock)
        for (uint16_t j = 0; j < c->panelCount; j++)
            if (c->panels[j].code == code) {
                n = j;
                break;
            }
    for (uint16_t j = 0; j < n; j++) {
        const PanelEntry &p = c->panels[j];
        if (p.flags & kPanelTop) {
            if (InMask(rowMask, j))
                T += p.size;
            else
                B -= p.size;
        } else if (p.flags & kPanelLeft) {
            L += p.size;
        } else if (p.flags & kPanelRight) {
            R -= p.size;
        } else if (p.flags & kPanelBottom) {
            B -= p.size;
        }
    }
    if (n < c->panelCount) {
        const PanelEntry &p = c->panels[n];
        if (p.flags & kPanelTop) {
            B = T + p.size;
        } else if (p.flags & kPanelLeft) {
            R = L + p.size;
        } else if (p.flags & kPanelRight) {
            L = R - p.size;
        } else if (p.flags & kPanelBottom) {
            // Bands taller than the row leave the body no height: the bottom
            // bands then follow the top ones, as under a collapsed body.
            B -= std::min(GetContainerBodyHeight(c, rowMask, RECT{L, T, R, B}), RowSpaceLeft(c));
            T = B - p.size;
        }
    } else {
        B = std::max(B, T); // an empty body, never an inverted one
        if (code == kAreaContainerBody && (c->layout & kLayoutRepeating))
            B = T + int32_t(uint32_t(B - T) / RowCount(c));
    }
    *io = RECT{L, T, R, B};
}

int32_t GetContainerBodyHeight(const PanelContainer *c, uint32_t rowMask, const RECT &) {
    int32_t W = c->rect.right - c->rect.left;
    for (uint16_t j = 0; j < c->panelCount; j++) {
        const PanelEntry &p = c->panels[j];
        if (!IsBand(p) && !InMask(rowMask, j) && (p.flags & (kPanelLeft | kPanelRight)))
            W -= p.size;
    }
    return W <= kBodyThreshold ? RowSpaceLeft(c) : 0;
}

void GetContainerRowRect(const PanelContainer *c, uint32_t rowMask, RECT *io) {
    int32_t L = io->left, T = io->top;
    int32_t R = L + (c->rect.right - c->rect.left), B = T + ContainerRowHeight(c);
    int32_t W = R - L, H = B - T;
    for (uint16_t j = 0; j < c->panelCount; j++) {
        const PanelEntry &p = c->panels[j];
        if (IsBand(p))
            H -= p.size;
        if (InMask(rowMask, j))
            continue;
        if (IsBand(p))
            B -= p.size;
        else if (p.flags & (kPanelLeft | kPanelRight))
            W -= p.size;
    }
    if (W <= kBodyThreshold)
        B -= H;
    *io = RECT{L, T, R, B};
}

void MoveChildContainers(PanelContainer *container, const RECT &oldRect) {
    for (uint16_t i = 0; i < container->childCount; i++) {
        PanelContainer *child = container->children[i];
        const RECT c = child->rect;
        RECT &r = child->rect;
        r.top = container->rect.top + (c.top - oldRect.top);
        r.bottom = r.top + (c.bottom - c.top);
        if (r.bottom > container->rect.bottom || c.bottom == oldRect.bottom)
            r.bottom = container->rect.bottom;
        r.left = container->rect.left + (c.left - oldRect.left);
        r.right = r.left + (c.right - c.left);
        if (r.right > container->rect.right || c.right == oldRect.right)
            r.right = container->rect.right;
        MoveChildContainers(child, c);
    }
}

void FitRootContainer(PanelContainer *root, const RECT &span, const RECT &previousSpan) {
    const RECT old = root->rect;
    const int32_t oldHeight = old.bottom - old.top;
    RECT &r = root->rect;
    r.left = span.left;
    r.top = span.top;
    r.right = span.right;
    r.bottom = span.top + oldHeight;
    if (r.bottom > span.bottom)
        r.bottom = span.bottom;
    if (old.bottom == previousSpan.bottom)
        r.bottom = span.bottom;
    MoveChildContainers(root, old);
    if (r.bottom < r.top)
        return;
    int64_t bands = 0;
    for (uint16_t j = 0; j < root->panelCount; j++)
        if (IsBand(root->panels[j]))
            bands += root->panels[j].size;
    if (bands == 0)
        return;
    const int32_t height = r.bottom - r.top;
    const bool filled = bands >= 1 && bands == oldHeight;
    if (bands <= height && !filled)
        return;
    const float ratio = float(height) / float(bands);
    for (uint16_t j = 0; j < root->panelCount; j++)
        if (IsBand(root->panels[j]))
            root->panels[j].size = int32_t(std::floor(float(root->panels[j].size) * ratio + 0.5f));
}

void ScalePanelsToFit(const RECT &previousSpan) {
    ViewData *view = View();
    if (!view || !view->rootContainer)
        return;
    RECT span{};
    GetViewContentSpan(0, &span);
    FitRootContainer(static_cast<PanelContainer *>(view->rootContainer), span, previousSpan);
}
