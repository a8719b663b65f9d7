// Page set-up: the paper and margins a view shows in inches and in metric
// units, the printer names handed to the dialog, and a cancelled dialog
// that changes nothing.
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "kestrane/shell/appstate.h"
#include "kestrane/shell/messages.h"
#include "kestrane/shell/propatoms.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/page_setup.h"
#include "kestrane/viewsvc/print.h"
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

// Print set-up runs the print dialog in set-up mode (print to file hidden;
// the set-up hook for views of flag 0x0040) over the configured printer:
// Cancel keeps the device mode; OK hands back the dialog's, with the changed
// flag 0 for the same printer.
TEST_F(PageSetupTest, PrintSetUpRunsThePrintDialogInSetUpMode) {
    GetPrinterInfoDC();
    const std::string device = GetPrinterDevice();
    ViewData v{};
    void *saved = AppState().currentViewData;
    AppState().currentViewData = &v;
    struct Seen {
        DWORD flags = 0;
        bool hooked = false;
        std::string device;
        BOOL answer = FALSE;
    };
    static Seen s_seen;
    const auto savedRun = PrintServices().runPrintDialog;
    PrintServices().runPrintDialog = [](PRINTDLGA *pd) -> BOOL {
        s_seen.flags = pd->Flags;
        s_seen.hooked = pd->lpfnSetupHook != nullptr;
        if (const auto *n = static_cast<const DEVNAMES *>(GlobalLock(pd->hDevNames))) {
            s_seen.device = reinterpret_cast<const char *>(n) + n->wDeviceOffset;
            GlobalUnlock(pd->hDevNames);
        }
        if (s_seen.answer && pd->hDevMode) {
            auto *mode = static_cast<DEVMODEA *>(GlobalLock(pd->hDevMode));
            mode->dmPaperSize = DMPAPER_A4;
            GlobalUnlock(pd->hDevMode);
        }
        return s_seen.answer;
    };
    struct Case {
        uint16_t viewFlags;
        BOOL answer;
        DWORD flags;
    } cases[] = {{0, FALSE, PD_PRINTSETUP | PD_HIDEPRINTTOFILE},
                 {0x0040, TRUE, PD_PRINTSETUP | PD_HIDEPRINTTOFILE | PD_ENABLESETUPHOOK}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.viewFlags);
        v.viewFlags = c.viewFlags;
        s_seen = Seen{};
        s_seen.answer = c.answer;
        HGLOBAL mode = GetPrinterDevMode(nullptr);
        ASSERT_TRUE(mode);
        const short paperBefore = static_cast<DEVMODEA *>(GlobalLock(mode))->dmPaperSize;
        GlobalUnlock(mode);
        HGLOBAL kept = mode;
        int changed = -1;
        EXPECT_EQ(RunPrintSetup(&kept, &changed), c.answer ? 1 : 0);
        EXPECT_EQ(s_seen.flags, c.flags);
        EXPECT_EQ(s_seen.hooked, (c.flags & PD_ENABLESETUPHOOK) != 0);
        EXPECT_EQ(s_seen.device, device);
        EXPECT_EQ(changed, 0);
        ASSERT_TRUE(kept);
        const short paperAfter = static_cast<DEVMODEA *>(GlobalLock(kept))->dmPaperSize;
        GlobalUnlock(kept);
        EXPECT_EQ(paperAfter, c.answer ? short(DMPAPER_A4) : paperBefore);
        GlobalFree(kept);
        if (kept != mode)
            GlobalFree(mode);
    }
    int changed = -1;
    EXPECT_EQ(RunPrintSetup(nullptr, &changed), 0);
    PrintServices().runPrintDialog = savedRun;
    AppState().currentViewData = saved;
}

} // namespace

namespace {

// A printer chosen in the dialog is taken over only when its device,
// driver and port fit the printer's name buffer together; longer names are
// refused with message 33104 and the printer stays as it was (never a name
// cut short).
TEST_F(PageSetupTest, ChosenPrinterNamesMustFitTheNameBuffer) {
    GetPrinterInfoDC();
    const std::string device = GetPrinterDevice(), driver = GetPrinterDriverName(), port = GetPrinterPort();
    ViewData v{};
    void *savedView = AppState().currentViewData;
    AppState().currentViewData = &v;
    static std::string s_device;
    static std::vector<std::string> s_messages;
    MessageHooks().messageBox = [](HWND, const char *text, const char *, UINT) {
        s_messages.push_back(text ? text : "");
        return IDOK;
    };
    const auto savedRun = PrintServices().runPrintDialog;
    PrintServices().runPrintDialog = [](PRINTDLGA *pd) -> BOOL {
        if (pd->hDevNames)
            GlobalFree(pd->hDevNames);
        pd->hDevNames = MakePrinterDevNames("drv", s_device.c_str(), "LPT1:");
        return TRUE;
    };
    // Device, driver ("drv") and port ("LPT1:") with their three zeros.
    const size_t room = size_t(kPrinterDeviceSize) - 3 - 3 - 5;
    struct Case {
        size_t length;
        int answer;
    } cases[] = {{room, 1}, {room + 1, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.length);
        s_device.assign(c.length, 'P');
        s_messages.clear();
        HGLOBAL mode = GetPrinterDevMode(nullptr);
        HGLOBAL kept = mode;
        int changed = -1;
        EXPECT_EQ(RunPrintSetup(&kept, &changed), c.answer);
        EXPECT_EQ(s_messages.size(), c.answer ? 0u : 1u);
        EXPECT_EQ(std::string(GetPrinterDevice()), c.answer ? s_device : device);
        EXPECT_EQ(changed, c.answer);
        if (c.answer) {
            EXPECT_STREQ(GetPrinterDriverName(), "drv");
            EXPECT_STREQ(GetPrinterPort(), "LPT1:");
        }
        if (kept && kept != mode)
            GlobalFree(kept);
        if (mode)
            GlobalFree(mode);
        TakeOverPrinterNames(device.c_str(), driver.c_str(), port.c_str());
    }
    PrintServices().runPrintDialog = savedRun;
    MessageHooks().messageBox = nullptr;
    AppState().currentViewData = savedView;
}

} // namespace

namespace {

// The hooks of the set-up dialogs: the page set-up dialog keeps the dialog
// helper off its controls 1080-1082 only; a print set-up request of custom
// data 8 disables the printer controls and answers its help context, any
// other leaves the dialog alone.
TEST_F(PageSetupTest, SetUpHooksKeepTheirControls) {
    ASSERT_TRUE(CreatePropertyAtoms());
    HWND dialog = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 300, 200, HWND(), HMENU(), HINSTANCE(), nullptr);
    ASSERT_TRUE(dialog);
    for (int id : {1080, 1083, 1084, 611})
        CreateWindowExA(0, "BUTTON", "", WS_CHILD, 0, 0, 10, 10, dialog, HMENU::FromValue(uint32_t(id)), HINSTANCE(),
                        nullptr);
    const UINT subclass = RegisterWindowMessageA("ZVSDLG_SUBCLASSWND");
    for (const auto &[id, word] : {std::pair{1080, 0}, std::pair{1083, 1}}) {
        uint16_t record[2] = {1, 1};
        EXPECT_EQ(PageSetupHook(dialog, subclass, WPARAM(GetDlgItem(dialog, id).Value()), LPARAM(record)), 0u);
        EXPECT_EQ(record[0], word) << id;
    }
    for (const auto &[custom, locked] : {std::pair{LPARAM(4), false}, std::pair{LPARAM(8), true}}) {
        SCOPED_TRACE(custom);
        EnableWindow(GetDlgItem(dialog, 1084), TRUE);
        EnableWindow(GetDlgItem(dialog, 611), TRUE);
        PRINTDLGA request{};
        request.lCustData = custom;
        EXPECT_EQ(PrintSetupHook(dialog, WM_INITDIALOG, 0, LPARAM(&request)), locked ? 1u : 0u);
        EXPECT_EQ(IsWindowEnabled(GetDlgItem(dialog, 1084)), locked ? FALSE : TRUE);
        EXPECT_EQ(IsWindowEnabled(GetDlgItem(dialog, 611)), locked ? FALSE : TRUE);
        EXPECT_EQ(PrintSetupHook(dialog, 1997, 0, 0), locked ? 333339u : 0u);
    }
    DestroyWindow(dialog);
    DestroyPropertyAtoms();
}

} // namespace
