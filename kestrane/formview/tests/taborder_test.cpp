// The tab order's numbers: putting an object at a number, a strip's object
// going to the end, numbers counting container objects only, emptying and
// rebuilding, the order kept on a window and given back, and objects taken
// out of the order put back at the places they had.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "kestrane/formview/kinds.h"
#include "kestrane/formview/objtable.h"
#include "kestrane/formview/taborder.h"
#include "kestrane/objects/defproc.h"
#include "kestrane/objects/hooks.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/viewsvc/docdata.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/user.h"

namespace {

int g_changes = 0;

class TabOrderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ObjectServices() = ObjectServiceHooks{};
        FormViewServices() = FormViewHooks{};
        FormViewServices().markJoinChanged = [] { ++g_changes; };
        g_changes = 0;
        InstallObjectTableServices();
        view_.objectTable = CreateObjectTable();
        AppState().currentViewData = &view_;
        // Four objects of the body and one of the top strip, in that order.
        for (int i = 0; i < 4; ++i)
            body_.push_back(Add(kAreaContainerBody));
        strip_ = Add(1);
    }
    void TearDown() override {
        FreeObjectTable(view_.objectTable);
        AppState().currentViewData = nullptr;
        ObjectServices() = ObjectServiceHooks{};
        FormViewServices() = FormViewHooks{};
    }
    uint16_t Add(uint16_t area) {
        DesignObject templ{};
        SetObjectKindProc(ObjRect, &templ);
        templ.rect = RECT{0, 0, 100, 100};
        return AddDesignObject(templ, kAddTabByObject, AreaRef{area, nullptr});
    }
    // The order from its first object.
    std::vector<uint16_t> Order() {
        std::vector<uint16_t> out;
        ObjectTableDescriptor *t = CurrentObjectTable();
        for (uint16_t i = t->tabFirst; i && out.size() < 20; i = ObjectAt(i)->nextTab)
            out.push_back(i);
        return out;
    }

    ViewData view_{};
    std::vector<uint16_t> body_;
    uint16_t strip_ = 0;
};

TEST_F(TabOrderTest, NumbersPutObjectsInPlace) {
    const uint16_t a = body_[0], b = body_[1], c = body_[2], d = body_[3];
    ASSERT_EQ(Order(), (std::vector<uint16_t>{a, b, c, d, strip_}));
    EXPECT_EQ(GetTabOrderNumber(c), 3);
    EXPECT_EQ(GetTabOrderNumber(strip_), 4); // counts container objects only
    struct Case {
        uint16_t object, number;
        std::vector<uint16_t> order;
    } cases[] = {
        {d, 1, {d, a, b, c, strip_}},                                     // number 1 makes it first
        {d, 40, {a, b, c, strip_, d}},                                    // beyond the end: appended
        {a, 3, {b, c, a, strip_, d}},  {strip_, 2, {b, c, a, d, strip_}}, // a strip's object goes to the end
        {c, 0, {b, c, a, d, strip_}},                                     // 0 changes nothing
    };
    for (const Case &k : cases) {
        SetTabOrderNumber(k.object, k.number);
        EXPECT_EQ(Order(), k.order) << k.object << " to " << k.number;
        EXPECT_EQ(ObjectAt(CurrentObjectTable()->tabLast)->nextTab, 0);
        EXPECT_EQ(ObjectAt(CurrentObjectTable()->tabFirst)->prevTab, 0);
    }
    EXPECT_TRUE(IsInTabOrder(a));
    EXPECT_EQ(GetTabOrderNumber(a), 3);
    RemoveFromTabOrder(a);
    EXPECT_FALSE(IsInTabOrder(a));
    EXPECT_EQ(GetTabOrderNumber(a), 0);
}

TEST_F(TabOrderTest, ClearedRebuiltAndKeptOnTheWindow) {
    HWND window = CreateWindowExA(0, "STATIC", "", 0, 0, 0, 10, 10, HWND(), HMENU(), HINSTANCE(), nullptr);
    ASSERT_TRUE(window);
    SetTabOrderNumber(body_[3], 1);
    const std::vector<uint16_t> before = Order();
    ASSERT_EQ(SaveTabOrderList(window), 1);
    g_changes = 0;
    ClearTabOrder();
    EXPECT_TRUE(Order().empty());
    EXPECT_FALSE(IsInTabOrder(body_[0]));
    EXPECT_EQ(g_changes, 1);
    EXPECT_EQ(RestoreTabOrderList(window), before.size());
    EXPECT_EQ(Order(), before);
    RestoreTabOrderList(window); // the kept order stays until dropped
    EXPECT_EQ(Order(), before);
    DropTabOrderList(window);
    EXPECT_EQ(RestoreTabOrderList(window), 0);
    // Rebuilt: the container objects in drawing order, no strip object.
    RebuildTabOrder();
    EXPECT_EQ(Order(), body_);
    DestroyWindow(window);
}

// Emptying the order frees every object, a strip's as well as a
// container's: each can be appended again, and a place recorded before
// the emptying gives nothing back.
TEST_F(TabOrderTest, EmptiedOrderTakesEveryObjectAgain) {
    const uint16_t a = body_[0], d = body_[3];
    struct Case {
        const char *what;
        std::vector<uint16_t> removedBefore; // taken out before the emptying
        std::vector<uint16_t> appended;      // appended after it
    } cases[] = {
        {"strip object first", {}, {strip_, a, d}},
        {"strip object alone", {}, {strip_}},
        {"strip object taken out before", {strip_}, {d, a}},
        {"container objects only", {a}, {d, a}},
    };
    for (const Case &k : cases) {
        RebuildTabOrder();
        AppendToTabOrder(strip_);
        for (uint16_t r : k.removedBefore)
            RemoveFromTabOrder(r);
        ClearTabOrder();
        ASSERT_TRUE(Order().empty()) << k.what;
        for (uint16_t i = 1; i <= CurrentObjectTable()->highestIndex; ++i)
            EXPECT_FALSE(IsInTabOrder(i)) << k.what << " object " << i;
        for (uint16_t r : k.removedBefore)
            EXPECT_FALSE(RestoreTabOrderPosition(r)) << k.what;
        for (uint16_t o : k.appended)
            AppendToTabOrder(o);
        ASSERT_EQ(Order(), k.appended) << k.what;
        ObjectTableDescriptor *t = CurrentObjectTable();
        EXPECT_EQ(t->tabLast, k.appended.back()) << k.what;
        EXPECT_EQ(ObjectAt(t->tabFirst)->prevTab, 0) << k.what;
        EXPECT_EQ(ObjectAt(t->tabLast)->nextTab, 0) << k.what;
    }
}

// An object taken out goes back between the neighbours it had; a neighbour
// that left as well is passed over along the links it had then, and the
// object goes back only when the objects found on both sides are still next
// to each other. The strict form takes the recorded neighbours as they are.
TEST_F(TabOrderTest, RemovedObjectsGoBackBetweenTheirRecordedNeighbours) {
    const uint16_t a = body_[0], b = body_[1], c = body_[2], d = body_[3], e = strip_;
    struct Case {
        const char *what;
        std::vector<uint16_t> removed; // in this order
        // Changes made after the removals: object to number (0: append).
        std::vector<std::pair<uint16_t, uint16_t>> moves;
        uint16_t restored;
        bool strict; // RelinkAtRecordedPlace instead
        bool placed;
        std::vector<uint16_t> order;
    } cases[] = {
        {"own neighbours", {c}, {}, c, false, true, {a, b, c, d, e}},
        {"next neighbour left too", {c, d}, {}, c, false, true, {a, b, c, e}},
        {"previous neighbour left too", {c, b}, {}, c, false, true, {a, c, d, e}},
        {"both sides left too", {c, b, d}, {}, c, false, true, {a, c, e}},
        {"found ones no longer adjacent", {c, d}, {{a, 2}}, c, false, false, {b, a, e}},
        {"walk reaches the start", {b, a}, {}, b, false, false, {c, d, e}},
        {"first object back first", {a}, {}, a, false, true, {a, b, c, d, e}},
        {"last object back last", {e}, {}, e, false, true, {a, b, c, d, e}},
        {"strict: neighbours intact", {c}, {}, c, true, true, {a, b, c, d, e}},
        {"strict: a neighbour left", {c, d}, {}, c, true, false, {a, b, e}},
        {"strict: one moved between", {c}, {{a, 2}}, c, true, false, {b, a, d, e}},
    };
    for (const Case &k : cases) {
        RebuildTabOrder();
        AppendToTabOrder(e);
        ASSERT_EQ(Order(), (std::vector<uint16_t>{a, b, c, d, e}));
        for (uint16_t r : k.removed)
            RemoveFromTabOrder(r);
        for (const auto &[object, number] : k.moves)
            SetTabOrderNumber(object, number);
        const bool placed = k.strict ? RelinkAtRecordedPlace(k.restored) : RestoreTabOrderPosition(k.restored);
        EXPECT_EQ(placed, k.placed) << k.what;
        EXPECT_EQ(Order(), k.order) << k.what;
        EXPECT_EQ(IsInTabOrder(k.restored), k.placed) << k.what;
        // Both ends and every link agree with the walk.
        const std::vector<uint16_t> order = Order();
        ObjectTableDescriptor *t = CurrentObjectTable();
        EXPECT_EQ(t->tabLast, order.empty() ? 0 : order.back()) << k.what;
        for (size_t i = 0; i < order.size(); ++i)
            EXPECT_EQ(ObjectAt(order[i])->prevTab, i ? order[i - 1] : 0) << k.what << " at " << i;
    }
}

// What was never placed, is already placed or had its slot freed has no
// recorded place; putting it back changes nothing.
TEST_F(TabOrderTest, NothingToPutBackWithoutARecordedPlace) {
    DesignObject templ{};
    SetObjectKindProc(ObjRect, &templ);
    templ.rect = RECT{0, 0, 100, 100};
    const uint16_t loose = AddDesignObject(templ, kAddNoTabByKind, AreaRef{kAreaContainerBody, nullptr});
    ASSERT_FALSE(IsInTabOrder(loose));
    const std::vector<uint16_t> before = Order();
    EXPECT_FALSE(RestoreTabOrderPosition(loose));
    EXPECT_FALSE(RelinkAtRecordedPlace(loose));
    EXPECT_FALSE(RestoreTabOrderPosition(body_[1])); // in the order already
    EXPECT_FALSE(RestoreTabOrderPosition(0));
    EXPECT_EQ(Order(), before);
    // A slot freed and taken again by a new object: the new one was never
    // placed, whatever the old one's place was.
    RemoveFromTabOrder(body_[2]);
    DeleteDesignObject(body_[2], 0, 1);
    const uint16_t again = AddDesignObject(templ, kAddNoTabByKind, AreaRef{kAreaContainerBody, nullptr});
    ASSERT_EQ(again, body_[2]);
    EXPECT_FALSE(RestoreTabOrderPosition(again));
    // Emptied order: nothing recorded survives it, even when the former
    // neighbours come back side by side.
    RemoveFromTabOrder(body_[1]);
    ClearTabOrder();
    AppendToTabOrder(body_[0]);
    AppendToTabOrder(body_[3]);
    EXPECT_FALSE(RestoreTabOrderPosition(body_[1]));
    EXPECT_EQ(Order(), (std::vector<uint16_t>{body_[0], body_[3]}));
}

} // namespace
