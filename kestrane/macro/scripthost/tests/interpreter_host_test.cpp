// The interpreter's requests while a script file's Main runs in the program
// (headless): message boxes, constants by name, compile errors, error
// texts, and the break key noticed by the poll.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "kestrane/macro/scripthost/interpreter_host.h"
#include "kestrane/macro/scripthost/object_registry.h"
#include "kestrane/res/kestrane_ids.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/macro/scripthost/scripthost.h"
#include "kestrane/macro/scripthost/tests/host_fixture.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/dialog.h"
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
    AnswerBoxes(4);
    EXPECT_TRUE(RunScriptFileMain(Script("box.zss", "Sub Main\nMsgBox \"Hello\"\nMsgBox KsrWorkSheet\n"
                                                    "MsgBox \"Titled\", 0, \"Mine\"\nMsgBox \"Careful\", 48\nEnd Sub\n")
                                      .c_str()));
    ASSERT_EQ(texts_.size(), 4u);
    EXPECT_EQ(texts_[0], "Hello");
    EXPECT_EQ(texts_[1], std::to_string(0x3F100124));
    // Without a title of its own a box takes the program's name; style 0
    // shows no icon, 48 the exclamation mark.
    EXPECT_EQ(captions_, (std::vector<std::string>{"Kestrane", "Kestrane", "Mine", "Kestrane"}));
    EXPECT_EQ(icons_, (std::vector<bool>{false, false, false, true}));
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

// An error while the script runs (no handler of its own) is shown as a
// compile error is: the line in the caption, procedure and text in the box.
TEST_F(InterpreterHostTest, ARunTimeErrorIsShownWithItsLineAndText) {
    std::string caption, text;
    testkit::Respond("read the run-time error", [&] {
        char buffer[160] = {};
        GetWindowTextA(testkit::ActiveDialog(), buffer, sizeof buffer);
        caption = buffer;
        GetDlgItemTextA(testkit::ActiveDialog(), IDC_BOX_TEXT, buffer, sizeof buffer);
        text = buffer;
        testkit::KeyPress(VK_RETURN);
    });
    EXPECT_TRUE(
        RunScriptFileMain(Script("div.zss", "Sub Main\nx = 1\nx = 1 / 0\nMsgBox \"never\"\nEnd Sub\n").c_str()));
    EXPECT_EQ(caption, "Script error in line 3");
    EXPECT_NE(text.find("Main"), std::string::npos) << text;
    EXPECT_NE(text.find("ivision by zero"), std::string::npos) << text;
    EXPECT_EQ(testkit::PendingResponses(), 0u);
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

// Once the break flag is set every poll stops at once; without it the
// program's messages are pumped at every 151st poll and no other.
TEST_F(InterpreterHostTest, PollsPumpEvery151AndStopOnceTheFlagIsSet) {
    ZsInstance *in = ScriptInterpreter();
    constexpr UINT kProbe = WM_USER + 77;
    auto waiting = [] {
        MSG msg;
        return PeekMessageA(&msg, HWND(), kProbe, kProbe, PM_NOREMOVE) != 0;
    };
    ClearScriptBreakFlag();
    // Up to the next pumping poll, wherever the count stands.
    PostMessageA(AppState().mainFrame, kProbe, 0, 0);
    for (int i = 0; i < 151 && waiting(); ++i)
        EXPECT_EQ(InterpreterHostCallback(in, ZS_REQ_POLL, 0, nullptr), 0);
    ASSERT_FALSE(waiting());
    PostMessageA(AppState().mainFrame, kProbe, 0, 0);
    for (int i = 0; i < 150; ++i)
        InterpreterHostCallback(in, ZS_REQ_POLL, 0, nullptr);
    EXPECT_TRUE(waiting()) << "150 polls pump nothing";
    InterpreterHostCallback(in, ZS_REQ_POLL, 0, nullptr);
    EXPECT_FALSE(waiting()) << "the 151st pumps";
    SetScriptBreakFlag();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(InterpreterHostCallback(in, ZS_REQ_POLL, 0, nullptr), ZS_POLL_STOP);
    ClearScriptBreakFlag();
    testkit::PumpUntilIdle();
}

// The input box keeps its size, takes the main frame's left edge for a
// coordinate not given and the script's y.
TEST_F(InterpreterHostTest, TheInputBoxPlacesItselfAndAnswers) {
    RECT frame{}, box{};
    GetWindowRect(AppState().mainFrame, &frame);
    std::string prompt, title;
    testkit::Respond("the input box", [&] {
        HWND dialog = testkit::ActiveDialog();
        GetWindowRect(dialog, &box);
        prompt = testkit::ControlText(IDC_SCRIPT_INPUT_PROMPT);
        char text[64] = {};
        GetWindowTextA(dialog, text, sizeof text);
        title = text;
        EXPECT_EQ(testkit::ControlText(IDC_SCRIPT_INPUT_TEXT), "first");
        SetDlgItemTextA(dialog, IDC_SCRIPT_INPUT_TEXT, "typed");
        testkit::KeyPress(VK_RETURN);
    });
    AnswerBoxes(1);
    testkit::Respond("cancelled", [] { testkit::KeyPress(VK_ESCAPE); });
    AnswerBoxes(1);
    RunScriptFileMain(Script("input.zss", "Sub Main\nMsgBox InputBox(\"Your name?\", \"Asking\", \"first\", -1, 200)\n"
                                          "MsgBox \"[\" & InputBox(\"Again?\") & \"]\"\nEnd Sub\n")
                          .c_str());
    EXPECT_EQ(box.left, frame.left);
    EXPECT_EQ(box.top, 200);
    EXPECT_EQ(prompt, "Your name?");
    EXPECT_EQ(title, "Asking");
    EXPECT_EQ(texts_, (std::vector<std::string>{"typed", "[]"}));
    EXPECT_EQ(testkit::PendingResponses(), 0u);
}

// Extensions on demand: bare names of modules with an extension entry only,
// each loaded once.
TEST_F(InterpreterHostTest, ExtensionsLoadOnDemandByBareNameOnly) {
    ZsInstance *in = ScriptInterpreter();
    ASSERT_TRUE(CopyAs("scripthost_test.zsx.so", "ondemand.zsx.so"));
    ASSERT_TRUE(CopyAs("zvcprr10.so", "plain.zsx.so"));
    auto request = [in](const char *name, ZsxHandle **out) {
        return InterpreterHostCallback(in, kScriptRequestExtension, reinterpret_cast<intptr_t>(name), out);
    };
    ZsxHandle *handle = reinterpret_cast<ZsxHandle *>(1);
    std::string absolute = testkit::ProgramDir() + "/ondemand.zsx";
    for (const char *refused :
         {"..\\ondemand.zsx", "../ondemand.zsx", absolute.c_str(), "c:ondemand.zsx", "plain.zsx", "absent.zsx"}) {
        SCOPED_TRACE(refused);
        EXPECT_EQ(request(refused, &handle), kScriptExtensionFailed);
        EXPECT_EQ(handle, nullptr);
    }
    EXPECT_EQ(request("", &handle), kScriptExtensionNoName);
    EXPECT_EQ(request(nullptr, &handle), kScriptExtensionNoName);
    ZsJournalClear();
    ASSERT_EQ(request("ondemand.zsx", &handle), 0);
    ASSERT_NE(handle, nullptr);
    ZsxHandle *again = nullptr;
    EXPECT_EQ(request("ONDEMAND.ZSX", &again), 0);
    EXPECT_EQ(again, handle);
    int told = 0;
    for (const std::string &line : JournalLines())
        told += line.rfind("test extension message 2 ", 0) == 0;
    EXPECT_EQ(told, 1) << "told the interpreter once";
}

// The smaller requests: the empty text, the instance, a constant's name by
// its value, and the object lookup's request buffer.
TEST_F(InterpreterHostTest, EmptyTextInstanceConstantNamesAndLookups) {
    ZsInstance *in = ScriptInterpreter();
    ZsTextRequest empty{};
    EXPECT_EQ(InterpreterHostCallback(in, kScriptRequestEmptyText, 0, &empty), 0);
    ASSERT_TRUE(empty.text);
    EXPECT_EQ(ZsStringLength(empty.text), 0u);
    ZsStringRelease(empty.text);
    uint32_t instance = 0;
    InterpreterHostCallback(in, kScriptRequestInstance, 0, &instance);
    EXPECT_EQ(instance, AppState().programInstance.Value());

    ZsValue value{};
    value.type = ZS_TYPE_LONG;
    value.value.long_value = 0x3F100124;
    InterpreterHostCallback(in, kScriptRequestConstantName, 0, &value);
    ASSERT_EQ(value.type, ZS_TYPE_CONSTANT_NAME);
    EXPECT_STREQ(ZsStringText(value.value.text), "KsrWorkSheet");
    ZsValueClear(&value);
    value.type = ZS_TYPE_LONG;
    value.value.long_value = 12345;
    InterpreterHostCallback(in, kScriptRequestConstantName, 0, &value);
    EXPECT_EQ(value.type, ZS_TYPE_LONG) << "a value of no constant stays";

    ScriptObjectLookupRecord lookup{"NoSuchThing", nullptr, 7, 7};
    InterpreterHostCallback(in, kScriptRequestObjectLookup, 0, &lookup);
    EXPECT_EQ(lookup.found, nullptr);
    EXPECT_EQ(lookup.word3, 7u) << "nothing found leaves the record";
}

// A message box while a modal dialog has disabled the active window: the
// box is shown with its owner enabled, which is disabled again afterwards.
TEST_F(InterpreterHostTest, AMessageBoxOverADisabledWindowLeavesItDisabled) {
    HWND owner = GetActiveWindow();
    ASSERT_TRUE(owner);
    EnableWindow(owner, FALSE);
    bool shown = false;
    testkit::Respond("the box", [&] {
        shown = true;
        testkit::KeyPress(VK_RETURN);
    });
    RunScriptFileMain(Script("box.zss", "Sub Main\nMsgBox \"over a dialog\"\nEnd Sub\n").c_str());
    EXPECT_TRUE(shown);
    EXPECT_FALSE(IsWindowEnabled(owner));
    EnableWindow(owner, TRUE);
    AnswerBoxes(1);
    RunScriptFileMain(Script("box2.zss", "Sub Main\nMsgBox \"plain\"\nEnd Sub\n").c_str());
    EXPECT_TRUE(IsWindowEnabled(owner)) << "an enabled owner stays enabled";
    EXPECT_EQ(testkit::PendingResponses(), 0u);
}

TEST_F(InterpreterHostTest, ArraysOfBoundValues) {
    ZsValue values[3] = {};
    for (int i = 0; i < 3; ++i) {
        values[i].type = ZS_TYPE_LONG;
        values[i].value.long_value = 10 * i;
    }
    ZsValue result{};
    ASSERT_EQ(MakeScriptArrayBound(3, values, &result), 0);
    ASSERT_EQ(result.type, ZS_TYPE_ARRAY | ZS_TYPE_VARIANT);
    EXPECT_EQ(ZsArrayLowerBound(result.value.array, 0), 0);
    EXPECT_EQ(ZsArrayUpperBound(result.value.array, 0), 2);
    int32_t index = 2;
    ZsValue element{};
    ASSERT_EQ(ZsArrayGet(result.value.array, &index, &element), 0);
    EXPECT_EQ(element.value.long_value, 20);
    ZsValueClear(&result);
    EXPECT_NE(MakeScriptArrayBound(0, values, &result), 0);
    EXPECT_NE(MakeScriptArrayBound(40000, values, &result), 0) << "no upper bound past 16 bits";
}

} // namespace
} // namespace scripthost_test
