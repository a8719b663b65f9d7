// The printer-access module loaded by name, as the view services load it.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "outside/zvcprr10/zvcprr10.h"
#include "platform/kernel/module.h"
#include "platform/kernel/memory.h"
#include "platform/testkit/testkit.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/commdlg.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"

namespace {

class PrinterAccess : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(testkit::CopyFromBuild("zvcprr10.so"));
        module_ = LoadLibraryA("zvcprr10.dll");
        ASSERT_TRUE(module_);
        open_ = reinterpret_cast<OpenPrinterFn>(GetProcAddress(module_, "OpenPrinter"));
        close_ = reinterpret_cast<ClosePrinterFn>(GetProcAddress(module_, "ClosePrinter"));
        driver_ = reinterpret_cast<GetPrinterDriverFn>(GetProcAddress(module_, "GetPrinterDriver"));
        props_ = reinterpret_cast<DocumentPropertiesFn>(GetProcAddress(module_, "DocumentProperties"));
        ASSERT_TRUE(open_ && close_ && driver_ && props_);
    }
    void TearDown() override { FreeLibrary(module_); }

    HMODULE module_;
    OpenPrinterFn open_;
    ClosePrinterFn close_;
    GetPrinterDriverFn driver_;
    DocumentPropertiesFn props_;
};

TEST_F(PrinterAccess, OpensTheDefaultPrinterAndNamesItsDriver) {
    HANDLE printer;
    ASSERT_TRUE(open_("PDF Printer", &printer, nullptr));
    DWORD needed = 0;
    EXPECT_FALSE(driver_(printer, nullptr, 1, nullptr, 0, &needed));
    std::vector<BYTE> buffer(needed);
    ASSERT_TRUE(driver_(printer, nullptr, 1, buffer.data(), needed, &needed));
    EXPECT_STREQ(reinterpret_cast<DRIVER_INFO_1A *>(buffer.data())->pName, "KSTPDF");
    EXPECT_TRUE(close_(printer));
    EXPECT_FALSE(close_(printer)); // closed twice

    EXPECT_FALSE(open_("No Such Printer", &printer, nullptr));
    EXPECT_FALSE(printer);
}

TEST_F(PrinterAccess, DeviceModesAreSizedFilledAndMerged) {
    EXPECT_EQ(props_(HWND(), HANDLE(), "PDF Printer", nullptr, nullptr, 0), LONG(sizeof(DEVMODEA)));
    EXPECT_EQ(props_(HWND(), HANDLE(), "No Such Printer", nullptr, nullptr, 0), -1);

    DEVMODEA own{};
    ASSERT_EQ(props_(HWND(), HANDLE(), "PDF Printer", &own, nullptr, DM_OUT_BUFFER), 1);
    DEVMODEA platform{};
    ASSERT_TRUE(KstPrinterDefaults("PDF Printer", &platform));
    EXPECT_EQ(std::memcmp(&own, &platform, sizeof own), 0);

    // Only the fields the input marks replace the printer's.
    DEVMODEA in{};
    in.dmFields = DM_ORIENTATION;
    in.dmOrientation = DMORIENT_LANDSCAPE;
    in.dmPaperSize = DMPAPER_A3; // not marked
    DEVMODEA out{};
    ASSERT_EQ(props_(HWND(), HANDLE(), "PDF Printer", &out, &in, DM_OUT_BUFFER | DM_IN_BUFFER), 1);
    EXPECT_EQ(out.dmOrientation, DMORIENT_LANDSCAPE);
    EXPECT_EQ(out.dmPaperSize, platform.dmPaperSize);
    EXPECT_EQ(props_(HWND(), HANDLE(), "PDF Printer", nullptr, &in, DM_OUT_BUFFER), -1);
}

// Ordinal 2 runs the page set-up dialog: landscape chosen and OK give it
// back in the device mode; Cancel answers FALSE with no error and leaves the
// request's device mode alone; no request is refused.
TEST_F(PrinterAccess, PageSetupByOrdinalRunsTheDialog) {
    auto setup = reinterpret_cast<PageSetupFn>(
        GetProcAddress(module_, reinterpret_cast<LPCSTR>(uintptr_t(kPrinterAccessPageSetupOrdinal))));
    ASSERT_TRUE(setup);
    EXPECT_FALSE(setup(nullptr));
    struct Case {
        int button;
        BOOL confirmed;
        short orientation;
    } cases[] = {{IDOK, TRUE, DMORIENT_LANDSCAPE}, {IDCANCEL, FALSE, DMORIENT_PORTRAIT}};
    for (const Case &c : cases) {
        PAGESETUPDLGA request{};
        request.lStructSize = PAGESETUPDLG_SIZE_32;
        request.Flags = PSD_MARGINS | PSD_INTHOUSANDTHSOFINCHES | PSD_DISABLEMARGINS;
        request.rtMargin = RECT{500, 500, 500, 500};
        HGLOBAL mode = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DEVMODEA));
        DEVMODEA dm{};
        dm.dmSize = sizeof dm;
        std::strcpy(reinterpret_cast<char *>(dm.dmDeviceName), "PDF Printer");
        dm.dmFields = DM_PAPERSIZE | DM_ORIENTATION;
        dm.dmPaperSize = DMPAPER_LETTER;
        dm.dmOrientation = DMORIENT_PORTRAIT;
        std::memcpy(GlobalLock(mode), &dm, sizeof dm);
        GlobalUnlock(mode);
        request.hDevMode = mode;
        testkit::Respond("landscape, then the button", [&c] {
            testkit::PressButton(rad2);
            testkit::PressButton(c.button);
        });
        EXPECT_EQ(setup(&request), c.confirmed) << c.button;
        EXPECT_EQ(CommDlgExtendedError(), 0u);
        ASSERT_TRUE(request.hDevMode);
        const auto *out = static_cast<const DEVMODEA *>(GlobalLock(request.hDevMode));
        EXPECT_EQ(out->dmOrientation, c.orientation) << c.button;
        GlobalUnlock(request.hDevMode);
        GlobalFree(request.hDevMode);
        if (request.hDevNames)
            GlobalFree(request.hDevNames);
    }
}

} // namespace
