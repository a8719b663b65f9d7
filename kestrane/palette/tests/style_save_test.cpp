// Named styles edited through the dialogs in the running program survive
// saving and reopening: on the amounts table of this folder's fixtures, a
// style made from the AMOUNT box, then modified in the Styles dialog (bold
// on its first font page, renamed), and a new style added; the saved
// document, opened again, holds the styles and the box its reference and
// its bold value font. The format painter, chosen from the program, takes
// the AMOUNT box's look onto the ITEM box.
#include <gtest/gtest.h>

#include <bit>
#include <filesystem>
#include <string>
#include <type_traits>

#include "kestrane/dbcore/docfile/docfile.h"
#include "kestrane/dialogs/progress.h"
#include "kestrane/formview/design_select.h"
#include "kestrane/formview/kinds.h"
#include "kestrane/formview/objtable.h"
#include "kestrane/objects/object.h"
#include "kestrane/objects/object_kinds.h"
#include "kestrane/objects/view_areas.h"
#include "kestrane/palette/style_dialog.h"
#include "kestrane/palette/style_selection.h"
#include "kestrane/palette/styles_dialog.h"
#include "kestrane/palette/tests/program_view.h"
#include "kestrane/res/kestrane_commands.h"
#include "kestrane/res/kestrane_view_ids.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/resources.h"
#include "kestrane/styles/fast_format.h"
#include "kestrane/styles/style_arrays.h"
#include "kestrane/styles/style_store.h"
#include "kestrane/viewsvc/current.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/fonts.h"
#include "kestrane/viewsvc/hooks.h"
#include "kestrane/viewsvc/zoom.h"
#include "kestrane/viewwin/fast_format_tool.h"
#include "kestrane/winmgr/commands.h"
#include "kestrane/winmgr/app.h"
#include "kestrane/winmgr/docopen.h"
#include "kestrane/winmgr/tests/winmgr_fixture.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/controls/controls.h"
#include "platform/user/user.h"
#include "zvsqry01/join.h"

namespace {

namespace fs = std::filesystem;
using winmgr_test::ProgramTest;

class StyleSaveTest : public ProgramTest {
  protected:
    void SetUp() override {
        viewServices_ = ViewServices();
        idleHooks_ = IdleHooks();
        ProgramTest::SetUp();
        ASSERT_TRUE(testkit::CopyFromBuild("zvuir21.so"));
        Start({});
        // This fixture's start leaves the menu system out: the idle
        // moments leave the menu bar alone.
        MenuBarServe() = nullptr;
        // The stored styles, which the program's menu-system start
        // registers (this fixture's start leaves it out); they stay
        // registered, as the other tests here may expect them.
        RegisterStyleRecords();
        dir_ = fs::path(testkit::TempDir()) / "styles";
        fs::create_directories(dir_);
        fs::copy_file(fs::path(KST_PALETTE_TEST_DATA) / "amounts.dbf", dir_ / "amounts.dbf",
                      fs::copy_options::overwrite_existing);
        frame_ = Open((dir_ / "amounts.dbf").string());
        ASSERT_TRUE(frame_);
    }
    void TearDown() override {
        testkit::ClearResponses();
        FreeProgressGaugeRecords();
        ProgramTest::TearDown();
        // The palette's own tests run without the program's view services
        // and idle work.
        ViewServices() = viewServices_;
        IdleHooks() = idleHooks_;
        // The palette's own tests after this one draw on the screen.
        AppState().viewDC = AppState().referenceDC = AppState().measuringDC = HDC();
    }
    HWND Open(const std::string &path) {
        HWND frame = OpenDocumentFile(path.c_str());
        testkit::PumpUntilIdle();
        view_ = frame ? GetDlgItem(frame, kViewWindowId) : HWND();
        return frame;
    }
    DocumentData *Doc() { return program_view::DocOf(view_); }
    static void Command(UINT id) { program_view::Command(id); }
    // The AMOUNT box of the view.
    DesignObject *AmountBox() {
        boxIndex_ = program_view::FieldBoxOf(Doc()->join, "AMOUNT");
        return boxIndex_ ? ObjectAt(boxIndex_) : nullptr;
    }
    // The weight of an object's value font.
    static int Weight(DesignObject *o) {
        uint32_t words[6] = {};
        SendObjectMessage(o, ObjMsgFont, kMsgQuery, reinterpret_cast<uintptr_t>(words));
        return int((((words[1] >> 16) & kFontWeightMask) >> kFontWeightShift) * 100);
    }
    // Chooses the entry with this text in a list or combo box and tells
    // the dialog as the control would.
    static void Pick(HWND d, int id, const char *text, UINT code) {
        HWND box = GetDlgItem(d, id);
        char kind[32] = {};
        GetClassNameA(box, kind, sizeof kind);
        const bool list = std::string(kind) == "ListBox";
        const LRESULT at = SendMessageA(box, list ? LB_FINDSTRINGEXACT : CB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(text));
        ASSERT_GE(at, 0) << text;
        SendMessageA(box, list ? LB_SETCURSEL : CB_SETCURSEL, WPARAM(at), 0);
        SendMessageA(d, WM_COMMAND, MAKEWPARAM(id, code), LPARAM(box.Value()));
    }
    // The shown page of the style dialog that holds the font-style box.
    static HWND FontPage(HWND d) {
        for (HWND child = GetWindow(d, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
            if (IsWindowVisible(child) && GetDlgItem(child, kStyleFontStyleCombo))
                return child;
        return HWND();
    }
    static int32_t IndexOf(AStyleArray *styles, const std::string &name) {
        for (int32_t i = 0; styles && i < styles->Count(); ++i)
            if (styles->StyleAt(i) && styles->StyleAt(i)->name == name)
                return i;
        return -1;
    }

    using IdleServe = void (*)();
    static IdleServe &MenuBarServe() { return IdleHooks().serve[std::countr_zero(uint32_t(kIdleMenuBar))]; }

    fs::path dir_;
    HWND frame_{}, view_{};
    ApplicationIdleHooks idleHooks_{};
    std::remove_reference_t<decltype(ViewServices())> viewServices_{};
    uint16_t boxIndex_ = 0;
};

} // namespace

TEST_F(StyleSaveTest, EditedNewAndRenamedStylesAndTheReferencesSurviveReopening) {
    Command(IDM_DESIGN_MODE);
    ASSERT_TRUE(Doc()->modeWord & kModeDesign);
    ASSERT_TRUE(AmountBox());
    DeselectAllObjects();
    ASSERT_EQ(SelectDesignObject(boxIndex_, 0), 1);
    testkit::Respond("the new-style dialog", [] {
        HWND d = testkit::ActiveDialog();
        SetDlgItemTextA(d, kSelectionStyleName, "Money");
        SetDlgItemTextA(d, kSelectionStyleDescription, "amounts");
        testkit::PressButton(IDOK);
    });
    Command(IDM_NEW_STYLE_FROM_SELECTION);
    AJoin *join = Doc()->join;
    AStyleArray *styles = GetStyleArray(kDocumentArray, join, false);
    const int32_t money = IndexOf(styles, "Money");
    ASSERT_GE(money, 0);
    ASSERT_EQ(AmountBox()->styleRef, MakeStyleRef(money, kDocumentArray));
    EXPECT_EQ(Weight(AmountBox()), kWeightNormal) << "not bold yet";

    // Styles...: Money modified (bold, renamed Cash), then a new style.
    testkit::Respond("the Styles dialog", [] {
        HWND d = testkit::ActiveDialog();
        Pick(d, kStylesList, "Money", LBN_SELCHANGE);
        testkit::PressButton(kStylesModify);
        testkit::PressButton(kStylesNew);
        testkit::PressButton(IDOK);
    });
    testkit::Respond("the style dialog for Money", [] {
        HWND d = testkit::ActiveDialog();
        Pick(d, kStylePageList, "Text", LBN_SELCHANGE);
        HWND page = FontPage(d);
        ASSERT_TRUE(page);
        Pick(page, kStyleFontStyleCombo, "Bold", CBN_SELCHANGE);
        SetDlgItemTextA(d, kStyleNameCombo, "Cash");
        testkit::PressButton(IDOK);
    });
    testkit::Respond("the style dialog for the new style", [] { testkit::PressButton(IDOK); });
    Command(IDM_STYLE_DIALOG);
    EXPECT_EQ(testkit::PendingResponses(), 0u);
    const std::string newName = LoadTextString(317);
    ASSERT_EQ(IndexOf(styles, "Cash"), money);
    const int32_t added = IndexOf(styles, newName);
    ASSERT_GE(added, 0) << newName;
    EXPECT_EQ(styles->StyleAt(money)->font1.style.weight, kWeightBold);
    EXPECT_EQ(Weight(AmountBox()), kWeightBold) << "the box follows its style";

    const std::string path = (dir_ / "styled.ksr").string();
    ASSERT_EQ(SaveDocumentFile(FindOpenDocument(join), path.c_str()), 0);
    ASSERT_TRUE(Open(path));
    ASSERT_EQ(OpenDocumentCount(), 2);
    ASSERT_NE(Doc()->join, join);
    AStyleArray *read = GetStyleArray(kDocumentArray, Doc()->join, false);
    ASSERT_TRUE(read);
    EXPECT_EQ(IndexOf(read, "Money"), -1);
    ASSERT_EQ(IndexOf(read, "Cash"), money);
    EXPECT_EQ(IndexOf(read, newName), added);
    EXPECT_EQ(read->StyleAt(money)->font1.style.weight, kWeightBold);
    EXPECT_EQ(read->StyleAt(money)->description, "amounts");
    DesignObject *box = AmountBox();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->styleRef, MakeStyleRef(money, kDocumentArray));
    EXPECT_EQ(Weight(box), kWeightBold);
}

// Format Painter in design: the selected AMOUNT box's look is picked up,
// a click on the ITEM box gives it that look, its fill too (the tool stays
// armed), and
// choosing the command again lets the look go. The menu entry is enabled
// in design only and checked while a look is held.
TEST_F(StyleSaveTest, TheFormatPainterCommandPicksUpPaintsAndLetsGo) {
    const auto checked = [] {
        const CommandEntry *entry = FindCommand(IDM_FORMAT_PAINTER);
        return entry && entry->checked && entry->checked(IDM_FORMAT_PAINTER);
    };
    EXPECT_FALSE(IsCommandEnabled(IDM_FORMAT_PAINTER)) << "browse";
    Command(IDM_DESIGN_MODE);
    ASSERT_TRUE(Doc()->modeWord & kModeDesign);
    EXPECT_TRUE(IsCommandEnabled(IDM_FORMAT_PAINTER));
    ASSERT_TRUE(AmountBox());
    const uint16_t amount = boxIndex_;
    const uint16_t item = program_view::FieldBoxOf(Doc()->join, "ITEM");
    ASSERT_NE(item, 0);
    constexpr uint32_t kLook = RGB(12, 200, 34);
    ObjectAt(amount)->style.lineColour = kLook;
    ObjectAt(amount)->style.textColour = kLook;
    ObjectAt(amount)->style.fillColour = kLook;
    // The ITEM box has a fill of its own, not its style's: the look's fill
    // replaces it all the same.
    ObjectAt(item)->style.fillColour = RGB(250, 240, 1);
    ASSERT_NE(ObjectAt(item)->style.lineColour, kLook);
    ASSERT_NE(ObjectAt(item)->style.textColour, kLook);

    DeselectAllObjects();
    Command(IDM_FORMAT_PAINTER);
    EXPECT_EQ(HeldFastFormat(Doc()), nullptr) << "nothing selected, no area: nothing picked up";
    EXPECT_FALSE(checked());

    ASSERT_EQ(SelectDesignObject(amount, 0), 1);
    Command(IDM_FORMAT_PAINTER);
    const AFastFormatTempStyle *held = HeldFastFormat(Doc());
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->object1.line, kLook);
    EXPECT_TRUE(checked());

    // A click on the ITEM box paints the look onto it.
    DesignObject *box = ObjectAt(item);
    SetAreaOriginFromRef(box->area);
    const RECT r = DocRectToDevice(box->rect);
    // A point a little inside the box's left end, in the window's pixels.
    POINT c{r.left + (r.bottom - r.top) / 2, (r.top + r.bottom) / 2};
    LPtoDP(AppState().viewDC, &c, 1);
    const LPARAM at = MAKELPARAM(c.x, c.y);
    SendMessageA(view_, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageA(view_, WM_LBUTTONUP, 0, at);
    testkit::PumpUntilIdle();
    EXPECT_EQ(ObjectAt(item)->style.lineColour, kLook);
    EXPECT_EQ(ObjectAt(item)->style.textColour, kLook);
    EXPECT_EQ(ObjectAt(item)->style.fillColour, kLook);
    EXPECT_TRUE(ObjectAt(item)->selected) << "the painted box is the selection";
    EXPECT_EQ(HeldFastFormat(Doc()), held) << "the tool stays armed after a click";

    // Chosen again: the look is let go.
    Command(IDM_FORMAT_PAINTER);
    EXPECT_EQ(HeldFastFormat(Doc()), nullptr);
    EXPECT_FALSE(checked());
}
