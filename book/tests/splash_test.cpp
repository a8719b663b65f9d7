// The splash screen: the built-in picture, a picture named in the registry
// (through the checked reader, the built-in one when it is unusable), and
// its removal when the focus goes to another window.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "alm32b/globals.h"
#include "book/pages/splash.h"
#include "platform/kernel/module.h"
#include "platform/kernel/registry.h"
#include "platform/testkit/testkit.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/input.h"
#include "platform/user/window.h"
#include "vyiso32/vyiso32.h"

namespace {

constexpr char kSplashKey[] = "Software\\Zorva\\Almerind\\97.1\\Components\\Splash";
constexpr char kProductKey[] = "Software\\Zorva\\Almerind\\97.1";
char g_bookClass[] = "VoDoza";

// A 24-bit BMP file of width x height, all one colour.
std::vector<unsigned char> Bmp(int width, int height) {
    int stride = (width * 3 + 3) / 4 * 4;
    std::vector<unsigned char> out(54 + stride * height, 0x80);
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out[at + i] = static_cast<unsigned char>(v >> (8 * i));
    };
    out[0] = 'B';
    out[1] = 'M';
    put32(2, static_cast<uint32_t>(out.size()));
    put32(6, 0);
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<uint32_t>(width));
    put32(22, static_cast<uint32_t>(height));
    out[26] = 1;
    out[27] = 0;
    out[28] = 24;
    out[29] = 0;
    for (size_t i = 30; i < 54; ++i)
        out[i] = 0;
    return out;
}

class BookSplash : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(testkit::CopyFromBuild("alm32ben.res"));
        ASSERT_TRUE(testkit::CopyFromBuild("zvbubr12.so"));
        module_ = LoadLibraryA("ALM32BEN.DLL");
        ASSERT_TRUE(module_);
        g.hResources = module_;
        g.pszWindowClass = g_bookClass;
        directory_ = testkit::TempDir();
    }
    void TearDown() override {
        SplashClear();
        RegDeleteKeyA(HKEY_LOCAL_MACHINE, kSplashKey);
        g.hResources = HINSTANCE();
        FreeLibrary(module_);
        PlClearError();
    }
    void Settings(const std::string &file, const std::vector<unsigned char> &bytes) {
        std::FILE *f = std::fopen((directory_ + "/" + file).c_str(), "wb");
        ASSERT_TRUE(f);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
        HKEY key{};
        ASSERT_EQ(RegCreateKeyA(HKEY_LOCAL_MACHINE, kSplashKey, &key), 0);
        const char tag[] = "Our Tag";
        RegSetValueExA(key, "Product_Tag", 0, REG_SZ, reinterpret_cast<const BYTE *>(tag), sizeof tag);
        RegSetValueExA(key, "File_24Bits", 0, REG_SZ, reinterpret_cast<const BYTE *>(file.c_str()),
                       static_cast<DWORD>(file.size() + 1));
        RegCloseKey(key);
        ASSERT_EQ(RegCreateKeyA(HKEY_LOCAL_MACHINE, kProductKey, &key), 0);
        RegSetValueExA(key, "Path", 0, REG_SZ, reinterpret_cast<const BYTE *>(directory_.c_str()),
                       static_cast<DWORD>(directory_.size() + 1));
        RegCloseKey(key);
    }
    static SIZE Size(HWND w) {
        RECT r{};
        GetWindowRect(w, &r);
        return SIZE{r.right - r.left, r.bottom - r.top};
    }
    HMODULE module_{};
    std::string directory_;
};

TEST_F(BookSplash, TheBuiltInPictureShowsAndGoes) {
    HWND w = SplashStart(HINSTANCE(), HINSTANCE());
    ASSERT_TRUE(w);
    EXPECT_TRUE(IsWindowVisible(w));
    EXPECT_EQ(Size(w).cx, 240);
    EXPECT_EQ(Size(w).cy, 150);
    EXPECT_EQ(GetWindowLongA(w, 0), 0);
    testkit::PumpUntilIdle();
    EXPECT_EQ(SplashClear(), 1);
    EXPECT_FALSE(IsWindow(w));
    EXPECT_EQ(SplashClear(), 1);
}

TEST_F(BookSplash, APictureNamedInTheRegistryIsUsedWhenItReads) {
    Settings("ours.bmp", Bmp(100, 60));
    HWND w = SplashStart(HINSTANCE(), HINSTANCE());
    ASSERT_TRUE(w);
    EXPECT_EQ(Size(w).cx, 100);
    EXPECT_EQ(Size(w).cy, 60);
    EXPECT_EQ(GetWindowLongA(w, 0), 1);
    testkit::PumpUntilIdle();
}

TEST_F(BookSplash, AnUnreadablePictureFallsBackToTheBuiltInOne) {
    std::vector<unsigned char> bad = Bmp(100, 60);
    bad.resize(70); // pixels cut off
    Settings("bad.bmp", bad);
    HWND w = SplashStart(HINSTANCE(), HINSTANCE());
    ASSERT_TRUE(w);
    EXPECT_EQ(Size(w).cx, 240);
    EXPECT_EQ(GetWindowLongA(w, 0), 0);
    EXPECT_FALSE(PlIsErrorPending());
}

TEST_F(BookSplash, FocusGoingElsewhereRemovesIt) {
    HWND w = SplashStart(HINSTANCE(), HINSTANCE());
    ASSERT_TRUE(w);
    HWND other =
        CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, HWND(), HMENU(), HINSTANCE(), nullptr);
    SetFocus(w);
    SetFocus(other);
    testkit::PumpUntilIdle();
    EXPECT_FALSE(IsWindow(w));
    DestroyWindow(other);
}

} // namespace
