// The fallback section type's pages: a section it took opens with an empty
// left page and the explanation on the right; a fold request unfolds the
// book; closing the pages and the section removes what opening added.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "alm32b/globals.h"
#include "alm32b/section.h"
#include "alm32b/shell.h"
#include "book/tests/book_run.h"
#include "platform/testkit/testkit.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/messages.h"
#include "platform/user/window.h"
#include "vyiso32/vyiso32.h"

namespace {

std::vector<std::string> g_trace;
void Trace(const char *line) { g_trace.emplace_back(line); }

HWND BookWindow() { return FindWindowA("VoDoza", nullptr); }

int Count(const std::string &prefix) {
    int n = 0;
    for (const std::string &l : g_trace)
        n += l.rfind(prefix, 0) == 0;
    return n;
}

POBJECTTREE AddObject(HWND window, POBJECTTREE parent, uint32_t id) {
    OBJECTDATA data{};
    data.id = id;
    data.rect = RECT{10, 10, 200, 200};
    return PumpAppendChildObject(window, parent, &data, nullptr, nullptr);
}

int32_t Raise(HWND window, uint32_t event, void *lParam) {
    return PumpRaiseObjectEvent(window, event, 0, reinterpret_cast<LPARAM>(lParam), nullptr, nullptr);
}

TEST(BookFallback, PagesOpenEmptyLeftExplainedRightAndCloseCleanly) {
    ASSERT_TRUE(testkit::CopyFromBuild("alm32ben.res"));
    ASSERT_TRUE(testkit::CopyFromBuild("zvbubr12.so"));
    bool checked = false;
    testkit::Respond("open a fallback section's pages", [&] {
        HWND window = BookWindow();
        booktest::ShowNoPages(window);
        POBJECTTREE root = PumpGetRootObject(window);
        ASSERT_TRUE(root);
        POBJECTTREE left = AddObject(window, root, BOOK_OBJ_LEFTCLIENT);
        POBJECTTREE right = AddObject(window, root, BOOK_OBJ_RIGHTCLIENT);
        ASSERT_TRUE(left && right);
        AddObject(window, left, 0x1001);
        AddObject(window, right, 0x1002);

        SECTIONINST lost{}, other{};
        lost.check = other.check = BOOK_SECTION_CHECK;
        lost.dwSectionType = DBID_FALLBACK;
        lost.changed = 1;
        ASSERT_EQ(Raise(window, BE_ADDSECTION, &lost), PUMP_HANDLED);
        ASSERT_EQ(lost.pageCount, 2);

        // Only its own section opens its pages.
        g_trace.clear();
        PumpSetTraceProc(Trace);
        Raise(window, BE_OPENSECTION, &other);
        EXPECT_EQ(Count("Add event 5432"), 0);
        Raise(window, BE_OPENSECTION, &lost);
        // A transient registration shows twice: its handler and its end
        // event. Close (ending at 5431), left and right open (ending there).
        EXPECT_EQ(Count("Add event 5431"), 4);
        EXPECT_EQ(Count("Add event 5432"), 1);
        EXPECT_EQ(Count("Add event 5434"), 1);

        // Left page asked to show alone: the book unfolds, no close handler.
        PAGEREQUEST request{};
        request.section = &lost;
        request.fold = 1;
        request.client = left;
        EXPECT_EQ(Raise(window, BE_OPENLEFTPAGE, &request), PUMP_HANDLED);
        EXPECT_EQ(request.fold, 0);
        EXPECT_EQ(PumpGetChildObjectFromID(window, left, 0x1001), nullptr);
        EXPECT_EQ(Count("Add event 5433"), 0);
        EXPECT_EQ(Raise(window, BE_OPENLEFTPAGE, &request), PUMP_HANDLED);
        EXPECT_EQ(Count("Add event 5433"), 2);

        // Another section's right page is emptied but not taken by the
        // fallback type: the book's own answer takes it (it hides the page
        // until the page's close event).
        PAGEREQUEST foreign{};
        foreign.section = &other;
        foreign.client = right;
        EXPECT_EQ(Raise(window, BE_OPENRIGHTPAGE, &foreign), PUMP_HANDLED);
        EXPECT_EQ(PumpGetChildObjectFromID(window, right, 0x1002), nullptr);
        EXPECT_EQ(Count("Add event 5435"), 2);

        PAGEREQUEST rightRequest{};
        rightRequest.section = &lost;
        rightRequest.client = right;
        EXPECT_EQ(Raise(window, BE_OPENRIGHTPAGE, &rightRequest), PUMP_HANDLED);
        EXPECT_EQ(Count("Add event 5435"), 4);
        EXPECT_EQ(PumpObjectAttributes(right)->owner17, reinterpret_cast<uintptr_t>(&lost));
        // The explanation is painted: the changed section's text.
        HDC dc = GetDC(window);
        EXPECT_TRUE(PumpPaintObjectTreeIntoDC(window, dc, right));
        ReleaseDC(window, dc);

        // Closing removes the page handlers, then the section's. The book's
        // own close handlers go too: those of the empty pages at start and
        // of the foreign request above.
        AddObject(window, left, 0x1003);
        Raise(window, BE_CLOSELEFTPAGE, nullptr);
        EXPECT_EQ(PumpGetChildObjectFromID(window, left, 0x1003), nullptr);
        EXPECT_EQ(Count("Remove event 5433"), 4);
        Raise(window, BE_CLOSERIGHTPAGE, nullptr);
        EXPECT_EQ(Count("Remove event 5435"), 6);
        Raise(window, BE_CLOSESECTIONS, nullptr);
        EXPECT_EQ(Count("Remove event 5432"), 1);
        EXPECT_EQ(Count("Remove event 5434"), 1);
        // After the close, the fallback type takes the right page no more:
        // the book's own answer does.
        EXPECT_EQ(Raise(window, BE_OPENRIGHTPAGE, &rightRequest), PUMP_HANDLED);
        EXPECT_EQ(Count("Add event 5435"), 6);
        PumpSetTraceProc(nullptr);
        Raise(window, BE_REMOVESECTIONS, nullptr);
        PumpRemoveObjectTree(window, left);
        PumpRemoveObjectTree(window, right);
        checked = true;
        PostMessageA(window, WM_CLOSE, 0, 0);
    });
    char line[] = "";
    EXPECT_EQ(WinMain(HINSTANCE(), HINSTANCE(), line, SW_SHOWNORMAL), 1);
    EXPECT_TRUE(checked);
    PumpSetTraceProc(nullptr);
    testkit::ClearResponses();
    PlClearError();
}

} // namespace
