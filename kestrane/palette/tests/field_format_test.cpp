// A field given a display format in design shows its value through it, in
// the running program: the amounts table of this folder's fixtures (ITEM,
// AMOUNT of 1234.50, 98765.40, 3.00), its AMOUNT box given the en-US
// currency through Format > Display Format (the dialog answered as a user
// would), then Browse paints the formatted value and File > Print writes
// it into the PDF.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "kestrane/datadlg/format_kinds.h"
#include "kestrane/dialogs/progress.h"
#include "kestrane/formview/design_select.h"
#include "kestrane/formview/fieldbox.h"
#include "kestrane/formview/kinds.h"
#include "kestrane/formview/objtable.h"
#include "kestrane/objects/hooks.h"
#include "kestrane/objects/object_kinds.h"
#include "kestrane/palette/currency.h"
#include "kestrane/palette/tests/program_view.h"
#include "kestrane/res/kestrane_commands.h"
#include "kestrane/res/kestrane_ids.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/intl.h"
#include "kestrane/viewsvc/current.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/print.h"
#include "kestrane/winmgr/docopen.h"
#include "kestrane/winmgr/tests/winmgr_fixture.h"
#include "platform/kernel/profile.h"
#include "platform/testkit/dc_journal.h"
#include "platform/testkit/programs.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/user.h"
#include "zvsqry01/join.h"

namespace {

namespace fs = std::filesystem;
using winmgr_test::ProgramTest;

constexpr const char *kUsCurrency = "\"$\"#,##0.00;(\"$\"#,##0.00)"; // the en-US entry

class FieldFormatTest : public ProgramTest {
  protected:
    void SetUp() override {
        ProgramTest::SetUp();
        ASSERT_TRUE(testkit::RequireProgram("pdftotext", "poppler-utils"));
        for (const char *f : {"zvsiso11.so", "zvuir21.so"})
            ASSERT_TRUE(testkit::CopyFromBuild(f)) << f;
        // The international module is bound once per process: an earlier
        // test's try without it must not stand for this one.
        ReleaseQisBinding();
        Start({});
        dir_ = fs::path(testkit::TempDir()) / "amounts";
        fs::create_directories(dir_ / "printed");
        ASSERT_TRUE(WriteProfileStringA("devices", "PDF Printer", ("KSTPDF," + (dir_ / "printed").string()).c_str()));
        ASSERT_TRUE(
            WriteProfileStringA("windows", "device", ("PDF Printer,KSTPDF," + (dir_ / "printed").string()).c_str()));
        fs::copy_file(fs::path(KST_PALETTE_TEST_DATA) / "amounts.dbf", dir_ / "amounts.dbf",
                      fs::copy_options::overwrite_existing);
        frame_ = OpenDocumentFile((dir_ / "amounts.dbf").string().c_str());
        ASSERT_TRUE(frame_);
        testkit::PumpUntilIdle();
        view_ = GetDlgItem(frame_, kViewWindowId);
        ASSERT_TRUE(view_);
    }
    void TearDown() override {
        FreeProgressGaugeRecords();
        ProgramTest::TearDown();
        ReleaseQisBinding(); // bound from this test's own folder
        // The ended program leaves its last view's contexts named in the
        // state; the palette's own tests after this one draw on the screen.
        AppState().viewDC = AppState().referenceDC = AppState().measuringDC = HDC();
    }
    DocumentData *Doc() { return program_view::DocOf(view_); }
    static void Command(UINT id) { program_view::Command(id); }
    // The object index of the field box of AMOUNT on the view.
    uint16_t AmountBox() { return program_view::FieldBoxOf(Doc()->join, "AMOUNT"); }
    // The texts the view draws when painted whole.
    std::vector<std::string> Drawn() {
        testkit::DcJournal journal;
        InvalidateRect(view_, nullptr, TRUE);
        UpdateWindow(view_);
        return journal.Texts();
    }
    static bool Has(const std::vector<std::string> &texts, const std::string &text) {
        return std::any_of(texts.begin(), texts.end(),
                           [&](const std::string &t) { return t.find(text) != std::string::npos; });
    }
    std::string PrintedText() {
        testkit::Respond("the print dialog", [] { testkit::PressButton(IDOK); });
        EXPECT_EQ(PrintDocument(frame_, 0, nullptr), 1);
        for (const auto &e : fs::directory_iterator(dir_ / "printed"))
            if (e.path().extension() == ".pdf") {
                int status = 0;
                return testkit::RunCommand("pdftotext '" + e.path().string() + "' -", &status);
            }
        return "";
    }

    fs::path dir_;
    HWND frame_{}, view_{};
};

TEST_F(FieldFormatTest, ACurrencyFormatShowsInBrowseAndPrint) {
    const std::vector<std::string> raw = Drawn();
    EXPECT_TRUE(Has(raw, "1234.50")) << "without a format the stored value shows";
    EXPECT_FALSE(Has(raw, "$"));

    Command(IDM_DESIGN_MODE);
    ASSERT_TRUE(Doc()->modeWord & kModeDesign);
    const uint16_t box = AmountBox();
    ASSERT_NE(box, 0);
    DeselectAllObjects();
    ASSERT_EQ(SelectDesignObject(box, 0), 1);
    bool asked = false;
    testkit::Respond("the display-format dialog", [&] {
        asked = true;
        testkit::PressButton(kKindRadioCurrency);
        testkit::ChooseItem(kCurrencyPictureBox, kUsCurrency);
        testkit::PressButton(IDOK);
    });
    Command(IDM_DISPLAY_FORMAT);
    ASSERT_TRUE(asked);
    EXPECT_NE(SendObjectMessage(ObjectAt(box), ObjMsgDisplayFormat, kMsgQuery, 0), 0) << "the box took a format";

    Command(IDM_BROWSE_MODE);
    ASSERT_FALSE(Doc()->modeWord & kModeDesign);
    const std::vector<std::string> shown = Drawn();
    EXPECT_TRUE(Has(shown, "$1,234.50")) << "browse shows the formatted value";
    EXPECT_FALSE(Has(shown, "1234.50"));
    const std::string printed = PrintedText();
    EXPECT_NE(printed.find("$1,234.50"), std::string::npos) << printed;
    EXPECT_NE(printed.find("Lamp"), std::string::npos) << printed;
}

} // namespace
