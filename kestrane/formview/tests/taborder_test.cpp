// The tab order's numbers: putting an object at a number, a strip's object
// going to the end, numbers counting container objects only, emptying and
// rebuilding, and the order kept on a window and given back.
#include <gtest/gtest.h>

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

} // namespace
