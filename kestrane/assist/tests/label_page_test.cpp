// The label sheet page on its own: the stored labels kept in the settings
// (added, replaced, deleted, loaded back into the page), the printer
// button and the sheet preview whose outline turns red when the sheet no
// longer fits.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "kestrane/assist/assistdlg.h"
#include "kestrane/assist/labelpage.h"
#include "kestrane/res/kestrane_assist_ids.h"
#include "kestrane/res/kestrane_ids.h"
#include "kestrane/shell/measure.h"
#include "kestrane/shell/resources.h"
#include "kestrane/shell/settings.h"
#include "kestrane/viewsvc/tests/page_setup_answer.h"
#include "kestrane/winmgr/tests/record_fixture.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/memory.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/controls/controls.h"

namespace {

class LabelPageTest : public winmgr_test::RecordViewTest {
  protected:
    void SetUp() override {
        RecordViewTest::SetUp();
        SetSettingsFileName("LABELPAGE.INI");
        Boxes().clear();
    }
    void TearDown() override {
        if (page_)
            page_->DestroyWindow();
        page_.reset();
        RecordViewTest::TearDown();
    }
    // A new page, its record in thousandths of an inch.
    void Open() {
        if (page_)
            page_->DestroyWindow();
        page_ = std::make_unique<ALabelDimensionsPage>(frame_, IDD_LABEL_PAGE);
        ASSERT_TRUE(page_->window);
        ShowWindow(page_->window, SW_SHOW); // hidden buttons take no clicks
        page_->setup.unit = kUnitThousandthInch;
    }
    HWND Item(int id) { return GetDlgItem(page_->window, id); }
    void Type(int id, const char *text) { SetDlgItemTextA(page_->window, id, text); }
    // The name typed into the stored labels' box.
    void Name(const char *text) {
        SetWindowTextA(Item(IDC_LABEL_STORED), text);
        SendMessageA(page_->window, WM_COMMAND, MAKEWPARAM(IDC_LABEL_STORED, CBN_EDITCHANGE),
                     LPARAM(Item(IDC_LABEL_STORED).Value()));
    }
    void Click(int id) { SendMessageA(Item(id), BM_CLICK, 0, 0); }
    std::string Text(int id) {
        char text[256] = {};
        GetWindowTextA(Item(id), text, sizeof text);
        return text;
    }
    // Add, Replace, Delete enabled.
    std::vector<bool> Buttons() {
        return {IsWindowEnabled(Item(IDC_LABEL_STORE_ADD)) != 0, IsWindowEnabled(Item(IDC_LABEL_STORE_REPLACE)) != 0,
                IsWindowEnabled(Item(IDC_LABEL_STORE_DELETE)) != 0};
    }
    // The names in the box with their item data.
    std::vector<std::pair<std::string, LRESULT>> Entries() {
        std::vector<std::pair<std::string, LRESULT>> out;
        HWND box = Item(IDC_LABEL_STORED);
        const LRESULT n = SendMessageA(box, CB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < n; ++i) {
            char text[256] = {};
            SendMessageA(box, CB_GETLBTEXT, WPARAM(i), reinterpret_cast<LPARAM>(text));
            out.emplace_back(text, SendMessageA(box, CB_GETITEMDATA, WPARAM(i), 0));
        }
        return out;
    }
    // A sheet of three by ten labels of 2.5 by 1 inch that fits a letter
    // page.
    void FittingSheet() {
        Type(IDC_LABEL_ACROSS, "3");
        Type(IDC_LABEL_DOWN, "10");
        Type(IDC_LABEL_WIDTH, "2.5");
        Type(IDC_LABEL_HEIGHT, "1");
        Type(IDC_LABEL_GAP_ACROSS, "0.125");
        Type(IDC_LABEL_GAP_DOWN, "0");
        Type(IDC_LABEL_LEFT_MARGIN, "0.25");
        Type(IDC_LABEL_TOP_MARGIN, "0.5");
    }

    std::unique_ptr<ALabelDimensionsPage> page_;
};

// Without stored labels the box is empty and suggests the first label's
// name; an empty name finds no entry; Add stores the sheet under the next free number and Replace and
// Delete then act on the entry the typed name begins. A deleted label's
// number comes back only after the next Add.
TEST_F(LabelPageTest, StoredLabelsAreAddedReplacedAndDeleted) {
    Open();
    EXPECT_TRUE(Entries().empty());
    EXPECT_EQ(Text(IDC_LABEL_STORED), "Label 1");
    EXPECT_EQ(Buttons(), (std::vector<bool>{true, false, false}));
    FittingSheet();
    Click(IDC_LABEL_STORE_ADD);
    StoredLabel stored{};
    ASSERT_EQ(ReadStoredLabel(1, &stored), 1);
    EXPECT_EQ((std::vector<int32_t>{stored.width, stored.height, stored.across, stored.down, stored.topMargin,
                                    stored.leftMargin, stored.hGap, stored.vGap, stored.continuous, stored.unit}),
              (std::vector<int32_t>{2500, 1000, 3, 10, 500, 250, 125, 0, 0, kUnitThousandthInch}));
    EXPECT_EQ(ReadIniInt(IDK_LABEL_COUNT, 0), 1);
    EXPECT_EQ(Entries(), (std::vector<std::pair<std::string, LRESULT>>{{"Label 1", 0x10001}}));
    EXPECT_EQ(Buttons(), (std::vector<bool>{false, true, true}));
    EXPECT_EQ(page_->nextLabelNumber, 2);

    for (const char *name : {"Second", "Third"}) {
        Name(name);
        EXPECT_EQ(Buttons(), (std::vector<bool>{true, false, false})) << name;
        Click(IDC_LABEL_STORE_ADD);
    }
    EXPECT_EQ(ReadIniInt(IDK_LABEL_COUNT, 0), 3);
    // A prefix of a stored name, in any case, finds it; an empty name
    // changes nothing.
    Name("sec");
    EXPECT_EQ(Buttons(), (std::vector<bool>{false, true, true}));
    Name("Fourth");
    EXPECT_EQ(Buttons(), (std::vector<bool>{true, false, false}));
    Name("");
    EXPECT_EQ(Buttons(), (std::vector<bool>{true, false, false}));
    // Nor does an empty name delete anything (the buttons enabled by hand).
    EnableWindow(Item(IDC_LABEL_STORE_DELETE), TRUE);
    Click(IDC_LABEL_STORE_DELETE);
    EXPECT_EQ(Entries().size(), 3u);
    EXPECT_EQ(ReadStoredLabel(1, &stored), 1);

    // Deleting the second leaves the count and the next number as they
    // were.
    Name("Second");
    Click(IDC_LABEL_STORE_DELETE);
    EXPECT_EQ(ReadStoredLabel(2, &stored), 0);
    EXPECT_EQ(ReadIniInt(IDK_LABEL_COUNT, 0), 3);
    EXPECT_EQ(page_->nextLabelNumber, 4);
    Name("Fourth");
    Click(IDC_LABEL_STORE_ADD);
    EXPECT_EQ(ReadStoredLabel(4, &stored), 1);
    EXPECT_EQ(ReadIniInt(IDK_LABEL_COUNT, 0), 4);
    EXPECT_EQ(page_->nextLabelNumber, 2);

    // Replace writes the sheet as it is now under the entry's own number.
    Type(IDC_LABEL_WIDTH, "3");
    Name("Third");
    Click(IDC_LABEL_STORE_REPLACE);
    ASSERT_EQ(ReadStoredLabel(3, &stored), 1);
    EXPECT_EQ(stored.width, 3000);
    char name[80] = {};
    ReadStoredLabelName(3, name, sizeof name);
    EXPECT_STREQ(name, "Third");
    EXPECT_EQ(Entries().size(), 3u);
    EXPECT_EQ(page_->nextLabelNumber, 2);

    // A new page lists what is stored and suggests the free number.
    Open();
    EXPECT_EQ(Entries().size(), 3u);
    EXPECT_EQ(Text(IDC_LABEL_STORED), "Label 2");
}

// Choosing a stored label puts its sheet into the page in its own unit; a
// label on continuous forms loses its top margin. A label whose section is
// gone loads nothing.
TEST_F(LabelPageTest, AChosenStoredLabelFillsThePage) {
    const StoredLabel forms{1, 400, 150, 2, 5, 75, 25, 10, 5, kUnitHundredthInch};
    ASSERT_EQ(WriteStoredLabel(1, "Forms", forms), 1);
    const StoredLabel gone{0, 100, 100, 1, 1, 0, 0, 0, 0, kUnitHundredthInch};
    ASSERT_EQ(WriteStoredLabel(2, "Gone", gone), 1);
    ASSERT_TRUE(WriteIniInt(IDK_LABEL_COUNT, 2));
    Open();
    ASSERT_EQ(Entries().size(), 2u);
    RemoveStoredLabel(2);
    auto choose = [&](const char *name) {
        HWND box = Item(IDC_LABEL_STORED);
        SendMessageA(box, CB_SETCURSEL,
                     WPARAM(SendMessageA(box, CB_FINDSTRINGEXACT, WPARAM(-1), reinterpret_cast<LPARAM>(name))), 0);
        SendMessageA(page_->window, WM_COMMAND, MAKEWPARAM(IDC_LABEL_STORED, CBN_SELCHANGE), LPARAM(box.Value()));
    };
    choose("Forms");
    const LabelSetup &s = page_->setup;
    EXPECT_EQ(s.unit, kUnitHundredthInch);
    EXPECT_EQ((std::vector<int32_t>{s.labelWidth, s.labelHeight, s.across, s.down, s.topMargin, s.leftMargin,
                                    s.gapAcross, s.gapDown, s.continuous}),
              (std::vector<int32_t>{400, 150, 2, 5, 0, 25, 10, 5, 1}));
    EXPECT_TRUE(s.viewFlags & kLabelContinuous);
    EXPECT_FALSE(IsWindowEnabled(Item(IDC_LABEL_TOP_MARGIN)));
    EXPECT_EQ(Buttons(), (std::vector<bool>{false, true, true}));
    EXPECT_TRUE(Boxes().empty());

    const LabelSetup before = page_->setup;
    choose("Gone");
    EXPECT_EQ(page_->setup.labelWidth, before.labelWidth);
    EXPECT_EQ(page_->setup.unit, before.unit);
}

// The printer button runs the page set-up on the page's printer settings:
// OK takes the chosen paper, Cancel keeps them; a sheet that does not fit
// is then told.
TEST_F(LabelPageTest, ThePrinterButtonTakesTheChosenPaper) {
    Open();
    FittingSheet();
    auto paper = [&] {
        const auto *mode = static_cast<const DEVMODEA *>(GlobalLock(page_->setup.printerSettings));
        const short size = mode ? mode->dmPaperSize : short(-1);
        GlobalUnlock(page_->setup.printerSettings);
        return size;
    };
    ASSERT_TRUE(page_->setup.printerSettings);
    const short before = paper();
    ASSERT_NE(before, short(DMPAPER_A4));
    std::string margin;
    page_setup_test::AnswerWithA4(IDCANCEL, &margin);
    Click(IDC_LABEL_PRINTER);
    EXPECT_EQ(paper(), before);
    page_setup_test::AnswerWithA4(IDOK, &margin);
    Click(IDC_LABEL_PRINTER);
    EXPECT_EQ(paper(), short(DMPAPER_A4));
    EXPECT_EQ(testkit::PendingResponses(), 0u);
    EXPECT_TRUE(Boxes().empty());
    // Thirty labels down do not fit any page: the check after the dialog
    // says so.
    Type(IDC_LABEL_DOWN, "30");
    page_setup_test::AnswerWithA4(IDOK, &margin);
    Click(IDC_LABEL_PRINTER);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_NE(Boxes().front().find("30 labels down"), std::string::npos) << Boxes().front();
}

// The preview's outline is black while the sheet fits and red as soon as
// it does not.
TEST_F(LabelPageTest, ThePreviewOutlineTurnsRedWhenTheSheetStopsFitting) {
    Open();
    FittingSheet();
    RECT preview{};
    GetWindowRect(Item(IDC_LABEL_PREVIEW), &preview);
    MapWindowPoints(HWND(), page_->window, reinterpret_cast<POINT *>(&preview), 2);
    ASSERT_LT(preview.left, preview.right);
    RECT client{};
    GetClientRect(page_->window, &client);
    HDC screen = GetDC(page_->window);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, client.right, client.bottom);
    HGDIOBJ old = SelectObject(dc, bitmap);
    auto outline = [&] {
        page_->Paint(dc, client);
        return GetPixel(dc, preview.left, (preview.top + preview.bottom) / 2);
    };
    EXPECT_EQ(outline(), RGB(0, 0, 0));
    Type(IDC_LABEL_DOWN, "30");
    EXPECT_EQ(outline(), RGB(255, 0, 0));
    Type(IDC_LABEL_DOWN, "10");
    EXPECT_EQ(outline(), RGB(0, 0, 0));
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(page_->window, screen);
    EXPECT_TRUE(Boxes().empty());
}

// An assistant that keeps what its page told it.
class NotedAssistant : public AAssistantDialog {
  public:
    NotedAssistant() : AAssistantDialog(nullptr, 0, nullptr, HWND(), nullptr, 0, 0) {}
    void OnControlNotify(int id, int code) override { noted.emplace_back(id, code); }
    std::vector<std::pair<int, int>> noted;
};

// A page that is a step of an assistant tells it of every command the page
// handled, typed or sent as a simulated notification, and of nothing it
// left alone; a page on its own tells no one.
TEST_F(LabelPageTest, TheOwningAssistantHearsEveryHandledCommand) {
    Open();
    NotedAssistant assistant;
    page_->owner = &assistant;
    Click(IDC_LABEL_ACROSS_FIRST);
    Type(IDC_LABEL_WIDTH, "2");
    SendMessageA(page_->window, kMsgLabelPageCommand, MAKEWPARAM(IDC_LABEL_CONTINUOUS, BN_CLICKED),
                 LPARAM(Item(IDC_LABEL_CONTINUOUS).Value() & 0xFFFF));
    // Not handled: a click code from an edit, a control the page has not.
    SendMessageA(page_->window, WM_COMMAND, MAKEWPARAM(IDC_LABEL_DOWN, BN_CLICKED), 0);
    SendMessageA(page_->window, WM_COMMAND, MAKEWPARAM(9999, BN_CLICKED), 0);
    const std::vector<std::pair<int, int>> expected{
        {IDC_LABEL_ACROSS_FIRST, BN_CLICKED}, {IDC_LABEL_WIDTH, EN_CHANGE}, {IDC_LABEL_CONTINUOUS, BN_CLICKED}};
    EXPECT_EQ(assistant.noted, expected);
    EXPECT_EQ(page_->setup.labelWidth, 2000);

    page_->owner = nullptr;
    Click(IDC_LABEL_DOWN_FIRST);
    EXPECT_EQ(assistant.noted.size(), expected.size());
    EXPECT_TRUE(Boxes().empty());
}

} // namespace
