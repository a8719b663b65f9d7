// What the document core's tests share: the data-access library started for
// a test (its language modules copied into the program folder, XInit on
// SetUp, XExit on TearDown) and field descriptors written in one line.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>

#include "dataobj/tests/library_fixture.h"
#include "kstrexpr/kstrexpr.h"
#include "platform/testkit/testkit.h"
#include "zvsqry01/xapi.h"

namespace dbcore_test {

// A field of a table definition: numbers with two decimals, others none.
using zvsqry01_test::Field;

class LibraryTest : public ::testing::Test {
  protected:
    // modules: further files of the build the test needs (drivers);
    // withLocale: ask the library for its international settings too;
    // recordTest: the host's record test that formulas may call.
    void StartLibrary(std::initializer_list<const char *> modules = {}, bool withLocale = false,
                      RecordTestHook recordTest = nullptr) {
        for (const char *f : {"zvqr1cen.res", "expresen.res"})
            ASSERT_TRUE(testkit::CopyFromBuild(f));
        for (const char *f : modules)
            ASSERT_TRUE(testkit::CopyFromBuild(f));
        ASSERT_EQ(XInit(&drivers_, &count_, recordTest, nullptr, &host_, withLocale ? &intl_ : nullptr,
                        withLocale ? &locale_ : nullptr, "EN", user_, pass_),
                  0);
    }
    void StopLibrary() { XExit(); }

    DriverInfo *drivers_ = nullptr;
    int32_t count_ = 0;
    HostServices host_{};
    uint8_t *intl_ = nullptr;
    ExprLocale *locale_ = nullptr;
    char user_[64] = "", pass_[64] = "";
};

} // namespace dbcore_test
