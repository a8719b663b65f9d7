// Object windows and their user events, the profile, clipboard formats.
#include <gtest/gtest.h>

#include <vector>

#include "outside/zvoco30/iwindow.h"
#include "outside/zvoco30/zvoco30.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/clipboard.h"

namespace {

class UserEventRecorder : public IUserEventHandler {
  public:
    bool userEvent(uint32_t id, intptr_t parameter) override {
        seen.push_back({id, parameter});
        return id != 9;
    }
    std::vector<std::pair<uint32_t, intptr_t>> seen;
};

TEST(ObjectWindow, UserEventsReachTheHandlerFromTheMessageLoop) {
    IObjectWindow window;
    ASSERT_TRUE(window.isValid());
    EXPECT_FALSE(window.isVisible());
    UserEventRecorder handler;
    handler.handleEventsFor(&window);
    EXPECT_TRUE(window.postEvent(1666, 42));
    EXPECT_TRUE(window.postEvent(9, -1));
    EXPECT_TRUE(handler.seen.empty());
    testkit::PumpUntilIdle();
    ASSERT_EQ(handler.seen.size(), 2u);
    EXPECT_EQ(handler.seen[0], (std::pair<uint32_t, intptr_t>{1666, 42}));
    EXPECT_EQ(handler.seen[1], (std::pair<uint32_t, intptr_t>{9, -1}));
    handler.stopHandlingEventsFor(&window);
}

TEST(Profile, AMissingKeyThrowsAndAWrittenOneReadsBack) {
    IProfile profile("Profile Test.ini");
    EXPECT_THROW(profile.elementWithKey("Key", "Application"), IAccessError);
    profile.addOrReplaceElementWithKey("Key", "value one", "Application");
    EXPECT_EQ(profile.elementWithKey("Key", "Application").str(), "value one");
    profile.addOrReplaceElementWithKey("Key", "", "Application");
    EXPECT_EQ(profile.elementWithKey("Key", "Application").str(), "");
    // A key that would change the file's structure is refused.
    EXPECT_THROW(profile.addOrReplaceElementWithKey("A=B", "x", "Application"), IAccessError);
}

TEST(Clipboard, AFormatNameRegistersOnce) {
    const uint32_t id = IClipboard::registerFormat("CF_TESTFORMAT");
    EXPECT_NE(id, 0u);
    EXPECT_EQ(IClipboard::registerFormat("CF_TESTFORMAT"), id);
    EXPECT_EQ(RegisterClipboardFormatA("CF_TESTFORMAT"), id);
    EXPECT_THROW(IClipboard::registerFormat(nullptr), IAccessError);
}

} // namespace
