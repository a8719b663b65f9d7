// The kernel handle table: references, closing, kinds.
#include <gtest/gtest.h>

#include "platform/kernel/kobject.h"

namespace {

struct Probe : KernelObject {
    explicit Probe(int *closed) : closed(closed) {}
    ~Probe() override { ++*closed; }
    int *closed;
};
struct Other : KernelObject {};

TEST(KernelObject, ClosesWithTheLastReference) {
    int closed = 0;
    HANDLE h = KernelHandleAdd(std::make_shared<Probe>(&closed));
    ASSERT_TRUE(h);
    std::shared_ptr<Probe> in_use = KernelHandleGet<Probe>(h);
    ASSERT_TRUE(in_use);
    EXPECT_TRUE(CloseHandle(h));
    EXPECT_EQ(closed, 0); // a call still using it keeps it
    EXPECT_EQ(KernelHandleGet<Probe>(h), nullptr);
    in_use.reset();
    EXPECT_EQ(closed, 1);

    HANDLE g = KernelHandleAdd(std::make_shared<Probe>(&closed));
    EXPECT_TRUE(CloseHandle(g));
    EXPECT_EQ(closed, 2);
}

TEST(KernelObject, BadHandlesAndWrongKinds) {
    HANDLE h = KernelHandleAdd(std::make_shared<Other>());
    SetLastError(0);
    EXPECT_EQ(KernelHandleGet<Probe>(h), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_NE(KernelHandleGet<Other>(h), nullptr);
    EXPECT_TRUE(CloseHandle(h));
    for (HANDLE bad : {h, HANDLE(), INVALID_HANDLE_VALUE, HANDLE::FromValue(0x01000005u)}) {
        SetLastError(0);
        EXPECT_FALSE(CloseHandle(bad));
        EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    }
    EXPECT_EQ(KernelHandleAdd(nullptr), nullptr);
}

} // namespace
