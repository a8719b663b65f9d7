// Pictures pasted from the clipboard through the test host: onto a bar
// series and onto the plot by the script methods and the paste command,
// drawn, saved and loaded, deleted again; a paste with no bitmap on the
// clipboard reports why and changes nothing.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "chart/core/error_report.h"
#include "chart/core/property_ids.h"
#include "chart/host/mouse.h"
#include "chart/model/designator.h"
#include "chart/store/picture_store.h"
#include "chart/store/record_io.h"
#include "chart/store/stored_objects.h"
#include "chart/tests/host/host_fixture.h"
#include "platform/gdi/gdi.h"
#include "platform/user/clipboard.h"
#include "zvcher22/chart_component.h"
#include "zvcher22/chart_script.h"

namespace {

// The paste command's number while the host gives none of its own.
constexpr uint32_t kPasteCommand = 770;
constexpr uint32_t kSeriesLayout = 13, kSeriesUnits = 14, kSeriesPicture = 22, kPlotPicture = 6;
constexpr int kWidth = 40, kHeight = 20;

// A 40 x 20 bitmap of 32 bits per pixel put on the clipboard: its rows
// orange above blue below.
std::vector<uint32_t> PutBitmap(uint32_t top = 0xFF9900u) {
    std::vector<uint32_t> bits(size_t(kWidth) * kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            bits[size_t(y) * kWidth + size_t(x)] = y < kHeight / 2 ? top : 0x3366CCu;
    HBITMAP bitmap = CreateBitmap(kWidth, kHeight, 1, 32, bits.data());
    EXPECT_TRUE(bool(bitmap));
    EXPECT_TRUE(OpenClipboard(HWND()));
    EmptyClipboard();
    EXPECT_TRUE(bool(SetClipboardData(CF_BITMAP, HANDLE::FromValue(bitmap.Value()))));
    CloseClipboard();
    return bits;
}

void ClearClipboard() {
    ASSERT_TRUE(OpenClipboard(HWND()));
    EmptyClipboard();
    CloseClipboard();
}

class PicturePasteTest : public charttest::HostChartProps {
  protected:
    void TearDown() override {
        ClearClipboard();
        HostChartProps::TearDown();
    }
    // A method called by the script request: its status.
    int32_t Method(uint32_t designator, uint16_t method) {
        ChtScriptArguments a = {nullptr, 0};
        ChtScriptRequest r = {CHT_SCRIPT_CALL, designator, method, &a};
        intptr_t result = 0;
        return host.lib().LibGenPurpose(chart, nullptr, nullptr, nullptr, 1004, reinterpret_cast<intptr_t>(&r), 0, 0, 0,
                                        0, &result);
    }
    // The paste command of the host's Edit menu: whether it was handled.
    int32_t PasteCommand() {
        charttest::HeadlessDevice device(500, 375);
        const ChtMessageRecord m = {0, 273, kPasteCommand, 0};
        return host.lib().LibMessage(chart, &m, &device.device, &device.geometry);
    }
    // Slot n of the chart's picture store (read in place); null beyond it.
    const ChtPictureSlot *Slot(uint32_t n) {
        const ChtPictureStore *store = chart->picture_store;
        if (!store || n >= store->slots.count)
            return nullptr;
        return reinterpret_cast<const ChtPictureSlot *>(store->slots.data) + n;
    }
    uint32_t SeriesPicture(int s) { return chGet32(chart->stored_objects->series[s] + kSeriesPicture); }
    uint32_t PlotPicture() { return chGet32(chart->stored_objects->plot + kPlotPicture); }
    // The StretchBlt copies of a paint.
    size_t Copies() {
        charttest::HeadlessDevice device(500, 375);
        testkit::DcJournal journal;
        EXPECT_EQ(host.lib().LibPaint(chart, &device.device, &device.geometry, 1), 0);
        size_t n = 0;
        for (const KstJournalEntry &e : journal.Entries(device.dc))
            n += e.kind == KstJournalKind::StretchBlt ? 1 : 0;
        return n;
    }
};

const uint32_t kSeries0 = chMakeDesignator(ChtObjSeries, 0, CHT_ITEM_NONE);
const uint32_t kPlot = chMakeDesignator(ChtObjPlot, CHT_INDEX_NONE, CHT_ITEM_NONE);

TEST_F(PicturePasteTest, PastedOntoSeriesAndPlotDrawnSavedAndDeleted) {
    const size_t plain = Copies();
    EXPECT_EQ(plain, 0u);
    const std::vector<uint32_t> bits = PutBitmap();
    ASSERT_EQ(Method(kSeries0, CHT_METHOD_PASTE_PICTURE), 0);
    // The first picture is number 1: stacked, in units of the value axis's
    // major interval.
    ASSERT_EQ(SeriesPicture(0), 1u);
    const uint8_t *body = chart->stored_objects->series[0];
    EXPECT_EQ(body[kSeriesLayout], 4);
    EXPECT_EQ(chGetReal(body + kSeriesUnits), chart->axes[1].scale.major_step);
    const ChtPictureSlot *slot = Slot(1);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->kind, CHT_PICTURE_BITMAP);
    ASSERT_EQ(slot->size, CHT_PICTURE_BITMAP_HEADER + bits.size() * 4);
    EXPECT_EQ(chGet32(slot->data + 4), uint32_t(kWidth));
    EXPECT_EQ(chGet32(slot->data + 8), uint32_t(kHeight));
    EXPECT_EQ(chGet32(slot->data + 12), uint32_t(kWidth * 4));
    EXPECT_EQ(chGet16(slot->data + 18), 32);
    EXPECT_EQ(std::memcmp(slot->data + CHT_PICTURE_BITMAP_HEADER, bits.data(), bits.size() * 4), 0);
    const size_t series_copies = Copies();
    EXPECT_GE(series_copies, 4u); // at least one copy on each of the series' four bars
    PaintGolden(
        "bar_picture_pasted_500x375",
        "# The clustered bar chart after a 40 x 20 bitmap (orange over blue) was pasted onto its first series\n");

    // The plot by the paste command: picture 2, drawn once more.
    Select(ChtObjPlot);
    EXPECT_EQ(PasteCommand(), 1);
    EXPECT_EQ(PlotPicture(), 2u);
    EXPECT_EQ(Copies(), series_copies + 1);

    // Saved, loaded and saved again: the same bytes, the same pictures.
    Reload();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(SeriesPicture(0), 1u);
    EXPECT_EQ(PlotPicture(), 2u);
    slot = Slot(1);
    ASSERT_NE(slot, nullptr);
    ASSERT_TRUE(slot->data);
    EXPECT_EQ(std::memcmp(slot->data + CHT_PICTURE_BITMAP_HEADER, bits.data(), bits.size() * 4), 0);
    EXPECT_EQ(Copies(), series_copies + 1);

    // Pasted again onto the series: the slot freed by its first picture is
    // taken again, with the new bits.
    PutBitmap(0x00FF00u);
    ASSERT_EQ(Method(kSeries0, CHT_METHOD_PASTE_PICTURE), 0);
    EXPECT_EQ(SeriesPicture(0), 1u);
    slot = Slot(1);
    ASSERT_TRUE(slot && slot->data);
    EXPECT_EQ(chGet32(slot->data + CHT_PICTURE_BITMAP_HEADER), 0x00FF00u);

    // Deleted: the series names none, the slot keeps no bytes, the plot's
    // picture alone is drawn and saved; a second delete changes nothing.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(Method(kSeries0, CHT_METHOD_DELETE_PICTURE), 0);
        EXPECT_EQ(SeriesPicture(0), 0u);
        slot = Slot(1);
        ASSERT_NE(slot, nullptr);
        EXPECT_FALSE(slot->data);
        EXPECT_EQ(Copies(), 1u);
    }
    EXPECT_EQ(Method(kPlot, CHT_METHOD_DELETE_PICTURE), 0);
    EXPECT_EQ(PlotPicture(), 0u);
    EXPECT_EQ(Copies(), 0u);
    // A free slot is reused before the store grows.
    PutBitmap();
    ASSERT_EQ(Method(kPlot, CHT_METHOD_PASTE_PICTURE), 0);
    EXPECT_EQ(PlotPicture(), 1u);
    EXPECT_TRUE(host.unexpected.empty());
}

// No bitmap on the clipboard: the paste is done but the chart keeps its
// picture and reports error 9 (kept for the next paint: the test host has
// no window).
TEST_F(PicturePasteTest, NothingToPasteAndObjectsWithoutPictures) {
    PutBitmap();
    ASSERT_EQ(Method(kPlot, CHT_METHOD_PASTE_PICTURE), 0);
    ASSERT_EQ(PlotPicture(), 1u);
    ClearClipboard();
    const std::vector<uint8_t> before = Save();
    chart->pending_error = 0;
    EXPECT_EQ(Method(kPlot, CHT_METHOD_PASTE_PICTURE), 0);
    EXPECT_EQ(chart->pending_error, CHT_REPORT_NO_PICTURE);
    EXPECT_EQ(PlotPicture(), 1u);
    charttest::ExpectSameStream(Save(), before);
    // The paste command wants a picture on the clipboard.
    Select(ChtObjPlot);
    EXPECT_EQ(PasteCommand(), 0);

    // The title's class has no such method: the script layer answers 1.
    PutBitmap();
    EXPECT_EQ(Method(chMakeDesignator(ChtObjTitle, 0, CHT_ITEM_NONE), CHT_METHOD_PASTE_PICTURE), 1);
    EXPECT_EQ(PlotPicture(), 1u);
}

// The paste command puts a picture on the selected series or plot of a flat
// chart; in 3D it takes nothing and the series keeps no picture.
TEST_F(PicturePasteTest, ThePasteCommandLeavesA3DChartAlone) {
    struct Case {
        intptr_t three_d;
        int32_t handled;
        bool pictured;
    };
    for (const Case &c : {Case{1, 0, false}, Case{0, 1, true}}) {
        SCOPED_TRACE(c.three_d);
        Select(ChtObjChart);
        ASSERT_EQ(Set(CHT_PROP_IS_3D, c.three_d), CHT_STATE_DONE);
        PutBitmap();
        Select(ChtObjSeries, 0);
        EXPECT_EQ(PasteCommand(), c.handled);
        EXPECT_EQ(SeriesPicture(0) != 0, c.pictured);
    }
}

// The properties that ask for the same: 0xB103 pastes onto the selected
// bar series or plot, 0xB104 deletes the series' picture, 0xB105 the
// plot's; a zero value does nothing.
TEST_F(PicturePasteTest, PropertiesPasteAndDelete) {
    PutBitmap();
    const struct {
        uint8_t type;
        uint16_t id;
        intptr_t value;
        uint32_t series, plot; // the pictures named after the set
    } steps[] = {
        {ChtObjSeries, CHT_PROP_PASTE_PICTURE, 0, 0, 0},  {ChtObjSeries, CHT_PROP_PASTE_PICTURE, 1, 1, 0},
        {ChtObjPlot, CHT_PROP_PASTE_PICTURE, 1, 1, 2},    {ChtObjSeries, CHT_PROP_DELETE_PICTURE, 0, 1, 2},
        {ChtObjSeries, CHT_PROP_DELETE_PICTURE, 1, 0, 2}, {ChtObjSeries, CHT_PROP_PLOT_PICTURE, 1, 0, 0},
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(testing::Message() << std::hex << s.id << " " << s.value);
        Select(s.type, s.type == ChtObjSeries ? 0 : CHT_INDEX_NONE, CHT_ITEM_NONE);
        EXPECT_EQ(Set(s.id, s.value), CHT_STATE_DONE);
        EXPECT_EQ(SeriesPicture(0), s.series);
        EXPECT_EQ(PlotPicture(), s.plot);
    }
}

} // namespace
