// A field shown as check boxes or radio buttons through the value
// definition from the design view's context menu, and turned back into a
// field box; what is made is saved and read back. The members table of the
// form view's fixtures: NAME, a true/false ACTIVE and TOWN (Arendal,
// Bergen, Tromso).
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "kestrane/dbcore/docfile/docfile.h"
#include "kestrane/dialogs/button_conversions.h"
#include "kestrane/dialogs/check_radio_dialog.h"
#include "kestrane/dialogs/hooks.h"
#include "kestrane/dialogs/progress.h"
#include "kestrane/formview/checkbox.h"
#include "kestrane/formview/design_select.h"
#include "kestrane/formview/fieldbox.h"
#include "kestrane/formview/kinds.h"
#include "kestrane/formview/objtable.h"
#include "kestrane/grid/window/grid_window.h"
#include "kestrane/objects/geometry.h"
#include "kestrane/objects/group_objects.h"
#include "kestrane/objects/hooks.h"
#include "kestrane/objects/object_kinds.h"
#include "kestrane/objects/tracking.h"
#include "kestrane/objects/view_areas.h"
#include "kestrane/res/kestrane_commands.h"
#include "kestrane/res/kestrane_ids.h"
#include "kestrane/shell/resources.h"
#include "kestrane/viewsvc/current.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/winmgr/docopen.h"
#include "kestrane/winmgr/tests/winmgr_fixture.h"
#include "platform/kernel/memory.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "zvsqry01/join.h"

namespace {

namespace fs = std::filesystem;
using winmgr_test::Boxes;
using winmgr_test::ProgramTest;

// A button or box of the view as it stands.
struct ObjectSeen {
    uint16_t kind;
    bool checkBox;
    std::string label, on, off;
    RECT rect;
};

class ButtonConversionsTest : public ProgramTest {
  protected:
    void SetUp() override {
        ProgramTest::SetUp();
        ASSERT_TRUE(testkit::CopyFromBuild("zvsbo61.so")); // the status bar
        Start({});
        dir_ = fs::path(testkit::TempDir()) / "buttons";
        fs::create_directories(dir_);
        fs::copy_file(fs::path(KST_FORMVIEW_TEST_DATA) / "members.dbf", dir_ / "members.dbf",
                      fs::copy_options::overwrite_existing);
        Open((dir_ / "members.dbf").string());
        Command(IDM_DESIGN_MODE);
        ASSERT_TRUE(Doc()->modeWord & kModeDesign);
    }
    void TearDown() override {
        // Saving ran the progress gauge: its records go with this program.
        FreeProgressGaugeRecords();
        ProgramTest::TearDown();
    }
    void Open(const std::string &path) {
        frame_ = OpenDocumentFile(path.c_str());
        ASSERT_TRUE(frame_);
        testkit::PumpUntilIdle();
        view_ = GetDlgItem(frame_, kViewWindowId);
        ASSERT_TRUE(view_);
    }
    DocumentData *Doc() {
        ActivateDocumentWindow(view_);
        return ::Doc();
    }
    void Command(UINT id) {
        SendMessageA(AppState().mainFrame, WM_COMMAND, id, 0);
        testkit::PumpUntilIdle();
    }
    // The context menu's command on object index alone selected (the menu
    // sends it to the main frame).
    void ContextCommand(uint16_t index, UINT id) {
        Doc();
        DeselectAllObjects();
        ASSERT_EQ(SelectDesignObject(index, 0), 1);
        SendMessageA(AppState().mainFrame, WM_COMMAND, id, 0);
        testkit::PumpUntilIdle();
    }
    uint32_t Field(const char *name) { return JoinFindFieldByName(Doc()->join, name, 1); }
    static uint16_t Kind(DesignObject *o) { return uint16_t(SendObjectMessage(o, ObjMsgGetKind, 0, 0)); }
    // The objects of kind bound to field, in drawing order.
    std::vector<uint16_t> Objects(uint16_t kind, uint32_t field) {
        Doc();
        std::vector<uint16_t> out;
        const ObjectTableDescriptor *t = CurrentObjectTable();
        for (uint16_t i = t ? t->firstObject : 0; i; i = ObjectAt(i)->nextObject) {
            DesignObject *o = ObjectAt(i);
            if (Kind(o) == kind && uint32_t(SendObjectMessage(o, ObjMsgFieldRef, kMsgQuery, 0)) == field)
                out.push_back(i);
        }
        return out;
    }
    // The buttons bound to field, in drawing order, a group's members in
    // the group's place.
    std::vector<ObjectSeen> Buttons(uint32_t field) {
        std::vector<ObjectSeen> out;
        std::vector<DesignObject *> buttons;
        for (uint16_t i : Objects(ObjCheckBox, field))
            buttons.push_back(ObjectAt(i));
        for (uint16_t g : Objects(ObjGroup, field))
            for (const GroupMember &m : GroupMembers(ObjectAt(g)))
                buttons.push_back(m.object);
        for (DesignObject *o : buttons) {
            SetAreaOriginFromRef(o->area);
            out.push_back(ObjectSeen{ObjCheckBox, (o->flags & kCheckBoxFlag) != 0, CheckBoxText(o, kCbLabelOffset),
                                     CheckBoxText(o, kCbOnTextOffset), CheckBoxText(o, kCbOffTextOffset),
                                     GetObjectRect(o)});
        }
        return out;
    }
    // A radio-button group without members added in area, as drawn: its
    // index (0 when the page is full).
    static uint16_t AddEmptyRadioGroup(const AreaRef &area) {
        DesignObject templ{};
        SetObjectKindProc(ObjCheckGroup, &templ);
        templ.rect = RECT{600, 700, 3000, 2000};
        templ.flags = kGroupRadioButtons;
        return AddDesignObject(templ, 0, area);
    }
    // The groups of the view (drawing order) and their members' on-texts.
    std::vector<uint16_t> Groups() {
        Doc();
        std::vector<uint16_t> out;
        const ObjectTableDescriptor *t = CurrentObjectTable();
        for (uint16_t i = t ? t->firstObject : 0; i; i = ObjectAt(i)->nextObject)
            if (Kind(ObjectAt(i)) == ObjGroup)
                out.push_back(i);
        return out;
    }
    static std::vector<std::string> MemberValues(uint16_t group) {
        std::vector<std::string> out;
        for (const GroupMember &m : GroupMembers(ObjectAt(group)))
            out.push_back(std::string(CheckBoxText(m.object, kCbOnTextOffset)) +
                          ((m.object->flags & kCheckBoxFlag) ? "+" : ""));
        return out;
    }
    // TOWN's box turned into a group of style holding one button per town;
    // the group's index and its members'.
    uint16_t TownGroup(uint16_t style, std::vector<uint16_t> *members) {
        const uint32_t town = Field("TOWN");
        const uint16_t box = Objects(ObjField, town)[0];
        SetFieldDataWord(ObjectAt(box), kFbListFieldIds, town);
        const uint16_t group = ConvertToButtonObjects(box, style);
        members->clear();
        if (group && Kind(ObjectAt(group)) == ObjGroup)
            for (const GroupMember &m : GroupMembers(ObjectAt(group)))
                members->push_back(m.index);
        return group;
    }
    // Saves the document beside the table and opens the saved file.
    void SaveAndReopen() {
        const fs::path saved = dir_ / "members.ksr";
        ADocumentFile *doc = FindOpenDocument(Doc()->join);
        ASSERT_NE(doc, nullptr);
        ASSERT_EQ(SaveDocumentFile(doc, saved.string().c_str()), 0);
        Open(saved.string());
        Command(IDM_DESIGN_MODE);
    }

    fs::path dir_;
    HWND frame_{}, view_{};
};

// Chooses field in the dialog's field list, as a click there does.
void ChooseField(HWND dialog, uint32_t field) {
    HWND fields = GetDlgItem(dialog, kCheckRadioFieldList);
    for (LRESULT i = 0, n = SendMessageA(fields, LB_GETCOUNT, 0, 0); i < n; ++i)
        if (uint32_t(SendMessageA(fields, LB_GETITEMDATA, WPARAM(i), 0)) == field)
            SendMessageA(fields, LB_SETCURSEL, WPARAM(i), 0);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kCheckRadioFieldList, LBN_SELCHANGE), LPARAM(fields.Value()));
}

// The value grid of the dialog in front.
HWND DialogGrid() { return FindWindowExA(testkit::ActiveDialog(), HWND(), GridWindowClassName(), nullptr); }
std::string Cell(HWND grid, int32_t column, int32_t row) {
    std::string text;
    SendMessageA(grid, kGwGetText, GridMakeLong(column, row), LPARAM(&text));
    return text;
}
void Type(HWND grid, int32_t column, int32_t row, const char *text) {
    SendMessageA(grid, kGwEndEdit, 0, 0);
    SendMessageA(grid, kGwRow, WPARAM(row), 1);
    SendMessageA(grid, kGwColumn, WPARAM(column), 1);
    SendMessageA(grid, kGwSetText, 0, LPARAM(text));
}

TEST_F(ButtonConversionsTest, AFieldsValuesBecomeRadioButtonsThatAreSavedAndReadBack) {
    const uint32_t town = Field("TOWN");
    const std::vector<uint16_t> boxes = Objects(ObjField, town);
    ASSERT_EQ(boxes.size(), 1u);
    // TOWN's box lists TOWN's own values.
    SetFieldDataWord(ObjectAt(boxes[0]), kFbListFieldIds, town);
    SetAreaOriginFromRef(ObjectAt(boxes[0])->area);
    const RECT was = GetObjectRect(ObjectAt(boxes[0]));
    std::vector<std::string> grid;
    testkit::Respond("the radio-button values", [&] {
        HWND g = DialogGrid();
        ASSERT_TRUE(g);
        EXPECT_EQ(SendMessageA(g, kGwCount, 1, 0), 2) << "radio buttons: value and label";
        for (int32_t row = 0; row < 5; ++row)
            grid.push_back(Cell(g, 0, row) + "|" + Cell(g, 1, row));
        Type(g, 1, 2, "Bergen (west)");
        testkit::PressButton(IDOK);
    });
    ContextCommand(boxes[0], IDM_RADIO_BUTTONS);
    EXPECT_EQ(grid, (std::vector<std::string>{"|", "Arendal|Arendal", "Bergen|Bergen", "Tromso|Tromso", "|"}));
    EXPECT_TRUE(Objects(ObjField, town).empty()) << "the box is replaced";
    std::vector<ObjectSeen> made = Buttons(town);
    ASSERT_EQ(made.size(), 3u);
    const char *const labels[] = {"Arendal", "Bergen (west)", "Tromso"};
    const char *const values[] = {"Arendal", "Bergen", "Tromso"};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_FALSE(made[i].checkBox) << i;
        EXPECT_EQ(made[i].label, labels[i]);
        EXPECT_EQ(made[i].on, values[i]);
        EXPECT_EQ(made[i].off, "");
        if (i == 0) {
            EXPECT_EQ(made[i].rect.left, was.left);
            EXPECT_EQ(made[i].rect.top, was.top);
        } else {
            EXPECT_TRUE(made[i].rect.top >= made[i - 1].rect.bottom || made[i].rect.left > made[i - 1].rect.left)
                << "below the one before, or in the next column: " << i;
        }
    }
    const std::vector<uint16_t> groups = Objects(ObjGroup, town);
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(SingleSelectedObject(), groups[0]) << "the buttons' group is selected";

    SaveAndReopen();
    const std::vector<ObjectSeen> back = Buttons(Field("TOWN"));
    ASSERT_EQ(back.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(back[i].label, labels[i]);
        EXPECT_EQ(back[i].on, values[i]);
        EXPECT_EQ(std::memcmp(&back[i].rect, &made[i].rect, sizeof(RECT)), 0) << i;
    }
    EXPECT_TRUE(Boxes().empty()) << (Boxes().empty() ? "" : Boxes()[0]);
}

TEST_F(ButtonConversionsTest, ACheckBoxIsDefinedChangedToARadioButtonAndTurnedBackIntoABox) {
    const uint32_t active = Field("ACTIVE");
    std::vector<uint16_t> boxes = Objects(ObjField, active);
    ASSERT_EQ(boxes.size(), 1u);
    // No value in the grid: OK is refused with the check boxes' message and
    // the dialog stays; then one row.
    testkit::Respond("the check-box values", [&] {
        HWND g = DialogGrid();
        ASSERT_TRUE(g);
        EXPECT_EQ(SendMessageA(g, kGwCount, 1, 0), 3) << "check boxes: value, off value, label";
        testkit::PressButton(IDOK);
        testkit::PumpUntilIdle();
        ASSERT_TRUE(IsWindow(g)) << "the dialog stays open";
        Type(g, 0, 0, "T");
        Type(g, 1, 0, "F");
        Type(g, 2, 0, "Active");
        testkit::PressButton(IDOK);
    });
    ContextCommand(boxes[0], IDM_CHECK_BOXES);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0], LoadTextString(IDS_NO_CHECK_VALUES));
    std::vector<uint16_t> buttons = Objects(ObjCheckBox, active);
    ASSERT_EQ(buttons.size(), 1u);
    EXPECT_EQ(SingleSelectedObject(), buttons[0]) << "the one button is selected";
    std::vector<ObjectSeen> made = Buttons(active);
    EXPECT_TRUE(made[0].checkBox);
    EXPECT_EQ(made[0].on + "|" + made[0].off + "|" + made[0].label, "T|F|Active");

    // As a radio button the definition starts from the button's own row and
    // keeps the object.
    std::string firstRow;
    testkit::Respond("the radio-button values of the button", [&] {
        HWND g = DialogGrid();
        ASSERT_TRUE(g);
        firstRow = Cell(g, 0, 0) + "|" + Cell(g, 1, 0);
        testkit::PressButton(IDOK);
    });
    ContextCommand(buttons[0], IDM_RADIO_BUTTONS);
    EXPECT_EQ(firstRow, "T|Active");
    ASSERT_EQ(Objects(ObjCheckBox, active), buttons);
    made = Buttons(active);
    EXPECT_FALSE(made[0].checkBox);
    EXPECT_EQ(made[0].on + "|" + made[0].off + "|" + made[0].label, "T||Active");

    // Back to a field box whose only value is the button's.
    ContextCommand(buttons[0], IDM_FIELD_BOX);
    EXPECT_TRUE(Objects(ObjCheckBox, active).empty());
    boxes = Objects(ObjField, active);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(SingleSelectedObject(), boxes[0]);
    EXPECT_STREQ(FieldBoxLabel(ObjectAt(boxes[0])), "ACTIVE");

    SaveAndReopen();
    boxes = Objects(ObjField, Field("ACTIVE"));
    ASSERT_EQ(boxes.size(), 1u);
    HGLOBAL list = HGLOBAL::FromValue(FieldDataWord(ObjectAt(boxes[0]), kFbValueList));
    ASSERT_TRUE(list);
    const auto *p = static_cast<const uint8_t *>(GlobalLock(list));
    ASSERT_TRUE(p);
    EXPECT_EQ(p[0] | p[1] << 8, 1);
    EXPECT_EQ(p[2] | p[3] << 8, 2);
    EXPECT_STREQ(reinterpret_cast<const char *>(p + 4), "T");
    GlobalUnlock(list);
    EXPECT_EQ(ObjectListValues(ObjectAt(boxes[0])), (std::vector<std::string>{"T"}));
}

int g_answer = IDNO;
UINT g_boxStyle = 0;

// A value the field's type refuses is reported with Yes and No: No keeps
// the dialog open, Yes takes the value.
TEST_F(ButtonConversionsTest, ARefusedValueKeepsTheDialogOpenUnlessAccepted) {
    const uint32_t name = Field("NAME");
    const std::vector<uint16_t> boxes = Objects(ObjField, name);
    ASSERT_EQ(boxes.size(), 1u);
    const DialogHooks kept = DialogHooksTable();
    DialogHooksTable().checkFieldValue = [](uint32_t, const char *text) {
        return std::string(text) == "x" ? int32_t(32979) : int32_t(0);
    };
    g_answer = IDNO;
    MessageHooks().messageBox = [](HWND, const char *text, const char *, UINT style) {
        Boxes().push_back(text ? text : "");
        g_boxStyle = style;
        return g_answer;
    };
    bool stayed = false;
    testkit::Respond("a refused value", [&] {
        HWND g = DialogGrid();
        ASSERT_TRUE(g);
        Type(g, 0, 0, "ok");
        Type(g, 1, 0, "x"); // the off value
        testkit::PressButton(IDOK);
        testkit::PumpUntilIdle();
        stayed = IsWindow(g) != FALSE;
        g_answer = IDYES;
        testkit::PressButton(IDOK);
    });
    ContextCommand(boxes[0], IDM_CHECK_BOXES);
    DialogHooksTable() = kept;
    EXPECT_TRUE(stayed);
    ASSERT_EQ(Boxes().size(), 2u);
    EXPECT_EQ(Boxes()[0], LoadTextString(32979));
    EXPECT_EQ(g_boxStyle & MB_TYPEMASK, UINT(MB_YESNO));
    const std::vector<ObjectSeen> made = Buttons(name);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0].on + "|" + made[0].off, "ok|x");
}

// A value check that runs out of memory shows the low-memory text
// (system-modal, stop) and ends the dialog without a button.
TEST_F(ButtonConversionsTest, AValueCheckWithoutMemoryEndsTheDialog) {
    const uint32_t name = Field("NAME");
    const std::vector<uint16_t> boxes = Objects(ObjField, name);
    ASSERT_EQ(boxes.size(), 1u);
    const DialogHooks kept = DialogHooksTable();
    DialogHooksTable().checkFieldValue = [](uint32_t, const char *text) {
        return std::string(text) == "x" ? int32_t(kDbNoMemory) : int32_t(0);
    };
    const ShellMessageHooks messages = MessageHooks();
    MessageHooks().messageBoxWithHelp = nullptr;
    MessageHooks().messageBox = [](HWND, const char *text, const char *, UINT style) {
        Boxes().push_back(text ? text : "");
        g_boxStyle = style;
        return IDOK;
    };
    HWND dialog{};
    testkit::Respond("a check without memory", [&] {
        HWND g = DialogGrid();
        ASSERT_TRUE(g);
        dialog = testkit::ActiveDialog();
        Type(g, 0, 0, "x");
        // One OK ends it: a dialog left open would wait for an answer
        // that never comes.
        testkit::PressButton(IDOK);
    });
    ContextCommand(boxes[0], IDM_CHECK_BOXES);
    DialogHooksTable() = kept;
    MessageHooks() = messages;
    EXPECT_TRUE(dialog);
    EXPECT_FALSE(IsWindow(dialog));
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(g_boxStyle & (MB_ICONMASK | MB_SYSTEMMODAL), UINT(MB_ICONSTOP | MB_SYSTEMMODAL));
    EXPECT_TRUE(Buttons(name).empty());
    EXPECT_EQ(Objects(ObjField, name), boxes);
}

// Once the chosen field is one in a link, a later choice in the field list
// does not replace it, neither at once nor at OK.
TEST_F(ButtonConversionsTest, AFieldInALinkKeepsItsPlaceInTheChoice) {
    const uint32_t town = Field("TOWN"), name = Field("NAME");
    SetFieldDataWord(ObjectAt(Objects(ObjField, town)[0]), kFbListFieldIds, town);
    AFieldEntry *entry = JoinGetField(Doc()->join, town);
    ASSERT_NE(entry, nullptr);
    const AreaRef area = ObjectAt(Objects(ObjField, town)[0])->area;
    const uint16_t drawn = AddEmptyRadioGroup(area);
    ASSERT_NE(drawn, 0);
    testkit::Respond("a linked field chosen", [&] {
        HWND dialog = testkit::ActiveDialog();
        ChooseField(dialog, town);
        testkit::PressButton(kCheckRadioFieldValues);
        testkit::PumpUntilIdle();
        entry->options |= kFieldOptChanged20;
        ChooseField(dialog, name);
        testkit::PressButton(IDOK);
    });
    EXPECT_EQ(RunCheckRadioDefinitionDialog(ObjectAt(drawn), 0, kCheckRadioStyleOfObject), 1);
    entry->options &= ~uint32_t(kFieldOptChanged20);
    const std::vector<uint16_t> groups = Groups();
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(uint32_t(SendObjectMessage(ObjectAt(groups[0]), ObjMsgFieldRef, kMsgQuery, 0)), town);
    EXPECT_EQ(MemberValues(groups[0]), (std::vector<std::string>{"Arendal", "Bergen", "Tromso"}));
}

// Cancel leaves the object as it was, selected; the dialog opens only for
// field boxes and single buttons.
TEST_F(ButtonConversionsTest, CancelChangesNothingAndOtherKindsOpenNoDialog) {
    const uint32_t name = Field("NAME");
    const std::vector<uint16_t> boxes = Objects(ObjField, name);
    ASSERT_EQ(boxes.size(), 1u);
    testkit::Respond("cancel", [] { testkit::PressButton(IDCANCEL); });
    ContextCommand(boxes[0], IDM_CHECK_BOXES);
    EXPECT_EQ(Objects(ObjField, name), boxes);
    EXPECT_TRUE(Buttons(name).empty());
    EXPECT_EQ(SingleSelectedObject(), boxes[0]);
    EXPECT_EQ(testkit::PendingResponses(), 0u);
    // A box is already a field box; without a field's list there is
    // nothing to turn into buttons.
    EXPECT_EQ(ConvertButtonsToField(boxes[0]), boxes[0]);
    EXPECT_EQ(ConvertToButtonObjects(boxes[0], kButtonStyleCheck), 0);
    EXPECT_EQ(Objects(ObjField, name), boxes);
    EXPECT_EQ(CollectButtonValues(ObjectAt(boxes[0]), HGLOBAL()), HGLOBAL());
}

// A button group takes another button style; its own style, or a group
// without one, changes nothing.
TEST_F(ButtonConversionsTest, AGroupTakesOnlyAnotherButtonStyle) {
    Doc();
    struct Case {
        uint16_t flags, style;
        bool changed;
        uint16_t after;
    } cases[] = {
        {kButtonStyleCheck, kButtonStyleCheck, false, kButtonStyleCheck},
        {kButtonStyleCheck, kButtonStyleRadio, true, kButtonStyleRadio},
        {kButtonStyleRadio, kButtonStyleCheck, true, kButtonStyleCheck},
        {0, kButtonStyleRadio, false, 0},
    };
    for (const Case &c : cases) {
        DesignObject templ{};
        SetObjectKindProc(ObjGroup, &templ);
        templ.rect = RECT{100, 100, 2000, 1000};
        templ.flags = c.flags;
        const uint16_t group = AddDesignObject(templ, 0, ObjectAt(Objects(ObjField, Field("NAME"))[0])->area);
        ASSERT_NE(group, 0);
        EXPECT_EQ(ConvertToButtonObjects(group, c.style), c.changed ? group : 0) << c.flags << " " << c.style;
        EXPECT_EQ(ObjectAt(group)->flags & kButtonStyleBits, c.after);
        DeleteDesignObject(group, 0, 1);
    }
}

// On a full page nothing is replaced by what cannot be made.
TEST_F(ButtonConversionsTest, AFullPageKeepsTheObjectsThatCannotBeReplaced) {
    const uint32_t town = Field("TOWN"), name = Field("NAME");
    const uint16_t townBox = Objects(ObjField, town)[0], nameBox = Objects(ObjField, name)[0];
    SetFieldDataWord(ObjectAt(townBox), kFbListFieldIds, town);
    SetFieldDataWord(ObjectAt(nameBox), kFbListFieldIds, name);
    ConvertToButtonObjects(townBox, kButtonStyleRadio); // three, grouped
    ASSERT_EQ(Buttons(town).size(), 3u);
    DesignObject filler{};
    SetObjectKindProc(ObjRect, &filler);
    filler.rect = RECT{0, 0, 100, 100};
    const AreaRef area = ObjectAt(nameBox)->area;
    while (AddDesignObject(filler, 0, area))
        ;
    ASSERT_FALSE(Boxes().empty()) << "the page is full";
    EXPECT_EQ(ConvertToButtonObjects(nameBox, kButtonStyleCheck), 0);
    EXPECT_EQ(Objects(ObjField, name), std::vector<uint16_t>{nameBox});
    EXPECT_TRUE(Buttons(name).empty());
    ASSERT_EQ(Objects(ObjGroup, town).size(), 1u);
    EXPECT_EQ(ConvertButtonsToField(Objects(ObjGroup, town)[0]), 0);
    EXPECT_EQ(Buttons(town).size(), 3u);
    EXPECT_TRUE(Objects(ObjField, town).empty());
}

// Several buttons are grouped through the group maker when there is one.
TEST_F(ButtonConversionsTest, SeveralButtonsGoToTheGroupMakerWithTheirStyle) {
    const uint32_t town = Field("TOWN");
    const std::vector<uint16_t> boxes = Objects(ObjField, town);
    ASSERT_EQ(boxes.size(), 1u);
    SetFieldDataWord(ObjectAt(boxes[0]), kFbListFieldIds, town);
    static uint16_t s_style = 0;
    static int s_selected = 0;
    s_style = 0;
    DialogHooksTable().groupSelectedButtons = [](uint16_t style) {
        s_style = style;
        s_selected = View()->selectionCount;
        return uint16_t(0);
    };
    EXPECT_EQ(ConvertToButtonObjects(boxes[0], kButtonStyleCheck), 0);
    DialogHooksTable().groupSelectedButtons = nullptr;
    EXPECT_EQ(s_style, kButtonStyleCheck);
    EXPECT_EQ(s_selected, 3);
    const std::vector<ObjectSeen> made = Buttons(town);
    ASSERT_EQ(made.size(), 3u);
    EXPECT_TRUE(made[0].checkBox && made[1].checkBox && made[2].checkBox);
    EXPECT_TRUE(Objects(ObjField, town).empty());
}

// Several values make one closed check group of the buttons; it is saved
// and read back, takes the other style as a group (staying closed) and is
// defined again from its members' rows.
TEST_F(ButtonConversionsTest, SeveralValuesMakeACheckGroupThatIsSavedAndDefinedAgain) {
    const uint32_t town = Field("TOWN");
    const uint16_t box = Objects(ObjField, town)[0];
    SetFieldDataWord(ObjectAt(box), kFbListFieldIds, town);
    testkit::Respond("the check-box values", [] { testkit::PressButton(IDOK); });
    ContextCommand(box, IDM_CHECK_BOXES);
    std::vector<uint16_t> groups = Groups();
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(SingleSelectedObject(), groups[0]) << "the group alone is selected";
    EXPECT_EQ(ObjectAt(groups[0])->flags & (kGroupClosed | kGroupVariantBits), kGroupClosed | kGroupCheckBoxes);
    EXPECT_EQ(MemberValues(groups[0]), (std::vector<std::string>{"Arendal+", "Bergen+", "Tromso+"}));
    EXPECT_TRUE(Objects(ObjField, town).empty());
    EXPECT_TRUE(Objects(ObjCheckBox, town).empty()) << "the buttons stand in the group only";

    SaveAndReopen();
    groups = Groups();
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(MemberValues(groups[0]), (std::vector<std::string>{"Arendal+", "Bergen+", "Tromso+"}));
    // The style goes to the members (their check-box bit); the group's own
    // low bit, its closed state, stays.
    for (uint16_t style : {kButtonStyleRadio, kButtonStyleCheck, kButtonStyleRadio}) {
        EXPECT_EQ(ConvertToButtonObjects(groups[0], style), groups[0]);
        EXPECT_EQ(ObjectAt(groups[0])->flags & (kGroupClosed | kGroupVariantBits), kGroupClosed | style);
        const char *mark = style == kButtonStyleCheck ? "+" : "";
        EXPECT_EQ(MemberValues(groups[0]),
                  (std::vector<std::string>{std::string("Arendal") + mark, std::string("Bergen") + mark,
                                            std::string("Tromso") + mark}));
    }
    const uint16_t bergen = GroupMembers(ObjectAt(groups[0]))[1].index;

    // The rows come from the members; Bergen's row emptied drops it, a new
    // row adds Oslo after the others.
    std::vector<std::string> rows;
    testkit::Respond("the group's rows", [&] {
        HWND g = DialogGrid();
        ASSERT_TRUE(g);
        for (int32_t row = 0; row < 4; ++row)
            rows.push_back(Cell(g, 0, row) + "|" + Cell(g, 1, row));
        Type(g, 0, 1, "");
        Type(g, 1, 1, "");
        Type(g, 0, 3, "Oslo");
        Type(g, 1, 3, "Oslo");
        testkit::PressButton(IDOK);
    });
    ContextCommand(groups[0], IDM_RADIO_BUTTONS);
    EXPECT_EQ(rows, (std::vector<std::string>{"Arendal|Arendal", "Bergen|Bergen", "Tromso|Tromso", "|"}));
    groups = Groups();
    ASSERT_EQ(groups.size(), 1u) << "the old group went";
    EXPECT_EQ(ObjectAt(groups[0])->flags & (kGroupClosed | kGroupVariantBits), kGroupClosed | kButtonStyleRadio);
    EXPECT_EQ(MemberValues(groups[0]), (std::vector<std::string>{"Arendal", "Tromso", "Oslo"}));
    EXPECT_FALSE(ObjectAt(bergen)->proc && Kind(ObjectAt(bergen)) == ObjCheckBox &&
                 std::string(CheckBoxText(ObjectAt(bergen), kCbOnTextOffset)) == "Bergen")
        << "the dropped member is gone";

    SaveAndReopen();
    groups = Groups();
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(MemberValues(groups[0]), (std::vector<std::string>{"Arendal", "Tromso", "Oslo"}));
    EXPECT_TRUE(Boxes().empty()) << (Boxes().empty() ? "" : Boxes()[0]);
}

// A group's values are its members' in order; turned back into a field box
// the group and its members go and the box lists them.
TEST_F(ButtonConversionsTest, AGroupBecomesAFieldBoxListingItsMembersValues) {
    const uint32_t town = Field("TOWN");
    std::vector<uint16_t> members;
    const uint16_t group = TownGroup(kButtonStyleRadio, &members);
    ASSERT_EQ(members.size(), 3u);
    SetAreaOriginFromRef(ObjectAt(members[2])->area);
    const RECT last = GetObjectRect(ObjectAt(members[2]));

    HGLOBAL block = CollectButtonValues(ObjectAt(group), HGLOBAL());
    ASSERT_TRUE(block);
    const auto *p = static_cast<const uint8_t *>(GlobalLock(block));
    EXPECT_EQ(p[0] | p[1] << 8, 3);
    EXPECT_EQ(p[2] | p[3] << 8, 8) << "the longest, Arendal, and its NUL";
    EXPECT_STREQ(reinterpret_cast<const char *>(p + 4), "Arendal");
    EXPECT_STREQ(reinterpret_cast<const char *>(p + 12), "Bergen");
    EXPECT_STREQ(reinterpret_cast<const char *>(p + 20), "Tromso");
    GlobalUnlock(block);
    GlobalFree(block);

    ContextCommand(group, IDM_FIELD_BOX);
    EXPECT_TRUE(Groups().empty());
    for (uint16_t m : members)
        EXPECT_FALSE(ObjectAt(m)->proc && Kind(ObjectAt(m)) == ObjCheckBox) << m;
    const std::vector<uint16_t> boxes = Objects(ObjField, town);
    ASSERT_EQ(boxes.size(), 1u);
    SetAreaOriginFromRef(ObjectAt(boxes[0])->area);
    const RECT now = GetObjectRect(ObjectAt(boxes[0]));
    EXPECT_EQ(now.left, last.left);
    EXPECT_EQ(now.top, last.top);
    EXPECT_EQ(ObjectListValues(ObjectAt(boxes[0])), (std::vector<std::string>{"Arendal", "Bergen", "Tromso"}));
}

// Taking members out of a group: the chain closes over the gap and the
// group's ends follow; a stranger or a non-group changes nothing.
TEST_F(ButtonConversionsTest, DetachingMembersKeepsTheGroupsChainWhole) {
    const uint32_t town = Field("TOWN");
    std::vector<uint16_t> members;
    const uint16_t group = TownGroup(kButtonStyleCheck, &members);
    ASSERT_EQ(members.size(), 3u);
    const uint16_t name = Objects(ObjField, Field("NAME"))[0];
    EXPECT_EQ(DetachGroupMember(group, name), group) << "not a member";
    EXPECT_EQ(DetachGroupMember(name, members[0]), name) << "not a group";
    EXPECT_EQ(MemberValues(group).size(), 3u);
    struct Step {
        uint16_t member;
        std::vector<std::string> left;
    } steps[] = {
        {members[1], {"Arendal+", "Tromso+"}},
        {members[2], {"Arendal+"}},
        {members[0], {}},
    };
    for (const Step &s : steps) {
        EXPECT_EQ(DetachGroupMember(group, s.member), group);
        EXPECT_EQ(MemberValues(group), s.left);
        EXPECT_EQ(CurrentObjectTable()->firstObject, s.member) << "at the head of the drawing order";
        EXPECT_FALSE(ObjectAt(s.member)->selected);
        EXPECT_EQ(Objects(ObjCheckBox, town).front(), s.member);
    }
    EXPECT_EQ(ObjectAt(group)->kindData, 0u);
    EXPECT_EQ(Objects(ObjCheckBox, town).size(), 3u);
}

// The rows become buttons in design mode without records, drawing the
// layout alone; the document's own mode and drawing bits come back.
TEST_F(ButtonConversionsTest, ButtonsAreMadeInLayoutOnlyDesignAndTheModeComesBack) {
    const uint32_t town = Field("TOWN");
    const uint16_t box = Objects(ObjField, town)[0];
    SetFieldDataWord(ObjectAt(box), kFbListFieldIds, town);
    const uint16_t mode = uint16_t(kModeDesign | kModeRecordsShown);
    Doc()->modeWord = uint16_t((Doc()->modeWord & ~0x47) | mode);
    Doc()->displayFlags &= uint16_t(~kDisplayDesignWithoutData);
    static uint16_t s_mode, s_display;
    s_mode = s_display = 0xFFFF;
    DialogHooksTable().groupSelectedButtons = [](uint16_t) {
        s_mode = uint16_t(::Doc()->modeWord & 0x47);
        s_display = uint16_t(::Doc()->displayFlags & kDisplayDesignWithoutData);
        return uint16_t(0);
    };
    testkit::Respond("the radio-button values", [] { testkit::PressButton(IDOK); });
    ContextCommand(box, IDM_RADIO_BUTTONS);
    DialogHooksTable().groupSelectedButtons = nullptr;
    EXPECT_EQ(s_mode, kModeDesign) << "records hidden while the buttons are made";
    EXPECT_EQ(s_display, kDisplayDesignWithoutData);
    EXPECT_EQ(Doc()->modeWord & 0x47, mode);
    EXPECT_EQ(Doc()->displayFlags & kDisplayDesignWithoutData, 0);
    EXPECT_EQ(Buttons(town).size(), 3u);
}

// A button group drawn without members asks for its field: the table's
// fields are listed, the chosen field's values fill the grid, and OK puts
// a group of buttons bound to it in the drawn group's place.
TEST_F(ButtonConversionsTest, ANewGroupChoosesItsFieldAndTakesItsValues) {
    const uint32_t town = Field("TOWN");
    SetFieldDataWord(ObjectAt(Objects(ObjField, town)[0]), kFbListFieldIds, town);
    const AreaRef area = ObjectAt(Objects(ObjField, town)[0])->area;
    const uint16_t drawn = AddEmptyRadioGroup(area);
    ASSERT_NE(drawn, 0);
    SetAreaOriginFromRef(area);
    const RECT at = GetObjectRect(ObjectAt(drawn));
    bool shown = false, firstChosen = false, offered = false;
    std::vector<std::string> grid;
    testkit::Respond("the new group's values", [&] {
        HWND dialog = testkit::ActiveDialog();
        HWND fields = GetDlgItem(dialog, kCheckRadioFieldList);
        shown = IsWindowVisible(fields) && IsWindowVisible(GetDlgItem(dialog, kCheckRadioTableList));
        firstChosen = SendMessageA(fields, LB_GETCURSEL, 0, 0) == 0;
        ChooseField(dialog, town);
        offered = IsWindowEnabled(GetDlgItem(dialog, kCheckRadioFieldValues)) != FALSE;
        testkit::PressButton(kCheckRadioFieldValues);
        testkit::PumpUntilIdle();
        HWND g = DialogGrid();
        for (int32_t row = 0; row < 4; ++row)
            grid.push_back(Cell(g, 0, row));
        testkit::PressButton(IDOK);
    });
    EXPECT_EQ(RunCheckRadioDefinitionDialog(ObjectAt(drawn), 0, kCheckRadioStyleOfObject), 1);
    EXPECT_TRUE(shown) << "the table and field lists are offered";
    EXPECT_TRUE(firstChosen) << "a first field is chosen at once";
    EXPECT_TRUE(offered);
    EXPECT_EQ(grid, (std::vector<std::string>{"Arendal", "Bergen", "Tromso", ""}));
    const std::vector<uint16_t> groups = Groups();
    ASSERT_EQ(groups.size(), 1u) << "the drawn group is replaced";
    EXPECT_EQ(ObjectAt(groups[0])->flags & (kGroupClosed | kGroupVariantBits), kGroupClosed | kGroupRadioButtons);
    EXPECT_EQ(MemberValues(groups[0]), (std::vector<std::string>{"Arendal", "Bergen", "Tromso"}));
    EXPECT_EQ(uint32_t(SendObjectMessage(ObjectAt(groups[0]), ObjMsgFieldRef, kMsgQuery, 0)), town);
    DesignObject *first = GroupMembers(ObjectAt(groups[0])).front().object;
    SetAreaOriginFromRef(first->area);
    EXPECT_EQ(GetObjectRect(first).left, at.left);
    EXPECT_EQ(GetObjectRect(first).top, at.top);

    SaveAndReopen();
    ASSERT_EQ(Groups().size(), 1u);
    EXPECT_EQ(MemberValues(Groups()[0]), (std::vector<std::string>{"Arendal", "Bergen", "Tromso"}));
    EXPECT_TRUE(Boxes().empty()) << (Boxes().empty() ? "" : Boxes()[0]);
}

// A group drawn with the button-group tool goes through its own tracking
// message: the dialog opens with the field choice; cancelled, nothing of the
// drawn group stays; with a field chosen and OK, a group of its buttons
// stands where it was drawn.
TEST_F(ButtonConversionsTest, ADrawnGroupIsDefinedOrLeavesNothing) {
    const uint32_t town = Field("TOWN");
    SetFieldDataWord(ObjectAt(Objects(ObjField, town)[0]), kFbListFieldIds, town);
    const AreaRef area = ObjectAt(Objects(ObjField, town)[0])->area;
    const ObjectServiceHooks kept = ObjectServices();
    const auto count = [] {
        size_t n = 0;
        const ObjectTableDescriptor *t = CurrentObjectTable();
        for (uint16_t i = t ? t->firstObject : 0; i; i = ObjectAt(i)->nextObject)
            ++n;
        return n;
    };
    ObjectServices().defineDrawnButtonGroup = DefineDrawnButtonGroup;
    ObjectServices().trackRubberBand = [](DesignObject *o, uint32_t, uintptr_t) -> ObjectResult {
        o->rect = RECT{600, 700, 3000, 2000};
        return 0;
    };
    for (const bool ok : {false, true}) {
        const size_t objects = count();
        bool choiceShown = false;
        testkit::Respond("the drawn group's values", [&] {
            HWND dialog = testkit::ActiveDialog();
            HWND fields = GetDlgItem(dialog, kCheckRadioFieldList);
            choiceShown = IsWindowVisible(fields) != FALSE;
            if (!ok) {
                testkit::PressButton(IDCANCEL);
                return;
            }
            ChooseField(dialog, town);
            testkit::PressButton(kCheckRadioFieldValues);
            testkit::PumpUntilIdle();
            testkit::PressButton(IDOK);
        });
        DesignObject templ{};
        SetObjectKindProc(ObjGroup, &templ);
        templ.flags = kGroupRadioButtons;
        TrackingRequest request{};
        request.area = area;
        SetAreaOriginFromRef(area);
        EXPECT_EQ(SendObjectMessage(&templ, ObjMsgTrackCreate, kTrackEnd, reinterpret_cast<uintptr_t>(&request)), 0);
        EXPECT_TRUE(choiceShown) << ok;
        if (!ok) {
            EXPECT_TRUE(Groups().empty());
            EXPECT_EQ(count(), objects);
            continue;
        }
        const std::vector<uint16_t> groups = Groups();
        ASSERT_EQ(groups.size(), 1u);
        EXPECT_EQ(MemberValues(groups[0]), (std::vector<std::string>{"Arendal", "Bergen", "Tromso"}));
        EXPECT_EQ(uint32_t(SendObjectMessage(ObjectAt(groups[0]), ObjMsgFieldRef, kMsgQuery, 0)), town);
    }
    ObjectServices() = kept;
}

} // namespace
