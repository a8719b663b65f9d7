// The property handlers of field boxes, check boxes and buttons over a small
// form: one table CUSTOMERS (CUSTNO, NAME, TOWN, PHOTO) and a calculated
// field TOTAL, real field boxes and check boxes on the page, asked and
// changed through the dispatchers as the palette asks.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "kestrane/datadlg/date_pattern.h"
#include "kestrane/datadlg/format_choices.h"
#include "kestrane/datadlg/format_dialog.h"
#include "kestrane/dbcore/docfile/docfile.h"
#include "kestrane/dialogs/list_items.h"
#include "kestrane/find/display_formats.h"
#include "kestrane/find/value_lists.h"
#include "kestrane/formview/checkbox.h"
#include "kestrane/formview/fieldbox.h"
#include "kestrane/formview/kinds.h"
#include "kestrane/formview/taborder.h"
#include "kestrane/objects/containers.h"
#include "kestrane/objects/geometry.h"
#include "kestrane/objects/object_kinds.h"
#include "kestrane/palette/bridge.h"
#include "kestrane/palette/dispatch.h"
#include "kestrane/palette/field_handlers.h"
#include "kestrane/palette/list_answers.h"
#include "kestrane/palette/list_handlers.h"
#include "kestrane/palette/selection_ops.h"
#include "kestrane/palette/shape_handlers.h"
#include "kestrane/dialogs/hooks.h"
#include "kestrane/palette/tests/palette_fixture.h"
#include "kestrane/palette/text_handlers.h"
#include "kestrane/res/kestrane_ids.h"
#include "kestrane/shell/settings.h"
#include "kestrane/winmgr/app_services.h"
#include "kestrane/shell/resources.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "kstrexpr/kstrexpr.h"
#include "platform/base/byteio.h"
#include "zvsqry01/join.h"

using namespace palette_fixture;

namespace {

constexpr FieldID kCustNo = 0x00010001, kName = 0x00010002, kTown = 0x00010003, kPhoto = 0x00010004;
constexpr FieldID kTotal = 0x7FFF0001;

int g_editorRuns = 0;
uint16_t g_kindSeenByEditor = 0;

class FieldHandlersTest : public PaletteTest {
  protected:
    void SetUp() override {
        PaletteTest::SetUp();
        InstallShapeHandlers();
        InstallFieldHandlers();
        InstallListHandlers();
        PaletteHandlers().family[kFamilySelection].set = SetFieldBoxProperty;
        file_ = NewDocumentFile();
        ASSERT_NE(file_, nullptr);
        AppState().currentJoin = file_->join;
        doc_->join = file_->join;
        FieldDescriptor fields[4]{};
        fields[0] = FieldDescriptor{0, 6, 0, "CUSTNO", 0, 0, 0, 0, 0};
        fields[1] = FieldDescriptor{1, 28, -1, "NAME", 1, 1, 0, 0, 0};
        fields[2] = FieldDescriptor{1, 20, -1, "TOWN", 2, 2, 0, 0, 0};
        fields[3] = FieldDescriptor{6, 10, -1, "PHOTO", 3, 3, 0, 0, 0};
        ASSERT_EQ(JoinSetTableFields(JoinGetTable(file_->join, 1), fields, 4), 1);
        FieldDescriptor calc{0, 10, 2, "TOTAL", 0, 0, 0, 0, kFieldFlagComputed};
        ASSERT_EQ(JoinSetTableFields(JoinGetTable(file_->join, 0x7FFF), &calc, 1), 1);
        root_.tableNumber = 1;
        root_.extraWord = 1;
        data_->rootContainer = &root_;
        ASSERT_TRUE(EnsurePaletteState());
        g_editorRuns = 0;
        g_kindSeenByEditor = 0;
        FormViewServices().editFieldValueList = nullptr;
        FormViewServices().buildFieldValueList = BuildFieldValueList;
    }
    // The palette asks the panel set once when it refreshes (which loads
    // the selection's format into the hidden format dialog), then any
    // number of properties. A stand-in put in the loaded dialog's place
    // after the panel set is asked without it until EndStandIn.
    void StandInFormatDialog(HWND dialog) {
        EndStandIn();
        Get(kPanelSetProperty);
        loaded_ = PaletteStateBlock()->formatDialog;
        PaletteStateBlock()->formatDialog = dialog;
        panelSetAsked_ = true;
    }
    void EndStandIn() {
        if (panelSetAsked_ && PaletteStateBlock())
            PaletteStateBlock()->formatDialog = loaded_;
        panelSetAsked_ = false;
    }
    HWND loaded_{};
    // A window standing in for the hidden format dialog, with its kind
    // radios (101-106).
    HWND NewFormatStandIn() {
        HWND dialog = CreateWindowExA(0, "PaletteTestWindow", "", WS_OVERLAPPEDWINDOW, 0, 0, 300, 300, HWND(), HMENU(),
                                      HINSTANCE(), nullptr);
        for (int id = 101; id <= 106; ++id)
            CreateWindowExA(0, "BUTTON", "", WS_CHILD | BS_AUTORADIOBUTTON, 0, 0, 10, 10, dialog,
                            HMENU::FromValue(uint32_t(id)), HINSTANCE(), nullptr);
        return dialog;
    }

    void TearDown() override {
        EndStandIn();
        FormViewServices().editFieldValueList = nullptr;
        FormViewServices().buildFieldValueList = nullptr;
        data_->rootContainer = nullptr;
        PaletteTest::TearDown();
        AppState().currentJoin = nullptr;
        FreeDocumentFile(file_);
    }
    DesignObject &Object(uint16_t n) { return data_->objectTable->records[n]; }
    // A field box for field with the label text, label left of the value.
    uint16_t Box(FieldID field, bool selected = true, int32_t top = 0) {
        const uint16_t n = Add(kKindFieldBox, selected, RECT{1600, top, 1600, top});
        DesignObject &o = Object(n);
        SetObjectKindProc(ObjField, &o);
        FieldBoxCreateSpec spec;
        spec.field = field;
        spec.rect = RECT{1600, top, 1600, top};
        spec.labelBits = kFieldLabelShown | kFieldLabelLeft;
        EXPECT_EQ(SendObjectMessage(&o, ObjMsgCreate, 10, reinterpret_cast<uintptr_t>(&spec)), 1);
        return n;
    }
    // A check box (flags with kCheckBoxFlag) or radio button for TOWN whose
    // values are "Yes" and "No".
    uint16_t Check(uint16_t flags, bool selected = true) {
        const uint16_t n = Add(kKindCheckBox, selected);
        DesignObject &o = Object(n);
        SetObjectKindProc(ObjCheckBox, &o);
        CheckBoxCreateSpec spec;
        spec.field = kTown;
        spec.text = "Town";
        spec.rect = RECT{1440, 1440, 1440, 1440};
        spec.flags = flags;
        EXPECT_EQ(SendObjectMessage(&o, ObjMsgCreate, 1, reinterpret_cast<uintptr_t>(&spec)), 1);
        uint8_t *block = AllocFieldObjectData(reinterpret_cast<uint8_t *>(o.kindData), "Town", "Yes", "No");
        EXPECT_NE(block, nullptr);
        o.kindData = reinterpret_cast<uintptr_t>(block);
        return n;
    }
    FontSpec LabelFont(uint16_t n) {
        FontSpec f{};
        SendObjectMessage(&Object(n), ObjMsgFont, kMsgQuery | 0x0400, reinterpret_cast<uintptr_t>(&f));
        return f;
    }
    void SetLabelFont(uint16_t n, int32_t height, uint16_t flags) {
        FontSpec f = LabelFont(n);
        f.height = height;
        f.fontFlags = flags;
        SendObjectMessage(&Object(n), ObjMsgFont, kMsgSet | 0x0400, reinterpret_cast<uintptr_t>(&f));
    }
    void Deselect() {
        for (uint16_t i = data_->objectTable->firstObject; i; i = Object(i).nextObject)
            Object(i).selected = 0;
        data_->selectionCount = 0;
    }

    ADocumentFile *file_ = nullptr;
    PanelContainer root_{};
};

} // namespace

TEST_F(FieldHandlersTest, PanelSetsFollowTheSelectedFieldObjects) {
    struct Case {
        const char *what;
        std::vector<FieldID> boxes;
        intptr_t expected;
    } cases[] = {
        {"a box of an ordinary field", {kName}, 20},
        {"a box of a calculated field", {kTotal}, 21},
        {"two boxes", {kName, kTown}, 34},
    };
    for (const Case &c : cases) {
        Deselect();
        for (FieldID f : c.boxes)
            Box(f);
        Get(kPanelSetProperty);
        EXPECT_EQ(panelSet_, c.expected) << c.what;
    }
    Deselect();
    Check(kCheckBoxFlag);
    Get(kPanelSetProperty);
    EXPECT_EQ(panelSet_, 23) << "a check box";
    Deselect();
    Check(0);
    Get(kPanelSetProperty);
    EXPECT_EQ(panelSet_, 27) << "a radio button";
}

TEST_F(FieldHandlersTest, LabelFontsAnswerTheirCommonValuesOrMixed) {
    const uint16_t a = Box(kName), b = Box(kTown, true, 800);
    const uint16_t bold = 7 << 7;
    SetLabelFont(a, 200, bold);
    SetLabelFont(b, 240, bold);
    PropertyRequest r = Get(kPropLabelSize);
    EXPECT_EQ(r.status, kRequestMixed);
    EXPECT_EQ(r.value, -1);
    EXPECT_EQ(r.size, 255);
    EXPECT_EQ(Get(kPropLabelBold).value, 1);
    EXPECT_EQ(Get(kPropLabelItalic).value, 0);
    EXPECT_EQ(Get(kPropLabelPlain).value, 0);
    SetLabelFont(b, 200, bold | 0x0002);
    r = Get(kPropLabelSize);
    EXPECT_EQ(r.value, 10);
    EXPECT_EQ(r.size, 255);
    EXPECT_EQ(Get(kPropLabelItalic).status, kRequestMixed);
    // Size 0 changes nothing; 10 and 24 are stored as 200 and 480 on both,
    // and the boxes grow.
    const int32_t height = GetObjectRect(&Object(a)).bottom - GetObjectRect(&Object(a)).top;
    file_->join->changed = 0;
    Set(kPropLabelSize, 0);
    EXPECT_EQ(file_->join->changed, 0);
    EXPECT_EQ(LabelFont(a).height, 200);
    for (intptr_t points : {10, 24}) {
        Set(kPropLabelSize, points);
        for (uint16_t n : {a, b})
            EXPECT_EQ(LabelFont(n).height, points * 20) << n;
        EXPECT_EQ(Get(kPropLabelSize).value, points);
    }
    EXPECT_NE(file_->join->changed, 0);
    EXPECT_GT(GetObjectRect(&Object(a)).bottom - GetObjectRect(&Object(a)).top, height);
    // Setting the style keeps what the boxes do not share.
    Set(kPropLabelUnderline, 1);
    EXPECT_EQ(LabelFont(a).fontFlags, bold | 0x0004);
    EXPECT_EQ(LabelFont(b).fontFlags, bold | 0x0006);
    Set(kPropLabelPlain, 1);
    for (uint16_t n : {a, b})
        EXPECT_EQ(LabelFont(n).fontFlags, 4 << 7) << n;
    EXPECT_EQ(Get(kPropLabelPlain).value, 1);
}

TEST_F(FieldHandlersTest, LabelPlaceIsSetAndAnswered) {
    const uint16_t n = Box(kName);
    struct Case {
        intptr_t value;
        uint16_t bits;
        intptr_t answer;
    } cases[] = {{31, 0x20, 31}, {32, 0x60, 32}, {33, 0xA0, 33}, {34, 0xE0, 34}, {35, 0x00, 35}, {99, 0x00, 35}};
    for (const Case &c : cases) {
        Object(n).flags = uint16_t(Object(n).flags | 0x20);
        Set(kPropLabelPlace, c.value);
        uint16_t bits = 0;
        SendObjectMessage(&Object(n), ObjMsgLabelBits, kMsgQuery, reinterpret_cast<uintptr_t>(&bits));
        EXPECT_EQ(bits & 0xE0, c.bits) << c.value;
        EXPECT_EQ(Get(kPropLabelPlace).value, c.answer) << c.value;
    }
}

TEST_F(FieldHandlersTest, TablesOfTheJoinComeFromTheTableList) {
    Box(kTown);
    const PropertyRequest list = List(kPropTable);
    EXPECT_EQ(list.status, kRequestAnswered);
    EXPECT_EQ(Get(kPropTable).value, 0x10000);
    // One table in the join: the table with the record status 1.
    const PropertyRequest r = Get(kPropJoinTable);
    EXPECT_EQ(r.value, 0x10000);
    EXPECT_EQ(recordStatus_, kRequestNotAvailable);
    // Without a second table reference of the page there is none.
    root_.extraWord = 0;
    EXPECT_EQ(Get(kPropJoinTable).status, kRequestNotAvailable);
    // Several objects have no one table.
    Box(kName);
    EXPECT_EQ(Get(kPropTable).status, kRequestNotAvailable);
}

TEST_F(FieldHandlersTest, TheFieldPanelListsTheTablesFieldsAndSelectsTheBoxsField) {
    const uint16_t n = Box(kTown);
    HWND panel =
        CreateWindowExA(0, "PaletteTestWindow", "", WS_CHILD, 0, 0, 200, 120, frame_, HMENU(), HINSTANCE(), nullptr);
    Set(2, intptr_t(panel.Value()));
    HWND list = GetDlgItem(panel, kFieldListControl);
    ASSERT_TRUE(list);
    RECT rc{};
    GetWindowRect(list, &rc);
    EXPECT_EQ(rc.right - rc.left, 194);
    List(kPropTable);
    PropertyRequest r = Get(2);
    EXPECT_EQ(r.value, intptr_t(kTown));
    EXPECT_EQ(SendMessageA(list, LB_GETCOUNT, 0, 0), 4);
    EXPECT_TRUE(IsWindowEnabled(list));
    // Another box's field shows when it is selected; with two boxes the
    // chooser shows disabled.
    Object(n).selected = 0;
    --data_->selectionCount;
    Box(kCustNo);
    EXPECT_EQ(Get(2).value, intptr_t(kCustNo));
    Box(kName);
    Get(2);
    EXPECT_FALSE(IsWindowEnabled(list));
}

TEST_F(FieldHandlersTest, ListKindsOfFieldBoxes) {
    const uint16_t n = Box(kName);
    EXPECT_EQ(Get(kPropListKind).value, 0x78);
    // A kind without a list opens the editor; cancelled, no kind is left.
    FormViewServices().editFieldValueList = [](DesignObject *o) {
        ++g_editorRuns;
        g_kindSeenByEditor = o->flags & kFieldListKind;
        return 0;
    };
    Set(kPropListKind, 122);
    EXPECT_EQ(g_editorRuns, 1);
    EXPECT_EQ(g_kindSeenByEditor, kFieldListCombo);
    EXPECT_EQ(GetFieldObjectListKind(&Object(n)), 0u);
    EXPECT_EQ(Get(kPropListKind).value, 0x78);
    // A picture field's box has no list kind.
    Deselect();
    Box(kPhoto);
    EXPECT_EQ(Get(kPropListKind).status, kRequestNotAvailable);
}

TEST_F(FieldHandlersTest, CheckBoxesAndRadioButtons) {
    struct Case {
        uint16_t flags;
        intptr_t kind;
        const char *checked, *unchecked;
    } cases[] = {{kCheckBoxFlag, 125, "Yes", "No"}, {0, 124, "Yes", nullptr}};
    for (const Case &c : cases) {
        Deselect();
        Check(c.flags);
        EXPECT_EQ(Get(kPropListKind).value, c.kind) << c.flags;
        EXPECT_EQ(Text(kPropCheckedText), c.checked) << c.flags;
        int16_t status = 0;
        const std::string unchecked = Text(kPropUncheckedText, &status);
        if (c.unchecked) {
            EXPECT_EQ(unchecked, c.unchecked);
        } else {
            EXPECT_EQ(status, kRequestNotAvailable);
        }
    }
}

TEST_F(FieldHandlersTest, ACheckGroupWhoseMembersDisagreeOnTabOrderIsMixed) {
    doc_->modeWord = kModeDesign;
    const uint16_t a = Check(kCheckBoxFlag, false), b = Check(kCheckBoxFlag, false);
    Group({a, b}, 0x02);
    // Only the first member takes part in the order.
    ObjectTableDescriptor *t = data_->objectTable;
    t->tabFirst = t->tabLast = a;
    Object(a).prevTab = 0;
    Object(a).nextTab = 0;
    ASSERT_TRUE(IsInTabOrder(a));
    ASSERT_FALSE(IsInTabOrder(b));
    const PropertyRequest r = Get(kPropTabOrder);
    EXPECT_EQ(r.value, -1);
    EXPECT_EQ(r.status, kRequestMixed);
    PaletteState *s = PaletteStateBlock();
    ASSERT_NE(s->snapshot, nullptr);
    EXPECT_EQ(s->snapshot->tabFirst, a);
    ASSERT_EQ(s->snapshot->entries.size(), 1u);
    EXPECT_EQ(s->snapshot->entries[0].object, a);
    // Both in the order: 1.
    Object(a).nextTab = b;
    Object(b).prevTab = a;
    Object(b).nextTab = 0;
    t->tabLast = b;
    EXPECT_EQ(Get(kPropTabOrder).value, 1);
}

TEST_F(FieldHandlersTest, ACalculatedFieldIsNeverCounted) {
    Box(kTotal);
    const PropertyRequest r = Get(kPropCounted);
    EXPECT_EQ(r.value, 1);
    EXPECT_EQ(recordStatus_, kRequestNotAvailable);
    Deselect();
    Box(kName);
    EXPECT_EQ(Get(kPropCounted).value, 0);
    EXPECT_EQ(recordStatus_, kRequestAnswered);
}

TEST_F(FieldHandlersTest, CountingABoxKeepsItsFieldsUsage) {
    const uint16_t a = Box(kName), b = Box(kName, true, 400), other = Box(kName, false, 800);
    const auto usage = [&] { return JoinGetField(file_->join, kName)->usage; };
    const uint16_t before = usage();
    for (const intptr_t value : {1, 1, 0}) {
        SCOPED_TRACE(value);
        Set(kPropCounted, value);
        for (uint16_t n : {a, b})
            EXPECT_EQ((Object(n).flags & kFieldCounted) != 0, value != 0);
        EXPECT_EQ(Object(other).flags & kFieldCounted, 0);
        // Counted twice is counted once.
        EXPECT_EQ(usage(), before + (value ? 2 : 0));
    }
}

TEST_F(FieldHandlersTest, AChoiceInTheFieldPanelRebindsTheSelectedBox) {
    HWND panel =
        CreateWindowExA(0, "PaletteTestWindow", "", WS_CHILD, 0, 0, 200, 120, frame_, HMENU(), HINSTANCE(), nullptr);
    struct Case {
        const char *what;
        const char *label; // null: the field's name
        int boxes;
        FieldID bound;
        const char *labelAfter;
    } cases[] = {
        {"named after its field", nullptr, 1, kName, "NAME"},
        {"named by the user", "Where", 1, kName, "Where"},
        {"several boxes", nullptr, 2, kTown, "TOWN"},
    };
    for (const Case &c : cases) {
        Deselect();
        const uint16_t n = Box(kTown);
        if (c.label)
            SendObjectMessage(&Object(n), ObjMsgLabelText, kMsgSet, reinterpret_cast<uintptr_t>(c.label));
        if (c.boxes > 1)
            Box(kCustNo);
        Set(2, intptr_t(panel.Value()));
        HWND list = GetDlgItem(panel, kFieldListControl);
        List(kPropTable);
        Get(2);
        SendMessageA(list, LB_SETCURSEL, WPARAM(FindListItemByData(list, kName)), 0);
        SendMessageA(panel, WM_COMMAND, WPARAM(1u << 16 | kFieldListControl), LPARAM(list.Value()));
        EXPECT_EQ(FieldID(SendObjectMessage(&Object(n), ObjMsgFieldRef, kMsgQuery, 0)), c.bound) << c.what;
        EXPECT_STREQ(FieldBoxLabel(&Object(n)), c.labelAfter) << c.what;
    }
    // Several objects take no table of their own.
    EXPECT_EQ(Set(kPropTable, 0x10000).status, kRequestNotAvailable);
}

TEST_F(FieldHandlersTest, TheValueListEditorAnswersWhetherItChangedTheList) {
    Box(kName);
    for (int accepted : {1, 0}) {
        g_editorRuns = accepted; // the stub answers what it finds here
        FormViewServices().editFieldValueList = [](DesignObject *) { return g_editorRuns; };
        EXPECT_EQ(Set(kPropValueList, 0).value, accepted);
    }
    // Several boxes: no editor.
    Box(kTown);
    FormViewServices().editFieldValueList = [](DesignObject *) { return ++g_editorRuns; };
    g_editorRuns = 0;
    Set(kPropValueList, 0);
    EXPECT_EQ(g_editorRuns, 0);
}

namespace {

std::vector<std::string> g_told;
int TellBox(HWND, const char *text, const char *, UINT) {
    g_told.push_back(text ? text : "");
    return IDOK;
}
// The editor's answers round by round: 0 cancelled, 1 accepted without a
// list, 2 accepted with a list of its own, 3 with values from PHOTO; the
// list stored as the editor stores it (-1: stored, but it cannot be read).
std::vector<int> g_rounds;
size_t g_round = 0;
int ScriptedEditor(DesignObject *o) {
    const int step = g_round < g_rounds.size() ? g_rounds[g_round] : 0;
    ++g_round;
    if (step == 2)
        return SetFieldObjectValueList(o, nullptr, GlobalAlloc(GHND, 8)) ? 1 : -1;
    if (step == 3) {
        const uint32_t ids[4] = {kPhoto, kNoField, kNoField, kNoField};
        return SetFieldObjectValueList(o, ids, HGLOBAL()) ? 1 : -1;
    }
    return step ? 1 : 0;
}
size_t Told(const char *part) {
    size_t n = 0;
    for (const std::string &t : g_told)
        n += t.find(part) != std::string::npos ? 1 : 0;
    return n;
}

} // namespace

// A list kind chosen for a box without a list runs the editor until the box
// has one, saying from the second round on that the kind needs values; a
// cancelled editor leaves no kind. Values from a picture field are kept
// but the user is told they cannot be listed.
TEST_F(FieldHandlersTest, AListKindRunsTheEditorUntilTheBoxHasAList) {
    const auto savedBox = MessageHooks().messageBox;
    MessageHooks().messageBox = TellBox;
    FormViewServices().editFieldValueList = ScriptedEditor;
    const uint16_t n = Box(kTown);
    auto DropList = [this](uint16_t box) {
        Object(box).flags &= uint16_t(~kFieldListKind);
        if (const uint32_t own = FieldDataWord(&Object(box), kFbValueList))
            GlobalFree(HGLOBAL::FromValue(own));
        SetFieldDataWord(&Object(box), kFbValueList, 0);
        SetFieldDataWord(&Object(box), kFbListFieldIds, kNoField);
    };
    struct Case {
        std::vector<int> rounds;
        size_t ran, toldNeeds, toldRefused;
        uint16_t kind;
    } cases[] = {
        {{2}, 1, 0, 0, kFieldListCombo}, {{1, 2}, 2, 1, 0, kFieldListCombo}, {{1, 1, 0}, 3, 2, 0, 0}, {{0}, 1, 0, 0, 0},
        {{3}, 1, 0, 1, kFieldListCombo},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "rounds " << c.rounds.size() << " first " << c.rounds[0]);
        DropList(n);
        g_rounds = c.rounds;
        g_round = 0;
        g_told.clear();
        Set(kPropListKind, 122);
        EXPECT_EQ(g_round, c.ran);
        EXPECT_EQ(Told("needs values"), c.toldNeeds);
        EXPECT_EQ(Told("cannot be listed"), c.toldRefused);
        EXPECT_EQ(g_told.size(), c.toldNeeds + c.toldRefused);
        EXPECT_EQ(Object(n).flags & kFieldListKind, c.kind);
        EXPECT_EQ(GetFieldObjectListKind(&Object(n)), c.kind);
    }
    // The editor asked for directly: a list from a picture field is refused
    // the same way, and the editor's answer stands.
    g_rounds = {3};
    g_round = 0;
    g_told.clear();
    DropList(n);
    EXPECT_EQ(Set(kPropValueList, 0).value, 1);
    EXPECT_EQ(Told("cannot be listed"), 1u);
    MessageHooks().messageBox = savedBox;
}

namespace {

// A picture field stand-in: kind 15, bound to the field in its kind data.
ObjectResult PictureFieldProc(DesignObject *o, uint16_t message, uint32_t flags, uintptr_t) {
    if (message == ObjMsgGetKind)
        return kKindPictureField;
    if (message == ObjMsgFieldRef && (flags & kMsgQuery))
        return ObjectResult(o->kindData);
    return 0;
}

} // namespace

TEST_F(FieldHandlersTest, TabsNameTheFieldCutToFitAndTheView) {
    FieldDescriptor longName{1, 10, -1, "ABCDEFGHIJKLMNOPQRST", 4, 4, 0, 0, 0};
    ATableDescriptor *table = JoinGetTable(file_->join, 1);
    std::vector<FieldDescriptor> fields;
    for (uint16_t i = 0; i < table->fieldCount; ++i)
        fields.push_back(table->fields[i].desc);
    fields.push_back(longName);
    ASSERT_EQ(JoinSetTableFields(table, fields.data(), int32_t(fields.size())), 1);
    const FieldID longField = 0x00010005;
    std::strcpy(data_->name, "Entry");
    struct Case {
        const char *what;
        std::vector<FieldID> boxes;
        bool picture;
        const char *tab;
    } cases[] = {
        {"a box of a calculated field", {kTotal}, false, "Calculated field TOTAL"},
        {"a box of an ordinary field", {kName}, false, "Field NAME"},
        {"two boxes", {kTotal, kName}, false, "Field "},
        {"a long field name", {longField}, false, "Field ABCDEFGHIJKLMNO"},
        {"a picture field", {longField}, true, "Picture field ABCDEFGHIJKLMN"},
    };
    for (const Case &c : cases) {
        Deselect();
        for (FieldID f : c.boxes) {
            if (c.picture) {
                const uint16_t n = Add(kKindPictureField, true);
                Object(n).proc = PictureFieldProc;
                Object(n).kindData = f;
            } else {
                Box(f);
            }
        }
        const PropertyRequest r = List(kTabListProperty);
        ASSERT_EQ(r.status, kRequestAnswered) << c.what;
        const std::vector<Read> tabs = ListItems();
        ASSERT_EQ(tabs.size(), 2u) << c.what;
        EXPECT_EQ(tabs[0].text, c.tab) << c.what;
        EXPECT_EQ(tabs[0].value, 2u) << c.what;
        EXPECT_EQ(tabs[1].text, "Form Entry") << c.what;
        EXPECT_EQ(tabs[1].value, 16u) << c.what;
    }
    // The stored name is not cut.
    EXPECT_STREQ(JoinGetField(file_->join, longField)->desc.name, "ABCDEFGHIJKLMNOPQRST");
}

TEST_F(FieldHandlersTest, MacroListsOfADocumentWithoutMacros) {
    Box(kName);
    const PropertyRequest r = List(111);
    ASSERT_EQ(r.status, kRequestAnswered);
    const std::vector<Read> items = ListItems();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].text, "");
    EXPECT_EQ(items[0].value, 0u);
}

TEST_F(FieldHandlersTest, FormatListsComeFromTheHiddenFormatDialog) {
    HWND dialog = NewFormatStandIn();
    HWND pictures =
        CreateWindowExA(0, "LISTBOX", "", WS_CHILD, 0, 0, 10, 10, dialog, HMENU::FromValue(150u), HINSTANCE(), nullptr);
    for (const char *p : {"0", "0.00", "#,##0"})
        SendMessageA(pictures, LB_SETITEMDATA, WPARAM(SendMessageA(pictures, LB_ADDSTRING, 0, LPARAM(p))), 7);
    CheckDlgButton(dialog, 104, BST_CHECKED);
    Box(kCustNo);
    StandInFormatDialog(dialog);
    struct Case {
        const char *what;
        std::vector<int> enabled;
        uint32_t stateFlags;
        size_t items;
    } cases[] = {
        {"number among several kinds", {101, 104, 105}, 0, 3},
        {"one kind alone", {104}, 0, 0},
        {"the dialog starting for a new format", {101, 104, 105}, 2, 0},
    };
    for (const Case &c : cases) {
        for (int id = 101; id <= 106; ++id)
            EnableWindow(GetDlgItem(dialog, id), std::count(c.enabled.begin(), c.enabled.end(), id) > 0);
        PaletteStateBlock()->stateFlags = c.stateFlags;
        const PropertyRequest r = List(kListFormatChoices);
        EXPECT_EQ(r.status, kRequestAnswered) << c.what;
        if (c.items == 0) {
            EXPECT_EQ(r.size, 0) << c.what;
            EXPECT_EQ(r.value, 0) << c.what;
            continue;
        }
        const std::vector<Read> items = ListItems();
        ASSERT_EQ(items.size(), c.items) << c.what;
        EXPECT_EQ(items[1].text, "0.00") << c.what;
        EXPECT_EQ(items[1].value, 7u) << c.what;
    }
    EndStandIn();
    DestroyWindow(dialog);
}

TEST_F(FieldHandlersTest, APaletteFormatReachesTheBoxesWhoseFieldTypesItCovers) {
    InstallDisplayFormatTable();
    const uint16_t name = Box(kName), number = Box(kCustNo), photo = Box(kPhoto);
    // The dialog's record: a compiled constant, for text and number fields,
    // as an own format.
    int32_t length = 0;
    std::vector<uint8_t> record = ConstantFormatRecord(&length);
    FormatDialogState state;
    state.format = record.data();
    state.kind = 0x4000 | 0x0003;
    HWND dialog = FormatDialogStandIn(&state);
    auto format = [&](uint16_t n) { return uint16_t(SendObjectMessage(&Object(n), ObjMsgDisplayFormat, 0x24008, 0)); };
    StandInFormatDialog(dialog);
    EXPECT_EQ(ApplyPaletteFormatToSelection(1), 0);
    EXPECT_EQ(ApplyPaletteFormatToSelection(0), 1);
    EXPECT_EQ(format(name), 0x8001);
    EXPECT_EQ(format(number), 0x8001);
    EXPECT_EQ(format(photo), 0);
    // The same format again changes nothing.
    StandInFormatDialog(dialog);
    EXPECT_EQ(ApplyPaletteFormatToSelection(0), 0);
    EndStandIn();
    DestroyWindow(dialog);
    // The panel set loads the format the boxes share into the hidden
    // dialog, as their own format; a number beyond the table loads none.
    Object(photo).selected = false;
    PaletteState *s = PaletteStateBlock();
    Get(kPanelSetProperty);
    ASSERT_TRUE(s->formatDialog);
    EXPECT_EQ(s->formatParameter.kind & 0x4000, 0x4000);
    EXPECT_EQ(std::memcmp(s->formatCopy, record.data(), kDisplayFormatHeader + size_t(length)), 0);
    for (uint16_t n : {name, number})
        SendObjectMessage(&Object(n), ObjMsgDisplayFormat, kMsgSet | 0x0008, 9);
    EXPECT_EQ(format(name), 0x8009);
    Get(kPanelSetProperty);
    EXPECT_EQ(s->summary.formatWord, 9u);
    const std::vector<uint8_t> none(sizeof s->formatCopy);
    EXPECT_EQ(std::memcmp(s->formatCopy, none.data(), none.size()), 0);
}

TEST_F(FieldHandlersTest, ValueFontsOfTheSelectedBoxes) {
    const uint16_t a = Box(kName), b = Box(kTown, true, 800);
    auto font = [&](uint16_t n) {
        uint32_t words[6] = {};
        SendObjectMessage(&Object(n), ObjMsgFont, kMsgQuery, reinterpret_cast<uintptr_t>(words));
        return std::pair<int32_t, uint16_t>{int32_t(words[0]), uint16_t(words[1] >> 16)};
    };
    Set(kPropTextSize, 0);
    Set(kPropTextSize, 12);
    for (uint16_t n : {a, b})
        EXPECT_EQ(font(n).first, 240) << n;
    EXPECT_EQ(Get(kPropTextSize).value, 12);
    struct Case {
        intptr_t value;
        uint16_t bits;
    } cases[] = {{1, 0x0020}, {2, 0x0040}, {3, 0x2000}, {7, 0x0010}, {0, 0x0010}};
    for (const Case &c : cases) {
        Set(kPropTextAlign, c.value);
        EXPECT_EQ(font(a).second & 0x2070, c.bits) << c.value;
        EXPECT_EQ(Get(kPropTextAlign).value, c.value == 7 ? 0 : c.value) << c.value;
    }
    Set(kPropTextBold, 1);
    EXPECT_EQ(Get(kPropTextBold).value, 1);
    EXPECT_EQ(Get(kPropTextPlain).value, 0);
    Set(kPropTextPlain, 1);
    EXPECT_EQ(Get(kPropTextPlain).value, 1);
}

// A box shown as a list box, selected alone, offers no text alignment (its
// list control draws the rows); a combo kind, a box without a list and a
// list box selected with another box answer the alignment.
TEST_F(FieldHandlersTest, AListBoxAloneOffersNoTextAlignment) {
    struct Case {
        uint16_t listKind;
        bool withAnother;
        int16_t status;
    } cases[] = {{kFieldListBox, false, kRequestNotAvailable},
                 {kFieldListCombo, false, kRequestAnswered},
                 {0, false, kRequestAnswered},
                 {kFieldListBox, true, kRequestAnswered}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.listKind << " with another " << c.withAnother);
        Deselect();
        const uint16_t n = Box(kName);
        SetFieldDataWord(&Object(n), kFbListFieldIds, kTown);
        Object(n).flags = uint16_t((Object(n).flags & ~kFieldListKind) | c.listKind);
        ASSERT_EQ(GetFieldObjectListKind(&Object(n)) & kFieldListKind, c.listKind);
        if (c.withAnother)
            Box(kTown, true, 800);
        const PropertyRequest r = Get(kPropTextAlign);
        EXPECT_EQ(r.status, c.status);
        if (c.status == kRequestAnswered) {
            EXPECT_EQ(r.value, 0);
        }
    }
}

TEST_F(FieldHandlersTest, DecimalPlacesOfANumberPictureStopAtEight) {
    HWND dialog = NewFormatStandIn();
    HWND pictures = CreateWindowExA(0, "COMBOBOX", "", WS_CHILD | CBS_DROPDOWN, 0, 0, 100, 100, dialog,
                                    HMENU::FromValue(108u), HINSTANCE(), nullptr);
    // The pictures of the hidden dialog's number box; the second (with a
    // negative section) is chosen and shows two decimals.
    for (const char *p : {"0", "#,##0;(#,##0)", "#,##0", "0%", "#", "0.00", "0.00e+00"})
        SendMessageA(pictures, CB_ADDSTRING, 0, LPARAM(p));
    SendMessageA(pictures, CB_SETCURSEL, 1, 0);
    SetWindowTextA(pictures, "#,##0.00;(#,##0.00)");
    CheckDlgButton(dialog, 104, BST_CHECKED);
    Box(kCustNo);
    StandInFormatDialog(dialog);
    EXPECT_EQ(Get(kPropFormatKind).value, 104);
    EXPECT_EQ(Get(kPropFormatDecimals).value, 2);
    for (intptr_t asked : {8, 9}) {
        Set(kPropFormatDecimals, asked);
        EXPECT_EQ(Get(kPropFormatDecimals).value, 8) << asked;
    }
    char text[100] = {};
    GetWindowTextA(pictures, text, sizeof text);
    EXPECT_STREQ(text, "#,##0.00000000;(#,##0.00000000)");
    // With one kind left the format group is not offered.
    for (int id = 102; id <= 106; ++id)
        EnableWindow(GetDlgItem(dialog, id), id == 104);
    EnableWindow(GetDlgItem(dialog, 101), FALSE);
    EXPECT_EQ(Get(kPropFormatDecimals).status, kRequestNotAvailable);
    EndStandIn();
    DestroyWindow(dialog);
}

TEST_F(FieldHandlersTest, DatePartsAndTheClockOfTheHiddenDialog) {
    HWND dialog = CreateWindowExA(0, "PaletteTestWindow", "", WS_OVERLAPPEDWINDOW, 0, 0, 300, 300, HWND(), HMENU(),
                                  HINSTANCE(), nullptr);
    auto control = [&](const char *cls, int id, DWORD style) {
        return CreateWindowExA(0, cls, "", WS_CHILD | style, 0, 0, 100, 100, dialog, HMENU::FromValue(uint32_t(id)),
                               HINSTANCE(), nullptr);
    };
    for (int id : {101, 102, 103, 110, 111, 120, 121, 122, 123})
        control("BUTTON", id, BS_AUTORADIOBUTTON);
    for (int id = 125; id <= 128; ++id) {
        HWND box = control("COMBOBOX", id, CBS_DROPDOWNLIST);
        for (const char *entry : {"", "a", "b", "c"})
            SendMessageA(box, CB_ADDSTRING, 0, LPARAM(entry));
        SendMessageA(box, CB_SETCURSEL, WPARAM(id - 125), 0);
    }
    for (int id : {112, 113, 118})
        control("EDIT", id, 0);
    SetDlgItemTextA(dialog, 112, "am");
    Box(kName);
    StandInFormatDialog(dialog);
    // Month-day-year: the parts are month (126), day (127), year (128).
    CheckDlgButton(dialog, 102, BST_CHECKED);
    CheckDlgButton(dialog, 121, BST_CHECKED);
    struct Case {
        uint16_t order;
        intptr_t first, second, third;
    } cases[] = {{121, 1, 2, 3}, {120, 2, 1, 3}, {122, 3, 1, 2}};
    for (const Case &c : cases) {
        CheckRadioButton(dialog, 120, 122, c.order);
        EXPECT_EQ(Get(kPropDatePartFirst).value, c.first) << c.order;
        EXPECT_EQ(Get(kPropDatePartFirst + 1).value, c.second) << c.order;
        EXPECT_EQ(Get(kPropDatePartLast).value, c.third) << c.order;
    }
    EXPECT_EQ(Get(kPropWeekday).value, 0);
    Set(kPropWeekday, 2);
    EXPECT_EQ(SendDlgItemMessageA(dialog, 125, CB_GETCURSEL, 0, 0), 2);
    // In pattern mode the parts are not offered.
    CheckDlgButton(dialog, 123, BST_CHECKED);
    EXPECT_EQ(Get(kPropWeekday).status, kRequestNotAvailable);
    // A time format: the clock and the suffixes.
    CheckRadioButton(dialog, 101, 103, 103);
    CheckRadioButton(dialog, 110, 111, 111);
    EXPECT_EQ(Get(kPropClock).value, 1);
    EXPECT_EQ(Text(kPropSuffixFirst), "am");
    Set(kPropClock, 0);
    EXPECT_EQ(IsDlgButtonChecked(dialog, 110), BST_CHECKED);
    Set(kPropSuffixFirst, reinterpret_cast<intptr_t>(" h"));
    EXPECT_EQ(Text(kPropSuffixFirst), " h");
    EndStandIn();
    DestroyWindow(dialog);
}

TEST_F(FieldHandlersTest, ANumberFormatWithoutAPictureTakesTheLocalesDecimals) {
    HWND dialog = NewFormatStandIn();
    HWND pictures = CreateWindowExA(0, "COMBOBOX", "", WS_CHILD | CBS_DROPDOWN, 0, 0, 100, 100, dialog,
                                    HMENU::FromValue(108u), HINSTANCE(), nullptr);
    HWND descriptions = CreateWindowExA(0, "LISTBOX", "", WS_CHILD, 0, 0, 100, 100, dialog, HMENU::FromValue(150u),
                                        HINSTANCE(), nullptr);
    // The two locale pictures and a description of another.
    const std::string whole = LoadTextString(kLocalePictureDescription);
    const std::string decimals = LoadTextString(kLocalePictureDescription + 1);
    ASSERT_FALSE(decimals.empty());
    const struct {
        const char *picture;
        std::string description;
        intptr_t data;
    } entries[] = {{"#,##0", whole, 1}, {"#,##0.00", decimals, 2}, {"0%", "Percent", 7}};
    for (const auto &e : entries) {
        SendMessageA(pictures, CB_SETITEMDATA, WPARAM(SendMessageA(pictures, CB_ADDSTRING, 0, LPARAM(e.picture))),
                     LPARAM(e.data));
        SendMessageA(descriptions, LB_SETITEMDATA,
                     WPARAM(SendMessageA(descriptions, LB_ADDSTRING, 0, LPARAM(e.description.c_str()))),
                     LPARAM(e.data));
    }
    CheckDlgButton(dialog, 104, BST_CHECKED);
    Box(kCustNo);
    StandInFormatDialog(dialog);
    struct Case {
        int selected;     // the box's entry before (-1 none)
        const char *text; // typed into the box when nothing is selected
        intptr_t pick;    // property 297 after the kind is asked
    } cases[] = {{-1, "", 2}, {2, "0%", 7}, {-1, "0.0", -1}};
    for (const Case &c : cases) {
        SendMessageA(pictures, CB_SETCURSEL, WPARAM(c.selected), 0);
        if (c.selected < 0)
            SetWindowTextA(pictures, c.text);
        EXPECT_EQ(Get(kPropFormatKind).value, 104) << c.selected << " " << c.text;
        EXPECT_EQ(Get(kPropFormatPick).value, c.pick) << c.selected << " " << c.text;
    }
    EndStandIn();
    DestroyWindow(dialog);
}

TEST_F(FieldHandlersTest, TheProgramsDefaultDatePatternsAreMarkedInTheDateList) {
    // The program's two patterns, as the settings give them (read once and
    // kept).
    const int32_t keys[] = {IDK_SHORT_DATE_PATTERN, IDK_LONG_DATE_PATTERN};
    CloseSettings(); // opened afresh for this test's program directory
    ASSERT_NE(WriteIniString(keys[0], "M/D/YY"), 0);
    ASSERT_NE(WriteIniString(keys[1], "DDDD, MMMM D, YYYY"), 0);
    ResetDatePatterns();
    ASSERT_STREQ(GetShortDatePattern(), "M/D/YY");
    ASSERT_STREQ(GetLongDatePattern(), "DDDD, MMMM D, YYYY");
    const DataLibrary library; // the samples are formatted through it
    ASSERT_EQ(library.started, 0);
    char shortSample[100] = {}, longSample[100] = {};
    ASSERT_TRUE(FormatSampleWithPattern(GetShortDatePattern(), shortSample, sizeof shortSample, nullptr));
    ASSERT_TRUE(FormatSampleWithPattern(GetLongDatePattern(), longSample, sizeof longSample, nullptr));
    ASSERT_STRNE(shortSample, longSample);
    std::string longUpper = longSample;
    for (char &ch : longUpper)
        ch = char(std::toupper(static_cast<unsigned char>(ch)));
    HWND dialog = NewFormatStandIn();
    HWND samples =
        CreateWindowExA(0, "LISTBOX", "", WS_CHILD, 0, 0, 10, 10, dialog, HMENU::FromValue(154u), HINSTANCE(), nullptr);
    struct Entry {
        std::string text;
        bool marked;
    } entries[] = {{"13th of nowhere", false}, {shortSample, true}, {longUpper, true}, {"Q1", false}};
    for (uint32_t i = 0; i < 4; ++i)
        SendMessageA(samples, LB_SETITEMDATA,
                     WPARAM(SendMessageA(samples, LB_ADDSTRING, 0, LPARAM(entries[i].text.c_str()))), LPARAM(i + 1));
    CheckDlgButton(dialog, 102, BST_CHECKED);
    Box(kName);
    StandInFormatDialog(dialog);
    ASSERT_EQ(List(kListFormatChoices).status, kRequestAnswered);
    // Read here: the marked items' trailing words are not zero. Each item:
    // its text, value, marker and three words.
    const auto *block = reinterpret_cast<const uint8_t *>(listBuffer_.data());
    ASSERT_EQ(Word(block + 8), 4u);
    const uint8_t *p = block + 36;
    for (uint32_t i = 0; i < 4; ++i) {
        const std::string text = reinterpret_cast<const char *>(p);
        ASSERT_EQ(text, entries[i].text);
        p += text.size() + 1;
        EXPECT_EQ(Word(p), i + 1) << text;
        EXPECT_EQ(Word(p + 4), entries[i].marked ? 32217u : 0u) << text;
        EXPECT_EQ(Word(p + 8), 0u) << text;
        EXPECT_EQ(Word(p + 12), entries[i].marked ? AppState().languageModule.Value() : 0u) << text;
        EXPECT_EQ(Word(p + 16), entries[i].marked ? 4u : 0u) << text;
        p += 20;
    }
    EndStandIn();
    DestroyWindow(dialog);
    for (int32_t key : keys)
        WriteIniString(key, nullptr);
    ResetDatePatterns();
}

static FieldID g_definedField = 0;
static std::vector<FieldID> g_definedFrom;

TEST_F(FieldHandlersTest, ANewFieldFromTheDefinitionDialogBindsTheBox) {
    FieldHandlerServices().defineField = [](FieldID field, TableID) {
        g_definedFrom.push_back(field);
        return g_definedField;
    };
    HWND panel =
        CreateWindowExA(0, "PaletteTestWindow", "", WS_CHILD, 0, 0, 200, 120, frame_, HMENU(), HINSTANCE(), nullptr);
    struct Case {
        const char *what;
        FieldID given, bound;
    } cases[] = {
        {"a field of the table", kTown, kTown},
        {"cancelled", 0, kName},
        {"a picture field for a field box", kPhoto, kName},
        {"no such field", 0x00010009, kName},
    };
    for (const Case &c : cases) {
        Deselect();
        const uint16_t n = Box(kName);
        Set(2, intptr_t(panel.Value()));
        Get(2); // the panel becomes the current one
        g_definedField = c.given;
        g_definedFrom.clear();
        Set(kPropNewField, 0);
        EXPECT_EQ(g_definedFrom, std::vector<FieldID>{kName}) << c.what;
        EXPECT_EQ(FieldID(SendObjectMessage(&Object(n), ObjMsgFieldRef, kMsgQuery, 0)), c.bound) << c.what;
    }
    // Several boxes: the dialog is not run.
    g_definedFrom.clear();
    Box(kTown);
    Set(kPropNewField, 0);
    EXPECT_TRUE(g_definedFrom.empty());
    FieldHandlerServices().defineField = nullptr;
    DestroyWindow(panel);
}

// The label's italic, underline and strike-out bits and the boxes' ruled
// flag go to every selected box, each alone, and come back agreed.
TEST_F(FieldHandlersTest, LabelStyleBitsAndRulingReachEverySelectedBox) {
    const uint16_t a = Box(kName), b = Box(kTown, true, 800);
    SetLabelFont(a, 200, 0);
    SetLabelFont(b, 200, 0);
    struct Case {
        uint16_t id;
        uint16_t bit;
    } cases[] = {{kPropLabelItalic, 0x0002}, {kPropLabelUnderline, 0x0004}, {kPropLabelStrikeOut, 0x0008}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        Set(c.id, 1);
        for (uint16_t n : {a, b})
            EXPECT_EQ(LabelFont(n).fontFlags & 0x000E, c.bit) << n;
        EXPECT_EQ(Get(c.id).value, 1);
        Set(c.id, 0);
        for (uint16_t n : {a, b})
            EXPECT_EQ(LabelFont(n).fontFlags & 0x000E, 0) << n;
        EXPECT_EQ(Get(c.id).value, 0);
    }
    for (intptr_t value : {1, 0}) {
        Set(kPropRuled, value);
        for (uint16_t n : {a, b})
            EXPECT_EQ((Object(n).flags & 0x0010) != 0, value != 0) << n;
        Get(kPanelSetProperty);
        EXPECT_EQ(Get(kPropRuled).value, value);
    }
    // One box ruled, the other not: mixed.
    Object(a).flags |= 0x0010;
    Get(kPanelSetProperty);
    EXPECT_EQ(Get(kPropRuled).status, kRequestMixed);
}

// Property 298 opens the format detail dialog (template 32729, the clock
// suffixes among its controls) over the hidden format dialog.
TEST_F(FieldHandlersTest, TheFormatDetailEntryOpensItsDialog) {
    Box(kName);
    Get(kPanelSetProperty);
    ASSERT_TRUE(PaletteStateBlock()->formatDialog);
    int opened = 0;
    bool suffixes = false;
    testkit::Respond("the format detail dialog", [&] {
        ++opened;
        HWND d = testkit::ActiveDialog();
        suffixes = GetDlgItem(d, 112) && GetDlgItem(d, 113);
        testkit::PressButton(IDCANCEL);
    });
    Set(kPropFormatDetail, 0);
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(suffixes);
    testkit::ClearResponses();
}

// The palette window names the format kinds as the hidden dialog's buttons
// do, without their mnemonic marks, and a kind picked by those words is
// the one chosen.
TEST_F(FieldHandlersTest, ThePalettesFormatRowShowsTheKindsWithoutMnemonics) {
    HWND dialog = NewFormatStandIn();
    const char *const kinds[] = {"&No format", "&Date", "&Time", "N&umber", "&Text", "&&Other"};
    for (int id = 101; id <= 106; ++id)
        SetWindowTextA(GetDlgItem(dialog, id), kinds[id - 101]);
    Box(kCustNo);
    StandInFormatDialog(dialog);
    SyncPropertiesPalette(0);
    ShowPropertiesPalette();
    ASSERT_NE(Bridge().paletteId, -1);
    // The dialog's first kind is the one shown for a box without a format.
    EXPECT_EQ(PaletteRowValue("Format"), "No format");
    EXPECT_FALSE(PickInPalette("Format", "N&umber"));
    EXPECT_TRUE(PickInPalette("Format", "&Other"));
    EndStandIn();
    HidePropertiesPalette();
    DestroyWindow(dialog);
}
