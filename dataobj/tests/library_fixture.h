// What the tests of the data-access library and of everything above it
// share: the library started for one test (its language modules and the
// plug-ins a test names copied into the test's program directory, XInit on
// start, XExit at the end) and field descriptors written in one line.
#pragma once

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <initializer_list>

#include "kstrexpr/kstrexpr.h"
#include "platform/testkit/testkit.h"
#include "zvsqry01/xapi.h"

namespace zvsqry01_test {

// Field's decimals by the type: two for numbers, none (-1) for the others.
inline constexpr int32_t kDecimalsByType = INT32_MIN;

// A field of a table definition.
inline FieldDescriptor Field(const char *name, uint32_t type, int32_t width = 0, int32_t decimals = kDecimalsByType) {
    FieldDescriptor d{};
    std::strncpy(d.name, name, 32);
    d.type = type;
    d.width = width;
    d.decimals = decimals != kDecimalsByType ? decimals : type == kFieldNumber ? 2 : -1;
    return d;
}

class LibraryTest : public ::testing::Test {
  protected:
    void TearDown() override { StopLibrary(); }

    // Copies the language modules and the further files of the build the
    // test needs (plug-ins), then starts the library with host_ as it stands.
    void StartLibrary(std::initializer_list<const char *> modules = {}) {
        for (const char *f : {"zvqr1cen.res", "expresen.res"})
            ASSERT_TRUE(testkit::CopyFromBuild(f)) << f;
        for (const char *f : modules)
            ASSERT_TRUE(testkit::CopyFromBuild(f)) << f;
        ASSERT_EQ(InitLibrary(), 0);
    }
    // XInit alone, for tests of what it answers.
    int32_t InitLibrary(const char *language = "EN") {
        return XInit(&drivers_, &count_, nullptr, nullptr, &host_, &intl_, &locale_, language, user_, pass_);
    }
    void StopLibrary() { XExit(); }
    // The library started again (after a test changed its program directory).
    void RestartLibrary() {
        StopLibrary();
        ASSERT_EQ(InitLibrary(), 0);
    }

    // The number of the first driver of the kind, or -1.
    int32_t DriverOfKind(uint32_t kind) const {
        for (int32_t i = 0; i < count_; ++i)
            if (drivers_[i].kind == kind)
                return i;
        return -1;
    }

    HostServices host_{};
    DriverInfo *drivers_ = nullptr;
    int32_t count_ = 0;
    uint8_t *intl_ = nullptr;
    ExprLocale *locale_ = nullptr;
    char user_[64] = {};
    char pass_[64] = {};
};

} // namespace zvsqry01_test
