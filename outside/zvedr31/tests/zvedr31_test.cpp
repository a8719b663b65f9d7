// The edit-control library stand-in, loaded by name as the chart engine
// loads it: its class exists while the module is loaded, texts go in and
// out as UTF-16, selections in both forms.
#include <gtest/gtest.h>

#include <cstdint>

#include "outside/zvedr31/zvedr31.h"
#include "platform/kernel/module.h"
#include "platform/testkit/testkit.h"
#include "platform/user/controls/controls.h"
#include "platform/user/messages.h"
#include "platform/user/window.h"

namespace {

class EditLibrary : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(testkit::CopyFromBuild("zvedr31.so"));
        module_ = LoadLibraryA("ZVEDR31.DLL");
        ASSERT_TRUE(module_);
        edit_ = CreateWindowExA(0, ZSED_CLASS, "", WS_BORDER, 0, 0, 200, 30, HWND(), HMENU(), HINSTANCE(), nullptr);
        ASSERT_TRUE(bool(edit_));
    }
    void TearDown() override {
        if (edit_)
            DestroyWindow(edit_);
        FreeLibrary(module_);
    }
    LRESULT Send(UINT message, WPARAM wp = 0, LPARAM lp = 0) { return SendMessageA(edit_, message, wp, lp); }

    HMODULE module_{};
    HWND edit_{};
};

TEST_F(EditLibrary, TextsGoInAndOutAsUtf16) {
    const uint16_t text[] = {'G', 0xFC, 0xDF, 'e', 0}; // G, u umlaut, sharp s, e
    Send(ZSED_SETTEXT, 0, LPARAM(text));
    EXPECT_EQ(Send(EM_GETMODIFY), 0);
    char ansi[16] = {};
    GetWindowTextA(edit_, ansi, sizeof ansi);
    EXPECT_STREQ(ansi, "G\xFC\xDF"
                       "e");
    uint16_t back[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    EXPECT_EQ(Send(ZSED_GETTEXT, sizeof back, LPARAM(back)), 4);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(back[i], text[i]) << i;
    // A short buffer takes what fits and stays terminated.
    uint16_t small[3] = {1, 1, 1};
    EXPECT_EQ(Send(ZSED_GETTEXT, sizeof small, LPARAM(small)), 2);
    EXPECT_EQ(small[1], 0xFC);
    EXPECT_EQ(small[2], 0);
}

TEST_F(EditLibrary, SelectionsInThePackedAndThePlatformForm) {
    SetWindowTextA(edit_, "abcdefgh");
    struct Case {
        const char *form;
        WPARAM wp;
        LPARAM lp;
        uint32_t start, end;
    } cases[] = {
        {"packed 2 to 5", 0, LPARAM(0x00050002), 2, 5},
        {"packed all", 0, LPARAM(0xFFFF0000u), 0, 8},
        {"packed caret at 255", 0, LPARAM(0x00FF00FF), 8, 8},
        {"platform 1 to 3", 1, 3, 1, 3},
        {"platform all", 0, -1, 0, 8},
        {"platform 0 to 4", 0, 4, 0, 4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.form);
        Send(ZSED_SETSEL, c.wp, c.lp);
        const uint32_t packed = uint32_t(Send(EM_GETSEL));
        EXPECT_EQ(packed & 0xFFFF, c.start);
        EXPECT_EQ(packed >> 16, c.end);
    }
}

} // namespace

TEST_F(EditLibrary, LengthAndTheCellEditorsAlignment) {
    const uint16_t text[] = {'1', ',', '2', 0xFC, 0};
    Send(ZSED_SETTEXT, 0, LPARAM(text));
    EXPECT_EQ(Send(ZSED_GETLENGTH), 4);
    Send(ZSED_SETTEXT, 0, LPARAM(reinterpret_cast<const uint16_t *>(u"")));
    EXPECT_EQ(Send(ZSED_GETLENGTH), 0);
    // The option is kept: each setting answers the one before.
    EXPECT_EQ(Send(ZSED_ALIGNMENT, 3), 0);
    EXPECT_EQ(Send(ZSED_ALIGNMENT, 0), 3);
}
