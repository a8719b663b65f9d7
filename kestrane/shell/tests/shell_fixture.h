// What the shell's tests share: the language module loaded from the build,
// and a message box that records instead of showing.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kestrane/shell/appstate.h"
#include "kestrane/shell/intl.h"
#include "kestrane/shell/messages.h"
#include "kestrane/shell/resources.h"
#include "kestrane/shell/settings.h"
#include "platform/testkit/testkit.h"

struct RecordedBox {
    std::string text;
    UINT style;
};

inline std::vector<RecordedBox> &RecordedBoxes() {
    static std::vector<RecordedBox> boxes;
    return boxes;
}

inline int &NextAnswer() {
    static int answer = IDOK;
    return answer;
}

inline int RecordingBox(HWND, const char *text, const char *, UINT style) {
    RecordedBoxes().push_back({text ? text : "", style});
    return NextAnswer();
}

class ShellTest : public ::testing::Test {
  protected:
    void SetUp() override {
        RecordedBoxes().clear();
        NextAnswer() = IDOK;
        MessageHooks() = ShellMessageHooks{};
        MessageHooks().messageBox = RecordingBox;
        ASSERT_TRUE(testkit::CopyFromBuild("kestraneen.res"));
        ASSERT_TRUE(LoadLanguageModule());
        AppState().intlSettings = nullptr;
        RefreshIntlSettings();
    }
    void TearDown() override {
        CloseSettings();
        FreeLanguageModule();
        MessageHooks() = ShellMessageHooks{};
        AppState().intlSettings = nullptr;
        RefreshIntlSettings();
    }

    // Installs international settings with the given fields changed.
    void SetIntl(void (*change)(DriverIntlSettings &)) {
        DriverIntlSettings s = IntlSettings().Values();
        change(s);
        EncodeDriverIntl(s, intlBlock_);
        AppState().intlSettings = intlBlock_;
        RefreshIntlSettings();
    }

    uint8_t intlBlock_[kDriverIntlSize] = {};
};
