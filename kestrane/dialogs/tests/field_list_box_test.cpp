// A field whose list stays on the view, in the running program: the members
// form of the form view's fixtures with TOWN's box a list of TOWN's own
// values (members_list.ksr beside a copy of members.dbf).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "kestrane/dbcore/records/record_edit.h"
#include "kestrane/dialogs/progress.h"
#include "kestrane/formview/fieldbox.h"
#include "kestrane/formview/fieldboxedit.h"
#include "kestrane/formview/objtable.h"
#include "kestrane/objects/object_kinds.h"
#include "kestrane/res/kestrane_commands.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/viewsvc/current.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/field_list.h"
#include "kestrane/viewsvc/viewmodes.h"
#include "kestrane/winmgr/docopen.h"
#include "kestrane/winmgr/tests/winmgr_fixture.h"
#include "platform/testkit/testkit.h"
#include "platform/user/user.h"
#include "zvsqry01/join.h"

namespace {

namespace fs = std::filesystem;
using winmgr_test::ProgramTest;

class FieldListBoxTest : public ProgramTest {
  protected:
    void TearDown() override {
        // Moving between records may run the progress gauge: its records go
        // with this program.
        FreeProgressGaugeRecords();
        ProgramTest::TearDown();
    }
    void Open() {
        const fs::path work = fs::path(testkit::TempDir()) / "members_list";
        fs::create_directories(work);
        for (const char *name : {"members_list.ksr", "members.dbf"})
            fs::copy_file(fs::path(KST_FORMVIEW_TEST_DATA) / name, work / name, fs::copy_options::overwrite_existing);
        Start({});
        frame_ = OpenDocumentFile((work / "members_list.ksr").string().c_str());
        ASSERT_TRUE(frame_);
        testkit::PumpUntilIdle();
        ASSERT_NE(Doc(), nullptr);
        town_ = JoinFindFieldByName(Doc()->join, "TOWN", 1);
        ASSERT_NE(town_, 0u);
    }
    // The list boxes on the view window.
    std::vector<HWND> ListBoxes() {
        std::vector<HWND> found;
        for (HWND c = GetWindow(Doc()->window, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
            if (GetDlgCtrlID(c) == kFieldListBoxId)
                found.push_back(c);
        return found;
    }
    std::string Chosen(HWND box) {
        char text[kListTextRoom] = "";
        SendMessageA(GetListControlOfWindow(box), kListMsgGetText, 0, reinterpret_cast<LPARAM>(text));
        return text;
    }
    std::string SelectedRow(HWND box) {
        const LRESULT at = SendMessageA(box, LB_GETCURSEL, 0, 0);
        char text[kListTextRoom] = "";
        if (at >= 0)
            SendMessageA(box, LB_GETTEXT, WPARAM(at), reinterpret_cast<LPARAM>(text));
        return text;
    }
    std::string Town() {
        char text[256] = "";
        GetFieldText(text, sizeof text, town_, 0, static_cast<AJoinRecord *>(Doc()->editState.record));
        return text;
    }
    void Command(UINT id) {
        SendMessageA(Doc()->window, WM_COMMAND, id, 0);
        testkit::PumpUntilIdle();
        UpdateWindow(Doc()->window);
    }
    FieldID town_ = 0;
    HWND frame_{};
};

// Browse shows the list with the record's town chosen before any click; a
// press and release on another row stores that town into the record, which
// Enter writes; moving between records chooses each record's own town; in
// design the list is gone, and back in browse it is made again.
TEST_F(FieldListBoxTest, ShowsChoosesAndFollowsTheRecord) {
    Open();
    UpdateWindow(Doc()->window);
    std::vector<HWND> boxes = ListBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    HWND box = boxes[0];
    EXPECT_TRUE(IsWindowVisible(box));
    std::vector<std::string> rows;
    for (LRESULT i = 0; i < 3; ++i) {
        char text[kListTextRoom] = "";
        SendMessageA(box, LB_GETTEXT, WPARAM(i), reinterpret_cast<LPARAM>(text));
        rows.push_back(text);
    }
    EXPECT_EQ(rows, (std::vector<std::string>{"Arendal", "Bergen", "Tromso"}));
    EXPECT_EQ(SelectedRow(box), "Arendal");
    EXPECT_EQ(Chosen(box), "Arendal");

    // A press and release on the second row.
    const LRESULT height = SendMessageA(box, LB_GETITEMHEIGHT, 0, 0);
    ASSERT_GT(height, 0);
    const LPARAM point = MAKELPARAM(5, int(height + height / 2));
    SendMessageA(box, WM_LBUTTONDOWN, MK_LBUTTON, point);
    SendMessageA(box, WM_LBUTTONUP, 0, point);
    testkit::PumpUntilIdle();
    EXPECT_EQ(SelectedRow(box), "Bergen");
    EXPECT_EQ(Town(), "Bergen");
    EXPECT_EQ(Doc()->focusObject, uint16_t(GetPropA(box, kObjectProperty).Value()));
    EXPECT_EQ(GetFocus(), box);
    Command(IDM_ENTER_RECORD);
    EXPECT_EQ(ListBoxes(), std::vector<HWND>{box});
    EXPECT_EQ(Town(), "Bergen");
    EXPECT_EQ(GetFocus(), Doc()->window) << "the keys went back to the view";

    // Each record's own town is chosen: Cy's Tromso, then Ada's stored
    // Bergen.
    Command(IDM_LAST_RECORD);
    EXPECT_EQ(SelectedRow(box), "Tromso");
    Command(IDM_FIRST_RECORD);
    EXPECT_EQ(Town(), "Bergen");
    EXPECT_EQ(SelectedRow(box), "Bergen");

    SetDocumentViewMode(kModeDesign, 0);
    testkit::PumpUntilIdle();
    UpdateWindow(Doc()->window);
    EXPECT_TRUE(ListBoxes().empty());
    SetDocumentViewMode(kModeRecordsShown, 0);
    testkit::PumpUntilIdle();
    UpdateWindow(Doc()->window);
    boxes = ListBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(SelectedRow(boxes[0]), "Bergen");
}

// A list limited by a field of the same table lists the towns of the shown
// record's kind of member, and follows the record: Ada (not active) sees
// the towns of the members not active, Bob (active) his own.
TEST_F(FieldListBoxTest, ALimitedListFollowsTheShownRecord) {
    Open();
    UpdateWindow(Doc()->window);
    std::vector<HWND> boxes = ListBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    const auto index = uint16_t(GetPropA(boxes[0], kObjectProperty).Value());
    DesignObject *o = ObjectAt(index);
    ASSERT_NE(o, nullptr);
    const FieldID active = JoinFindFieldByName(Doc()->join, "ACTIVE", 1);
    SetFieldDataWord(o, kFbListFieldIds + 8, active);
    SetFieldDataWord(o, kFbListFieldIds + 12, active);
    DestroyFieldListBox(o);
    InvalidateRect(Doc()->window, nullptr, TRUE);
    UpdateWindow(Doc()->window);
    const auto rows = [this] {
        std::vector<std::string> out;
        const std::vector<HWND> now = ListBoxes();
        if (now.size() != 1)
            return out;
        for (LRESULT i = 0, n = SendMessageA(now[0], LB_GETCOUNT, 0, 0); i < n && i < 10; ++i) {
            char text[kListTextRoom] = "";
            if (SendMessageA(now[0], LB_GETTEXT, WPARAM(i), reinterpret_cast<LPARAM>(text)) < 0)
                break;
            out.push_back(text);
        }
        return out;
    };
    EXPECT_EQ(rows(), (std::vector<std::string>{"Arendal", "Tromso"}));
    Command(IDM_NEXT_RECORD);
    EXPECT_EQ(rows(), (std::vector<std::string>{"Bergen"}));
    Command(IDM_LAST_RECORD);
    EXPECT_EQ(rows(), (std::vector<std::string>{"Arendal", "Tromso"}));
}

// In find mode the list lets several towns be chosen: each press adds its
// town, and the field's find request holds them joined; back in browse the
// list is one of single choice again.
TEST_F(FieldListBoxTest, FindModeChoosesSeveralTowns) {
    Open();
    Command(IDM_FIND);
    ASSERT_TRUE(Doc()->modeWord & kModeFind);
    std::vector<HWND> boxes = ListBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    HWND box = boxes[0];
    EXPECT_NE(uint32_t(GetWindowLongA(box, GWL_STYLE)) & uint32_t(LBS_MULTIPLESEL), 0u);
    const LRESULT height = SendMessageA(box, LB_GETITEMHEIGHT, 0, 0);
    ASSERT_GT(height, 0);
    for (int row : {0, 2}) {
        const LPARAM point = MAKELPARAM(5, int(row * height + height / 2));
        SendMessageA(box, WM_LBUTTONDOWN, MK_LBUTTON, point);
        SendMessageA(box, WM_LBUTTONUP, 0, point);
        testkit::PumpUntilIdle();
    }
    EXPECT_EQ(Chosen(box), JoinListValues({"Arendal", "Tromso"}));
    EXPECT_EQ(Town(), JoinListValues({"Arendal", "Tromso"}));
    SendMessageA(AppState().mainFrame, WM_COMMAND, IDM_BROWSE_MODE, 0);
    testkit::PumpUntilIdle();
    UpdateWindow(Doc()->window);
    boxes = ListBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(uint32_t(GetWindowLongA(boxes[0], GWL_STYLE)) & uint32_t(LBS_MULTIPLESEL), 0u);
}

// A choice in the list of a document behind another is that document's:
// its record takes the town, a Tab moves on in its view, and the document
// in front stays in front.
TEST_F(FieldListBoxTest, AChoiceBehindAnotherDocumentGoesToItsOwn) {
    Open();
    UpdateWindow(Doc()->window);
    HWND listView = Doc()->window;
    HWND box = ListBoxes().at(0);
    const fs::path other = fs::path(testkit::TempDir()) / "other";
    fs::create_directories(other);
    fs::copy_file(fs::path(KST_FORMVIEW_TEST_DATA) / "members.dbf", other / "others.dbf",
                  fs::copy_options::overwrite_existing);
    HWND frame = OpenDocumentFile((other / "others.dbf").string().c_str());
    ASSERT_TRUE(frame);
    testkit::PumpUntilIdle();
    HWND front = Doc()->window;
    ASSERT_NE(front, listView);
    const LRESULT height = SendMessageA(box, LB_GETITEMHEIGHT, 0, 0);
    const LPARAM point = MAKELPARAM(5, int(height + height / 2));
    SendMessageA(box, WM_LBUTTONDOWN, MK_LBUTTON, point);
    SendMessageA(box, WM_LBUTTONUP, 0, point);
    testkit::PumpUntilIdle();
    EXPECT_EQ(AppState().currentViewWindow, front);
    ActivateDocumentWindow(listView);
    EXPECT_EQ(Town(), "Bergen");
    const uint16_t town = Doc()->focusObject;
    ASSERT_EQ(town, uint16_t(GetPropA(box, kObjectProperty).Value()));
    // Tab typed in the list moves on in the list's own view.
    ActivateDocumentWindow(front);
    SendMessageA(box, WM_CHAR, VK_TAB, 0);
    testkit::PumpUntilIdle();
    EXPECT_EQ(AppState().currentViewWindow, front);
    ActivateDocumentWindow(listView);
    EXPECT_NE(Doc()->focusObject, town);
}

std::vector<std::pair<uint16_t, int32_t>> g_heard;

// The object's script hears the list: a press on another row (down, the
// changed choice, up, click), and a typed letter (the key, then the changed
// choice); in find mode the mouse is not heard.
TEST_F(FieldListBoxTest, TheScriptHearsTheListsMouseKeysAndChoices) {
    Open();
    UpdateWindow(Doc()->window);
    HWND box = ListBoxes().at(0);
    const auto index = uint16_t(GetPropA(box, kObjectProperty).Value());
    const FormViewHooks kept = FormViewServices();
    FormViewServices().objectHandlesScriptEvent = [](uint16_t, int32_t) { return true; };
    FormViewServices().raiseObjectScriptEvent = [](uint16_t i, int32_t event, int32_t, int32_t, int32_t) {
        g_heard.emplace_back(i, event);
    };
    g_heard.clear();
    const LRESULT height = SendMessageA(box, LB_GETITEMHEIGHT, 0, 0);
    const LPARAM point = MAKELPARAM(5, int(height + height / 2));
    SendMessageA(box, WM_LBUTTONDOWN, MK_LBUTTON, point);
    SendMessageA(box, WM_LBUTTONUP, 0, point);
    testkit::PumpUntilIdle();
    using Heard = std::vector<std::pair<uint16_t, int32_t>>;
    EXPECT_EQ(g_heard, (Heard{{index, 102}, {index, 111}, {index, 103}, {index, 100}}));
    g_heard.clear();
    SendMessageA(box, WM_CHAR, 'T', 1);
    EXPECT_EQ(g_heard, (Heard{{index, 109}, {index, 111}}));
    EXPECT_EQ(SelectedRow(box), "Tromso");
    Command(IDM_FIND);
    box = ListBoxes().at(0);
    g_heard.clear();
    SendMessageA(box, WM_LBUTTONDOWN, MK_LBUTTON, point);
    SendMessageA(box, WM_LBUTTONUP, 0, point);
    testkit::PumpUntilIdle();
    EXPECT_EQ(g_heard, (Heard{{index, 111}}));
    FormViewServices() = kept;
}

} // namespace
