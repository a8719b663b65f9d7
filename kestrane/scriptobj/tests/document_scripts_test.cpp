// A document's scripts in the running program (headless): its own objects
// as the runtime browses them, event-handler lists and their streams,
// events queued and delivered at idle time, DocumentOpened when a saved
// document opens again, procedure renames, timers and script dates.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "kestrane/dbcore/docfile/docfile.h"
#include "kestrane/macro/scripthost/host_hooks.h"
#include "kestrane/macro/scripthost/object_registry.h"
#include "kestrane/macro/scripthost/runtime_callback.h"
#include "kestrane/macro/scripthost/script_document.h"
#include "kestrane/macro/scripthost/script_events.h"
#include "kestrane/macro/scripthost/script_services.h"
#include "kestrane/macro/scripthost/script_storage.h"
#include "kestrane/macro/scripthost/scripthost.h"
#include "kestrane/macro/scripthost/tests/host_fixture.h"
#include "kestrane/scriptobj/tests/script_source.h"
#include "kestrane/scriptobj/tests/stand_in.h"
#include "kestrane/scriptobj/document_scripts.h"
#include "kestrane/scriptobj/event_queue.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/winmgr/app.h"
#include "kestrane/winmgr/docopen.h"
#include "kestrane/winmgr/frame.h"
#include "kestrane/winmgr/winhooks.h"
#include "kstrexpr/kstrexpr.h"
#include "platform/testkit/user_kit.h"

namespace scripthost_test {
namespace {

namespace fs = std::filesystem;

constexpr uint16_t kFormClass = 14;

class DocumentScriptsTest : public ScriptHostTest {
  protected:
    void SetUp() override {
        ScriptHostTest::SetUp();
        CopyModules();
        dir_ = testkit::TempDir() + "/docs";
        fs::create_directories(dir_);
        for (const char *f : {"a.ksr", "Customers.dbf", "Orders.dbf"})
            fs::copy_file(fs::path(KST_SCRIPTOBJ_DOCUMENTS) / f, fs::path(dir_) / f,
                          fs::copy_options::overwrite_existing);
        g_bind = WindowHooks().bindDocumentData;
        WindowHooks().bindDocumentData = BindWithDocumentObject;
        StartWith(false);
        ASSERT_EQ(ScriptHostState(), kScriptHostRunning);
    }
    void TearDown() override {
        ClearScriptEventQueue();
        ScriptHooks().remapMacroProcedures = nullptr;
        for (StandIn *object : DocumentStandIns())
            ReleaseScriptObject(object, 1);
        DocumentStandIns().clear();
        ScriptHostTest::TearDown();
    }
    AJoin *Open(const std::string &path) {
        OpenDocumentRequest request{path.c_str(), 0, 1, nullptr};
        SendMessageA(AppState().mainFrame, kMsgOpenDocument, kOpenRequestCode, LPARAM(&request));
        testkit::PumpUntilIdle();
        return static_cast<AJoin *>(AppState().currentJoin);
    }
    StandIn *Form(AJoin *join, void *key, const char *name = "Form 1") {
        auto *form = new StandIn(kFormClass, key, name, join);
        RegisterScriptObject(form, 0);
        DocumentStandIns().push_back(form);
        return form;
    }
    void WriteSource(AJoin *join, ScriptObjectNode *object, const std::string &text, bool tell = true) {
        WriteScriptSource(join, object, text, tell);
    }
    // The application's idle step for script events.
    void Idle() {
        ASSERT_TRUE(IdleHooks().scriptEvents);
        IdleHooks().scriptEvents();
    }

    std::string dir_;
};

// What the runtime's browser is told of one object: its name, or "" when
// there is none.
std::string Ask(AJoin *join, uint32_t request, void *from) {
    ZsrtObjectInfo info{};
    ScriptRuntimeCallback(ScriptRuntime(), join, request, intptr_t(from), &info);
    return info.object ? info.name : "";
}

TEST_F(DocumentScriptsTest, TheBrowserListsGlobalsTheDocumentAndItsApplication) {
    AJoin *join = Open(dir_ + "/a.ksr");
    DocumentScriptObjects *objects = FindDocumentScriptObjects(join);
    ASSERT_TRUE(objects);
    ScriptObjectNode *document = FindScriptObject(join);
    ASSERT_TRUE(document);
    EXPECT_EQ(Ask(join, ZSRT_REQ_FIRST_CHILD, nullptr), "(Globals)");
    EXPECT_EQ(Ask(join, ZSRT_REQ_NEXT, objects->globals), "Doc");
    EXPECT_EQ(Ask(join, ZSRT_REQ_NEXT, document), "Kestrane");
    EXPECT_EQ(Ask(join, ZSRT_REQ_NEXT, objects->application), "");
    EXPECT_EQ(Ask(join, ZSRT_REQ_LAST_CHILD, nullptr), "Kestrane");
    EXPECT_EQ(Ask(join, ZSRT_REQ_PREVIOUS, objects->application), "Doc");
    EXPECT_EQ(Ask(join, ZSRT_REQ_PREVIOUS, document), "(Globals)");
    EXPECT_EQ(Ask(join, ZSRT_REQ_PREVIOUS, objects->globals), "");
    EXPECT_EQ(Ask(join, ZSRT_REQ_FIRST_CHILD, objects->globals), "");
    EXPECT_EQ(Ask(join, ZSRT_REQ_ITSELF, objects->application), "Kestrane");
    // The fixed storage keys of the two.
    EXPECT_EQ(BuildObjectStoragePath(objects->globals), std::vector<std::string>{kGlobalsStorageKey});
    EXPECT_EQ(BuildObjectStoragePath(objects->application), std::vector<std::string>{"A007KstAppObj888"});
}

TEST_F(DocumentScriptsTest, HandlerListsKeepOneOfEachAndAreSavedInOrder) {
    AJoin *join = Open(dir_ + "/a.ksr");
    void *app = FindDocumentScriptObjects(join)->application->GetNativeObject();
    for (int32_t id : {50007, 50001, 50007})
        AddObjectEventHandler(join, app, id);
    EXPECT_EQ(*GetObjectEventHandlerList(join, app), (EventHandlerList{50007, 50001}));
    AddObjectEventHandler(join, app, 50002);
    RemoveObjectEventHandler(join, app, 50007);
    EXPECT_EQ(*GetObjectEventHandlerList(join, app), (EventHandlerList{50001, 50002}));
    EXPECT_FALSE(ObjectHasEventHandler(join, app, 50007));

    IStorage *root = DocumentScriptRoot(join);
    ASSERT_EQ(SaveEventHandlerLists(join, root), S_OK);
    const std::u16string name = StorageElementName("A007KstAppObj888.e");
    IStream *stream = nullptr;
    ASSERT_EQ(
        root->OpenStream(reinterpret_cast<const OLECHAR *>(name.c_str()), nullptr, kScriptStorageMode, 0, &stream),
        S_OK);
    uint8_t bytes[32] = {};
    ULONG read = 0;
    stream->Read(bytes, sizeof bytes, &read);
    stream->Release();
    const uint8_t expected[] = {2, 0, 0, 0, 0x51, 0xC3, 0, 0, 0x52, 0xC3, 0, 0};
    ASSERT_EQ(read, sizeof expected);
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + read), std::vector<uint8_t>(expected, expected + sizeof expected));
}

TEST_F(DocumentScriptsTest, MissingAndShortListStreams) {
    AJoin *join = Open(dir_ + "/a.ksr");
    int keys[2];
    StandIn *plain = Form(join, &keys[0], "Plain");
    StandIn *damaged = Form(join, &keys[1], "Damaged");
    IStorage *root = DocumentScriptRoot(join);
    auto writeList = [&](const std::string &element, const std::vector<uint8_t> &bytes) {
        const std::u16string name = StorageElementName(element);
        IStream *stream = nullptr;
        ASSERT_EQ(root->CreateStream(reinterpret_cast<const OLECHAR *>(name.c_str()), kScriptCreateMode, 0, 0, &stream),
                  S_OK);
        ULONG written = 0;
        stream->Write(bytes.data(), ULONG(bytes.size()), &written);
        stream->Release();
    };
    // No stream: an empty list, asked of the storage once.
    EventHandlerList *list = GetObjectEventHandlerList(join, plain->GetNativeObject());
    ASSERT_TRUE(list);
    EXPECT_TRUE(list->empty());
    writeList("Plain.e", EncodeEventHandlerList({kEventPageSwitch}));
    EXPECT_FALSE(ObjectHasEventHandler(join, plain->GetNativeObject(), kEventPageSwitch));
    EXPECT_EQ(GetObjectEventHandlerList(join, plain->GetNativeObject()), list);

    // Fewer ids than the count: no list, now or later.
    writeList("Damaged.e", {3, 0, 0, 0, 0x44, 0x77, 0, 0});
    EXPECT_EQ(GetObjectEventHandlerList(join, damaged->GetNativeObject()), nullptr);
    AddObjectEventHandler(join, damaged->GetNativeObject(), kEventPageSwitch);
    EXPECT_FALSE(ObjectHasEventHandler(join, damaged->GetNativeObject(), kEventPageSwitch));
}

TEST_F(DocumentScriptsTest, EventsRunOnlyThroughTheirHandlers) {
    AJoin *join = Open(dir_ + "/a.ksr");
    int key = 0;
    StandIn *form = Form(join, &key);
    // No handler: dropped.
    RaiseScriptEventTwoLongs(ScriptRuntime(), &key, kEventPageSwitch, 1, 2);
    EXPECT_EQ(QueuedScriptEventCount(), 0);

    WriteSource(join, form,
                "Sub PageSwitch(PageFrom As Long, PageTo As Long)\n"
                "    MsgBox PageFrom & \"-\" & PageTo\n"
                "End Sub\n");
    EXPECT_TRUE(ObjectHasEventHandler(join, &key, kEventPageSwitch));
    RaiseScriptEventTwoLongs(ScriptRuntime(), &key, kEventPageSwitch, 2, 5);
    EXPECT_EQ(QueuedScriptEventCount(), 1);
    AnswerBoxes(1);
    Idle();
    EXPECT_EQ(QueuedScriptEventCount(), 0);
    EXPECT_EQ(texts_, std::vector<std::string>{"2-5"});
    EXPECT_TRUE(IsWindowEnabled(AppState().mainFrame));
}

TEST_F(DocumentScriptsTest, TheCheckCompilesTheScriptsWrittenSinceTheLast) {
    AJoin *join = Open(dir_ + "/a.ksr");
    int key = 0;
    StandIn *form = Form(join, &key);
    // Written behind the runtime's back, then marked as the runtime's
    // writes mark it.
    ScriptStreamEntry *entry = nullptr;
    ASSERT_EQ(OpenObjectScriptStream(form, 1, 1, &entry), S_OK);
    const std::string text = "Sub PageSwitch(PageFrom As Long, PageTo As Long)\nEnd Sub\n";
    ULONG written = 0;
    entry->stream->Write(text.data(), ULONG(text.size()), &written);
    DestroyStreamEntry(entry, true);
    EXPECT_FALSE(ObjectHasEventHandler(join, &key, kEventPageSwitch));
    ScriptHooks().addGlobalsMember(FindDocumentScriptObjects(join)->globals, form);
    EXPECT_EQ(CheckChangedScripts(join), 0);
    EXPECT_TRUE(ObjectHasEventHandler(join, &key, kEventPageSwitch));
    EXPECT_EQ(ScriptBusyState(), kScriptIdle);
    EXPECT_TRUE(FindDocumentScriptObjects(join)->globals->members.empty());
}

TEST_F(DocumentScriptsTest, QueuedEventsWaitForTheEngineAndComeNewestFirst) {
    AJoin *join = Open(dir_ + "/a.ksr");
    int key = 0;
    StandIn *form = Form(join, &key);
    WriteSource(join, form, "Sub PageSwitch(PageFrom As Long, PageTo As Long)\n    MsgBox PageTo\nEnd Sub\n");
    WriteSource(join, FindDocumentScriptObjects(join)->globals, "Sub Hold\n    MsgBox \"hold\"\nEnd Sub\n");
    for (int32_t n : {1, 2, 3})
        RaiseScriptEventTwoLongs(ScriptRuntime(), &key, kEventPageSwitch, 0, n);
    ASSERT_EQ(QueuedScriptEventCount(), 3);

    // While a procedure runs the engine is busy: idle passes deliver nothing.
    int32_t waiting = -1;
    testkit::Respond("the procedure's box", [&] {
        GetApplication()->SetScriptState(ZSRT_BUSY_CHECKING);
        Idle();
        waiting = QueuedScriptEventCount();
        texts_.push_back("hold");
        testkit::KeyPress(VK_RETURN);
    });
    EXPECT_EQ(RunScriptProcedure(join, "Hold"), 0);
    EXPECT_EQ(waiting, 3);
    EXPECT_EQ(GetApplication()->GetScriptState(), ZSRT_IDLE);

    AnswerBoxes(3);
    Idle();
    EXPECT_EQ(texts_, (std::vector<std::string>{"hold", "3", "2", "1"}));
    EXPECT_EQ(QueuedScriptEventCount(), 0);
}

TEST_F(DocumentScriptsTest, TimerTicksWaitForTheLastDelivery) {
    AJoin *join = Open(dir_ + "/a.ksr");
    HGLOBAL view = AppState().currentViewDataHandle;
    ASSERT_TRUE(view);
    StandIn *form = Form(join, ScriptHandleKey(view.Value()));
    AppState().timerEventPending = 0;
    HWND frame = AppState().mainFrame;
    // Without a handler nothing waits: a later handler still gets ticks.
    SendMessageA(frame, WM_TIMER, 7, 0);
    EXPECT_EQ(int(AppState().timerEventPending), 0);
    AddObjectEventHandler(join, form->GetNativeObject(), kEventUserTimer);
    SendMessageA(frame, WM_TIMER, 7, 0);
    SendMessageA(frame, WM_TIMER, 7, 0);
    EXPECT_EQ(QueuedScriptEventCount(), 1);
    Idle();
    EXPECT_EQ(QueuedScriptEventCount(), 0);
    EXPECT_EQ(int(AppState().timerEventPending), 0);
    SendMessageA(frame, WM_TIMER, 7, 0);
    EXPECT_EQ(QueuedScriptEventCount(), 1);
    // A tick that goes undelivered (its document's events dropped, the
    // queue cleared) leaves the next tick free to raise the event.
    DropQueuedScriptEvents(join);
    EXPECT_EQ(QueuedScriptEventCount(), 0);
    EXPECT_EQ(int(AppState().timerEventPending), 0);
    SendMessageA(frame, WM_TIMER, 7, 0);
    EXPECT_EQ(QueuedScriptEventCount(), 1);
    ClearScriptEventQueue();
    EXPECT_EQ(int(AppState().timerEventPending), 0);
}

TEST_F(DocumentScriptsTest, ADocumentsScriptRunsWhenItOpensAgain) {
    AJoin *join = Open(dir_ + "/a.ksr");
    ScriptObjectNode *app = FindDocumentScriptObjects(join)->application;
    WriteSource(join, app, "Sub DocumentOpened(document)\n    MsgBox \"Opened\"\nEnd Sub\n");
    const std::string path = dir_ + "/opened.ksr";
    ASSERT_EQ(SaveDocumentFile(FindOpenDocument(join), path.c_str()), 0);
    // The end-to-end test's document (its data directory's README).
    if (const char *fixture = std::getenv("KST_SCRIPTOBJ_WRITE_FIXTURE"))
        fs::copy_file(path, fs::path(fixture) / "opened.ksr", fs::copy_options::overwrite_existing);

    AnswerBoxes(1);
    AJoin *again = Open(path);
    ASSERT_NE(again, join);
    Idle();
    EXPECT_EQ(texts_, std::vector<std::string>{"Opened"});
}

TEST_F(DocumentScriptsTest, RenamedProceduresMoveTheirIndexes) {
    AJoin *join = Open(dir_ + "/a.ksr");
    static std::vector<int32_t> remapped;
    remapped.clear();
    ScriptHooks().remapMacroProcedures = [](void *, const int32_t *map, size_t count) {
        remapped.assign(map, map + count);
    };
    ScriptObjectNode *globals = FindDocumentScriptObjects(join)->globals;
    WriteSource(join, globals, "Sub Sub1\nEnd Sub\nSub Sub2\nEnd Sub\nPrivate Sub Hidden\nEnd Sub\n");
    EXPECT_EQ(RefreshScriptProcedureNames(join), 0);
    EXPECT_EQ(GetDocumentScripts(join, false)->procedures, (std::vector<std::string>{"Sub1", "Sub2"}));
    WriteSource(join, globals, "Sub Sub2\nEnd Sub\nSub Sub3\nEnd Sub\n");
    EXPECT_EQ(RefreshScriptProcedureNames(join), 0);
    EXPECT_EQ(remapped, (std::vector<int32_t>{-1, 0}));
    EXPECT_TRUE(ScriptProcedureExists(join, "Sub3"));
    EXPECT_FALSE(ScriptProcedureExists(join, "sub3"));
    EXPECT_EQ(RunScriptProcedure(join, "Sub1"), -2);
    EXPECT_EQ(RunScriptProcedure(join, "Sub3"), 0);
}

// The procedures the runtime has compiled for an object.
std::vector<std::string> ProceduresOf(AJoin *join, ScriptObjectNode *object) {
    std::vector<std::string> names;
    ScriptEngine<ZsrtEnumerateFn>(409)(
        ScriptRuntime(), join, object, ZSRT_ENUMERATE_PROCEDURES,
        [](const ZsrtProcedureRecord *record, void *context) -> int32_t {
            static_cast<std::vector<std::string> *>(context)->push_back(record->name);
            return 0;
        },
        &names);
    return names;
}

TEST_F(DocumentScriptsTest, RefilingTheDocumentObjectReadsItAgain) {
    ASSERT_EQ(AppState().currentJoin, nullptr);
    EXPECT_EQ(RefileDocumentObject(7), 7) << "no current document";
    AJoin *join = Open(dir_ + "/a.ksr");
    ScriptObjectNode *document = FindScriptObject(join);
    ScriptObjectNode *app = FindDocumentScriptObjects(join)->application;
    ASSERT_TRUE(document);
    // Written behind the runtime's back: it does not know the Sub yet.
    WriteSource(join, document, "Sub Refiled\nEnd Sub\n", false);
    EXPECT_TRUE(ProceduresOf(join, document).empty());
    ScriptEngine<ZsrtSetCurrentFn>(323)(ScriptRuntime(), join, app);

    EXPECT_EQ(RefileDocumentObject(7), ZSRT_DOCUMENT_LOADED);
    EXPECT_EQ(ProceduresOf(join, document), std::vector<std::string>{"Refiled"});
    EXPECT_EQ(ScriptEngine<ZsrtFindCurrentFn>(324)(ScriptRuntime(), join), app);
}

TEST_F(DocumentScriptsTest, AFullQueueDropsTheNewEvent) {
    AJoin *join = Open(dir_ + "/a.ksr");
    int key = 0;
    StandIn *form = Form(join, &key);
    ZsValue text{};
    text.type = ZS_TYPE_STRING;
    text.value.text = ZsStringCreate("kept", 4);
    for (int32_t i = 0; i < kScriptEventQueueSize; ++i)
        ASSERT_TRUE(QueueScriptEvent(ScriptRuntime(), join, form, kEventPageSwitch, 1, &text, 0)) << i;
    // The dropped event's copy of its argument is freed with it.
    EXPECT_FALSE(QueueScriptEvent(ScriptRuntime(), join, form, kEventPageSwitch, 1, &text, 0));
    EXPECT_EQ(QueuedScriptEventCount(), kScriptEventQueueSize);
    ZsValueClear(&text);
    ClearScriptEventQueue();
    EXPECT_EQ(QueuedScriptEventCount(), 0);
}

TEST_F(DocumentScriptsTest, GlobalFunctionsReachTheirSlots) {
    AJoin *join = Open(dir_ + "/a.ksr");
    static std::vector<std::string> calls;
    calls.clear();
    ScriptGlobalHooks saved = GlobalFunctionHooks();
    GlobalFunctionHooks().runMacroByName = [](void *, const char *name) {
        calls.push_back(std::string("macro ") + name);
    };
    GlobalFunctionHooks().dial = [](HWND owner, const char *number) {
        EXPECT_EQ(owner, AppState().mainFrame);
        calls.push_back(std::string("dial ") + number);
    };
    WriteSource(join, FindDocumentScriptObjects(join)->globals,
                "Sub Both\n    RunKestraneMacro \"Weekly\"\n    KestraneDial \"555-0100\"\nEnd Sub\n");
    EXPECT_EQ(RunScriptProcedure(join, "Both"), 0);
    GlobalFunctionHooks() = saved;
    EXPECT_EQ(calls, (std::vector<std::string>{"macro Weekly", "dial 555-0100"}));
}

TEST_F(DocumentScriptsTest, MinutesBecomeScriptDates) {
    ZsInstance *in = ScriptInterpreter();
    // Day numbers are the expression library's; the time of day is the
    // rest of the minutes.
    struct Case {
        uint32_t day;
        uint32_t minutes;
        int16_t hour, minute;
    };
    const Case cases[] = {{1, 1, 0, 1}, {toDate(2026, 12, 15), 12 * 60 + 34, 12, 34}};
    for (const Case &c : cases) {
        ZsValue value{};
        EXPECT_EQ(MinutesToScriptDate(c.day * 1440 + c.minutes, &value), 1);
        EXPECT_EQ(value.type, ZS_TYPE_DATE);
        uint32_t year = 0, month = 0, day = 0;
        convDate(c.day, &year, &month, &day);
        ZsxDateTerms terms{int16_t(year), int16_t(month), int16_t(day)};
        ZsValue datePart{};
        in->api->DateSerial(in, &terms, &datePart);
        ZsxTimeTerms time{};
        in->api->TimeSplit(in, &value, &time);
        EXPECT_EQ(time.hour, c.hour) << c.day;
        EXPECT_EQ(time.minute, c.minute) << c.day;
        EXPECT_EQ(time.second, 0) << c.day;
        EXPECT_EQ(int64_t(value.value.number), int64_t(datePart.value.number)) << c.day;
    }
    ZsValue value{};
    MinutesToScriptDate(toDate(2026, 12, 15) * 1440, &value);
    ZsxDateTerms date{};
    in->api->DateSplit(in, &value, &date);
    EXPECT_EQ(date.year, 2026);
    EXPECT_EQ(date.month, 12);
    EXPECT_EQ(date.day, 15);
}

} // namespace
} // namespace scripthost_test
