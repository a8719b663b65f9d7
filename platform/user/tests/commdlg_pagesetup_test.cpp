// The page set-up dialog answered through the test kit: paper and margins
// in both units, the hook, and the errors of a bad request.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/gdi/gdi.h"
#include "platform/gdi/printer.h"
#include "platform/kernel/memory.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/commdlg.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"

namespace {

DEVMODEA DevMode(HGLOBAL g) {
    DEVMODEA dm;
    std::memcpy(&dm, GlobalLock(g), sizeof dm);
    GlobalUnlock(g);
    return dm;
}

HGLOBAL PaperMode(short paper, short orientation) {
    HGLOBAL g = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DEVMODEA));
    DEVMODEA dm{};
    dm.dmSize = sizeof dm;
    dm.dmFields = DM_PAPERSIZE | DM_ORIENTATION;
    dm.dmPaperSize = paper;
    dm.dmOrientation = orientation;
    std::memcpy(GlobalLock(g), &dm, sizeof dm);
    GlobalUnlock(g);
    return g;
}

void FreeHandles(PAGESETUPDLGA &psd) {
    if (psd.hDevMode)
        GlobalFree(psd.hDevMode);
    if (psd.hDevNames)
        GlobalFree(psd.hDevNames);
    psd.hDevMode = psd.hDevNames = HGLOBAL();
}

int g_hook_inits = 0;
LPARAM g_hook_data = 0;
UINT_PTR CALLBACK Hook(HWND, UINT msg, WPARAM, LPARAM lp) {
    if (msg == WM_INITDIALOG) {
        ++g_hook_inits;
        g_hook_data = reinterpret_cast<LPPAGESETUPDLGA>(lp)->lCustData;
    }
    return 0;
}

TEST(PageSetupDialog, ShownMarginsAndPaperInBothUnits) {
    // Letter, margins given and shown only: what comes back is the paper.
    PAGESETUPDLGA psd{};
    psd.lStructSize = PAGESETUPDLG_SIZE_32;
    psd.hDevMode = PaperMode(DMPAPER_LETTER, DMORIENT_PORTRAIT);
    psd.Flags = PSD_MARGINS | PSD_INTHOUSANDTHSOFINCHES | PSD_DISABLEMARGINS | PSD_ENABLEPAGESETUPHOOK;
    psd.rtMargin = RECT{500, 500, 500, 500};
    psd.lCustData = 4;
    psd.lpfnPageSetupHook = Hook;
    g_hook_inits = 0;
    testkit::Respond("look and confirm", [] {
        EXPECT_NE(std::string::npos, testkit::ControlText(stc1).find("PDF Printer"));
        EXPECT_EQ("500", testkit::ControlText(edt4));
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(testkit::ActiveDialog(), edt4)));
        EXPECT_TRUE(IsDlgButtonChecked(testkit::ActiveDialog(), rad1));
        testkit::PressButton(IDOK);
    });
    ASSERT_TRUE(PageSetupDlgA(&psd));
    EXPECT_EQ(1, g_hook_inits);
    EXPECT_EQ(4, g_hook_data);
    EXPECT_EQ(8500, psd.ptPaperSize.x);
    EXPECT_EQ(11000, psd.ptPaperSize.y);
    EXPECT_EQ(500, psd.rtMargin.left);
    EXPECT_EQ(500, psd.rtMargin.bottom);
    EXPECT_EQ(DMPAPER_LETTER, DevMode(psd.hDevMode).dmPaperSize);
    EXPECT_STREQ("PDF Printer", reinterpret_cast<const char *>(DevMode(psd.hDevMode).dmDeviceName));
    FreeHandles(psd);

    // Metric: A4 landscape chosen in the dialog, margins typed.
    psd = PAGESETUPDLGA{};
    psd.lStructSize = sizeof psd;
    psd.Flags = PSD_INHUNDREDTHSOFMILLIMETERS;
    std::string said;
    testkit::Respond("a4 landscape, margins too wide", [] {
        EXPECT_EQ("2500", testkit::ControlText(edt4)); // the default margin
        HWND paper = GetDlgItem(testkit::ActiveDialog(), cmb2);
        LRESULT n = SendMessageA(paper, CB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < n; ++i)
            if (SendMessageA(paper, CB_GETITEMDATA, static_cast<WPARAM>(i), 0) == DMPAPER_A4)
                SendMessageA(paper, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
        testkit::PressButton(rad2);
        testkit::TypeInto(edt4, "15000");
        testkit::TypeInto(edt6, "15000");
        testkit::PressButton(IDOK);
    });
    testkit::Respond("the warning", [&] {
        said = testkit::ControlText(0xFFFF);
        testkit::PressButton(IDOK);
    });
    testkit::Respond("fitting margins", [] {
        testkit::TypeInto(edt4, "1270");
        testkit::TypeInto(edt6, "1000");
        testkit::PressButton(IDOK);
    });
    ASSERT_TRUE(PageSetupDlgA(&psd));
    EXPECT_NE(std::string::npos, said.find("do not fit"));
    EXPECT_EQ(29700, psd.ptPaperSize.x);
    EXPECT_EQ(21000, psd.ptPaperSize.y);
    EXPECT_EQ(1270, psd.rtMargin.left);
    EXPECT_EQ(2500, psd.rtMargin.top);
    EXPECT_EQ(1000, psd.rtMargin.right);
    DEVMODEA dm = DevMode(psd.hDevMode);
    EXPECT_EQ(DMPAPER_A4, dm.dmPaperSize);
    EXPECT_EQ(DMORIENT_LANDSCAPE, dm.dmOrientation);
    // The paper's width and length (tenths of a millimetre, upright) go with
    // it, not the printer's first paper's: a printer made from the answer
    // has A4 pages, turned.
    EXPECT_EQ(2100, dm.dmPaperWidth);
    EXPECT_EQ(2970, dm.dmPaperLength);
    HDC ic = CreateICA(nullptr, "PDF Printer", nullptr, &dm);
    ASSERT_TRUE(ic);
    EXPECT_NEAR(MulDiv(GetDeviceCaps(ic, PHYSICALWIDTH), 254, GetDeviceCaps(ic, LOGPIXELSX)), 2970, 3);
    EXPECT_NEAR(MulDiv(GetDeviceCaps(ic, PHYSICALHEIGHT), 254, GetDeviceCaps(ic, LOGPIXELSY)), 2100, 3);
    DeleteDC(ic);

    // Cancel: FALSE, no error, nothing changed.
    RECT before = psd.rtMargin;
    testkit::Respond("cancel", [] {
        testkit::TypeInto(edt4, "1");
        testkit::PressButton(IDCANCEL);
    });
    EXPECT_FALSE(PageSetupDlgA(&psd));
    EXPECT_EQ(0u, CommDlgExtendedError());
    EXPECT_EQ(before.left, psd.rtMargin.left);
    FreeHandles(psd);
}

TEST(PageSetupDialog, DefaultsAndBadRequests) {
    PAGESETUPDLGA psd{};
    psd.lStructSize = PAGESETUPDLG_SIZE_32;
    psd.Flags = PSD_RETURNDEFAULT;
    ASSERT_TRUE(PageSetupDlgA(&psd));
    EXPECT_TRUE(psd.hDevMode);
    EXPECT_TRUE(psd.hDevNames);
    EXPECT_TRUE(psd.Flags & PSD_INTHOUSANDTHSOFINCHES);
    EXPECT_GT(psd.ptPaperSize.x, 0);
    EXPECT_GT(psd.ptPaperSize.y, psd.ptPaperSize.x);
    EXPECT_EQ(1000, psd.rtMargin.left);
    // Handles given with PSD_RETURNDEFAULT are an error.
    EXPECT_FALSE(PageSetupDlgA(&psd));
    EXPECT_EQ(static_cast<DWORD>(PDERR_RETDEFFAILURE), CommDlgExtendedError());
    FreeHandles(psd);

    struct Case {
        DWORD size;
        DWORD flags;
        DWORD error;
    } cases[] = {
        {10, 0, CDERR_STRUCTSIZE},
        {PAGESETUPDLG_SIZE_32, PSD_ENABLEPAGESETUPHOOK, CDERR_NOHOOK},
    };
    for (const auto &c : cases) {
        PAGESETUPDLGA bad{};
        bad.lStructSize = c.size;
        bad.Flags = c.flags;
        EXPECT_FALSE(PageSetupDlgA(&bad));
        EXPECT_EQ(c.error, CommDlgExtendedError());
    }
    EXPECT_FALSE(PageSetupDlgA(nullptr));
}

} // namespace
