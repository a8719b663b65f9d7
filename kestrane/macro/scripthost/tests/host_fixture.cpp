// The script host tests' fixture (host_fixture.h).
#include "kestrane/macro/scripthost/tests/host_fixture.h"

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "kestrane/macro/scripthost/scripthost.h"
#include "kestrane/res/kestrane_ids.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "zscript/engine.h"

namespace scripthost_test {

const char *const kRuntimeModules[3] = {"zvsso31.so", "zvsio31.so", "zvsrt31.so"};

bool CopyAs(const std::string &from, const std::string &to) {
    namespace fs = std::filesystem;
    std::error_code error;
    fs::copy_file(fs::path(testkit::BuildBinDir()) / from, fs::path(testkit::ProgramDir()) / to,
                  fs::copy_options::overwrite_existing, error);
    return !error;
}

std::vector<std::string> JournalLines() {
    uint32_t size = ZsJournalRead(nullptr, 0);
    std::string text(size + 1, '\0');
    ZsJournalRead(text.data(), size + 1);
    text.resize(size);
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

int FindLine(const std::vector<std::string> &lines, const std::string &prefix) {
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].compare(0, prefix.size(), prefix) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

void ScriptHostTest::SetUp() {
    ProgramTest::SetUp();
    StartHooks().startScriptHost = StartScriptHostAsAsked;
    setenv("KESTRANE_MULTITHREAD", "NO", 1);
    ZsJournalKeep(1);
    ZsJournalClear();
}

void ScriptHostTest::TearDown() {
    ProgramTest::TearDown();
    EXPECT_EQ(ScriptHostState(), kScriptHostNeverStarted) << "the end of the program ends the host";
    testkit::ClearResponses();
    unsetenv("KESTRANE_MULTITHREAD");
    ZsJournalKeep(0);
}

void ScriptHostTest::CopyModules(const std::string &skip) {
    for (const char *module : kRuntimeModules) {
        if (skip != module) {
            ASSERT_TRUE(testkit::CopyFromBuild(module)) << module;
        }
    }
}

void ScriptHostTest::StartWith(bool threaded) {
    if (threaded)
        unsetenv("KESTRANE_MULTITHREAD");
    Start({});
}

void ScriptHostTest::AnswerBoxes(int count) {
    for (int i = 0; i < count; ++i) {
        testkit::Respond("answer a message box", [this] {
            // The program's own box, or the platform's.
            int text = GetDlgItem(testkit::ActiveDialog(), IDC_BOX_TEXT) ? IDC_BOX_TEXT : 0xFFFF;
            texts_.push_back(testkit::ControlText(text));
            char caption[128] = {};
            GetWindowTextA(testkit::ActiveDialog(), caption, sizeof caption);
            captions_.push_back(caption);
            icons_.push_back(SendDlgItemMessageA(testkit::ActiveDialog(), IDC_BOX_ICON, STM_GETICON, 0, 0) != 0);
            testkit::KeyPress(VK_RETURN);
        });
    }
}

} // namespace scripthost_test
