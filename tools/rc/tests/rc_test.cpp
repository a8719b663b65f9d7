// The resource compiler: what scripts compile to, and the messages for bad
// scripts (file, line, and a non-zero exit from the program).
#include "tools/rc/compiler.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/base/error.h"
#include "platform/res/resimage.h"
#include "platform/testkit/programs.h"
#include "platform/testkit/testkit.h"

namespace {

using kst::res::ResKey;

rc::Result Compile(const std::string &text) {
    return rc::CompileText(text, testkit::TempDir() + "/test.rc", rc::Options{});
}

std::string Data(const rc::Result &r, uint16_t type, uint16_t id) {
    ResKey t, i;
    t.ordinal = type;
    i.ordinal = id;
    kst::res::ResourceSpan span;
    if (kst::res::FindInImage(r.image.data(), r.image.size(), t, i, kst::res::kAnyLanguage, &span) != 0)
        return "<missing>";
    return std::string(reinterpret_cast<const char *>(r.image.data() + span.offset), span.size);
}

std::string String(const rc::Result &r, uint32_t id) {
    const uint8_t *text;
    size_t length;
    if (kst::res::StringFromImage(r.image.data(), r.image.size(), id, &text, &length) != 0)
        return "<missing>";
    return std::string(reinterpret_cast<const char *>(text), length);
}

TEST(Rc, CompilesDataItemsExpressionsAndStrings) {
    rc::Result r = Compile("#define BASE 0x100\n"
                           "#define TWICE (BASE * 2)\n"
                           "#if defined(BASE) && TWICE == 512\n"
                           "#define OK 1\n"
                           "#else\n"
                           "#error not taken\n"
                           "#endif\n"
                           "STRINGTABLE DISCARDABLE { BASE + 1, \"a\"\"b\\tc\\x41\\101\" 0 \"zero\" }\n"
                           "TWICE RCDATA { BYTE -1, BYTE 0xFF, WORD 1 << 15, 7, 7L, DWORD ~0, \"s\\0\" }\n"
                           "1 RCDATA BEGIN END\n"
                           "2 500 { 010, (3 + 4) * 2 % 5 | 0x10, -32768 }\n");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(String(r, 0x101), "a\"b\tcAA");
    EXPECT_EQ(String(r, 0), "zero");
    EXPECT_EQ(Data(r, 10, 512), std::string("\xFF\xFF\x00\x80\x07\x00\x07\x00\x00\x00\xFF\xFF\xFF\xFFs\0", 16));
    EXPECT_EQ(Data(r, 10, 1), "");
    EXPECT_EQ(Data(r, 500, 2), std::string("\x08\x00\x14\x00\x00\x80", 6));
}

TEST(Rc, AcceleratorTablesAreEntriesOfFlagsKeyAndCommand) {
    rc::Result r = Compile("#define IDM_GO 300\n"
                           "7 ACCELERATORS { \"^c\", 0x101\n 0x74, IDM_GO, VIRTKEY, ALT, SHIFT, CONTROL, NOINVERT\n"
                           " \"q\", 2, ASCII, ALT }\n");
    ASSERT_TRUE(r.ok) << r.error;
    const uint8_t want[] = {0x00, 0, 0x03, 0, 0x01, 0x01, // control-C
                            0x1F, 0, 0x74, 0, 0x2C, 0x01, // F5 with every modifier
                            0x10, 0, 'q',  0, 0x02, 0};   // alt-q
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(want), sizeof want), Data(r, 9, 7));
}

TEST(Rc, MenusAreLevelsOfItems) {
    rc::Result r = Compile("3 MENU { POPUP \"&F\" { MENUITEM \"&O\", 0x101, CHECKED GRAYED\n MENUITEM SEPARATOR }\n"
                           " MENUITEM \"H\", 2, HELP }\n");
    ASSERT_TRUE(r.ok) << r.error;
    const uint8_t want[] = {2,    0,                          // two items
                            0x10, 0,    0, 0, 2, 0, '&', 'F', // POPUP "&F"
                            2,    0,                          //   two items
                            0x09, 0,    1, 1, 2, 0, '&', 'O', //   checked, grayed, 0x101
                            0x00, 8,    0, 0, 0, 0,           //   separator
                            0x00, 0x40, 2, 0, 1, 0, 'H'};     // help item 2
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(want), sizeof want), Data(r, 4, 3));
}

TEST(Rc, IncludesHeadersOfIdsOnce) {
    ASSERT_TRUE(testkit::WriteFile(testkit::TempDir() + "/inc/ids.h",
                                   "#pragma once\n#define IDS_A 5 /* five */\n#define IDR_B 6\n"));
    ASSERT_TRUE(testkit::WriteFile(testkit::TempDir() + "/guarded.h",
                                   "#ifndef GUARDED_H\n#define GUARDED_H\n#define IDS_C 7\n#endif\n"));
    rc::Options options;
    options.include_dirs.push_back(testkit::TempDir() + "/inc");
    rc::Result r = rc::CompileText("#include \"ids.h\"\n#include \"ids.h\"\n"
                                   "#include \"guarded.h\"\n#include \"guarded.h\"\n"
                                   "STRINGTABLE { IDS_A \"five\" IDS_C \"seven\" }\nIDR_B RCDATA { 1 }\n",
                                   testkit::TempDir() + "/main.rc", options);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(String(r, 5), "five");
    EXPECT_EQ(String(r, 7), "seven");
    EXPECT_EQ(Data(r, 10, 6), std::string("\1\0", 2));
    ASSERT_EQ(r.inputs.size(), 3u) << "the script and each header once";
}

TEST(Rc, HeadersSharedWithCodeContributeOnlyTheirDirectives) {
    ASSERT_TRUE(testkit::WriteFile(testkit::TempDir() + "/shared.h",
                                   "#pragma once\n"
                                   "#define IDS_TITLE 12\n"
                                   "#ifndef RC_INVOKED\n"
                                   "#error only the resource compiler defines RC_INVOKED\n"
                                   "#endif\n"
                                   "struct Table { int v[2]; double d = 1.5e3; char c = '\"'; };\n"
                                   "static const char *kName = L\"x\" \"y\\q\";\n"
                                   "int Lookup(int id) [[deprecated]]; int a = b ? c : d; $ @ \xE9\n"));
    rc::Result r = Compile("#include \"shared.h\"\nSTRINGTABLE { IDS_TITLE \"Title\" }\n");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(String(r, 12), "Title");
}

TEST(Rc, BadScriptsGiveLineAndReason) {
    struct Case {
        const char *script;
        int line;
        const char *message;
    };
    const Case cases[] = {
        {"STRINGTABLE\nBEGIN\n  1 \"a\"\n  2 3\nEND\n", 4, "expected the text of string 2"},
        {"STRINGTABLE { 1 \"a\"\n 1 \"b\" }\n", 2, "string id 1 is already defined at line 1"},
        {"\n1 RCDATA { 1 2 }\n", 2, "expected ','"},
        {"1 RCDATA { 70000 }\n", 1, "word value"},
        {"1 RCDATA { BYTE 256 }\n", 1, "byte value 256 is out of range"},
        {"0 RCDATA { 1 }\n", 1, "resource id 0 is out of range"},
        {"1 RCDATA { 1 }\n\n1 RCDATA { 2 }\n", 3, "already defined at line 1"},
        {"1 RCDATA {\n 1,\n", 3, "missing END or '}'"},
        {"1 RCDATA { \"abc }\n", 1, "unterminated string"},
        {"1 RCDATA { \"\\q\" }\n", 1, "unknown escape \\q"},
        {"1 RCDATA { L\"wide\" }\n", 1, "wide strings"},
        {"1 RCDATA { 1 / 0 }\n", 1, "division by zero"},
        {"1 RCDATA { UNDEFINED }\n", 1, "'UNDEFINED' is not a defined number"},
        {"1 RCDATA { 0x }\n", 1, "hexadecimal digits expected"},
        {"1 RCDATA { 99999999999 }\n", 1, "does not fit in 32 bits"},
        {"1 6 { 1 }\n", 1, "use STRINGTABLE"},
        {"1 ICON \"a.ico\"\n", 1, "ICON resources are not supported yet"},
        {"1 RCDATA \"file.bin\"\n", 1, "separate file"},
        {"/* open\n\n", 1, "unterminated comment"},
        {"#include \"nowhere.h\"\n", 1, "included file \"nowhere.h\" not found"},
        {"#define F(x) x\n", 1, "function-like macro F"},
        {"\n#if 1\n1 RCDATA { 1 }\n", 2, "#if without #endif"},
        {"#endif\n", 1, "#endif without #if"},
        {"#frobnicate\n", 1, "unknown directive #frobnicate"},
        {"#error stop here\n", 1, "#error stop here"},
        {"1 RCDATA { 1 } @\n", 1, "unexpected character '@'"},
        {"END\n", 1, "unexpected END"},
        {"LANGUAGE 9\n", 2, "expected ','"},
        {"STRINGTABLE { 70000 \"x\" }\n", 1, "string id 70000 is out of range"},
        {"1 ACCELERATORS { \"ab\", 1 }\n", 1, "one character or ^ and a letter"},
        {"1 ACCELERATORS { \"^1\", 1 }\n", 1, "must be followed by a letter"},
        {"1 ACCELERATORS {\n \"a\", 1, SHIFT }\n", 2, "SHIFT and CONTROL need VIRTKEY"},
        {"1 ACCELERATORS { 65, 1, VIRTKEY, ASCII }\n", 1, "both ASCII and VIRTKEY"},
        {"1 ACCELERATORS { 65, 1, WINKEY }\n", 1, "expected an accelerator option"},
        {"1 ACCELERATORS { }\n", 1, "at least one entry"},
        {"1 MENU {\n MENUITEM \"a\" }\n", 2, "expected ','"},
        {"1 MENU { ITEM \"a\", 1 }\n", 1, "expected MENUITEM or POPUP"},
        {"1 MENU { POPUP \"a\" { MENUITEM \"b\", 1 }\n", 2, "missing END or '}' at the end of the menu"},
    };
    for (const Case &c : cases) {
        rc::Result r = Compile(c.script);
        EXPECT_FALSE(r.ok) << c.script;
        std::string want = "test.rc:" + std::to_string(c.line) + ": error: ";
        EXPECT_NE(r.error.find(want), std::string::npos) << c.script << "\n  got: " << r.error;
        EXPECT_NE(r.error.find(c.message), std::string::npos) << c.script << "\n  got: " << r.error;
    }
}

TEST(Rc, ErrorsInIncludedFilesNameThatFile) {
    ASSERT_TRUE(testkit::WriteFile(testkit::TempDir() + "/bad.h", "#define A 1\n#define B (\n"));
    rc::Result r = Compile("#include \"bad.h\"\n1 RCDATA { B }\n");
    ASSERT_FALSE(r.ok);
    EXPECT_NE(r.error.find("test.rc:2: error: expected a number but found '}'"), std::string::npos) << r.error;
    ASSERT_TRUE(testkit::WriteFile(testkit::TempDir() + "/bad2.h", "\n\n#if\n#endif\n"));
    r = Compile("#include \"bad2.h\"\n");
    EXPECT_NE(r.error.find("bad2.h:3: error: #if without an expression"), std::string::npos) << r.error;
}

// Runs the compiler program; its exit status, with stderr in *output.
int RunKstrc(const std::string &args, std::string *output) {
    int status = -1;
    *output = testkit::RunCommand(std::string(KSTRC_PATH) + " " + args + " 2>&1", &status);
    return status;
}

TEST(RcProgram, ExitsNonZeroWithMessageAndLeavesNoOutput) {
    const std::string dir = testkit::TempDir();
    ASSERT_TRUE(testkit::WriteFile(dir + "/bad.rc", "1 RCDATA { 1 }\n\n2 RCDATA { 1, , }\n"));
    std::string out;
    EXPECT_EQ(RunKstrc("-o " + dir + "/bad.res " + dir + "/bad.rc", &out), 1);
    EXPECT_NE(out.find("bad.rc:3: error: expected a number"), std::string::npos) << out;
    EXPECT_FALSE(std::filesystem::exists(dir + "/bad.res"));

    ASSERT_TRUE(testkit::WriteFile(dir + "/good.rc", "#include \"" RC_TEST_DATA "/ids.h\"\n"
                                                     "STRINGTABLE { IDS_GREETING \"hi\" }\n"));
    EXPECT_EQ(RunKstrc("-o " + dir + "/good.res --depfile " + dir + "/good.d " + dir + "/good.rc", &out), 0) << out;
    EXPECT_TRUE(std::filesystem::exists(dir + "/good.res"));
    std::string dep;
    ASSERT_EQ(RunKstrc("--no-such-option x.rc", &dep), 2);
    EXPECT_EQ(RunKstrc(dir + "/missing.rc -o " + dir + "/m.res", &out), 1);
    EXPECT_NE(out.find("cannot open the script"), std::string::npos) << out;
}

} // namespace
