// The view's state for an export of its texts, and the walk of a report
// page's objects.
#include "kestrane/formview/view_export.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <vector>

#include "kestrane/formview/formpages.h"
#include "kestrane/formview/pagemetrics.h"
#include "kestrane/formview/view_text_items.h"
#include "kestrane/formview/viewwalk.h"
#include "kestrane/objects/containers.h"
#include "kestrane/objects/object.h"
#include "kestrane/objects/page_cache.h"
#include "kestrane/objects/text_object.h"
#include "kestrane/objects/view_areas.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/zoom.h"
#include "platform/user/user.h"

namespace {

constexpr int32_t kExportZoomDivisor = 16;

RECT WidenedRect(const RECT &r) {
    RECT w = r;
    w.right = kExportWidening * r.right - (kExportWidening - 1) * r.left;
    return w;
}

} // namespace

ViewExportState::ViewExportState(DocumentData *d, ViewData *v) : d_(d), v_(v) {
    window_ = d->window;
    if (window_)
        SendMessageA(window_, WM_SETREDRAW, FALSE, 0);
    if (v->viewFlags & kExportWideViewFlag) {
        widened_ = true;
        body_ = v->bodyRect;
        page_ = v->pageRect;
        printable_ = v->printableRect;
        std::copy(std::begin(v->areaRect), std::end(v->areaRect), areas_);
        v->bodyRect = WidenedRect(body_);
        v->pageRect = WidenedRect(page_);
        v->printableRect = WidenedRect(printable_);
        for (int i = 0; i < 4; i++)
            v->areaRect[i] = WidenedRect(areas_[i]);
        if (auto *root = static_cast<PanelContainer *>(v->rootContainer)) {
            root_ = root->rect;
            root->rect = WidenedRect(root_);
        }
        ApplySelectionScrollRatio(v);
    }
    mode_ = d->modeWord;
    if (!(mode_ & kModePreview) || (mode_ & kModeFind)) {
        d->modeWord = uint16_t((d->modeWord | kModePreview) & ~kModeFind);
        TruncatePageCache(d, 0);
        previewed_ = true;
    }
    zoom_ = d->zoomDivisor;
    originX_ = d->scrollOriginX;
    originY_ = d->scrollOriginY;
    topPage_ = d->currentPage;
    formPage_ = d->currentFormPage ? d->currentFormPage : 1;
    d->zoomDivisor = kExportZoomDivisor;
    d->scrollOriginX = d->scrollOriginY = 0;
}

ViewExportState::~ViewExportState() {
    DocumentData *d = d_;
    ViewData *v = v_;
    ClearCollectedItems(1);
    if (IsFormView(v) && (v->viewFlags & kViewMultiPageBit) && d->currentFormPage != formPage_)
        GoToFormPage(formPage_);
    d->currentPage = topPage_;
    d->zoomDivisor = zoom_;
    d->scrollOriginX = originX_;
    d->scrollOriginY = originY_;
    if (widened_) {
        v->bodyRect = body_;
        v->pageRect = page_;
        v->printableRect = printable_;
        std::copy(std::begin(areas_), std::end(areas_), v->areaRect);
        if (auto *root = static_cast<PanelContainer *>(v->rootContainer))
            root->rect = root_;
        ApplySelectionScrollRatio(v);
    }
    if (previewed_) {
        d->modeWord = mode_;
        TruncatePageCache(d, 0);
    }
    if (window_) {
        SendMessageA(window_, WM_SETREDRAW, TRUE, 0);
        InvalidateRect(window_, nullptr, TRUE);
        UpdateWindow(window_);
    }
}

bool CollectReportPage(uint32_t page, uint32_t rowFlags, uint32_t stripFlags) {
    const auto sender = [](uint32_t flags) {
        return [flags](uint16_t, DesignObject *o, RecordInstance &instance) {
            if (o && o->proc)
                SendObjectMessage(o, kTextExportMessage, flags, reinterpret_cast<uintptr_t>(&instance));
            return true;
        };
    };
    VisitReportPageStrips(page, sender(stripFlags));
    return VisitReportPageObjects(page, nullptr, sender(rowFlags));
}

ReportPageColumns PageColumnsOfView() {
    ReportPageColumns columns;
    const DocumentData *d = Doc();
    const ViewData *v = View();
    if (!d || !v)
        return columns;
    RECT content{};
    GetViewContentRect(0, &content);
    columns.count = std::clamp<int32_t>(v->columnCount + 1, 1, kExportPageColumnsMax);
    columns.width = std::max<int32_t>(content.right - content.left, 0);
    columns.keptX = d->scrollOriginX;
    columns.body = DocRectToDevice(v->bodyRect);
    if (!columns.width)
        columns.count = 1;
    return columns;
}

bool CollectReportPageColumn(uint32_t page, int32_t column, const ReportPageColumns &columns, uint32_t rowFlags,
                             uint32_t stripFlags) {
    DocumentData *d = Doc();
    if (!d)
        return false;
    d->scrollOriginX = int32_t(int64_t(column - 1) * columns.width + columns.keptX);
    const bool there = CollectReportPage(page, rowFlags, stripFlags);
    d->scrollOriginX = columns.keptX;
    if (columns.count <= 1)
        return there;
    // What another column shows lies left or right of this column's part
    // of the body (device units, seen from this column's origin).
    const int32_t width = columns.body.right - columns.body.left;
    const int64_t left = column > 1 ? int64_t(columns.body.left) : INT64_MIN;
    const int64_t right = column < columns.count ? int64_t(columns.body.left) + width : INT64_MAX;
    std::vector<TextItem> kept;
    for (const TextItem &item : CollectedItems())
        if (item.rect.right > left && item.rect.left < right)
            kept.push_back(item);
    const int edges = (rowFlags & kCollectWithEdges) ? 1 : 0;
    ClearCollectedItems(edges);
    for (TextItem &item : kept)
        CollectTextItem(std::move(item), edges);
    return there;
}
