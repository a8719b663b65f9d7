// The error queue: eight kept, the newest shown, dropping, texts bounded,
// formatting that never reads a missing text.
#include <string>

#include "chart/data/error_queue.h"
#include "chart/tests/engine_fixture.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/dialog.h"
#include "platform/user/input.h"
#include "platform/user/window.h"

using charttest::EngineParts;

namespace {

class ErrorQueue : public EngineParts {
  protected:
    void TearDown() override {
        chErrorDrop(0);
        EngineParts::TearDown();
    }
    std::string String(uint32_t id) {
        char text[256];
        chLoadResString(id, text, sizeof text);
        return text;
    }
};

} // namespace

TEST_F(ErrorQueue, NineErrorsKeepEightAndTheNinthIsShown) {
    for (uint16_t i = 0; i < 8; ++i)
        EXPECT_EQ(chErrorQueue(0, uint16_t(100 + i)), 100 + i);
    EXPECT_EQ(chErrorQueue(CHT_ERRKIND_INFORMATION, CHT_STR_NO_UI_LIBRARY), CHT_STR_NO_UI_LIBRARY);
    uint16_t id = 0, kind = 0;
    EXPECT_EQ(chErrorPeek(0, &id, &kind), 8);
    EXPECT_EQ(id, 101); // the oldest was dropped
    std::string text, title;
    testkit::Respond("the newest error", [&] {
        text = testkit::ControlText(0xFFFF);
        char caption[128] = "";
        GetWindowTextA(testkit::ActiveDialog(), caption, sizeof caption);
        title = caption;
        testkit::PressButton(IDOK);
    });
    EXPECT_EQ(chErrorShow(0), IDOK);
    EXPECT_EQ(text, String(CHT_STR_NO_UI_LIBRARY));
    EXPECT_EQ(title, String(CHT_STR_TITLE_INFORMATION));
    EXPECT_EQ(chErrorPeek(0, nullptr, nullptr), 0);
    EXPECT_EQ(chErrorShow(0), 0);
}

TEST_F(ErrorQueue, DroppingEmptiesTheQueue) {
    chErrorQueue1(0, 601, "x");
    EXPECT_EQ(chErrorDrop(42), 42);
    EXPECT_EQ(chErrorShow(0), 0);
}

// Every error the data side queues has its message in the language
// module: a message without one would show nothing.
TEST_F(ErrorQueue, EveryErrorOfTheDataSideHasItsText) {
    for (uint32_t id :
         {681, 683, 684, 686, 688, 689, 690, 1100, 1101, 1107, 1108, 1109, 1111, 1112, 1113, 1114, 1116, 1119, 1120})
        EXPECT_NE(String(id), "") << id;
}

TEST_F(ErrorQueue, TextsFitTheAreaAndMissingTextsAreNeverRead) {
    const std::string big(2000, 'b');
    chErrorQueue2(0, 601, big.c_str(), "second");
    ChtErrorQueue &q = chModule().errors;
    ASSERT_EQ(q.count, 1);
    EXPECT_EQ(std::string(q.area + q.entries[0].texts[0]).size(), CHT_ERROR_AREA_BYTES - 2);
    EXPECT_EQ(q.entries[0].texts[1], 0); // no room left: the empty text
    EXPECT_LE(q.fill, CHT_ERROR_AREA_BYTES);

    const char *texts[] = {"A", "B"};
    char out[32];
    chErrorFormat("%s and %s and %s %d %%", texts, 2, out, sizeof out);
    EXPECT_STREQ(out, "A and B and %s %d %");
    char tiny[5];
    chErrorFormat("%s%s", texts, 2, tiny, sizeof tiny);
    EXPECT_STREQ(tiny, "AB");
    chErrorFormat("abcdefgh", texts, 0, tiny, sizeof tiny);
    EXPECT_STREQ(tiny, "abcd");
}
