// The drag loop over this process's windows: targets found under the
// pointer (on a window or an ancestor), enter, over, leave and drop in
// order, effects masked by the source's, Escape and release ending it.
#include <gtest/gtest.h>

#include <string>

#include "platform/ole/com_object.h"
#include "platform/ole/drag_drop.h"
#include "platform/ole/ole_api.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/user.h"

namespace {

using kst::ole::ComObject;

// A target that writes down each call ("E", "O", "L", "D") and answers
// the effect it is given.
class LogTarget final : public ComObject<IDropTarget, &IID_IDropTarget> {
  public:
    std::string log;
    DWORD answer = DROPEFFECT_COPY;
    DWORD lastKeys = 0;
    POINTL lastPoint{};
    HRESULT DragEnter(IDataObject *data, DWORD keys, POINTL pt, DWORD *effect) override {
        log += data ? "E" : "e";
        return Note(keys, pt, effect);
    }
    HRESULT DragOver(DWORD keys, POINTL pt, DWORD *effect) override {
        log += "O";
        return Note(keys, pt, effect);
    }
    HRESULT DragLeave() override {
        log += "L";
        return S_OK;
    }
    HRESULT Drop(IDataObject *data, DWORD keys, POINTL pt, DWORD *effect) override {
        log += data ? "D" : "d";
        return Note(keys, pt, effect);
    }

  private:
    HRESULT Note(DWORD keys, POINTL pt, DWORD *effect) {
        lastKeys = keys;
        lastPoint = pt;
        *effect = answer;
        return S_OK;
    }
};

// A source that ends the drag on Escape (cancel) or on release of the left
// button (drop), and writes down the effects it was shown.
class Source final : public ComObject<IDropSource, &IID_IDropSource> {
  public:
    std::string feedback;
    HRESULT QueryContinueDrag(BOOL escape, DWORD keys) override {
        if (escape)
            return DRAGDROP_S_CANCEL;
        return (keys & MK_LBUTTON) ? S_OK : DRAGDROP_S_DROP;
    }
    HRESULT GiveFeedback(DWORD effect) override {
        feedback += std::to_string(effect);
        return DRAGDROP_S_USEDEFAULTCURSORS;
    }
};

HWND MakeWindow(HWND parent, int x, int y, int w, int h) {
    static bool registered = false;
    if (!registered) {
        WNDCLASSEXA wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = "DragTestWin";
        RegisterClassExA(&wc);
        registered = true;
    }
    const DWORD style = parent ? (WS_CHILD | WS_VISIBLE) : (WS_POPUP | WS_VISIBLE);
    return CreateWindowExA(0, "DragTestWin", "", style, x, y, w, h, parent, HMENU(), HINSTANCE(), nullptr);
}

struct DragDropTest : ::testing::Test {
    HWND left{}, right{}, child{}, plain{};
    IDataObject *data = nullptr;
    void SetUp() override {
        left = MakeWindow(HWND(), 0, 0, 200, 200);
        right = MakeWindow(HWND(), 300, 0, 200, 200);
        child = MakeWindow(right, 10, 10, 50, 50);
        plain = MakeWindow(HWND(), 600, 0, 100, 100);
        SetFocus(left);
        testkit::PumpUntilIdle();
        ASSERT_EQ(OleGetClipboard(&data), S_OK);
    }
    void TearDown() override {
        data->Release();
        for (HWND w : {plain, right, left})
            DestroyWindow(w);
        testkit::PumpUntilIdle();
    }
};

TEST_F(DragDropTest, RegistrationIsOncePerWindow) {
    auto *t = new LogTarget;
    EXPECT_EQ(RegisterDragDrop(HWND(), t), DRAGDROP_E_INVALIDHWND);
    EXPECT_EQ(RegisterDragDrop(left, nullptr), E_INVALIDARG);
    EXPECT_EQ(RevokeDragDrop(left), DRAGDROP_E_NOTREGISTERED);
    EXPECT_EQ(RegisterDragDrop(left, t), S_OK);
    EXPECT_EQ(RegisterDragDrop(left, t), DRAGDROP_E_ALREADYREGISTERED);
    EXPECT_EQ(RevokeDragDrop(left), S_OK);
    EXPECT_EQ(RevokeDragDrop(left), DRAGDROP_E_NOTREGISTERED);
    // The registration's reference went with the revocation.
    EXPECT_EQ(t->Release(), 0u);
}

TEST_F(DragDropTest, ReleaseOverATargetDropsWithItsEffect) {
    auto *a = new LogTarget, *b = new LogTarget;
    b->answer = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    ASSERT_EQ(RegisterDragDrop(left, a), S_OK);
    ASSERT_EQ(RegisterDragDrop(right, b), S_OK);
    auto *source = new Source;
    testkit::MouseDown(50, 50);
    testkit::PumpUntilIdle();
    // Over the left window, then over the right one's child (its
    // ancestor's target), where the button is let go.
    testkit::MouseMove(60, 60);
    testkit::MouseMove(320, 30);
    testkit::MouseUp(330, 40);
    DWORD effect = 99;
    EXPECT_EQ(DoDragDrop(data, source, DROPEFFECT_COPY, &effect), DRAGDROP_S_DROP);
    EXPECT_EQ(effect, DWORD(DROPEFFECT_COPY)); // the move the target offered is not allowed
    EXPECT_EQ(a->log, "EOL");
    EXPECT_EQ(b->log, "EOD");
    EXPECT_EQ(b->lastPoint.x, 330);
    EXPECT_EQ(b->lastKeys & MK_LBUTTON, 0u);
    EXPECT_EQ(source->feedback, "1111");
    source->Release();
    RevokeDragDrop(left);
    RevokeDragDrop(right);
    EXPECT_EQ(a->Release(), 0u);
    EXPECT_EQ(b->Release(), 0u);
}

TEST_F(DragDropTest, RefusedDragIsNeverDroppedAndEscapeCancels) {
    auto *a = new LogTarget;
    a->answer = DROPEFFECT_NONE;
    ASSERT_EQ(RegisterDragDrop(left, a), S_OK);
    auto *source = new Source;
    testkit::MouseDown(50, 50);
    testkit::PumpUntilIdle();
    testkit::MouseMove(55, 50);
    testkit::MouseUp(56, 50);
    DWORD effect = 99;
    // A target answering no effect hears that the drag left, not a drop.
    EXPECT_EQ(DoDragDrop(data, source, DROPEFFECT_COPY, &effect), DRAGDROP_S_DROP);
    EXPECT_EQ(effect, DWORD(DROPEFFECT_NONE));
    EXPECT_EQ(a->log, "EOOL");
    EXPECT_EQ(source->feedback, "000");

    a->answer = DROPEFFECT_COPY;
    a->log.clear();
    testkit::MouseDown(50, 50);
    testkit::PumpUntilIdle();
    testkit::MouseMove(60, 50);
    testkit::KeyDown(VK_ESCAPE);
    EXPECT_EQ(DoDragDrop(data, source, DROPEFFECT_COPY, &effect), DRAGDROP_S_CANCEL);
    EXPECT_EQ(effect, DWORD(DROPEFFECT_NONE));
    EXPECT_EQ(a->log, "EOL");
    testkit::KeyUp(VK_ESCAPE);
    testkit::MouseUp(60, 50);
    testkit::PumpUntilIdle();
    source->Release();
    RevokeDragDrop(left);
    EXPECT_EQ(a->Release(), 0u);
}

TEST_F(DragDropTest, KeysChangeTheStepAndWindowsWithoutTargetGiveNoEffect) {
    auto *a = new LogTarget;
    ASSERT_EQ(RegisterDragDrop(left, a), S_OK);
    auto *source = new Source;
    testkit::MouseDown(50, 50);
    testkit::PumpUntilIdle();
    testkit::KeyDown(VK_CONTROL);
    testkit::MouseMove(650, 50); // a window without a target
    testkit::MouseUp(650, 50);
    DWORD effect = 99;
    EXPECT_EQ(DoDragDrop(data, source, DROPEFFECT_COPY, &effect), DRAGDROP_S_DROP);
    EXPECT_EQ(effect, DWORD(DROPEFFECT_NONE));
    // Enter at the start, over when Ctrl went down (with its bit), left.
    EXPECT_EQ(a->log, "EOL");
    EXPECT_NE(a->lastKeys & MK_CONTROL, 0u);
    testkit::KeyUp(VK_CONTROL);
    testkit::PumpUntilIdle();
    source->Release();
    RevokeDragDrop(left);
    EXPECT_EQ(a->Release(), 0u);
}

} // namespace
