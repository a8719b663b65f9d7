// The book with its outside modules: the section-types library's types start
// between the dividers and the back cover, hidden but the address book,
// the diary (the calendar), the anniversaries and the to-do list; the caption library gets the caption; the
// desktop-shell worker runs from the loop's start to the end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "alm32b/globals.h"
#include "alm32b/section.h"
#include "alm32b/shell.h"
#include "book/alm32s/alm32s.h"
#include "outside/ovrkswkr/ovrkswkr.h"
#include "outside/zvcapo10/zvcapo10.h"
#include "platform/kernel/module.h"
#include "platform/testkit/testkit.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/messages.h"
#include "platform/user/window.h"
#include "vyiso32/vyiso32.h"

namespace {

HWND BookWindow() { return FindWindowA("VoDoza", nullptr); }

struct SeenType {
    uint32_t number;
    std::string name;
    int32_t hidden;
    bool operator==(const SeenType &o) const { return number == o.number && name == o.name && hidden == o.hidden; }
};

TEST(BookOutside, LibraryTypesStartHiddenBeforeTheBackCoverWithCaptionAndWorker) {
    ASSERT_TRUE(testkit::CopyFromBuild("alm32ben.res"));
    ASSERT_TRUE(testkit::CopyFromBuild("zvbubr12.so"));
    ASSERT_TRUE(testkit::CopyFromBuild("alm32s.so"));
    WPCWorkerClearJournal();
    std::vector<SeenType> types;
    HWND seenWindow{};
    std::string journalAtIdle;
    testkit::Respond("list the types, then close", [&] {
        HWND window = BookWindow();
        seenWindow = window;
        for (PSECTIONTYPE t = BookGetInstance(window)->pSectionTypes; t; t = t->next)
            types.push_back({t->dwSectionType, t->name ? t->name : "", t->hidden});
        journalAtIdle = WPCWorkerJournal();
        PostMessageA(window, WM_CLOSE, 0, 0);
    });
    char line[] = "";
    EXPECT_EQ(WinMain(HINSTANCE(), HINSTANCE(), line, SW_SHOWNORMAL), 1);
    // The shared types need a store capability the platform files lack.
    std::vector<SeenType> expected = {
        {DBID_FALLBACK, "", 1}, {DBID_FRONTCOVER, "", 0},  {DBID_DIVIDER, "", 0},    {1296, "", 0},
        {256, "Diary", 0},      {1024, "Address Book", 0}, {1792, "Phone Calls", 1}, {1536, "Anniversaries", 0},
        {768, "To Do", 0},      {512, "Planner", 1},       {DBID_BACKCOVER, "", 0},
    };
    ASSERT_EQ(types.size(), expected.size());
    for (size_t i = 0; i < types.size(); ++i)
        EXPECT_EQ(types[i].number, expected[i].number) << i;
    for (size_t i = 3; i + 1 < types.size(); ++i)
        EXPECT_EQ(types[i], expected[i]) << i;
    EXPECT_EQ(CaptionLastWindow(), seenWindow);
    EXPECT_STREQ(CaptionLastText(), "Almerind");
    EXPECT_EQ(journalAtIdle, "start ALM4 OverrideAlWorkerEx\ndragdrop\n");
    EXPECT_EQ(WPCWorkerJournal(), "start ALM4 OverrideAlWorkerEx\ndragdrop\nstop\n");
    // The book keeps the library for the process; later tests start without it.
    if (HMODULE library = GetModuleHandleA("ALM32S.DLL"))
        FreeLibrary(library);
    testkit::ClearResponses();
    PlClearError();
}

} // namespace
