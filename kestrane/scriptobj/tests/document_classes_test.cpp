// The DocWindow, Document and Table classes in the running program
// (headless), on the five customers of the worksheet fixture: scripts move
// through records, read and set the window's state, ask the document for
// its tables and file, and the table for its fields.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "kestrane/macro/scripthost/interpreter_host.h"
#include "kestrane/macro/scripthost/object_registry.h"
#include "kestrane/macro/scripthost/scripthost.h"
#include "kestrane/macro/scripthost/tests/host_fixture.h"
#include "kestrane/res/kestrane_messages.h"
#include "kestrane/dbcore/docfile/docfile.h"
#include "kestrane/scriptobj/document_classes.h"
#include "kestrane/scriptobj/document_scripts.h"
#include "kestrane/scriptobj/view_context.h"
#include "kestrane/chrome/field_chooser.h"
#include "kestrane/find/perform_find.h"
#include "kestrane/find/stored_finds.h"
#include "kestrane/scriptobj/tests/script_source.h"
#include "kestrane/winmgr/winhooks.h"
#include "kestrane/scriptobj/script_values.h"
#include "kestrane/scriptobj/request_classes.h"
#include "kestrane/chrome/action_bar.h"
#include "kestrane/chrome/menu_list.h"
#include "kestrane/dbcore/join_document.h"
#include "kestrane/dbcore/privileges.h"
#include "kestrane/formview/fieldbox.h"
#include "kestrane/formview/kinds.h"
#include "kestrane/formview/objtable.h"
#include "kestrane/formview/viewdata.h"
#include "kestrane/objects/containers.h"
#include "kestrane/objects/object_kinds.h"
#include "kestrane/viewsvc/viewmodes.h"
#include "platform/kernel/locked_block.h"
#include "kestrane/dialogs/field_lists.h"
#include "kestrane/find/find_exec.h"
#include "kestrane/chrome/status_bar.h"
#include "kestrane/dbcore/found_set.h"
#include "kestrane/find/findsort_state.h"
#include "kestrane/viewsvc/print.h"
#include "kstrexpr/key.h"
#include "kstrexpr/kstrexpr.h"
#include "kestrane/chrome/button_bar.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/messages.h"
#include "kestrane/shell/tests/box_texts.h"
#include "kestrane/styles/style_arrays.h"
#include "kestrane/styles/style_sheet.h"
#include "kestrane/shell/resources.h"
#include "kestrane/viewsvc/current.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/winmgr/docopen.h"
#include "kestrane/chrome/hooks.h"
#include "kestrane/dialogs/view_bar.h"
#include "kestrane/objects/text_block.h"
#include "kestrane/objects/text_markers.h"
#include "kestrane/objects/text_object.h"
#include "outside/tx_rtf/txnative.h"
#include "kestrane/winmgr/commands.h"
#include "kestrane/winmgr/frame.h"
#include "kestrane/res/kestrane_commands.h"
#include "platform/kernel/memory.h"
#include "platform/kernel/profile.h"
#include "platform/testkit/user_kit.h"

namespace scripthost_test {
namespace {

namespace fs = std::filesystem;

class DocumentClassesTest : public ScriptHostTest {
  protected:
    void SetUp() override {
        ScriptHostTest::SetUp();
        CopyModules();
        dir_ = testkit::TempDir() + "/sheet";
        fs::create_directories(dir_);
        for (const char *f : {"sheet.ksr", "Customers.dbf", "Orders.dbf"})
            fs::copy_file(fs::path(KST_SCRIPTOBJ_DOCUMENTS) / "sheet" / f, fs::path(dir_) / f,
                          fs::copy_options::overwrite_existing);
        StartWith(false);
        ASSERT_EQ(ScriptHostState(), kScriptHostRunning);
        window_ = Open(dir_ + "/sheet.ksr");
        ASSERT_TRUE(window_);
        join_ = static_cast<AJoin *>(AppState().currentJoin);
        ASSERT_TRUE(join_);
    }
    HWND Open(const std::string &path) {
        OpenDocumentRequest request{path.c_str(), 0, 1, nullptr};
        auto window = HWND::FromValue(
            uint32_t(SendMessageA(AppState().mainFrame, kMsgOpenDocument, kOpenRequestCode, LPARAM(&request))));
        testkit::PumpUntilIdle();
        return window;
    }
    // Runs Main with body; the texts of the boxes it showed (boxes of them
    // answered).
    std::vector<std::string> Run(const std::string &body, int boxes) {
        texts_.clear();
        AnswerBoxes(boxes);
        const std::string path = testkit::TempDir() + "/main.zss";
        EXPECT_TRUE(testkit::WriteFile(path, "Sub Main\nSet w = CurrentApplication.ActiveDocWindow\n"
                                             "Set d = CurrentApplication.ActiveDocument\n" +
                                                 body + "End Sub\n"));
        EXPECT_TRUE(RunScriptFileMain(path.c_str()));
        EXPECT_EQ(testkit::PendingResponses(), 0u);
        testkit::ClearResponses();
        return texts_;
    }
    DocumentData *Data() { return Doc(); }
    // Property id of join's Document object, read as the engine reads it
    // (the caller clears the cell).
    static ZsValue DocumentProperty(AJoin *join, int32_t id) {
        ZsValue cell{};
        auto *document = static_cast<AScriptObject *>(FindScriptObject(join));
        EXPECT_TRUE(document);
        ZsPropertyRecord property{&cell, id, nullptr};
        if (document)
            document->HandleEngineMessage(nullptr, ZS_MSG_PROP_GET, nullptr, &property);
        return cell;
    }

    std::string dir_;
    HWND window_;
    AJoin *join_ = nullptr;
};

TEST_F(DocumentClassesTest, RecordsMoveThroughTheWindow) {
    auto texts = Run("w.LastRecord\nMsgBox w.CurrentRecord\n"
                     "w.FirstRecord\nw.NextRecord\nMsgBox w.CurrentRecord\n"
                     "MsgBox w.GoToRecord(5)\nMsgBox w.CurrentRecord\n"
                     "w.PrevRecord\nMsgBox w.CurrentRecord\n"
                     "MsgBox w.NumRecordsFound\nMsgBox w.CountRecords()\n",
                     7);
    EXPECT_EQ(texts, (std::vector<std::string>{"5", "2", "-1", "5", "4", "5", "5"}));
    texts = Run("On Error Resume Next\nw.CurrentRecord = 0\nMsgBox Err.Number\nErr.Clear\n"
                "w.CurrentRecord = 3\nMsgBox w.CurrentRecord\n",
                2);
    EXPECT_EQ(texts, (std::vector<std::string>{"173", "3"}));
}

TEST_F(DocumentClassesTest, WindowsAreNamedInTurn) {
    auto texts = Run("MsgBox w.Document.Name\nMsgBox w.Parent.FileName\n", 2);
    EXPECT_EQ(texts, (std::vector<std::string>{"sheet", "sheet.ksr"}));
    char first[kScriptObjectNameBuffer] = {};
    ASSERT_TRUE(CurrentDocumentWindowScriptObject());
    CurrentDocumentWindowScriptObject()->GetName(first);
    EXPECT_STREQ(first, "DocumentWindow");
    // The Window methods act on the document's frame.
    const HWND frame = ::GetParent(Data()->window);
    ASSERT_EQ(::GetParent(frame), AppState().mdiClient);
    EXPECT_EQ(Run("MsgBox w.GetHandle()\n", 1), std::vector<std::string>{std::to_string(frame.Value())});
    // Two more windows of the same document.
    std::vector<std::pair<HWND, HGLOBAL>> windows;
    for (int n = 1; n <= 2; ++n) {
        HWND w = CreateWindowExA(0, "STATIC", "", WS_CHILD, 0, 0, 10, 10, AppState().mainFrame, HMENU(), HINSTANCE(),
                                 nullptr);
        HGLOBAL data = CreateDocumentData(w);
        ASSERT_TRUE(data);
        static_cast<DocumentData *>(GlobalLock(data))->join = join_;
        GlobalUnlock(data);
        EXPECT_EQ(AssignDocumentWindowScriptName(data, join_), 1);
        ScriptObjectNode *object = FindScriptObject(ScriptHandleKey(w.Value()));
        ASSERT_TRUE(object);
        char name[kScriptObjectNameBuffer] = {};
        object->GetName(name);
        EXPECT_EQ(std::string(name), "DocumentWindow" + std::to_string(n));
        EXPECT_EQ(object->GetParent(), FindScriptObject(join_));
        windows.emplace_back(w, data);
    }
    for (auto [w, data] : windows) {
        FreeDocumentData(data);
        DestroyWindow(w);
    }
    EXPECT_EQ(AssignDocumentWindowScriptName(HGLOBAL(), join_), 0);
}

TEST_F(DocumentClassesTest, ZoomAnswersOnlyInPreview) {
    static std::vector<UINT> sent;
    sent.clear();
    std::vector<std::pair<UINT, CommandEntry>> saved;
    for (UINT id = IDM_ZOOM_LEVEL_FIRST; id <= IDM_ZOOM_LEVEL_LAST; ++id) {
        if (const CommandEntry *e = FindCommand(id))
            saved.emplace_back(id, *e);
        RegisterCommand(id, {[](UINT command, LPARAM) { sent.push_back(command); }, nullptr, nullptr});
    }
    // Outside preview every zoom answers 0.
    EXPECT_EQ(Run("MsgBox w.Zoom(100)\n", 1), std::vector<std::string>{"0"});
    Data()->modeWord |= kModePreview;
    auto texts = Run("MsgBox w.Zoom(85)\nMsgBox w.Zoom(80)\n", 2);
    Data()->modeWord &= uint16_t(~kModePreview);
    for (auto &[id, entry] : saved)
        RegisterCommand(id, entry);
    EXPECT_EQ(texts, (std::vector<std::string>{"-1", "0"}));
    EXPECT_EQ(sent, std::vector<UINT>{4352});
}

TEST_F(DocumentClassesTest, BarsFollowTheDocumentsFlags) {
    join_->optionWord |= 0x0100;
    auto texts = Run("MsgBox w.ViewTabVisible\nw.ViewTabVisible = -1\nMsgBox w.ViewTabVisible\n"
                     "w.StatusBarVisible = -1\nMsgBox w.StatusBarVisible\nw.StatusBarVisible = 0\n"
                     "MsgBox w.StatusBarVisible\nMsgBox w.Redraw\nMsgBox w.Visible\n",
                     6);
    EXPECT_EQ(texts, (std::vector<std::string>{"0", "-1", "-1", "0", "-1", "-1"}));
    EXPECT_FALSE(join_->optionWord & 0x0100);
    EXPECT_FALSE(join_->optionWord & 0x0040);
    // The frame's status bar and action bar follow for the current
    // document (the status bar's module copied to the program's folder,
    // and a bar an earlier frame of this run ended allowed again).
    ASSERT_TRUE(testkit::CopyFromBuild("zvsbo61.so"));
    AllowStatusBarAgain();
    ASSERT_EQ(CreateStatusBar(AppState().mainFrame), 1);
    for (int shown : {0, -1, 0}) {
        Run("w.StatusBarVisible = " + std::to_string(shown) + "\n", 0);
        EXPECT_EQ(ShowStatusBar(-1), shown ? 1 : 0) << shown;
    }
    ASSERT_TRUE(MainActionBar());
    for (int shown : {0, -1, 0}) {
        Run("w.ActionBarVisible = " + std::to_string(shown) + "\n", 0);
        EXPECT_EQ(MainActionBar()->IsVisible() != 0, shown != 0) << shown;
        EXPECT_EQ((join_->optionByte & 0x02) != 0, shown != 0) << shown;
    }
}

TEST_F(DocumentClassesTest, FindsAndTheNamedFindSort) {
    const std::string all = LoadTextString(9686);
    auto texts = Run("MsgBox w.NamedFindSort\n"
                     "w.NamedFindSort = \"" +
                         all +
                         "\"\n"
                         "w.FindAll\nMsgBox w.NumRecordsFound\nw.UnSort\nMsgBox w.NumRecordsFound\n",
                     3);
    EXPECT_EQ(texts, (std::vector<std::string>{all, "5", "5"}));
}

TEST_F(DocumentClassesTest, DeleteFileAsksUnlessToldNotTo) {
    const std::string plain = dir_ + "/plain.txt", quiet = dir_ + "/quiet.txt", doc = dir_ + "/copy.ksr";
    ASSERT_TRUE(testkit::WriteFile(plain, "x"));
    ASSERT_TRUE(testkit::WriteFile(quiet, "x"));
    fs::copy_file(fs::path(KST_SCRIPTOBJ_DOCUMENTS) / "a.ksr", doc);
    const std::string missing = dir_ + "/missing.txt";
    auto call = [](const std::string &path, bool noDialogs) {
        return "MsgBox w.DeleteFile(\"" + path + "\"" + (noDialogs ? ", -1" : "") + ")\n";
    };
    // Quiet: a missing file answers 0 without a word; a plain file and a
    // document (through the document deletion) go without a question.
    auto texts = Run(call(missing, true) + call(quiet, true) + call(doc, true), 3);
    EXPECT_EQ(texts, (std::vector<std::string>{"0", "-1", "-1"}));
    EXPECT_FALSE(fs::exists(quiet));
    EXPECT_FALSE(fs::exists(doc));
    // Asking: the missing file is named, and the plain file's question
    // answered anything but Yes keeps it.
    Boxes().clear();
    texts = Run(call(missing, false) + call(plain, false), 2);
    EXPECT_EQ(texts, (std::vector<std::string>{"0", "0"}));
    ASSERT_EQ(Boxes().size(), 2u);
    EXPECT_NE(Boxes()[0].find("missing.txt"), std::string::npos) << Boxes()[0];
    EXPECT_NE(Boxes()[1].find("plain.txt"), std::string::npos) << Boxes()[1];
    EXPECT_TRUE(fs::exists(plain));
    MessageHooks().messageBox = [](HWND, const char *, const char *, UINT) { return IDYES; };
    texts = Run(call(plain, false), 1);
    MessageHooks().messageBox = RecordBox;
    EXPECT_EQ(texts, std::vector<std::string>{"-1"});
    EXPECT_FALSE(fs::exists(plain));
}

TEST_F(DocumentClassesTest, FillFieldFindsTheFieldAndFitsItsBlock) {
    static std::string filled;
    static FieldID field;
    filled.clear();
    field = 0;
    DocumentClassServices().fillField = [](FieldID f, HGLOBAL block) {
        field = f;
        filled = static_cast<const char *>(GlobalLock(block));
        GlobalUnlock(block);
        return 1;
    };
    auto texts = Run("On Error Resume Next\nMsgBox w.FillField(\"Nope\", \"x\")\nMsgBox Err.Number\nErr.Clear\n"
                     "a = \"a\"\nb = \"b\"\nFor i = 1 To 14\na = a & a\nb = b & b\nNext\n"
                     "MsgBox w.FillField(\"Name\", Left(a, 8191))\nMsgBox Len(a)\n"
                     "MsgBox w.FillField(\"Name\", Left(b, 9000))\n",
                     4);
    EXPECT_EQ(texts, (std::vector<std::string>{"11016", "-1", "16384", "-1"}));
    // The second value is cut to what the block holds with its NUL.
    EXPECT_EQ(filled.size(), 8191u);
    EXPECT_TRUE(filled == std::string(8191, 'b'));
    EXPECT_EQ(field, JoinFindFieldByName(join_, "Name", 1));
    DocumentClassServices().fillField = nullptr;
}

TEST_F(DocumentClassesTest, ScriptCallsLeaveTheCurrentDocumentAsItWas) {
    ScriptObjectNode *first = CurrentDocumentWindowScriptObject();
    ASSERT_TRUE(first);
    const std::string other = testkit::TempDir() + "/other";
    fs::create_directories(other);
    for (const char *f : {"a.ksr", "Customers.dbf", "Orders.dbf"})
        fs::copy_file(fs::path(KST_SCRIPTOBJ_DOCUMENTS) / f, fs::path(other) / f, fs::copy_options::overwrite_existing);
    ASSERT_TRUE(Open(other + "/a.ksr"));
    void *current = AppState().currentJoin;
    ASSERT_NE(current, join_);
    const HWND before = AppState().currentViewWindow;
    // LastRecord, CurrentRecord and a method the class does not have, on the
    // first document's window while the second is current.
    ZsValue cells[2] = {};
    for (uint32_t method : {ZS_METHOD_FLAG | 55502u, ZS_METHOD_FLAG | 0xD6DEu}) {
        ZsCallRecord call{cells, 0, method, nullptr};
        static_cast<AScriptObject *>(first)->HandleEngineMessage(nullptr, ZS_MSG_METHOD, nullptr, &call);
        EXPECT_EQ(AppState().currentViewWindow, before) << method;
        EXPECT_EQ(AppState().currentJoin, current) << method;
    }
    ZsValue value{};
    value.type = ZS_TYPE_LONG;
    value.value.long_value = 2;
    ZsPropertyRecord property{&value, 55506, nullptr};
    static_cast<AScriptObject *>(first)->HandleEngineMessage(nullptr, ZS_MSG_PROP_SET, nullptr, &property);
    EXPECT_EQ(AppState().currentJoin, current);
}

TEST_F(DocumentClassesTest, TheDocumentsTablesViewsAndFile) {
    auto texts = Run("MsgBox d.NumTables\nMsgBox d.NumViews\n", 2);
    EXPECT_EQ(texts, (std::vector<std::string>{"2", "2"}));
    // The Tables collection holds the two tables' objects, in table order.
    auto *document = static_cast<AScriptObject *>(FindScriptObject(join_));
    ASSERT_TRUE(document);
    ZsValue cell{};
    ZsPropertyRecord tables{&cell, 40001, nullptr};
    document->HandleEngineMessage(nullptr, ZS_MSG_PROP_GET, nullptr, &tables);
    auto *collection = static_cast<ABaseCollection *>(cell.value.object);
    ASSERT_TRUE(collection);
    EXPECT_EQ(collection->items, (std::vector<ScriptObjectNode *>{FindScriptObject(JoinGetTable(join_, 1)),
                                                                  FindScriptObject(JoinGetTable(join_, 2))}));
    // The script's reference goes: the collection frees itself.
    collection->HandleEngineMessage(nullptr, ZS_MSG_DROP_REF, &cell, nullptr);
    texts = Run("MsgBox d.FullName = \"" + dir_ + "/sheet.ksr\"\nMsgBox d.FileName\n", 2);
    EXPECT_EQ(texts, (std::vector<std::string>{"-1", "sheet.ksr"}));
    texts = Run("d.Modified = 0\nMsgBox d.Modified\nMsgBox d.GetTableByName(\"Customers\").TableName\n", 2);
    EXPECT_EQ(texts, (std::vector<std::string>{"0", "Customers.dbf"}));
    texts = Run("MsgBox d.GetTableByName(\"\"\"Customers\"\"\") Is d.GetTableByName(\"Customers\")\n", 1);
    EXPECT_EQ(texts, (std::vector<std::string>{"-1"}));
    texts = Run("On Error Resume Next\nSet t = d.GetTableByName(\"Nope\")\nMsgBox Err.Number\nErr.Clear\n"
                "MsgBox d.DeleteCalcField(\"Name\")\n",
                2);
    EXPECT_EQ(texts, (std::vector<std::string>{"11015", "0"}));
    EXPECT_EQ(Run("MsgBox d.Path = \"" + dir_ + "\"\n", 1), std::vector<std::string>{"-1"});
    // The document's own styles by name (array 1).
    const AStyleArray *styles = GetStyleArray(1, join_, true);
    ASSERT_TRUE(styles && styles->Count() > 0);
    EXPECT_EQ(Run("s = d.NamedStyles\nMsgBox s(0)\n", 1), std::vector<std::string>{styles->StyleAt(0)->name});
    EXPECT_EQ(join_->changed, 0);
}

// A user restricted from a table does not see it in the document's table
// lists, cannot reach it from a script and cannot find through it.
TEST_F(DocumentClassesTest, ARestrictedTableIsNeitherListedNorReachedNorSearched) {
    const std::string orders = JoinGetTableName(join_, 2);
    PrivilegeSet *set = JoinPrivilegeSet(join_, true);
    ASSERT_TRUE(set);
    const int32_t clerk = AddPrivilegeEntry(set, "Clerk");
    ASSERT_GE(clerk, 0);
    set->entries[size_t(clerk)]->restrictedTables = {orders};
    set->user = new PrivilegeEntry(*set->entries[size_t(clerk)]);
    EXPECT_TRUE(IsTableRestricted(join_, 2));
    EXPECT_FALSE(IsTableRestricted(join_, 1));
    // Document.Tables holds the other table alone.
    ZsValue cell = DocumentProperty(join_, 40001);
    auto *collection = static_cast<ABaseCollection *>(cell.value.object);
    ASSERT_TRUE(collection);
    EXPECT_EQ(collection->items, std::vector<ScriptObjectNode *>{FindScriptObject(JoinGetTable(join_, 1))});
    collection->HandleEngineMessage(nullptr, ZS_MSG_DROP_REF, &cell, nullptr);
    EXPECT_EQ(Run("On Error Resume Next\nSet t = d.GetTableByName(\"Orders\")\nMsgBox Err.Number\n", 1),
              std::vector<std::string>{"11090"});
    // The table lists leave it out; the privilege editor's lists it.
    HWND list = CreateWindowExA(0, "LISTBOX", "", WS_CHILD, 0, 0, 10, 10, AppState().mainFrame, HMENU(),
                                AppState().programInstance, nullptr);
    ASSERT_TRUE(list);
    EXPECT_EQ(FillTableList(join_, list, 0), 1);
    EXPECT_EQ(FillTableList(join_, list, kTableListRestrictedToo), 2);
    DestroyWindow(list);
    // A find with a condition on one of its fields is refused with a message.
    const uint16_t n = FindAllocate(join_, false);
    ASSERT_NE(n, 0);
    JoinStoredFind(join_, n)->conditionFields = {MakeFieldID(2, 1)};
    Boxes().clear();
    EXPECT_EQ(PerformFind(n, nullptr, 0), kFindStatusRestricted);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_NE(Boxes()[0].find(orders), std::string::npos) << Boxes()[0];
    EXPECT_NE(Boxes()[0].find("privileges restrict"), std::string::npos) << Boxes()[0];
    // Without the restriction the table is there again.
    delete set->user;
    set->user = nullptr;
    EXPECT_EQ(Run("MsgBox d.GetTableByName(\"Orders\").TableName <> \"\"\n", 1), std::vector<std::string>{"-1"});
}

// A view showing a field of a restricted table is not shown to the user:
// switching to it, by handle or by number, is refused with a message.
TEST_F(DocumentClassesTest, AViewShowingARestrictedTableIsRefused) {
    const HGLOBAL form = Data()->currentView;
    AreaRef body{};
    {
        kst::Locked<ViewData> v(form);
        ASSERT_TRUE(v);
        body = AreaRef{kAreaContainerBody, static_cast<PanelContainer *>(v->rootContainer)};
    }
    DesignObject templ{};
    SetObjectKindProc(ObjField, &templ);
    FieldBoxCreateSpec spec;
    spec.field = MakeFieldID(2, 1);
    spec.text = "Order";
    spec.rect = RECT{0, 62000, 0, 62000};
    ASSERT_EQ(SendObjectMessage(&templ, ObjMsgCreate, 10, reinterpret_cast<uintptr_t>(&spec)), 1);
    ASSERT_NE(AddDesignObject(templ, 0, body), 0);
    const HGLOBAL entry = CreateViewData(join_, kViewKindForm, nullptr);
    ASSERT_TRUE(entry);
    SetViewName(entry, "Entry");
    ASSERT_EQ(SwitchToView(0, entry, 0), 1);
    PrivilegeSet *set = JoinPrivilegeSet(join_, true);
    ASSERT_TRUE(set);
    const int32_t clerk = AddPrivilegeEntry(set, "Clerk");
    ASSERT_GE(clerk, 0);
    set->entries[size_t(clerk)]->restrictedTables = {JoinGetTableName(join_, 2)};
    set->user = new PrivilegeEntry(*set->entries[size_t(clerk)]);
    Boxes().clear();
    EXPECT_EQ(SwitchToView(0, form, 0), 0);
    EXPECT_EQ(SwitchToView(JoinGetViewIndex(join_, form.Value()), HGLOBAL(), 0), 0);
    EXPECT_EQ(Data()->currentView, entry);
    ASSERT_EQ(Boxes().size(), 2u);
    EXPECT_NE(Boxes()[0].find(JoinGetTableName(join_, 2)), std::string::npos) << Boxes()[0];
    EXPECT_NE(Boxes()[0].find("privileges restrict"), std::string::npos) << Boxes()[0];
    // Restricted from no table the view shows, the user sees it.
    set->user->restrictedTables = {"Elsewhere"};
    EXPECT_EQ(SwitchToView(0, form, 0), 1);
    EXPECT_EQ(Data()->currentView, form);
}

// A document whose current view shows a restricted table's field opens,
// for a user restricted from that table, on a view the user may see; the
// view lists leave the other out. A formatted text's merge markers count
// as its fields.
TEST_F(DocumentClassesTest, ADocumentOpensOnAViewItsRestrictedUserMaySee) {
    const HGLOBAL form = Data()->currentView;
    const std::string orders = JoinGetTableName(join_, 2);
    AreaRef body{};
    {
        kst::Locked<ViewData> v(form);
        ASSERT_TRUE(v);
        body = AreaRef{kAreaContainerBody, static_cast<PanelContainer *>(v->rootContainer)};
    }
    // The form: a formatted text merging an order's field.
    auto native = [](const std::string &text) {
        txnative::Section s;
        txnative::Run run;
        run.font = 1;
        run.length = uint16_t(text.size() + 1);
        s.runs.push_back(run);
        s.fonts.emplace_back();
        s.fonts.back()[txnative::kFontHeight] = 240;
        std::vector<uint8_t> table, out;
        txnative::EncodeSection(s, &table);
        txnative::EncodeStream(text, table, &out);
        return out;
    };
    DesignObject text{};
    SetObjectKindProc(ObjText, &text);
    text.rect = RECT{160, 60000, 4000, 60480};
    text.styleRef = kNoStyleRef;
    ASSERT_TRUE(
        SetTextBlock(&text, MakeRichTextBlock(native("Order " + StoredMarkerText(MakeFieldID(2, 1), 1, 0)),
                                              TextBlockHeader{kTextFieldMarkers | kTextAnyMarkers, 3000, 240})));
    ASSERT_NE(AddDesignObject(text, 0, body), 0);
    // After the form and "Sheet": "Entry" shows no order; "Totals" is
    // restricted by name.
    const HGLOBAL entry = CreateViewData(join_, kViewKindForm, nullptr);
    ASSERT_TRUE(entry);
    SetViewName(entry, "Entry");
    const HGLOBAL totals = CreateViewData(join_, kViewKindForm, nullptr);
    ASSERT_TRUE(totals);
    SetViewName(totals, "Totals");
    ASSERT_EQ(Data()->currentView, form);
    PrivilegeSet *set = JoinPrivilegeSet(join_, true);
    ASSERT_TRUE(set);
    ASSERT_EQ(AddPrivilegeEntry(set, "Admin"), 0);
    set->entries[0]->flags = kPrivilegeDesign | kPrivilegeOwner;
    ASSERT_EQ(SetPrivilegePassword(set->entries[0], "boss"), 0);
    ASSERT_EQ(AddPrivilegeEntry(set, "Clerk"), 1);
    ASSERT_EQ(SetPrivilegePassword(set->entries[1], "clerk"), 0);
    set->entries[1]->flags = kPrivilegeDesign; // may use the data
    set->entries[1]->restrictedTables = {orders};
    set->entries[1]->restrictedViews = {"Totals"};
    // Saved with the form current, and opened again by the clerk.
    ADocumentFile *doc = FindOpenDocument(join_);
    ASSERT_TRUE(doc);
    doc->settings.currentView = uint16_t(JoinGetViewIndex(join_, form.Value()) - 1);
    const std::string copy = dir_ + "/clerk.ksr";
    JoinDocument(join_)->unreadParts = 0; // the copy may go without what this build does not read
    ASSERT_EQ(SaveDocumentFile(doc, copy.c_str()), 0);
    SetPrivilegePromptHook([](char *typed, int32_t room, bool) {
        std::snprintf(typed, size_t(room), "clerk");
        return true;
    });
    Boxes().clear();
    ASSERT_TRUE(Open(copy)) << (Boxes().empty() ? std::string() : Boxes()[0]);
    auto *opened = static_cast<AJoin *>(AppState().currentJoin);
    ASSERT_TRUE(opened);
    ASSERT_NE(opened, join_);
    EXPECT_TRUE(Boxes().empty()) << Boxes()[0];
    {
        kst::Locked<ViewData> shown(Data()->currentView);
        ASSERT_TRUE(shown);
        EXPECT_STREQ(shown->name, "Sheet"); // the next view the clerk may see
    }
    // The view tabs and the view menus offer the other two alone.
    const HWND bar = GetDlgItem(::GetParent(Data()->window), kViewBarId);
    const HWND tabs = GetDlgItem(bar, kViewTabBoxId);
    ASSERT_TRUE(tabs);
    RefreshViewTabList();
    std::vector<std::string> listed;
    for (LRESULT i = 0; i < SendMessageA(tabs, LB_GETCOUNT, 0, 0); ++i) {
        char name[64] = "";
        SendMessageA(tabs, LB_GETTEXT, WPARAM(i), LPARAM(name));
        listed.push_back(name);
    }
    EXPECT_EQ(listed, (std::vector<std::string>{"Sheet", "Entry"}));
    const ChromeHooks &chrome = ChromeHooksTable();
    ASSERT_TRUE(chrome.viewPermitted);
    std::vector<bool> permitted;
    for (int32_t i = 0; i < JoinGetViewCount(opened); ++i)
        permitted.push_back(chrome.viewPermitted(int(i)));
    EXPECT_EQ(permitted, (std::vector<bool>{false, true, true, false}));
    // Neither is reached by its number (the Views menu's commands).
    Boxes().clear();
    EXPECT_EQ(SwitchToView(1, HGLOBAL(), 0), 0);
    EXPECT_EQ(SwitchToView(4, HGLOBAL(), 0), 0);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_NE(Boxes()[0].find(orders), std::string::npos) << Boxes()[0];
    // A user who may see no view at all is not shown the document.
    PrivilegeSet *again = JoinPrivilegeSet(opened, false);
    ASSERT_TRUE(again && again->user);
    again->user->restrictedViews = {"Sheet", "Entry", "Totals"};
    Boxes().clear();
    EXPECT_FALSE(PermittedViewFrom(opened, HGLOBAL()));
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_NE(Boxes()[0].find("privileges restrict"), std::string::npos) << Boxes()[0];
}

TEST_F(DocumentClassesTest, TheTablesFields) {
    const std::string table = "Set t = d.GetTableByName(\"Customers\")\n";
    EXPECT_EQ(Run(table + "MsgBox t.GetFieldType(\"Name\")\nMsgBox t.GetFieldType(\"Id\")\n", 2),
              (std::vector<std::string>{std::to_string(0x3F100161), std::to_string(0x3F100160)}));
    EXPECT_EQ(Run(table + "MsgBox t.GetFieldSize(\"Name\")\nMsgBox t.GetFieldSize(\"Id\")\n", 2),
              (std::vector<std::string>{"20", "-1"}));
    EXPECT_EQ(Run(table + "t.SetIME \"Name\", 99, " + std::to_string(0x3F100212) +
                      "\nMsgBox t.GetIMEState(\"Name\")\nMsgBox t.GetIMEMode(\"Name\")\n",
                  2),
              (std::vector<std::string>{std::to_string(0x3F100200), std::to_string(0x3F100212)}));
    EXPECT_EQ(Run(table + "On Error Resume Next\nx = t.GetFieldSize(\"Nope\")\nMsgBox Err.Number\n", 1),
              (std::vector<std::string>{"11016"}));
}

TEST_F(DocumentClassesTest, AFindNarrowsAndFindAllWidensTheFoundSet) {
    // The first two customers by name.
    const uint16_t n = FindAllocate(join_, false);
    ASSERT_NE(n, 0);
    StoredFind *find = JoinStoredFind(join_, n);
    const FieldID name = JoinFindFieldByName(join_, "Name", 1);
    const int32_t ascending[] = {1};
    find->topNKind = kTopCount;
    find->topNValue = 2;
    find->topNKey = CollectChosenFields(&name, 1, ascending, nullptr, nullptr);
    ASSERT_TRUE(find->topNKey);
    ASSERT_EQ(PerformFind(n, nullptr, 0), 0);
    auto texts = Run("MsgBox w.NumRecordsFound\nMsgBox w.CountRecords()\nw.FindAll\nMsgBox w.NumRecordsFound\n", 3);
    EXPECT_EQ(texts, (std::vector<std::string>{"2", "2", "5"}));
}

TEST_F(DocumentClassesTest, TheViewContextComesBackOrSaysWhyNot) {
    EXPECT_EQ(RestoreViewContext(nullptr), 0);
    ScriptViewContext context{};
    ASSERT_EQ(SaveViewContext(&context), 1);
    // Saved without a view: the window's document is current again.
    context.viewDataHandle = HGLOBAL();
    ReleaseCurrentDocument();
    ASSERT_FALSE(AppState().currentViewWindow);
    EXPECT_EQ(RestoreViewContext(&context), 1);
    EXPECT_EQ(AppState().currentViewWindow, context.viewWindow);
    EXPECT_EQ(AppState().currentJoin, join_);
    // A window that is gone: nothing changes.
    HWND gone =
        CreateWindowExA(0, "STATIC", "", WS_CHILD, 0, 0, 10, 10, AppState().mainFrame, HMENU(), HINSTANCE(), nullptr);
    DestroyWindow(gone);
    context.viewWindow = gone;
    ReleaseCurrentDocument();
    EXPECT_EQ(RestoreViewContext(&context), 0);
    EXPECT_FALSE(AppState().currentViewWindow);
}

TEST_F(DocumentClassesTest, JoinsInternalListsTheLinksFields) {
    ZsValue cell = DocumentProperty(join_, 40024);
    if (join_->linkCount == 0) {
        EXPECT_EQ(cell.type, ZS_TYPE_EMPTY) << "no links: nothing";
    } else {
        ASSERT_EQ(cell.type, ZS_TYPE_ARRAY | ZS_TYPE_STRING);
        ZsValue first{};
        int32_t at = 0;
        ASSERT_EQ(ZsArrayGet(cell.value.array, &at, &first), 0);
        EXPECT_STREQ(ZsStringText(first.value.text), "0") << "the first table";
        ZsValueClear(&first);
    }
    ZsValueClear(&cell);
}

// A document whose Application module moves its window to the last record
// when it opens: saved, opened again, it shows the last customer. (The
// sample document's form over the worksheet fixture's five customers: the
// worksheet document itself holds parts this program does not write.)
TEST_F(DocumentClassesTest, ADocumentOpensOnItsLastRecord) {
    const std::string dir = testkit::TempDir() + "/last";
    fs::create_directories(dir);
    fs::copy_file(fs::path(KST_SCRIPTOBJ_DOCUMENTS) / "a.ksr", fs::path(dir) / "a.ksr");
    for (const char *f : {"Customers.dbf", "Orders.dbf"})
        fs::copy_file(fs::path(dir_) / f, fs::path(dir) / f);
    ASSERT_TRUE(Open(dir + "/a.ksr"));
    auto *join = static_cast<AJoin *>(AppState().currentJoin);
    ScriptObjectNode *application = FindDocumentScriptObjects(join)->application;
    WriteScriptSource(join, application, "Sub DocumentOpened(document)\n    document.Window.LastRecord\nEnd Sub\n");
    const std::string path = dir + "/last.ksr";
    ASSERT_EQ(SaveDocumentFile(FindOpenDocument(join), path.c_str()), 0);
    // The end-to-end test's document (its data directory's README).
    if (const char *fixture = std::getenv("KST_SCRIPTOBJ_WRITE_LAST_FIXTURE"))
        fs::copy_file(path, fs::path(fixture) / "last.ksr", fs::copy_options::overwrite_existing);
    ASSERT_TRUE(Open(path));
    ASSERT_NE(AppState().currentJoin, join);
    ASSERT_TRUE(IdleHooks().scriptEvents);
    IdleHooks().scriptEvents();
    EXPECT_EQ(Data()->shownRecordNumber, 5);
}

// The document information through the program's record: the subject is
// the description, the categories the keywords; dates go both ways as
// minute counts, and a value that is no date (or one past what the count
// holds) changes nothing.
TEST_F(DocumentClassesTest, TheDocumentInformationReadsAndWrites) {
    ScriptDocumentInfo info;
    ASSERT_TRUE(DocumentClassServices().documentInfo);
    ASSERT_TRUE(DocumentClassServices().documentInfo(join_, &info));
    *info.author = "Ann Lee";
    *info.created = toDate(2020, 1, 2) * 1440 + 9 * 60 + 5;
    *info.revisions = 7;
    auto texts = Run("d.Description = \"Our customers\"\nd.Keywords = \"east, west\"\n"
                     "MsgBox d.Description\nMsgBox d.Keywords\nMsgBox d.Author\nMsgBox d.NumRevisions\n"
                     "MsgBox Format(d.CreateDate, \"yyyy-mm-dd hh:nn\")\n"
                     "d.LastModified = DateSerial(2024, 3, 5) + TimeSerial(14, 30, 59)\n"
                     "MsgBox Format(d.LastModified, \"yyyy-mm-dd hh:nn:ss\")\n",
                     6);
    EXPECT_EQ(texts, (std::vector<std::string>{"Our customers", "east, west", "Ann Lee", "7", "2020-01-02 09:05",
                                               "2024-03-05 14:30:00"}));
    EXPECT_EQ(*info.description, "Our customers");
    EXPECT_EQ(*info.keywords, "east, west");
    const uint32_t stamp = toDate(2024, 3, 5) * 1440 + 14 * 60 + 30;
    EXPECT_EQ(*info.lastModified, stamp);
    struct Case {
        const char *value;
        uint32_t stored;
    };
    const Case cases[] = {{"\"soon\"", stamp},
                          {"DateSerial(9999, 12, 31)", stamp},
                          {"DateSerial(1990, 7, 1)", toDate(1990, 7, 1) * 1440}};
    for (const Case &c : cases) {
        Run("On Error Resume Next\nd.LastModified = " + std::string(c.value) + "\n", 0);
        EXPECT_EQ(*info.lastModified, c.stored) << c.value;
    }
}

// A Sort applied through FindSort orders the found set by its fields; with
// two Sorts only the first counts. CurrentSort reads the order back.
TEST_F(DocumentClassesTest, FindSortAppliesTheFirstSort) {
    auto texts = Run("On Error Resume Next\nSet bad = NEW Sort(\"Nope\")\nMsgBox Err.Number\nErr.Clear\n"
                     "Set none = NEW Sort\nMsgBox none.GetCount\n"
                     "Set s1 = NEW Sort(\"Name\", ZvsSortDescending)\n"
                     "Set s2 = NEW Sort(\"Id\")\ns2.Add \"Name\", ZvsSortAscending\n"
                     "MsgBox s2.GetCount\n"
                     "w.FindSort none\nMsgBox w.CurrentSort.GetCount\n"
                     "w.FindSort s1, s2\nSet c = w.CurrentSort\nMsgBox c.GetCount\n"
                     "Dim f, o\nx = c.GetAt(0, f, o)\nMsgBox x\nMsgBox f\nMsgBox o\nx = c.GetAt(1, f, o)\nMsgBox x\n"
                     "MsgBox w.NumRecordsFound\n",
                     10);
    char name[80] = {};
    ASSERT_GT(JoinFieldDisplayName(join_, JoinFindFieldByName(join_, "Name", 1), name, sizeof name, 0), 0);
    EXPECT_EQ(texts, (std::vector<std::string>{"11016", "0", "2", "0", "1", "-1", name,
                                               std::to_string(kSortDescendingConstant), "0", "5"}));
    // The found set's own order: Name, descending.
    FindSortState *state = FindSortStateOf(static_cast<AFoundSet *>(Data()->foundSet), false);
    ASSERT_TRUE(state && state->sortKey);
    uint32_t field = 0;
    int32_t direction = 1;
    ASSERT_EQ(GetSortField(state->sortKey, &field, &direction, 0), 0);
    EXPECT_EQ(field, JoinFindFieldByName(join_, "Name", 1));
    EXPECT_EQ(direction, 0);
    EXPECT_NE(GetSortField(state->sortKey, nullptr, nullptr, 1), 0) << "one key only";
    // A Sort as the first argument is applied alone; UnSort then restores
    // the table's order.
    texts = Run("Set s = NEW Sort(\"Id\")\nw.FindSort s, NEW Sort(\"Name\")\nMsgBox w.CurrentSort.GetCount\n"
                "w.UnSort\nMsgBox w.CurrentSort.GetCount\n",
                2);
    EXPECT_EQ(texts, (std::vector<std::string>{"1", "0"}));
}

// A Find collects conditions by request (a text the parser refuses adds
// nothing), is performed by FindSort with a Sort after it, and comes back
// from CurrentFind to be performed again.
TEST_F(DocumentClassesTest, FindRequestsRunAndComeBack) {
    EXPECT_EQ(Run("MsgBox w.CurrentFind.GetCount\n", 1), std::vector<std::string>{"0"}) << "no find yet";
    auto texts = Run("On Error Resume Next\nSet bad = NEW Find(\"Nope\", \"1\")\nMsgBox Err.Number\nErr.Clear\n"
                     "Set f = NEW Find(\"Id\", \">3\")\nf.And \"Name\", \"\"\nf.And \"Id\", \"abc\"\n"
                     "f.Or \"Id\", \"1\"\nMsgBox f.GetCount\n"
                     "Dim a, b, c\nFor i = 0 To 2\nx = f.GetAt(i, a, b, c)\nMsgBox x & \" \" & b & \" \" & c\nNext\n"
                     "w.FindSort f, NEW Sort(\"Name\", ZvsSortDescending)\n"
                     "MsgBox w.NumRecordsFound & \" \" & w.CurrentSort.GetCount\n"
                     "Set cf = w.CurrentFind\nx = cf.GetAt(1, a, b, c)\nMsgBox cf.GetCount & \" \" & b & \" \" & c\n"
                     "w.FindAll\nMsgBox w.NumRecordsFound\nw.FindSort cf\nMsgBox w.NumRecordsFound\n",
                     9);
    EXPECT_EQ(texts, (std::vector<std::string>{"11016", "2", "-1 >3 0", "-1 1 1", "0 1 1", "3 1", "2 1 1", "5", "3"}));
    // The document closes while the script's Find lives on: it forgets the
    // document and does nothing more.
    ScriptObjectNode *held = nullptr;
    {
        ZsValue cell{};
        ZsPropertyRecord current{&cell, 55512, nullptr};
        auto *window = static_cast<AScriptObject *>(CurrentDocumentWindowScriptObject());
        ASSERT_TRUE(window);
        window->HandleEngineMessage(nullptr, ZS_MSG_PROP_GET, nullptr, &current);
        ASSERT_EQ(cell.type, ZS_TYPE_OBJECT);
        held = static_cast<ScriptObjectNode *>(cell.value.object);
    }
    auto *find = static_cast<AFindScriptObject *>(held);
    EXPECT_EQ(find->Join(), join_);
    ForgetRequestObjects(join_);
    EXPECT_EQ(find->Join(), nullptr);
    EXPECT_EQ(find->FindNumber(), 0);
    EXPECT_FALSE(find->Execute());
    ZsValue reference{};
    reference.type = ZS_TYPE_OBJECT;
    reference.value.object = held;
    find->HandleEngineMessage(nullptr, ZS_MSG_DROP_REF, &reference, nullptr);
}

// Print sends the script's range to the page printer: a page range, the
// current record, or every page; NumCopies when given.
TEST_F(DocumentClassesTest, PrintTakesTheScriptsRange) {
    const std::string out = testkit::TempDir() + "/printed";
    fs::create_directories(out);
    ASSERT_TRUE(WriteProfileStringA("devices", "PDF Printer", ("KSTPDF," + out).c_str()));
    ASSERT_TRUE(WriteProfileStringA("windows", "device", ("PDF Printer,KSTPDF," + out).c_str()));
    struct Job {
        int32_t from, to, copies;
        bool operator==(const Job &) const = default;
    };
    static std::vector<Job> jobs;
    jobs.clear();
    auto kept = PrintServices().printRecordPages;
    PrintServices().printRecordPages = [](int32_t from, int32_t to, uint16_t, uint16_t, int32_t copies) {
        jobs.push_back({from, to, copies});
        return 0;
    };
    Run("w.Print 2, 3, 2\nw.GoToRecord 4\nw.Print " + std::to_string(0x3F0000F1) + "\nw.Print " +
            std::to_string(0x3F0000F0) + "\nw.Print 3, 2\n",
        0);
    PrintServices().printRecordPages = kept;
    EXPECT_EQ(jobs, (std::vector<Job>{{2, 3, 2}, {0, 0, 1}, {1, 0x7FFF, 1}, {1, 0x7FFF, 1}}));
}

// CopyView and Replicate hand their option words to the OLE and groupware
// sides; without them CopyView answers 0 and nothing happens.
TEST_F(DocumentClassesTest, CopyViewAndReplicateBuildTheirOptions) {
    const std::string copy =
        "MsgBox w.CopyView(" + std::to_string(0x3F100228) + ", " + std::to_string(0x3F100224) + ")\n";
    EXPECT_EQ(Run(copy, 1), std::vector<std::string>{"0"});
    static std::vector<int32_t> choices;
    static std::vector<std::string> replications;
    choices.clear();
    replications.clear();
    DocumentClassHooks &h = DocumentClassServices();
    h.renderViewCopy = [](AJoin *, int32_t choice) {
        choices.push_back(choice);
        return true;
    };
    h.runReplication = [](uint32_t options, int mode, const char *server, const char *file) {
        replications.push_back(std::to_string(options) + " " + std::to_string(mode) + " " + server + " " + file);
    };
    auto texts = Run(copy + "MsgBox w.CopyView(0)\n"
                            "w.Replicate \"a.ksr\", \"srv\", -1, 0, -1\nw.Replicate \"a.ksr\", \"\"\n"
                            "w.Replicate \"b.ksr\", \"srv\", 0, -1, 0, -1\n",
                     2);
    h.renderViewCopy = nullptr;
    h.runReplication = nullptr;
    EXPECT_EQ(texts, (std::vector<std::string>{"-1", "-1"}));
    EXPECT_EQ(choices, (std::vector<int32_t>{int32_t(0x80020001), 1}));
    EXPECT_EQ(replications, (std::vector<std::string>{std::to_string(0x602) + " 0 srv a.ksr", "1 0 srv b.ksr"}));
}

// Result sets: the calculated-field and variable tables refuse them (11049);
// without the database classes' module a table's answer is failure, again
// and again. Formulas and options of a calculated field.
TEST_F(DocumentClassesTest, ResultSetsFormulasAndOptions) {
    FieldID twice = 0;
    ASSERT_EQ(JoinAddCalculatedFieldText(join_, "Twice", "2 * 3", 1, 0, 0, &twice), 0);
    auto texts = Run("On Error Resume Next\nSet t = d.GetTableByName(\"Customers\")\n"
                     "Set r = d.CalcTable.CreateResultSet()\nMsgBox Err.Number\nErr.Clear\n"
                     "x = d.VarTable.ReplaceWithResultSet(t)\nMsgBox Err.Number\nErr.Clear\n"
                     "For i = 1 To 2\nx = t.CreateResultSet()\nMsgBox Err.Number\n"
                     "MsgBox t.ReplaceWithResultSet(t)\nNext\n"
                     "MsgBox d.CalcTable.GetFieldFormula(\"Twice\")\nMsgBox d.CalcTable.GetFieldOptions(\"Twice\")\n"
                     "x = t.GetFieldFormula(\"Name\")\nMsgBox Err.Number\nErr.Clear\n"
                     "MsgBox \"[\" & t.GetFieldOptions(\"Name\") & \"]\"\n"
                     "Set n = NEW Document(t)\nMsgBox Err.Number\n",
                     11);
    EXPECT_EQ(texts,
              (std::vector<std::string>{"11049", "11049", "0", "0", "0", "0", "2 * 3", "2 * 3", "11025", "[]", "429"}));
    // The field definitions give the other fields' option texts.
    DocumentClassServices().fieldOptionsText = [](AJoin *, FieldID, std::string *text) {
        *text = "Default: x";
        return 1;
    };
    texts = Run("MsgBox d.GetTableByName(\"Customers\").GetFieldOptions(\"Name\")\n", 1);
    DocumentClassServices().fieldOptionsText = nullptr;
    EXPECT_EQ(texts, std::vector<std::string>{"Default: x"});
}

// Menus lists the document's own menu lists by name; none, nothing.
TEST_F(DocumentClassesTest, MenusNamesTheDocumentsMenuLists) {
    EXPECT_EQ(DocumentProperty(join_, 40017).type, ZS_TYPE_EMPTY) << "no menus: nothing";
    JoinDocumentPart *part = JoinDocument(join_);
    ASSERT_TRUE(part);
    ASSERT_FALSE(part->menuListMap);
    part->menuListMap = new AMenuListMap;
    auto *lists = static_cast<AMenuListMap *>(part->menuListMap);
    for (const char *name : {"Entry", "Billing"}) {
        auto *list = new AMenuList;
        list->name = name;
        (*lists)[name] = list;
    }
    EXPECT_EQ(Run("m = d.Menus\nMsgBox m(0) & \" \" & m(1)\n", 1), (std::vector<std::string>{"Billing Entry"}));
    FreeMenuListMap(lists);
    part->menuListMap = nullptr;
}

// The sample table opened as a document of one table: no links, its
// fields' types and sizes.
TEST_F(DocumentClassesTest, TheSampleTableAsADocumentOfOneTable) {
    const std::string dir = testkit::TempDir() + "/sample";
    fs::create_directories(dir);
    const fs::path samples = fs::path(testkit::BuildBinDir()) / "samples";
    for (const char *f : {"customers.dbf", "customers.dbt"})
        fs::copy_file(samples / f, fs::path(dir) / f, fs::copy_options::overwrite_existing);
    ASSERT_TRUE(Open(dir + "/customers.dbf"));
    auto *join = static_cast<AJoin *>(AppState().currentJoin);
    ASSERT_NE(join, join_);
    EXPECT_EQ(join->linkCount, 0);
    EXPECT_EQ(DocumentProperty(join, 40024).type, ZS_TYPE_EMPTY) << "no links: nothing";
    struct Case {
        const char *field;
        int32_t type;
        int size;
    };
    const Case cases[] = {{"CUSTNO", 0x3F100160, -1}, {"NAME", 0x3F100161, 28},   {"TOWN", 0x3F100161, 20},
                          {"SINCE", 0x3F100163, -1},  {"ACTIVE", 0x3F100164, -1}, {"NOTES", 0x3F100165, -1}};
    for (const Case &c : cases) {
        const std::string field = std::string("\"") + c.field + "\"";
        auto texts = Run("Set t = d.GetTableByName(\"customers\")\nMsgBox d.NumTables\nMsgBox t.GetFieldType(" + field +
                             ")\nMsgBox t.GetFieldSize(" + field + ")\n",
                         3);
        EXPECT_EQ(texts, (std::vector<std::string>{"1", std::to_string(c.type), std::to_string(c.size)})) << c.field;
    }
}

// TabTo moves as many tab stops as TabNext would, and nothing for 0.
TEST_F(DocumentClassesTest, TabToMovesTheFocusOn) {
    const uint16_t none = Data()->focusObject;
    Run("w.TabTo 0\n", 0);
    EXPECT_EQ(Data()->focusObject, none);
    Run("w.TabTo 1\n", 0);
    const uint16_t one = Data()->focusObject;
    Run("w.TabTo 2\n", 0);
    const uint16_t three = Data()->focusObject;
    EXPECT_NE(one, three);
    Run("w.TabPrev\nw.TabPrev\n", 0);
    EXPECT_EQ(Data()->focusObject, one);
    Run("w.TabNext\nw.TabNext\n", 0);
    EXPECT_EQ(Data()->focusObject, three);
    // A position far past the stops returns: the walk ends at a tab that
    // moves nothing (here the last stop's) or leaves the record.
    Run("w.TabTo 200\n", 0);
    EXPECT_EQ(Data()->shownRecordNumber, 1);
    // Preview keeps the focus where it is.
    Data()->modeWord |= kModePreview;
    Run("w.TabTo 1\n", 0);
    Data()->modeWord &= uint16_t(~kModePreview);
    EXPECT_EQ(Data()->focusObject, three);
}

} // namespace
} // namespace scripthost_test
