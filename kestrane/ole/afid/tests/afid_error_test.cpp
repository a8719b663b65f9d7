// The error barrier and the framework's foundation: guards, the result
// check, the default memory services and the answer-type combination.
#include <gtest/gtest.h>

#include "kestrane/ole/afid/afid_error.h"
#include "kestrane/ole/afid/afid_instance.h"
#include "kestrane/ole/afid/afid_object.h"
#include "kestrane/ole/afid/afid_stream.h"

namespace {

// A framework object that records its deletion.
struct Tracked : AfidObject {
    explicit Tracked(bool *deleted) : AfidObject(nullptr), deleted_(deleted) {}
    ~Tracked() override { *deleted_ = true; }
    bool *deleted_;
};

// A stream whose close raises error 9 and counts its closes.
struct FailingClose : AfidHeapStream {
    using AfidHeapStream::AfidHeapStream;
    void Close() override {
        closes += 1;
        AfidRaise(AFID_ERR_HOST_CLOSE);
    }
    int closes = 0;
};

TEST(AfidGuard, InnerGuardCatchesAndOuterGoesOn) {
    bool outer_went_on = false;
    bool inner_ok = true;
    const bool outer_ok = AfidGuarded([&] {
        inner_ok = AfidGuarded([&] { AfidRaise(AFID_ERR_BAD_DATA); });
        outer_went_on = true;
    });
    EXPECT_FALSE(inner_ok);
    EXPECT_TRUE(outer_ok);
    EXPECT_TRUE(outer_went_on);
    EXPECT_EQ(AfidCurrentError(), AFID_ERR_BAD_DATA);
}

TEST(AfidGuard, OwnedObjectDeletedWhileAnErrorPassesUnlessReleased) {
    bool deleted = false, kept_deleted = false, seen_in_catch = true;
    Tracked *kept = nullptr;
    const bool ok = AfidGuarded([&] {
        AfidOwnedObjectGuard<Tracked> owned(new Tracked(&deleted));
        AfidOwnedObjectGuard<Tracked> released(new Tracked(&kept_deleted));
        kept = released.Release();
        AfidRaise(AFID_ERR_GENERAL);
    });
    seen_in_catch = deleted;
    EXPECT_FALSE(ok);
    EXPECT_TRUE(seen_in_catch);
    EXPECT_FALSE(kept_deleted);
    delete kept;
}

TEST(AfidGuard, CloseRaisingWhileAnErrorPassesHandsItsCodeToTheCatcher) {
    FailingClose stream(nullptr);
    stream.Open(AFID_OPEN_WRITE);
    const bool ok = AfidGuarded([&] {
        AfidStreamCloseGuard close(&stream);
        AfidRaise(AFID_ERR_BAD_DATA);
    });
    EXPECT_FALSE(ok);
    EXPECT_EQ(stream.closes, 1);
    EXPECT_EQ(AfidCurrentError(), AFID_ERR_HOST_CLOSE);
}

TEST(AfidGuard, ReraiseWithoutAnErrorRaisesTwelveAndBadAllocIsThree) {
    EXPECT_FALSE(AfidGuarded([] { AfidRaise(AFID_ERR_LOAD); }));
    EXPECT_FALSE(AfidGuarded([] { AfidReraise(); }));
    EXPECT_EQ(AfidCurrentError(), AFID_ERR_LOAD);
    EXPECT_FALSE(AfidGuarded([] { throw std::bad_alloc(); }));
    EXPECT_EQ(AfidCurrentError(), AFID_ERR_NO_MEMORY);
}

TEST(AfidResultCheck, MapsLibraryResultCodes) {
    struct Case {
        int32_t result, error;
    };
    const Case cases[] = {{0, 0},    {1, 12},  {2, 3},   {3, 2},   {5, 4},   {8, 7},  {12, 19},
                          {13, 100}, {14, 18}, {15, 13}, {16, 20}, {17, 12}, {-1, 12}};
    for (const Case &c : cases) {
        EXPECT_EQ(AfidErrorForResult(c.result), c.error) << c.result;
        const bool ok = AfidGuarded([&] { AfidCheckResult(c.result); });
        EXPECT_EQ(ok, c.error == 0) << c.result;
        if (!ok)
            EXPECT_EQ(AfidCurrentError(), c.error);
    }
}

TEST(AfidMemory, DefaultReallocateKeepsWhatFitsAndZeroFills) {
    const AfidMemoryServices m = AfidDefaultMemoryServices();
    auto fill = [&](uintptr_t h) {
        auto *p = static_cast<uint8_t *>(m.lock(0, h));
        for (int i = 0; i < 100; ++i)
            p[i] = uint8_t(i + 1);
    };
    uintptr_t small = m.allocate(0, 100);
    fill(small);
    small = m.reallocate(0, small, 40);
    ASSERT_NE(small, 0u);
    EXPECT_EQ(m.size(0, small), 40u);
    EXPECT_EQ(static_cast<uint8_t *>(m.lock(0, small))[39], 40);
    m.free(0, small);

    uintptr_t large = m.allocate(0, 100);
    fill(large);
    large = m.reallocate(0, large, 400);
    const auto *p = static_cast<uint8_t *>(m.lock(0, large));
    EXPECT_EQ(p[99], 100);
    for (int i = 100; i < 400; ++i)
        ASSERT_EQ(p[i], 0) << i;
    m.free(0, large);
}

TEST(AfidAnswers, CombinedAnswerTypeFollowsPriorities) {
    auto combine = [](std::initializer_list<uint16_t> types) {
        std::vector<AfidPropertyEntry> list;
        for (uint16_t t : types)
            list.push_back({1, 0, t, 0, 0});
        list.push_back({});
        return AfidCombineAnswers(list.data());
    };
    EXPECT_EQ(combine({2, 2, 5}), 5);
    EXPECT_EQ(combine({2, 1}), 1);
    EXPECT_EQ(combine({}), 2);
    EXPECT_EQ(combine({2, 12}), 2); // types above 9 rank lowest
    EXPECT_EQ(combine({3, 0}), 0);
}

TEST(AfidFoundation, ListNodesAndStrings) {
    AfidListNode sentinel(nullptr);
    sentinel.MakeSentinel();
    AfidListNode only(nullptr);
    only.AppendTo(&sentinel);
    EXPECT_EQ(sentinel.next(), &only);
    only.Unlink();
    EXPECT_EQ(only.next(), nullptr);
    EXPECT_EQ(only.previous(), nullptr);
    EXPECT_EQ(sentinel.next(), &sentinel);

    AfidString s;
    EXPECT_EQ(s.get(), nullptr);
    s.Append("ab");
    s.Append("cd");
    EXPECT_STREQ(s.c_str(), "abcd");
    const AfidString joined("Kestrane", " ", "Servers");
    EXPECT_STREQ(joined.c_str(), "Kestrane Servers");
}

} // namespace
