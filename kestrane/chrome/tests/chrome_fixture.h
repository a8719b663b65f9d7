// What the chrome tests over the composite-record document share: the
// language module loaded (texts, menu models, bitmaps) and the document's
// join current.
#pragma once

#include <gtest/gtest.h>

#include "kestrane/dbcore/tests/records_fixture.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/resources.h"
#include "platform/testkit/testkit.h"

namespace chrome_test {

class LanguageRecordsTest : public records_test::RecordsTest {
  protected:
    void SetUp() override {
        ASSERT_TRUE(testkit::CopyFromBuild("kestraneen.res"));
        ASSERT_TRUE(LoadLanguageModule());
        RecordsTest::SetUp();
        AppState().currentJoin = join_;
    }
    void TearDown() override {
        AppState().currentJoin = nullptr;
        RecordsTest::TearDown();
        FreeLanguageModule();
    }
};

} // namespace chrome_test
