// What the windowed shell's tests share: the program's modules copied into
// the test's program directory, the program's hooks, a recording start-up
// hook and message box, and the start and end of the program (headless).
// RunningProgramTest is the program already started, for the tests of what
// runs inside it (dialogs, menus).
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "kestrane/chrome/menu_list.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/tests/box_texts.h"
#include "kestrane/shell/messages.h"
#include "kestrane/shell/settings.h"
#include "kestrane/winmgr/app.h"
#include "kestrane/program/program.h"
#include "kestrane/winmgr/startup.h"
#include "platform/testkit/testkit.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/user.h"

namespace winmgr_test {

using ::Boxes;
using ::RecordBox;

inline std::vector<std::string> &Steps() {
    static std::vector<std::string> steps;
    return steps;
}
inline void RecordStep(const char *step) { Steps().push_back(step); }
// Ends the program (when started) and clears what it left behind: the
// menu lists, the application, its windows' messages and the start-up
// hooks. The program's idle menu bar loads the process's menu lists even
// when the start hooks that start and end the menu system were left out.
inline void EndProgram(bool started) {
    if (started)
        StopProgram();
    ExitMenuSystem();
    DestroyApplication();
    testkit::PumpUntilIdle();
    MSG msg;
    while (PeekMessageA(&msg, HWND(), 0, 0, PM_REMOVE)) {
    }
    StartHooks() = StartupHooks{};
}

// Closing the last document shows the welcome dialog unless setting 581
// (SkipWelcome) says not to: the tests keep it away unless they test it.
inline void SkipWelcomeDialog() { WriteIniInt(581, 1); }

class ProgramTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Steps().clear();
        Boxes().clear();
        for (const char *f : {"kestraneen.res", "zvqr1cen.res", "expresen.res", "dbxbase.so", "zvcprr10.so"})
            ASSERT_TRUE(testkit::CopyFromBuild(f)) << f;
        CloseSettings(); // opened again in this test's own program folder
        InstallProgramHooks();
        StartHooks() = StartupHooks{};
        StartHooks().record = RecordStep;
    }
    void TearDown() override {
        EndProgram(started_);
        MessageHooks().messageBox = nullptr;
        MessageHooks().messageBoxWithHelp = nullptr;
        SetSettingsFileName(nullptr);
    }
    // Starts the program with args and processes its command line.
    void Start(const std::vector<std::string> &args) {
        StartHooks().showSplash = nullptr; // no splash screen holds the start back
        ASSERT_TRUE(StartProgram(args));
        started_ = true;
        SkipWelcomeDialog();
        MessageHooks().messageBox = RecordBoxButOptionalModules;
        MessageHooks().messageBoxWithHelp = nullptr;
        testkit::PumpUntilIdle();
        ASSERT_TRUE(GetApplication()->CommandLineProcessed());
    }
    // These tests run without the icon-bar and status-bar modules. Each is
    // tried once per test process and reported missing then, so only the
    // test that happens to run first would see the report: it is left out
    // of every test's boxes, and a test sees the same whether it runs alone
    // or after others.
    static int RecordBoxButOptionalModules(HWND owner, const char *text, const char *caption, UINT style) {
        for (const char *module : {"zvicno72.dll", "zvsbo61.dll"})
            if (text && std::strstr(text, module))
                return IDOK;
        return RecordBox(owner, text, caption, style);
    }

    bool started_ = false;
};

// The program started with no arguments and idle, its main frame in frame_.
class RunningProgramTest : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const char *f : {"kestraneen.res", "zvqr1cen.res", "expresen.res", "dbxbase.so", "zvhlpo11.so"})
            ASSERT_TRUE(testkit::CopyFromBuild(f)) << f;
        CloseSettings(); // opened again in this test's own program folder
        InstallProgramHooks();
        // The script host and its runtime modules are left out here; the
        // script host's own tests start it. So is the palette module, bound
        // by its own tests. No splash screen holds the start back.
        StartHooks().startScriptHost = nullptr;
        StartHooks().bindPaletteModule = nullptr;
        StartHooks().showSplash = nullptr;
        ASSERT_TRUE(StartProgram({}));
        SkipWelcomeDialog();
        Started();
        testkit::PumpUntilIdle();
        frame_ = AppState().mainFrame;
        ASSERT_TRUE(frame_);
    }
    void TearDown() override {
        EndProgram(true);
        MessageHooks() = ShellMessageHooks{};
    }
    // Called once the program has started, before the first messages run:
    // where a test puts its own hooks over the program's.
    virtual void Started() {}

    HWND frame_ = HWND();
};

} // namespace winmgr_test
