// Undo through the test host: property changes hand the host their records
// inside groups, records given back to LibUndo put the old values back (and,
// with an undo setting of 2, hand over the reverse changes as a new group),
// LibFreeUndo and class request 2006 free them, and anything that is not a
// live record is refused. The clustered bar chart is opened on a window of
// its own (applying a property record draws the selection onto it).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "chart/core/instance.h"
#include "chart/core/property_ids.h"
#include "chart/layout/layout_units.h"
#include "chart/model/designator.h"
#include "chart/tests/host/chart_test_host.h"
#include "chart/tests/host/host_fixture.h"
#include "chart/tests/host/paint_golden.h"
#include "platform/testkit/dc_journal.h"
#include "platform/user/window.h"

namespace {

constexpr uint8_t kPlaceManual = 0x10;
constexpr uint16_t kDescriptionMove = 152; // "Undo Move", "Redo Move"

// A record's fields as the host sees them.
template <typename T> T Field(const void *record, size_t at) {
    T value;
    std::memcpy(&value, static_cast<const uint8_t *>(record) + at, sizeof value);
    return value;
}
std::string Tag(const void *record) { return std::string(static_cast<const char *>(record), 4); }
uint16_t Kind(const void *r) { return Field<uint16_t>(r, 4); }
uint16_t Sequence(const void *r) { return Field<uint16_t>(r, 6); }
uint32_t Context(const void *r) { return Field<uint32_t>(r, 8); }

class ChartUndo : public charttest::HostChartWindow {
  protected:
    int32_t Send(uint32_t message, ChtPoint32 p) {
        const ChtMessageRecord m = {Handle(window), message, 0,
                                    intptr_t((uint32_t(uint16_t(p.y)) << 16) | uint16_t(p.x))};
        return host.lib().LibMessage(chart, &m, &device.device, &device.geometry);
    }
    // The title dragged by (dx, dy) device units.
    void DragTitle(int32_t dx, int32_t dy) {
        const ChtRect32 box = Box(chart->title_rect);
        const ChtPoint32 from = {(box.left + box.right) / 2, (box.top + box.bottom) / 2};
        ASSERT_EQ(Send(513, from), 1);
        for (int i = 1; i <= 4; ++i)
            ASSERT_EQ(Send(512, {from.x + dx * i / 4, from.y + dy * i / 4}), 1);
        ASSERT_EQ(Send(514, {from.x + dx, from.y + dy}), 1);
    }
    // The records from index `from` on given back newest first, as a host
    // undoes one entry of its list.
    void UndoFrom(size_t from) {
        const std::vector<void *> records(host.undo_records.begin() + ptrdiff_t(from), host.undo_records.end());
        for (auto r = records.rbegin(); r != records.rend(); ++r)
            ASSERT_EQ(host.lib().LibUndo(chart, *r), CHT_LIB_OK);
    }
    std::string Text(uint16_t id) {
        char buffer[128] = "";
        ChtPropertyRecord list[2] = {{id, sizeof buffer, 0, 0, reinterpret_cast<intptr_t>(buffer)}, {}};
        EXPECT_EQ(host.lib().LibProperty(chart, list), CHT_LIB_OK);
        return buffer;
    }
    double Real(uint16_t id) {
        double value = 0;
        ChtPropertyRecord list[2] = {{id, sizeof value, 0, 0, reinterpret_cast<intptr_t>(&value)}, {}};
        EXPECT_EQ(host.lib().LibProperty(chart, list), CHT_LIB_OK);
        return value;
    }
};

// Each change of a property with undo on hands the host kind 1 records made
// on the selection, in balanced groups; given back newest first they put the
// old value back, are freed with that, and (undo setting 1) make no reverse.
TEST_F(ChartUndo, AChangeGivenBackPutsTheOldValueBack) {
    char quarterly[] = "Quarterly";
    double maximum = 250.0;
    enum Read { kNumber, kString, kReal };
    const struct Case {
        const char *what;
        uint8_t type, index;
        uint16_t id;
        intptr_t value;
        Read read;
    } cases[] = {
        {"title line text", ChtObjTitle, 1, CHT_PROP_TEXT, reinterpret_cast<intptr_t>(quarterly), kString},
        {"value axis tick marks", ChtObjYAxis, 0, CHT_PROP_MAJOR_TICKMARK_PLACEMENT, 3, kNumber},
        // An automatic maximum made manual: two groups, three records.
        {"value axis maximum", ChtObjYAxis, 0, CHT_PROP_MAXIMUM, reinterpret_cast<intptr_t>(&maximum), kReal},
        {"legend shown", ChtObjLegend, 0, CHT_PROP_VISIBLE, 0, kNumber},
    };
    ASSERT_EQ(Set(CHT_PROP_UNDO_SETTING, 1), CHT_STATE_DONE);
    EXPECT_TRUE(host.undo_records.empty()); // the setting itself records nothing
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Select(c.type, c.index, 0xFFFF);
        auto read = [&] {
            return c.read == kString ? Text(c.id)
                   : c.read == kReal ? std::to_string(Real(c.id))
                                     : std::to_string(Get(c.id));
        };
        const std::string before = read();
        const size_t first = host.undo_records.size(), begins = host.undo_begins.size(), ends = host.undo_ends.size();
        ASSERT_EQ(Set(c.id, c.value), CHT_STATE_DONE);
        ASSERT_NE(read(), before);
        ASSERT_GT(host.undo_records.size(), first);
        EXPECT_EQ(host.undo_begins.size() - begins, host.undo_ends.size() - ends);
        EXPECT_GT(host.undo_ends.size(), ends);
        for (size_t i = first; i < host.undo_records.size(); ++i) {
            const void *r = host.undo_records[i];
            EXPECT_EQ(Tag(r), "Undo");
            EXPECT_EQ(Kind(r), 1);
            EXPECT_EQ(Field<uint32_t>(r, 14), 1u); // made on the selection
            EXPECT_EQ(Field<uint32_t>(r, 22), chMakeDesignator(c.type, c.index, CHT_ITEM_NONE));
        }
        EXPECT_EQ(Field<uint16_t>(host.undo_records.back(), 26), c.id);

        const size_t made = host.undo_records.size();
        UndoFrom(first);
        EXPECT_EQ(read(), before);
        EXPECT_EQ(host.undo_records.size(), made); // no reverse records
        for (size_t i = first; i < made; ++i)
            EXPECT_EQ(host.lib().LibFreeUndo(chart, host.undo_records[i]), CHT_LIB_WRONG_STATE);
    }
}

// A record made on the selection selects its object again before the old
// value is set on it.
TEST_F(ChartUndo, ARecordSelectsItsObjectAgain) {
    ASSERT_EQ(Set(CHT_PROP_UNDO_SETTING, 1), CHT_STATE_DONE);
    Select(ChtObjTitle, 1, 0xFFFF);
    const std::string before = Text(CHT_PROP_TEXT);
    char text[] = "Changed";
    ASSERT_EQ(Set(CHT_PROP_TEXT, reinterpret_cast<intptr_t>(text)), CHT_STATE_DONE);
    ASSERT_EQ(host.undo_records.size(), 1u);
    Select(ChtObjLegend);
    ASSERT_EQ(host.lib().LibUndo(chart, host.undo_records[0]), CHT_LIB_OK);
    EXPECT_EQ(chart->selected_kind, ChtObjTitle);
    EXPECT_EQ(chart->selection[0], 1);
    EXPECT_EQ(Text(CHT_PROP_TEXT), before);
}

// A drag of the title is one user action: one group of "Move" records
// numbered 1, 2, ... With the undo setting 2, giving them back newest first
// hands the host one new group of the reverse changes (context 1, begun at
// the first record given back, ended at record 1), and giving those back
// moves the title again.
TEST_F(ChartUndo, AMoveAndItsReverseAreAGroupEach) {
    ASSERT_EQ(Set(CHT_PROP_UNDO_SETTING, 2), CHT_STATE_DONE);
    const ChtUnitRect before = chart->title_rect;
    ASSERT_NO_FATAL_FAILURE(DragTitle(60, 80));
    const ChtUnitRect moved = chart->title_rect;
    ASSERT_NE(moved.x, before.x);
    ASSERT_TRUE(chart->title_placement & kPlaceManual);
    ASSERT_EQ(host.undo_begins, std::vector<intptr_t>{0});
    ASSERT_EQ(host.undo_ends.size(), 1u);
    EXPECT_EQ(host.undo_ends[0].first, "Undo Move");
    EXPECT_EQ(host.undo_ends[0].second, "Redo Move");
    const size_t made = host.undo_records.size();
    ASSERT_GE(made, 3u); // back to an automatic place, the old left, the old top
    for (size_t i = 0; i < made; ++i) {
        EXPECT_EQ(Sequence(host.undo_records[i]), i + 1);
        EXPECT_EQ(Field<uint16_t>(host.undo_records[i], 12), kDescriptionMove);
    }

    // Undo: one group, begun before the first record is set back.
    const std::vector<void *> move(host.undo_records.begin(), host.undo_records.end());
    for (size_t i = made; i-- > 0;) {
        ASSERT_EQ(host.lib().LibUndo(chart, move[i]), CHT_LIB_OK);
        EXPECT_EQ(host.undo_begins.size(), 2u);
        EXPECT_EQ(host.undo_ends.size(), i == 0 ? 2u : 1u);
    }
    EXPECT_EQ(host.undo_begins[1], 1);
    EXPECT_EQ(host.undo_ends[1].first, "Redo Move");
    EXPECT_EQ(host.undo_ends[1].second, "Redo Move");
    EXPECT_FALSE(chart->title_placement & kPlaceManual);
    Repaint();
    EXPECT_EQ(chart->title_rect.x, before.x);
    EXPECT_EQ(chart->title_rect.y, before.y);
    const size_t reverse = host.undo_records.size();
    ASSERT_GT(reverse, made);
    for (size_t i = made; i < reverse; ++i) {
        EXPECT_EQ(Context(host.undo_records[i]), 1u);
        EXPECT_EQ(Sequence(host.undo_records[i]), i - made + 1);
    }

    // Redo: the reverse records given back newest first move the title again
    // in a group of the user's context.
    UndoFrom(made);
    EXPECT_EQ(host.undo_begins.size(), 3u);
    EXPECT_EQ(host.undo_begins[2], 0);
    ASSERT_EQ(host.undo_ends.size(), 3u);
    EXPECT_EQ(host.undo_ends[2].first, "Undo Move");
    EXPECT_TRUE(chart->title_placement & kPlaceManual);
    Repaint();
    EXPECT_EQ(chart->title_rect.x, moved.x);
    EXPECT_EQ(chart->title_rect.y, moved.y);
}

// A change of the chart's style records the old values of what it may
// touch: leaving a 100 % style sets the value axes linear, but undoing the
// change gives the value axis its logarithmic scale back.
TEST_F(ChartUndo, AStyleChangeKeepsTheValuesItTouches) {
    constexpr intptr_t kPercentBars = 2, kLog = 2;
    constexpr uint16_t kNotForPercent = 1;
    // The chart made anew in its own style first: its flags then say what
    // the style says (the made chart's flags carry a stacking bit).
    const intptr_t style = Get(CHT_PROP_CHART_STYLE);
    ASSERT_EQ(Set(CHT_PROP_CHART_STYLE, style), CHT_STATE_DONE);
    Select(ChtObjYAxis);
    ASSERT_EQ(Set(CHT_PROP_AXIS_SCALE_TYPE, kLog), CHT_STATE_DONE);
    ASSERT_EQ(Set(CHT_PROP_UNDO_SETTING, 1), CHT_STATE_DONE);
    ASSERT_EQ(Set(CHT_PROP_CHART_STYLE, kPercentBars), CHT_STATE_DONE);
    uint16_t state = 0;
    Get(CHT_PROP_AXIS_SCALE_TYPE, &state);
    ASSERT_EQ(state, kNotForPercent); // the value axes are percent axes now
    bool scale_recorded = false;
    for (const void *r : host.undo_records)
        scale_recorded |= Field<uint16_t>(r, 26) == CHT_PROP_AXIS_SCALE_TYPE &&
                          Field<uint32_t>(r, 22) == chMakeDesignator(ChtObjYAxis, 0, CHT_ITEM_NONE) &&
                          Field<int32_t>(r, 34) == kLog;
    EXPECT_TRUE(scale_recorded);
    UndoFrom(0);
    EXPECT_EQ(Get(CHT_PROP_CHART_STYLE), style);
    EXPECT_EQ(Get(CHT_PROP_AXIS_SCALE_TYPE), kLog);

    // A change of shape picks another style: its old values are one group,
    // and the property's own record one more.
    const size_t first = host.undo_records.size(), ends = host.undo_ends.size();
    ASSERT_EQ(Set(CHT_PROP_IS_STACKED, 1), CHT_STATE_DONE);
    ASSERT_NE(Get(CHT_PROP_CHART_STYLE), style);
    EXPECT_GT(host.undo_records.size() - first, 2u);
    EXPECT_EQ(host.undo_ends.size() - ends, 2u);
    UndoFrom(first);
    EXPECT_EQ(Get(CHT_PROP_CHART_STYLE), style);
    EXPECT_EQ(Get(CHT_PROP_AXIS_SCALE_TYPE), kLog);
}

// Changes that switch something else on or off take it back with them: the
// first stacked totals value shows the totals, the default place drops a
// manual place and size.
TEST_F(ChartUndo, WhatAChangeSwitchesComesBackWithIt) {
    ASSERT_NO_FATAL_FAILURE(DragTitle(60, 80));
    const ChtUnitRect moved = chart->title_rect;
    ASSERT_EQ(Set(CHT_PROP_UNDO_SETTING, 1), CHT_STATE_DONE);

    ASSERT_EQ(Get(CHT_PROP_STACKED_TOTALS_SHOWN), 0);
    const intptr_t value = Get(CHT_PROP_STACKED_TOTALS_VALUE);
    size_t first = host.undo_records.size();
    ASSERT_EQ(Set(CHT_PROP_STACKED_TOTALS_VALUE, value + 30), CHT_STATE_DONE);
    ASSERT_EQ(Get(CHT_PROP_STACKED_TOTALS_SHOWN), 1);
    UndoFrom(first);
    EXPECT_EQ(Get(CHT_PROP_STACKED_TOTALS_SHOWN), 0);
    EXPECT_EQ(Get(CHT_PROP_STACKED_TOTALS_VALUE), value);

    Select(ChtObjTitle, 0, 0xFFFF);
    first = host.undo_records.size();
    ASSERT_EQ(Set(CHT_PROP_DEFAULT_POSITION, 1), CHT_STATE_DONE);
    Repaint();
    ASSERT_NE(chart->title_rect.y, moved.y);
    UndoFrom(first);
    EXPECT_EQ(Get(CHT_PROP_DEFAULT_POSITION), 0);
    Repaint();
    EXPECT_EQ(chart->title_rect.x, moved.x);
    EXPECT_EQ(chart->title_rect.y, moved.y);
}

// Only records the engine handed out and has not freed are taken: a record
// freed by LibFreeUndo or request 2006, or applied, or one never handed
// out, is refused with 2.
TEST_F(ChartUndo, ARecordIsTakenOnce) {
    ASSERT_EQ(Set(CHT_PROP_UNDO_SETTING, 1), CHT_STATE_DONE);
    Select(ChtObjYAxis);
    for (intptr_t ticks : {3, 2, 1})
        ASSERT_EQ(Set(CHT_PROP_MAJOR_TICKMARK_PLACEMENT, ticks), CHT_STATE_DONE);
    ASSERT_EQ(host.undo_records.size(), 3u);
    const auto &lib = host.lib();
    void *by_entry = host.undo_records[0], *by_request = host.undo_records[1], *applied = host.undo_records[2];
    EXPECT_EQ(lib.LibFreeUndo(chart, by_entry), CHT_LIB_OK);
    EXPECT_EQ(lib.LibClassGenPurpose(2006, reinterpret_cast<intptr_t>(by_request), 0, 0, 0, 0), CHT_LIB_OK);
    EXPECT_EQ(lib.LibUndo(chart, applied), CHT_LIB_OK);
    EXPECT_EQ(Get(CHT_PROP_MAJOR_TICKMARK_PLACEMENT), 2);
    // A pointer the engine never handed out is refused without being read:
    // its bytes would make no record.
    uint8_t forged_bytes[64];
    std::memset(forged_bytes, 0xA5, sizeof forged_bytes);
    void *forged = forged_bytes;
    for (void *r : {by_entry, by_request, applied, forged}) {
        EXPECT_EQ(lib.LibUndo(chart, r), CHT_LIB_WRONG_STATE);
        EXPECT_EQ(lib.LibFreeUndo(chart, r), CHT_LIB_WRONG_STATE);
        EXPECT_EQ(lib.LibClassGenPurpose(2006, reinterpret_cast<intptr_t>(r), 0, 0, 0, 0), CHT_LIB_WRONG_STATE);
    }
    EXPECT_EQ(Get(CHT_PROP_MAJOR_TICKMARK_PLACEMENT), 2);
}

// With the undo setting 0 nothing is recorded and no group reaches the host.
TEST_F(ChartUndo, WithoutUndoNothingIsRecorded) {
    ASSERT_EQ(Set(CHT_PROP_UNDO_SETTING, 0), CHT_STATE_DONE);
    Select(ChtObjYAxis);
    ASSERT_EQ(Set(CHT_PROP_MAJOR_TICKMARK_PLACEMENT, 3), CHT_STATE_DONE);
    Repaint();
    ASSERT_NO_FATAL_FAILURE(DragTitle(40, 40));
    ASSERT_TRUE(chart->title_placement & kPlaceManual);
    EXPECT_TRUE(host.undo_records.empty());
    EXPECT_TRUE(host.undo_begins.empty());
    EXPECT_TRUE(host.undo_ends.empty());
}

// A chart that is not opened has no window to draw the selection on: a
// property record is refused and stays with the host, which can free it.
using ChartUndoUnopened = charttest::HostChartProps;
TEST_F(ChartUndoUnopened, APropertyRecordNeedsTheWindow) {
    ASSERT_EQ(Set(CHT_PROP_UNDO_SETTING, 1), CHT_STATE_DONE);
    Select(ChtObjYAxis);
    ASSERT_EQ(Set(CHT_PROP_MAJOR_TICKMARK_PLACEMENT, 3), CHT_STATE_DONE);
    ASSERT_EQ(host.undo_records.size(), 1u);
    EXPECT_EQ(host.lib().LibUndo(chart, host.undo_records[0]), CHT_LIB_WRONG_STATE);
    EXPECT_EQ(Get(CHT_PROP_MAJOR_TICKMARK_PLACEMENT), 3);
    EXPECT_EQ(host.lib().LibFreeUndo(chart, host.undo_records[0]), CHT_LIB_OK);
}

} // namespace

namespace {

class ChartUndoPictures : public ChartUndo {
  protected:
    // The paint's geometry, one line per shape or text.
    std::vector<std::string> Picture() {
        testkit::DcJournal journal;
        Repaint();
        return charttest::GeometryLines(journal.Entries(device.dc));
    }
    void Drag(ChtPoint32 from, ChtPoint32 to) {
        ASSERT_EQ(Send(513, from), 1);
        for (int i = 1; i <= 4; ++i)
            ASSERT_EQ(Send(512, {from.x + (to.x - from.x) * i / 4, from.y + (to.y - from.y) * i / 4}), 1);
        ASSERT_EQ(Send(514, to), 1);
    }
};

} // namespace

// A title moved, the legend resized by its left handle and the plot by
// its corner: each changes the picture, and its undo group given back paints the
// picture before it again, shape for shape.
TEST_F(ChartUndoPictures, EachDragGivenBackPaintsThePictureBeforeIt) {
    ASSERT_EQ(Set(CHT_PROP_UNDO_SETTING, 1), CHT_STATE_DONE);
    Repaint();
    struct Case {
        const char *what;
        // The click that selects the object (its marks are then part of the
        // picture before), and the drag from a point of its box by a step.
        ChtPoint32 (*select_at)(const ChtRect32 &title, const ChtRect32 &legend, const ChtRect32 &data);
        ChtPoint32 (*from)(const ChtRect32 &title, const ChtRect32 &legend, const ChtRect32 &plot);
        ChtPoint32 step;
    };
    const Case cases[] = {
        {"title moved",
         [](const ChtRect32 &t, const ChtRect32 &, const ChtRect32 &) {
             return ChtPoint32{(t.left + t.right) / 2, (t.top + t.bottom) / 2};
         },
         [](const ChtRect32 &t, const ChtRect32 &, const ChtRect32 &) {
             return ChtPoint32{(t.left + t.right) / 2, (t.top + t.bottom) / 2};
         },
         {60, 80}},
        {"legend resized",
         [](const ChtRect32 &, const ChtRect32 &l, const ChtRect32 &) {
             return ChtPoint32{l.right - 4, l.bottom - 3};
         },
         [](const ChtRect32 &, const ChtRect32 &l, const ChtRect32 &) {
             return ChtPoint32{l.left + 1, (l.top + l.bottom) / 2};
         },
         {-40, 30}},
        {"plot resized",
         [](const ChtRect32 &, const ChtRect32 &, const ChtRect32 &d) {
             return ChtPoint32{d.left + 16, d.top + 64};
         },
         [](const ChtRect32 &, const ChtRect32 &, const ChtRect32 &p) {
             return ChtPoint32{p.right - 1, p.bottom - 1};
         },
         {-60, -40}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const ChtPoint32 at = c.select_at(Box(chart->title_rect), Box(chart->legend_rect), Box(chart->data_rect));
        ASSERT_EQ(Send(513, at), 1);
        ASSERT_EQ(Send(514, at), 1);
        Repaint();
        const std::vector<std::string> before = Picture();
        const size_t first = host.undo_records.size();
        const ChtPoint32 from = c.from(Box(chart->title_rect), Box(chart->legend_rect), Box(chart->plot_rect));
        ASSERT_NO_FATAL_FAILURE(Drag(from, {from.x + c.step.x, from.y + c.step.y}));
        ASSERT_GT(host.undo_records.size(), first);
        EXPECT_NE(Picture(), before);
        ASSERT_NO_FATAL_FAILURE(UndoFrom(first));
        EXPECT_EQ(Picture(), before);
    }
}
