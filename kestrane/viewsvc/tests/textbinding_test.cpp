// The formatted-text control's library: bound only from the program
// directory, once; controls made through the binding; the shared control.
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "kestrane/viewsvc/tests/drawing_fixture.h"
#include "kestrane/viewsvc/textbinding.h"
#include "kstrchtx/kstrchtx.h"

namespace {

using drawing_test::DrawingTest;

class TextBindingTest : public DrawingTest {
  protected:
    void TearDown() override {
        UnbindTextControlLibrary();
        DrawingTest::TearDown();
    }
};

TEST_F(TextBindingTest, TheLibraryIsBoundFromTheProgramDirectoryOnly) {
    const std::string file = testkit::ProgramDir() + "/" + TextControlLibraryFile();
    EXPECT_EQ(TextControlLibraryFile(), "libkstrchtx.so");
    std::remove(file.c_str());
    EXPECT_EQ(IsTextControlLibraryBound(), 0);
    // Missing from the program directory: nothing is bound, even though the
    // build's own copy lies elsewhere; no control can be made.
    EXPECT_EQ(BindTextControlLibrary(), 0);
    EXPECT_EQ(IsTextControlLibraryBound(), 0);
    EXPECT_FALSE(CreateTextControlWindow(AppState().mainFrame, kTextControlId, RECT{0, 0, 100, 50}));
    EXPECT_FALSE(GetSharedTextControl(true, true));
    EXPECT_EQ(GetTextControlError(), 0u);

    ASSERT_TRUE(testkit::CopyFromBuild(TextControlLibraryFile()));
    ASSERT_TRUE(testkit::CopyFromBuild("kstrchfm.so"));
    EXPECT_EQ(BindTextControlLibrary(), 0);
    EXPECT_EQ(IsTextControlLibraryBound(), 1);
    HWND control = CreateTextControlWindow(AppState().mainFrame, 7, RECT{0, 0, 200, 80});
    ASSERT_TRUE(control);
    char cls[32] = {};
    GetClassNameA(control, cls, sizeof cls);
    EXPECT_STREQ(cls, TX_CLASS_NAME);
    SetWindowTextA(control, "abc");
    EXPECT_EQ(GetWindowTextLengthA(control), 3);
    DestroyWindow(control);

    // The shared control: made once, hidden, child 11111 of the main frame;
    // asked for again it comes back emptied.
    HWND shared = GetSharedTextControl(false, true);
    ASSERT_TRUE(shared);
    EXPECT_EQ(GetDlgCtrlID(shared), kTextControlId);
    EXPECT_EQ(GetParent(shared), AppState().mainFrame);
    EXPECT_FALSE(IsWindowVisible(shared));
    EXPECT_TRUE(TextControlClassProc());
    SetWindowTextA(shared, "kept?");
    EXPECT_EQ(GetSharedTextControl(false, true), shared);
    EXPECT_EQ(GetWindowTextLengthA(shared), 0);
    EXPECT_EQ(GetSharedTextControl(false, false), shared);

    UnbindTextControlLibrary();
    EXPECT_EQ(IsTextControlLibraryBound(), 0);
    EXPECT_FALSE(IsWindow(shared));
    EXPECT_FALSE(GetSharedTextControl(false, false));
}

// The binding is made under its lock: threads binding at once bind the
// library once (a second record would be lost, and found by the leak
// check); a lock made afresh at a new start-up works the same.
TEST_F(TextBindingTest, ThreadsBindingAtOnceBindOnce) {
    ASSERT_TRUE(testkit::CopyFromBuild(TextControlLibraryFile()));
    ASSERT_TRUE(testkit::CopyFromBuild("kstrchfm.so"));
    for (int round = 0; round < 2; ++round) {
        InitTextControlLock();
        EXPECT_EQ(IsTextControlLibraryBound(), 0) << round;
        std::vector<std::thread> threads;
        for (int i = 0; i < 4; ++i)
            threads.emplace_back([] { BindTextControlLibrary(); });
        for (std::thread &t : threads)
            t.join();
        EXPECT_EQ(IsTextControlLibraryBound(), 1) << round;
        // A control is made through the one binding, its library still
        // loaded.
        HWND control = CreateTextControlWindow(AppState().mainFrame, 7, RECT{0, 0, 200, 80});
        ASSERT_TRUE(control) << round;
        DestroyWindow(control);
        UnbindTextControlLibrary();
        DeleteTextControlLock();
    }
    EXPECT_EQ(IsTextControlLibraryBound(), 0) << "a deleted lock still answers";
}

TEST_F(TextBindingTest, TheLayoutBoxIsTwentyTwoInchesWide) {
    HDC dc = GetDC(AppState().mainFrame);
    const int dpi = GetDeviceCaps(dc, LOGPIXELSX);
    EXPECT_EQ(TextLayoutWidth(dc), 3200000 * dpi / 144000);
    ReleaseDC(AppState().mainFrame, dc);
    EXPECT_EQ(TextLayoutWidth(HDC()), 2133); // 96 dpi
}

} // namespace
