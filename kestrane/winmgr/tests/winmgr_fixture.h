// What the windowed shell's tests share: the program's modules copied into
// the test's program directory, the program's hooks, a recording start-up
// hook and message box, and the start and end of the program (headless).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kestrane/shell/appstate.h"
#include "kestrane/shell/messages.h"
#include "kestrane/shell/settings.h"
#include "kestrane/winmgr/app.h"
#include "kestrane/winmgr/program.h"
#include "kestrane/winmgr/startup.h"
#include "platform/testkit/testkit.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/user.h"

namespace winmgr_test {

inline std::vector<std::string> &Steps() {
    static std::vector<std::string> steps;
    return steps;
}
inline std::vector<std::string> &Boxes() {
    static std::vector<std::string> boxes;
    return boxes;
}
inline void RecordStep(const char *step) { Steps().push_back(step); }
inline int RecordBox(HWND, const char *text, const char *, UINT) {
    Boxes().push_back(text ? text : "");
    return IDOK;
}

class ProgramTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Steps().clear();
        Boxes().clear();
        for (const char *f : {"kestraneen.res", "zvqr1cen.res", "expresen.res", "dbxbase.so", "zvcprr10.so"})
            ASSERT_TRUE(testkit::CopyFromBuild(f)) << f;
        InstallProgramHooks();
        StartHooks() = StartupHooks{};
        StartHooks().record = RecordStep;
    }
    void TearDown() override {
        if (started_)
            StopProgram();
        DestroyApplication();
        testkit::PumpUntilIdle();
        MSG msg;
        while (PeekMessageA(&msg, HWND(), 0, 0, PM_REMOVE)) {
        }
        StartHooks() = StartupHooks{};
        MessageHooks().messageBox = nullptr;
        MessageHooks().messageBoxWithHelp = nullptr;
        SetSettingsFileName(nullptr);
    }
    // Starts the program with args and processes its command line.
    void Start(const std::vector<std::string> &args) {
        ASSERT_TRUE(StartProgram(args));
        started_ = true;
        MessageHooks().messageBox = RecordBox;
        MessageHooks().messageBoxWithHelp = nullptr;
        testkit::PumpUntilIdle();
        ASSERT_TRUE(GetApplication()->CommandLineProcessed());
    }

    bool started_ = false;
};

} // namespace winmgr_test
