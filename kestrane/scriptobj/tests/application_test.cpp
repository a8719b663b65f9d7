// The Application, ApplicationWindow and Window classes in the running
// program (headless): scripts read and call them through the interpreter,
// message boxes come from the responder queue.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "kestrane/macro/scripthost/interpreter_host.h"
#include "kestrane/macro/scripthost/object_registry.h"
#include "kestrane/macro/scripthost/script_services.h"
#include "kestrane/macro/scripthost/scripthost.h"
#include "kestrane/macro/scripthost/tests/host_fixture.h"
#include "kestrane/res/kestrane_ids.h"
#include "kestrane/res/kestrane_messages.h"
#include "kestrane/scriptobj/tests/stand_in.h"
#include "kestrane/scriptobj/application_classes.h"
#include "kestrane/scriptobj/script_values.h"
#include "kestrane/shell/resources.h"
#include "kestrane/viewsvc/current.h"
#include "kestrane/viewsvc/viewmodes.h"
#include "kestrane/winmgr/commands.h"
#include "kestrane/winmgr/docopen.h"
#include "kestrane/winmgr/frame.h"
#include "kestrane/winmgr/winhooks.h"
#include "platform/testkit/user_kit.h"

namespace scripthost_test {
namespace {

namespace fs = std::filesystem;

class ApplicationTest : public ScriptHostTest {
  protected:
    void SetUp() override {
        ScriptHostTest::SetUp();
        CopyModules();
        dir_ = testkit::TempDir() + "/docs";
        fs::create_directories(dir_);
        for (const char *f : {"a.ksr", "two.ksr", "Customers.dbf", "Orders.dbf"})
            fs::copy_file(fs::path(KST_SCRIPTOBJ_DOCUMENTS) / f, fs::path(dir_) / f,
                          fs::copy_options::overwrite_existing);
        g_bind = WindowHooks().bindDocumentData;
        WindowHooks().bindDocumentData = BindWithDocumentObject;
        StartWith(false);
        ASSERT_EQ(ScriptHostState(), kScriptHostRunning);
    }
    void TearDown() override {
        for (StandIn *document : DocumentStandIns())
            ReleaseScriptObject(document, 1);
        DocumentStandIns().clear();
        ScriptHostTest::TearDown();
    }
    // Runs Main with body, answering boxes message boxes; their texts.
    std::vector<std::string> Run(const std::string &body, int boxes) {
        texts_.clear();
        AnswerBoxes(boxes);
        std::string path = testkit::TempDir() + "/main.zss";
        EXPECT_TRUE(testkit::WriteFile(path, "Sub Main\n" + body + "End Sub\n"));
        EXPECT_TRUE(RunScriptFileMain(path.c_str()));
        EXPECT_EQ(testkit::PendingResponses(), 0u);
        testkit::ClearResponses();
        return texts_;
    }
    HWND Open(const char *name) {
        std::string path = dir_ + "/" + name;
        OpenDocumentRequest request{path.c_str(), 0, 1, nullptr};
        auto window = HWND::FromValue(
            uint32_t(SendMessageA(AppState().mainFrame, kMsgOpenDocument, kOpenRequestCode, LPARAM(&request))));
        testkit::PumpUntilIdle();
        return window;
    }
    static AScriptObject *App() { return static_cast<AScriptObject *>(CurrentApplicationObject()); }

    std::string dir_;
};

TEST_F(ApplicationTest, NamesHandleAndPlainProperties) {
    auto texts = Run("MsgBox CurrentApplication.Name\n"
                     "MsgBox CurrentApplication.ApplicationWindow.GetHandle()\n"
                     "MsgBox CurrentApplication.Application.Parent.Interactive\n"
                     "MsgBox CurrentApplication.Visible\n"
                     "MsgBox CurrentApplication.Language\n",
                     5);
    ASSERT_EQ(texts.size(), 5u);
    EXPECT_EQ(texts[0], LoadTextString(IDS_APPLICATION_NAME));
    EXPECT_EQ(texts[1], std::to_string(AppState().mainFrame.Value()));
    EXPECT_EQ(texts[2], "-1");
    EXPECT_EQ(texts[3], "-1");
    EXPECT_EQ(texts[4], ProgramLanguageCode());

    char name[kScriptObjectNameBuffer] = {};
    EXPECT_EQ(CurrentApplicationWindowObject()->GetName(name), 14);
    EXPECT_STREQ(name, "KestraneWindow");
    EXPECT_EQ(App()->GetName(name), 8);
    EXPECT_STREQ(name, "Kestrane");
    std::string key;
    EXPECT_EQ(App()->GetQualifiedName(&key), 16);
    EXPECT_EQ(key, "A007KstAppObj888");
    EXPECT_EQ(CurrentApplicationWindowObject()->GetParent(), App());
    EXPECT_EQ(CurrentApplicationWindowObject()->GetClassNumber(), kScriptClassApplicationWindow);
    EXPECT_EQ(AWindowScriptObject(AppState().mainFrame).GetClassNumber(), 0) << "Window objects answer class 0";
}

// The runtime runs a Sub added to an object's module by name.
TEST_F(ApplicationTest, ScriptsRunThroughTheRuntimeEntries) {
    texts_.clear();
    AnswerBoxes(1);
    ZsRuntime *runtime = ScriptRuntime();
    ASSERT_TRUE(runtime);
    EXPECT_EQ(ScriptEngine<ZsrtAddSubFn>(407)(runtime, App(), App(), 1, 0, "Hello", 0,
                                              "MsgBox \"Hello from \" & CurrentApplication.Name", 1),
              0);
    ScriptEngine<ZsrtCallByNameFn>(406)(runtime, App(), App(), "Hello", 0, nullptr, 0);
    ASSERT_EQ(texts_.size(), 1u);
    EXPECT_EQ(texts_[0], "Hello from " + LoadTextString(IDS_APPLICATION_NAME));
}

void NoOp(UINT, LPARAM) {}
bool Checked(UINT) { return true; }

TEST_F(ApplicationTest, CommandStatesAnswerTrueAsMinusOne) {
    RegisterCommand(7991, {NoOp, nullptr, Checked});
    ASSERT_NE(IsCommandEnabled(7991), 0);
    ASSERT_EQ(IsCommandEnabled(7999), 0);
    auto texts = Run("MsgBox CurrentApplication.ApplicationWindow.IsCommandEnabled(7991)\n"
                     "MsgBox CurrentApplication.ApplicationWindow.IsCommandEnabled(7999)\n"
                     "MsgBox CurrentApplication.ApplicationWindow.IsCommandChecked(7991)\n"
                     "MsgBox CurrentApplication.ApplicationWindow.IsCommandChecked(7999)\n",
                     4);
    EXPECT_EQ(texts, (std::vector<std::string>{"-1", "0", "-1", "0"}));
    UnregisterCommand(7991);
}

// Command 10000 runs in the view context the call found (restored first),
// others in the script's, which is restored after them.
HWND g_activate;
void ActivateOther(UINT, LPARAM) { ActivateDocumentWindow(g_activate); }

TEST_F(ApplicationTest, DoMenuCommandRestoresTheViewContext) {
    HWND first = Open("a.ksr");
    HWND second = Open("two.ksr");
    ASSERT_TRUE(first && second);
    ActivateDocumentWindow(second);
    void *secondJoin = AppState().currentJoin;
    ASSERT_FALSE(FindCommand(10000));
    g_activate = first;
    RegisterCommand(10000, {ActivateOther, nullptr, nullptr});
    RegisterCommand(7990, {ActivateOther, nullptr, nullptr});

    Run("CurrentApplication.ApplicationWindow.DoMenuCommand 7990\n", 0);
    EXPECT_EQ(AppState().currentJoin, secondJoin) << "the script's context comes back";
    Run("CurrentApplication.ApplicationWindow.DoMenuCommand 10000\n", 0);
    EXPECT_NE(AppState().currentJoin, secondJoin) << "what the command made current stays";
    EXPECT_EQ(AppState().currentViewWindow, GetViewHostWindow(first));
    UnregisterCommand(10000);
    UnregisterCommand(7990);
}

TEST_F(ApplicationTest, OpenDocumentGivesTheDocumentsObject) {
    auto texts = Run("On Error Resume Next\n"
                     "Set d = CurrentApplication.OpenDocument(\"missing.ksr\", \"" +
                         dir_ +
                         "\")\n"
                         "MsgBox Err.Number\n"
                         "Err.Clear\n"
                         "Set d = CurrentApplication.OpenDocument(\"a.ksr\", \"" +
                         dir_ +
                         "\")\n"
                         "MsgBox Err.Number\n"
                         "If d Is Nothing Then MsgBox \"nothing\" Else MsgBox \"object\"\n",
                     3);
    EXPECT_EQ(texts, (std::vector<std::string>{"53", "0", "object"}));
    ASSERT_EQ(OpenDocumentCount(), 1);
    ASSERT_EQ(DocumentStandIns().size(), 1u);

    // Documents lists the open documents' objects.
    ZsValue cell{};
    ZsPropertyRecord get{&cell, 50008, nullptr};
    App()->HandleEngineMessage(nullptr, ZS_MSG_PROP_GET, nullptr, &get);
    ASSERT_EQ(cell.type, ZS_TYPE_OBJECT);
    auto *documents = static_cast<ABaseCollection *>(cell.value.object);
    EXPECT_EQ(documents->items, (std::vector<ScriptObjectNode *>{DocumentStandIns()[0]}));
    EXPECT_EQ(cell.class_id, &ScriptClassIds()[kScriptClassBaseCollection]);
    documents->HandleEngineMessage(nullptr, ZS_MSG_DROP_REF, nullptr, nullptr);
    EXPECT_FALSE(IsScriptObjectRegistered(documents)) << "the collection went with its last reference";
}

TEST_F(ApplicationTest, ProceduresViewsAndColours) {
    auto *field = new StandIn(7, nullptr, "Field1", nullptr, App());
    RegisterScriptObject(field, 0);
    auto texts = Run("On Error Resume Next\n"
                     "CurrentApplication.RunProcedure \"\", \"x\"\n"
                     "MsgBox Err.Number\n"
                     "Set CurrentApplication.ActiveView = CurrentApplication.Field1\n"
                     "MsgBox Err.Number\n"
                     "Err.Clear\n"
                     "Set c = CurrentApplication.GetColorFromRGB(255)\n"
                     "If c Is Nothing Then MsgBox \"nothing\" Else MsgBox \"colour\"\n",
                     3);
    EXPECT_EQ(texts, (std::vector<std::string>{"0", "11035", "colour"}));
    ReleaseScriptObject(field, 1);

    ZsValue cells[2] = {};
    cells[1].type = ZS_TYPE_LONG;
    cells[1].value.long_value = 255;
    ZsCallRecord call{cells, 1, ZS_METHOD_FLAG | 0xC354, nullptr};
    App()->HandleEngineMessage(nullptr, ZS_MSG_METHOD, nullptr, &call);
    ASSERT_EQ(cells[0].type, ZS_TYPE_OBJECT);
    auto *colour = static_cast<AColorValue *>(cells[0].value.object);
    EXPECT_EQ(cells[0].class_id, &ScriptClassIds()[kScriptClassColor]);
    EXPECT_EQ(colour->record.red, 255);
    EXPECT_EQ(colour->record.green, 0);
    EXPECT_EQ(colour->record.blue, 0);
    EXPECT_EQ(colour->record.black, 0);
    colour->HandleEngineMessage(nullptr, ZS_MSG_DROP_REF, nullptr, nullptr);
}

// ActiveDocWindow and ActiveView make another document and view current;
// Windows lists the document windows' objects.
TEST_F(ApplicationTest, ActiveDocWindowActiveViewAndWindows) {
    HWND first = Open("a.ksr");
    HWND second = Open("two.ksr");
    ASSERT_TRUE(first && second);
    ASSERT_EQ(DocumentStandIns().size(), 2u);
    StandIn *document = DocumentStandIns()[1];
    auto *join = static_cast<AJoin *>(document->GetJoin());
    HGLOBAL view = ViewNamed(join, "Second");
    ASSERT_TRUE(view);
    auto *firstWindow = new StandIn(2, ScriptHandleKey(first.Value()), "W1", nullptr, App());
    auto *viewObject = new StandIn(14, ScriptHandleKey(view.Value()), "Second", join, document);
    for (StandIn *o : {firstWindow, viewObject})
        RegisterScriptObject(o, 0);
    ActivateDocumentWindow(second);
    ASSERT_EQ(AppState().currentJoin, join);

    auto texts = Run("On Error Resume Next\n"
                     "Set CurrentApplication.ActiveDocWindow = CurrentApplication.W1\n"
                     "MsgBox Err.Number\n"
                     "Set CurrentApplication.ActiveDocWindow = Nothing\n"
                     "MsgBox Err.Number\n",
                     2);
    EXPECT_EQ(texts, (std::vector<std::string>{"0", "11036"}));
    EXPECT_EQ(AppState().currentJoin, DocumentStandIns()[0]->GetJoin()) << "the first document's window is current";

    // The view's object is reached the way scripts reach it: by its member id.
    ZsValue value{};
    SetObjectResult(viewObject, &value);
    ZsPropertyRecord set{&value, 50002, nullptr};
    App()->HandleEngineMessage(nullptr, ZS_MSG_PROP_SET, nullptr, &set);
    EXPECT_EQ(AppState().currentJoin, join);
    EXPECT_EQ(AppState().currentViewDataHandle, view) << "switched to the view set";

    ZsValue cell{};
    ZsPropertyRecord get{&cell, 50019, nullptr};
    App()->HandleEngineMessage(nullptr, ZS_MSG_PROP_GET, nullptr, &get);
    ASSERT_EQ(cell.type, ZS_TYPE_OBJECT);
    auto *windows = static_cast<ABaseCollection *>(cell.value.object);
    EXPECT_EQ(windows->items, (std::vector<ScriptObjectNode *>{firstWindow}));
    windows->HandleEngineMessage(nullptr, ZS_MSG_DROP_REF, nullptr, nullptr);
    for (StandIn *o : {viewObject, firstWindow})
        ReleaseScriptObject(o, 1);
}

// A document window as a Window: its methods act on it; a method it does
// not have is said in a message box, not raised.
TEST_F(ApplicationTest, WindowMethodsAndVisibility) {
    HWND frame = Open("a.ksr");
    ASSERT_TRUE(frame);
    AWindowScriptObject window(frame);
    ActivateDocumentWindow(frame);
    char name[kScriptObjectNameBuffer] = {};
    EXPECT_EQ(window.GetDocumentName(name), 1) << "the current document's name, cut at its period";
    EXPECT_STREQ(name, "a");
    EXPECT_EQ(window.GetJoin(), AppState().currentJoin);
    EXPECT_EQ(App()->GetDocumentName(name), 0) << "the host's Application belongs to no document";
    auto call = [&](uint32_t method) {
        ZsValue result{};
        ZsCallRecord record{&result, 0, method, nullptr};
        EXPECT_EQ(window.HandleEngineMessage(nullptr, ZS_MSG_METHOD, nullptr, &record), 0);
        return result;
    };
    call(0x0400D6DAu);
    EXPECT_TRUE(IsZoomed(frame));
    call(0x0400D6DCu);
    EXPECT_FALSE(IsZoomed(frame));
    ZsValue handle = call(0x0400D6DEu);
    EXPECT_EQ(handle.type, ZS_TYPE_LONG);
    EXPECT_EQ(uint32_t(handle.value.long_value), frame.Value());
    Boxes().clear();
    call(0x0400C350u);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_NE(Boxes()[0].find(LoadTextString(11009)), std::string::npos) << Boxes()[0];

    Run("CurrentApplication.Visible = 0\n", 0);
    EXPECT_FALSE(IsWindowVisible(AppState().mainFrame));
    Run("CurrentApplication.Visible = -1\n", 0);
    EXPECT_TRUE(IsWindowVisible(AppState().mainFrame));
}

// Calls with fewer arguments than their method needs are refused before a
// cell is read (what they raise stays with this test's interpreter).
int g_commands = 0;
void CountCommand(UINT, LPARAM) { ++g_commands; }

TEST_F(ApplicationTest, ShortArgumentRecordsAreRefused) {
    RegisterCommand(0, {CountCommand, nullptr, nullptr});
    g_commands = 0;
    auto *window = static_cast<AScriptObject *>(CurrentApplicationWindowObject());
    ZsValue result{};
    for (uint32_t method : {0x0400DAC0u, 0x0400DAC1u, 0x0400DAC2u}) {
        ZsCallRecord call{&result, 0, method, nullptr};
        EXPECT_EQ(window->HandleEngineMessage(nullptr, ZS_MSG_METHOD, nullptr, &call), 0);
    }
    EXPECT_EQ(g_commands, 0);
    EXPECT_EQ(result.type, 0);
    const int before = OpenDocumentCount();
    ZsValue cells[2] = {};
    ZsCallRecord open{cells, 1, 0x0400C353u, nullptr};
    App()->HandleEngineMessage(nullptr, ZS_MSG_METHOD, nullptr, &open);
    ZsCallRecord colour{nullptr, 1, 0x0400C354u, nullptr};
    App()->HandleEngineMessage(nullptr, ZS_MSG_METHOD, nullptr, &colour);
    EXPECT_EQ(OpenDocumentCount(), before);
    EXPECT_EQ(cells[0].type, 0);
    UnregisterCommand(0);
}

// A document object's names: its views first, by their names in any case.
TEST_F(ApplicationTest, ADocumentResolvesItsViewsByName) {
    ASSERT_TRUE(Open("two.ksr"));
    ASSERT_EQ(DocumentStandIns().size(), 1u);
    StandIn *document = DocumentStandIns()[0];
    auto *join = static_cast<AJoin *>(document->GetJoin());
    HGLOBAL view = ViewNamed(join, "Second");
    ASSERT_TRUE(view);
    auto *viewObject = new StandIn(14, ScriptHandleKey(view.Value()), "Second", join, document);
    RegisterScriptObject(viewObject, 0);
    EXPECT_EQ(ResolveObjectName(document, "second"), viewObject);
    EXPECT_EQ(ResolveObjectName(App(), "DOC"), nullptr) << "documents are matched by the upper-cased name exactly";
    EXPECT_EQ(ResolveObjectName(App(), "Kestrane"), App());
    ReleaseScriptObject(viewObject, 1);
}

} // namespace
} // namespace scripthost_test
