// Page set-up: the paper and margins a view shows in inches and in metric
// units, the printer names handed to the dialog, and a cancelled dialog
// that changes nothing.
#include <cstring>
#include <string>

#include "kestrane/shell/appstate.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/page_setup.h"
#include "kestrane/viewsvc/printer.h"
#include "kestrane/viewsvc/tests/drawing_fixture.h"
#include "kestrane/viewsvc/tests/page_setup_answer.h"
#include "kestrane/viewsvc/zoom.h"
#include "platform/kernel/memory.h"

namespace {

using drawing_test::DrawingTest;
using PageSetupTest = DrawingTest;

// Document units of inches.
int32_t Inches(double n) { return int32_t(n * 1440) * kDocUnitsPerPixel; }

TEST_F(PageSetupTest, PaperAndMarginsInInchesAndInMetric) {
    ViewData v{};
    v.pageRect = RECT{0, 0, Inches(8.5), Inches(11)};
    v.bodyRect = RECT{Inches(0.5), Inches(0.5), Inches(8), Inches(10.5)};
    struct Case {
        bool metric;
        int32_t width, height, margin;
        uint32_t unit;
    } cases[] = {{false, 8500, 11000, 500, PSD_INTHOUSANDTHSOFINCHES},
                 {true, 21590, 27940, 1270, PSD_INHUNDREDTHSOFMILLIMETERS}};
    for (const Case &c : cases) {
        const PageSetupMeasures m = ComputePageSetupMeasures(v, c.metric);
        EXPECT_EQ(m.paperWidth, c.width) << c.metric;
        EXPECT_EQ(m.paperHeight, c.height) << c.metric;
        for (int32_t margin : {m.left, m.top, m.right, m.bottom})
            EXPECT_EQ(margin, c.margin) << c.metric;
        EXPECT_EQ(m.unitFlag, c.unit);
    }
}

TEST_F(PageSetupTest, TheNamesBlockHoldsDriverDeviceAndPort) {
    HGLOBAL block = MakePrinterDevNames("drv", "PDF Printer", "FILE:");
    ASSERT_TRUE(block);
    const auto *names = static_cast<const DEVNAMES *>(GlobalLock(block));
    const char *base = reinterpret_cast<const char *>(names);
    EXPECT_EQ(names->wDriverOffset, 8);
    EXPECT_EQ(names->wDeviceOffset, 8 + 4);
    EXPECT_EQ(names->wOutputOffset, 8 + 4 + 12);
    EXPECT_EQ(names->wDefault, 0);
    EXPECT_STREQ(base + names->wDriverOffset, "drv");
    EXPECT_STREQ(base + names->wDeviceOffset, "PDF Printer");
    EXPECT_STREQ(base + names->wOutputOffset, "FILE:");
    GlobalUnlock(block);
    GlobalFree(block);
}

// The printer-access library's dialog: Cancel changes nothing; the same
// printer with another paper keeps the changed flag 0 and hands back a
// device mode holding that paper.
TEST_F(PageSetupTest, TheDialogsAnswerIsTakenOver) {
    GetPrinterInfoDC();
    const std::string device = GetPrinterDevice();
    ViewData v{};
    v.pageRect = RECT{0, 0, Inches(8.5), Inches(11)};
    v.bodyRect = RECT{Inches(0.5), Inches(0.5), Inches(8), Inches(10.5)};
    void *saved = AppState().currentViewData;
    AppState().currentViewData = &v;
    struct Case {
        int button;
        int answer;
    } cases[] = {{IDCANCEL, 0}, {IDOK, 1}};
    for (const Case &c : cases) {
        HGLOBAL mode = GetPrinterDevMode(nullptr);
        ASSERT_TRUE(mode);
        short paperBefore = static_cast<DEVMODEA *>(GlobalLock(mode))->dmPaperSize;
        GlobalUnlock(mode);
        std::string margin;
        page_setup_test::AnswerWithA4(c.button, &margin);
        HGLOBAL kept = mode;
        int changed = -1;
        EXPECT_EQ(RunPageSetup(&kept, &changed), c.answer) << c.button;
        EXPECT_EQ(margin, "500"); // the view's half-inch margins, shown
        EXPECT_EQ(changed, 0);
        EXPECT_EQ(GetPrinterDevice(), device);
        ASSERT_TRUE(kept);
        const short paperAfter = static_cast<DEVMODEA *>(GlobalLock(kept))->dmPaperSize;
        GlobalUnlock(kept);
        EXPECT_EQ(paperAfter, c.answer ? short(DMPAPER_A4) : paperBefore) << c.button;
        GlobalFree(kept);
        if (kept != mode)
            GlobalFree(mode);
    }
    AppState().currentViewData = saved;
}

} // namespace
