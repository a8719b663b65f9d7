// main() of every test program: GoogleTest with per-test directories.
#include "platform/testkit/testkit_private.h"

#include <gtest/gtest.h>

namespace {

class IsolationListener : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo &) override { testkit::BeginTestDirs(); }
    void OnTestEnd(const testing::TestInfo &) override { testkit::EndTestDirs(); }
};

} // namespace

int main(int argc, char **argv) {
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new IsolationListener);
    int rc = RUN_ALL_TESTS();
    testkit::RemoveTestRoot();
    return rc;
}
