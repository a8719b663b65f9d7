// The tabbed set-up dialog run from its record: pages made from templates,
// OK and Cancel sent on to every page, Init and Term, bad records refused,
// and controls removed from a page.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "outside/zvcprr10/zvcprr10.h"
#include "platform/kernel/module.h"
#include "platform/testkit/testkit.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/dialog.h"
#include "platform/user/messages.h"
#include "platform/user/window.h"

namespace {

struct Seen {
    std::vector<std::string> events;
    bool refuseOk = false;
    HWND activatedVar; // the variable a page was activated with
    HWND pages[2];
};
Seen *g_seen = nullptr;

INT_PTR Page(int n, HWND page, UINT message, WPARAM wParam) {
    Seen &s = *g_seen;
    if (message == WM_INITDIALOG) {
        s.pages[n] = page;
        s.events.push_back("init" + std::to_string(n));
        return TRUE;
    }
    if (message == kSetupPageActivate) {
        s.events.push_back("active" + std::to_string(n));
        if (auto *var = reinterpret_cast<HWND *>(wParam))
            s.activatedVar = *var;
        return TRUE;
    }
    if (message != WM_COMMAND)
        return FALSE;
    int id = LOWORD(wParam);
    if (id == IDOK || id == IDCANCEL || id == kSetupApply)
        s.events.push_back((id == IDOK ? "ok" : id == IDCANCEL ? "cancel" : "apply") + std::to_string(n));
    if ((id == IDOK && !(n == 1 && s.refuseOk)) || id == IDCANCEL)
        DestroyWindow(page);
    return TRUE;
}
INT_PTR CALLBACK PageOne(HWND page, UINT message, WPARAM wParam, LPARAM) { return Page(0, page, message, wParam); }
INT_PTR CALLBACK PageTwo(HWND page, UINT message, WPARAM wParam, LPARAM) { return Page(1, page, message, wParam); }

int32_t Init(void *arg) {
    g_seen->events.push_back(std::string("Init ") + static_cast<const char *>(arg));
    return 1;
}
int32_t Term(void *arg) {
    g_seen->events.push_back(std::string("Term ") + static_cast<const char *>(arg));
    return 1;
}

void Put(std::vector<BYTE> *r, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        (*r)[at + i] = static_cast<BYTE>(v >> (8 * i));
}

class SetupDialog : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(testkit::CopyFromBuild("zvcprr10.so"));
        ASSERT_TRUE(testkit::CopyFromBuild("zvsetupten.res"));
        module_ = LoadLibraryA("zvcprr10.dll");
        pages_ = LoadLibraryA("ZVSETUPTEN.DLL");
        ASSERT_TRUE(module_ && pages_);
        run_ = reinterpret_cast<SetupDlgFn>(GetProcAddress(module_, "cSetupDlg"));
        del_ = reinterpret_cast<DelResIdFn>(GetProcAddress(module_, "DelResId"));
        ASSERT_TRUE(run_ && del_);
        g_seen = &seen_;
        // References: 1 "PAGEONE", 2 "One", 3 PageOne, 4 "PAGETWO", 5 "Two",
        // 6 PageTwo, 7 Init, 8 Term, 9 "a", 10 the page variable.
        refs_ = {const_cast<char *>("PAGEONE"),
                 const_cast<char *>("One"),
                 reinterpret_cast<void *>(&PageOne),
                 const_cast<char *>("PAGETWO"),
                 const_cast<char *>("Two"),
                 reinterpret_cast<void *>(&PageTwo),
                 reinterpret_cast<void *>(&Init),
                 reinterpret_cast<void *>(&Term),
                 const_cast<char *>("a"),
                 &pageVar_};
        record_.assign(kSetupRecordSize, 0);
        for (auto [at, v] : {std::pair<size_t, uint32_t>{0, 80}, {8, 20}, {12, 2000}, {20, pages_.Value()}, {24, 6}})
            Put(&record_, at, v);
        size_t one = kSetupHeaderSize, two = kSetupHeaderSize + 5 * kSetupPageSize;
        for (auto [at, v] : {std::pair<size_t, uint32_t>{one + kSetupTemplate, 1},
                             {one + kSetupTitle, 2},
                             {one + kSetupProc, 3},
                             {one + kSetupPageVar, 10},
                             {two + kSetupTemplate, 4},
                             {two + kSetupTitle, 5},
                             {two + kSetupProc, 6},
                             {two + kSetupInit, 7},
                             {two + kSetupInitArg, 9},
                             {two + kSetupTerm, 8},
                             {two + kSetupTermArg, 9}})
            Put(&record_, at, v);
        pageVar_ = HWND::FromValue(0x1234);
    }
    void TearDown() override {
        g_seen = nullptr;
        FreeLibrary(pages_);
        FreeLibrary(module_);
    }
    INT_PTR Run() { return run_(record_.data(), DWORD(record_.size()), refs_.data(), DWORD(refs_.size())); }

    HMODULE module_, pages_;
    SetupDlgFn run_;
    DelResIdFn del_;
    Seen seen_;
    HWND pageVar_;
    std::vector<void *> refs_;
    std::vector<BYTE> record_;
};

TEST_F(SetupDialog, OkGoesToEveryPageAndConfirms) {
    bool ownHidden = false, child = false;
    testkit::Respond("the set-up dialog", [&] {
        ownHidden = !IsWindowVisible(GetDlgItem(seen_.pages[0], IDOK));
        child = GetParent(seen_.pages[0]) == testkit::ActiveDialog() &&
                (GetWindowLongA(seen_.pages[0], GWL_STYLE) & WS_CHILD);
        testkit::PressButton(kSetupFirstTab + 1); // the second tab
        testkit::PressButton(kSetupApply);
        testkit::PressButton(IDOK);
    });
    EXPECT_EQ(Run(), 1);
    EXPECT_EQ(testkit::PendingResponses(), 0u);
    EXPECT_TRUE(ownHidden);
    EXPECT_TRUE(child);
    EXPECT_EQ(seen_.activatedVar, HWND::FromValue(0x1234));
    std::vector<std::string> want = {"Init a", "init0",  "init1", "active0", "active1",
                                     "apply0", "apply1", "ok0",   "ok1",     "Term a"};
    EXPECT_EQ(seen_.events, want);
}

TEST_F(SetupDialog, APageRefusingOkKeepsTheDialogOpenUntilCancel) {
    seen_.refuseOk = true;
    bool open = false;
    testkit::Respond("the set-up dialog", [&] {
        testkit::PressButton(IDOK);
        testkit::PumpUntilIdle();
        open = IsWindow(seen_.pages[1]) && !IsWindow(seen_.pages[0]);
        testkit::PressButton(IDCANCEL);
    });
    EXPECT_EQ(Run(), 2);
    EXPECT_TRUE(open);
    EXPECT_EQ(seen_.events.back(), "Term a");
    EXPECT_EQ(seen_.events[seen_.events.size() - 2], "cancel1");
}

TEST_F(SetupDialog, BadRecordsAreRefused) {
    struct Case {
        const char *what;
        size_t at;
        uint32_t value;
    } cases[] = {
        {"not 80", 0, 81},
        {"a reference past the list", kSetupHeaderSize + kSetupTitle, 11},
        {"the frame procedure past the list", 16, 99},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<BYTE> saved = record_;
        Put(&record_, c.at, c.value);
        EXPECT_EQ(Run(), -1);
        record_ = saved;
    }
    EXPECT_EQ(run_(record_.data(), DWORD(kSetupRecordSize - 1), refs_.data(), DWORD(refs_.size())), -1);
    // No page with a template: nothing to show, and no Init or Term runs.
    Put(&record_, kSetupHeaderSize + kSetupTemplate, 0);
    Put(&record_, kSetupHeaderSize + 5 * kSetupPageSize + kSetupTemplate, 0);
    EXPECT_EQ(Run(), -1);
    EXPECT_TRUE(seen_.events.empty());
}

TEST_F(SetupDialog, DelResIdRemovesAControlOfAPage) {
    bool removed = false, again = true, gone = false;
    testkit::Respond("the set-up dialog", [&] {
        removed = del_(seen_.pages[0], 102);
        gone = !GetDlgItem(seen_.pages[0], 102) && GetDlgItem(seen_.pages[0], 101);
        again = del_(seen_.pages[0], 102);
        testkit::PressButton(IDCANCEL);
    });
    EXPECT_EQ(Run(), 2);
    EXPECT_TRUE(removed);
    EXPECT_TRUE(gone);
    EXPECT_FALSE(again);
}

} // namespace
