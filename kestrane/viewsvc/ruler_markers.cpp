// The horizontal ruler's indent and tab markers.
#include "kestrane/viewsvc/ruler_markers.h"

#include <algorithm>

#include "platform/user/sysmetrics.h"

namespace {

constexpr int32_t kZoom100 = 16;
constexpr uint8_t kTabLeft = 1, kTabCentre = 3;
constexpr int32_t kCentreTabShift = 4, kOtherTabShift = 7, kTabAboveCentre = 9;

RECT At(int32_t left, int32_t top, int32_t width, int32_t height) {
    return RECT{left, top, left + width, top + height};
}

// n / d (d > 0) to the nearest, halves away from zero: a negative length
// (a hanging first line) keeps its size through a round trip.
int32_t RoundedQuotient(int64_t n, int32_t d) { return int32_t(n < 0 ? -((-n + d / 2) / d) : (n + d / 2) / d); }

} // namespace

RulerTabTable UnpackRulerTabs(const uint8_t *bytes) {
    RulerTabTable t{};
    for (int i = 0; i < kRulerTabCount; ++i)
        t[size_t(i)] = RulerTab{bytes[3 * i], uint16_t(bytes[3 * i + 1] | bytes[3 * i + 2] << 8)};
    return t;
}

void PackRulerTabs(const RulerTabTable &table, uint8_t *bytes) {
    for (int i = 0; i < kRulerTabCount; ++i) {
        bytes[3 * i] = table[size_t(i)].kind;
        bytes[3 * i + 1] = uint8_t(table[size_t(i)].position);
        bytes[3 * i + 2] = uint8_t(table[size_t(i)].position >> 8);
    }
}

int32_t RulerMarkers::RulerToDevice(int32_t pixels) const { return RoundedQuotient(int64_t(pixels) * zoom_, kZoom100); }
int32_t RulerMarkers::DeviceToRuler(int32_t units) const {
    return RoundedQuotient(int64_t(units) * kZoom100, std::max(1, zoom_));
}

bool RulerMarkers::Update(const RulerParagraph &paragraph, const RulerTabTable &tabs, const RECT &editor) {
    if (bound_ && paragraph == paragraph_ && tabs == table_ && EqualRect(&editor, &editor_))
        return false;
    paragraph_ = paragraph;
    table_ = tabs;
    editor_ = editor;
    bound_ = true;
    const int32_t c = height_ / 2;
    const int32_t lower = c + 1, upper = c - kRulerMarkerHeight;
    markers_[leftBoundary] = At(editor.left, lower, kRulerMarkerWidth, kRulerMarkerHeight);
    markers_[rightBoundary] = At(editor.right - kRulerMarkerWidth, lower, kRulerMarkerWidth, kRulerMarkerHeight);
    markers_[leftMarginMarker] = At(editor.left - kRulerMarkerWidth, upper, kRulerMarkerWidth, kRulerMarkerHeight);
    const int32_t first =
        std::max<int32_t>(editor.left, editor.left + DeviceToRuler(paragraph.left + paragraph.firstLine));
    markers_[firstLineMarker] = At(first, upper, kRulerMarkerWidth, kRulerMarkerHeight);
    markers_[leftIndentMarker] =
        At(editor.left + DeviceToRuler(paragraph.left), lower, kRulerMarkerWidth, kRulerMarkerHeight);
    markers_[rightIndentMarker] = At(editor.right - DeviceToRuler(paragraph.right) - kRulerMarkerWidth, upper,
                                     kRulerMarkerWidth, kRulerMarkerHeight);
    tabs_.clear();
    for (const RulerTab &t : tabs) {
        if (!t.kind)
            continue;
        int32_t x = editor.left + t.position;
        x -= t.kind == kTabCentre ? kCentreTabShift : (t.kind == 2 ? 0 : kOtherTabShift);
        if (x >= markers_[rightIndentMarker].left)
            break;
        tabs_.push_back(Tab{At(x, c - kTabAboveCentre, kRulerTabWidth, kRulerTabHeight), t.kind, true});
    }
    ShowTabsWithinIndents();
    return true;
}

int32_t RulerMarkers::TabPosition(const Tab &t) const {
    return t.kind == kTabCentre ? (t.rect.left + t.rect.right) / 2 : t.rect.left;
}

void RulerMarkers::ShowTabsWithinIndents() {
    const int32_t from = std::min(markers_[firstLineMarker].left, markers_[leftIndentMarker].left);
    const int32_t to = markers_[rightIndentMarker].right;
    for (Tab &t : tabs_)
        t.visible = TabPosition(t) >= from && TabPosition(t) <= to;
}

void RulerMarkers::Move(Marker m, int32_t left) { OffsetRect(&markers_[m], left - markers_[m].left, 0); }

void RulerMarkers::DragIndent(Marker which, int32_t x) {
    const RECT &first = markers_[firstLineMarker], &indent = markers_[leftIndentMarker],
               &right = markers_[rightIndentMarker];
    switch (which) {
    case rightIndentMarker: {
        const int32_t width = right.right - right.left;
        x = std::min(x, markers_[rightBoundary].right - width);
        x = std::max(x, std::max(first.left, indent.left) + kRulerIndentGap);
        Move(rightIndentMarker, x);
        break;
    }
    case firstLineMarker:
    case leftIndentMarker:
        x = std::min(x, right.right - kRulerIndentGap);
        x = std::max(x, int32_t(markers_[leftMarginMarker].right));
        Move(which, x);
        break;
    case leftMarginMarker: {
        const RECT &margin = markers_[leftMarginMarker];
        const int32_t reach = std::max(first.right, indent.right) - margin.right;
        x = std::min(x, right.left - kRulerIndentGap - reach);
        x = std::max(x, int32_t(markers_[leftBoundary].left));
        const int32_t dx = x - margin.left;
        Move(leftMarginMarker, x);
        DragIndent(leftIndentMarker, indent.left + dx);
        DragIndent(firstLineMarker, first.left + dx);
        break;
    }
    default:
        break;
    }
    ShowTabsWithinIndents();
}

RulerParagraph RulerMarkers::Paragraph(const RulerParagraph &read) const {
    RulerParagraph p = read;
    p.right = RulerToDevice(markers_[rightBoundary].right - markers_[rightIndentMarker].right);
    p.left = RulerToDevice(markers_[leftIndentMarker].left - markers_[leftBoundary].left);
    p.firstLine = RulerToDevice(markers_[firstLineMarker].left - markers_[leftIndentMarker].left);
    return p;
}

size_t RulerMarkers::AddTab(int32_t x) {
    tabs_.push_back(Tab{At(x, height_ / 2 - kTabAboveCentre, kRulerTabWidth, kRulerTabHeight), kTabLeft, true});
    return tabs_.size() - 1;
}

void RulerMarkers::DragTab(size_t index, int32_t x) {
    if (index >= tabs_.size())
        return;
    const int32_t from = std::min(markers_[firstLineMarker].left, markers_[leftIndentMarker].left);
    x = std::clamp<int32_t>(x, from, std::max<int32_t>(from, markers_[rightIndentMarker].right - kRulerTabWidth));
    OffsetRect(&tabs_[index].rect, x - tabs_[index].rect.left, 0);
}

void RulerMarkers::ReleaseTab(size_t index, POINT point, const RECT &client) {
    if (index < tabs_.size() && !PtInRect(&client, point))
        tabs_.erase(tabs_.begin() + std::ptrdiff_t(index));
}

RulerTabTable RulerMarkers::Table(int32_t halfInch) const {
    std::vector<RulerTab> stops;
    for (const Tab &t : tabs_) {
        if (!t.visible || stops.size() == size_t(kRulerTabCount))
            continue;
        const int32_t at = TabPosition(t) - markers_[leftBoundary].left;
        if (at > 0)
            stops.push_back(RulerTab{t.kind, uint16_t(at)});
    }
    std::stable_sort(stops.begin(), stops.end(),
                     [](const RulerTab &a, const RulerTab &b) { return a.position < b.position; });
    RulerTabTable table{};
    size_t n = 0;
    for (const RulerTab &t : stops)
        table[n++] = t;
    const int32_t step = std::max<int32_t>(1, halfInch);
    int32_t at = n ? table[n - 1].position : 0;
    for (; n < size_t(kRulerTabCount); ++n) {
        at += step;
        table[n] = RulerTab{kTabLeft, uint16_t(at)};
    }
    return table;
}
