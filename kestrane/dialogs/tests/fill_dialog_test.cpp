// The fill dialog's check of the typed text against the chosen field: values
// that convert, formulas whose results suit the field, and what is refused;
// the picture types the picture file commands offer.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "kestrane/dbcore/tests/records_fixture.h"
#include "kestrane/dialogs/fill_dialog.h"
#include "kestrane/dialogs/picture_commands.h"
#include "kestrane/formview/fieldbox.h"
#include "kestrane/formview/fieldeditwnd.h"
#include "kestrane/formview/kinds.h"
#include "kestrane/formview/objtable.h"
#include "kestrane/formview/pictplus.h"
#include "kestrane/objects/object_kinds.h"
#include "kestrane/objects/text_markers.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/messages.h"
#include "kestrane/shell/propatoms.h"
#include "kestrane/shell/resources.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/winmgr/tests/winmgr_fixture.h"
#include "platform/kernel/locked_block.h"
#include "platform/kernel/memory.h"
#include "platform/testkit/testkit.h"
#include "platform/testkit/user_kit.h"
#include "zvsqry01/join.h"

namespace {

using namespace records_test;

class FillTextCheckTest : public RecordsTest {
  protected:
    void SetUp() override {
        RecordsTest::SetUp();
        when_ = JoinAddVariableField(join_, "When", kFieldDate);
        ASSERT_NE(when_, 0u);
    }
    void TearDown() override {
        AppState().currentViewData = nullptr;
        AppState().currentDocumentData = nullptr;
        AppState().currentJoin = nullptr;
        if (view_.objectTable)
            FreeObjectTable(view_.objectTable);
        RecordsTest::TearDown();
    }
    // The document on customer 1, its view's objects 1, 2, ... showing the
    // fields (picture field objects, which a field of any type may back).
    void ShowFields(std::initializer_list<FieldID> fields) {
        ASSERT_TRUE(GoToCustomer(1));
        doc_.editState.record = record_;
        view_.objectTable = CreateObjectTable(4);
        ASSERT_NE(view_.objectTable, nullptr);
        AppState().currentJoin = join_;
        AppState().currentDocumentData = &doc_;
        AppState().currentViewData = &view_;
        uint16_t index = 1;
        for (FieldID field : fields) {
            DesignObject *o = ObjectAt(index++);
            ASSERT_NE(o, nullptr);
            SetObjectKindProc(ObjPictPlus, o);
            PicturePlusCreateSpec spec;
            spec.field = field;
            spec.rect = RECT{0, 0, 1000, 1000};
            ASSERT_EQ(SendObjectMessage(o, ObjMsgCreate, 0, reinterpret_cast<uintptr_t>(&spec)), 1);
        }
    }
    FieldID when_ = 0;
    DocumentData doc_{};
    ViewData view_{};
};

TEST_F(FillTextCheckTest, ValuesAndFormulaResultsMustSuitTheField) {
    const struct {
        const char *what;
        FieldID field;
        const char *text;
        bool formula;
        int32_t code, message;
    } cases[] = {
        {"a number", kCustId, "12", false, 0, 0},
        {"no number", kCustId, "twelve", false, 32979, 32979},
        {"any text", kCustName, "twelve", false, 0, 0},
        {"a memo", kCustNotes, "long", false, 0, 0},
        {"a value as a formula", kCustId, "12", true, 0, 0},
        {"a text result for a number", kCustId, "Name", true, 0, 0},
        {"a text result for a date", when_, "Name", true, 0, 0},
        {"a date result for a number", kCustId, "When", true, kFillFormulaError, kMsgFillFormulaUnsuited},
        {"a number result for a date", when_, "ID", true, kFillFormulaError, kMsgFillFormulaUnsuited},
        {"a formula that does not compile", kCustName, "Name +", true, kFillFormulaError, kMsgFillFormulaUnsuited},
        {"an empty text for a text", kCustName, "", false, 0, 0},
    };
    for (const auto &c : cases) {
        const FillTextCheck check = CheckFillText(join_, kCustomers, c.field, c.text, c.formula);
        EXPECT_EQ(check.code, c.code) << c.what;
        EXPECT_EQ(check.messageId, c.message) << c.what;
    }
    EXPECT_TRUE(CheckFillText(join_, kCustomers, kCustId, "12", true).converted);
    EXPECT_NE(CheckFillText(join_, kCustomers, MakeFieldID(kCustomers, 9), "x", false).code, 0);
}

TEST_F(FillTextCheckTest, OnlyFieldsTheViewShowsForEditingAreOffered) {
    // Objects for NAME and ID; ID is read-only; NOTES is on no object.
    ShowFields({kCustName, kCustId});
    JoinGetField(join_, kCustId)->options |= kFieldOptReadOnly;
    EXPECT_EQ(MarkFieldsNotOnView(), 2);
    EXPECT_EQ(JoinGetField(join_, kCustName)->mapping, 0u);
    EXPECT_EQ(JoinGetField(join_, kCustId)->mapping, 1u);
    EXPECT_EQ(JoinGetField(join_, kCustNotes)->mapping, 1u);
    JoinGetField(join_, kCustId)->options &= ~uint32_t(kFieldOptReadOnly);
    EXPECT_EQ(MarkFieldsNotOnView(), 1);
    AppState().currentViewData = nullptr;
    EXPECT_EQ(MarkFieldsNotOnView(), 0); // no view
}

// A stand-in kind that refers to fields without being bound to one (as a
// text with merge fields does): it reports the fields it is given.
std::vector<FieldID> g_referenced;
ObjectResult ReferringObjectProc(DesignObject *, uint16_t message, uint32_t, uintptr_t data) {
    if (message == ObjMsgReportFields)
        if (const auto *source = reinterpret_cast<const MarkerFieldSource *>(data); source && source->report)
            for (FieldID f : g_referenced)
                source->report(f, 1, 0);
    return 0;
}

TEST_F(FillTextCheckTest, FieldsAnObjectRefersToCountAsShown) {
    ShowFields({kCustName});
    DesignObject *o = ObjectAt(2);
    ASSERT_NE(o, nullptr);
    o->proc = ReferringObjectProc;
    const struct {
        const char *what;
        std::vector<FieldID> referenced;
        bool readOnlyId;
        int32_t marked;
        uint32_t idMark, notesMark;
    } cases[] = {
        {"no references", {}, false, 2, 1, 1},
        {"ID and NOTES", {kCustId, kCustNotes}, false, 0, 0, 0},
        {"a read-only ID", {kCustId, kCustNotes}, true, 1, 1, 0},
        {"fields the join lacks or of no field", {MakeFieldID(kCustomers, 9), 0, kNoField}, false, 2, 1, 1},
    };
    for (const auto &c : cases) {
        g_referenced = c.referenced;
        if (c.readOnlyId)
            JoinGetField(join_, kCustId)->options |= kFieldOptReadOnly;
        else
            JoinGetField(join_, kCustId)->options &= ~uint32_t(kFieldOptReadOnly);
        EXPECT_EQ(MarkFieldsNotOnView(), c.marked) << c.what;
        EXPECT_EQ(JoinGetField(join_, kCustName)->mapping, 0u) << c.what;
        EXPECT_EQ(JoinGetField(join_, kCustId)->mapping, c.idMark) << c.what;
        EXPECT_EQ(JoinGetField(join_, kCustNotes)->mapping, c.notesMark) << c.what;
    }
    JoinGetField(join_, kCustId)->options &= ~uint32_t(kFieldOptReadOnly);
    g_referenced.clear();
    // The walk's answer alone: no object, another table's field.
    JoinGetField(join_, kCustId)->mapping = 1;
    MarkFieldEditableOnView(kCustId, nullptr);
    EXPECT_EQ(JoinGetField(join_, kCustId)->mapping, 1u);
    MarkFieldEditableOnView(kCustId, o);
    EXPECT_EQ(JoinGetField(join_, kCustId)->mapping, 0u);
}

// The document remembers the field the dialog last had chosen: none when
// the dialog ends without one, the field picked from the list otherwise,
// also after Cancel.
TEST_F(FillTextCheckTest, TheDocumentRemembersTheLastFillField) {
    ASSERT_TRUE(testkit::CopyFromBuild("kestraneen.res"));
    ASSERT_TRUE(LoadLanguageModule());
    ShowFields({kCustName});
    FieldID field = 0;
    HGLOBAL text{};
    int32_t formula = 0;
    testkit::Respond("Cancel at once", [] { testkit::PressButton(IDCANCEL); });
    EXPECT_EQ(RunFillDialog(join_, &field, &text, &formula), HGLOBAL());
    EXPECT_EQ(doc_.lastFillField, kNoFillField);
    testkit::Respond("NAME, then Cancel", [] {
        testkit::ChooseItem(kFillFieldList, "NAME");
        testkit::PressButton(IDCANCEL);
    });
    EXPECT_EQ(RunFillDialog(join_, &field, &text, &formula), HGLOBAL());
    EXPECT_EQ(doc_.lastFillField, kCustName);
    EXPECT_EQ(field, kCustName);
}

int g_fillAnswer = IDNO;
std::vector<UINT> g_fillBoxStyles;
int FillAnswer(UINT style) {
    g_fillBoxStyles.push_back(style);
    return g_fillAnswer;
}

// OK with an empty value asks first: No keeps the dialog open, Yes takes
// the empty text.
TEST_F(FillTextCheckTest, AnEmptyValueIsTakenOnlyAfterYes) {
    ASSERT_TRUE(testkit::CopyFromBuild("kestraneen.res"));
    ASSERT_TRUE(LoadLanguageModule());
    ShowFields({kCustName});
    const ShellMessageHooks kept = MessageHooks();
    MessageHooks().messageBox = [](HWND, const char *, const char *, UINT style) { return FillAnswer(style); };
    MessageHooks().messageBoxWithHelp = [](HWND, const char *, const char *, UINT style, uint32_t) {
        return FillAnswer(style);
    };
    g_fillAnswer = IDNO;
    g_fillBoxStyles.clear();
    bool stayed = false;
    testkit::Respond("NAME, empty, No then Yes", [&] {
        HWND dialog = testkit::ActiveDialog();
        testkit::ChooseItem(kFillFieldList, "NAME");
        testkit::PumpUntilIdle();
        SetDlgItemTextA(dialog, kFillValueEdit, "");
        testkit::PressButton(IDOK);
        testkit::PumpUntilIdle();
        stayed = IsWindow(dialog) != FALSE;
        g_fillAnswer = IDYES;
        testkit::PressButton(IDOK);
    });
    FieldID field = 0;
    HGLOBAL text{};
    int32_t formula = 0;
    HGLOBAL result = RunFillDialog(join_, &field, &text, &formula);
    MessageHooks() = kept;
    EXPECT_TRUE(stayed);
    ASSERT_EQ(g_fillBoxStyles.size(), 2u);
    EXPECT_EQ(g_fillBoxStyles[0] & MB_TYPEMASK, UINT(MB_YESNO));
    ASSERT_TRUE(result);
    EXPECT_EQ(field, kCustName);
    EXPECT_EQ(formula, 0);
    {
        kst::Locked<char> p(result);
        ASSERT_TRUE(p);
        EXPECT_STREQ(p.get(), "");
    }
    GlobalFree(result);
}

// The value is typed in the program's field edit: a value of the chosen
// field keeps to the field's length, a formula (the check box, clicked or
// set by the formula button) has none; closing gives the controls their
// own procedures back.
TEST_F(FillTextCheckTest, TheValueEditTakesTheFieldsLengthOrAFormula) {
    ASSERT_TRUE(testkit::CopyFromBuild("kestraneen.res"));
    ASSERT_TRUE(LoadLanguageModule());
    const bool madeAtoms = !PropertyAtomByValue(1) && CreatePropertyAtoms();
    ASSERT_TRUE(PropertyAtomByValue(kFieldEditKeyMaxLength));
    ShowFields({kCustName});
    const uint32_t width = JoinGetFieldLength(join_, kCustName);
    ASSERT_GT(width, 0u);
    ASSERT_NE(width, kUnlimitedFieldLength);
    std::vector<uint32_t> limits;
    bool fieldEdit = false;
    HWND edit{}, box{};
    testkit::Respond("NAME, the formula box on and off", [&] {
        HWND dialog = testkit::ActiveDialog();
        edit = GetDlgItem(dialog, kFillValueEdit);
        box = GetDlgItem(dialog, kFillIsFormula);
        // The field edit, passing on to the window system's edit (no
        // "SuperProc": tab and enter stay the dialog's).
        fieldEdit = GetWindowLongPtrA(edit, GWL_WNDPROC) == LONG_PTR(FieldEditWindowProc) &&
                    !GetPropA(edit, kSuperProcProperty);
        const auto limit = [&] {
            return uint32_t(GetPropA(edit, MAKEINTATOM(PropertyAtomByValue(kFieldEditKeyMaxLength))).Value());
        };
        limits.push_back(limit()); // no field chosen yet
        testkit::ChooseItem(kFillFieldList, "NAME");
        testkit::PumpUntilIdle();
        limits.push_back(limit());
        for (int click = 0; click < 2; ++click) {
            SendMessageA(box, BM_CLICK, 0, 0);
            testkit::PumpUntilIdle();
            limits.push_back(limit());
        }
        CheckDlgButton(dialog, kFillIsFormula, BST_CHECKED);
        limits.push_back(limit());
        testkit::PressButton(IDCANCEL);
    });
    FieldID field = 0;
    HGLOBAL text{};
    int32_t formula = 0;
    EXPECT_EQ(RunFillDialog(join_, &field, &text, &formula), HGLOBAL());
    EXPECT_TRUE(fieldEdit);
    EXPECT_EQ(limits, (std::vector<uint32_t>{0, width, kUnlimitedFieldLength, width, kUnlimitedFieldLength}));
    EXPECT_FALSE(IsWindow(edit));
    if (madeAtoms)
        DestroyPropertyAtoms();
}

} // namespace

namespace {

class PictureFilterTest : public winmgr_test::RunningProgramTest {};

TEST_F(PictureFilterTest, AllImageFilesComeFirstThenEachTypesPair) {
    const std::string filter = PictureOpenFilter();
    std::vector<std::string> items;
    for (size_t at = 0; at < filter.size() && filter[at]; at += items.back().size() + 1)
        items.emplace_back(filter.c_str() + at);
    ASSERT_GE(items.size(), 4u);
    ASSERT_EQ(items.size() % 2, 0u);
    EXPECT_EQ(items[0], "All Image Files");
    EXPECT_NE(items[1].find("*.wmf"), std::string::npos); // read by the program itself
    // Each later pattern is part of the first one; the list ends in two NULs.
    for (size_t i = 3; i < items.size(); i += 2)
        EXPECT_NE(items[1].find(items[i]), std::string::npos) << items[i];
    EXPECT_EQ(filter.substr(filter.size() - 2), std::string(2, '\0'));
    // Saved as a bitmap, or as the picture's own type.
    const std::string bitmapPair = std::string("Windows Bitmap (*.bmp)") + '\0' + "*.bmp" + '\0';
    EXPECT_EQ(PictureSaveFilter("BMP"), bitmapPair + '\0');
    EXPECT_EQ(PictureSaveFilter("wmf"), bitmapPair + "Windows Metafile (*.wmf)" + '\0' + "*.wmf" + '\0' + '\0');
    EXPECT_EQ(PictureSaveFilter(""), bitmapPair + '\0');
    // Without a document there is no focus picture field to take a file.
    EXPECT_EQ(FocusPictureField(), nullptr);
    EXPECT_EQ(ImportFocusFieldPicture("/nonexistent.wmf"), 0);
}

} // namespace
