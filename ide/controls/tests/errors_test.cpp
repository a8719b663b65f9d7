// Script errors: codes and texts raised into an environment, showing one,
// the window disabler and its counted handles.
#include <gtest/gtest.h>

#include <string>

#include "ide/controls/holders.h"
#include "ide/controls/tests/controls_fixture.h"
#include "platform/res/resource.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/dialog.h"
#include "platform/user/window.h"

namespace controls_test {
namespace {

std::string LanguageString(const Extension &ext, uint32_t id) {
    char buffer[512] = {};
    int n = LoadStringA(ext.language_module(), id, buffer, sizeof buffer);
    return std::string(buffer, n > 0 ? static_cast<size_t>(n) : 0);
}

TEST(ScriptErrors, CodesAndTextsFollowTheTable) {
    const Extension &ext = LoadExtension();
    ASSERT_EQ(ext.set_international("EN"), 1);
    struct Case {
        int32_t code;
        const char *text;
        int32_t stored;
        uint32_t string_id; // 0: the given text
    };
    const Case cases[] = {{504, nullptr, 5, 13104},       {5, nullptr, 5, 13102},
                          {173, "own", 173, 0},           {12517, nullptr, 12517, 13109},
                          {13112, nullptr, 13112, 13112}, {13019, nullptr, 13019, 13019}};
    for (const Case &c : cases) {
        Environment *ev = SOM_CreateLocalEnvironment();
        ext.raise(ev, c.code, c.text, false);
        auto *info = static_cast<ZSXErrorInfo *>(somExceptionValue(ev));
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(ev->major, USER_EXCEPTION);
        EXPECT_EQ(info->code, c.stored) << c.code;
        EXPECT_EQ(info->isError, 1);
        std::string want = c.string_id ? LanguageString(ext, c.string_id) : c.text;
        EXPECT_FALSE(want.empty());
        EXPECT_EQ(somExceptionId(ev), want) << c.code;
        SOM_DestroyLocalEnvironment(ev);
    }
    // A code with no string anywhere keeps its code and says so.
    Environment *ev = SOM_CreateLocalEnvironment();
    ext.raise(ev, 31999, nullptr, true);
    EXPECT_STREQ(somExceptionId(ev), "Unknown exception");
    EXPECT_EQ(static_cast<ZSXErrorInfo *>(somExceptionValue(ev))->isError, 0);
    SOM_DestroyLocalEnvironment(ev);
}

TEST(ScriptErrors, AnExceptionWithoutATextShowsString2003) {
    const Extension &ext = LoadExtension();
    ASSERT_EQ(ext.set_international("EN"), 1);
    auto show =
        reinterpret_cast<void (*)(Environment *, const char *, HWND)>(GetProcAddress(ext.module, "showScriptError"));
    ASSERT_NE(show, nullptr);
    Environment *ev = SOM_CreateLocalEnvironment();
    auto *info = static_cast<ZSXErrorInfo *>(ZSSOMCalloc(1, sizeof(ZSXErrorInfo)));
    info->code = 31999;
    somSetException(ev, USER_EXCEPTION, "", info);
    std::string shown;
    testkit::Respond("read the box", [&] {
        shown = testkit::ControlText(0xFFFF);
        testkit::PressButton(IDOK);
    });
    show(ev, "Title", nullptr);
    EXPECT_EQ(shown, LanguageString(ext, 2003));
    EXPECT_EQ(ev->major, USER_EXCEPTION) << "the exception stays";
    SOM_DestroyLocalEnvironment(ev);
}

HWND TopWindow() {
    return CreateWindowExA(0, "STATIC", "w", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr, nullptr,
                           nullptr);
}

TEST(WindowDisabler, AWindowDisabledBeforeStaysDisabled) {
    HWND before = TopWindow(), other = TopWindow(), exempt = TopWindow();
    EnableWindow(before, FALSE);
    {
        ZCWindowDisabler disabler(exempt, nullptr);
        EXPECT_FALSE(IsWindowEnabled(other));
        EXPECT_TRUE(IsWindowEnabled(exempt));
    }
    EXPECT_TRUE(IsWindowEnabled(other));
    EXPECT_FALSE(IsWindowEnabled(before));
    EXPECT_TRUE(IsWindowEnabled(exempt));
    for (HWND w : {before, other, exempt})
        DestroyWindow(w);
}

TEST(CountedHandle, CopiedTwiceDestroyedThreeTimesDestroysOnce) {
    HWND w = TopWindow();
    EnableWindow(w, FALSE);
    auto *record = new ZCDisabledWindow;
    record->window = w;
    record->wasEnabled = true; // its destruction enables the window
    {
        auto *first = new ZCCountedHandle(record);
        auto *second = new ZCCountedHandle(*first);
        auto *third = new ZCCountedHandle(*second);
        delete first;
        delete second;
        EXPECT_FALSE(IsWindowEnabled(w));
        EXPECT_EQ(third->get(), record);
        delete third;
    }
    EXPECT_TRUE(IsWindowEnabled(w));
    DestroyWindow(w);
}

TEST(ValueHolders, CopiesFollowTheirRules) {
    ZCPropertyValue none;
    none.name = IString("Caption");
    none.tag = 7;
    none.value = 99; // not a value: hasValue is false
    ZCPropertyValue copy(none);
    EXPECT_FALSE(copy.hasValue);
    EXPECT_EQ(copy.value, 0u);
    EXPECT_STREQ(copy.name.c_str(), "Caption");
    EXPECT_EQ(copy.tag, 7);

    ZCNumberText n(12);
    n.text = IString("stale");
    ZCNumberText m(n);
    EXPECT_STREQ(m.text.c_str(), "12");

    ZCControlEntry e;
    e.env = somGetGlobalEnvironment();
    e.name = IString("Button1");
    e.kind = 3;
    ISequence<ZCControlEntry> entries;
    entries.addAsLast(e);
    const ZCControlEntry &kept = entries.elementAtPosition(1);
    EXPECT_TRUE(kept.name.empty());
    EXPECT_TRUE(kept.ownsEnv);
    EXPECT_NE(kept.env, e.env);
    EXPECT_EQ(kept.kind, 3);
}

} // namespace
} // namespace controls_test
