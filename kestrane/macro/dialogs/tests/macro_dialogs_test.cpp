// The macro dialogs over the sample document (Customers joined to Orders),
// headless: the relational options of a link, the driver logins and the
// recent connections, the field-object options on a page of the test's
// own, and the alignment picker on the palette's picture button.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "kestrane/datadlg/driveropts.h"
#include "kestrane/dialogs/dialog_procs.h"
#include "kestrane/dialogs/list_items.h"
#include "kestrane/dialogs/modal_state.h"
#include "kestrane/dialogs/tests/dialog_template.h"
#include "kestrane/formview/design_common.h"
#include "kestrane/formview/design_select.h"
#include "kestrane/macro/dialogs/alignment_picker.h"
#include "kestrane/macro/dialogs/driver_logins.h"
#include "kestrane/macro/dialogs/field_options.h"
#include "kestrane/macro/dialogs/relational_options.h"
#include "kestrane/objects/object_kinds.h"
#include "kestrane/palette/bridge.h"
#include "kestrane/palette/field_panel.h"
#include "kestrane/palette/state.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/settings.h"
#include "kestrane/styles/style_arrays.h"
#include "kestrane/styles/style_sheet.h"
#include "kestrane/winmgr/tests/record_fixture.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/controls/controls.h"
#include "platform/user/input.h"
#include "platform/user/user.h"

namespace {

using dialogs_test::TemplateItem;

class MacroDialogs : public winmgr_test::RecordViewTest {
  protected:
    void SetUp() override {
        RecordViewTest::SetUp();
        if (HasFatalFailure())
            return;
        MessageHooks().messageBoxWithHelp = winmgr_test::AnswerBox;
        winmgr_test::g_boxes.clear();
        winmgr_test::g_answers.clear();
    }
    void TearDown() override {
        testkit::ClearResponses();
        FieldOptionsHooksTable().defineField = nullptr;
        RecordViewTest::TearDown();
    }
    // The data library's number of a dBASE driver (type code 7 or 1).
    static int32_t DbaseDriver() {
        for (int32_t i = 0; i < int32_t(AppState().driverCount); ++i)
            if (AppState().driverTable[i].kind == 7 || AppState().driverTable[i].kind == 1)
                return int32_t(i);
        return -1;
    }
    static std::string Setting(int32_t key) {
        char text[300] = {};
        ReadIniString(key, "", text, sizeof text);
        return text;
    }
    static std::string Text(HWND dialog, int id) {
        char text[300] = {};
        GetDlgItemTextA(dialog, id, text, sizeof text);
        return text;
    }
    // A click, taken at once.
    static void Click(int id) { SendMessageA(GetDlgItem(testkit::ActiveDialog(), id), BM_CLICK, 0, 0); }
    static void Type(int id, const std::string &text) { SetDlgItemTextA(testkit::ActiveDialog(), id, text.c_str()); }
    static bool Enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE; }
    static bool IsChecked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }
};

// ---- relational options

// The captions name both tables, the four boxes show bits 1 and 0 of both
// words, OK writes them back keeping the other bits, Cancel keeps the
// words, and the help question answers the dialog's own context.
TEST_F(MacroDialogs, RelationalOptionsEditBitsZeroAndOneOfBothWords) {
    uint16_t first = 0x8001, second = 0x0002;
    testkit::Respond("relational options", [] {
        HWND d = testkit::ActiveDialog();
        EXPECT_EQ(Text(d, kRelFirstCaptionA), "A new record in Orders starts one in Customers.");
        EXPECT_EQ(Text(d, kRelSecondCaptionA), "A new record in Customers starts one in Orders.");
        EXPECT_EQ(Text(d, kRelFirstBit1).find("%s"), std::string::npos);
        EXPECT_FALSE(IsChecked(d, kRelFirstBit1));
        EXPECT_TRUE(IsChecked(d, kRelFirstBit0));
        EXPECT_TRUE(IsChecked(d, kRelSecondBit1));
        EXPECT_FALSE(IsChecked(d, kRelSecondBit0));
        EXPECT_EQ(SendMessageA(d, kMsgHelpContextQuery, 0, 0), kRelationalOptionsDialog);
        Click(kRelFirstBit1);
        Click(kRelSecondBit1);
        Click(kRelSecondBit0);
        Click(IDOK);
    });
    EXPECT_EQ(RunRelationalOptionsDialog("Customers", "Orders", &first, &second), 1);
    EXPECT_EQ(first, 0x8003);
    EXPECT_EQ(second, 0x0001);

    testkit::Respond("relational options, cancelled", [] {
        Click(kRelFirstBit0);
        Click(IDCANCEL);
    });
    EXPECT_EQ(RunRelationalOptionsDialog("Customers", "Orders", &first, &second), 0);
    EXPECT_EQ(first, 0x8003);
    EXPECT_EQ(second, 0x0001);
}

// ---- recent connections

TEST_F(MacroDialogs, RememberingAConnectionMovesItToTheTopOnce) {
    struct Case {
        const char *what;
        std::vector<std::string> before;
        uint32_t number;
        const char *text;
        std::vector<std::string> after;
    };
    const Case cases[] = {
        {"third moves up", {"1 a", "2 b", "3 c", "4 d"}, 3, "c", {"3 c", "1 a", "2 b", "4 d", "", ""}},
        {"first stays", {"3 c", "1 a", "2 b"}, 3, "c", {"3 c", "1 a", "2 b", "", "", ""}},
        {"new one in front", {"1 a"}, 7, "g", {"7 g", "1 a", "", "", "", ""}},
        {"case counts", {"1 a"}, 1, "A", {"1 A", "1 a", "", "", "", ""}},
        {"full list drops the oldest",
         {"1 a", "2 b", "3 c", "4 d", "5 e", "6 f"},
         9,
         "z",
         {"9 z", "1 a", "2 b", "3 c", "4 d", "5 e"}},
    };
    for (const Case &c : cases) {
        for (int32_t k = kSettingRecentFirst; k <= kSettingRecentLast + 1; ++k)
            WriteIniString(k, nullptr);
        for (size_t i = 0; i < c.before.size(); ++i)
            WriteIniString(kSettingRecentFirst + int32_t(i), c.before[i].c_str());
        RememberConnection(c.number, c.text);
        RememberConnection(c.number, c.text); // the same again changes nothing
        for (size_t i = 0; i < c.after.size(); ++i)
            EXPECT_EQ(Setting(kSettingRecentFirst + int32_t(i)), c.after[i]) << c.what << " " << i;
        EXPECT_EQ(Setting(kSettingRecentLast + 1), "") << c.what;
    }
}

// ---- driver logins

// Configure of a dBASE driver: where the program does not offer the
// option (word 235 zero), 104 and 105 stay disabled and 327 is stored as 0
// after the login; Cancel stores nothing.
TEST_F(MacroDialogs, TheDbaseLoginStoresItsChoicesAfterALogin) {
    const int32_t driver = DbaseDriver();
    ASSERT_GE(driver, 0);
    DriverLoginHooks saved = DriverLoginHooksTable();
    ASSERT_EQ(saved.login, RunDriverLoginDialog);
    AppState().connectionFlag = 0;
    WriteIniInt(kSettingLoginOption, 1);
    WriteIniInt(kSettingLoginStoredName, 1);
    WriteIniInt(kSettingLoginNoPassword, 1);
    testkit::Respond("login, cancelled", [] {
        HWND d = testkit::ActiveDialog();
        EXPECT_TRUE(IsChecked(d, kLoginStoredName));
        EXPECT_FALSE(Enabled(d, kLoginOption));
        EXPECT_FALSE(Enabled(d, kLoginNoPassword));
        Click(kLoginStoredName);
        Click(IDCANCEL);
    });
    EXPECT_EQ(RunDbaseOptionsDialog(driver), 1);
    EXPECT_EQ(ReadIniInt(kSettingLoginStoredName, -5), 1);
    EXPECT_EQ(ReadIniInt(kSettingLoginOption, -5), 1);

    testkit::Respond("login", [] {
        HWND d = testkit::ActiveDialog();
        EXPECT_FALSE(Enabled(d, kLoginOption));
        Click(kLoginStoredName);
        EXPECT_FALSE(IsChecked(d, kLoginStoredName));
        EXPECT_FALSE(Enabled(d, kLoginNoPassword));
        Click(IDOK);
    });
    EXPECT_EQ(RunDbaseOptionsDialog(driver), 1);
    EXPECT_EQ(ReadIniInt(kSettingLoginStoredName, -5), 0);
    EXPECT_EQ(ReadIniInt(kSettingLoginOption, -5), 0);
    EXPECT_EQ(ReadIniInt(kSettingLoginNoPassword, -5), 0);

    // Offered: the boxes follow the stored name and show the settings.
    AppState().connectionFlag = 1;
    WriteIniInt(kSettingLoginOption, 1);
    testkit::Respond("login, offered", [] {
        HWND d = testkit::ActiveDialog();
        Click(kLoginStoredName);
        EXPECT_TRUE(Enabled(d, kLoginOption));
        EXPECT_TRUE(IsChecked(d, kLoginOption));
        EXPECT_TRUE(IsChecked(d, kLoginNoPassword));
        Click(IDOK);
    });
    EXPECT_EQ(RunDbaseOptionsDialog(driver), 1);
    EXPECT_EQ(ReadIniInt(kSettingLoginStoredName, -5), 1);
    EXPECT_EQ(ReadIniInt(kSettingLoginOption, -5), 1);
    EXPECT_EQ(ReadIniInt(kSettingLoginNoPassword, -5), 1);
    AppState().connectionFlag = 0;
}

// The versioned login: "pdox3+" chooses version 1 and comes back as
// "PDOX3+"; user and directory are stored after the login; a failed login
// is reported with message 33120 and stores nothing.
TEST_F(MacroDialogs, TheVersionedLoginReadsTheVersionWithoutRegardToCase) {
    const int32_t driver = DbaseDriver();
    ASSERT_GE(driver, 0);
    WriteIniString(kSettingDriverVersion, "pdox3+");
    WriteIniString(kSettingVersionedUser, "ann");
    WriteIniString(kSettingVersionedDirectory, "");
    static std::string dir;
    dir = dir_;
    testkit::Respond("versioned login", [] {
        HWND d = testkit::ActiveDialog();
        EXPECT_TRUE(IsChecked(d, kVersionedFirst));
        EXPECT_FALSE(IsChecked(d, kVersionedSecond));
        EXPECT_EQ(Text(d, kVersionedUser), "ann");
        EXPECT_EQ(SendDlgItemMessageA(d, kVersionedUser, EM_GETLIMITTEXT, 0, 0), 32);
        Type(kVersionedDirectory, dir);
        Click(IDOK);
    });
    EXPECT_EQ(RunType2OptionsDialog(driver), 1);
    EXPECT_EQ(Setting(kSettingDriverVersion), "PDOX3+");
    EXPECT_EQ(Setting(kSettingVersionedDirectory), dir_);
    EXPECT_TRUE(winmgr_test::g_boxes.empty());

    testkit::Respond("versioned login, version 2, bad driver", [] {
        Click(kVersionedSecond);
        Type(kVersionedUser, "bob");
        Click(IDOK);
    });
    EXPECT_EQ(RunVersionedDriverLoginDialog(9999), 1);
    ASSERT_EQ(winmgr_test::g_boxes.size(), 1u);
    EXPECT_EQ(Setting(kSettingDriverVersion), "PDOX3+");
    EXPECT_EQ(Setting(kSettingVersionedUser), "ann");
}

// ---- field-object options

// The page a test hosts the procedure on: every control the procedure
// knows; its own procedure forwards initialisation, commands and 1058.
std::vector<uint8_t> PageTemplate() {
    constexpr uint32_t kCheck = BS_AUTOCHECKBOX | WS_TABSTOP, kRadio = BS_AUTORADIOBUTTON;
    std::vector<TemplateItem> items = {
        {0x85, "", kFoTableList, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, {}, 80},
        {0x83, "", kFoFieldList, LBS_NOTIFY | WS_VSCROLL | WS_TABSTOP, {}, 40},
        {0x80, "Define", kFoDefineField, WS_TABSTOP},
        {0x81, "", kFoLabelText, ES_AUTOHSCROLL | WS_TABSTOP},
        {0x82, "Label", kFoLabelCaption, 0},
        {0x80, "Shown", kFoLabelShown, kCheck},
        {0x80, "Left", 106, kRadio | WS_GROUP},
        {0x80, "Above", 107, kRadio},
        {0x80, "Below", 108, kRadio},
        {0x80, "Right", 109, kRadio},
        {0x80, "Extra", kFoLabelExtra, kCheck},
        {0x80, "B0", 110, kCheck},
        {0x80, "B1", 111, kCheck},
        {0x80, "B2", 112, kCheck},
        {0x80, "B3", 113, kCheck},
        {0x80, "B4", 114, kCheck},
        {0x80, "Option", kFoExtraOption, kCheck},
        {0x82, "", kFoPreview, 0},
        {0x85, "", kFoStyleList, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, {}, 80},
        {0x80, "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP},
        {0x80, "Cancel", IDCANCEL, WS_TABSTOP},
    };
    dialogs_test::TemplateLayout layout;
    layout.cy = 560;
    layout.gap = 1;
    return dialogs_test::DialogTemplateBytes(WS_POPUP | WS_CAPTION | DS_MODALFRAME, items, layout);
}

INT_PTR CALLBACK TestPageProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
    case WM_COMMAND:
    case kFoPageCommand:
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
        return FieldOptionsProc(dialog, message, wParam, lParam);
    default:
        return 0;
    }
}

INT_PTR RunPage(FieldOptionRecord *record) {
    const std::vector<uint8_t> bytes = PageTemplate();
    return RunModalDialogBoxIndirectParam(HINSTANCE(), reinterpret_cast<LPCDLGTEMPLATEA>(bytes.data()),
                                          AppState().mainFrame, TestPageProc, LPARAM(record));
}

void Notify(HWND dialog, int id, WORD code) {
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, code), LPARAM(GetDlgItem(dialog, id).Value()));
}

// Chooses the field list's entry holding field and tells the page.
void ChooseField(HWND dialog, FieldID field) {
    HWND list = GetDlgItem(dialog, kFoFieldList);
    SendMessageA(list, LB_SETCURSEL, WPARAM(FindListItemByData(list, field)), 0);
    Notify(dialog, kFoFieldList, LBN_SELCHANGE);
}

// With the label following the field's name, a new field rewrites the
// label; once the label was edited and lost the focus, it stays.
TEST_F(MacroDialogs, TheLabelFollowsTheFieldUntilItIsEdited) {
    static FieldID name, other;
    name = Field("Name");
    other = FieldID(1u << 16 | 1u);
    ASSERT_NE(name, other);
    FieldOptionRecord record;
    record.field = name;
    std::strcpy(record.labelText, "Name");
    FieldOptionsLabelFollowsName() = 1;
    testkit::Respond("page", [] {
        HWND d = testkit::ActiveDialog();
        EXPECT_EQ(GetSelectedItemData(GetDlgItem(d, kFoTableList)), int32_t(1 << 16));
        EXPECT_EQ(GetSelectedItemData(GetDlgItem(d, kFoFieldList)), int32_t(name));
        ChooseField(d, other);
        char shown[64] = {};
        JoinFieldDisplayName(::Doc()->join, other, shown, sizeof shown, kDisplayNameBare);
        EXPECT_EQ(Text(d, kFoLabelText), shown);
        Type(kFoLabelText, "Customer");
        Notify(d, kFoLabelText, EN_KILLFOCUS);
        EXPECT_EQ(FieldOptionsLabelFollowsName(), 0);
        ChooseField(d, name);
        EXPECT_EQ(Text(d, kFoLabelText), "Customer");
        Click(IDOK);
    });
    const INT_PTR result = RunPage(&record);
    EXPECT_EQ(result & (kFoModField | kFoModLabelText), kFoModLabelText);
    EXPECT_STREQ(record.labelText, "Customer");
    EXPECT_EQ(record.field, name);
}

// Label word 0xC0 opens on 109; unchecking 115 disables the radios, 133
// and the label; OK leaves bits 5-7 clear. Message 15 sets the checked
// boxes' bits in the target byte without clearing any.
TEST_F(MacroDialogs, UncheckingTheLabelClearsItsPlacement) {
    FieldOptionRecord record;
    record.field = Field("Name");
    record.label = 0xC0 | 0x20 | 0x100;
    record.borders = 0x05;
    uint8_t target = 0x40;
    record.target = &target;
    testkit::Respond("page", [] {
        HWND d = testkit::ActiveDialog();
        testkit::PumpUntilIdle(); // the posted 115
        EXPECT_TRUE(IsChecked(d, 109));
        EXPECT_TRUE(IsChecked(d, 110));
        EXPECT_FALSE(IsChecked(d, 111));
        EXPECT_TRUE(IsChecked(d, 112));
        FieldOptionsProc(d, kFoFillTarget, 0, 0);
        Click(kFoLabelShown);
        for (int id : {106, 107, 108, 109, int(kFoLabelExtra), int(kFoLabelText), int(kFoLabelCaption)})
            EXPECT_FALSE(Enabled(d, id)) << id;
        Click(IDOK);
    });
    const INT_PTR result = RunPage(&record);
    EXPECT_TRUE(result & kFoModLabelPlace);
    EXPECT_EQ(record.label, 0x100);
    EXPECT_EQ(target, 0x40 | 0x05 | 0x20 | 0xC0);
}

// A style other than the record's answers 0x4007 with its borders and
// label placement shown, even when no box changed.
TEST_F(MacroDialogs, ANewStyleAnswersItsMask) {
    AStyleArray *array = GetStyleArray(kDocumentArray, ::Doc()->join, true);
    ASSERT_TRUE(array);
    AStyleSheet style;
    style.name = "Framed";
    style.object1.sides.sides = 0x03;
    style.label.show = ThreeState::On;
    style.label.h = 2;
    style.object1.fill = 0x123456;
    const int32_t index = array->AddStyle(style);
    ASSERT_GE(index, 0);
    static int32_t reference;
    reference = int32_t(uint32_t(kDocumentArray) << 16 | uint32_t(index));
    FieldOptionRecord record;
    record.field = Field("Name");
    testkit::Respond("page", [] {
        HWND d = testkit::ActiveDialog();
        HWND styles = GetDlgItem(d, kFoStyleList);
        SendMessageA(styles, CB_SETCURSEL, WPARAM(FindListItemByData(styles, uint32_t(reference))), 0);
        Notify(d, kFoStyleList, CBN_SELCHANGE);
        EXPECT_TRUE(IsChecked(d, 110));
        EXPECT_TRUE(IsChecked(d, 111));
        EXPECT_TRUE(IsChecked(d, kFoLabelShown));
        EXPECT_TRUE(IsChecked(d, 109));
        Click(IDOK);
    });
    const INT_PTR result = RunPage(&record);
    EXPECT_EQ(result & kFoModNewStyle, kFoModNewStyle);
    EXPECT_EQ(record.style, reference);
    EXPECT_EQ(record.borders, 0x03);
    EXPECT_EQ(record.fillColour, 0x123456u);
}

// A join without a field the filter lets through: the empty field list
// opens the field-definition dialog, and the page ends with 0 when it
// still has none.
TEST_F(MacroDialogs, AnEmptyFieldListOpensTheFieldDefinitionDialog) {
    static int asked;
    asked = 0;
    FieldOptionsHooksTable().defineField = [](FieldID, TableID, uint16_t) {
        ++asked;
        return FieldID(0);
    };
    FieldOptionRecord record;
    record.field = Field("Name");
    record.filter = 0xFFFF; // no kind passes
    const INT_PTR result = RunPage(&record);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(result, 0);
}

// ---- alignment picker

// The palette's picture page handed over in design, with the Name box the
// one selected object: the button carries the picker.
class PickerTest : public MacroDialogs {
  protected:
    void SetUp() override {
        MacroDialogs::SetUp();
        if (HasFatalFailure())
            return;
        Command(IDM_DESIGN_MODE);
        box_ = BoxOf(Field("Name"));
        ASSERT_NE(box_, 0);
        SelectDesignObject(box_, 0);
        ASSERT_TRUE(ObjectAt(box_)->selected);
        ASSERT_EQ(EnsurePaletteState(), 1);
        ASSERT_EQ(PaletteStateBlock()->secondPanelProc, AlignmentPickerProc);
        panel_ = CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 102, 102, AppState().mainFrame, HMENU(),
                                 HINSTANCE(), nullptr);
        ASSERT_TRUE(panel_);
        ObjectAt(box_)->flags = uint16_t(ObjectAt(box_)->flags & ~kPickerFlagsMask);
        TakePicturePanel(panel_, 0);
        button_ = PictureAlignButton();
        ASSERT_TRUE(button_);
        EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongPtrA(button_, GWLP_WNDPROC)), AlignmentPickerProc);
        Bridge().context.kind = kSelectOne;
        FieldOptionsModified() = 0;
        testkit::PumpUntilIdle();
    }
    void TearDown() override {
        if (panel_ && IsWindow(panel_))
            DestroyWindow(panel_);
        Bridge().context.kind = 0;
        MacroDialogs::TearDown();
    }
    uint16_t Alignment() { return uint16_t(ObjectAt(box_)->flags & kPickerFlagsMask); }
    POINT Centre(int column, int row) {
        RECT c{};
        GetClientRect(button_, &c);
        return POINT{c.right * (2 * column + 1) / 6, c.bottom * (2 * row + 1) / 6};
    }
    void Press(int column, int row) {
        const POINT p = Centre(column, row);
        SendMessageA(button_, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
    }
    void Move(int column, int row) {
        const POINT p = Centre(column, row);
        SendMessageA(button_, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(p.x, p.y));
    }
    void Release(int column, int row) {
        const POINT p = Centre(column, row);
        SendMessageA(button_, WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
    }
    int32_t Column() {
        int32_t c = -1;
        AlignmentPickerCell(&c, nullptr);
        return c;
    }
    int32_t Row() {
        int32_t r = -1;
        AlignmentPickerCell(nullptr, &r);
        return r;
    }
    HWND panel_ = HWND(), button_ = HWND();
    uint16_t box_ = 0;
};

// A drag from the top-left cell through the top centre to the centre
// applies column 1, row 1 once, on the release.
TEST_F(PickerTest, ADragAppliesTheCellWhereItEnds) {
    Press(0, 0);
    Move(1, 0);
    EXPECT_EQ(Column(), 1);
    EXPECT_EQ(Row(), 0);
    EXPECT_EQ(Alignment(), 0);
    Move(1, 1);
    EXPECT_EQ(Alignment(), 0);
    Release(1, 1);
    EXPECT_EQ(Alignment(), 0x10 | 0x40);
    EXPECT_EQ(FieldOptionsModified(), kFoModAlignment);
    // A release without a press applies nothing.
    ObjectAt(box_)->flags = uint16_t(ObjectAt(box_)->flags & ~kPickerFlagsMask);
    Release(2, 2);
    EXPECT_EQ(Alignment(), 0);
}

// Arrow keys move the cell within the grid and apply it; the right arrow
// in column 2 does nothing.
TEST_F(PickerTest, ArrowKeysStayInsideTheGrid) {
    SendMessageA(button_, kPickerSetCell, 2, 0);
    SetFocus(button_);
    ObjectAt(box_)->flags = uint16_t(ObjectAt(box_)->flags & ~kPickerFlagsMask);
    EXPECT_EQ(SendMessageA(button_, WM_KEYDOWN, VK_RIGHT, 0), 0);
    EXPECT_EQ(Alignment(), 0);
    EXPECT_EQ(FieldOptionsModified(), 0);
    SendMessageA(button_, WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(Column(), 2);
    EXPECT_EQ(Row(), 1);
    EXPECT_EQ(Alignment(), 0x20 | 0x40);
    EXPECT_EQ(SendMessageA(button_, WM_GETDLGCODE, 0, 0), 0x2001);
}

// With several objects or a group as the palette's target, the pick is
// marked and the objects keep their alignment.
TEST_F(PickerTest, SeveralObjectsOrAGroupKeepTheirAlignment) {
    for (uint16_t kind : {kSelectSeveral, kSelectGroup}) {
        Bridge().context.kind = kind;
        FieldOptionsModified() = 0;
        SendMessageA(button_, kPickerSetCell, 0, 0);
        Press(0, 0);
        Move(2, 2);
        Release(2, 2);
        EXPECT_EQ(Column(), 2) << kind;
        EXPECT_EQ(FieldOptionsModified(), kFoModAlignment) << kind;
        EXPECT_EQ(Alignment(), 0) << kind;
    }
}

} // namespace
