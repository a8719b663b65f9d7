// The resource compiler's dialogs: DIALOG and DIALOGEX compile to the dialog
// template layout, byte for byte, and bad dialog scripts say where and why.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/res/resimage.h"
#include "platform/testkit/testkit.h"
#include "tools/rc/compiler.h"

namespace {

rc::Result Compile(const std::string &text) {
    return rc::CompileText(text, testkit::TempDir() + "/test.rc", rc::Options{});
}

std::vector<uint8_t> Dialog(const rc::Result &r, uint16_t id) {
    kst::res::ResKey t, i;
    t.ordinal = 5;
    i.ordinal = id;
    kst::res::ResourceSpan span;
    if (kst::res::FindInImage(r.image.data(), r.image.size(), t, i, kst::res::kAnyLanguage, &span) != 0)
        return {};
    return std::vector<uint8_t>(r.image.begin() + span.offset, r.image.begin() + span.offset + span.size);
}

// Builds the expected bytes.
struct Bytes {
    std::vector<uint8_t> b;
    Bytes &W(uint32_t v) {
        b.push_back(static_cast<uint8_t>(v));
        b.push_back(static_cast<uint8_t>(v >> 8));
        return *this;
    }
    Bytes &D(uint32_t v) { return W(v & 0xFFFF).W(v >> 16); }
    Bytes &B(uint8_t v) {
        b.push_back(v);
        return *this;
    }
    Bytes &S(const std::string &s) {
        for (char c : s)
            W(static_cast<uint8_t>(c));
        return W(0);
    }
    Bytes &Align() {
        while (b.size() % 4)
            b.push_back(0);
        return *this;
    }
};

TEST(RcDialog, DialogTemplateLayout) {
    rc::Result r = Compile("#define IDC_NAME 101\n"
                           "#define ES_PASSWORD 0x20\n"
                           "#define WS_TABSTOP 0x10000L\n"
                           "7 DIALOG DISCARDABLE 10, 20, 200, 100\n"
                           "STYLE 0x80000000L | 0x00C00000L\n"
                           "CAPTION \"Caf\\xe9 \\x80\"\n"
                           "FONT 8, \"MS Sans Serif\"\n"
                           "BEGIN\n"
                           "  LTEXT \"&Name:\", -1, 5, 6, 40, 8\n"
                           "  EDITTEXT IDC_NAME, 50, 5, 100, 12, ES_PASSWORD | NOT WS_TABSTOP\n"
                           "  CONTROL \"Go\", 1, \"button\", 0x1 | WS_TABSTOP, 150, 80, 40, 14\n"
                           "  CONTROL \"\", 2, \"MyClass\", 0, 0, 0, 1, 1, 0x200\n"
                           "END\n");
    ASSERT_TRUE(r.ok) << r.error;
    Bytes e;
    e.D(0x80C00040).D(0).W(4).W(10).W(20).W(200).W(100).W(0).W(0);
    e.W('C').W('a').W('f').W(0xE9).W(' ').W(0x20AC).W(0);
    e.W(8).S("MS Sans Serif");
    e.Align().D(0x50020000).D(0).W(5).W(6).W(40).W(8).W(0xFFFF).W(0xFFFF).W(0x82).S("&Name:").W(0);
    e.Align().D(0x50800020).D(0).W(50).W(5).W(100).W(12).W(101).W(0xFFFF).W(0x81).W(0).W(0);
    e.Align().D(0x50010001).D(0).W(150).W(80).W(40).W(14).W(1).W(0xFFFF).W(0x80).S("Go").W(0);
    e.Align().D(0x50000000).D(0x200).W(0).W(0).W(1).W(1).W(2).S("MyClass").W(0).W(0);
    EXPECT_EQ(e.b, Dialog(r, 7));
}

TEST(RcDialog, DialogExTemplateLayout) {
    rc::Result r = Compile("9 DIALOGEX 0, 0, 80, 40, 555\n"
                           "CAPTION \"X\"\n"
                           "FONT 8, \"Helv\", 700, 1, 0\n"
                           "MENU 3\n"
                           "BEGIN\n"
                           "  DEFPUSHBUTTON \"OK\", 1, 4, 4, 30, 12, 0, 0, 42\n"
                           "  ICON 12, 3, 40, 4\n"
                           "END\n");
    ASSERT_TRUE(r.ok) << r.error;
    Bytes e;
    e.W(1).W(0xFFFF).D(555).D(0).D(0x80C80040).W(2).W(0).W(0).W(80).W(40);
    e.W(0xFFFF).W(3).W(0).S("X");
    e.W(8).W(700).B(1).B(0).S("Helv");
    e.Align().D(42).D(0).D(0x50010001).W(4).W(4).W(30).W(12).D(1).W(0xFFFF).W(0x80).S("OK").W(0);
    e.Align().D(0).D(0).D(0x50000003).W(40).W(4).W(0).W(0).D(3).W(0xFFFF).W(0x82).W(0xFFFF).W(12).W(0);
    EXPECT_EQ(e.b, Dialog(r, 9));
}

TEST(RcDialog, BadDialogsGiveLineAndReason) {
    struct Case {
        const char *script;
        int line;
        const char *message;
    };
    const Case cases[] = {
        {"1 DIALOG 0, 0, 10\nBEGIN END\n", 2, "expected ','"},
        {"1 DIALOG 0, 0, 10, 99999\n{}\n", 1, "height 99999 is out of range"},
        {"1 DIALOG 0, 0, 10, 10\n{\n WIDGET 1, 2 }\n", 3, "expected a control statement"},
        {"1 DIALOG 0, 0, 10, 10\n{\n PUSHBUTTON \"a\", 1, 2, 3, 4 }\n", 3, "expected ','"},
        {"1 DIALOG 0, 0, 10, 10\nSTYLE NOWHERE\n{}\n", 2, "'NOWHERE' is not a defined number"},
        {"1 DIALOG 0, 0, 10, 10\n{\n EDITTEXT 70000, 0, 0, 1, 1 }\n", 3, "control id 70000 is out of range"},
        {"1 DIALOG 0, 0, 10, 10\n{\n CONTROL \"a\", 1, 5, 0, 0, 0, 1, 1 }\n", 3, "expected the control's class"},
        {"1 DIALOG 0, 0, 10, 10\nFONT 8\n{}\n", 3, "expected ','"},
        {"1 DIALOG 0, 0, 10, 10\n{\n LTEXT \"a\", 1, 0, 0, 1, 1\n", 4, "missing END or '}' at the end of the dialog"},
    };
    for (const Case &c : cases) {
        rc::Result r = Compile(c.script);
        EXPECT_FALSE(r.ok) << c.script;
        std::string want = "test.rc:" + std::to_string(c.line) + ": error: ";
        EXPECT_NE(r.error.find(want), std::string::npos) << c.script << "\n  got: " << r.error;
        EXPECT_NE(r.error.find(c.message), std::string::npos) << c.script << "\n  got: " << r.error;
    }
}

} // namespace
