// The automatic save of the running book on the virtual clock: with save
// mode 1 a changed book is saved at the fifteenth tick of the minute timer,
// an unchanged one is not, and "ConfirmSave" asks first.
#include <gtest/gtest.h>

#include <string>

#include "alm32b/book.h"
#include "alm32b/shell.h"
#include "book/tests/book_run.h"
#include "platform/testkit/testkit.h"
#include "platform/testkit/user_kit.h"
#include "platform/testkit/virtual_clock.h"
#include "platform/user/dialog.h"
#include "platform/user/messages.h"
#include "vyback32/vyback32.h"
#include "vyiso32/vyiso32.h"

namespace {

using booktest::RunBook;

constexpr char kUserSetupKey[] = "Software\\Zorva\\Almerind\\97.1\\UserSetup";
constexpr uint64_t kMinuteMs = 60 * 1000;

int g_minuteTicks = 0;
int32_t CALLBACK CountMinute(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    if (block->wParam == BOOK_TIMER_MINUTE)
        ++g_minuteTicks;
    return PUMP_CONTINUE;
}

// An unsaved change of the open book.
void Change(MEMFILE *file, const char *table) {
    ASSERT_TRUE(RsBeginFileUpdate(file, 0));
    ASSERT_TRUE(RsCreateTable(file, table, 1));
    ASSERT_TRUE(RsEndFileUpdate(file, TRUE));
    ASSERT_TRUE(RsIsFileChanged(file));
}

TEST(BookAutoSave, SaveModeOneSavesAChangedBookAtTheFifteenthMinute) {
    ASSERT_TRUE(testkit::CopyFromBuild("alm32ben.res"));
    ASSERT_TRUE(testkit::CopyFromBuild("zvbubr12.so"));
    ASSERT_TRUE(PlWriteSettingInt(kUserSetupKey, "SaveRadioButtons", 1, nullptr, PL_STORE_USER));
    std::string path = testkit::TempDir() + "/autosave.AL4";
    // 09:00:30: the minute timer starts at the next whole minute.
    testkit::VirtualClock clock(testkit::VirtualClock::kDefaultStartUtcMs + 30 * 1000);
    clock.SetAutoStep(0);
    int savedAt = -1, confirmedAt = -1;
    bool keptAfterNo = false;
    std::string asked;
    g_minuteTicks = 0;
    RunBook([&](HWND window) {
        testkit::Respond("make the book", [] { testkit::PressButton(IDYES); });
        SendMessageA(window, BOOK_MSG_DROPFILES, reinterpret_cast<WPARAM>(path.c_str()), 0);
        testkit::PumpUntilIdle();
        PBOOKINST inst = BookGetInstance(window);
        ASSERT_TRUE(inst->hFile && !inst->fUntitled);
        ASSERT_TRUE(PumpAddEventEvent(window, WM_TIMER, PUMP_POS_END, nullptr, CountMinute, nullptr));

        // Unchanged minutes save nothing; a change is saved at the fifteenth.
        testkit::AdvanceAndPump(clock, 31 * 1000);
        ASSERT_EQ(g_minuteTicks, 1);
        Change(inst->hFile, "First");
        while (g_minuteTicks < 20 && RsIsFileChanged(inst->hFile))
            testkit::AdvanceAndPump(clock, kMinuteMs);
        savedAt = g_minuteTicks;

        // Asking first: No keeps the change, Yes at the next round saves it.
        inst->user.confirmSave = 1;
        Change(inst->hFile, "Second");
        while (g_minuteTicks < 29)
            testkit::AdvanceAndPump(clock, kMinuteMs);
        testkit::Respond("save now? no", [&] {
            asked = testkit::ControlText(0xFFFF);
            testkit::PressButton(IDNO);
        });
        testkit::AdvanceAndPump(clock, kMinuteMs);
        keptAfterNo = RsIsFileChanged(inst->hFile) != 0;
        testkit::Respond("save now? yes", [] { testkit::PressButton(IDYES); });
        while (g_minuteTicks < 50 && RsIsFileChanged(inst->hFile))
            testkit::AdvanceAndPump(clock, kMinuteMs);
        confirmedAt = g_minuteTicks;
    });
    EXPECT_EQ(savedAt, 15);
    EXPECT_TRUE(keptAfterNo);
    EXPECT_NE(asked.find("autosave"), std::string::npos) << asked;
    EXPECT_EQ(confirmedAt, 45);
    EXPECT_EQ(testkit::PendingResponses(), 0u);
    testkit::ClearResponses();
}

} // namespace
