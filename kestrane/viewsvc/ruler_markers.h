// The markers of the horizontal ruler while a text is edited: the
// paragraph's left margin, first-line, left-indent and right-indent
// markers between two boundary markers at the editor's edges, and its tab
// stops. The markers are drawn by the ruler (small shapes of ours, not
// bitmaps): indent and boundary markers kRulerMarkerWidth x
// kRulerMarkerHeight pixels, tab markers kRulerTabWidth x kRulerTabHeight.
// Positions are ruler pixels; the editor speaks device units at 100 %.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/base/types.h"

constexpr int32_t kRulerMarkerWidth = 9, kRulerMarkerHeight = 8;
constexpr int32_t kRulerTabWidth = 8, kRulerTabHeight = 8;
constexpr int32_t kRulerIndentGap = 30; // the right indent keeps this far from the left markers
constexpr int kRulerTabCount = 14;

// The editor's paragraph record (control messages 1144 and 1163): left
// indent, right indent, first-line offset and two words the ruler carries.
struct RulerParagraph {
    int32_t left, right, firstLine, word4, word5;
    bool operator==(const RulerParagraph &o) const = default;
};
struct RulerTab {
    uint8_t kind; // 1 left, 2-4 the control's other kinds
    uint16_t position;
    bool operator==(const RulerTab &o) const = default;
};
using RulerTabTable = std::array<RulerTab, kRulerTabCount>;
// The packed table of the control (3 bytes an entry) and back.
RulerTabTable UnpackRulerTabs(const uint8_t *bytes);
void PackRulerTabs(const RulerTabTable &table, uint8_t *bytes);

class RulerMarkers {
  public:
    enum Marker {
        leftMarginMarker,
        firstLineMarker,
        leftIndentMarker,
        rightIndentMarker,
        leftBoundary,
        rightBoundary,
        kMarkers
    };
    struct Tab {
        RECT rect;
        uint8_t kind;
        bool visible;
    };
    // zoom: the view's zoom divisor (16 is 100 %); height: the ruler's.
    RulerMarkers(int32_t zoom, int32_t height) : zoom_(zoom), height_(height) {}

    // Takes the editor's state; true when the markers changed (the ruler
    // repaints), false when all of it equals what was shown.
    bool Update(const RulerParagraph &paragraph, const RulerTabTable &tabs, const RECT &editor);
    void Unbind() { bound_ = false; }
    bool Bound() const { return bound_; }

    // The left edge of an indent marker follows x within its limits.
    void DragIndent(Marker which, int32_t x);
    // The paragraph record from the markers' places (words 4, 5 and what
    // the markers do not give taken from read).
    RulerParagraph Paragraph(const RulerParagraph &read) const;

    // A new left tab stop at x (its index); a tab dragged to x; released at
    // point: outside the ruler's client rectangle the stop is removed.
    size_t AddTab(int32_t x);
    void DragTab(size_t index, int32_t x);
    void ReleaseTab(size_t index, POINT point, const RECT &client);
    // The table to send: the stops sorted by position, then kind 1 stops
    // every halfInch pixels after the last up to 14 entries.
    RulerTabTable Table(int32_t halfInch) const;

    const RECT &MarkerRect(Marker m) const { return markers_[m]; }
    const std::vector<Tab> &Tabs() const { return tabs_; }

    // Ruler pixels to the editor's device units at 100 % and back, at the
    // ruler's zoom (both rounded to the nearest).
    int32_t RulerToDevice(int32_t pixels) const;
    int32_t DeviceToRuler(int32_t units) const;

  private:
    void Move(Marker m, int32_t left);
    void ShowTabsWithinIndents();
    int32_t TabPosition(const Tab &t) const;

    int32_t zoom_, height_;
    bool bound_ = false;
    RulerParagraph paragraph_{};
    RulerTabTable table_{};
    RECT editor_{};
    std::array<RECT, kMarkers> markers_{};
    std::vector<Tab> tabs_;
};
