// The keys a document frame hands on to its view window: Page Down and
// Page Up while the document shows a grid view's pages (the frame holds
// the focus after a dialog closed over it).
#include <gtest/gtest.h>

#include <vector>

#include "kestrane/formview/viewwindow.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/viewsvc/current.h"
#include "kestrane/viewsvc/docdata.h"

namespace {

std::vector<WPARAM> g_viewKeys;
constexpr LRESULT kViewAnswer = 7;

LRESULT CALLBACK KeyViewProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_KEYDOWN) {
        g_viewKeys.push_back(wp);
        return kViewAnswer;
    }
    return DefWindowProcA(w, m, wp, lp);
}

HWND MakeWindow(const char *className, WNDPROC proc, HWND parent, int id) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = proc;
    wc.lpszClassName = className;
    RegisterClassA(&wc);
    return CreateWindowExA(0, className, "", parent ? WS_CHILD : 0, 0, 0, 10, 10, parent, HMENU(id), HINSTANCE(),
                           nullptr);
}

TEST(ChildFrameKeys, PageKeysOverAGridViewsPagesGoToTheView) {
    HWND frame = MakeWindow("ChildFrameKeysFrame", DefWindowProcA, HWND(), 0);
    HWND view = MakeWindow("ChildFrameKeysView", KeyViewProc, frame, kViewWindowId);
    ASSERT_TRUE(frame);
    ASSERT_EQ(GetDlgItem(frame, kViewWindowId), view);
    DocumentData doc{};
    AppState().currentDocumentData = &doc;
    constexpr uint16_t kGridPages = kModeListLayout | kModePreview | kModeRecordsShown;
    struct Case {
        const char *what;
        uint16_t mode;
        WPARAM key;
        bool handed;
    } cases[] = {
        {"Page Down over a grid's pages", kGridPages, VK_NEXT, true},
        {"Page Up over a grid's pages", kGridPages, VK_PRIOR, true},
        {"another key over a grid's pages", kGridPages, VK_HOME, false},
        {"Page Down over a grid's records", kModeListLayout | kModeRecordsShown, VK_NEXT, false},
        {"Page Down over a form's pages", kModePreview | kModeRecordsShown, VK_NEXT, false},
        {"Page Down finding over a grid", kGridPages | kModeFind, VK_NEXT, false},
    };
    for (const Case &c : cases) {
        doc.modeWord = c.mode;
        g_viewKeys.clear();
        LRESULT result = -1;
        EXPECT_EQ(ChildFrameProc(frame, WM_KEYDOWN, c.key, 0, &result), c.handed ? 1 : 0) << c.what;
        EXPECT_EQ(g_viewKeys, c.handed ? std::vector<WPARAM>{c.key} : std::vector<WPARAM>{}) << c.what;
        EXPECT_EQ(result, c.handed ? kViewAnswer : 0) << c.what;
    }
    AppState().currentDocumentData = nullptr;
    DestroyWindow(frame);
}

} // namespace
