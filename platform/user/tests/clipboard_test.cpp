// The clipboard: data and its ownership, registered formats, delayed
// rendering, the viewer chain.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/error.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/metafile.h"
#include "platform/kernel/memory.h"
#include "platform/testkit/user_kit.h"
#include "test_util.h"

namespace {

std::vector<std::string> g_log;
std::map<uint32_t, HWND> g_next; // each viewer's successor in the chain

HGLOBAL Text(const char *s) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, std::strlen(s) + 1);
    std::memcpy(GlobalLock(h), s, std::strlen(s) + 1);
    GlobalUnlock(h);
    return h;
}

std::string Read(HANDLE h) {
    HGLOBAL g = HGLOBAL::FromValue(h.Value());
    const char *p = static_cast<const char *>(GlobalLock(g));
    std::string s = p ? p : "<null>";
    GlobalUnlock(g);
    return s;
}

LRESULT CALLBACK ClipProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg < WM_RENDERFORMAT || msg > WM_CHANGECBCHAIN)
        return DefWindowProcA(h, msg, wp, lp);
    char title[32] = {};
    GetWindowTextA(h, title, sizeof title);
    switch (msg) {
    case WM_RENDERFORMAT:
        g_log.push_back(std::string(title) + ":render " + std::to_string(wp));
        SetClipboardData(static_cast<UINT>(wp), Text("rendered"));
        return 0;
    case WM_RENDERALLFORMATS:
        g_log.push_back(std::string(title) + ":renderall");
        if (std::string(title) == "R" && OpenClipboard(h)) {
            SetClipboardData(CF_TEXT, Text("all"));
            CloseClipboard();
        }
        return 0;
    case WM_DESTROYCLIPBOARD:
        g_log.push_back(std::string(title) + ":destroyclipboard");
        return 0;
    case WM_DRAWCLIPBOARD:
        g_log.push_back(std::string(title) + ":draw");
        if (HWND n = g_next[h.Value()])
            SendMessageA(n, msg, wp, lp);
        return 0;
    case WM_CHANGECBCHAIN:
        g_log.push_back(std::string(title) + ":changechain");
        if (HWND::FromValue(static_cast<uint32_t>(wp)) == g_next[h.Value()])
            g_next[h.Value()] = HWND::FromValue(static_cast<uint32_t>(lp));
        else if (HWND n = g_next[h.Value()])
            SendMessageA(n, msg, wp, lp);
        return 0;
    }
    return DefWindowProcA(h, msg, wp, lp);
}

HWND MakeClipWindow(const char *title) {
    static bool registered = false;
    if (!registered) {
        WNDCLASSA wc{};
        wc.lpfnWndProc = ClipProc;
        wc.lpszClassName = "ClipTest";
        RegisterClassA(&wc);
        registered = true;
    }
    return CreateWindowExA(0, "ClipTest", title, WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, HWND(), HMENU(), HINSTANCE(),
                           nullptr);
}

class Clipboard : public ::testing::Test {
  protected:
    void SetUp() override {
        g_log.clear();
        g_next.clear();
        ASSERT_TRUE(OpenClipboard(HWND()));
        EmptyClipboard();
        CloseClipboard();
        g_log.clear();
    }
    void TearDown() override {
        if (OpenClipboard(HWND())) {
            EmptyClipboard();
            CloseClipboard();
        }
    }
};

TEST_F(Clipboard, DataBelongsToTheClipboardAndFormatsEnumerateInOrder) {
    HWND a = MakeClipWindow("A");
    // Nothing works unopened.
    EXPECT_FALSE(SetClipboardData(CF_TEXT, Text("x")));
    EXPECT_EQ(ERROR_CLIPBOARD_NOT_OPEN, static_cast<long>(GetLastError()));
    EXPECT_FALSE(EmptyClipboard());

    ASSERT_TRUE(OpenClipboard(a));
    EXPECT_EQ(a, GetOpenClipboardWindow());
    ASSERT_TRUE(EmptyClipboard());
    EXPECT_EQ(a, GetClipboardOwner());
    UINT mine = RegisterClipboardFormatA("Kestrane Rows");
    EXPECT_GE(mine, 0xC000u);
    EXPECT_EQ(mine, RegisterWindowMessageA("Kestrane Rows")); // one atom for both
    HGLOBAL first = Text("first");
    EXPECT_EQ(HANDLE(first), SetClipboardData(CF_TEXT, first));
    SetClipboardData(mine, Text("rows"));
    SetClipboardData(CF_TEXT, Text("second")); // replaces, frees the first
    EXPECT_EQ(0u, GlobalSize(first));
    EXPECT_EQ(2, CountClipboardFormats());
    EXPECT_EQ(static_cast<UINT>(CF_TEXT), EnumClipboardFormats(0));
    EXPECT_EQ(mine, EnumClipboardFormats(CF_TEXT));
    EXPECT_EQ(0u, EnumClipboardFormats(mine));
    EXPECT_EQ("second", Read(GetClipboardData(CF_TEXT)));
    EXPECT_FALSE(GetClipboardData(CF_DIB));
    char name[64];
    EXPECT_EQ(13, GetClipboardFormatNameA(mine, name, sizeof name));
    EXPECT_STREQ("Kestrane Rows", name);
    EXPECT_EQ(0, GetClipboardFormatNameA(CF_TEXT, name, sizeof name));
    ASSERT_TRUE(CloseClipboard());
    EXPECT_FALSE(CloseClipboard());

    // Availability needs no opening; data does.
    EXPECT_TRUE(IsClipboardFormatAvailable(mine));
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_BITMAP));
    EXPECT_FALSE(GetClipboardData(CF_TEXT));

    // Another thread cannot open it while this one has it.
    ASSERT_TRUE(OpenClipboard(HWND()));
    bool other = true;
    std::thread([&] { other = OpenClipboard(HWND()); }).join();
    EXPECT_FALSE(other);
    // Emptying tells the old owner and frees its data.
    HGLOBAL data = HGLOBAL::FromValue(GetClipboardData(CF_TEXT).Value());
    ASSERT_TRUE(EmptyClipboard());
    EXPECT_EQ(std::vector<std::string>{"A:destroyclipboard"}, g_log);
    EXPECT_EQ(0u, GlobalSize(data));
    EXPECT_EQ(0, CountClipboardFormats());
    CloseClipboard();
    DestroyWindow(a);
}

TEST_F(Clipboard, DelayedRenderingAsksTheOwnerOnce) {
    HWND a = MakeClipWindow("A");
    UINT mine = RegisterClipboardFormatA("Kestrane Rows");
    ASSERT_TRUE(OpenClipboard(a));
    EmptyClipboard();
    EXPECT_FALSE(SetClipboardData(mine, HANDLE()));
    SetClipboardData(CF_TEXT, HANDLE());
    CloseClipboard();
    EXPECT_TRUE(IsClipboardFormatAvailable(mine));

    // A reader on another thread: the owner renders on its own thread.
    std::string got;
    std::thread reader([&] {
        if (OpenClipboard(HWND())) {
            got = Read(GetClipboardData(mine));
            got += "," + Read(GetClipboardData(mine));
            CloseClipboard();
        }
    });
    std::atomic<bool> done{false};
    std::thread waiter([&] {
        reader.join();
        done = true;
    });
    while (!done) {
        testkit::PumpUntilIdle();
        std::this_thread::yield();
    }
    waiter.join();
    EXPECT_EQ("rendered,rendered", got);
    EXPECT_EQ(std::vector<std::string>{"A:render " + std::to_string(mine)}, g_log);

    // An owner gone leaves its unkept promises behind; kept data stays.
    DestroyWindow(a);
    EXPECT_TRUE(IsClipboardFormatAvailable(mine));
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
    EXPECT_FALSE(GetClipboardOwner());
}

TEST_F(Clipboard, OwnerRendersAllItsPromisesBeforeItIsDestroyed) {
    HWND r = MakeClipWindow("R");
    ASSERT_TRUE(OpenClipboard(r));
    EmptyClipboard();
    SetClipboardData(CF_TEXT, HANDLE());
    CloseClipboard();
    g_log.clear();
    DestroyWindow(r);
    EXPECT_EQ(std::vector<std::string>{"R:renderall"}, g_log);
    ASSERT_TRUE(OpenClipboard(HWND()));
    EXPECT_EQ("all", Read(GetClipboardData(CF_TEXT)));
    CloseClipboard();

    // An owner with nothing left to render is not asked.
    HWND a = MakeClipWindow("A");
    ASSERT_TRUE(OpenClipboard(a));
    EmptyClipboard();
    SetClipboardData(CF_TEXT, Text("kept"));
    CloseClipboard();
    g_log.clear();
    DestroyWindow(a);
    EXPECT_TRUE(g_log.empty());
}

TEST_F(Clipboard, ViewerChainHearsOfChangesAndRemovals) {
    HWND a = MakeClipWindow("A"), b = MakeClipWindow("B");
    g_next[a.Value()] = SetClipboardViewer(a);
    EXPECT_FALSE(g_next[a.Value()]); // first in an empty chain
    g_next[b.Value()] = SetClipboardViewer(b);
    EXPECT_EQ(a, g_next[b.Value()]);
    EXPECT_EQ(b, GetClipboardViewer());
    g_log.clear();

    ASSERT_TRUE(OpenClipboard(HWND()));
    EmptyClipboard();
    SetClipboardData(CF_TEXT, Text("x"));
    EXPECT_TRUE(g_log.empty()); // viewers hear at closing
    CloseClipboard();
    EXPECT_EQ((std::vector<std::string>{"B:draw", "A:draw"}), g_log);

    // Removing A: the head (B) is told, and takes A's successor (none).
    g_log.clear();
    EXPECT_TRUE(ChangeClipboardChain(a, g_next[a.Value()]));
    EXPECT_EQ(std::vector<std::string>{"B:changechain"}, g_log);
    EXPECT_FALSE(g_next[b.Value()]);
    // Removing the head moves the head on without messages.
    g_log.clear();
    ChangeClipboardChain(b, g_next[b.Value()]);
    EXPECT_FALSE(GetClipboardViewer());
    EXPECT_TRUE(g_log.empty());
    DestroyWindow(a);
    DestroyWindow(b);
}

} // namespace

// A metafile picture on the clipboard owns its metafile: emptying the
// clipboard (or replacing the picture) deletes it with the block.
TEST_F(Clipboard, EmptyingDeletesTheMetafileOfAPicture) {
    auto picture = [](HMETAFILE mf, SIZE_T size) {
        HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, size);
        METAFILEPICT pict{8, 100, 50, mf};
        std::memcpy(GlobalLock(h), &pict, size < sizeof pict ? size : sizeof pict);
        GlobalUnlock(h);
        return HANDLE::FromValue(h.Value());
    };
    HMETAFILE first = CloseMetaFile(CreateMetaFileA(nullptr));
    HMETAFILE second = CloseMetaFile(CreateMetaFileA(nullptr));
    HMETAFILE kept = CloseMetaFile(CreateMetaFileA(nullptr));
    ASSERT_EQ(GetObjectType(HGDIOBJ::FromValue(first.Value())), static_cast<DWORD>(OBJ_METAFILE));

    ASSERT_TRUE(OpenClipboard(HWND()));
    ASSERT_TRUE(EmptyClipboard());
    ASSERT_TRUE(SetClipboardData(CF_METAFILEPICT, picture(first, sizeof(METAFILEPICT))));
    // Replaced: the old picture's metafile goes.
    ASSERT_TRUE(SetClipboardData(CF_METAFILEPICT, picture(second, sizeof(METAFILEPICT))));
    EXPECT_EQ(GetObjectType(HGDIOBJ::FromValue(first.Value())), 0u);
    EXPECT_EQ(GetObjectType(HGDIOBJ::FromValue(second.Value())), static_cast<DWORD>(OBJ_METAFILE));
    // A private format's block names nothing the clipboard owns; a block too
    // small for a picture is only freed.
    HANDLE private_block = picture(kept, sizeof(METAFILEPICT));
    ASSERT_TRUE(SetClipboardData(CF_PRIVATEFIRST, private_block));
    ASSERT_TRUE(SetClipboardData(CF_TEXT, Text("x")));
    ASSERT_TRUE(EmptyClipboard());
    EXPECT_EQ(GetObjectType(HGDIOBJ::FromValue(second.Value())), 0u);
    EXPECT_EQ(GetObjectType(HGDIOBJ::FromValue(kept.Value())), static_cast<DWORD>(OBJ_METAFILE));
    ASSERT_TRUE(SetClipboardData(CF_METAFILEPICT, picture(kept, 4)));
    ASSERT_TRUE(EmptyClipboard());
    EXPECT_EQ(GetObjectType(HGDIOBJ::FromValue(kept.Value())), static_cast<DWORD>(OBJ_METAFILE));
    CloseClipboard();
    GlobalFree(HGLOBAL::FromValue(private_block.Value()));
    DeleteMetaFile(kept);
}
