// The interpreter's requests while a script file's Main runs in the program
// (headless): message boxes, constants by name, compile errors, error
// texts, and the break key noticed by the poll.
#include <gtest/gtest.h>

#include <string>

#include "kestrane/macro/scripthost/interpreter_host.h"
#include "kestrane/macro/scripthost/scripthost.h"
#include "kestrane/macro/scripthost/tests/host_fixture.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/window.h"

namespace scripthost_test {
namespace {

class InterpreterHostTest : public ScriptHostTest {
  protected:
    void SetUp() override {
        ScriptHostTest::SetUp();
        CopyModules();
        StartWith(false);
        ASSERT_EQ(ScriptHostState(), kScriptHostRunning);
    }
    std::string Script(const std::string &name, const std::string &text) {
        std::string path = testkit::TempDir() + "/" + name;
        EXPECT_TRUE(testkit::WriteFile(path, text));
        return path;
    }
};

TEST_F(InterpreterHostTest, MessageBoxesAndConstantsByName) {
    AnswerBoxes(2);
    EXPECT_TRUE(
        RunScriptFileMain(Script("box.zss", "Sub Main\nMsgBox \"Hello\"\nMsgBox KsrWorkSheet\nEnd Sub\n").c_str()));
    ASSERT_EQ(texts_.size(), 2u);
    EXPECT_EQ(texts_[0], "Hello");
    EXPECT_EQ(texts_[1], std::to_string(0x3F100124));
}

TEST_F(InterpreterHostTest, ACompileErrorIsShownWithItsLine) {
    std::string caption;
    testkit::Respond("read the compile error", [&] {
        char text[80] = {};
        GetWindowTextA(testkit::ActiveDialog(), text, sizeof text);
        caption = text;
        testkit::KeyPress(VK_RETURN);
    });
    EXPECT_FALSE(RunScriptFileMain(Script("bad.zss", "Sub Main\nx = 1\nIf Then Else Else\nEnd Sub\n").c_str()));
    EXPECT_EQ(caption, "Script error in line 3");
    EXPECT_EQ(testkit::PendingResponses(), 0u);
    EXPECT_FALSE(RunScriptFileMain(Script("nomain.zss", "Sub Other\nMsgBox \"no\"\nEnd Sub\n").c_str()));
}

TEST_F(InterpreterHostTest, ErrorTextsComeFromTheLanguageModule) {
    ZsInstance *in = ScriptInterpreter();
    ASSERT_TRUE(in);
    for (int32_t id : {10999, 11000, 12999, 13000}) {
        SCOPED_TRACE(id);
        ZsTextRequest request{reinterpret_cast<ZsString *>(&id)};
        EXPECT_EQ(InterpreterHostCallback(in, ZS_REQ_ERROR_TEXT, id, &request), 0);
        bool text = id == 11000 || id == 12999;
        EXPECT_EQ(request.text != nullptr, text);
        if (request.text)
            ZsSlot<ZsiReleaseTextFn>(&in->ops, ZSI_RELEASE_TEXT)(in, request.text);
    }
    EXPECT_EQ(InterpreterHostCallback(in, 9, 0, nullptr), 3);
    EXPECT_EQ(InterpreterHostCallback(in, 999, 0, nullptr), 0);
}

// Ctrl+Break queued before the run is taken when the poll pumps: the loop
// that never ends stops.
TEST_F(InterpreterHostTest, CtrlBreakStopsARunningLoop) {
    ClearScriptBreakFlag();
    testkit::KeyDown(VK_CONTROL);
    testkit::KeyDown(3);
    RunScriptFileMain(Script("loop.zss", "Sub Main\nDo\nLoop\nEnd Sub\n").c_str());
    EXPECT_TRUE(ScriptBreakFlag());
    testkit::KeyUp(3);
    testkit::KeyUp(VK_CONTROL);
    testkit::PumpUntilIdle();
    ClearScriptBreakFlag();
    // Once set, the flag stops the next run at its first poll.
    SetScriptBreakFlag();
    AnswerBoxes(1);
    RunScriptFileMain(Script("after.zss", "Sub Main\nDo\nLoop\nMsgBox \"never\"\nEnd Sub\n").c_str());
    EXPECT_TRUE(texts_.empty());
    testkit::ClearResponses();
    ClearScriptBreakFlag();
}

} // namespace
} // namespace scripthost_test
