// Printer set-up: profile parsing, the printer state, device modes, paper
// sizes and the missing printer-access module.
#include <cstring>
#include <string>

#include "kestrane/viewsvc/tests/drawing_fixture.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/profile.h"

namespace {

using drawing_test::Boxes;
using drawing_test::DrawingTest;

using PrinterTest = DrawingTest;

TEST_F(PrinterTest, TheProfileValueSplitsIntoDeviceDriverAndPort) {
    const std::string tooLong(200, 'x');
    const struct {
        std::string value;
        const char *device, *driver, *port;
    } cases[] = {
        {"PDF Printer,KSTPDF,PDF:", "PDF Printer", "KSTPDF", "PDF:"},
        {"Lonely", "", "", ""}, // no driver: no printer
        {tooLong + ",KSTPDF,PDF:", "", "", ""},
    };
    for (const auto &c : cases) {
        ASSERT_TRUE(WriteProfileStringA("windows", "device", c.value.c_str()));
        SetUpPrinterDC(1);
        EXPECT_STREQ(GetPrinterDevice(), c.device) << c.value;
        EXPECT_STREQ(GetPrinterDriverName(), c.driver) << c.value;
        EXPECT_STREQ(GetPrinterPort(), c.port) << c.value;
        EXPECT_TRUE(GetPrinterInfoDC()) << c.value; // a screen-compatible one at worst
    }
    EXPECT_EQ(GetPrinterState(), kPrinterStateUnknown);
    EXPECT_EQ(PrinterChanged(), 0);
    ASSERT_TRUE(WriteProfileStringA("windows", "device", "PDF Printer,KSTPDF,PDF:"));
    EXPECT_EQ(PrinterChanged(), 1);
}

TEST_F(PrinterTest, TheDefaultPrinterIsReadyAndItsContextUsesTwips) {
    HDC ic = GetPrinterInfoDC();
    ASSERT_TRUE(ic);
    EXPECT_EQ(GetPrinterState(), kPrinterStateReady);
    EXPECT_STREQ(GetPrinterDevice(), "PDF Printer");
    POINT inch{1440, 1440};
    LPtoDP(ic, &inch, 1);
    EXPECT_EQ(inch.x, GetDeviceCaps(ic, LOGPIXELSX));
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(PrinterTest, ATextOnlyDriverMakesFontsForTheScreen) {
    ASSERT_TRUE(WriteProfileStringA("windows", "device", "PDF Printer,TTY,PDF:"));
    SetUpPrinterDC(1);
    EXPECT_EQ(GetPrinterState(), kPrinterStateTTY);
    EXPECT_GT(TypefaceFilledCount(), 0);
    HWND frame = OpenDocument();
    EXPECT_TRUE(frame);
    EXPECT_EQ(AppState().measuringDC, AppState().viewDC);
}

TEST_F(PrinterTest, AViewsDeviceModeIsKeptForItsDeviceAndReplacedForAnother) {
    GetPrinterInfoDC();
    HGLOBAL mine = GetPrinterDevMode(nullptr);
    ASSERT_TRUE(mine);
    HGLOBAL kept = mine;
    EXPECT_FALSE(GetPrinterDevMode(&kept)); // same device: untouched
    EXPECT_EQ(kept, mine);

    auto *m = static_cast<DEVMODEA *>(GlobalLock(mine));
    std::strcpy(reinterpret_cast<char *>(m->dmDeviceName), "Elsewhere");
    m->dmOrientation = DMORIENT_LANDSCAPE;
    m->dmFields |= DM_ORIENTATION;
    GlobalUnlock(mine);
    HGLOBAL handle = mine;
    HGLOBAL fresh = GetPrinterDevMode(&handle);
    ASSERT_TRUE(fresh);
    EXPECT_EQ(handle, fresh);
    m = static_cast<DEVMODEA *>(GlobalLock(fresh));
    EXPECT_STREQ(reinterpret_cast<char *>(m->dmDeviceName), "PDF Printer");
    EXPECT_EQ(m->dmOrientation, DMORIENT_LANDSCAPE);
    GlobalUnlock(fresh);
    int has = 0;
    EXPECT_EQ(GetViewOrientation(&has, fresh), 1);
    EXPECT_EQ(has, 1);
    EXPECT_EQ(SetViewOrientation(1, fresh, 0), 0); // already landscape
    EXPECT_EQ(SetViewOrientation(0, fresh, 0), 1);
    EXPECT_EQ(GetViewOrientation(&has, fresh), 0);
    GlobalFree(fresh);
}

TEST_F(PrinterTest, PaperSizesComeFromThePrintersList) {
    GetPrinterInfoDC();
    DEVMODEA m{};
    EXPECT_EQ(SetDevModePaperSize(&m, DMPAPER_A4, 0, 0), 1);
    EXPECT_EQ(m.dmPaperSize, DMPAPER_A4);
    EXPECT_TRUE(m.dmFields & DM_PAPERSIZE);
    m = DEVMODEA{};
    EXPECT_EQ(SetDevModePaperSize(&m, 999, 195840, 253440), 1); // 8.5 x 11 inches
    EXPECT_EQ(m.dmPaperSize, DMPAPER_USER);
    EXPECT_EQ(m.dmPaperWidth, 2159);
    EXPECT_EQ(m.dmPaperLength, 2794);

    DEVMODEA a4{};
    a4.dmPaperSize = DMPAPER_A4;
    RECT page{0, 0, 0, 0};
    EXPECT_EQ(PaperSizeFromDriver(&a4, &page, 0), 1);
    EXPECT_EQ(page.right, 2100 * 23040 / 254);
    EXPECT_EQ(page.bottom, 2970 * 23040 / 254);
    RECT swapped{0, 0, 0, 0};
    EXPECT_EQ(PaperSizeFromDriver(&a4, &swapped, 1), 1);
    EXPECT_EQ(swapped.right, page.bottom);
    EXPECT_EQ(PaperSizeFromDriver(&m, &page, 0), 0); // a user size gives its own
}

class MissingPrinterLibrary : public DrawingTest {
  protected:
    void SetUp() override { Start(false); }
};

TEST_F(MissingPrinterLibrary, IsReportedOnceAndLeavesNoPrinter) {
    HWND frame = OpenDocument(); // the first activation sets the printer up
    EXPECT_TRUE(frame);
    SetUpPrinterDC(1);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_NE(Boxes()[0].find("ZVCPRR10.DLL"), std::string::npos) << Boxes()[0];
    EXPECT_EQ(GetPrinterState(), kPrinterStateUnknown);
    EXPECT_TRUE(GetPrinterInfoDC());
    EXPECT_FALSE(GetPrinterDevMode(nullptr));
    EXPECT_GT(TypefaceFilledCount(), 0); // fonts from the screen
}

} // namespace
