// Print, font and colour dialogs answered through the test kit, and their
// extended errors.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/gdi/gdi.h"
#include "platform/gdi/printer.h"
#include "platform/kernel/memory.h"
#include "platform/kernel/profile.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/commdlg.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"

#include "data/dialog_ids.h"

namespace {

std::string DevNamesDevice(HGLOBAL g, WORD *flags) {
    const char *p = static_cast<const char *>(GlobalLock(g));
    DEVNAMES dn;
    std::memcpy(&dn, p, sizeof dn);
    std::string s = p + dn.wDeviceOffset;
    *flags = dn.wDefault;
    GlobalUnlock(g);
    return s;
}

DEVMODEA DevMode(HGLOBAL g) {
    DEVMODEA dm;
    std::memcpy(&dm, GlobalLock(g), sizeof dm);
    GlobalUnlock(g);
    return dm;
}

void FreeHandles(PRINTDLGA &pd) {
    if (pd.hDevMode)
        GlobalFree(pd.hDevMode);
    if (pd.hDevNames)
        GlobalFree(pd.hDevNames);
    pd.hDevMode = pd.hDevNames = HGLOBAL();
}

TEST(PrintDialog, DefaultPrinterWithoutADialog) {
    PRINTDLGA pd{};
    pd.lStructSize = PRINTDLG_SIZE_32;
    pd.Flags = PD_RETURNDEFAULT;
    ASSERT_TRUE(PrintDlgA(&pd));
    WORD flags = 0;
    EXPECT_EQ("PDF Printer", DevNamesDevice(pd.hDevNames, &flags));
    EXPECT_TRUE(flags & DN_DEFAULTPRN);
    EXPECT_STREQ("PDF Printer", reinterpret_cast<const char *>(DevMode(pd.hDevMode).dmDeviceName));
    // Handles given with PD_RETURNDEFAULT are an error.
    EXPECT_FALSE(PrintDlgA(&pd));
    EXPECT_EQ(static_cast<DWORD>(PDERR_RETDEFFAILURE), CommDlgExtendedError());
    FreeHandles(pd);

    pd.Flags = PD_RETURNDEFAULT | PD_RETURNDC;
    ASSERT_TRUE(PrintDlgA(&pd));
    EXPECT_TRUE(pd.hDC);
    DeleteDC(pd.hDC);
    FreeHandles(pd);

    pd.lStructSize = 10;
    EXPECT_FALSE(PrintDlgA(&pd));
    EXPECT_EQ(static_cast<DWORD>(CDERR_STRUCTSIZE), CommDlgExtendedError());
}

// Device names without an output (as a program keeps them) still show the
// printer's port: the dialog names "device on port", never "device on ".
TEST(PrintDialog, DeviceNamesWithoutAPortShowThePrintersPort) {
    char line[256] = "";
    GetProfileStringA("windows", "device", "", line, sizeof line);
    const std::string device = line;
    const size_t second = device.find(',', device.find(',') + 1);
    ASSERT_NE(second, std::string::npos) << device;
    const std::string port = device.substr(second + 1);
    const char names[] = "KSTPDF\0PDF Printer\0"; // driver, device, an empty output
    HGLOBAL devNames = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DEVNAMES) + sizeof names);
    auto *base = static_cast<char *>(GlobalLock(devNames));
    const DEVNAMES dn{WORD(sizeof(DEVNAMES)), WORD(sizeof(DEVNAMES) + 7), WORD(sizeof(DEVNAMES) + sizeof names - 1), 0};
    std::memcpy(base, &dn, sizeof dn);
    std::memcpy(base + sizeof dn, names, sizeof names);
    GlobalUnlock(devNames);
    PRINTDLGA pd{};
    pd.lStructSize = sizeof pd;
    pd.hDevNames = devNames;
    pd.Flags = PD_NOSELECTION | PD_NOPAGENUMS;
    std::string shown;
    testkit::Respond("the printer line", [&] {
        shown = testkit::ControlText(stc1);
        testkit::PressButton(IDCANCEL);
    });
    EXPECT_FALSE(PrintDlgA(&pd));
    EXPECT_EQ(shown, port.empty() ? std::string("PDF Printer") : "PDF Printer on " + port);
    FreeHandles(pd);
}

TEST(PrintDialog, PageRangeCopiesAndSetUp) {
    PRINTDLGA pd{};
    pd.lStructSize = sizeof pd;
    pd.Flags = PD_NOSELECTION;
    pd.nMinPage = 1;
    pd.nMaxPage = 5;
    pd.nFromPage = 1;
    pd.nToPage = 5;
    pd.nCopies = 1;
    std::string said;
    testkit::Respond("pages 2 to 9", [&] {
        EXPECT_NE(std::string::npos, testkit::ControlText(stc1).find("PDF Printer"));
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(testkit::ActiveDialog(), rad2))); // no selection
        testkit::PressButton(rad3);
        testkit::TypeInto(edt1, "2");
        testkit::TypeInto(edt2, "9");
        testkit::TypeInto(edt3, "2");
        testkit::PressButton(IDOK);
    });
    testkit::Respond("out of range", [&] {
        said = testkit::ControlText(0xFFFF);
        testkit::PressButton(IDOK);
    });
    testkit::Respond("to 3", [] {
        testkit::TypeInto(edt2, "3");
        testkit::PressButton(IDOK);
    });
    ASSERT_TRUE(PrintDlgA(&pd));
    EXPECT_NE(std::string::npos, said.find("between 1 and 5"));
    EXPECT_TRUE(pd.Flags & PD_PAGENUMS);
    EXPECT_EQ(2, pd.nFromPage);
    EXPECT_EQ(3, pd.nToPage);
    EXPECT_EQ(2, pd.nCopies);

    // Set-up from the print dialog's own button.
    pd.Flags = PD_NOPAGENUMS;
    testkit::Respond("setup", [] { testkit::PressButton(psh1); });
    testkit::Respond("landscape there", [] {
        char title[32];
        GetWindowTextA(testkit::ActiveDialog(), title, sizeof title);
        EXPECT_STREQ("Print Setup", title);
        testkit::PressButton(rad2);
        testkit::PressButton(IDOK);
    });
    testkit::Respond("print", [] { testkit::PressButton(IDOK); });
    ASSERT_TRUE(PrintDlgA(&pd));
    EXPECT_EQ(DMORIENT_LANDSCAPE, DevMode(pd.hDevMode).dmOrientation);
    FreeHandles(pd);

    // Set-up: landscape, kept in the device mode handed back.
    pd.Flags = PD_PRINTSETUP;
    testkit::Respond("landscape", [] {
        testkit::PressButton(rad2);
        testkit::PressButton(IDOK);
    });
    ASSERT_TRUE(PrintDlgA(&pd));
    EXPECT_EQ(DMORIENT_LANDSCAPE, DevMode(pd.hDevMode).dmOrientation);
    // Cancel leaves FALSE and no error.
    testkit::Respond("cancel", [] { testkit::PressButton(IDCANCEL); });
    EXPECT_FALSE(PrintDlgA(&pd));
    EXPECT_EQ(0u, CommDlgExtendedError());
    FreeHandles(pd);

    // Device names of a printer that is not there.
    HGLOBAL dn = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 64);
    char *p = static_cast<char *>(GlobalLock(dn));
    DEVNAMES names{8, 9, 20, 0};
    std::memcpy(p, &names, sizeof names);
    std::strcpy(p + 9, "Nowhere");
    GlobalUnlock(dn);
    pd.hDevNames = dn;
    EXPECT_FALSE(PrintDlgA(&pd));
    EXPECT_EQ(static_cast<DWORD>(PDERR_PRINTERNOTFOUND), CommDlgExtendedError());
    FreeHandles(pd);
}

// The paper of a device mode given to the print dialog comes back with its
// own width and length (tenths of a millimetre), never the printer's first
// paper's, which would override the paper given: a paper code alone takes
// that paper's size; a mode that sets its width and length keeps them.
TEST(PrintDialog, AGivenPaperKeepsItsSize) {
    struct Case {
        const char *what;
        short paper;
        short width, length; // given with their field bits; 0: not given
        short wantWidth, wantLength;
    } cases[] = {
        {"A5 by its code", DMPAPER_A5, 0, 0, 1480, 2100},
        {"A4 by its code", DMPAPER_A4, 0, 0, 2100, 2970},
        {"A5 with its size", DMPAPER_A5, 1480, 2100, 1480, 2100},
        {"a size of its own", DMPAPER_LETTER, 1000, 1500, 1000, 1500},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        DEVMODEA given{};
        given.dmSize = sizeof given;
        given.dmFields = DM_PAPERSIZE;
        given.dmPaperSize = c.paper;
        if (c.width) {
            given.dmFields |= DM_PAPERWIDTH | DM_PAPERLENGTH;
            given.dmPaperWidth = c.width;
            given.dmPaperLength = c.length;
        }
        PRINTDLGA pd{};
        pd.lStructSize = sizeof pd;
        pd.Flags = PD_NOSELECTION | PD_NOPAGENUMS;
        pd.nCopies = 1;
        pd.hDevMode = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof given);
        std::memcpy(GlobalLock(pd.hDevMode), &given, sizeof given);
        GlobalUnlock(pd.hDevMode);
        testkit::Respond("print", [] { testkit::PressButton(IDOK); });
        ASSERT_TRUE(PrintDlgA(&pd));
        const DEVMODEA dm = DevMode(pd.hDevMode);
        EXPECT_EQ(c.paper, dm.dmPaperSize);
        EXPECT_EQ(c.wantWidth, dm.dmPaperWidth);
        EXPECT_EQ(c.wantLength, dm.dmPaperLength);
        FreeHandles(pd);
    }
}

TEST(FontDialog, ChosenIntoTheLogFont) {
    LOGFONTA lf{};
    std::strcpy(lf.lfFaceName, "Arial");
    lf.lfHeight = -16; // 12 points at 96 dpi
    CHOOSEFONTA cf{};
    cf.lStructSize = sizeof cf;
    cf.lpLogFont = &lf;
    cf.Flags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT | CF_EFFECTS | CF_USESTYLE;
    char style[32] = {};
    cf.lpszStyle = style;
    testkit::Respond("bold 14 underlined", [] {
        EXPECT_EQ("12", testkit::ControlText(cmb3));
        EXPECT_EQ("Arial", testkit::ControlText(cmb1));
        testkit::ChooseItem(cmb2, "Bold");
        testkit::TypeInto(cmb3, "14");
        testkit::PressButton(chx2);
        testkit::ChooseItem(cmb4, "Red");
        testkit::PressButton(IDOK);
    });
    ASSERT_TRUE(ChooseFontA(&cf));
    EXPECT_STREQ("Arial", lf.lfFaceName);
    EXPECT_EQ(-MulDiv(14, 96, 72), lf.lfHeight);
    EXPECT_EQ(FW_BOLD, lf.lfWeight);
    EXPECT_EQ(1, lf.lfUnderline);
    EXPECT_EQ(0, lf.lfItalic);
    EXPECT_EQ(140, cf.iPointSize);
    EXPECT_EQ(RGB(255, 0, 0), cf.rgbColors);
    EXPECT_STREQ("Bold", style);
    EXPECT_TRUE(cf.nFontType & BOLD_FONTTYPE);

    cf.Flags = CF_SCREENFONTS | CF_LIMITSIZE;
    cf.nSizeMin = 20;
    cf.nSizeMax = 10;
    EXPECT_FALSE(ChooseFontA(&cf));
    EXPECT_EQ(static_cast<DWORD>(CFERR_MAXLESSTHANMIN), CommDlgExtendedError());
    cf.lpLogFont = nullptr;
    cf.Flags = CF_SCREENFONTS;
    EXPECT_FALSE(ChooseFontA(&cf));
    EXPECT_EQ(static_cast<DWORD>(CDERR_INITIALIZATION), CommDlgExtendedError());
}

INT_PTR CALLBACK FontPageHost(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
    return FontChooserPageProc(page, message, wParam, lParam);
}

std::string BoxText(HWND page, int id) {
    char text[64] = {};
    GetDlgItemTextA(page, id, text, sizeof text);
    return text;
}

TEST(FontDialog, APageOfTheCallersDialogShowsTheFontAndRefreshesItsSizes) {
    LOGFONTA lf{};
    std::strcpy(lf.lfFaceName, "Arial");
    lf.lfHeight = -16; // 12 points at 96 dpi
    lf.lfWeight = FW_BOLD;
    lf.lfUnderline = 1;
    CHOOSEFONTA cf{};
    cf.lStructSize = sizeof cf;
    cf.lpLogFont = &lf;
    cf.Flags = CF_SCREENFONTS | CF_EFFECTS | CF_INITTOLOGFONTSTRUCT | CF_LIMITSIZE;
    cf.nSizeMin = 9;
    cf.nSizeMax = 14;
    HWND host = CreateWindowExA(0, "Static", "", WS_POPUP, 0, 0, 400, 200, HWND(), HMENU(), HINSTANCE(), nullptr);
    ASSERT_TRUE(host);
    HWND page = CreateDialogParamA(HINSTANCE(), MAKEINTRESOURCEA(IDD_FONT_PAGE), host, FontPageHost,
                                   reinterpret_cast<LPARAM>(&cf));
    ASSERT_TRUE(page);
    EXPECT_EQ("Arial", BoxText(page, cmb1));
    EXPECT_EQ("Bold", BoxText(page, cmb2));
    EXPECT_EQ("12", BoxText(page, cmb3));
    EXPECT_EQ(static_cast<UINT>(BST_CHECKED), IsDlgButtonChecked(page, chx2));
    EXPECT_GT(SendDlgItemMessageA(page, cmb1, CB_GETCOUNT, 0, 0), 1) << "the faces of the fonts";
    const LRESULT sizes = SendDlgItemMessageA(page, cmb3, CB_GETCOUNT, 0, 0);
    EXPECT_EQ(5, sizes) << "9, 10, 11, 12, 14 and nothing outside the limits";
    // The face box's edits refresh the size list; what was typed stays.
    SendDlgItemMessageA(page, cmb3, CB_RESETCONTENT, 0, 0);
    SetDlgItemTextA(page, cmb3, "13");
    SendMessageA(page, WM_COMMAND, MAKEWPARAM(cmb1, CBN_EDITUPDATE), LPARAM(GetDlgItem(page, cmb1).Value()));
    EXPECT_EQ(sizes, SendDlgItemMessageA(page, cmb3, CB_GETCOUNT, 0, 0));
    EXPECT_EQ("13", BoxText(page, cmb3));
    // Other notices are the caller's; a page without its record answers none.
    EXPECT_EQ(0, FontChooserPageProc(page, WM_COMMAND, MAKEWPARAM(cmb2, CBN_SELCHANGE), 0));
    DestroyWindow(page);
    EXPECT_EQ(0, FontChooserPageProc(page, WM_COMMAND, MAKEWPARAM(cmb1, CBN_EDITUPDATE), 0));
    DestroyWindow(host);
}

TEST(ColorDialog, BasicTypedAndCustomColours) {
    COLORREF custom[16] = {};
    CHOOSECOLORA cc{};
    cc.lStructSize = CHOOSECOLOR_SIZE_32;
    cc.lpCustColors = custom;
    cc.rgbResult = RGB(10, 20, 30);
    cc.Flags = CC_RGBINIT;
    testkit::Respond("basic red", [] {
        EXPECT_EQ("10", testkit::ControlText(COLOR_RED));
        EXPECT_EQ("30", testkit::ControlText(COLOR_BLUE));
        testkit::PressButton(0x2D9); // the tenth basic colour: red
        testkit::PressButton(IDOK);
    });
    ASSERT_TRUE(ChooseColorA(&cc));
    EXPECT_EQ(RGB(255, 0, 0), cc.rgbResult);

    testkit::Respond("typed and kept", [] {
        testkit::TypeInto(COLOR_GREEN, "99");
        testkit::PressButton(712); // add to the custom colours
        testkit::PressButton(IDOK);
    });
    ASSERT_TRUE(ChooseColorA(&cc));
    EXPECT_EQ(RGB(255, 99, 0), cc.rgbResult);
    EXPECT_EQ(RGB(255, 99, 0), custom[0]);

    testkit::Respond("bad number", [] {
        testkit::TypeInto(COLOR_BLUE, "300");
        testkit::PressButton(IDOK);
    });
    testkit::Respond("cancel", [] { testkit::PressButton(IDCANCEL); });
    EXPECT_FALSE(ChooseColorA(&cc));
    EXPECT_EQ(0u, CommDlgExtendedError());
    EXPECT_EQ(RGB(255, 99, 0), cc.rgbResult);
}

} // namespace
