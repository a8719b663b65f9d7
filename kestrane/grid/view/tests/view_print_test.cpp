// A worksheet's page set-up (File > Page Setup): Cancel changes nothing;
// another paper on the same printer replaces the view's device mode.
#include <gtest/gtest.h>

#include <string>

#include "kestrane/grid/panes/tests/grid_view_fixture.h"
#include "kestrane/objects/view_areas.h"
#include "kestrane/res/kestrane_commands.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/resources.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/printer.h"
#include "kestrane/viewsvc/zoom.h"
#include "platform/kernel/memory.h"
#include "platform/testkit/testkit.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/commdlg.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"

namespace {

using namespace grid_view_test;

// Document units of inches.
int32_t Inches(double n) { return int32_t(n * 1440) * kDocUnitsPerPixel; }

short PaperOf(HGLOBAL mode) {
    const short paper = static_cast<DEVMODEA *>(GlobalLock(mode))->dmPaperSize;
    GlobalUnlock(mode);
    return paper;
}

TEST_F(GridViewTest, PageSetupTakesTheChosenPaperAndCancelKeepsTheView) {
    ASSERT_TRUE(testkit::CopyFromBuild("kestraneen.res"));
    ASSERT_TRUE(testkit::CopyFromBuild("zvcprr10.so"));
    ASSERT_TRUE(LoadLanguageModule());
    // The window's set-up looked for the printer library before it was
    // there: start again with it.
    StopPrinterServices();
    GetPrinterInfoDC();
    const std::string device = GetPrinterDevice();
    ViewData v{};
    v.pageRect = RECT{0, 0, Inches(8.5), Inches(11)};
    v.bodyRect = RECT{Inches(0.5), Inches(0.5), Inches(8), Inches(10.5)};
    v.printerSetup = GetPrinterDevMode(nullptr);
    ASSERT_TRUE(v.printerSetup);
    const short paperBefore = PaperOf(v.printerSetup);
    ASSERT_NE(paperBefore, short(DMPAPER_A4));
    void *savedView = AppState().currentViewData;
    AppState().currentViewData = &v;
    struct Case {
        int button;
        short paper;
    } cases[] = {{IDCANCEL, paperBefore}, {IDOK, short(DMPAPER_A4)}};
    for (const Case &c : cases) {
        std::string shownWidth;
        const HGLOBAL before = v.printerSetup;
        testkit::Respond("A4, then the button", [&] {
            shownWidth = testkit::ControlText(edt4);
            HWND paper = GetDlgItem(testkit::ActiveDialog(), cmb2);
            const LRESULT n = SendMessageA(paper, CB_GETCOUNT, 0, 0);
            for (LRESULT i = 0; i < n; ++i)
                if (SendMessageA(paper, CB_GETITEMDATA, WPARAM(i), 0) == DMPAPER_A4)
                    SendMessageA(paper, CB_SETCURSEL, WPARAM(i), 0);
            testkit::PressButton(c.button);
        });
        EXPECT_EQ(view_->HandleCommand(window_, IDM_PAGE_SETUP, 0, 0), 1);
        EXPECT_EQ(shownWidth, "500") << c.button; // the view's half-inch margin
        ASSERT_TRUE(v.printerSetup) << c.button;
        if (c.button == IDCANCEL) {
            EXPECT_EQ(v.printerSetup, before);
        }
        EXPECT_EQ(PaperOf(v.printerSetup), c.paper) << c.button;
        EXPECT_EQ(GetPrinterDevice(), device);
    }
    AppState().currentViewData = savedView;
    GlobalFree(v.printerSetup);
    FreeViewAreaList(&v);
    StopPrinterServices();
    FreeLanguageModule();
}

} // namespace
