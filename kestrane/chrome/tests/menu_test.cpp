// The menu model headless: the menu-model reader, the archive of document
// menus, the idle-time menu bar, the views submenu, activation and the
// choice of context menus.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "kestrane/chrome/chrome_private.h"
#include "kestrane/chrome/menu_bar.h"
#include "kestrane/chrome/menu_items.h"
#include "kestrane/chrome/menu_list.h"
#include "kestrane/dbcore/docfile/docstream.h"
#include "kestrane/objects/object_kinds.h"
#include "kestrane/res/kestrane_commands.h"
#include "kestrane/res/kestrane_ids.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/messages.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/winmgr/app.h"
#include "kestrane/winmgr/frame.h"
#include "kestrane/program/program.h"
#include "kestrane/winmgr/startup.h"
#include "kestrane/winmgr/tests/record_fixture.h"
#include "kestrane/winmgr/tests/winmgr_fixture.h"
#include "platform/testkit/testkit.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/user.h"

namespace {

// The views a test stands in for (until views of their own come).
struct FakeViews {
    int32_t kind = -1;
    uint32_t mode = 0;
    int activeObject = -1;
    int selected = 0;
    int selectedKind = 0;
    // Design: an object edited in place that takes the palette command, a
    // selection in a repeating panel, the selected area (code 0: none).
    bool activeTakesPalette = false;
    bool inContainer = false;
    uint16_t areaCode = 0;
    bool areaNested = false;
    std::vector<std::pair<std::string, bool>> views; // name, hidden
    int current = -1;
    std::string menuName;
};
FakeViews g_views;

void InstallFakeViews() {
    ChromeHooks &h = ChromeHooksTable();
    h.currentViewKind = [] { return g_views.kind; };
    h.viewModeWord = [] { return g_views.mode; };
    h.activeObjectKind = [] { return g_views.activeObject; };
    h.selectedObjectCount = [] { return g_views.selected; };
    h.selectedObjectKind = [] { return g_views.selectedKind; };
    h.activeObjectTakesPalette = [] { return g_views.activeTakesPalette; };
    h.selectionInContainerArea = [] { return g_views.inContainer; };
    h.selectedArea = [](uint16_t *code, bool *nested) {
        *code = g_views.areaCode;
        *nested = g_views.areaNested;
        return g_views.areaCode != 0;
    };
    h.viewCount = [] { return int(g_views.views.size()); };
    h.viewInfo = [](int i, std::string *name, bool *hidden) {
        if (i < 0 || i >= int(g_views.views.size()))
            return false;
        *name = g_views.views[size_t(i)].first;
        *hidden = g_views.views[size_t(i)].second;
        return true;
    };
    h.currentViewIndex = [] { return g_views.current; };
    h.viewPermitted = nullptr; // every fake view may be seen
    h.currentViewMenuName = [] { return g_views.kind >= 0 ? &g_views.menuName : nullptr; };
}

// What the message loop does when it runs out of messages.
void RunIdle() {
    testkit::PumpUntilIdle();
    for (LONG i = 0; i < 100 && GetApplication()->IdleStep(i); ++i) {
    }
}

std::vector<std::string> g_boxes;
int RecordBox(HWND, const char *text, const char *, UINT, uint32_t) {
    g_boxes.push_back(text ? text : "");
    return IDOK;
}

class MenuTest : public winmgr_test::RunningProgramTest {
  protected:
    void SetUp() override {
        g_views = FakeViews{};
        g_boxes.clear();
        RunningProgramTest::SetUp();
        if (!HasFatalFailure())
            RunIdle();
    }
    void Started() override { MessageHooks().messageBoxWithHelp = RecordBox; }
    void TearDown() override {
        RunningProgramTest::TearDown();
        ChromeHooksTable() = ChromeHooks{};
    }
};

std::string MenuText(HMENU menu, UINT position) {
    char text[128] = {};
    GetMenuStringA(menu, position, text, sizeof text, MF_BYPOSITION);
    return text;
}

// Bytes of a menu model: the name, then records (flags, id, text).
struct Record {
    uint32_t flags;
    uint16_t id;
    std::string text;
};
std::vector<uint8_t> Model(const std::string &name, const std::vector<Record> &records) {
    std::vector<uint8_t> b(name.begin(), name.end());
    b.push_back(0);
    for (const Record &r : records) {
        for (int i = 0; i < 4; ++i)
            b.push_back(uint8_t(r.flags >> (8 * i)));
        b.push_back(uint8_t(r.id));
        b.push_back(uint8_t(r.id >> 8));
        b.insert(b.end(), r.text.begin(), r.text.end());
        b.push_back(0);
    }
    return b;
}

TEST(MenuModel, ReaderTakesWellFormedModelsAndRefusesDamagedOnes) {
    struct Case {
        const char *what;
        std::vector<uint8_t> bytes;
        bool ok;
        size_t items; // top-level items when ok
    };
    std::vector<uint8_t> truncated = Model("M", {{0, 1001, "Open"}, {0x80, 1002, "Close"}});
    truncated.resize(truncated.size() - 3);
    std::vector<uint8_t> noName = {'M', 'e', 'n', 'u'};
    Case cases[] = {
        {"one last record", Model("M", {{0x80, 1001, "Open"}}), true, 1},
        {"submenu and last (0x90)", Model("M", {{0x90, 0, "File"}, {0, 1001, "Open"}, {0x80, 1002, "Close"}}), true, 1},
        {"separator of 7 bytes", Model("M", {{0, 1001, "Open"}, {0x800, 5, ""}, {0x80, 1002, "Close"}}), true, 3},
        {"no end mark", Model("M", {{0, 1001, "Open"}, {0, 1002, "Close"}}), false, 0},
        {"separator with text", Model("M", {{0x800, 0, "x"}, {0x80, 1002, "Close"}}), false, 0},
        {"record past the end", truncated, false, 0},
        {"name without NUL", noName, false, 0},
        {"submenu without end", Model("M", {{0x90, 0, "File"}, {0, 1001, "Open"}}), false, 0},
    };
    for (const Case &c : cases) {
        AMenuList list;
        list.name = "before";
        bool ok = list.LoadMenuModel(c.bytes.data(), c.bytes.size());
        EXPECT_EQ(ok, c.ok) << c.what;
        if (ok) {
            EXPECT_EQ(list.GetCount(), c.items) << c.what;
            EXPECT_EQ(list.name, "M");
        } else {
            EXPECT_EQ(list.GetCount(), 0u) << c.what; // the list as it was
            EXPECT_EQ(list.name, "before");
        }
    }
    // The separator carries 940 whatever its record says; the submenu holds
    // its records.
    std::vector<uint8_t> nested =
        Model("M", {{0x10, 7, "File"}, {0, 1001, "Open"}, {0x80, 1002, "Close"}, {0x800, 5, ""}, {0x80, 1005, "Exit"}});
    AMenuList list;
    ASSERT_TRUE(list.LoadMenuModel(nested.data(), nested.size()));
    ASSERT_EQ(list.GetCount(), 3u);
    auto *file = dynamic_cast<ASubMenu *>(list.FindIndex(0));
    ASSERT_TRUE(file);
    EXPECT_EQ(file->subList->GetCount(), 2u);
    EXPECT_EQ(list.FindIndex(1)->GetCommandId(), IDM_SEPARATOR);
    EXPECT_TRUE(list.FindIndex(1)->IsEnabled());
    EXPECT_EQ(list.FindIndex(2)->GetCommandId(), 1005);
}

TEST(MenuModel, InsertPositionAndCopiesWithoutMenus) {
    AMenuList list;
    for (int32_t id : {4409, 4411, 1504, 1540, 4412})
        list.AddTail(new AMenuCommand("x", id, 0));
    EXPECT_EQ(list.ContextInsertPosition(), 5);
    EXPECT_EQ(list.FindSelectionEntry(), 3);
    AMenuList none;
    none.AddTail(new AMenuCommand("x", 4409, 0));
    EXPECT_EQ(none.ContextInsertPosition(), -1);
    EXPECT_EQ(none.FindSelectionEntry(), -1);
    list.BuildMenu(false);
    ASSERT_TRUE(list.menu);
    AMenuList copy(list);
    EXPECT_FALSE(copy.menu);
    EXPECT_EQ(copy.GetCount(), list.GetCount());
    EXPECT_NE(copy.FindIndex(0), list.FindIndex(0)); // deep
}

TEST_F(MenuTest, DocumentMenusRoundTripAndDamagedRecordsFail) {
    AMenuListMap map;
    auto *own = new AMenuList;
    own->name = "Mine";
    auto *sub = new ASubMenu("Sub", 0);
    sub->subList->AddTail(new AMenuCommand("Open", 1001, 0));
    own->AddTail(sub);
    own->AddTail(new AMenuSeparator(""));
    own->AddTail(new AMacroCommand(-1, "Macro", 0));
    own->AddTail(new AOwnerDrawCommand(77, 1200, true));
    own->AddTail(new AViewCommand("Form 1", "Label", 0));
    map["Mine"] = own;
    map[DefaultMenuName()] = new AMenuList; // built-in names stay out
    map[AlternateMenuName()] = new AMenuList;

    DocStream *writer = DocStreamCreateWriter();
    ASSERT_EQ(SaveDocumentMenus(map, writer), 0);
    ASSERT_EQ(DocStreamFinish(writer), 0);
    size_t size = 0;
    const uint8_t *data = DocStreamData(writer, &size);
    std::vector<uint8_t> bytes(data, data + size);
    DocStreamFree(writer);
    for (auto &e : map)
        delete e.second;

    DocStream *reader = DocStreamOpenMemory(bytes.data(), bytes.size());
    uint32_t length = 0;
    uint16_t tag = 0;
    ASSERT_EQ(StreamReadRecordHeader(reader, &length, &tag), 0);
    EXPECT_EQ(tag, 17);
    AMenuListMap back;
    ASSERT_EQ(LoadDocumentMenu(&back, reader), 0);
    ASSERT_EQ(StreamReadRecordHeader(reader, &length, &tag), 0);
    EXPECT_EQ(length, 0u); // one record only: the built-in names were not saved
    DocStreamFree(reader);
    AMenuList *read = FindMenuList(&back, "Mine");
    ASSERT_TRUE(read);
    ASSERT_EQ(read->GetCount(), 5u);
    auto *macro = dynamic_cast<AMacroCommand *>(read->FindIndex(2));
    ASSERT_TRUE(macro);
    EXPECT_EQ(macro->macro, -1);
    auto *draw = dynamic_cast<AOwnerDrawCommand *>(read->FindIndex(3));
    ASSERT_TRUE(draw);
    EXPECT_EQ(draw->itemData, 77);
    EXPECT_EQ(draw->columnBreak, 1u);
    EXPECT_EQ(dynamic_cast<ASubMenu *>(read->FindIndex(0))->subList->GetCount(), 1u);
    EXPECT_EQ(dynamic_cast<AViewCommand *>(read->FindIndex(4))->viewName, "Form 1");
    for (auto &e : back)
        delete e.second;

    // Every cut of the record fails with the stream's status and files
    // nothing.
    for (size_t cut = 7; cut + 1 < bytes.size(); cut += 3) {
        std::vector<uint8_t> damaged(bytes.begin(), bytes.begin() + long(cut));
        DocStream *r = DocStreamOpenMemory(damaged.data(), damaged.size());
        AMenuListMap none;
        if (StreamReadRecordHeader(r, &length, &tag) == 0 && length > 0) {
            EXPECT_NE(LoadDocumentMenu(&none, r), 0) << cut;
            EXPECT_TRUE(none.empty()) << cut;
        }
        DocStreamFree(r);
    }
}

// The stored form is fixed: a record written once by hand (the fuzz seed)
// still reads as the list it describes.
TEST_F(MenuTest, StoredDocumentMenuRecordReads) {
    std::ifstream in(std::string(KST_CHROME_SEEDS) + "/document_menu", std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 7u);
    DocStream *reader = DocStreamOpenMemory(bytes.data() + 1, bytes.size() - 1);
    uint32_t length = 0;
    uint16_t tag = 0;
    ASSERT_EQ(StreamReadRecordHeader(reader, &length, &tag), 0);
    EXPECT_EQ(tag, 17);
    AMenuListMap map;
    EXPECT_EQ(LoadDocumentMenu(&map, reader), 0);
    DocStreamFree(reader);
    AMenuList *list = FindMenuList(&map, "Mine");
    ASSERT_TRUE(list);
    std::vector<uint16_t> kinds;
    for (AMenuItem *item : list->items)
        kinds.push_back(item->GetKind());
    EXPECT_EQ(kinds, (std::vector<uint16_t>{514, 516, 518, 520, 519}));
    EXPECT_EQ(dynamic_cast<AMacroCommand *>(list->FindIndex(2))->macro, -1);
    for (auto &e : map)
        delete e.second;
}

TEST_F(MenuTest, IdleRebuildInstallsTheDefaultBarAndGreysWhatCannotRun) {
    HMENU bar = GetMenu(frame_);
    ASSERT_TRUE(bar);
    EXPECT_EQ(HMENU::FromValue(uint32_t(AppState().installedMenu)), bar);
    std::vector<std::string> titles;
    for (int i = 0; i < GetMenuItemCount(bar); ++i)
        titles.push_back(MenuText(bar, UINT(i)));
    EXPECT_EQ(titles, (std::vector<std::string>{"&File", "&Edit", "&Records", "F&ind", "&Sort", "&View", "S&cript",
                                                "&Window", "&Help"}));

    HMENU file = GetSubMenu(bar, 0);
    HMENU records = GetSubMenu(bar, 2);
    SendMessageA(frame_, WM_INITMENUPOPUP, WPARAM(records.Value()), 2);
    for (int i = 0; i < GetMenuItemCount(records); ++i) {
        UINT id = GetMenuItemID(records, i);
        if (id != 0 && id != UINT(-1)) {
            EXPECT_TRUE(GetMenuState(records, UINT(i), MF_BYPOSITION) & MF_GRAYED) << id;
        }
    }
    SendMessageA(frame_, WM_INITMENUPOPUP, WPARAM(file.Value()), 0);
    EXPECT_FALSE(GetMenuState(file, 1001, MF_BYCOMMAND) & MF_GRAYED); // Open runs
    EXPECT_TRUE(GetMenuState(file, 941, MF_BYCOMMAND) & MF_GRAYED);   // Print does not yet
    // The bar itself: a popup without an enabled entry is grey.
    SendMessageA(frame_, WM_INITMENUPOPUP, WPARAM(bar.Value()), 0);
    EXPECT_TRUE(GetMenuState(bar, 2, MF_BYPOSITION) & MF_GRAYED);
    EXPECT_FALSE(GetMenuState(bar, 0, MF_BYPOSITION) & MF_GRAYED);

    // A second rebuild replaces the bar without leaking the old items.
    size_t cells = MenuItemCellsInUse();
    InvalidateMenuBar();
    RunIdle();
    EXPECT_FALSE(IsMenuBarRebuildPending());
    EXPECT_EQ(MenuItemCellsInUse(), cells);
    EXPECT_EQ(GetMenuItemCount(GetMenu(frame_)), 9);
}

TEST_F(MenuTest, ViewsSubmenuListsTheDocumentViews) {
    InstallFakeViews();
    g_views.kind = 16;
    g_views.views = {{"Form 1", false}, {"Hidden", true}, {"List", false}};
    g_views.current = 2;
    g_views.menuName = DefaultMenuName();
    InvalidateMenuBar();
    RunIdle();
    HMENU bar = GetMenu(frame_);
    HMENU view = GetSubMenu(bar, 5);
    HMENU views = GetSubMenu(view, 0);
    ASSERT_TRUE(views);
    ASSERT_EQ(GetMenuItemCount(views), 2);
    EXPECT_EQ(GetMenuItemID(views, 0), 4701u);
    EXPECT_EQ(MenuText(views, 0), "Form 1");
    EXPECT_EQ(GetMenuItemID(views, 1), 4703u); // position in the whole list
    // The current view's entry is the checked one.
    auto *viewMenu = dynamic_cast<ASubMenu *>(GetViewMenuList()->FindIndex(5));
    ASSERT_TRUE(viewMenu);
    auto *viewsMenu = dynamic_cast<ASubMenu *>(viewMenu->subList->FindIndex(0));
    ASSERT_TRUE(viewsMenu);
    viewsMenu->UpdatePopupStates(views);
    EXPECT_FALSE(GetMenuState(views, 0, MF_BYPOSITION) & MF_CHECKED);
    EXPECT_TRUE(GetMenuState(views, 1, MF_BYPOSITION) & MF_CHECKED);
    // A view name no longer in the list gets 4701.
    AViewCommand gone("Gone", "", 0);
    EXPECT_EQ(gone.GetCommandId(), 4701);
}

TEST_F(MenuTest, ContextMenuFollowsTheViewKindAndModeAndTheMissingModelIsReported) {
    InstallFakeViews();
    struct Case {
        int32_t kind;
        uint32_t mode;
        int activeObject;
        int selected;
        uint16_t expected;
    } cases[] = {
        {-1, 0, -1, 0, 26433},    {2048, 0x01, -1, 3, 26431}, {6144, 0, -1, 0, 26430},   {16, 0x02, 15, 0, 26432},
        {16, 0x02, -1, 0, 26433}, {16, 0x01, -1, 0, 26448},   {272, 0x01, -1, 2, 26428}, {99, 0x01, -1, 0, 26444},
    };
    for (const Case &c : cases) {
        g_views.kind = c.kind;
        g_views.mode = c.mode;
        g_views.activeObject = c.activeObject;
        g_views.selected = c.selected;
        EXPECT_EQ(ContextMenuIdForView(), c.expected) << c.kind << " " << c.mode;
    }
    // Two selected objects: title 9882, the selection entry 9897.
    g_views = FakeViews{};
    g_views.kind = 32;
    g_views.mode = 0x01;
    g_views.selected = 2;
    char title[kContextTitleRoom];
    EXPECT_GT(ContextMenuTitle(title, sizeof title, 26443), 0);
    EXPECT_STREQ(title, "Objects");
    std::string label;
    EXPECT_GT(SelectionEntryLabel(&label, 26443), 0);
    EXPECT_EQ(label, "Selected &Objects");

    // A model the language module lacks: message 32770 for each try, and an
    // empty list.
    g_boxes.clear();
    AMenuList *missing = CachedContextMenuList(26419);
    EXPECT_EQ(missing->GetCount(), 0u);
    AMenuList again;
    EXPECT_FALSE(again.LoadMenu(26419));
    EXPECT_EQ(g_boxes.size(), 2u);
}

// Every model a right click can ask for is shipped: a selection's model
// offers its entry (retitled with what is selected) and takes Cut, Copy and
// Paste after it; a background's offers the palette first.
TEST_F(MenuTest, EveryContextMenuOfAViewIsShippedWithItsEntries) {
    InstallFakeViews();
    struct Case {
        int32_t kind;
        uint32_t mode;
        int selected, selectedKind;
        uint16_t expected;
        bool selection;
        bool edited = false, inContainer = false;
        uint16_t areaCode = 0;
        bool areaNested = false;
    } cases[] = {
        {16, 0x01, 0, 0, IDR_CONTEXT_FORM, false},
        {16, 0x01, 1, ObjField, IDR_CONTEXT_DESIGN_SELECTION, true},
        {16, 0x01, 1, ObjText, IDR_CONTEXT_DESIGN_SELECTION, true},
        {16, 0x01, 1, ObjRect, IDR_CONTEXT_DESIGN_SELECTION, true},
        {32, 0x01, 0, 0, IDR_CONTEXT_DESIGN, false},
        {32, 0x01, 2, ObjField, IDR_CONTEXT_REPORT_SELECTION, true},
        {32, 0x01, 1, ObjChart, IDR_CONTEXT_DESIGN_CHART, true},
        {64, 0x01, 0, 0, IDR_CONTEXT_COLUMNS, false},
        {64, 0x01, 1, ObjField, IDR_CONTEXT_COLUMNS_SELECTION, true},
        {272, 0x01, 0, 0, IDR_CONTEXT_PAGES, false},
        {272, 0x01, 1, ObjText, IDR_CONTEXT_PAGES_SELECTION, true},
        {16416, 0x01, 0, 0, IDR_CONTEXT_CHART, false},
        {16416, 0x01, 1, ObjText, IDR_CONTEXT_CHART_SELECTION, true},
        {32784, 0x01, 0, 0, IDR_CONTEXT_LABELS, false},
        {32784, 0x01, 1, ObjText, IDR_CONTEXT_LABELS_SELECTION, true},
        {6144, 0x02, 0, 0, IDR_CONTEXT_WORKSHEET, false},
        // An object edited in place, by view kind; a kind without a model
        // of its own falls back to the background's.
        {16, 0x01, 0, 0, IDR_CONTEXT_FORM_EDIT, false, true},
        {32, 0x01, 0, 0, IDR_CONTEXT_REPORT_EDIT, false, true},
        {64, 0x01, 0, 0, IDR_CONTEXT_COLUMNS_EDIT, false, true},
        {272, 0x01, 0, 0, IDR_CONTEXT_PAGES_EDIT, false, true},
        {16416, 0x01, 0, 0, IDR_CONTEXT_CHART_EDIT, false, true},
        {32784, 0x01, 0, 0, IDR_CONTEXT_LABELS_EDIT, false, true},
        {99, 0x01, 0, 0, IDR_CONTEXT_DESIGN, false, true},
        // A report's selection in a repeating panel (not retitled).
        {32, 0x01, 1, ObjField, IDR_CONTEXT_PANEL_SELECTION, false, false, true},
        {16, 0x01, 1, ObjField, IDR_CONTEXT_DESIGN_SELECTION, true, false, true},
        // Selected areas: a report's strip or panel, not its own rows; a
        // form's repeating panel, not the page's own body.
        {32, 0x01, 0, 0, IDR_CONTEXT_REPORT_AREA, false, false, false, 1},
        {32, 0x01, 0, 0, IDR_CONTEXT_REPORT_AREA, false, false, false, 0x101},
        {32, 0x01, 0, 0, IDR_CONTEXT_DESIGN, false, false, false, 16},
        {16, 0x01, 0, 0, IDR_CONTEXT_REPEATING_PANEL, false, false, false, 16, true},
        {16, 0x01, 0, 0, IDR_CONTEXT_REPEATING_PANEL, false, false, false, 17, true},
        {16, 0x01, 0, 0, IDR_CONTEXT_FORM, false, false, false, 16, false},
        {16, 0x01, 0, 0, IDR_CONTEXT_FORM, false, false, false, 0x101, true},
        // The edited object comes before the selected area.
        {16, 0x01, 0, 0, IDR_CONTEXT_FORM_EDIT, false, true, false, 16, true},
    };
    for (const Case &c : cases) {
        g_views = FakeViews{};
        g_views.kind = c.kind;
        g_views.mode = c.mode;
        g_views.selected = c.selected;
        g_views.selectedKind = c.selectedKind;
        g_views.activeTakesPalette = c.edited;
        g_views.inContainer = c.inContainer;
        g_views.areaCode = c.areaCode;
        g_views.areaNested = c.areaNested;
        ASSERT_EQ(ContextMenuIdForView(), c.expected) << c.kind;
        g_boxes.clear();
        std::unique_ptr<AMenuList> list(BuildViewContextMenuList(true));
        EXPECT_TRUE(g_boxes.empty()) << c.expected;
        ASSERT_GT(list->GetCount(), 3u) << c.expected;
        const int entry = list->FindSelectionEntry();
        if (c.kind == 6144) {
            EXPECT_EQ(entry, -1);
            continue;
        }
        ASSERT_EQ(entry, 0) << c.expected;
        EXPECT_EQ(list->ContextInsertPosition(), 2) << c.expected;
        // A selection in a repeating panel keeps the model's own title and
        // entry.
        if (c.expected == IDR_CONTEXT_PANEL_SELECTION) {
            EXPECT_EQ(list->name, "Panel Objects");
            EXPECT_EQ(list->FindIndex(0)->name, "Selected &Object");
        }
        if (c.selection) {
            std::string label;
            SelectionEntryLabel(&label, c.expected);
            EXPECT_EQ(list->FindIndex(0)->name, label) << c.expected;
        }
        // Every entry has a text.
        for (size_t i = 0; i < list->GetCount(); ++i)
            if (AMenuItem *item = list->FindIndex(i); item->GetCommandId() != IDM_SEPARATOR)
                EXPECT_FALSE(item->name.empty()) << c.expected << " " << i;
    }
}

TEST_F(MenuTest, ASingleFieldBoxCheckBoxOrGroupInDesignOffersItsPresentations) {
    InstallFakeViews();
    struct Case {
        uint32_t mode;
        int selected, kind;
        std::vector<std::string> entries; // after the separator
    };
    const Case cases[] = {
        {0x01, 1, ObjField, {"&Value List...", "&Check Boxes...", "&Radio Buttons..."}},
        {0x01, 1, ObjCheckBox, {"&Check Boxes...", "&Radio Buttons...", "&Field Box"}},
        {0x01, 1, ObjGroup, {"&Check Boxes...", "&Radio Buttons...", "&Field Box"}},
        {0x02, 1, ObjField, {}},
        {0x01, 2, ObjField, {}},
        {0x01, 1, ObjChart, {}},
    };
    const std::map<std::string, UINT> commands = {{"&Value List...", IDM_VALUE_LIST},
                                                  {"&Check Boxes...", IDM_CHECK_BOXES},
                                                  {"&Radio Buttons...", IDM_RADIO_BUTTONS},
                                                  {"&Field Box", IDM_FIELD_BOX}};
    for (const Case &c : cases) {
        g_views = FakeViews{};
        g_views.kind = 16;
        g_views.mode = c.mode;
        g_views.selected = c.selected;
        g_views.selectedKind = c.kind;
        HMENU popup = CreatePopupMenu();
        const int expected = c.entries.empty() ? 0 : int(c.entries.size()) + 1;
        EXPECT_EQ(AppendFieldBoxContextEntries(popup), expected) << c.kind;
        ASSERT_EQ(GetMenuItemCount(popup), expected);
        for (size_t i = 0; i < c.entries.size(); ++i) {
            const UINT id = GetMenuItemID(popup, int(i) + 1);
            EXPECT_EQ(id, commands.at(c.entries[i])) << c.entries[i];
            char text[64] = {};
            GetMenuStringA(popup, id, text, sizeof text, MF_BYCOMMAND);
            EXPECT_EQ(std::string(text), c.entries[i]);
        }
        DestroyMenu(popup);
    }
}

// The shipped context menus: each entry carries the command its text names
// (a right click's Delete Record must delete, not move).
TEST_F(MenuTest, ShippedContextMenusCarryTheCommandsTheirTextsName) {
    struct Case {
        uint16_t model;
        std::vector<std::pair<std::string, int32_t>> entries;
    };
    const Case cases[] = {
        {IDR_CONTEXT_NO_VIEW,
         {{"&New Record", IDM_NEW_RECORD},
          {"D&uplicate Record", IDM_DUPLICATE_RECORD},
          {"&Delete Record", IDM_DELETE_RECORD},
          {"&Go to Record...", IDM_GO_TO_RECORD}}},
        {IDR_CONTEXT_FORM_OBJECT, {{"&Go to Record...", IDM_GO_TO_RECORD}}},
        {IDR_CONTEXT_GRID,
         {{"&New Record", IDM_NEW_RECORD},
          {"D&uplicate Record", IDM_DUPLICATE_RECORD},
          {"&Delete Record", IDM_DELETE_RECORD},
          {"Sort &Ascending", IDM_SORT_ASCENDING},
          {"Sort &Descending", IDM_SORT_DESCENDING}}},
    };
    for (const Case &c : cases) {
        AMenuList list;
        ASSERT_TRUE(list.LoadMenu(c.model)) << c.model;
        std::vector<std::pair<std::string, int32_t>> named;
        for (size_t i = 0; i < list.GetCount(); ++i)
            if (AMenuItem *item = list.FindIndex(i); item && !item->name.empty())
                named.emplace_back(item->name, item->GetCommandId());
        EXPECT_EQ(named, c.entries) << c.model;
    }
}

TEST_F(MenuTest, ActivationFollowsOwnersAndNoWindowClearsTheActiveJoin) {
    HWND view =
        CreateWindowExA(0, "Static", "", WS_CHILD, 0, 0, 10, 10, AppState().mdiClient, HMENU(1), HINSTANCE(), nullptr);
    HWND inner = CreateWindowExA(0, "Static", "", WS_CHILD, 0, 0, 5, 5, view, HMENU(2), HINSTANCE(), nullptr);
    HWND orphan = CreateWindowExA(0, "Static", "", WS_CHILD, 0, 0, 5, 5, view, HMENU(3), HINSTANCE(), nullptr);
    SetPropA(inner, kOwnerWindowProperty, HANDLE::FromValue(view.Value()));
    GetApplication()->ClearMenuBarRequest();
    ActivateViewWindow(inner, 0, 1);
    EXPECT_EQ(AppState().activeViewWindow, view);
    EXPECT_TRUE(IsMenuBarRebuildPending());
    ActivateViewWindow(orphan, 0, 1); // no owner named: no window
    EXPECT_FALSE(AppState().activeViewWindow);
    int dummy = 0;
    AppState().activeJoin = &dummy;
    GetApplication()->ClearMenuBarRequest();
    ActivateViewWindow(HWND(), 0, 0);
    EXPECT_FALSE(AppState().activeViewWindow);
    EXPECT_EQ(AppState().activeJoin, nullptr);
    EXPECT_TRUE(IsMenuBarRebuildPending());
    DestroyWindow(view);
    testkit::PumpUntilIdle();
}

// The program's end frees the lists its idle menu bar loaded and every item
// made from them.
TEST_F(MenuTest, TheProgramsEndFreesTheMenuLists) {
    ASSERT_TRUE(GetMenuListMap());
    ASSERT_GT(MenuItemCellsInUse(), 0u);
    winmgr_test::EndProgram(true);
    EXPECT_EQ(GetMenuListMap(), nullptr);
    EXPECT_EQ(MenuItemCellsInUse(), 0u);
}

// A document open, its menu bar rebuilt from a dialog's idle loop: each
// rebuild keeps as many items alive as the one before, and the end of the
// program (its start steps left out, as the tests of dialogs run it) frees
// them all.
class DocumentMenuBarTest : public winmgr_test::RecordViewTest {};

TEST_F(DocumentMenuBarTest, RebuildsKeepTheItemCountAndTheEndFreesThem) {
    InvalidateMenuBar();
    RunIdle();
    ASSERT_TRUE(GetMenuListMap());
    const size_t cells = MenuItemCellsInUse();
    ASSERT_GT(cells, 0u);
    for (int i = 0; i < 2; ++i) {
        InvalidateMenuBar();
        RunIdle();
        EXPECT_FALSE(IsMenuBarRebuildPending());
        EXPECT_EQ(MenuItemCellsInUse(), cells);
    }
    winmgr_test::EndProgram(started_);
    started_ = false;
    EXPECT_EQ(GetMenuListMap(), nullptr);
    EXPECT_EQ(MenuItemCellsInUse(), 0u);
}

} // namespace
