// The script host's start and end inside the program (headless): the start
// rule, each missing runtime module, the words the runtime is given, the
// script library, the database extension, the constants, the threaded
// start and a shut-down that waits for it.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <thread>

#include "kestrane/macro/scripthost/object_registry.h"
#include "kestrane/macro/scripthost/script_services.h"
#include "kestrane/macro/scripthost/scripthost.h"
#include "kestrane/macro/scripthost/tests/host_fixture.h"
#include "kestrane/res/kestrane_ids.h"
#include "kestrane/scriptobj/script_classes.h"
#include "kestrane/macro/scripthost/host_hooks.h"
#include "kestrane/shell/resources.h"
#include "kestrane/shell/settings.h"
#include "kestrane/shell/textutil.h"
#include "kestrane/winmgr/docopen.h"
#include "platform/kernel/module.h"
#include "platform/testkit/programs.h"
#include "platform/user/menu.h"
#include "platform/user/window.h"

namespace scripthost_test {
namespace {

std::string Hex(const void *p) {
    char text[32];
    std::snprintf(text, sizeof text, "%llx", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(p)));
    return text;
}

// The two messages' texts (the language module is gone when a failed start
// has been undone).
std::string LoadedText(int32_t id) {
    return id == IDS_SCRIPT_SERVICES_MISSING
               ? "Kestrane could not start its scripting services. Scripts will not run in this session."
               : "Kestrane could not start the script interpreter or its runtime. Scripts will not run in this "
                 "session.";
}

// Inline only for exactly "NO", or for embedding and automation whatever
// the variable says.
TEST_F(ScriptHostTest, TheStartRule) {
    struct Case {
        const char *variable; // null: unset
        const char *argument; // null: none
        bool inlineStart;
    };
    const Case cases[] = {
        {"NO", nullptr, true},        {"no", nullptr, false},     {"NO ", nullptr, false},
        {"NOT", nullptr, false},      {nullptr, nullptr, false},  {nullptr, "/EMBEDDING", true},
        {"YES", "-Automation", true}, {"no", "/embedding", true},
    };
    static int seen;
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.variable ? c.variable : "(unset)") + " " + (c.argument ? c.argument : ""));
        if (c.variable)
            setenv("KESTRANE_MULTITHREAD", c.variable, 1);
        else
            unsetenv("KESTRANE_MULTITHREAD");
        seen = -1;
        StartHooks().startScriptHost = [](bool inlineStart) {
            seen = inlineStart ? 1 : 0;
            return true;
        };
        std::vector<std::string> args;
        if (c.argument)
            args.push_back(c.argument);
        ASSERT_TRUE(StartProgram(args));
        EXPECT_EQ(seen, c.inlineStart ? 1 : 0);
        StopProgram();
        winmgr_test::EndProgram(false);
        InstallProgramHooks();
        StartHooks().bindPaletteModule = nullptr;
    }
}

TEST_F(ScriptHostTest, AllModulesStartTheHostWithTheWordsPassedOn) {
    CopyModules();
    StartWith(false);
    ASSERT_EQ(ScriptHostState(), kScriptHostRunning);
    ASSERT_TRUE(ScriptInterpreter());
    ASSERT_TRUE(ScriptRuntime());
    EXPECT_TRUE(ScriptIdeMenu(0));
    EXPECT_TRUE(ScriptIdeMenu(1));
    EXPECT_STREQ(ScriptHelpFileName(), "QRSO50EN.HLP");
    WNDCLASSA frameClass{};
    EXPECT_TRUE(GetClassInfoA(AppState().programInstance, kScriptFrameClass, &frameClass));
    EXPECT_EQ(frameClass.style, 0x2Bu);
    EXPECT_EQ(frameClass.cbWndExtra, 12);
    std::vector<std::string> lines = JournalLines();
    EXPECT_GE(FindLine(lines, "interpreter instance created Kestrane KestraneDoc EN flags 1 options 0x300 word 0 "
                              "flags 1"),
              0);
    EXPECT_GE(FindLine(lines, "interpreter language options 1"), 0);
    EXPECT_GE(FindLine(lines, "interpreter context CurrentApplication 0x0 1"), 0);
    EXPECT_GE(FindLine(lines, "interpreter context CurrentDocument 0x1B8209 2"), 0);
    EXPECT_GE(FindLine(lines, "interpreter context CurrentView 0x0 4"), 0);
    // The program's classes, first to last in their order.
    int document = FindLine(lines, "interpreter class Document kestrane.exe");
    EXPECT_GE(document, 0);
    EXPECT_GT(FindLine(lines, "interpreter class FindTopLowest kestrane.exe"), document);
    int created = FindLine(lines, "runtime created ");
    ASSERT_GE(created, 0);
    EXPECT_NE(lines[created].find(" Zorva Kestrane"), std::string::npos) << lines[created];
    EXPECT_LT(created, FindLine(lines, "runtime started"));
    // A second start answers at once.
    EXPECT_EQ(InitScriptHost(nullptr), kScriptHostRunning);
    StopProgram();
    started_ = false;
    lines = JournalLines();
    EXPECT_GE(FindLine(lines, "runtime destroyed"), 0);
    EXPECT_FALSE(ScriptInterpreter());
    EXPECT_FALSE(ScriptRuntime());
    EXPECT_FALSE(ScriptEngineTable());
}

// Each missing module: its message (after the loader's own for a module it
// loads); inline, the program's start fails and the failed host is ended.
TEST_F(ScriptHostTest, AMissingModuleIsNamedAndFailsTheInlineStart) {
    // A module loaded by an earlier test would be found by its plain name.
    if (testkit::RanInFreshProcess())
        return;
    struct Case {
        const char *missing;
        int32_t message;
        bool loaderMessage; // the optional-module loader names it first
    };
    const Case cases[] = {{"zvsso31.so", IDS_SCRIPT_SERVICES_MISSING, true},
                          {"zvsio31.so", IDS_SCRIPT_RUNTIME_FAILED, false},
                          {"zvsrt31.so", IDS_SCRIPT_RUNTIME_FAILED, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.missing);
        ASSERT_TRUE(testkit::CopyFromBuild("kestraneen.res"));
        CopyModules(c.missing);
        std::remove((testkit::ProgramDir() + "/" + c.missing).c_str());
        texts_.clear();
        // The loader's message, the host's, and the program's start-failed.
        AnswerBoxes(c.loaderMessage ? 3 : 2);
        // Inline: the failed start fails the program's start.
        EXPECT_FALSE(StartProgram({}));
        ASSERT_EQ(texts_.size(), c.loaderMessage ? 3u : 2u);
        EXPECT_EQ(texts_[texts_.size() - 2], LoadedText(c.message));
        if (c.loaderMessage) {
            EXPECT_NE(texts_.front().find(std::string(c.missing).substr(0, 7)), std::string::npos) << texts_.front();
        }
        EXPECT_EQ(ScriptHostState(), kScriptHostNeverStarted) << "the frame's end ended the failed host";
        EXPECT_EQ(testkit::PendingResponses(), 0u);
        winmgr_test::EndProgram(false);
        InstallProgramHooks();
        StartHooks().bindPaletteModule = nullptr;
        StartHooks().startScriptHost = StartScriptHostAsAsked;
    }
}

TEST_F(ScriptHostTest, AFailedStartStaysFailedWithoutAnotherMessage) {
    // A module loaded by an earlier test would be found by its plain name.
    if (testkit::RanInFreshProcess())
        return;
    CopyModules("zvsio31.so");
    AnswerBoxes(1);
    unsetenv("KESTRANE_MULTITHREAD");
    StartHooks().startScriptHost = [](bool) { return InitScriptHost(nullptr) == 2; };
    Start({});
    EXPECT_EQ(ScriptHostState(), kScriptHostStartingOrFailed);
    ASSERT_EQ(texts_.size(), 1u);
    size_t boxes = Boxes().size();
    EXPECT_EQ(InitScriptHost(nullptr), kScriptHostStartingOrFailed);
    EXPECT_FALSE(StartScriptHostInline());
    EXPECT_EQ(Boxes().size(), boxes);
    EXPECT_FALSE(ScriptInterpreter());
    // The program still opens documents.
    namespace fs = std::filesystem;
    for (const char *f : {"customers.dbf", "customers.dbt"})
        fs::copy_file(fs::path(testkit::BuildBinDir()) / "samples" / f, fs::path(testkit::TempDir()) / f);
    EXPECT_TRUE(OpenDocumentFile((testkit::TempDir() + "/customers.dbf").c_str()));
}

// A class the interpreter refuses ends the start, without a message; the
// classes after it are not registered.
TEST_F(ScriptHostTest, AFailedClassRegistrationEndsTheStartQuietly) {
    CopyModules();
    static ZsClassDescriptor document{0, "Document", 27, 9, 2, nullptr, 0, nullptr, 0, nullptr, 0, 0, nullptr, 0};
    static ZsClassDescriptor wrong{0, "Wrong", 5, 9, 2, nullptr, 0, nullptr, 0, nullptr, 0, 0, nullptr, 0};
    static ZsClassDescriptor table{0, "Table", 29, 9, 2, nullptr, 0, nullptr, 0, nullptr, 0, 0, nullptr, 0};
    // The row says class 26, the descriptor 5: refused.
    static const ScriptClassRow rows[] = {{27, &document, nullptr}, {26, &wrong, nullptr}, {29, &table, nullptr}};
    ScriptHooks().classes = rows;
    ScriptHooks().classCount = 3;
    unsetenv("KESTRANE_MULTITHREAD");
    StartHooks().startScriptHost = [](bool) { return InitScriptHost(nullptr) == 2; };
    size_t boxes = Boxes().size();
    Start({});
    EXPECT_EQ(ScriptHostState(), kScriptHostStartingOrFailed);
    EXPECT_EQ(Boxes().size(), boxes);
    EXPECT_EQ(testkit::PendingResponses(), 0u);
    std::vector<std::string> lines = JournalLines();
    EXPECT_GE(FindLine(lines, "interpreter class Document kestrane.exe"), 0);
    EXPECT_EQ(FindLine(lines, "interpreter class Table"), -1);
    EXPECT_EQ(FindLine(lines, "runtime created"), -1);
    EXPECT_STREQ(document.help_file, "QRSO50EN.HLP") << "the descriptor got the help file first";
    StopProgram();
    started_ = false;
    InstallScriptClasses();
}

TEST_F(ScriptHostTest, JapaneseGetsLanguageOptions81) {
    for (const char *language : {"ja", "JA", "Ja"}) {
        SCOPED_TRACE(language);
        CopyModules();
        // Every language module the start loads, under the language's name.
        for (const char *module : {"kestrane", "zvqr1c", "expres"})
            ASSERT_TRUE(CopyAs(std::string(module) + "en.res", std::string(module) + language + ".res"));
        ZsJournalClear();
        SetLanguageCodes(language, nullptr, nullptr);
        Start({});
        if (HasFailure()) {
            SetLanguageCodes("EN", nullptr, nullptr);
            return;
        }
        EXPECT_EQ(ScriptHostState(), kScriptHostRunning);
        EXPECT_EQ(std::string(ScriptHelpFileName()), std::string("QRSO50") + language + ".HLP");
        EXPECT_GE(FindLine(JournalLines(), "interpreter language options 81"), 0);
        StopProgram();
        started_ = false;
        winmgr_test::EndProgram(false);
        InstallProgramHooks();
        StartHooks().bindPaletteModule = nullptr;
        StartHooks().startScriptHost = StartScriptHostAsAsked;
        SetLanguageCodes("EN", nullptr, nullptr);
    }
}

TEST_F(ScriptHostTest, TheLibraryPathFallsBackToTheRegisteredDirectory) {
    CopyModules();
    StartWith(false);
    char registered[261] = {};
    GetRgstioPath(12, registered, 260);
    std::string fallback = registered;
    if (fallback.empty() || (fallback.back() != '\\' && fallback.back() != '/'))
        fallback += '\\';
    // No ZVSP31.ZSL in the program directory: the registered directory's,
    // which is not looked for.
    EXPECT_GE(FindLine(JournalLines(), "runtime created " + fallback + "ZVSP31.ZSL Zorva Kestrane"), 0);
    EXPECT_EQ(ScriptHostState(), kScriptHostRunning);
    StopProgram();
    started_ = false;

    ASSERT_TRUE(testkit::WriteFile(testkit::ProgramDir() + "/ZVSP31.ZSL", ""));
    char program[261] = {};
    GetProgramDirectory(program, sizeof program);
    ZsJournalClear();
    StartWith(false);
    EXPECT_GE(FindLine(JournalLines(), std::string("runtime created ") + program + "ZVSP31.ZSL Zorva Kestrane"), 0);
}

TEST_F(ScriptHostTest, TheDatabaseExtensionIsToldTheInterpreter) {
    CopyModules();
    StartWith(false);
    EXPECT_EQ(ScriptHostState(), kScriptHostRunning) << "no dbmotr01.zsx: the start completes";
    EXPECT_EQ(FindLine(JournalLines(), "test extension message"), -1);
    StopProgram();
    started_ = false;

    ASSERT_TRUE(CopyAs("scripthost_test.zsx.so", "dbmotr01.zsx.so"));
    ZsJournalClear();
    StartWith(false);
    ASSERT_EQ(ScriptHostState(), kScriptHostRunning);
    std::vector<std::string> lines = JournalLines();
    int told = FindLine(lines, "test extension message 2 " + Hex(ScriptInterpreter()) + " ");
    EXPECT_GE(told, 0);
    EXPECT_GT(told, FindLine(lines, "interpreter context CurrentView")) << "after the context objects";
}

TEST_F(ScriptHostTest, ConstantsAreRegisteredInResourceOrderAndNamed) {
    CopyModules();
    StartWith(false);
    std::vector<std::string> lines = JournalLines();
    int ok = FindLine(lines, "interpreter constant ZvsOK kind 1");
    int no = FindLine(lines, "interpreter constant ZvsNo kind 1");
    int ascending = FindLine(lines, "interpreter constant ZvsSortAscending kind 2");
    int lowest = FindLine(lines, "interpreter constant KsrFindLowestPercent kind 2");
    int worksheet = FindLine(lines, "interpreter constant KsrWorkSheet kind 2");
    int open = FindLine(lines, "interpreter constant IDM_OPEN kind 2");
    ASSERT_GE(ok, 0);
    EXPECT_LT(ok, no);
    EXPECT_LT(no, ascending);
    EXPECT_LT(ascending, lowest);
    EXPECT_LT(lowest, worksheet);
    EXPECT_LT(worksheet, open);
    EXPECT_STREQ(ScriptConstantName(0x3F100124), "KsrWorkSheet");
    EXPECT_STREQ(ScriptConstantName(IDM_FILE_OPEN), "IDM_OPEN");
    EXPECT_EQ(ScriptConstantName(0x3F0000A2), nullptr) << "only 26378 feeds the name maps";
    int32_t value = 0;
    EXPECT_TRUE(ScriptConstantValue("ksrworksheet", &value));
    EXPECT_EQ(value, 0x3F100124);
    StopProgram();
    started_ = false;
    EXPECT_EQ(ScriptConstantName(0x3F100124), nullptr) << "emptied at the end";
}

TEST_F(ScriptHostTest, AThreadedStartFinishesAndTheInlineStartWaitsForIt) {
    CopyModules();
    StartWith(true);
    EXPECT_TRUE(StartScriptHostInline());
    EXPECT_EQ(ScriptHostState(), kScriptHostRunning);
    EXPECT_TRUE(ScriptRuntime());
    EXPECT_GE(FindLine(JournalLines(), "runtime started"), 0);
}

// A gate inside the runtime's start (203) that holds the worker until the
// test lets it go.
struct StartGate {
    std::mutex mu;
    std::condition_variable cv;
    bool entered = false;
    bool released = false;
    static void Pass(void *context) {
        auto *g = static_cast<StartGate *>(context);
        std::unique_lock<std::mutex> lock(g->mu);
        g->entered = true;
        g->cv.notify_all();
        g->cv.wait(lock, [g] { return g->released; });
    }
};
typedef void (*SetStartGateFn)(void (*)(void *), void *);

TEST_F(ScriptHostTest, ShutdownWaitsForAStartHeldInsideTheRuntime) {
    CopyModules();
    HMODULE runtime = LoadLibraryA("zvsrt31.dll");
    ASSERT_TRUE(runtime);
    auto setGate = reinterpret_cast<SetStartGateFn>(GetProcAddress(runtime, "ZsrtTestSetStartGate"));
    ASSERT_TRUE(setGate);
    StartGate gate;
    setGate(&StartGate::Pass, &gate);
    StartWith(true);
    {
        std::unique_lock<std::mutex> lock(gate.mu);
        ASSERT_TRUE(gate.cv.wait_for(lock, std::chrono::seconds(30), [&] { return gate.entered; }));
    }
    EXPECT_EQ(ScriptHostState(), kScriptHostStartingOrFailed);
    EXPECT_FALSE(ScriptRuntime()) << "absent until published";
    std::thread releaser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        std::lock_guard<std::mutex> lock(gate.mu);
        gate.released = true;
        gate.cv.notify_all();
    });
    StopProgram();
    started_ = false;
    releaser.join();
    setGate(nullptr, nullptr);
    FreeLibrary(runtime);
    std::vector<std::string> lines = JournalLines();
    int started = FindLine(lines, "runtime started");
    int destroyed = FindLine(lines, "runtime destroyed");
    ASSERT_GE(started, 0);
    EXPECT_GT(destroyed, started) << "the runtime of the late start is destroyed";
    EXPECT_EQ(ScriptHostState(), kScriptHostNeverStarted);
    EXPECT_FALSE(ScriptEngineTable());
}

TEST_F(ScriptHostTest, ARuntimeWithoutOneEntryIsNotBound) {
    // A module loaded by an earlier test would be found by its plain name.
    if (testkit::RanInFreshProcess())
        return;
    CopyModules("zvsrt31.so");
    ASSERT_TRUE(CopyAs("zvsrt31x.so", "zvsrt31.so"));
    AnswerBoxes(2);
    EXPECT_FALSE(StartProgram({}));
    ASSERT_EQ(texts_.size(), 2u) << "the host's message and the program's start-failed";
    EXPECT_EQ(texts_[0], LoadedText(IDS_SCRIPT_RUNTIME_FAILED));
}

} // namespace
} // namespace scripthost_test
