// The interpreter against the tests' host: statement shapes and their
// results, errors and handlers, the host requests and class messages a
// script makes, the limits, and the command-line harness.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "outside/zscript/tests/fake_host.h"
#include "platform/testkit/programs.h"
#include "platform/testkit/testkit.h"
#include "zscript/engine.h"

namespace {

using zstest::FakeHost;
using zstest::FakeObject;

class ZscriptTest : public ::testing::Test {
  protected:
    void SetUp() override { Start(nullptr); }
    void TearDown() override {
        ZsEngineDestroy(engine_);
        EXPECT_EQ(host_.OutstandingRefs(), 0) << "object references taken and dropped must balance";
    }

    void Start(const ZsLimits *limits) {
        ZsHostInterface iface = host_.Interface();
        engine_ = ZsEngineCreate(&iface, limits);
        host_.engine = engine_;
        host_.RegisterClasses();
        host_.on_message = [this](const std::string &t) { shown_.push_back(t); };
    }

    void Restart(const ZsLimits &limits) {
        ZsEngineDestroy(engine_);
        Start(&limits);
    }

    // Compiles source (a module, or statements that become Sub Main) and runs
    // proc; the run's status. A compile error fails the test.
    int32_t Run(const std::string &source, const char *proc = "Main") {
        std::string text = source.find("Sub ") == std::string::npos && source.find("Function ") == std::string::npos
                               ? "Sub Main\n" + source + "\nEnd Sub\n"
                               : source;
        ZsModule *m = nullptr;
        int32_t c = ZsCompile(engine_, "test", text.data(), static_cast<uint32_t>(text.size()), ZS_MODULE_GLOBAL, 0,
                              &OnError, this, &m);
        EXPECT_EQ(c, 0) << compile_error_ << "\n" << text;
        if (c != 0)
            return c;
        int32_t status = ZsRun(engine_, m, ZsFindProcedure(m, proc), nullptr, 0, nullptr);
        ZsModuleRelease(m);
        return status;
    }

    int32_t Compile(const std::string &text) {
        ZsModule *m = nullptr;
        int32_t c =
            ZsCompile(engine_, "test", text.data(), static_cast<uint32_t>(text.size()), 0, 0, &OnError, this, &m);
        ZsModuleRelease(m);
        return c;
    }

    // What the message boxes showed, joined by "|", and forgotten.
    std::string Shown() {
        std::string s;
        for (size_t i = 0; i < shown_.size(); ++i)
            s += (i ? "|" : "") + shown_[i];
        shown_.clear();
        return s;
    }

    static int32_t OnError(void *context, int32_t line, int32_t number, const char *text) {
        auto *self = static_cast<ZscriptTest *>(context);
        self->compile_line_ = line;
        self->compile_error_ = std::to_string(number) + ": " + text;
        return 0;
    }

    FakeHost host_;
    ZsEngine *engine_ = nullptr;
    std::vector<std::string> shown_;
    int32_t compile_line_ = 0;
    std::string compile_error_;
};

struct Case {
    const char *source;
    const char *shown;
};

// Every statement shape, and what the script shows.
TEST_F(ZscriptTest, StatementsAndExpressionsShowTheirValues) {
    const Case cases[] = {
        {"If 1 = 1 Then x = -1\nMsgBox x", "-1"},
        {"MsgBox Not 0 = -1", "-1"},
        {"MsgBox True = -1", "-1"},
        {"MsgBox True & False", "-10"},
        {"MsgBox 7 \\ 2 & \" \" & 7 Mod 3 & \" \" & 2 ^ 10 & \" \" & 7 / 2", "3 1 1024 3.5"},
        {"MsgBox -2 ^ 2 & \" \" & 1 + 2 * 3 - 4", "-4 3"},
        {"MsgBox (5 And 3) & (5 Or 3) & (5 Xor 3)", "176"},
        {"MsgBox \"a\" + \"b\" & 1 + 2 & \"10\" + 5", "ab315"},
        {"MsgBox Len(\"abc\") & Left(\"abcd\", 2) & Mid(\"abcd\", 2, 2) & Right(\"abcd\", 1) & InStr(\"abcd\", \"c\") "
         "& "
         "InStr(3, \"abab\", \"a\")",
         "3abbcd33"},
        {"MsgBox UCase(\"a\xe9\") & LCase(\"A\xc9\") & \"[\" & Trim(\"  x  \") & \"]\"", "A\xc9"
                                                                                         "a\xe9[x]"},
        {"MsgBox Str(5) & \"|\" & Str(-5) & \"|\" & Val(\" 12.5abc\") & \"|\" & CStr(1.5)", " 5|-5|12.5|1.5"},
        {"MsgBox CInt(2.5) & CInt(3.5) & CLng(-2.5) & \" \" & Int(-1.5) & Fix(-1.5) & Abs(-3) & Sqr(16)",
         "24-2 -2-134"},
        {"MsgBox Chr(65) & Asc(\"a\")", "A97"},
        {"MsgBox Format(1234.5, \"#,##0.00\") & \"|\" & Format(0.256, \"0.0%\") & \"|\" & "
         "Format(DateSerial(2024, 2, 29), \"yyyy-mm-dd\") & \"|\" & Format(TimeSerial(13, 5, 9), \"hh:nn:ss\")",
         "1,234.50|25.6%|2024-02-29|13:05:09"},
        {"d = DateSerial(2023, 14, 1)\nMsgBox Year(d) & \"-\" & Month(d) & \"-\" & Day(d)", "2024-2-1"},
        {"MsgBox DateSerial(1899, 12, 31) + 1 = DateSerial(1900, 1, 1)", "-1"},
        {"Dim a(1 To 3, 0 To 1) As String\na(3, 1) = \"z\"\nFor Each s In a\nt = t & \"[\" & s & \"]\"\nNext\nMsgBox t",
         "[][][][][][z]"},
        {"i = 0\nDo\ni = i + 1\nLoop Until i >= 3\nDo While i < 6 : i = i + 1 : Loop\nWhile i < 9\ni = i + 1\nWend\n"
         "Do Until i = 10 : i = i + 1 : Loop\nDo : i = i + 1 : Loop While i < 12\nMsgBox i",
         "12"},
        {"For i = 10 To 1 Step -3 : t = t & i : Next i\nMsgBox t", "10741"},
        {"For i = 1 To 10\nIf i = 4 Then Exit For\nNext\nDo\nExit Do\nLoop\nMsgBox i", "4"},
        {"i = 0\nagain:\ni = i + 1\nIf i < 3 Then GoTo again\nMsgBox i", "3"},
        {"x = 5 : If x > 3 Then  Else MsgBox \"no\"\nIf x > 3 Then MsgBox \"yes\" Else MsgBox \"no\"", "yes"},
        {"If 0 Then\nMsgBox 1\nElseIf 1 Then\nMsgBox 2\nElse\nMsgBox 3\nEnd If", "2"},
        {"if 1 = 2 then\nMsgBox \"a\"\nelse\nMsgBox \"b\"\nend if", "b"},
        {"Select Case \"b\"\nCase \"a\"\nMsgBox 1\nCase \"b\", \"c\"\nMsgBox 2\nCase Else\nMsgBox 3\nEnd Select\n"
         "Select Case 7\nCase 1 To 5\nMsgBox \"low\"\nCase Is > 5\nMsgBox \">5\"\nEnd Select",
         "2|>5"},
        {"MsgBox \"a\" & _\n  \"b\"", "ab"},
        {"PhoneNumber = \"555\"\nMsgBox PhoneNumber", "555"},
        {"Dim v as Variant\nv = 3\nMsgBox v", "3"},
        {"Last~ Name = 3\nMsgBox Last~ Name", "3"},
        {"Sub Main\nDim a As Integer, b As Integer\na = 1 : b = 1\nBump a, b\nMsgBox a & b\nEnd Sub\n"
         "Sub Bump(ByRef x, ByVal y)\nx = x + 1 : y = y + 1\nEnd Sub",
         "21"},
        {"Sub Main\nDim a(3)\na(2) = 5\nBump a(2)\nBump (a(2))\nMsgBox a(2)\nEnd Sub\nSub Bump(x)\nx = x * 10\nEnd Sub",
         "50"},
        {"Function Twice(n)\nTwice = n * 2\nEnd Function\nSub Main\nCall Show(Twice(4))\nEnd Sub\nSub Show(s)\n"
         "MsgBox s\nEnd Sub",
         "8"},
        {"Sub Main\nCount\nCount\nCount\nEnd Sub\nSub Count\nStatic n As Integer\nn = n + 1\nMsgBox n\nEnd Sub",
         "1|2|3"},
        {"Global g As Integer\nConst K = 7\nSub Main\ng = K\nOther\nEnd Sub\nSub Other\nMsgBox g\nEnd Sub", "7"},
        {"Sub Main\nIf 1 Then Exit Sub\nMsgBox \"after\"\nEnd Sub", ""},
        {"Function F()\nF = 1\nExit Function\nF = 2\nEnd Function\nSub Main\nMsgBox F()\nEnd Sub", "1"},
        {"Sub Main\nS\nS 5\nEnd Sub\nSub S(Optional x)\nIf x = 0 Then MsgBox \"none\" Else MsgBox x\nEnd Sub",
         "none|5"},
        {"Function Fact(n As Integer) As Long\nIf n <= 1 Then Fact = 1 Else Fact = n * Fact(n - 1)\nEnd Function\n"
         "Sub Main\nMsgBox Fact(10)\nEnd Sub",
         "3628800"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(Run(c.source), 0) << c.source;
        EXPECT_EQ(Shown(), c.shown) << c.source;
    }
}

// Names are compared upper-cased and cut to 78 characters.
TEST_F(ZscriptTest, NamesMatchOnTheirFirst78Characters) {
    std::string long78(78, 'q'), long79 = long78 + "z";
    EXPECT_EQ(Run(long79 + " = 5\nMsgBox " + long78), 0);
    EXPECT_EQ(Shown(), "5");
}

struct ErrorCase {
    const char *source;
    int32_t number;
};

TEST_F(ZscriptTest, RuntimeErrorsEndTheRunWithTheirNumbers) {
    const ErrorCase cases[] = {
        {"Dim a(10)\na(11) = 1", 9},
        {"x = \"a\" * 2", 13},
        {"Err.Raise 53", 53},
        {"x = 1 / 0", 11},
        {"x = 5 Mod 0", 11},
        {"Dim i As Integer\ni = 32767\ni = i + 1", 6},
        {"Dim l As Long\nl = 2147483647\nl = l + 1", 6},
        {"x = -32767 - 2", 6},
        {"x = Undefined(1)", ZS_ERR_NOT_DEFINED},
        {"Resume Next", 20},
        {"Set x = 5", 424},
        {"x = Mid(\"a\", 0)", 5},
        {"Dim o As Object\nx = o.P", 91},
        {"Dim o As New T\no.Nope 1", 11026},
        {"x = NoSuchName", 11007},
        {"Dim n As Integer\nn = \"abc\"", 13},
        {"x = Chr(256)", 5},
        {"Sub Main\nS\nEnd Sub\nSub S(x)\nEnd Sub", 449},
        {"Sub Main\nS 1, 2\nEnd Sub\nSub S(x)\nEnd Sub", 450},
    };
    for (const ErrorCase &c : cases) {
        EXPECT_EQ(Run(c.source), c.number) << c.source;
        ZsErrorInfo info{};
        ZsLastError(engine_, &info);
        EXPECT_EQ(info.number, c.number) << c.source;
        EXPECT_GT(info.line, 0) << c.source;
    }
}

TEST_F(ZscriptTest, ErrorsAreTrapped) {
    host_.texts[11005] = "x";
    const Case cases[] = {
        {"On Error Resume Next\nx = 1 / 0\nMsgBox \"next \" & Err.Number & Err", "next 1111"},
        {"On Error GoTo h\nx = \"a\" * 2\nMsgBox \"skipped\"\nExit Sub\nh:\nMsgBox \"h \" & Err.Number & \" \" & "
         "Err.Description",
         "h 13 Type mismatch"},
        {"On Error GoTo h\nErr.Raise 11005\nExit Sub\nh:\nMsgBox Err.Description", "x"},
        {"On Error GoTo h\nErr.Raise 11006\nExit Sub\nh:\nMsgBox Err.Description",
         "Application-defined or object-defined error"},
        {"On Error GoTo h\nErr.Raise 5000, \"src\", \"mine\"\nExit Sub\nh:\nMsgBox Err.Number & Err.Description",
         "5000mine"},
        {"On Error GoTo h\nx = 1 / 0\nMsgBox \"back \" & Err.Number\nExit Sub\nh:\nResume Next", "back 0"},
        {"Sub Main\nOn Error GoTo h\nInner\nMsgBox \"not here\"\nExit Sub\nh:\nMsgBox \"caught \" & Err.Number\n"
         "End Sub\nSub Inner\nDim a(1)\na(5) = 0\nEnd Sub",
         "caught 9"},
        {"On Error Resume Next\nErr.Raise 7\nErr.Clear\nMsgBox Err.Number", "0"},
        {"On Error Resume Next\nOn Error GoTo 0\nMsgBox \"on\"\nx = 1 / 0\nMsgBox \"not here\"", "on"},
    };
    for (const Case &c : cases) {
        int32_t want = std::string(c.source).find("GoTo 0") == std::string::npos ? 0 : ZS_ERR_DIVISION_BY_ZERO;
        EXPECT_EQ(Run(c.source), want) << c.source;
        EXPECT_EQ(Shown(), c.shown) << c.source;
    }
    EXPECT_EQ(host_.Lines("13 11005").size(), 1u);
}

// A New object: created, its reference taken once, members set, read and
// called, the reference dropped once when the script lets go of it.
TEST_F(ZscriptTest, ObjectsGetTheClassMessagesInOrder) {
    ASSERT_EQ(Run("Dim o As New T\no.P = 5\nx = o.P\no.M 1, \"a\"\nSet o = Nothing\nMsgBox x"), 0);
    EXPECT_EQ(Shown(), "5");
    // The New row's optional argument arrives omitted.
    std::vector<std::string> want = {"257 T 128:0", "261 T",  "264 T 1 3:5", "263 T 1", "265 T 0400000A 3:1 8:a",
                                     "262 T",       "26 5|0|"};
    EXPECT_EQ(host_.journal, want);
}

TEST_F(ZscriptTest, MembersOutsideTheTablesResolveThroughTheClass) {
    const Case cases[] = {
        // An unknown member: 270, then the id it answers.
        {"Dim o As New T\nx = o.Dyn\nMsgBox x", "0"},
        // A by-reference argument the class stores into.
        {"Dim o As New T\nv = 1\no.Out v\nMsgBox v", "42"},
        {"Dim o As New T\nDim a(2)\no.Out a(1)\nMsgBox a(1)", "42"},
        {"Dim o As New T\nMsgBox o.Get() + o.Get", "14"},
        // Set a.b = c.d and a.b = a.b - 1.
        {"Dim o As New T, p As New T\no.P = 9\nSet p.Link = o\nSet q = p.Link\nq.P = q.P - 1\nMsgBox o.P", "8"},
        {"Dim f As New T(\"k\")\nMsgBox \"made\"", "made"},
        {"Dim c As New Coll\nFor Each n In c\nt = t & n\nNext\nMsgBox t", "123"},
        {"Dim c As New Coll\nFor Each n In c\nExit For\nNext\nMsgBox n", "1"},
        {"Dim o As Object, p\nSet o = New T(\"k\")\nSet p = o\nMsgBox (o Is p) & (o Is Nothing)", "-10"},
        {"Dim o As New T\nDim b As Boolean\nb = 5\nSet o.Link = o\nMsgBox b & (o.Link Is o)", "True-1"},
    };
    for (const Case &c : cases) {
        host_.journal.clear();
        EXPECT_EQ(Run(c.source), 0) << c.source;
        EXPECT_EQ(Shown(), c.shown) << c.source;
        // A walk over a collection ends with 274, also when the loop is left.
        if (std::strstr(c.source, "Coll")) {
            EXPECT_EQ(host_.Lines("274 Coll").size(), 1u) << c.source;
        }
    }
    host_.journal.clear();
    Run("Dim o As New T\nx = o.Dyn");
    EXPECT_EQ(host_.Lines("270 T DYN").size(), 1u);
    EXPECT_EQ(host_.Lines("263 T 50").size(), 1u);
    host_.journal.clear();
    Run("Dim o As New T\nOn Error Resume Next\nx = o.Last~ Name");
    EXPECT_EQ(host_.Lines("270 T LAST NAME").size(), 1u);
    host_.journal.clear();
    Run("Sub Main\nDim o As New T\no.Opt\nS\nEnd Sub\nSub S(Optional x)\nDim o As New T\no.Opt x\nEnd Sub");
    // An omitted argument: type word 0x80 in its low byte, value 0.
    EXPECT_EQ(host_.Lines("265 T 0400000D 128:0").size(), 2u);
}

TEST_F(ZscriptTest, NamesTheModuleDoesNotKnowGoToTheHost) {
    FakeObject *window = host_.NewObject("T");
    host_.context[3] = window;
    ZsRegisterContextObject(engine_, "CurrentWindow", 3, 0);
    host_.constants["KSRWORKSHEET"] = 17;
    host_.names["RECTANGLE1"] = host_.NewObject("T");
    const uint32_t types[] = {ZS_DT_NONE, ZS_DT_STRING | ZS_DT_BYVAL};
    ZsRegisterGlobalFunction(engine_, "RunKestraneMacro", 21, types, 1);
    ZsValue c{};
    c.type = ZS_TYPE_LONG;
    c.value.long_value = 4;
    ZsRegisterConstant(engine_, "IDM_SORT", &c, ZS_CONSTANT_REGISTERED);
    ASSERT_EQ(Run("CurrentWindow.Zoom(100)\nCurrentWindow.DeleteFile \"f\", FALSE\nCurrentWindow.Browse\n"
                  "MsgBox $KsrWorkSheet & IDM_SORT\nRectangle1.P = 2\nRunKestraneMacro(\"Mac\")"),
              0);
    EXPECT_EQ(Shown(), "174");
    EXPECT_EQ(host_.Lines("14 3").size(), 3u);
    EXPECT_EQ(host_.Lines("270 T ZOOM").size(), 1u);
    EXPECT_EQ(host_.Lines("34 KSRWORKSHEET").size(), 1u);
    EXPECT_TRUE(host_.Lines("34 IDM_SORT").empty()) << "a registered constant does not ask the host";
    EXPECT_EQ(host_.Lines("259 RECTANGLE1").size(), 1u);
    EXPECT_EQ(host_.Lines("264 T 1 3:2").size(), 1u);
    EXPECT_EQ(host_.Lines("27 21 8:Mac").size(), 1u);
}

TEST_F(ZscriptTest, BuiltInStatementsAskTheHost) {
    host_.message_box_answer = 6;
    host_.input_answer = "typed";
    ASSERT_EQ(Run("MessageBox \"m\", 4, \"t\"\nx = MsgBox(\"q\")\nSendKeys \"{ENTER}\", True\nBeep\nDoEvents\n"
                  "MsgBox x & InputBox(\"p\")"),
              0);
    EXPECT_EQ(Shown(), "m|q|6typed");
    std::vector<std::string> want = {"26 m|4|t", "26 q|0|", "40 {ENTER} -1", "beep",
                                     "doevents", "25 p",    "26 6typed|0|"};
    EXPECT_EQ(host_.journal, want);
}

// The poll: every 151 procedure calls and loop back-edges; a stop answer
// ends the run and releases what it held.
TEST_F(ZscriptTest, PollsComeEvery151StepsAndStopEndsTheRun) {
    struct Poll {
        const char *source;
        int32_t polls;
    } cases[] = {
        {"For i = 1 To 151 : Next", 0}, // 150 back-edges
        {"For i = 1 To 152 : Next", 1},
        {"For i = 1 To 303 : Next", 2},
        {"Sub Main\nFor i = 1 To 76 : S : Next\nEnd Sub\nSub S\nEnd Sub", 1}, // 75 back-edges + 76 calls
    };
    for (const Poll &p : cases) {
        host_.polls = 0;
        EXPECT_EQ(Run(p.source), 0) << p.source;
        EXPECT_EQ(host_.polls, p.polls) << p.source;
    }
    host_.polls = 0;
    host_.stop_at_poll = 151;
    EXPECT_EQ(Run("Dim o As New T\nDo : Loop"), ZS_STATUS_STOPPED);
    EXPECT_EQ(host_.polls, 151);
    EXPECT_EQ(host_.Lines("262 T").size(), 1u);
    host_.stop_at_poll = 0;
    EXPECT_EQ(Run("On Error Resume Next\nMsgBox \"again\""), 0);
    EXPECT_EQ(Shown(), "again");
}

TEST_F(ZscriptTest, LimitsGiveTheirErrorsAndLeaveTheEngineUsable) {
    std::string deep;
    for (int i = 0; i < 1000; ++i)
        deep += "If 1 Then\n";
    for (int i = 0; i < 1000; ++i)
        deep += "End If\n";
    EXPECT_EQ(Compile("Sub Main\n" + deep + "End Sub\n"), ZS_ERR_NESTING_TOO_DEEP);
    EXPECT_EQ(Compile("Sub Main\nx = " + std::string(300, '(') + "1" + std::string(300, ')') + "\nEnd Sub"),
              ZS_ERR_NESTING_TOO_DEEP);
    std::string chain = "1";
    for (int i = 0; i < 300; ++i)
        chain += " + 1";
    EXPECT_EQ(Compile("Sub Main\nx = " + chain + "\nEnd Sub"), ZS_ERR_NESTING_TOO_DEEP);
    EXPECT_EQ(Compile("Sub Main\nx = " + std::string(5000, '-') + "1\nEnd Sub"), ZS_ERR_NESTING_TOO_DEEP);
    EXPECT_EQ(Run("Sub Main\nForever\nEnd Sub\nSub Forever\nForever\nEnd Sub"), ZS_ERR_CALL_DEPTH);
    EXPECT_EQ(Run("Sub Main\nDeep 1\nEnd Sub\nSub Deep(n)\nx = ((((((((n))))))))\nDeep n + 1\nEnd Sub"),
              ZS_ERR_CALL_DEPTH);
    EXPECT_EQ(Run("MsgBox \"still here\""), 0);
    EXPECT_EQ(Shown(), "still here");
    // A search whose text and pattern almost match everywhere takes time in
    // proportion to their lengths, not to their product.
    EXPECT_EQ(Run("s = \"a\"\nFor i = 1 To 18 : s = s & s : Next\nMsgBox InStr(s, Left(s, 131072) & \"b\")"), 0);
    EXPECT_EQ(Shown(), "0");

    // With the call-depth limit out of reach, the native stack's guard stops
    // the recursion all the same.
    ZsLimits high{0, 0, 1000000, 0, 0, 0};
    Restart(high);
    EXPECT_EQ(Run("Sub Main\nForever\nEnd Sub\nSub Forever\nForever\nEnd Sub"), ZS_ERR_CALL_DEPTH);

    ZsLimits small{64, 10, 8, 1000, 100, 151};
    Restart(small);
    EXPECT_EQ(Compile("Sub Main\n" + std::string(100, '\'') + "\nEnd Sub"), ZS_ERR_SOURCE_TOO_LARGE);
    EXPECT_EQ(Run("s = \"ab\"\nDo : s = s & s : Loop"), ZS_ERR_STRING_TOO_LONG);
    EXPECT_EQ(Run("Dim a(100)"), ZS_ERR_ARRAY_TOO_LARGE);
    // Arrays stored in arrays count toward both limits.
    EXPECT_EQ(Run("Dim a(1)\nDo : a(0) = a : a(1) = a : Loop"), ZS_ERR_ARRAY_TOO_LARGE);
    EXPECT_EQ(Run("Dim a(0)\nDo : a(0) = a : Loop"), ZS_ERR_NESTING_TOO_DEEP);
    EXPECT_EQ(Run("Dim a(99)"), 0);
}

// A host runs a procedure with its own cells: a text by value, a Long by
// reference that comes back changed, and a Function's value.
TEST_F(ZscriptTest, HostRunsAProcedureWithItsCells) {
    const char *text = "Function F(s As String, n As Long)\nn = n + Len(s)\nF = s & \"!\"\nEnd Function\n";
    ZsModule *m = nullptr;
    ASSERT_EQ(ZsCompile(engine_, "m", text, static_cast<uint32_t>(std::strlen(text)), 0, 0, nullptr, nullptr, &m), 0);
    ZsProcedureInfo info{};
    ASSERT_EQ(ZsProcedureInfoAt(m, ZsFindProcedure(m, "f"), &info), 0);
    EXPECT_STREQ(info.name, "F");
    EXPECT_EQ(info.is_function, 1);
    EXPECT_EQ(info.param_count, 2);
    ZsValue n{};
    n.type = ZS_TYPE_LONG;
    n.value.long_value = 10;
    ZsValue args[2] = {};
    args[0].type = ZS_TYPE_STRING;
    args[0].value.text = ZsStringCreate("abc", -1);
    args[1].type = ZS_TYPE_BYREF | ZS_TYPE_LONG;
    args[1].value.target = &n;
    ZsValue result{};
    EXPECT_EQ(ZsRun(engine_, m, 0, args, 2, &result), 0);
    EXPECT_EQ(n.value.long_value, 13);
    ASSERT_EQ(result.type, ZS_TYPE_STRING);
    EXPECT_STREQ(ZsStringText(result.value.text), "abc!");
    EXPECT_EQ(ZsRun(engine_, m, 0, args, 1, nullptr), ZS_ERR_ARGUMENT_NOT_OPTIONAL);
    EXPECT_EQ(ZsRun(engine_, m, 5, args, 2, nullptr), ZS_STATUS_BAD_ARGUMENT);
    ZsValueClear(&result);
    ZsValueClear(&args[0]);
    ZsModuleRelease(m);
}

TEST_F(ZscriptTest, CompileErrorsCarryTheirLine) {
    struct Bad {
        const char *source;
        int32_t line;
        int32_t number;
    } cases[] = {
        {"Sub Main\nx = (1\nEnd Sub", 2, ZS_ERR_SYNTAX},
        {"Sub Main\n\nGoTo nowhere\nEnd Sub", 3, ZS_ERR_UNDEFINED_LABEL},
        {"Sub A\nEnd Sub\nSub A\nEnd Sub", 3, ZS_ERR_DUPLICATE},
        {"Sub Main\nFor i = 1 To 2\nEnd Sub", 3, ZS_ERR_SYNTAX},
        {"x = 1", 1, ZS_ERR_SYNTAX},
        {"Sub Main\nx = \"open\nEnd Sub", 2, ZS_ERR_SYNTAX},
        {"Sub Main\nIf 1 Then If 1 Then\nEnd If\nEnd Sub", 2, ZS_ERR_SYNTAX},
    };
    for (const Bad &b : cases) {
        compile_line_ = 0;
        EXPECT_EQ(Compile(b.source), b.number) << b.source;
        EXPECT_EQ(compile_line_, b.line) << b.source;
    }
}

TEST(ZscriptRunTest, RunsAFileAndPrintsWhatItShows) {
    int status = -1;
    std::string out =
        testkit::RunCommand(testkit::BuildBinDir() + "/zscript-run " ZSCRIPT_TEST_DATA "/hello.zss", &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(out, "Hello 5\n");
}

} // namespace
