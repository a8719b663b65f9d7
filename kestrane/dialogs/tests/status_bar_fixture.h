// A running-program fixture with the status bar's module in the program's
// folder and the bar made (an earlier frame of this run may have ended one).
#pragma once

#include <gtest/gtest.h>

#include "kestrane/chrome/status_bar.h"
#include "kestrane/shell/appstate.h"
#include "platform/testkit/testkit.h"

namespace dialogs_test {

template <class Base> class WithStatusBar : public Base {
  protected:
    void SetUp() override {
        ASSERT_TRUE(testkit::CopyFromBuild("zvsbo61.so"));
        AllowStatusBarAgain();
        Base::SetUp();
        if (IsStatusBarMissing())
            CreateStatusBar(AppState().mainFrame);
        ASSERT_NE(StatusBarHandle(), 0u);
    }
};

} // namespace dialogs_test
