// The view classes in the running program (headless): the worksheet
// fixture's document gets two form views beside its worksheet, and scripts
// read the document's views, rename them and set their members.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <list>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "kestrane/chrome/status_bar.h"
#include "kestrane/dbcore/docfile/docfile.h"
#include "kestrane/dbcore/join_host.h"
#include "kestrane/dbcore/join_views.h"
#include "kestrane/formview/viewdata.h"
#include "kestrane/macro/scripthost/host_hooks.h"
#include "kestrane/objects/containers.h"
#include "kestrane/macro/scripthost/interpreter_host.h"
#include "kestrane/macro/scripthost/object_registry.h"
#include "kestrane/macro/scripthost/script_services.h"
#include "kestrane/macro/scripthost/script_storage.h"
#include "kestrane/macro/scripthost/scripthost.h"
#include "kestrane/macro/scripthost/tests/host_fixture.h"
#include "kestrane/scriptobj/design_classes.h"
#include "kestrane/scriptobj/script_cells.h"
#include "kestrane/scriptobj/script_values.h"
#include "kestrane/scriptobj/tests/script_source.h"
#include "kestrane/scriptobj/tests/stand_in.h"
#include "kestrane/scriptobj/tests/view_fixture.h"
#include "kestrane/find/stored_finds.h"
#include "kestrane/formview/design_arrange.h"
#include "kestrane/formview/kinds.h"
#include "kestrane/objects/geometry.h"
#include "kestrane/formview/objtable.h"
#include "kestrane/objects/object_kinds.h"
#include "kestrane/formview/viewpages.h"
#include "kestrane/chrome/menu_list.h"
#include "kestrane/grid/data/grid_data.h"
#include "kestrane/grid/data/table_object.h"
#include "kestrane/grid/model/axes.h"
#include "kestrane/grid/panes/grid_pane.h"
#include "kestrane/grid/view/view_window.h"
#include "kestrane/winmgr/app.h"
#include "kestrane/scriptobj/view_classes.h"
#include "kestrane/res/kestrane_commands.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/resources.h"
#include "kestrane/shell/tests/box_texts.h"
#include "kestrane/viewsvc/current.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/hooks.h"
#include "kestrane/viewsvc/viewmodes.h"
#include "kestrane/winmgr/docopen.h"
#include "platform/kernel/memory.h"
#include "platform/kernel/module.h"
#include "platform/ole/hglobal.h"
#include "platform/ole/storage.h"
#include "platform/user/dialog.h"
#include "platform/user/paint.h"
#include "platform/user/window.h"
#include "kestrane/scriptobj/application_classes.h"
#include "platform/testkit/user_kit.h"
#include "platform/testkit/virtual_clock.h"

namespace scripthost_test {
namespace {

namespace fs = std::filesystem;

std::string NameOf(HGLOBAL view) {
    auto *v = static_cast<ViewData *>(GlobalLock(view));
    std::string name = v ? v->name : "";
    if (v)
        GlobalUnlock(view);
    return name;
}

TEST_F(ViewClassesTest, TheDocumentListsItsViewsInOrder) {
    EXPECT_EQ(Run("MsgBox d.NumViews\nMsgBox CurrentApplication.ActiveView.Name\n", 2),
              (std::vector<std::string>{"3", "Form 1"}));
    // Document.Views holds the three objects in list order.
    ZsValue cell{};
    ZsPropertyRecord get{&cell, 40004, nullptr};
    auto *document = static_cast<AScriptObject *>(FindScriptObject(join_));
    ASSERT_TRUE(document);
    document->HandleEngineMessage(nullptr, ZS_MSG_PROP_GET, nullptr, &get);
    ASSERT_EQ(cell.type, ZS_TYPE_OBJECT);
    auto *views = static_cast<ABaseCollection *>(cell.value.object);
    std::vector<std::string> names;
    std::vector<uint16_t> classes;
    for (ScriptObjectNode *object : views->items) {
        char name[kScriptObjectNameBuffer] = {};
        object->GetName(name);
        names.push_back(name);
        classes.push_back(object->GetClassNumber());
    }
    const std::vector<ScriptObjectNode *> items = views->items;
    views->HandleEngineMessage(nullptr, ZS_MSG_DROP_REF, nullptr, nullptr);
    EXPECT_EQ(names, (std::vector<std::string>{"Form 1", "Sheet", "Entry"}));
    EXPECT_EQ(classes, (std::vector<uint16_t>{14, 17, 14}));
    std::vector<AViewScriptObject *> listed = ViewScriptObjects(join_);
    ASSERT_EQ(listed.size(), 3u);
    for (size_t i = 0; i < listed.size(); ++i)
        EXPECT_EQ(listed[i], items[i]);
    // One object per view, however often it is attached.
    AViewScriptObject *entry = FindViewScriptObject(join_, ViewAt(3));
    ASSERT_TRUE(entry);
    EXPECT_EQ(AttachViewScriptObject(join_, ViewAt(3)), entry);
    EXPECT_EQ(ViewScriptObjects(join_).size(), 3u);
    EXPECT_EQ(FindViewScriptObjectByName(join_, "ENTRY"), entry);
    EXPECT_EQ(entry->GetParent(), FindScriptObject(join_));
    EXPECT_EQ(FindScriptObject(ScriptHandleKey(ViewAt(3).Value())), entry);
}

TEST_F(ViewClassesTest, EachKindGetsItsClass) {
    struct Case {
        uint16_t kind;
        uint16_t number;
    };
    const Case cases[] = {
        {kViewKindForm, 14},      {kViewKindMultiPage, 20}, {kViewKindLabelSheet, 42},
        {kViewKindReport, 15},    {kViewKindColumns, 19},   {kViewKindChart, 16},
        {kViewKindWorksheet, 17}, {kViewGridKinds, 18},     {0x0200, 0},
    };
    for (const Case &c : cases) {
        HGLOBAL view = CreateViewData(join_, c.kind, nullptr, ViewListing::Unlisted);
        ASSERT_TRUE(view);
        AViewScriptObject *object = AttachViewScriptObject(join_, view);
        ASSERT_TRUE(object);
        EXPECT_EQ(object->GetClassNumber(), c.number) << std::hex << c.kind;
        ScriptObjectDescription d{};
        object->Describe(&d);
        EXPECT_EQ(d.classId.data1, ScriptClassIds()[c.number ? c.number : kScriptClassView].data1);
        EXPECT_EQ(d.kind, 30000u);
        EXPECT_EQ(DetachViewScriptObject(join_, view), nullptr);
        EXPECT_EQ(FindScriptObject(ScriptHandleKey(view.Value())), nullptr);
        DestroyViewData(view);
    }
    // A handle that does not lock: a plain object of no class and no document.
    AViewScriptObject lost{HGLOBAL()};
    EXPECT_EQ(lost.GetClassNumber(), 0);
    EXPECT_EQ(lost.GetJoin(), nullptr);
}

TEST_F(ViewClassesTest, RenamingAView) {
    StoredFind *named = JoinStoredFind(join_, FindAllocate(join_, false));
    StoredFind *other = JoinStoredFind(join_, FindAllocate(join_, false));
    ASSERT_TRUE(named && other);
    named->useCount = other->useCount = 1;
    std::snprintf(named->name, sizeof named->name, "Recent");
    std::snprintf(named->viewName, sizeof named->viewName, "form 1");
    std::snprintf(other->name, sizeof other->name, "Old");
    std::snprintf(other->viewName, sizeof other->viewName, "Entry");
    auto texts = Run("On Error Resume Next\n"
                     "Set v = CurrentApplication.ActiveView\n"
                     "v.Name = \"Form 1\"\nMsgBox Err.Number\nErr.Clear\n"
                     "v.Name = \"FORM 1\"\nMsgBox Err.Number & \" \" & v.Name\nErr.Clear\n"
                     "v.Name = \"entry\"\nMsgBox Err.Number & \" \" & v.Name\nErr.Clear\n"
                     "v.Name = \"\"\nMsgBox Err.Number\nErr.Clear\n"
                     "v.Name = \"" +
                         std::string(70, 'x') + "\"\nMsgBox Len(v.Name)\n",
                     5);
    EXPECT_EQ(texts, (std::vector<std::string>{"11039", "0 FORM 1", "11039 FORM 1", "11038", "63"}));
    // A named find made in the form follows it; one of another view stays.
    EXPECT_EQ(std::string(named->viewName), std::string(63, 'x'));
    EXPECT_EQ(std::string(other->viewName), "Entry");
    EXPECT_EQ(NameOf(ViewAt(1)), std::string(63, 'x'));
    // The view's script follows its name in the document's script storage.
    AViewScriptObject *entry = FindViewScriptObject(join_, ViewAt(3));
    WriteScriptSource(join_, entry, "Sub SwitchTo(View)\n    MsgBox \"to\"\nEnd Sub\n");
    IStorage *root = ObjectScriptRoot(entry);
    ASSERT_TRUE(root);
    // Whether the storage that holds the view's elements has element.
    auto has = [root, entry](const char *element) {
        StorageHolders *holders = NewStorageHolders();
        IStorage *storage = root;
        bool found = false;
        if (SUCCEEDED(OpenObjectStoragePath(BuildObjectStoragePath(entry), holders, &storage, true, kScriptStorageMode,
                                            entry))) {
            const std::u16string wide = StorageElementName(element);
            IStream *stream = nullptr;
            found = SUCCEEDED(storage->OpenStream(reinterpret_cast<const OLECHAR *>(wide.c_str()), nullptr,
                                                  kScriptStorageMode, 0, &stream));
            if (stream)
                stream->Release();
        }
        ReleaseStorageHolders(holders);
        return found;
    };
    ASSERT_TRUE(has("Entry.s"));
    ASSERT_EQ(NotifyScriptObjectRenamed(entry->GetNativeObject(), "Moved", 0), 0);
    EXPECT_TRUE(has("Moved.s"));
    EXPECT_FALSE(has("Entry.s"));
    EXPECT_EQ(FindViewScriptObjectByName(join_, std::string(63, 'x').c_str()), FindViewScriptObject(join_, ViewAt(1)));
}

TEST_F(ViewClassesTest, FormMembersAndTheTimer) {
    // The program's menu lists, which a MenuBar names.
    EnsureMenuListMap();
    auto texts = Run("On Error Resume Next\n"
                     "Set v = CurrentApplication.ActiveView\n"
                     "MsgBox v.NumPages & \" \" & v.CurrentPageNum\n"
                     "MsgBox v.Parent.Name & \" \" & v.MainTable\n"
                     "v.TimerInterval = 50\nMsgBox v.TimerInterval\n"
                     "v.TimerInterval = -1\nMsgBox Err.Number & \" \" & v.TimerInterval\nErr.Clear\n"
                     "v.TimerInterval = 0\nMsgBox v.TimerInterval\n"
                     "m = v.MenuBar\nv.MenuBar = \"Orders\"\nMsgBox Err.Number & \" \" & (v.MenuBar = m)\nErr.Clear\n"
                     "v.MenuBar = \"" +
                         AlternateMenuName() +
                         "\"\nMsgBox v.MenuBar\n"
                         "v.MainTable = \"Nowhere\"\nMsgBox Err.Number & \" \" & v.MainTable\nErr.Clear\n"
                         "v.MainTable = \"Orders.dbf\"\nMsgBox Err.Number & \" \" & v.MainTable\n",
                     9);
    EXPECT_EQ(texts, (std::vector<std::string>{"1 1", "sheet Customers.dbf", "200", "173 200", "200", "11014 -1",
                                               AlternateMenuName(), "11015 Customers.dbf", "0 Orders.dbf"}));
    ExitMenuSystem();
}

TEST_F(ViewClassesTest, ScriptsWalkTheViewsInACollection) {
    EXPECT_EQ(Run("MsgBox d.Views.Count\nFor Each v In d.Views\nMsgBox v.Name\nNext v\n", 4),
              (std::vector<std::string>{"3", "Form 1", "Sheet", "Entry"}));
}

// Collections a script makes: positions from 0, errors that leave the
// collection as it was, members released with the collection.
TEST_F(ViewClassesTest, CollectionsHoldTheirMembers) {
    auto texts = Run("On Error Resume Next\n"
                     "Dim c As New Collection\n"
                     "MsgBox c.Count & \" \" & c.IsEmpty\n"
                     "c.SetAt 0, d\nMsgBox Err.Number\nErr.Clear\n"
                     "For Each v In d.Views\nMsgBox c.Add(v)\nNext v\n"
                     "c.Remove c.Count\nMsgBox Err.Number & \" \" & c.Count\nErr.Clear\n"
                     "c.Add 5\nMsgBox Err.Number & \" \" & c.Count\nErr.Clear\n"
                     "c.Remove 0\n"
                     "For Each v In c\nMsgBox v.Name\nNext v\n"
                     "c.SetAt 1, d\nFor Each v In c\nMsgBox v.Name\nNext v\n",
                     11);
    EXPECT_EQ(texts, (std::vector<std::string>{"0 -1", "9", "1", "2", "3", "9 3", "11036 3", "Sheet", "Entry", "Sheet",
                                               "sheet"}));
    // The collection has gone and given back every reference it took.
    for (AViewScriptObject *view : ViewScriptObjects(join_))
        EXPECT_EQ(view->scriptRefs, 0);
    EXPECT_EQ(FindScriptObject(join_)->scriptRefs, 0);
}

// Merging appends the other's members (a collection into itself doubles
// once; what is no collection: 11036); a removed member someone else holds
// comes back, one nothing else holds does not; 271 finds a member by its
// 0-based position and nothing past the end.
TEST_F(ViewClassesTest, CollectionsMergeAndHandBackMembers) {
    auto texts = Run(
        "On Error Resume Next\n"
        "Dim a As New Collection\nDim b As New Collection\nDim c As New Collection\n"
        "For Each v In d.Views\nx = a.Add(v)\nNext v\n"
        "MsgBox b.Merge(a) & \" \" & a.Count & \" \" & b.Count\n"
        "MsgBox a.Merge(a)\n"
        "x = b.Merge(d)\nMsgBox Err.Number & \" \" & b.Count\nErr.Clear\n"
        "Set r = b.Remove(0)\nMsgBox r.Name & \" \" & b.Count\n"
        "Dim e As New Collection\nx = c.Add(e)\nSet e = b\nSet g = c.Remove(0)\nMsgBox Err.Number & \" \" & c.Count\n",
        5);
    // The member nothing else held comes back as nothing: setting it is
    // the engine's "object required" (424).
    EXPECT_EQ(texts, (std::vector<std::string>{"3 3 3", "6", "11036 3", "Form 1 2", "424 0"}));
    for (AViewScriptObject *view : ViewScriptObjects(join_))
        EXPECT_EQ(view->scriptRefs, 0);

    ACollection *list = CreateCollection();
    list->HandleEngineMessage(nullptr, ZS_MSG_ADD_REF, nullptr, nullptr);
    for (AViewScriptObject *view : ViewScriptObjects(join_))
        AddToCollection(list, view);
    struct Case {
        int32_t index;
        int16_t found;
        ScriptObjectNode *object;
    };
    const Case cases[] = {
        {0, 1, ViewScriptObjects(join_)[0]}, {2, 1, ViewScriptObjects(join_)[2]}, {3, 0, nullptr}, {-1, 0, nullptr}};
    for (const Case &c : cases) {
        ZsEnumRecord at{};
        at.index = c.index;
        list->HandleEngineMessage(nullptr, ZS_MSG_ENUM_AT, nullptr, &at);
        EXPECT_EQ(at.found, c.found) << c.index;
        if (c.object) {
            EXPECT_EQ(at.value.value.object, c.object) << c.index;
        }
    }
    list->HandleEngineMessage(nullptr, ZS_MSG_DROP_REF, nullptr, nullptr);
    for (AViewScriptObject *view : ViewScriptObjects(join_))
        EXPECT_EQ(view->scriptRefs, 0);
}

// A script switches the shown view; the view left and the view shown run
// their handlers in that order, each told of the other.
TEST_F(ViewClassesTest, SwitchingViewsRunsTheirHandlers) {
    WriteScriptSource(join_, FindViewScriptObject(join_, ViewAt(1)),
                      "Sub SwitchFrom(View)\n    MsgBox \"from \" & View.Name\nEnd Sub\n");
    WriteScriptSource(join_, FindViewScriptObject(join_, ViewAt(3)),
                      "Sub SwitchTo(View)\n    MsgBox \"to \" & View.Name\nEnd Sub\n");
    Run("For Each v In d.Views\nIf v.Name = \"Entry\" Then Set CurrentApplication.ActiveView = v\nNext v\n", 0);
    AnswerBoxes(2);
    for (int n = 0; n < 4 && texts_.size() < 2; ++n) {
        ASSERT_TRUE(IdleHooks().scriptEvents);
        IdleHooks().scriptEvents();
        testkit::PumpUntilIdle();
    }
    EXPECT_EQ(texts_, (std::vector<std::string>{"from Entry", "to Form 1"}));
    EXPECT_EQ(AppState().currentViewDataHandle, ViewAt(3));
}

// The same switch written as the window's ActiveView set to a view the
// document names (a name with a space written with "~ ").
TEST_F(ViewClassesTest, AWindowShowsAViewTheDocumentNames) {
    SetViewName(ViewAt(3), "My View");
    WriteScriptSource(join_, FindViewScriptObject(join_, ViewAt(1)),
                      "Sub SwitchFrom(View)\n    MsgBox \"from \" & View.Name\nEnd Sub\n");
    WriteScriptSource(join_, FindViewScriptObject(join_, ViewAt(3)),
                      "Sub SwitchTo(View)\n    MsgBox \"to \" & View.Name\nEnd Sub\n");
    EXPECT_EQ(
        Run("On Error Resume Next\nSet CurrentWindow.ActiveView = CurrentDocument.My~ View\nMsgBox Err.Number\n", 1),
        std::vector<std::string>{"0"});
    EXPECT_EQ(AppState().currentViewDataHandle, ViewAt(3));
    texts_.clear();
    AnswerBoxes(2);
    for (int n = 0; n < 4 && texts_.size() < 2; ++n) {
        IdleHooks().scriptEvents();
        testkit::PumpUntilIdle();
    }
    EXPECT_EQ(texts_, (std::vector<std::string>{"from My View", "to Form 1"}));
}

// NEW of Form and Worksheet makes the view in the parent document; the
// view current before stays current.
TEST_F(ViewClassesTest, ScriptsMakeFormsAndWorksheets) {
    const HGLOBAL shown = AppState().currentViewDataHandle;
    // The current record is committed before each new view is made.
    static int commits = 0;
    static int (*commit)(int, int) = nullptr;
    commits = 0;
    commit = ViewServices().commitCurrentRecord;
    ViewServices().commitCurrentRecord = [](int how, int mode) {
        ++commits;
        return commit ? commit(how, mode) : 1;
    };
    auto texts = Run("On Error Resume Next\n"
                     "Set f = New Form(d, \"\")\nMsgBox f.Type & \" \" & f.MainTable\n"
                     "Set g = New Form(d, \"Nowhere\")\nMsgBox Err.Number & \" \" & d.NumViews\nErr.Clear\n"
                     "Set w = New Worksheet(d)\nMsgBox w.Type & \" \" & d.NumViews\n",
                     3);
    EXPECT_EQ(texts, (std::vector<std::string>{std::to_string(0x3F100120) + " Customers.dbf", "11015 4",
                                               std::to_string(0x3F100124) + " 5"}));
    ViewServices().commitCurrentRecord = commit;
    EXPECT_GE(commits, 2);
    EXPECT_EQ(JoinGetViewCount(join_), 5);
    EXPECT_EQ(AppState().currentViewDataHandle, shown);
    ASSERT_EQ(ViewScriptObjects(join_).size(), 5u);
    EXPECT_EQ(ViewScriptObjects(join_)[4]->GetClassNumber(), kScriptClassWorksheet);
    // Each new view is named as a new view of its kind is, apart from every
    // other view.
    std::vector<std::string> names;
    for (int32_t n = 1; n <= JoinGetViewCount(join_); ++n)
        names.push_back(NameOf(ViewAt(n)));
    EXPECT_FALSE(names[3].empty());
    EXPECT_FALSE(names[4].empty());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end());
}

// NEW Crosstab and NEW ChartView check their fields (11016), calculations
// (11041) and chart type (11043); with good arguments they answer 11009
// until their views can be made, and make no view.
TEST_F(ViewClassesTest, CrosstabsAndChartsCheckTheirArguments) {
    const std::string calc = std::to_string(0x3F100180);
    Boxes().clear();
    auto texts = Run("On Error Resume Next\nDim f(0) As String\nf(0) = \"Name\"\nDim r(1) As String\n"
                     "r(0) = \"Name\"\nr(1) = \"Nowhere\"\n"
                     "Set x = New Crosstab(d, f, r, f, " +
                         calc + ", \"\", " + calc + ", \"\", " + calc +
                         ")\nMsgBox Err.Number\nErr.Clear\n"
                         "Set x = New Crosstab(d, f, f, f, " +
                         calc + ", \"\", " + std::to_string(0x3F100187) + ", \"\", " + calc +
                         ")\nMsgBox Err.Number\nErr.Clear\n"
                         "Set y = New ChartView(d, f, f, f, " +
                         calc + ", " + std::to_string(0x3F1001B9) +
                         ")\nMsgBox Err.Number\nErr.Clear\n"
                         "Set y = New ChartView(d, f, f, f, " +
                         calc + ", 0)\nMsgBox d.NumViews\n",
                     4);
    EXPECT_EQ(texts, (std::vector<std::string>{"11016", "11041", "11043", "3"}));
    const std::string noMethod = LoadTextString(11009);
    EXPECT_EQ(std::count_if(Boxes().begin(), Boxes().end(),
                            [&noMethod](const std::string &box) { return box.find(noMethod) != std::string::npos; }),
              1);
}

// NEW RepeatingPanel puts a five-line panel into a form's body (what is no
// body is refused with 11036, an unknown table makes nothing: 429); it moves and
// sizes within the body (a negative value 173, one outside ignored), and
// message 258 deletes it while another view is shown. NEW SummaryPanel
// makes nothing in a form.
TEST_F(ViewClassesTest, ARepeatingPanelMadeMovedAndDeletedByAScript) {
    auto *form = static_cast<ViewData *>(GlobalLock(ViewAt(1)));
    ASSERT_TRUE(form);
    auto *body = static_cast<PanelContainer *>(form->rootContainer);
    GlobalUnlock(ViewAt(1));
    ASSERT_TRUE(body);
    const uint16_t children = body->childCount;
    Boxes().clear();
    auto texts = Run("On Error Resume Next\nSet v = CurrentApplication.ActiveView\nSet b = v.Body\n"
                     "Set p = Nothing\nSet s = Nothing\nSet p = New RepeatingPanel(v, \"Customers.dbf\")\nMsgBox "
                     "Err.Number & \" \" & (p Is Nothing)\n"
                     "Err.Clear\nSet p = New RepeatingPanel(b, \"Nowhere\")\n"
                     "MsgBox Err.Number & \" \" & (p Is Nothing)\nErr.Clear\n"
                     "Set s = New SummaryPanel(b)\nMsgBox s Is Nothing\n"
                     "Set p = New RepeatingPanel(b, \"Orders.dbf\")\n"
                     "MsgBox p.Name & \" \" & p.Type & \" \" & p.NumLines & \" \" & p.Page & \" \" & p.MainTable\n"
                     "Set q = New RepeatingPanel(p, \"Orders.dbf\")\nMsgBox Err.Number\nErr.Clear\n"
                     "t = p.Top\nl = p.Left\np.Top = t + 10\np.Left = l + 5\np.Width = 100\np.Height = 20\n"
                     "MsgBox (p.Top - t) & \" \" & (p.Left - l) & \" \" & p.Width & \" \" & p.Height\n"
                     "p.Top = -1\nMsgBox Err.Number & \" \" & (p.Top - t)\nErr.Clear\n"
                     "p.Top = 70000\np.Width = 70000\np.Height = 70000\n"
                     "MsgBox Err.Number & \" \" & (p.Top - t) & \" \" & p.Width & \" \" & p.Height\n",
                     8);
    EXPECT_EQ(texts, (std::vector<std::string>{"11036 -1", "429 -1", "-1",
                                               "RepeatingPanel " + std::to_string(0x3F100132) + " 5 1 Orders.dbf",
                                               "11036", "10 5 100 20", "173 10", "0 10 100 20"}));
    const std::string noMethod = LoadTextString(11009);
    EXPECT_EQ(std::count_if(Boxes().begin(), Boxes().end(),
                            [&noMethod](const std::string &box) { return box.find(noMethod) != std::string::npos; }),
              0);
    EXPECT_EQ(body->panelCount, 0);
    ASSERT_EQ(body->childCount, children + 1);
    PanelContainer *panel = body->children[children];
    EXPECT_EQ(panel->layout, 67589u);
    EXPECT_EQ(panel->frameSides, kAllFrameSides);
    EXPECT_EQ(panel->rect.bottom - panel->rect.top, 20 * 16 * 5);
    // Deleted while the worksheet is shown: the object a script holds
    // stays detached, the worksheet stays shown.
    auto *object = static_cast<AScriptObject *>(FindScriptObject(panel));
    ASSERT_TRUE(object);
    auto *sheet = FindViewScriptObject(join_, ViewAt(2));
    ASSERT_TRUE(sheet);
    sheet->MakeCurrent();
    testkit::PumpUntilIdle();
    ASSERT_EQ(AppState().currentViewDataHandle, ViewAt(2));
    object->HandleEngineMessage(nullptr, ZS_MSG_ADD_REF, nullptr, nullptr);
    object->HandleEngineMessage(nullptr, ZS_MSG_DELETE, nullptr, nullptr);
    EXPECT_EQ(body->childCount, children);
    EXPECT_TRUE(object->flags & kScriptObjectDetached);
    EXPECT_EQ(AppState().currentViewDataHandle, ViewAt(2));
    object->HandleEngineMessage(nullptr, ZS_MSG_DROP_REF, nullptr, nullptr);
}

// The parts of a form: its body by name, its type and size; a strip's
// height is set only in the current view (a header's bottom moves, a
// footer's top), and a negative one, or one no page could hold, is ignored.
// A report's columns: 1 to 10.
TEST_F(ViewClassesTest, PanelsOfAForm) {
    auto texts = Run("On Error Resume Next\n"
                     "Set v = CurrentApplication.ActiveView\n"
                     "MsgBox v.Body.Type & \" \" & v.Body.Parent.Name\n"
                     "h = v.Body.Height\nv.Body.Height = -5\nMsgBox v.Body.Height = h\n"
                     "v.Body.Height = 100\nMsgBox Err.Number & \" \" & v.Body.Height\n"
                     "v.Body.Height = 200000000\nMsgBox Err.Number & \" \" & v.Body.Height\n",
                     4);
    EXPECT_EQ(texts, (std::vector<std::string>{std::to_string(0x3F100130) + " Form 1", "-1", "0 100", "0 100"}));
    // A report's header strip, the report not being the current view.
    HGLOBAL report = CreateViewData(join_, kViewKindReport, nullptr);
    ASSERT_TRUE(report);
    SetViewName(report, "Listing");
    texts = Run("On Error Resume Next\n"
                "For Each v In d.Views\nIf v.Name = \"Listing\" Then Set r = v\nNext v\n"
                "MsgBox r.Header.Type\nr.Header.Height = 10\nMsgBox Err.Number\nErr.Clear\n"
                "r.NumColumns = 11\nMsgBox Err.Number & \" \" & r.NumColumns\nErr.Clear\n"
                "r.NumColumns = 3\nMsgBox r.NumColumns\n",
                4);
    EXPECT_EQ(texts, (std::vector<std::string>{std::to_string(0x3F100131), "11031", "173 1", "3"}));
    // Shown, the report's header grows downwards (the body following it) and
    // its footer upwards.
    texts =
        Run("For Each v In d.Views\nIf v.Name = \"Listing\" Then Set r = v\nNext v\n"
            "Set CurrentApplication.ActiveView = r\nb = r.Footer.Top + r.Footer.Height\nt = r.Header.Top\n"
            "h = r.Header.Height\nbt = r.Body.Top\nr.Header.Height = 10\nr.Footer.Height = 20\n"
            "MsgBox r.Header.Height & \" \" & r.Footer.Height & \" \" & (r.Footer.Top + r.Footer.Height = b) & \" \" & "
            "(r.Header.Top = t) & \" \" & (r.Body.Top - bt = 10 - h)\n",
            1);
    EXPECT_EQ(texts, (std::vector<std::string>{"10 20 -1 -1 -1"}));
    // The browser loads the pages of a panel's view before its children.
    ScriptObjectNode *body = FindScriptObject(static_cast<ViewData *>(GlobalLock(ViewAt(1)))->rootContainer);
    GlobalUnlock(ViewAt(1));
    ASSERT_TRUE(body);
    ASSERT_TRUE(ScriptHooks().panelView);
    EXPECT_EQ(ScriptHooks().panelView(body), ViewAt(1));
    EXPECT_EQ(ScriptHooks().panelView(FindScriptObject(join_)), HGLOBAL());
}

// A repeating panel in the form's body: its lines (1-30), alternate
// colours, table and name; the body's Reduce and Expand leave the rows be.
TEST_F(ViewClassesTest, ARepeatingPanelsMembers) {
    auto *form = static_cast<ViewData *>(GlobalLock(ViewAt(1)));
    ASSERT_TRUE(form);
    auto *body = static_cast<PanelContainer *>(form->rootContainer);
    ASSERT_TRUE(body);
    const uint32_t rows = body->layout & kLayoutRowMask;
    RECT rect{0, 0, 4000, 2000};
    PanelContainer *panel = CreateContainerObject(1, 1, body, &rect);
    ASSERT_TRUE(panel);
    // A row key marks the container as repeating (freed with it).
    panel->rowKey = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 4);
    GlobalUnlock(ViewAt(1));
    CreatePartScriptObject(ViewAt(1), AreaRef{kAreaContainerBody, panel});
    ASSERT_TRUE(FindScriptObject(panel));
    auto texts = Run("On Error Resume Next\nSet v = CurrentApplication.ActiveView\nSet p = v.RepeatingPanel\n"
                     "MsgBox p.Type & \" \" & p.Page & \" \" & p.NumLines & \" \" & p.MainTable\n"
                     "p.NumLines = 31\nMsgBox Err.Number & \" \" & p.NumLines\nErr.Clear\n"
                     "p.NumLines = 30\np.AlternateColors = -1\np.MainTable = \"Orders.dbf\"\n"
                     "MsgBox p.NumLines & \" \" & p.AlternateColors & \" \" & p.MainTable\n"
                     "p.MainTable = \"Nowhere\"\nMsgBox Err.Number\nErr.Clear\n"
                     "p.Name = \"\"\nMsgBox Err.Number\nErr.Clear\n"
                     "p.Name = \"Body\"\nMsgBox Err.Number & \" \" & p.Name\nErr.Clear\n"
                     "p.Name = \"Lines\"\nMsgBox v.Lines.NumLines\n"
                     "v.Body.Reduce = -1\nv.Body.Expand = -1\nMsgBox v.Body.Reduce & \" \" & v.Body.Expand\n",
                     8);
    EXPECT_EQ(texts,
              (std::vector<std::string>{std::to_string(0x3F100132) + " 1 1 Customers.dbf", "173 1", "30 -1 Orders.dbf",
                                        "11015", "11038", "11039 RepeatingPanel", "30", "-1 -1"}));
    EXPECT_EQ(panel->layout & kLayoutRowMask, 30u);
    EXPECT_EQ(body->layout & kLayoutRowMask, rows);
    ReleasePartScriptObject(ViewAt(1), AreaRef{kAreaContainerBody, panel});
    panel->rowKey = HGLOBAL();
    DestroyContainer(panel);
}

// A named style made from the body, refused for a name in use (11029) or
// with a colon (11030), and given to the body by name; an unknown name
// changes nothing.
TEST_F(ViewClassesTest, PanelsMakeAndTakeNamedStyles) {
    auto texts =
        Run("On Error Resume Next\nSet b = CurrentApplication.ActiveView.Body\n"
            "s = b.NamedStyle\nb.NamedStyle = \"NoSuchStyle\"\nMsgBox Err.Number & \" \" & (b.NamedStyle = s)\n"
            "r = b.MakeNamedStyle(\"Mine\")\nMsgBox Err.Number & \" \" & r\n"
            "b.MakeNamedStyle \"Mine\"\nMsgBox Err.Number\nErr.Clear\n"
            "b.MakeNamedStyle \"a:b\"\nMsgBox Err.Number\nErr.Clear\n"
            "b.NamedStyle = \"Mine\"\nMsgBox b.NamedStyle\n",
            5);
    EXPECT_EQ(texts, (std::vector<std::string>{"0 -1", "0 -1", "11029", "11030", "Mine"}));
}

// A form's body as the owner of a Background and a Border: colours land
// packed in the part, a pattern on a sideless border brings all four
// sides, values outside the lists or Nothing write nothing; RevertToStyle
// changes nothing; BackColor is the background's colour too.
TEST_F(ViewClassesTest, APanelsBackgroundAndBorder) {
    auto texts = Run("On Error Resume Next\nSet b = CurrentApplication.ActiveView.Body\n"
                     "Set c = New Color(10, 20, 30)\nSet b.Background.Color = c\n"
                     "MsgBox b.Background.Color.Red & \" \" & b.Background.Color.Blue\n"
                     "Set bo = b.Border\nbo.Top = 0\nbo.Bottom = 0\nbo.Left = 0\nbo.Right = 0\nbo.Baseline = 0\n"
                     "bo.Pattern = 1056964663\n"
                     "MsgBox bo.Top & \" \" & bo.Bottom & \" \" & bo.Left & \" \" & bo.Right & \" \" & bo.Baseline\n"
                     "bo.Width = 1058013556\nbo.Width = 1058013559\nMsgBox Err.Number & \" \" & b.Border.Width\n"
                     "Err.Clear\nSet bo.Color = Nothing\nMsgBox Err.Number\nErr.Clear\n"
                     "Set b.Border = Nothing\nMsgBox Err.Number\nErr.Clear\n"
                     "Set b.Border = c\nMsgBox Err.Number\nErr.Clear\n"
                     "Set bo.Color = New Color(1, 2, 3, 1)\nbo.RevertToStyle\n"
                     "MsgBox Err.Number & \" \" & bo.Color.GetRGB & \" \" & b.Background.Pattern\n"
                     "Set b.Background.BackColor = New Color(7, 8, 9)\nMsgBox b.Background.Color.Green\n",
                     8);
    EXPECT_EQ(texts, (std::vector<std::string>{"10 30", "-1 -1 -1 -1 0", "173 1058013556", "11036", "11036", "11036",
                                               "0 16843267 0", "8"}));
    auto *view = static_cast<ViewData *>(GlobalLock(ViewAt(1)));
    auto *body = static_cast<PanelContainer *>(view->rootContainer);
    EXPECT_EQ(body->style.fillColour, 7u | 8u << 8 | 9u << 16);
    EXPECT_EQ(body->style.lineColour, 1u | 2u << 8 | 3u << 16 | 1u << 24);
    EXPECT_EQ(body->style.lineWidth, 960);
    EXPECT_EQ(body->style.lineStyle, 4);
    EXPECT_EQ(body->frameSides, 0x0F);
    GlobalUnlock(ViewAt(1));
}

// The shown form's page changes through CurrentPageNum, and its
// PageSwitch handler hears of it.
TEST_F(ViewClassesTest, AFormGoesToAPage) {
    {
        auto *form = static_cast<ViewData *>(GlobalLock(ViewAt(1)));
        ASSERT_TRUE(form);
        form->pageCount = 2; // a second page, empty
        GlobalUnlock(ViewAt(1));
    }
    WriteScriptSource(join_, FindViewScriptObject(join_, ViewAt(1)),
                      "Sub PageSwitch(PageFrom As Long, PageTo As Long)\n    MsgBox \"Page \" & PageTo\nEnd Sub\n");
    auto texts = Run("On Error Resume Next\nSet v = CurrentApplication.ActiveView\n"
                     "v.CurrentPageNum = 0\nMsgBox Err.Number\nErr.Clear\n"
                     "v.CurrentPageNum = 3\nMsgBox Err.Number\nErr.Clear\n"
                     "v.CurrentPageNum = 2\nMsgBox Err.Number & \" \" & v.CurrentPageNum\n",
                     3);
    EXPECT_EQ(texts, (std::vector<std::string>{"11020", "11020", "0 2"}));
    texts_.clear();
    AnswerBoxes(1);
    for (int n = 0; n < 4 && texts_.empty(); ++n) {
        IdleHooks().scriptEvents();
        testkit::PumpUntilIdle();
    }
    EXPECT_EQ(texts_, std::vector<std::string>{"Page 2"});
}

// NewPage adds a page after the first, up to five; DeletePage takes one
// out, never the only one, and shows the page that takes its place. (A
// call that raises an error assigns nothing.)
TEST_F(ViewClassesTest, FormsGainAndLosePages) {
    auto texts = Run("On Error Resume Next\nSet v = CurrentApplication.ActiveView\n"
                     "r = v.DeletePage(1)\nMsgBox Err.Number & \" \" & r\nErr.Clear\n"
                     "v.DeletePage 0\nMsgBox Err.Number\nErr.Clear\n"
                     "v.DeletePage 2\nMsgBox Err.Number & \" \" & v.NumPages\nErr.Clear\n"
                     "r = v.NewPage()\nMsgBox r & \" \" & v.NumPages\n",
                     4);
    EXPECT_EQ(texts, (std::vector<std::string>{"11024 ", "11020", "11020 1", "-1 2"}));
    // The later pages move up a slot; the new page after the first is empty.
    ObjectTableDescriptor *first = nullptr, *second = nullptr;
    {
        auto *form = static_cast<ViewData *>(GlobalLock(ViewAt(1)));
        ASSERT_TRUE(form);
        first = form->pageTables[0];
        second = form->pageTables[1];
        GlobalUnlock(ViewAt(1));
    }
    texts = Run("On Error Resume Next\nSet v = CurrentApplication.ActiveView\n"
                "v.NewPage\nv.NewPage\nMsgBox v.NumPages\n"
                "r = v.NewPage()\nMsgBox Err.Number & \" \" & r & \" \" & v.NumPages\nErr.Clear\n",
                2);
    EXPECT_EQ(texts, (std::vector<std::string>{"4", "0 -1 5"}));
    {
        auto *form = static_cast<ViewData *>(GlobalLock(ViewAt(1)));
        ASSERT_TRUE(form);
        EXPECT_EQ(form->pageTables[0], first);
        EXPECT_EQ(form->pageTables[4], second);
        ASSERT_TRUE(form->pageTables[1]);
        EXPECT_EQ(form->pageTables[1]->firstObject, 0);
        GlobalUnlock(ViewAt(1));
    }
    texts = Run("On Error Resume Next\nSet v = CurrentApplication.ActiveView\n"
                "r = v.NewPage()\nMsgBox Err.Number & \" \" & r & \" \" & v.NumPages\nErr.Clear\n"
                "v.CurrentPageNum = 5\nr = v.DeletePage(5)\n"
                "MsgBox r & \" \" & v.NumPages & \" \" & v.CurrentPageNum\n"
                "v.DeletePage 1\nMsgBox v.NumPages & \" \" & v.CurrentPageNum\n",
                3);
    EXPECT_EQ(texts, (std::vector<std::string>{"11021  5", "-1 4 4", "3 3"}));
    auto *form = static_cast<ViewData *>(GlobalLock(ViewAt(1)));
    ASSERT_TRUE(form);
    // The first page went: the second (the first new one) took its place.
    EXPECT_NE(form->pageTables[0], first);
    EXPECT_EQ(form->pageTables[3], nullptr);
    GlobalUnlock(ViewAt(1));
}

// A form given a second page and a PageSwitch handler, renamed, saved and
// opened again: the handler went with the name and runs on a page change.
TEST_F(ViewClassesTest, APagedFormKeepsItsHandlerAcrossSaving) {
    // The program's sample document over the fixture's tables.
    fs::copy_file(fs::path(KST_SCRIPTOBJ_DOCUMENTS) / "a.ksr", fs::path(dir_) / "a.ksr");
    const std::string sample = dir_ + "/a.ksr";
    OpenDocumentRequest open{sample.c_str(), 0, 1, nullptr};
    ASSERT_TRUE(SendMessageA(AppState().mainFrame, kMsgOpenDocument, kOpenRequestCode, LPARAM(&open)));
    testkit::PumpUntilIdle();
    join_ = static_cast<AJoin *>(AppState().currentJoin);
    AViewScriptObject *form = FindViewScriptObject(join_, AppState().currentViewDataHandle);
    ASSERT_TRUE(form);
    ASSERT_EQ(form->GetClassNumber(), kScriptClassFormView);
    WriteScriptSource(join_, form,
                      "Sub PageSwitch(PageFrom As Long, PageTo As Long)\n    MsgBox \"Page \" & PageTo\nEnd Sub\n");
    EXPECT_EQ(Run("Set v = CurrentApplication.ActiveView\nv.NewPage\nv.Name = \"Paged\"\n"
                  "MsgBox v.NumPages & \" \" & v.CurrentPageNum\n",
                  1),
              std::vector<std::string>{"2 2"});
    // The end-to-end test's document (its data directory's README).
    ASSERT_NO_FATAL_FAILURE(SaveAndOpenAgain(dir_ + "/pages.ksr", "KST_SCRIPTOBJ_WRITE_PAGES_FIXTURE"));
    ASSERT_EQ(Doc()->currentFormPage, 1);
    texts_.clear();
    AnswerBoxes(1);
    // The command the status bar's next-page pane posts.
    SendMessageA(AppState().mainFrame, WM_COMMAND, IDM_NEXT_FORM_PAGE, 0);
    for (int n = 0; n < 4 && texts_.empty(); ++n) {
        IdleHooks().scriptEvents();
        testkit::PumpUntilIdle();
    }
    EXPECT_EQ(texts_, std::vector<std::string>{"Page 2"});
    EXPECT_EQ(Doc()->currentFormPage, 2);
}

// The View members beside the name: hidden views, hidden margins, the
// switch macros (no macro list: nothing), a report's records kept whole.
TEST_F(ViewClassesTest, VisibleMarginsAndRecords) {
    HGLOBAL report = CreateViewData(join_, kViewKindReport, nullptr);
    ASSERT_TRUE(report);
    SetViewName(report, "Listing");
    auto texts = Run("On Error Resume Next\nSet v = CurrentApplication.ActiveView\n"
                     "MsgBox v.Visible & \" \" & v.HideMargins\n"
                     "v.Visible = 0\nv.HideMargins = -1\nMsgBox v.Visible & \" \" & v.HideMargins\n"
                     "v.OnSwitchToMacro = \"Nothing\"\nMsgBox Err.Number & \"[\" & v.OnSwitchToMacro & \"]\"\n"
                     "For Each w In d.Views\nIf w.Name = \"Listing\" Then Set r = w\nNext w\n"
                     "MsgBox r.KeepRecsTogether & \" \" & r.ObjectList.Count\n"
                     "r.KeepRecsTogether = 0\nMsgBox r.KeepRecsTogether\n"
                     "r.NumColumns = 3\nMsgBox r.KeepRecsTogether\n",
                     6);
    EXPECT_EQ(texts, (std::vector<std::string>{"-1 0", "0 -1", "0[]", "-1 0", "0", "-1"}));
    auto *form = static_cast<ViewData *>(GlobalLock(ViewAt(1)));
    ASSERT_TRUE(form);
    EXPECT_TRUE(form->viewFlags & kViewHiddenFlag);
    EXPECT_EQ(form->viewFlags & kViewKindMask, kViewKindForm);
    GlobalUnlock(ViewAt(1));
}

// Counts the flag writes reaching a worksheet's table object.
struct GridFlagWrites {
    static inline ObjectProc original = nullptr;
    static inline int sets = 0;
    static ObjectResult Proc(DesignObject *object, uint16_t message, uint32_t f, uintptr_t data) {
        if (message == kObjMsgGridFlags && (f & kMsgSet))
            ++sets;
        return original(object, message, f, data);
    }
};

// A worksheet's title and print flags live in its grid's table object (a
// new worksheet's, the last view): a flag is written only when it changes,
// a long title is cut to what the object keeps, and both are saved with
// the document.
TEST_F(ViewClassesTest, AWorksheetsSettingsAreItsTables) {
    Run("Set s = New Worksheet(d)\ns.Name = \"Totals\"\n", 0);
    ASSERT_EQ(JoinGetViewCount(join_), 4);
    auto *sheet = static_cast<ViewData *>(GlobalLock(ViewAt(4)));
    ASSERT_TRUE(sheet);
    ObjectTableDescriptor *page = sheet->pageTables[0];
    ASSERT_TRUE(page && page->firstObject);
    DesignObject *table = &page->records[page->firstObject];
    GlobalUnlock(ViewAt(4));
    GridFlagWrites::original = table->proc;
    GridFlagWrites::sets = 0;
    table->proc = GridFlagWrites::Proc;
    const std::string find = "For Each w In CurrentApplication.ActiveDocument.Views\n"
                             "If w.Name = \"Totals\" Then Set s = w\nNext w\n";
    auto texts = Run(find + "MsgBox s.Title & \"|\" & s.PrintTitle & \" \" & s.PrintDate & \" \" & s.PrintPageNum\n"
                            "s.Title = \"Sales\"\ns.PrintDate = -1\ns.PrintDate = 1\ns.PrintTitle = 0\n"
                            "s.PrintPageNum = -1\n"
                            "MsgBox s.Title & \" \" & s.PrintTitle & \" \" & s.PrintDate & \" \" & s.PrintPageNum\n"
                            "t = \"\"\nFor i = 1 To 400\nt = t & \"x\"\nNext i\ns.Title = t\nMsgBox "
                            "Len(s.Title)\ns.Title = \"Totals by city\"\n",
                     3);
    table->proc = GridFlagWrites::original;
    EXPECT_EQ(texts, (std::vector<std::string>{"|0 0 0", "Sales 0 -1 -1", std::to_string(kGridTitleBuffer - 1)}));
    EXPECT_EQ(GridFlagWrites::sets, 2);
    ASSERT_NO_FATAL_FAILURE(SaveAndOpenAgain(dir_ + "/settings.ksr", nullptr));
    texts = Run(find + "MsgBox s.Title & \" \" & s.PrintTitle & \" \" & s.PrintDate & \" \" & s.PrintPageNum\n", 1);
    EXPECT_EQ(texts, (std::vector<std::string>{"Totals by city 0 -1 -1"}));
}

// A crosstab's drill-down view: a view of the document, or nothing; a
// panel (owned by a view) is no view.
TEST_F(ViewClassesTest, ACrosstabDrillsDownToAView) {
    HGLOBAL crosstab = CreateViewData(join_, kViewGridKinds, nullptr);
    ASSERT_TRUE(crosstab);
    SetViewName(crosstab, "Cross");
    auto texts = Run("On Error Resume Next\n"
                     "For Each w In d.Views\nIf w.Name = \"Cross\" Then Set c = w\nNext w\n"
                     "MsgBox c.Type & \" \" & c.DrillDownView\n"
                     "Set c.DrillDownView = CurrentApplication.ActiveView.Body\nMsgBox Err.Number\nErr.Clear\n"
                     "Set c.DrillDownView = CurrentApplication.ActiveView\nMsgBox c.DrillDownView.Name\n",
                     3);
    EXPECT_EQ(texts, (std::vector<std::string>{std::to_string(0x3F100123) + " 0", "11035", "Form 1"}));
}

// ObjectList holds the script objects of page 1's design objects,
// ObjectListAll those of every page; the page shown stays. Selection is
// the focus object's.
TEST_F(ViewClassesTest, AFormListsItsObjects) {
    auto *form = static_cast<ViewData *>(GlobalLock(ViewAt(1)));
    ASSERT_TRUE(form);
    ObjectTableDescriptor *page = form->pageTables[0];
    ASSERT_TRUE(page && page->firstObject) << "the fixture's form has objects";
    form->pageCount = 2;
    GlobalUnlock(ViewAt(1));
    // The page's objects got their script objects when the form was read.
    int held = 0;
    for (uint16_t i = page->firstObject; i; i = page->records[i].nextObject)
        held += FindScriptObject(&page->records[i]) != nullptr;
    ASSERT_GT(held, 1);
    const std::string n = std::to_string(held);
    auto texts = Run("Set v = CurrentApplication.ActiveView\n"
                     "MsgBox v.ObjectList.Count & \" \" & v.ObjectListAll.Count & \" \" & v.CurrentPageNum\n"
                     "n = 0\nFor Each o In v.ObjectList\nIf Not o Is Nothing Then n = n + 1\nNext o\nMsgBox n\n",
                     2);
    EXPECT_EQ(texts, (std::vector<std::string>{n + " " + n + " 1", n}));
    // In browse the selection is the focus object's script object.
    DocumentData *d = Doc();
    ASSERT_TRUE(d && (d->modeWord & kModeRecordsShown));
    d->focusObject = page->firstObject;
    texts = Run("Set v = CurrentApplication.ActiveView\nSet s = v.Selection\nk = 0\n"
                "For Each o In v.ObjectList\nIf o Is s Then k = k + 1\nNext o\n"
                "MsgBox k & \" \" & (s Is Nothing)\n",
                1);
    EXPECT_EQ(texts, std::vector<std::string>{"1 0"});
}

// Records added to the shown form get script objects named after their
// kind, unique in the body; growing the table past its first block keeps
// every object keyed by its own record; a deleted record's object goes.
TEST_F(ViewClassesTest, DesignObjectsAreNamedAndFollowTheirRecords) {
    ASSERT_EQ(AppState().currentViewDataHandle, ViewAt(1));
    auto *form = static_cast<ViewData *>(GlobalLock(ViewAt(1)));
    ASSERT_TRUE(form && form->objectTable);
    ObjectTableDescriptor *table = form->objectTable;
    const AreaRef body{kAreaContainerBody, static_cast<PanelContainer *>(form->rootContainer)};
    GlobalUnlock(ViewAt(1));
    auto add = [&body](uint16_t kind) {
        DesignObject templ{};
        SetObjectKindProc(kind, &templ);
        templ.rect = RECT{0, 0, 100, 100};
        return AddDesignObject(templ, 0, body);
    };
    struct Case {
        uint16_t kind;
        const char *name;
        uint16_t number;
    } cases[] = {{ObjRect, "ObjRect", 36},       {ObjRect, "ObjRect1", 36}, {ObjRect, "ObjRect2", 36},
                 {ObjEllipse, "ObjEllipse", 38}, {ObjText, "ObjText", 9},   {ObjButton, "ObjButton", 10}};
    std::vector<uint16_t> made;
    std::vector<ScriptObjectNode *> objects;
    for (const Case &c : cases) {
        const uint16_t index = add(c.kind);
        ASSERT_NE(index, 0) << c.name;
        DesignObject *record = &table->records[index];
        ScriptObjectNode *object = FindScriptObject(record);
        ASSERT_TRUE(object) << c.name;
        EXPECT_STREQ(record->name, c.name);
        EXPECT_EQ(object->GetClassNumber(), c.number) << c.name;
        EXPECT_TRUE(ScriptObjectHasName(object, c.name));
        made.push_back(index);
        objects.push_back(object);
    }
    // The body's object finds them by name.
    ScriptObjectNode *found = nullptr;
    ScriptObjectNode *bodyObject = objects[0]->parent;
    ASSERT_TRUE(bodyObject);
    EXPECT_TRUE(LookupUpperName(bodyObject->NameMap(), "objrect2", &found));
    EXPECT_EQ(found, objects[2]);

    // Past the first block of records the table moves.
    const DesignObject *before = table->records.data();
    while (table->records.data() == before) {
        const uint16_t index = add(ObjLine);
        ASSERT_NE(index, 0);
        made.push_back(index);
        objects.push_back(FindScriptObject(&table->records[index]));
    }
    for (size_t i = 0; i < made.size(); ++i) {
        DesignObject *record = &table->records[made[i]];
        EXPECT_EQ(FindScriptObject(record), objects[i]) << i;
        ASSERT_TRUE(objects[i]);
        EXPECT_EQ(objects[i]->GetNativeObject(), record) << i;
    }

    DeleteDesignObject(made[1], 0, 1);
    EXPECT_FALSE(IsScriptObjectRegistered(objects[1]));
    EXPECT_EQ(FindScriptObject(&table->records[made[0]]), objects[0]);
}

// Geometry in script units: 16 document units each, read truncating;
// Left and Top keep the size, Width and Height the left and top edges; a
// value past 72000 is refused and changes nothing.
TEST_F(ViewClassesTest, DesignObjectGeometryInScriptUnits) {
    auto *form = static_cast<ViewData *>(GlobalLock(ViewAt(1)));
    ASSERT_TRUE(form && form->objectTable);
    ObjectTableDescriptor *table = form->objectTable;
    const AreaRef body{kAreaContainerBody, static_cast<PanelContainer *>(form->rootContainer)};
    GlobalUnlock(ViewAt(1));
    DesignObject templ{};
    SetObjectKindProc(ObjRect, &templ);
    templ.rect = RECT{0, 0, 100, 100};
    const uint16_t index = AddDesignObject(templ, 0, body);
    ASSERT_NE(index, 0);
    auto *object = static_cast<AScriptObject *>(FindScriptObject(&table->records[index]));
    ASSERT_TRUE(object);
    auto get = [object](int32_t id) {
        ZsValue out{};
        ZsPropertyRecord property{};
        property.member_id = id;
        property.value = &out;
        object->HandleEngineMessage(nullptr, ZS_MSG_PROP_GET, nullptr, &property);
        return ScriptCellNumber(&out);
    };
    auto set = [object](int32_t id, int32_t value) {
        ZsValue in{};
        in.type = ZS_TYPE_LONG;
        in.value.long_value = value;
        ZsPropertyRecord property{};
        property.member_id = id;
        property.value = &in;
        object->HandleEngineMessage(nullptr, ZS_MSG_PROP_SET, nullptr, &property);
    };
    enum { kHeight = 100, kLeft = 101, kTop = 113, kWidth = 116 };
    EXPECT_EQ(get(kHeight), 6);
    EXPECT_EQ(get(kWidth), 6);
    set(kLeft, 10);
    set(kTop, 20);
    RECT r = GetObjectRect(&table->records[index]);
    EXPECT_EQ(r.left, 160);
    EXPECT_EQ(r.right - r.left, 100);
    EXPECT_EQ(r.top, 320);
    EXPECT_EQ(r.bottom - r.top, 100);
    set(kWidth, 20);
    set(kHeight, 3);
    r = GetObjectRect(&table->records[index]);
    EXPECT_EQ(r.left, 160);
    EXPECT_EQ(r.right, 160 + 320);
    EXPECT_EQ(r.top, 320);
    EXPECT_EQ(r.bottom, 320 + 48);
    for (int32_t id : {kLeft, kTop, kWidth, kHeight}) {
        set(id, 72001);
        set(id, -72001);
    }
    const RECT after = GetObjectRect(&table->records[index]);
    EXPECT_EQ(std::make_tuple(after.left, after.top, after.right, after.bottom),
              std::make_tuple(r.left, r.top, r.right, r.bottom));
    EXPECT_EQ(get(kLeft), 10);
}

// Two rectangles on the shown form's body, reached by name through the
// body's object.
class DesignMembersTest : public ViewClassesTest {
  protected:
    void SetUp() override {
        ViewClassesTest::SetUp();
        AreaRef body{};
        table_ = FormTable(&body);
        ASSERT_TRUE(table_);
        for (uint16_t &index : rects_) {
            DesignObject templ{};
            SetObjectKindProc(ObjRect, &templ);
            templ.rect = RECT{0, 0, 100, 100};
            index = AddDesignObject(templ, 0, body);
            ASSERT_NE(index, 0);
        }
    }
    DesignObject &Rect(int n) { return table_->records[rects_[n]]; }

    ObjectTableDescriptor *table_ = nullptr;
    uint16_t rects_[2] = {};
};

// Renaming: a sibling's name (11039) and an empty one (11038) change
// nothing; a free name moves the object's entry in the body's name map;
// a change of its own letter case passes.
TEST_F(DesignMembersTest, RenamingADesignObject) {
    ASSERT_STREQ(Rect(1).name, "ObjRect1");
    auto texts = Run("On Error Resume Next\nSet b = CurrentApplication.ActiveView.Body\nSet r = b.ObjRect1\n"
                     "r.Name = \"objrect\"\nMsgBox Err.Number & \" \" & r.Name & \" \" & b.ObjRect1.Name\nErr.Clear\n"
                     "r.Name = \"\"\nMsgBox Err.Number & \" \" & r.Name\nErr.Clear\n"
                     "r.Name = \"Square\"\nMsgBox Err.Number & \" \" & b.Square.Name\nErr.Clear\n"
                     "r.Name = \"SQUARE\"\nMsgBox Err.Number & \" \" & r.Name\n",
                     4);
    EXPECT_EQ(texts, (std::vector<std::string>{"11039 ObjRect1 ObjRect1", "11038 ObjRect1", "0 Square", "0 SQUARE"}));
    EXPECT_STREQ(Rect(1).name, "SQUARE");
    EXPECT_STREQ(Rect(0).name, "ObjRect");
    ScriptObjectNode *r = FindScriptObject(&Rect(1));
    ASSERT_TRUE(r && r->parent);
    ScriptObjectNode *found = nullptr;
    EXPECT_FALSE(LookupUpperName(r->parent->NameMap(), "ObjRect1", &found));
    EXPECT_TRUE(LookupUpperName(r->parent->NameMap(), "square", &found));
    EXPECT_EQ(found, r);
    EXPECT_TRUE(LookupUpperName(r->parent->NameMap(), "objrect", &found));
    EXPECT_EQ(found, FindScriptObject(&Rect(0)));
}

// The flag members read back what they set and keep it in the record's
// own bits; Page, Parent and Type are read-only.
TEST_F(DesignMembersTest, DisplayFlagsPageParentAndType) {
    struct Case {
        const char *member;
        uint16_t flagsBit;
        uint32_t flags2Bit; // set when the member is false
    } cases[] = {{"NonPrinting", kObjOutputExcluded, 0},
                 {"SlideLeft", kObjAttr4000, 0},
                 {"SlideUp", kObjAttr2000, 0},
                 {"Visible", 0, kObj2BrowseHidden}};
    for (const Case &c : cases) {
        const std::string m = std::string("r.") + c.member;
        auto texts = Run("Set r = CurrentApplication.ActiveView.Body.ObjRect\n" + m + " = -1\nMsgBox " + m + "\n", 1);
        EXPECT_EQ(texts, std::vector<std::string>{"-1"}) << c.member;
        EXPECT_EQ(Rect(0).flags & c.flagsBit, c.flagsBit) << c.member;
        EXPECT_EQ(Rect(0).flags2 & c.flags2Bit, 0u) << c.member;
        texts = Run("Set r = CurrentApplication.ActiveView.Body.ObjRect\n" + m + " = 0\nMsgBox " + m + "\n", 1);
        EXPECT_EQ(texts, std::vector<std::string>{"0"}) << c.member;
        EXPECT_EQ(Rect(0).flags & c.flagsBit, 0) << c.member;
        EXPECT_EQ(Rect(0).flags2 & c.flags2Bit, c.flags2Bit) << c.member;
        // The other rectangle keeps its own.
        EXPECT_EQ(Rect(1).flags & c.flagsBit, 0) << c.member;
    }
    auto texts = Run("On Error Resume Next\nSet b = CurrentApplication.ActiveView.Body\nSet r = b.ObjRect1\n"
                     "MsgBox r.Page & \" \" & (r.Parent Is b) & \" \" & r.Type & \" \" & b.ObjRect.Type\n"
                     "r.Page = 3\nr.Type = 5\nMsgBox r.Page & \" \" & r.Type\n",
                     2);
    const std::string rect = std::to_string(0x3F100104);
    EXPECT_EQ(texts, (std::vector<std::string>{"1 -1 " + rect + " " + rect, "1 " + rect}));
    EXPECT_EQ(DesignObjectTypeConstant(11), 0x3F100109);
    EXPECT_EQ(DesignObjectTypeConstant(41), 0x3F10010B);
}

// Background, Border and ShadowColor: value objects on the record's fill,
// line and shadow colours and its line; only a value of the member's class
// is taken (11036).
TEST_F(DesignMembersTest, ADesignObjectsColoursAndBorder) {
    auto texts = Run("On Error Resume Next\nSet r = CurrentApplication.ActiveView.Body.ObjRect\n"
                     "Set r.Background.Color = New Color(10, 20, 30)\n"
                     "Set r.Border.Color = New Color(40, 50, 60)\n"
                     "Set r.ShadowColor = New Color(70, 80, 90)\n"
                     "r.Border.Width = 1058013556\n"
                     "MsgBox r.Background.Color.Green & \" \" & r.Border.Color.Red & \" \" & r.ShadowColor.Blue & "
                     "\" \" & r.Border.Width\n"
                     "Set r.ShadowColor = Nothing\nMsgBox Err.Number\nErr.Clear\n"
                     "Set r.Border = New Color(1, 2, 3)\nMsgBox Err.Number\n",
                     3);
    EXPECT_EQ(texts, (std::vector<std::string>{"20 40 90 1058013556", "11036", "11036"}));
    EXPECT_EQ(Rect(0).style.fillColour, 10u | 20u << 8 | 30u << 16);
    EXPECT_EQ(Rect(0).style.lineColour, 40u | 50u << 8 | 60u << 16);
    EXPECT_EQ(Rect(0).style.shadowColour, 70u | 80u << 8 | 90u << 16);
    EXPECT_EQ(Rect(0).style.lineWidth, 960);
    EXPECT_NE(Rect(1).style.fillColour, Rect(0).style.fillColour);
}

// A new object's rectangle: script units are 16 document units, a size of
// 0 is 10000 units, and the place is kept when a size is 0.
TEST(NewObjectRect, ScriptUnitsAndTheDefaultSize) {
    struct Case {
        int32_t x, y, width, height;
        RECT expected;
    };
    const Case cases[] = {
        {0, 0, 0, 0, {0, 0, 10000, 10000}}, {2, 3, 4, 5, {32, 48, 96, 128}}, {2, 3, 0, 5, {32, 48, 10032, 128}},
        {2, 3, 4, 0, {32, 48, 96, 10048}},  {-1, 0, 1, 1, {-16, 0, 0, 16}},
    };
    for (const Case &c : cases) {
        const RECT r = PlaceNewObjectRect(c.x, c.y, c.width, c.height);
        EXPECT_EQ(r.left, c.expected.left) << c.x << "," << c.y << "," << c.width << "," << c.height;
        EXPECT_EQ(r.top, c.expected.top) << c.x << "," << c.y << "," << c.width << "," << c.height;
        EXPECT_EQ(r.right, c.expected.right) << c.x << "," << c.y << "," << c.width << "," << c.height;
        EXPECT_EQ(r.bottom, c.expected.bottom) << c.x << "," << c.y << "," << c.width << "," << c.height;
    }
}

// NEW of the shapes: objects at the part's origin, 10000 units square,
// named after their kind uniquely in the part; a parent that is no panel
// (11037) and a page the view does not have make nothing (the engine
// answers 429 for a NEW that gave no object).
TEST_F(ViewClassesTest, ScriptsMakeShapesInAPanel) {
    auto *form = static_cast<ViewData *>(GlobalLock(ViewAt(1)));
    ASSERT_TRUE(form && form->objectTable);
    ObjectTableDescriptor *table = form->objectTable;
    GlobalUnlock(ViewAt(1));
    auto count = [table] {
        int n = 0;
        for (uint16_t i = table->firstObject; i; i = table->records[i].nextObject)
            ++n;
        return n;
    };
    const int before = count();
    auto texts = Run("On Error Resume Next\nSet b = CurrentApplication.ActiveView.Body\n"
                     "Set r = New Rectangle(b)\nSet r1 = New Rectangle(b)\nSet r2 = New Rectangle(b, 1)\n"
                     "Set e = New Ellipse(b)\nSet l = New LineObject(b)\nSet q = New RoundRect(b)\n"
                     "MsgBox r.Name & \" \" & r1.Name & \" \" & r2.Name & \" \" & e.Name & \" \" & l.Name & \" \" & "
                     "q.Name\n"
                     "MsgBox r.Width & \" \" & r.Height & \" \" & (r.Parent Is b) & \" \" & (b.ObjRect2 Is r2)\n"
                     "Set x = Nothing\nSet y = Nothing\nSet x = New Rectangle(CurrentApplication.ActiveView)\nMsgBox "
                     "Err.Number & \" \" & (x Is Nothing)\n"
                     "Err.Clear\nSet y = New Ellipse(b, 9)\nMsgBox Err.Number & \" \" & (y Is Nothing)\n",
                     4);
    EXPECT_EQ(texts, (std::vector<std::string>{"ObjRect ObjRect1 ObjRect2 ObjEllipse ObjLine ObjRoundRect",
                                               "625 625 -1 -1", "11037 -1", "429 -1"}));
    EXPECT_EQ(count(), before + 6);
    EXPECT_EQ(AppState().currentViewDataHandle, ViewAt(1));
}

// Refresh redraws the object: the view window gets a region to paint.
TEST_F(DesignMembersTest, RefreshRedrawsTheObject) {
    const HWND window = AppState().currentViewWindow;
    ASSERT_TRUE(window);
    testkit::PumpUntilIdle();
    ValidateRect(window, nullptr);
    RECT update{};
    ASSERT_FALSE(GetUpdateRect(window, &update, FALSE));
    Run("CurrentApplication.ActiveView.Body.ObjRect.Refresh\n", 0);
    EXPECT_TRUE(GetUpdateRect(window, &update, FALSE));
}

// The drawing order from scripts: InsertAFter answers false when the
// object follows the other already and 11036 for what is no design
// object; BringToFront and SendToBack move to the ends.
TEST_F(DesignMembersTest, ScriptsReorderDesignObjects) {
    ASSERT_EQ(table_->lastObject, rects_[1]);
    auto texts = Run("On Error Resume Next\nSet b = CurrentApplication.ActiveView.Body\n"
                     "Set r0 = b.ObjRect\nSet r1 = b.ObjRect1\nMsgBox r1.InsertAFter(r0)\n"
                     "r0.BringToFront\nMsgBox r1.InsertAFter(r0)\nr1.SendToBack\n"
                     "x = r0.InsertAFter(CurrentApplication.ActiveView)\nMsgBox Err.Number\n",
                     3);
    EXPECT_EQ(texts, (std::vector<std::string>{"0", "-1", "11036"}));
    EXPECT_EQ(table_->firstObject, rects_[1]);
    EXPECT_EQ(table_->lastObject, rects_[0]);
    EXPECT_EQ(Rect(1).prevObject, 0);
    EXPECT_EQ(table_->records[Rect(1).nextObject].prevObject, rects_[1]);
    // A rectangle made on a second page: the form stays on page 1.
    texts = Run("On Error Resume Next\nSet v = CurrentApplication.ActiveView\nv.NewPage\nv.CurrentPageNum = 1\n"
                "Set q = New Rectangle(v.Body, 2)\nMsgBox q.Page & \" \" & v.CurrentPageNum & \" \" & q.Name\n"
                "x = v.Body.ObjRect.InsertAFter(q)\nMsgBox Err.Number\n",
                2);
    EXPECT_EQ(texts, (std::vector<std::string>{"2 1 ObjRect2", "11034"}));
    EXPECT_EQ(table_->lastObject, rects_[0]);
}

// InsertAFter with an object of another view raises 11033, either way
// round, and changes neither view's order; the form stays shown.
TEST_F(DesignMembersTest, InsertAFterAnObjectOfAnotherView) {
    const uint16_t first = table_->firstObject, last = table_->lastObject;
    const uint16_t next = Rect(0).nextObject;
    auto texts = Run("On Error Resume Next\nSet r = CurrentApplication.ActiveView.Body.ObjRect\n"
                     "For Each v In d.Views\nIf v.Name = \"Entry\" Then Set e = v\nNext v\n"
                     "Set q = New Rectangle(e.Body)\nMsgBox Err.Number & \" \" & q.Name\n"
                     "x = r.InsertAFter(q)\nMsgBox Err.Number\nErr.Clear\n"
                     "x = q.InsertAFter(r)\nMsgBox Err.Number\n",
                     3);
    EXPECT_EQ(texts, (std::vector<std::string>{"0 ObjRect", "11033", "11033"}));
    EXPECT_EQ(table_->firstObject, first);
    EXPECT_EQ(table_->lastObject, last);
    EXPECT_EQ(Rect(0).nextObject, next);
    EXPECT_EQ(AppState().currentViewDataHandle, ViewAt(1));
}

// Activated on its form (message 22), a rectangle becomes the script
// engine's current object of the document; an activation the object
// procedure turns away (a click's, flag 0x10) changes nothing.
TEST_F(DesignMembersTest, AnActivatedObjectBecomesTheEnginesCurrentObject) {
    auto findCurrent = ScriptEngine<ZsrtFindCurrentFn>(324);
    ZsRuntime *runtime = ScriptRuntime();
    ASSERT_TRUE(findCurrent && runtime);
    ScriptObjectNode *second = FindScriptObject(&Rect(1));
    ASSERT_TRUE(second);
    ASSERT_NE(findCurrent(runtime, join_), second);
    EXPECT_EQ(SendObjectMessage(&Rect(1), ObjMsgActivate, 0, 0), 1);
    EXPECT_EQ(findCurrent(runtime, join_), second);
    EXPECT_EQ(SendObjectMessage(&Rect(0), ObjMsgActivate, 0x10, 0), 0);
    EXPECT_EQ(findCurrent(runtime, join_), second);
    EXPECT_EQ(SendObjectMessage(&Rect(0), ObjMsgActivate, 0, 0), 1);
    EXPECT_EQ(findCurrent(runtime, join_), FindScriptObject(&Rect(0)));
    testkit::PumpUntilIdle();
}

// A design object names its view's document as the document's object
// does: the file name without its extension.
TEST_F(DesignMembersTest, ADesignObjectNamesItsDocument) {
    auto *object = static_cast<AScriptObject *>(FindScriptObject(&Rect(0)));
    ASSERT_TRUE(object);
    char name[kScriptObjectNameBuffer] = {};
    EXPECT_EQ(object->GetDocumentName(name), 5);
    EXPECT_STREQ(name, "sheet");
    EXPECT_EQ(object->GetDocumentName(nullptr), 0);
}

// Grouped, the rectangles keep their places: BringToFront, SendToBack and
// InsertAFter change nothing, raise no error and keep the view and page
// shown.
TEST_F(DesignMembersTest, AGroupsMembersKeepTheirOrder) {
    ViewData *v = View();
    ASSERT_TRUE(v);
    Rect(0).selected = Rect(1).selected = 1;
    v->selectionCount = 2;
    GroupSelection();
    ASSERT_TRUE(Rect(0).flags2 & kObj2NoHandles);
    const uint16_t before[2] = {Rect(0).nextObject, Rect(1).nextObject};
    auto texts = Run("On Error Resume Next\nSet b = CurrentApplication.ActiveView.Body\n"
                     "b.ObjRect1.BringToFront\nb.ObjRect.SendToBack\nx = b.ObjRect.InsertAFter(b.ObjRect1)\n"
                     "MsgBox Err.Number & \" \" & x & \" \" & CurrentApplication.ActiveView.CurrentPageNum\n",
                     1);
    EXPECT_EQ(texts, (std::vector<std::string>{"0 0 1"}));
    EXPECT_EQ(Rect(0).nextObject, before[0]);
    EXPECT_EQ(Rect(1).nextObject, before[1]);
    EXPECT_EQ(AppState().currentViewDataHandle, ViewAt(1));
}

// Message 258 deletes the record, also when another view is shown; the
// object a script holds stays detached, the other rectangle and the view
// shown stay as they were.
TEST_F(DesignMembersTest, DeletingADesignObjectThroughItsObject) {
    auto *object = static_cast<AScriptObject *>(FindScriptObject(&Rect(1)));
    ASSERT_TRUE(object);
    ScriptObjectNode *other = FindScriptObject(&Rect(0));
    const uint16_t index = rects_[1];
    // The worksheet is shown while the form's object goes.
    auto *sheet = FindViewScriptObject(join_, ViewAt(2));
    ASSERT_TRUE(sheet);
    sheet->MakeCurrent();
    testkit::PumpUntilIdle();
    const HGLOBAL shown = AppState().currentViewDataHandle;
    ASSERT_EQ(shown, ViewAt(2));
    object->HandleEngineMessage(nullptr, ZS_MSG_ADD_REF, nullptr, nullptr);
    object->HandleEngineMessage(nullptr, ZS_MSG_DELETE, nullptr, nullptr);
    EXPECT_EQ(table_->records[index].proc, nullptr);
    EXPECT_TRUE(object->flags & kScriptObjectDetached);
    EXPECT_EQ(object->scriptRefs, 1);
    EXPECT_EQ(FindScriptObject(&Rect(0)), other);
    ASSERT_TRUE(other && other->parent);
    ScriptObjectNode *found = nullptr;
    EXPECT_FALSE(LookupUpperName(other->parent->NameMap(), "ObjRect1", &found));
    EXPECT_EQ(AppState().currentViewDataHandle, shown);
    object->HandleEngineMessage(nullptr, ZS_MSG_DROP_REF, nullptr, nullptr);
}

// A line's Orientation (its flags word's bit 0; any other constant is
// 173 and changes nothing) and LineStyle; the rectangle has neither.
TEST_F(ViewClassesTest, ALinesOrientationAndLineStyle) {
    auto texts = Run("On Error Resume Next\nSet b = CurrentApplication.ActiveView.Body\n"
                     "Set l = New LineObject(b)\nSet r = New Rectangle(b)\nMsgBox l.Orientation\n"
                     "l.Orientation = 1058013232\nMsgBox Err.Number & \" \" & l.Orientation\nErr.Clear\n"
                     "l.Orientation = 1058013234\nMsgBox Err.Number & \" \" & l.Orientation\nErr.Clear\n"
                     "l.LineStyle.Width = 1058013556\nSet l.LineStyle.Color = New Color(5, 6, 7)\n"
                     "MsgBox Err.Number & \" \" & l.LineStyle.Width\nErr.Clear\n"
                     "x = r.Orientation\nMsgBox Err.Number\n",
                     5);
    const std::string set = std::to_string(0x3F100030), clear = std::to_string(0x3F100031);
    EXPECT_EQ(texts, (std::vector<std::string>{clear, "0 " + set, "173 " + set, "0 1058013556", "11026"}));
    auto *form = static_cast<ViewData *>(GlobalLock(ViewAt(1)));
    ASSERT_TRUE(form && form->objectTable);
    ObjectTableDescriptor *table = form->objectTable;
    GlobalUnlock(ViewAt(1));
    const DesignObject *line = nullptr;
    for (uint16_t i = table->firstObject; i; i = table->records[i].nextObject)
        if (table->records[i].name && std::string(table->records[i].name) == "ObjLine")
            line = &table->records[i];
    ASSERT_TRUE(line);
    EXPECT_EQ(line->flags & 1, 1);
    EXPECT_EQ(line->style.lineWidth, 960);
    EXPECT_EQ(line->style.lineColour, 5u | 6u << 8 | 7u << 16);
}

// Message 258 deletes the view (made current for it) and leaves the view
// shown before current; the object, held by a script, stays detached.
TEST_F(ViewClassesTest, DeletingAViewThroughItsObject) {
    AViewScriptObject *entry = FindViewScriptObject(join_, ViewAt(3));
    ASSERT_TRUE(entry);
    const HGLOBAL shown = AppState().currentViewDataHandle;
    ASSERT_NE(shown, ViewAt(3));
    entry->HandleEngineMessage(nullptr, ZS_MSG_ADD_REF, nullptr, nullptr);
    entry->HandleEngineMessage(nullptr, ZS_MSG_DELETE, nullptr, nullptr);
    EXPECT_EQ(JoinGetViewCount(join_), 2);
    EXPECT_EQ(AppState().currentViewDataHandle, shown);
    EXPECT_TRUE(entry->flags & kScriptObjectDetached);
    EXPECT_EQ(entry->scriptRefs, 1);
    EXPECT_EQ(ViewScriptObjects(join_).size(), 2u);
    entry->HandleEngineMessage(nullptr, ZS_MSG_DROP_REF, nullptr, nullptr);
}

// A view deleted without its join detaching its object: the deletion's
// last step releases the object all the same.
TEST_F(ViewClassesTest, ADeletedViewsObjectGoesWithIt) {
    const HGLOBAL entry = ViewAt(3);
    Run("For Each v In d.Views\nIf v.Name = \"Entry\" Then Set CurrentApplication.ActiveView = v\nNext v\n", 0);
    ASSERT_EQ(AppState().currentViewDataHandle, entry);
    JoinHostHooks &hooks = JoinHooks();
    const auto detach = hooks.detachViewScriptObject;
    hooks.detachViewScriptObject = nullptr;
    const int deleted = DeleteCurrentView();
    hooks.detachViewScriptObject = detach;
    ASSERT_EQ(deleted, 1);
    EXPECT_EQ(FindScriptObject(ScriptHandleKey(entry.Value())), nullptr);
    EXPECT_EQ(ViewScriptObjects(join_).size(), 2u);
}

// A view deleted while a script holds its object: the object stays, detached,
// and answers nothing of the view.
TEST_F(ViewClassesTest, ADeletedViewLeavesADetachedObject) {
    AViewScriptObject *entry = FindViewScriptObject(join_, ViewAt(2));
    ASSERT_TRUE(entry);
    entry->HandleEngineMessage(nullptr, ZS_MSG_ADD_REF, nullptr, nullptr);
    HGLOBAL view = ViewAt(2);
    EXPECT_EQ(DetachViewScriptObject(join_, view), nullptr);
    EXPECT_TRUE(entry->flags & kScriptObjectDetached);
    EXPECT_EQ(entry->View(), HGLOBAL());
    char name[kScriptObjectNameBuffer] = {};
    EXPECT_EQ(entry->GetName(name), 0);
    EXPECT_EQ(ViewScriptObjects(join_).size(), 2u);
    entry->HandleEngineMessage(nullptr, ZS_MSG_DROP_REF, nullptr, nullptr);
}

// The OLE head of a view's object: IUnknown is the object itself (one
// more OLE reference), no other interface. An object OLE holds when its
// view leaves is detached and outlives the scripts that hold it until OLE
// lets go; one a script holds when its last OLE reference goes is dying
// until the script lets go.
TEST_F(ViewClassesTest, AViewObjectsOleReferences) {
    AViewScriptObject *sheet = FindViewScriptObject(join_, ViewAt(2));
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->QueryInterface(IID_IUnknown, nullptr), E_INVALIDARG);
    void *out = &out;
    EXPECT_EQ(sheet->QueryInterface(kScriptDispatchIid, &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(sheet->QueryInterface(IID_IUnknown, &out), S_OK);
    EXPECT_EQ(out, sheet);
    EXPECT_EQ(sheet->OleReferences(), 2);
    sheet->HandleEngineMessage(nullptr, ZS_MSG_ADD_REF, nullptr, nullptr);
    EXPECT_EQ(DetachViewScriptObject(join_, ViewAt(2)), nullptr);
    EXPECT_FALSE(IsScriptObjectRegistered(sheet));
    EXPECT_TRUE(sheet->flags & kScriptObjectDetached);
    EXPECT_EQ(sheet->View(), HGLOBAL());
    EXPECT_EQ(sheet->OleReferences(), 1);
    EXPECT_EQ(FindScriptObject(ScriptHandleKey(ViewAt(2).Value())), nullptr);
    // The script lets go first: OLE still holds the object, whose last
    // release frees it.
    sheet->HandleEngineMessage(nullptr, ZS_MSG_DROP_REF, nullptr, nullptr);
    EXPECT_EQ(sheet->scriptRefs, 0);
    EXPECT_EQ(sheet->OleReferences(), 1);
    EXPECT_EQ(sheet->Release(), 0u);

    AViewScriptObject *entry = FindViewScriptObject(join_, ViewAt(3));
    ASSERT_TRUE(entry);
    entry->HandleEngineMessage(nullptr, ZS_MSG_ADD_REF, nullptr, nullptr);
    DetachViewScriptObject(join_, ViewAt(3));
    EXPECT_EQ(entry->OleReferences(), kOleDyingCount);
    EXPECT_TRUE(entry->flags & kScriptObjectDetached);
    EXPECT_EQ(entry->Release(), 0u);
    EXPECT_EQ(ViewScriptObjects(join_).size(), 1u);
    entry->HandleEngineMessage(nullptr, ZS_MSG_DROP_REF, nullptr, nullptr);
}

// A view is made current through its script object: a null handle and a
// block that is no view's answer 0 and leave the current view alone; the
// current view answers 1 at once; another view answers 1 and is shown.
TEST_F(ViewClassesTest, ActivatingAViewThroughItsScriptObject) {
    FindViewScriptObject(join_, ViewAt(1))->MakeCurrent();
    testkit::PumpUntilIdle();
    ASSERT_EQ(AppState().currentViewDataHandle, ViewAt(1));
    EXPECT_EQ(ActivateScriptView(HGLOBAL{}), 0);
    HGLOBAL stranger = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 16);
    ASSERT_TRUE(stranger);
    EXPECT_EQ(ActivateScriptView(stranger), 0);
    GlobalFree(stranger);
    EXPECT_EQ(AppState().currentViewDataHandle, ViewAt(1));
    EXPECT_EQ(ActivateScriptView(ViewAt(1)), 1);
    EXPECT_EQ(ActivateScriptView(ViewAt(2)), 1);
    testkit::PumpUntilIdle();
    EXPECT_EQ(AppState().currentViewDataHandle, ViewAt(2));
}

// A view's natural extent: 100 x 100 and E_FAIL for an aspect other than
// the content; a form's grows with a container of its page shown (4480
// units beyond it), measured with the form made current and the view shown
// before put back.
TEST_F(ViewClassesTest, AViewsNaturalExtent) {
    AViewScriptObject *form = FindViewScriptObject(join_, ViewAt(1));
    ASSERT_TRUE(form);
    EXPECT_EQ(form->GetNaturalExtent(1, nullptr), E_INVALIDARG);
    SIZE size{};
    EXPECT_EQ(form->GetNaturalExtent(2, &size), E_FAIL);
    EXPECT_EQ(size.cx, 100);
    EXPECT_EQ(size.cy, 100);
    FindViewScriptObject(join_, ViewAt(2))->MakeCurrent();
    testkit::PumpUntilIdle();
    ASSERT_EQ(AppState().currentViewDataHandle, ViewAt(2));
    ASSERT_EQ(form->GetNaturalExtent(1, &size), S_OK);
    EXPECT_EQ(AppState().currentViewDataHandle, ViewAt(2));
    EXPECT_GT(size.cx, 0);
    EXPECT_GT(size.cy, 0);
    auto *data = static_cast<ViewData *>(GlobalLock(ViewAt(1)));
    ASSERT_TRUE(data);
    auto *body = static_cast<PanelContainer *>(data->rootContainer);
    const uint16_t page = data->currentPage;
    GlobalUnlock(ViewAt(1));
    // A container far beyond the form's objects, on the page the form shows.
    const RECT far{100000, 100000, 120000, 120000};
    PanelContainer *container = CreateContainerObject(1, 0, body, &far);
    ASSERT_TRUE(container);
    container->pageNumber = page;
    SIZE wider{};
    ASSERT_EQ(form->GetNaturalExtent(1, &wider), S_OK);
    DestroyContainer(container);
    EXPECT_GT(wider.cx, size.cx);
    EXPECT_GT(wider.cy, size.cy);
}

// The headings of the shown grid's columns, in order.
std::vector<std::string> ShownColumns() {
    std::vector<std::string> headings;
    mmViewWin *grid = CurrentGridView();
    auto *columns = grid ? dynamic_cast<VListAxis *>(grid->xAxis) : nullptr;
    for (VItem *item : columns ? columns->items : std::list<VItem *>())
        headings.push_back(item->GetHeading() ? item->GetHeading() : "");
    return headings;
}

constexpr const char *kFindSheet = "For Each w In d.Views\nIf w.Name = \"Sheet\" Then Set s = w\nNext w\n";
constexpr const char *kLastView = "For Each w In d.Views\nSet s = w\nNext w\n";

// The worksheet's methods name its columns by their headings: a column
// added before another (11016 for a field no table has), the current cell
// moved to it, its text read, a cell's text set, the column taken out.
TEST_F(ViewClassesTest, AWorksheetsColumnsAndCells) {
    // A new worksheet, shown once so that its grid is read, then the form
    // shown again.
    const HGLOBAL form = AppState().currentViewDataHandle;
    Run("Set s = New Worksheet(d)\nSet CurrentApplication.ActiveView = s\n", 0);
    testkit::PumpUntilIdle();
    Run("For Each w In d.Views\nIf w.Name = \"Form 1\" Then Set CurrentApplication.ActiveView = w\nNext w\n", 0);
    testkit::PumpUntilIdle();
    ASSERT_EQ(AppState().currentViewDataHandle, form);
    auto texts = Run(std::string("On Error Resume Next\n") + kLastView +
                         "MsgBox s.AddColumn(\"City\", \"Town\", \"name\")\n"
                         "x = s.AddColumn(\"Nowhere\")\nMsgBox Err.Number & \" \" & x\nErr.Clear\n"
                         "MsgBox s.AddColumn(\"Total\")\n",
                     3);
    EXPECT_EQ(texts, (std::vector<std::string>{"-1", "11016 ", "-1"}));
    // The form is shown again.
    EXPECT_EQ(AppState().currentViewDataHandle, form);
    Run(kLastView + std::string("Set CurrentApplication.ActiveView = s\n"), 0);
    std::vector<std::string> columns = ShownColumns();
    auto town = std::find(columns.begin(), columns.end(), "Town");
    auto name = std::find(columns.begin(), columns.end(), "Name");
    ASSERT_NE(town, columns.end());
    ASSERT_NE(name, columns.end());
    EXPECT_EQ(town + 1, name);
    EXPECT_EQ(columns.back(), "Total");
    EXPECT_EQ(std::count(columns.begin(), columns.end(), "Total"), 2);

    texts = Run(kLastView +
                    std::string("MsgBox s.SetCellFocus(\"TOWN\") & \" \" & s.SetCellFocus(\"Nowhere\")\n"
                                "MsgBox \"[\" & s.GetText() & \"]\"\n"
                                "MsgBox s.SetCellFocus(\"name\") & \" \" & s.GetText() & \" \" & s.GetText(\"Id\")\n"
                                "MsgBox s.SetText(\"Zed\") & \" \" & s.GetText(\"Name\")\n"
                                "MsgBox s.RemoveColumn(\"town\") & \" \" & s.RemoveColumn(\"Town\")\n"),
                5);
    EXPECT_EQ(texts, (std::vector<std::string>{"-1 0", "[]", "-1 Ada 1", "-1 Zed", "-1 0"}));
    Run(kLastView + std::string("Set CurrentApplication.ActiveView = s\n"), 0);
    columns = ShownColumns();
    EXPECT_EQ(std::count(columns.begin(), columns.end(), "Town"), 0);
    EXPECT_EQ(std::count(columns.begin(), columns.end(), "Name"), 1);

    // The column of the current cell removed: no cell is current, so a text
    // for no column has no cell to go to (11028) and none is read.
    texts = Run(std::string("On Error Resume Next\n") + kLastView +
                    "x = s.SetCellFocus(\"Total\")\nMsgBox s.RemoveColumn(\"total\")\n"
                    "x = s.SetText(\"Q\")\nMsgBox Err.Number & \" [\" & s.GetText() & \"]\"\n",
                2);
    EXPECT_EQ(texts, (std::vector<std::string>{"-1", "11028 []"}));
}

// A worksheet view without its design (no table object, so no grid): its
// methods cannot reach a grid (11018) and the form stays shown.
TEST_F(ViewClassesTest, AWorksheetWithoutItsGridAnswers11018) {
    HGLOBAL bare = CreateViewData(join_, kViewKindWorksheet, nullptr);
    ASSERT_TRUE(bare);
    SetViewName(bare, "Bare");
    const HGLOBAL form = AppState().currentViewDataHandle;
    auto texts = Run(std::string("On Error Resume Next\n") + kLastView +
                         "x = s.RemoveColumn(\"Name\")\nMsgBox Err.Number & \" [\" & x & \"]\"\n",
                     1);
    EXPECT_EQ(texts, (std::vector<std::string>{"11018 []"}));
    EXPECT_EQ(AppState().currentViewDataHandle, form);
}

// An open cell editor takes the text when no column or its own column is
// named; another column's cell takes it directly.
TEST_F(ViewClassesTest, AWorksheetsOpenEditorTakesTheText) {
    Run("Set s = New Worksheet(d)\nSet CurrentApplication.ActiveView = s\n", 0);
    testkit::PumpUntilIdle();
    mmViewWin *grid = CurrentGridView();
    ASSERT_TRUE(grid && grid->HasParts());
    std::unique_ptr<VPos> column(grid->xAxis->FirstPosition()->Clone());
    ASSERT_TRUE(FindItemByHeading(grid->xAxis, "Name", column.get()));
    std::unique_ptr<VPos> row(grid->yAxis->FirstPosition()->Clone());
    ASSERT_TRUE(grid->SetActivePane(grid->panes[0], VRange(column.get(), row.get()), 1, 0));
    ASSERT_TRUE(grid->cellEditor && grid->cellEditor->Window());
    auto texts = Run(kLastView + std::string("MsgBox s.SetText(\"Typed\") & \" \" & s.SetText(\"Again\", \"NAME\")\n"
                                             "MsgBox s.SetText(\"Paris\", \"City\") & \" \" & s.GetText(\"City\")\n"),
                     2);
    EXPECT_EQ(texts, (std::vector<std::string>{"-1 -1", "-1 Paris"}));
    ASSERT_TRUE(grid->cellEditor && grid->cellEditor->Window());
    char shown[64] = {};
    GetWindowTextA(grid->cellEditor->Window(), shown, sizeof shown);
    EXPECT_STREQ(shown, "Again");
}

// Worksheets whose handlers are saved with their documents.
class SavedWorksheetTest : public ViewClassesTest {
  protected:
    // A new document over the fixture's customers whose new worksheet,
    // named name, holds source in its module; saved as file in the test's
    // directory (and where the variable fixture names, for the end-to-end
    // test) and opened again with the worksheet shown.
    void SaveWorksheet(const char *name, const char *file, const char *source, const char *fixture) {
        const std::string table = dir_ + "/Customers.dbf";
        OpenDocumentRequest open{table.c_str(), 0, 1, nullptr};
        ASSERT_TRUE(SendMessageA(AppState().mainFrame, kMsgOpenDocument, kOpenRequestCode, LPARAM(&open)));
        testkit::PumpUntilIdle();
        ASSERT_NE(AppState().currentJoin, join_);
        join_ = static_cast<AJoin *>(AppState().currentJoin);
        Run("Set s = New Worksheet(d)\nSet CurrentApplication.ActiveView = s\ns.Name = \"" + std::string(name) + "\"\n",
            0);
        testkit::PumpUntilIdle();
        AViewScriptObject *sheet = ViewScriptObjects(join_).back();
        ASSERT_EQ(sheet->GetClassNumber(), kScriptClassWorksheet);
        ASSERT_EQ(AppState().currentViewDataHandle, sheet->View());
        // Saved once, the document has the storage its scripts go into.
        const std::string path = dir_ + "/" + file;
        ASSERT_EQ(SaveDocumentFile(FindOpenDocument(join_), path.c_str()), 0);
        WriteScriptSource(join_, sheet, source);
        ASSERT_NO_FATAL_FAILURE(SaveAndOpenAgain(path, fixture));
        const HWND shown = GetDlgItem(DocumentWindowOf(AppState().currentJoin), kViewWindowId);
        ActivateDocumentWindow(shown);
        ASSERT_EQ(SwitchToView(2, HGLOBAL(), 1), 1);
        testkit::PumpUntilIdle();
        ActivateDocumentWindow(shown);
        ASSERT_EQ(NameOf(AppState().currentViewDataHandle), name);
        EXPECT_TRUE(CurrentGridView());
    }
    // The boxes the handlers of the grid's events show.
    std::vector<std::string> Hear(std::initializer_list<std::pair<int32_t, const char *>> events) {
        texts_.clear();
        AnswerBoxes(int(events.size()));
        for (auto [event, heading] : events) {
            RaiseViewScriptEvent(event, heading);
            for (int n = 0; n < 4; ++n) {
                IdleHooks().scriptEvents();
                testkit::PumpUntilIdle();
            }
        }
        return texts_;
    }
};

// A new worksheet's handlers are saved with the document: opened again and
// the worksheet shown, the grid's heading and cell events run them.
TEST_F(SavedWorksheetTest, AWorksheetKeepsItsHandlersAcrossSaving) {
    // The end-to-end test's document (its data directory's README).
    ASSERT_NO_FATAL_FAILURE(
        SaveWorksheet("Columns", "columns.ksr",
                      "Sub SelectColumn(ColumnLabel)\n    MsgBox \"Column \" & ColumnLabel\nEnd Sub\n"
                      "Sub CellDataChange(ColumnLabel)\n    MsgBox \"Changed \" & ColumnLabel\nEnd Sub\n",
                      "KST_SCRIPTOBJ_WRITE_COLUMNS_FIXTURE"));
    EXPECT_EQ(Hear({{kScriptEventHeadingClicked, "City"}, {kScriptEventCellChanged, "Name"}}),
              (std::vector<std::string>{"Column City", "Changed Name"}));
}

// The same for the current cell's handler.
TEST_F(SavedWorksheetTest, AWorksheetKeepsItsCellFocusHandlerAcrossSaving) {
    // The end-to-end test's document (its data directory's README).
    ASSERT_NO_FATAL_FAILURE(SaveWorksheet(
        "Cells", "focus.ksr", "Sub CellGetFocus(ColumnLabel)\n    MsgBox \"Cell \" & ColumnLabel\nEnd Sub\n",
        "KST_SCRIPTOBJ_WRITE_FOCUS_FIXTURE"));
    EXPECT_EQ(Hear({{kScriptEventCellGotFocus, "City"}}), std::vector<std::string>{"Cell City"});
}

// The view's timer runs the view's UserTimer handler until an interval of
// 0 stops it; a negative interval is refused and leaves it as it was.
TEST_F(ViewClassesTest, TheViewTimerTicksUntilStopped) {
    WriteScriptSource(join_, FindViewScriptObject(join_, ViewAt(1)), "Sub UserTimer()\n    MsgBox \"tick\"\nEnd Sub\n");
    testkit::VirtualClock clock;
    // The ticks in a stretch of time, each delivered as it falls due.
    auto ticks = [this, &clock](uint64_t ms, int boxes) {
        texts_.clear();
        AnswerBoxes(boxes);
        for (uint64_t step = 0; step < ms; step += 100) {
            testkit::AdvanceAndPump(clock, 100);
            IdleHooks().scriptEvents();
            testkit::PumpUntilIdle();
        }
        return texts_.size();
    };
    Run("CurrentApplication.ActiveView.TimerInterval = 250\n", 0);
    EXPECT_EQ(ticks(300, 1), 1u);
    EXPECT_EQ(Run("On Error Resume Next\nCurrentApplication.ActiveView.TimerInterval = -1\nMsgBox Err.Number\n", 1),
              std::vector<std::string>{"173"});
    EXPECT_EQ(ticks(300, 1), 1u);
    Run("CurrentApplication.ActiveView.TimerInterval = 0\n", 0);
    EXPECT_EQ(ticks(1000, 0), 0u);
}

// The grid's events reach the worksheet's handlers with the column's
// heading; a form has no such handlers.
TEST_F(ViewClassesTest, AWorksheetHearsItsGrid) {
    AViewScriptObject *sheet = FindViewScriptObject(join_, ViewAt(2));
    ASSERT_TRUE(sheet);
    WriteScriptSource(join_, sheet,
                      "Sub CellDataChange(ColumnLabel)\n    MsgBox \"changed \" & ColumnLabel\nEnd Sub\n"
                      "Sub SelectColumn(ColumnLabel)\n    MsgBox \"column \" & ColumnLabel\nEnd Sub\n");
    auto deliver = [](int32_t event, const char *heading) {
        RaiseViewScriptEvent(event, heading);
        for (int n = 0; n < 4; ++n) {
            ASSERT_TRUE(IdleHooks().scriptEvents);
            IdleHooks().scriptEvents();
            testkit::PumpUntilIdle();
        }
    };
    AnswerBoxes(0);
    texts_.clear();
    deliver(kScriptEventCellChanged, "Name");
    EXPECT_TRUE(texts_.empty());
    Run(kFindSheet + std::string("Set CurrentApplication.ActiveView = s\n"), 0);
    ASSERT_EQ(AppState().currentViewDataHandle, ViewAt(2));
    AnswerBoxes(2);
    deliver(kScriptEventCellChanged, "Name");
    deliver(kScriptEventHeadingClicked, "City");
    EXPECT_EQ(texts_, (std::vector<std::string>{"changed Name", "column City"}));
}

// The current cell moving in the shown worksheet's grid runs the handlers
// of the cell left and then of the cell taken, with their columns'
// headings; a cell made current again raises nothing.
TEST_F(ViewClassesTest, AWorksheetHearsItsCurrentCellMove) {
    AViewScriptObject *sheet = FindViewScriptObject(join_, ViewAt(2));
    ASSERT_TRUE(sheet);
    WriteScriptSource(join_, sheet,
                      "Sub CellGetFocus(ColumnLabel)\n    MsgBox \"got \" & ColumnLabel\nEnd Sub\n"
                      "Sub CellLostFocus(ColumnLabel)\n    MsgBox \"lost \" & ColumnLabel\nEnd Sub\n");
    auto move = [this](const char *heading, int boxes) {
        Run(kFindSheet + std::string("Set CurrentApplication.ActiveView = s\ns.SetCellFocus \"") + heading + "\"\n", 0);
        texts_.clear();
        AnswerBoxes(boxes);
        for (int n = 0; n < 4; ++n) {
            IdleHooks().scriptEvents();
            testkit::PumpUntilIdle();
        }
        EXPECT_EQ(testkit::PendingResponses(), 0u);
        testkit::ClearResponses();
        return texts_;
    };
    move("Name", 2);
    EXPECT_EQ(move("City", 2), (std::vector<std::string>{"lost Name", "got City"}));
    EXPECT_EQ(move("City", 0), std::vector<std::string>{});
}

// An embedded view's extent: the stream's two words, 10000 x 10000 when it
// is missing or short; loading puts it on the view host window, saving
// writes the window's back.
TEST_F(ViewClassesTest, AnEmbeddedViewsExtent) {
    auto newStorage = [] {
        ILockBytes *bytes = nullptr;
        EXPECT_EQ(CreateILockBytesOnHGlobal(HGLOBAL(), TRUE, &bytes), S_OK);
        IStorage *storage = nullptr;
        EXPECT_EQ(StgCreateDocfileOnILockBytes(bytes, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &storage),
                  S_OK);
        bytes->Release();
        return storage;
    };
    const auto *name = reinterpret_cast<const OLECHAR *>(u"EXTENT");
    struct Case {
        bool stream;
        std::vector<uint8_t> bytes;
        int32_t width, height;
    };
    const Case cases[] = {
        {false, {}, 10000, 10000},
        {true, {0x80, 0x02, 0, 0}, 10000, 10000},
        {true, {0x80, 0x02, 0, 0, 0xE0, 0x01, 0, 0}, 640, 480},
        {true, {0xFF, 0xFF, 0xFF, 0xFF, 0x10, 0, 0, 0, 9, 9, 9, 9}, -1, 16},
    };
    for (const Case &c : cases) {
        IStorage *storage = newStorage();
        ASSERT_TRUE(storage);
        if (c.stream) {
            IStream *stream = nullptr;
            ASSERT_EQ(storage->CreateStream(name, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &stream),
                      S_OK);
            ULONG written = 0;
            stream->Write(c.bytes.data(), ULONG(c.bytes.size()), &written);
            stream->Release();
        }
        const ViewExtent extent = ReadViewExtent(storage);
        EXPECT_EQ(extent.width, c.width) << c.bytes.size();
        EXPECT_EQ(extent.height, c.height) << c.bytes.size();
        storage->Release();
    }
    AViewScriptObject *sheet = FindViewScriptObject(join_, ViewAt(2));
    ASSERT_TRUE(sheet);
    const HWND host = GetViewHostWindow(DocumentWindowOf(join_));
    ASSERT_TRUE(host);
    IStorage *storage = newStorage();
    ASSERT_EQ(WriteViewExtent(storage, ViewExtent{640, 480}), S_OK);
    sheet->LoadExtent(storage);
    EXPECT_EQ(GetPropA(host, "IPExtentLogW").Value(), 640u);
    EXPECT_EQ(GetPropA(host, "IPExtentLogH").Value(), 480u);
    storage->Release();
    SetPropA(host, "IPExtentLogW", HANDLE::FromValue(300));
    storage = newStorage();
    ASSERT_EQ(sheet->SaveExtent(storage), S_OK);
    const ViewExtent saved = ReadViewExtent(storage);
    EXPECT_EQ(saved.width, 300);
    EXPECT_EQ(saved.height, 480);
    storage->Release();
}

// With the status bar: its view pane names the view shown, also after a
// script renamed it.
class ViewClassesStatusTest : public ViewClassesTest {
  protected:
    void SetUp() override {
        ASSERT_TRUE(testkit::CopyFromBuild("zvsbo61.so"));
        AllowStatusBarAgain();
        ViewClassesTest::SetUp();
    }
    // The texts of the layout's panes, once the bar's idle request is served.
    std::vector<std::string> Panes() {
        if (auto serve = IdleHooks().serve[std::countr_zero(uint32_t(kIdleStatusBar))])
            serve();
        using PaneText = const char *(*)(uintptr_t, int32_t);
        auto text =
            reinterpret_cast<PaneText>(GetProcAddress(GetModuleHandleA("ZVSBO61.DLL"), "StatusBarTestPaneText"));
        std::vector<std::string> panes;
        for (int32_t i = 0; text && i < kStatusPaneCount; ++i) {
            const char *shown = text(StatusBarHandle(), i);
            panes.push_back(shown ? shown : "");
        }
        return panes;
    }
};

TEST_F(ViewClassesStatusTest, TheStatusBarNamesARenamedView) {
    ASSERT_NE(StatusBarHandle(), 0u);
    std::vector<std::string> panes = Panes();
    const auto at = std::find(panes.begin(), panes.end(), "Form 1");
    ASSERT_NE(at, panes.end());
    const size_t index = size_t(at - panes.begin());
    Run("CurrentApplication.ActiveView.Name = \"Front\"\n", 0);
    panes = Panes();
    ASSERT_GT(panes.size(), index);
    EXPECT_EQ(panes[index], "Front");
    char title[256] = {};
    GetWindowTextA(DocumentWindowOf(join_), title, sizeof title);
    EXPECT_EQ(std::string(title).rfind("sheet.ksr:Front", 0), 0u) << title;
}

} // namespace
} // namespace scripthost_test
