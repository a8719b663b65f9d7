// Error reports and the empty-chart notice on a memory DC: the heading in
// its framed band and the explanation under it, the sizes chosen for large
// and tiny charts, the codes and outputs that get no notice; errors kept
// while there is no host window.
#include <string>

#include "chart/core/error_report.h"
#include "chart/draw/chart_notice.h"
#include "chart/host/paint.h"
#include "chart/tests/drawing_fixture.h"
#include "platform/testkit/dc_journal.h"

namespace {

std::string String(uint32_t id) {
    char text[256] = "";
    chLoadResString(id, text, sizeof text);
    return text;
}

class ChartNotice : public charttest::ChartOnMemoryDc {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ChartOnMemoryDc::SetUp());
        chart->drawing_context = context;
        chart->sheet_flags |= CHT_SHEET_LAYOUT_DECIDED;
        Frame(kWidth, kHeight);
    }
    void TearDown() override {
        chart->drawing_context = nullptr;
        ChartOnMemoryDc::TearDown();
    }
    void Frame(int32_t w, int32_t h) { chart->element_list.frame = {0, 0, w, h}; }
    // What a notice drew: its rectangles and its text runs joined by spaces.
    struct Drawn {
        std::vector<KstJournalEntry> boxes;
        std::string text;
    };
    Drawn Notice(int32_t code) {
        testkit::DcJournal journal;
        EXPECT_EQ(chDrawChartNotice(chart, code, uintptr_t(dc)), code);
        Drawn d;
        for (const KstJournalEntry &e : journal.Entries(dc)) {
            if (e.kind == KstJournalKind::Rectangle || e.kind == KstJournalKind::FillRect ||
                e.kind == KstJournalKind::FrameRect)
                d.boxes.push_back(e);
            if (e.kind == KstJournalKind::Text)
                d.text += (d.text.empty() ? "" : " ") + e.text;
        }
        return d;
    }
};

// The heading centred in a band across the top of the chart, framed, and
// the explanation of the code under it; the explanation wraps.
TEST_F(ChartNotice, AHeadingInItsBandAndTheExplanationUnderIt) {
    for (int32_t code = CHT_NOTICE_FIRST; code <= CHT_NOTICE_LAST; ++code) {
        SCOPED_TRACE(code);
        const Drawn d = Notice(code);
        const std::string heading = String(CHT_STR_NOTICE_HEADING);
        const std::string explanation = String(CHT_STR_NOTICE_FIRST + uint32_t(code - CHT_NOTICE_FIRST));
        ASSERT_FALSE(heading.empty());
        ASSERT_FALSE(explanation.empty());
        EXPECT_EQ(d.text.rfind(heading, 0), 0u) << d.text;
        // Wrapped runs, joined again, give the explanation back.
        EXPECT_EQ(d.text.substr(heading.size() + 1), explanation);
        ASSERT_FALSE(d.boxes.empty());
        const KstJournalEntry &band = d.boxes.front();
        ASSERT_GE(band.points.size(), 2u);
        EXPECT_EQ(band.points[0].x, 2);
        EXPECT_EQ(band.points[0].y, 2);
        EXPECT_GE(band.points[1].x, kWidth - 3);
        EXPECT_LT(band.points[1].y, kHeight / 3);
    }
}

// Sizes: the largest heading that fits 0.8 of the width and 0.16 of the
// height, never above 34; the explanation no larger; a tiny chart goes down
// to 5 or 6.
TEST_F(ChartNotice, SizesFollowTheChartsArea) {
    const struct Case {
        int32_t w, h;
        int32_t most, least; // the heading's bounds
    } cases[] = {{500, 375, 34, 7}, {2000, 1500, 34, 34}, {60, 40, 6, 5}, {8, 8, 5, 5}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
        int32_t heading = 0, explanation = 0;
        chNoticeSizes(chart, CHT_NOTICE_FIRST, c.w, c.h, &heading, &explanation);
        EXPECT_LE(heading, c.most);
        EXPECT_GE(heading, c.least);
        EXPECT_LE(explanation, heading);
        EXPECT_GE(explanation, 5);
    }
    // A larger area never gets a smaller heading.
    int32_t small = 0, large = 0, e = 0;
    chNoticeSizes(chart, 2, 200, 150, &small, &e);
    chNoticeSizes(chart, 2, 800, 600, &large, &e);
    EXPECT_GE(large, small);
}

// No notice for codes outside 2-6, for a metafile, or for a chart of its
// own data whose layout is not decided yet.
TEST_F(ChartNotice, NothingForOtherCodesMetafilesOrAnUndecidedSheet) {
    for (int32_t code : {0, 1, 7, 777}) {
        const Drawn d = Notice(code);
        EXPECT_TRUE(d.boxes.empty() && d.text.empty()) << code;
    }
    chart->device_technology = DT_METAFILE;
    EXPECT_TRUE(Notice(2).text.empty());
    chart->device_technology = 0;
    chart->sheet_flags = uint8_t((chart->sheet_flags | CHT_SHEET_OWN_DATA) & ~CHT_SHEET_LAYOUT_DECIDED);
    EXPECT_TRUE(Notice(2).text.empty());
    chart->sheet_flags |= CHT_SHEET_LAYOUT_DECIDED;
    EXPECT_FALSE(Notice(2).text.empty());
}

// Without a host window an error with a message waits in the chart; one
// without a message is not kept.
TEST_F(ChartNotice, ErrorsWaitWithoutAHostWindow) {
    const struct Case {
        int32_t code;
        uint16_t pending;
    } cases[] = {{CHT_REPORT_TOO_MANY_SERIES, 1},
                 {CHT_REPORT_OPERATION, 7},
                 {CHT_REPORT_TOO_MANY_SPOKES, 8},
                 {CHT_REPORT_NO_PICTURE, 9},
                 {2, 0},
                 {10, 0}};
    for (const Case &c : cases) {
        chClearPendingError(chart);
        EXPECT_EQ(chReportError(chart, c.code), c.code);
        EXPECT_EQ(chart->pending_error, c.pending) << c.code;
        if (c.pending) {
            EXPECT_FALSE(String(chReportText(c.code)).empty()) << c.code;
            // Still no window at the next paint: it keeps waiting.
            chReportPendingError(chart);
            EXPECT_EQ(chart->pending_error, c.pending);
        }
    }
}

} // namespace
