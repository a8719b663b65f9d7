// The object tree: creation with class handlers and derivation, positional
// dispatch and its results, removal while in use, enumeration, z-order,
// lookups and painting.
#include <string>
#include <vector>

#include "book/engine/tests/engine_test_util.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_hooks.h"
#include "platform/testkit/dc_journal.h"
#include "platform/user/paint.h"
#include "vyiso32/vyiso32.h"

using namespace enginetest;

namespace {

constexpr uint32_t kEvent = 13648; // PE_MOUSEHOVER: any event will do
constexpr uint32_t kBase = 14, kDerived = 19, kOtherDerived = 23, kPlain = 30;

std::vector<std::string> g_seen;
// Answers of the journaling handlers by object id (1 when not given).
std::vector<std::pair<uint32_t, int32_t>> g_answers;

int32_t AnswerFor(uint32_t id) {
    for (auto &a : g_answers)
        if (a.first == id)
            return a.second;
    return PUMP_CONTINUE;
}

int32_t CALLBACK SeeA(PEVENTPARMBLOCK, POBJECTTREE, POBJECTDATA d) {
    g_seen.push_back("A" + std::to_string(d->id));
    return AnswerFor(d->id);
}

int32_t CALLBACK SeeB(PEVENTPARMBLOCK, POBJECTTREE, POBJECTDATA d) {
    g_seen.push_back("B" + std::to_string(d->id));
    return PUMP_CONTINUE;
}

int32_t CALLBACK SeeClass(PEVENTPARMBLOCK b, POBJECTTREE, POBJECTDATA d) {
    g_seen.push_back("class" + std::to_string(d->dwClass) + ":" + std::to_string(b->event) + ":" +
                     std::to_string(d->id));
    return PUMP_CONTINUE;
}

int32_t CALLBACK SeeBase(PEVENTPARMBLOCK b, POBJECTTREE, POBJECTDATA d) {
    g_seen.push_back("base:" + std::to_string(b->event) + ":" + std::to_string(d->id));
    return PUMP_CONTINUE;
}

int32_t CALLBACK Refuse(PEVENTPARMBLOCK, POBJECTTREE, POBJECTDATA) { return PUMP_FAILED; }

class BookObjects : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        g_seen.clear();
        g_answers.clear();
        root_ = PumpGetRootObject(window_);
    }
    POBJECTTREE Add(POBJECTTREE parent, uint32_t id, RECT r, uint32_t cls = kPlain, uint32_t flags = 0) {
        OBJECTDATA d = Data(cls, id, r, flags);
        return PumpAppendChildObject(window_, parent, &d, nullptr, nullptr);
    }
    // Registers list A and B journaling handlers for kEvent on a node.
    void Watch(POBJECTTREE node) {
        PumpAddObjectEvent(window_, node, PUMP_LIST_A, PUMP_POS_END, kEvent, SeeA);
        PumpAddObjectEvent(window_, node, PUMP_LIST_B, PUMP_POS_END, kEvent, SeeB);
    }
    POBJECTTREE root_ = nullptr;
};

TEST_F(BookObjects, CreationRunsClassHandlersUpTheDerivation) {
    ASSERT_TRUE(PumpDeriveClass(window_, kBase, kDerived));
    ASSERT_TRUE(PumpDeriveClass(window_, kBase, kOtherDerived));
    EXPECT_FALSE(PumpDeriveClass(window_, kDerived, kBase)); // no cycles
    PlClearError();
    PumpAddObjectClassEvent(window_, kBase, PUMP_POS_END, PE_OBJECTCREATED, SeeBase);
    PumpAddObjectClassEvent(window_, kDerived, PUMP_POS_END, PE_OBJECTCREATED, SeeClass);
    EXPECT_EQ(PumpGetBaseClass(window_, kDerived), kBase);
    Add(root_, 1, {0, 0, 10, 10}, kDerived);
    Add(root_, 2, {0, 0, 10, 10}, kOtherDerived);
    Add(root_, 3, {0, 0, 10, 10}, kPlain);
    EXPECT_EQ(g_seen, (std::vector<std::string>{"class19:13720:1", "base:13720:1", "base:13720:2"}));

    // A class refusing the creation: no object, and its purge event ran.
    PPUMPOBJHANDLER refuse = PumpAddObjectClassEvent(window_, kPlain, PUMP_POS_END, PE_OBJECTCREATED, Refuse);
    PumpAddObjectClassEvent(window_, kPlain, PUMP_POS_END, PE_OBJECTPURGE, SeeClass);
    g_seen.clear();
    EXPECT_EQ(Add(root_, 4, {0, 0, 10, 10}, kPlain), nullptr);
    EXPECT_EQ(g_seen, std::vector<std::string>{"class30:13714:4"});
    EXPECT_EQ(PumpGetObjectFromID(window_, 4), nullptr);
    PumpRemoveObjectClassEvent(window_, kPlain, refuse);

    // The derived class's last handler goes: so does its base link, and the
    // base's handlers no longer run for it.
    PPUMPOBJHANDLER onlyDerived = PumpAddObjectClassEvent(window_, kOtherDerived, PUMP_POS_END, kEvent, SeeClass);
    PumpRemoveObjectClassEvent(window_, kOtherDerived, onlyDerived);
    EXPECT_EQ(PumpGetBaseClass(window_, kOtherDerived), kOtherDerived);
    g_seen.clear();
    Add(root_, 5, {0, 0, 10, 10}, kOtherDerived);
    EXPECT_TRUE(g_seen.empty());
}

TEST_F(BookObjects, CallerDataIsNormalisedAndHeadingsMadeUp) {
    OBJECTDATA d = Data(kPlain, 1, {50, 40, 10, 5}, OBJ_SELECTBYRECORD);
    POBJECTTREE n = PumpAppendChildObject(window_, root_, &d, nullptr, nullptr);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(d.rect.left, 10); // the caller's record too
    EXPECT_EQ(d.rect.bottom, 40);
    EXPECT_EQ(d.flags, OBJ_SELECTBYRECORD | OBJ_FOCUSABLE);
    struct Case {
        uintptr_t record;
        const char *name;
    } cases[] = {{0, "1"}, {1234567, "1234567"}};
    for (const Case &c : cases) {
        OBJECTDATA h = Data(kPlain, 2, {0, 0, 5, 5}, OBJ_FOCUSABLE);
        h.record = c.record;
        h.headingKey = 99;
        POBJECTTREE hn = PumpAppendChildObject(window_, root_, &h, nullptr, nullptr);
        ASSERT_NE(hn, nullptr);
        EXPECT_EQ(h.flags & OBJ_HEADINGBOUND, OBJ_HEADINGBOUND);
        PHEADING heading = PumpObjectAttributes(hn)->heading;
        ASSERT_NE(heading, nullptr);
        EXPECT_STREQ(heading->name, c.name);
        EXPECT_EQ(heading->key, 99u);
        EXPECT_EQ(PumpGetObjectFromHID(window_, heading), hn);
    }
}

TEST_F(BookObjects, PositionalDispatchReachesObjectsUnderThePoint) {
    POBJECTTREE a = Add(root_, 1, {0, 0, 100, 100});
    POBJECTTREE a1 = Add(a, 11, {10, 10, 50, 50});
    POBJECTTREE b = Add(root_, 2, {50, 50, 150, 100});
    for (POBJECTTREE n : {root_, a, a1, b})
        Watch(n);
    struct Case {
        POINT pt;
        std::vector<std::pair<uint32_t, int32_t>> answers;
        int32_t result;
        std::vector<std::string> seen;
    } cases[] = {
        {{60, 60}, {}, 1, {"A0", "A2", "B2", "A1", "B1", "B0"}},
        {{-1, -1}, {}, 1, {"A0", "A2", "B2", "A1", "A11", "B11", "B1", "B0"}},
        {{0, 0}, {}, 1, {"A0", "A1", "B1", "B0"}},
        {{20, 20}, {}, 1, {"A0", "A1", "A11", "B11", "B1", "B0"}},
        // 2 on the top-most object keeps the event from those below it.
        {{60, 60}, {{2, PUMP_HANDLED}}, 2, {"A0", "A2"}},
        // 3 keeps it from the children; list B still runs.
        {{20, 20}, {{1, PUMP_NO_CHILDREN}}, 1, {"A0", "A1", "B1", "B0"}},
        {{20, 20}, {{11, PUMP_FAILED}}, 0, {"A0", "A1", "A11"}},
    };
    for (const Case &c : cases) {
        g_seen.clear();
        g_answers = c.answers;
        EXPECT_EQ(PumpRaiseObjectEvent(window_, kEvent, 0, 0, &c.pt, nullptr), c.result);
        EXPECT_EQ(g_seen, c.seen) << c.pt.x << "," << c.pt.y;
    }
    // Excluded from hits: skipped with its subtree.
    PumpObjectAttributes(b)->flags |= OBJ_NOHIT;
    g_seen.clear();
    g_answers.clear();
    POINT pt{60, 60};
    PumpRaiseObjectEvent(window_, kEvent, 0, 0, &pt, nullptr);
    EXPECT_EQ(g_seen, (std::vector<std::string>{"A0", "A1", "B1", "B0"}));
}

TEST_F(BookObjects, ZOrderDecidesWhoIsHitFirst) {
    POBJECTTREE a = Add(root_, 1, {0, 0, 100, 100});
    POBJECTTREE b = Add(root_, 2, {0, 0, 100, 100});
    POBJECTTREE c = Add(root_, 3, {0, 0, 100, 100});
    for (POBJECTTREE n : {a, b, c})
        PumpAddObjectEvent(window_, n, PUMP_LIST_A, PUMP_POS_END, kEvent, SeeA);
    auto order = [&] {
        g_seen.clear();
        POINT pt{5, 5};
        PumpRaiseObjectEvent(window_, kEvent, 0, 0, &pt, nullptr);
        return g_seen;
    };
    using V = std::vector<std::string>;
    EXPECT_EQ(order(), (V{"A3", "A2", "A1"}));
    EXPECT_TRUE(PumpSendObjectToBottom(window_, a)); // the end of the list: hit first
    EXPECT_EQ(order(), (V{"A1", "A3", "A2"}));
    EXPECT_TRUE(PumpSendObjectToBottom(window_, a)); // already last: nothing changes
    EXPECT_EQ(order(), (V{"A1", "A3", "A2"}));
    EXPECT_TRUE(PumpBringObjectToTop(window_, c)); // the start of the list: hit last
    EXPECT_EQ(order(), (V{"A1", "A2", "A3"}));
    EXPECT_TRUE(PumpBringObjectToTop(window_, c)); // already first
    EXPECT_EQ(order(), (V{"A1", "A2", "A3"}));
    EXPECT_EQ(PumpGetObject(window_, root_, PUMP_REL_FIRSTCHILD), c);
    EXPECT_EQ(PumpGetObject(window_, root_, PUMP_REL_LASTCHILD), a);
    EXPECT_EQ(PumpGetObject(window_, c, PUMP_REL_NEXT), b);
    EXPECT_EQ(PumpGetObject(window_, b, PUMP_REL_PREV2), c);
    EXPECT_EQ(PumpGetObject(window_, b, 9), nullptr);
}

POBJECTTREE g_victim;

int32_t CALLBACK RemoveVictim(PEVENTPARMBLOCK b, POBJECTTREE node, POBJECTDATA d) {
    g_seen.push_back("remove" + std::to_string(d->id));
    EXPECT_TRUE(PumpRemoveObjectTree(b->hwnd, g_victim ? g_victim : node));
    // Still in place while in use, only marked.
    EXPECT_TRUE(PumpIsObjectPendingDelete(node));
    return PUMP_CONTINUE;
}

TEST_F(BookObjects, RemovalInsideAHandlerWaitsForTheDispatch) {
    POBJECTTREE a = Add(root_, 1, {0, 0, 100, 100});
    POBJECTTREE a1 = Add(a, 11, {0, 0, 50, 50});
    Add(a, 12, {60, 60, 90, 90});
    PumpAddObjectClassEvent(window_, kPlain, PUMP_POS_END, PE_OBJECTPURGE, SeeClass);
    // Its own handler removes the object: its list B and 13714 still come,
    // the purge at the end of the dispatch.
    g_victim = nullptr;
    PumpAddObjectEvent(window_, a1, PUMP_LIST_A, PUMP_POS_END, kEvent, RemoveVictim);
    PumpAddObjectEvent(window_, a1, PUMP_LIST_B, PUMP_POS_END, kEvent, SeeB);
    POINT pt{5, 5};
    PumpRaiseObjectEvent(window_, kEvent, 0, 0, &pt, nullptr);
    EXPECT_EQ(g_seen, (std::vector<std::string>{"remove11", "B11", "class30:13714:11"}));
    EXPECT_EQ(PumpGetObjectFromID(window_, 11), nullptr);

    // Performing on a child whose parent is removed meanwhile: both go when
    // the perform ends, the parent first, then its children depth first.
    POBJECTTREE a2 = PumpGetObjectFromID(window_, 12);
    g_victim = a;
    PumpAddObjectEvent(window_, a2, PUMP_LIST_A, PUMP_POS_END, kEvent, RemoveVictim);
    g_seen.clear();
    EXPECT_EQ(PumpPerformObjectEvent(window_, kEvent, 0, 0, a2, nullptr), PUMP_CONTINUE);
    EXPECT_EQ(g_seen, (std::vector<std::string>{"remove12", "class30:13714:1", "class30:13714:12"}));
    EXPECT_EQ(PumpGetObjectFromID(window_, 1), nullptr);
    EXPECT_EQ(PumpGetObject(window_, root_, PUMP_REL_FIRSTCHILD), nullptr);
    g_victim = nullptr;
}

POBJECTTREE g_parent;

// Removes the parent's first child while it is held, then asks for the
// parent's first child.
int32_t CALLBACK RemoveFirstChild(PEVENTPARMBLOCK b, POBJECTTREE node, POBJECTDATA) {
    PumpRemoveObjectTree(b->hwnd, node);
    EXPECT_NE(PumpGetObject(b->hwnd, g_parent, PUMP_REL_FIRSTCHILD), node);
    g_seen.push_back(std::to_string(PumpObjectAttributes(PumpGetObject(b->hwnd, g_parent, PUMP_REL_FIRSTCHILD))->id));
    return PUMP_CONTINUE;
}

TEST_F(BookObjects, RelationsSkipObjectsMarkedForRemoval) {
    g_parent = Add(root_, 1, {0, 0, 50, 50});
    POBJECTTREE first = Add(g_parent, 2, {0, 0, 50, 50});
    Add(g_parent, 3, {0, 0, 50, 50});
    PumpAddObjectEvent(window_, first, PUMP_LIST_A, PUMP_POS_END, kEvent, RemoveFirstChild);
    EXPECT_EQ(PumpPerformObjectEvent(window_, kEvent, 0, 0, first, nullptr), PUMP_CONTINUE);
    EXPECT_EQ(g_seen, std::vector<std::string>{"3"});
    EXPECT_EQ(PumpGetObjectFromID(window_, 2), nullptr);
}

BOOL CALLBACK EnumRemoving(HWND w, POBJECTTREE node, void *) {
    POBJECTDATA d = PumpObjectAttributes(node);
    g_seen.push_back(std::to_string(d->id));
    if (d->id == 1)
        PumpRemoveObjectTree(w, node); // its own child: its children are not visited
    if (d->id == 2)
        PumpRemoveObjectTree(w, PumpGetObject(w, node, PUMP_REL_NEXT)); // the neighbour
    return d->id != 5;
}

TEST_F(BookObjects, EnumerationSurvivesRemovals) {
    POBJECTTREE one = Add(root_, 1, {0, 0, 10, 10});
    Add(one, 11, {0, 0, 10, 10});
    Add(root_, 2, {0, 0, 10, 10});
    Add(root_, 3, {0, 0, 10, 10});
    Add(root_, 4, {0, 0, 10, 10});
    POBJECTTREE five = Add(root_, 5, {0, 0, 10, 10});
    Add(five, 51, {0, 0, 10, 10});
    EXPECT_FALSE(PumpEnumerateObjectChildren(window_, nullptr, EnumRemoving, nullptr)); // 5 stops it
    EXPECT_EQ(g_seen, (std::vector<std::string>{"1", "2", "4", "5"}));
    EXPECT_EQ(PumpGetObjectFromID(window_, 1), nullptr);
    EXPECT_EQ(PumpGetObjectFromID(window_, 3), nullptr);
    g_seen.clear();
    EXPECT_FALSE(PumpEnumObjectChildrenBack(window_, nullptr, EnumRemoving, nullptr));
    EXPECT_EQ(g_seen, (std::vector<std::string>{"5"}));
    Add(root_, 6, {0, 0, 10, 10}, kDerived);
    Add(PumpGetObjectFromID(window_, 4), 41, {0, 0, 10, 10}, kDerived);
    g_seen.clear();
    EXPECT_TRUE(PumpEnumerateObjectsOfClass(window_, nullptr, kDerived, EnumRemoving, nullptr));
    EXPECT_EQ(g_seen, (std::vector<std::string>{"41", "6"}));
    // Removing by class from the root takes 41 out of 4 and 6, nothing else.
    EXPECT_TRUE(PumpRemoveObjectsOfClass(window_, root_, kDerived));
    EXPECT_EQ(PumpGetObjectFromID(window_, 41), nullptr);
    EXPECT_NE(PumpGetObjectFromID(window_, 4), nullptr);
    EXPECT_TRUE(PumpRemoveObjectChildren(window_, root_));
    EXPECT_EQ(PumpGetObject(window_, root_, PUMP_REL_FIRSTCHILD), nullptr);
}

TEST_F(BookObjects, LookupsAndGeometry) {
    POBJECTTREE parent = Add(root_, 1, {100, 10, 190, 60});
    POBJECTTREE child = Add(parent, 2, {110, 20, 150, 50});
    POBJECTTREE grandchild = Add(child, 3, {120, 30, 130, 40});
    Add(parent, 4, {160, 20, 180, 50});
    // A containing grandchild before its containing parent; the point is
    // relative to the node's corner.
    EXPECT_EQ(PumpLocateChildFromPoint(window_, parent, 25, 25, FALSE, 0), grandchild);
    EXPECT_EQ(PumpLocateChildFromPoint(window_, parent, 15, 15, FALSE, 0), child);
    // Nothing contains the point: the nearest child by centre.
    EXPECT_EQ(PumpLocateChildFromPoint(window_, parent, 85, 45, FALSE, 0), PumpGetObjectFromID(window_, 4));
    EXPECT_EQ(PumpLocateChildFromPoint(window_, grandchild, 0, 0, FALSE, 0), nullptr);
    EXPECT_EQ(PumpGetChildObjectFromID(window_, parent, 3), grandchild);
    RECT r{};
    EXPECT_TRUE(PumpGetObjectRect(window_, 3, &r));
    EXPECT_EQ(r.left, 120);
    EXPECT_FALSE(PumpGetObjectRect(window_, 77, &r));
    // The visible rectangle is cut by every ancestor.
    PumpObjectAttributes(grandchild)->rect = {140, 30, 170, 40};
    PumpGetLargestBoundingRect(window_, grandchild, &r);
    EXPECT_EQ(r.right, 150);
    // Moving a subtree moves every descendant.
    EXPECT_TRUE(PumpMoveObjectTree(window_, parent, 5, -3, TRUE));
    EXPECT_EQ(PumpObjectAttributes(grandchild)->rect.left, 145);
    EXPECT_EQ(PumpObjectAttributes(parent)->rect.top, 7);
    EXPECT_TRUE(PumpMoveObjectChildren(window_, parent, 1, 1, FALSE));
    EXPECT_EQ(PumpObjectAttributes(parent)->rect.left, 105);
    EXPECT_EQ(PumpObjectAttributes(child)->rect.left, 116);
    // A record lookup skips objects that lack required flags.
    PumpObjectAttributes(child)->record = 77;
    PumpObjectAttributes(grandchild)->record = 77;
    PumpObjectAttributes(grandchild)->flags |= OBJ_FOCUSABLE;
    EXPECT_EQ(PumpGetObjectFromRecord(window_, 77, 0, 0), child);
    EXPECT_EQ(PumpGetObjectFromRecord(window_, 77, OBJ_FOCUSABLE, 0), grandchild);
    EXPECT_EQ(PumpGetObjectFromRecord(window_, 77, 0, OBJ_FOCUSABLE), child);
}

int32_t CALLBACK Sized(PEVENTPARMBLOCK b, POBJECTTREE, POBJECTDATA d) {
    g_seen.push_back("sized" + std::to_string(d->id) + "@" + std::to_string(b->x) + "," + std::to_string(b->y) + ":" +
                     std::to_string(b->wParam));
    return PUMP_CONTINUE;
}

TEST_F(BookObjects, ObjectHandlersAndTheirMisuse) {
    POBJECTTREE n = Add(root_, 1, {0, 0, 50, 50});
    PPUMPOBJHANDLER rec = PumpAddObjectEvent(window_, n, PUMP_LIST_A, PUMP_POS_END, PE_OBJECTSIZED, Sized);
    EVENTPARMBLOCK block{};
    block.wParam = 3;
    RECT bigger{0, 0, 80, 80};
    EXPECT_EQ(PumpChangeObjectSize(window_, n, &bigger, &block), PUMP_CONTINUE);
    EXPECT_EQ(g_seen, std::vector<std::string>{"sized1@-1,-1:3"});
    EXPECT_EQ(PumpObjectAttributes(n)->rect.right, 80);
    // Removing from the wrong list: a broken link, error 69.
    EXPECT_FALSE(PumpRemoveObjectEvent(window_, n, PUMP_LIST_B, rec));
    EXPECT_EQ(PlGetPendingError(), 69u);
    PlClearError();
    EXPECT_TRUE(PumpRemoveObjectEvent(window_, n, PUMP_LIST_A, rec));
    // Without object registrations the event costs nothing and reaches no one.
    EXPECT_EQ(PumpGetEventHash(PumpGetInstance(window_), PE_OBJECTSIZED), nullptr);
    // A class handler alone makes an event reach objects.
    PumpAddObjectClassEvent(window_, kPlain, PUMP_POS_END, kEvent, SeeClass);
    g_seen.clear();
    POINT pt{10, 10};
    PumpRaiseObjectEvent(window_, kEvent, 0, 0, &pt, nullptr);
    EXPECT_EQ(g_seen, std::vector<std::string>{"class30:13648:1"});
}

// Paints its object with the colour in owner word 9.
BOOL CALLBACK FillPaint(HWND, HDC dc, POBJECTTREE, POBJECTDATA d) {
    HBRUSH brush = CreateSolidBrush(static_cast<COLORREF>(d->owner9));
    FillRect(dc, &d->rect, brush);
    DeleteObject(brush);
    return TRUE;
}

TEST_F(BookObjects, PaintModesDrawInTheSameOrderAndTheSamePixels) {
    auto add = [&](POBJECTTREE parent, uint32_t id, RECT r, uint32_t flags, COLORREF colour) {
        OBJECTDATA d = Data(kPlain, id, r, flags);
        d.owner9 = colour;
        return PumpAppendChildObject(window_, parent, &d, FillPaint, nullptr);
    };
    POBJECTTREE a = add(root_, 1, {10, 10, 110, 90}, OBJ_CUTCHILDREN | OBJ_CUTSIBLINGS, RGB(255, 0, 0));
    add(a, 11, {20, 20, 60, 60}, 0, RGB(0, 255, 0));
    add(a, 12, {60, 60, 100, 90}, 0, RGB(0, 255, 255)); // partly under the blue sibling
    add(root_, 2, {80, 40, 180, 110}, 0, RGB(0, 0, 255));
    add(root_, 3, {0, 0, 30, 30}, OBJ_HIDDEN, RGB(255, 255, 0));
    const uint8_t savedMode = g.paintMode;
    std::vector<uint32_t> reference;
    for (uint8_t mode : {uint8_t{0}, uint8_t{2}, uint8_t{4}}) {
        g.paintMode = mode;
        HDC dc = GetDC(window_);
        RECT all{0, 0, kHostWidth, kHostHeight};
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        HRGN accumulation = CreateRectRgn(0, 0, 0, 0);
        HRGN update = CreateRectRgn(0, 0, kHostWidth, kHostHeight);
        testkit::DcJournal journal;
        EXPECT_TRUE(PumpPaintObjectTree(window_, dc, accumulation, update)) << int(mode);
        std::vector<COLORREF> order;
        for (const KstJournalEntry &e : journal.Entries())
            if (e.kind == KstJournalKind::FillRect)
                order.push_back(e.color);
        EXPECT_EQ(order, (std::vector<COLORREF>{RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 255, 255), RGB(0, 0, 255)}))
            << int(mode);
        int w = 0, h = 0;
        std::vector<uint32_t> pixels;
        ASSERT_TRUE(KstGdiCopyPixels(dc, &w, &h, &pixels));
        if (reference.empty())
            reference = pixels;
        else
            EXPECT_TRUE(pixels == reference) << "mode " << int(mode);
        EXPECT_EQ(pixels[105 * w + 125], 0x0000FFu) << int(mode); // blue
        EXPECT_EQ(pixels[75 * w + 70], 0x00FFFFu) << int(mode);   // cyan
        EXPECT_EQ(pixels[85 * w + 90], 0x0000FFu) << int(mode);   // cyan under blue
        EXPECT_EQ(pixels[30 * w + 30], 0x00FF00u) << int(mode);   // green
        EXPECT_EQ(pixels[5 * w + 5], 0u) << int(mode);            // hidden: not painted
        DeleteObject(accumulation);
        DeleteObject(update);
        ReleaseDC(window_, dc);
    }
    g.paintMode = savedMode;
}

int32_t CALLBACK DestroyEngine(PEVENTPARMBLOCK b, POBJECTTREE, POBJECTDATA d) {
    g_seen.push_back("destroy" + std::to_string(d->id));
    EXPECT_TRUE(PumpDestroy(b->hwnd));
    return PUMP_CONTINUE;
}

TEST_F(BookObjects, DestroyFromAnObjectHandlerWaitsForTheWalk) {
    POBJECTTREE a = Add(root_, 1, {0, 0, 100, 100});
    POBJECTTREE a1 = Add(a, 11, {0, 0, 50, 50});
    Add(root_, 2, {0, 0, 100, 100});
    PumpAddObjectEvent(window_, a1, PUMP_LIST_A, PUMP_POS_END, kEvent, DestroyEngine);
    PumpAddObjectEvent(window_, a1, PUMP_LIST_B, PUMP_POS_END, kEvent, SeeB);
    PumpAddObjectEvent(window_, a, PUMP_LIST_B, PUMP_POS_END, kEvent, SeeB);
    PumpAddObjectClassEvent(window_, kPlain, PUMP_POS_END, PE_OBJECTPURGE, SeeClass);
    POINT pt{5, 5};
    PumpRaiseObjectEvent(window_, kEvent, 0, 0, &pt, nullptr);
    // The held path finished its lists; the class handlers went with the
    // registrations, the tree and the engine when the walk let go.
    EXPECT_EQ(g_seen, (std::vector<std::string>{"destroy11", "B11", "B1"}));
    EXPECT_EQ(PumpGetInstance(window_), nullptr);
}

// The window's update rectangle, after which it is validated again.
RECT TakeUpdate(HWND w) {
    RECT r{};
    GetUpdateRect(w, &r, FALSE);
    ValidateRect(w, nullptr);
    return r;
}

TEST_F(BookObjects, InvalidationFollowsVisibility) {
    POBJECTTREE parent = Add(root_, 1, {10, 10, 60, 60});
    POBJECTTREE child = Add(parent, 2, {20, 20, 40, 40});
    TakeUpdate(window_);
    EXPECT_TRUE(PumpInvalidateObject(window_, child));
    RECT r = TakeUpdate(window_);
    EXPECT_EQ(r.left, 20);
    EXPECT_EQ(r.right, 40);
    // Once per paint: the mark holds it back, also for descendants.
    EXPECT_TRUE(PumpInvalidateObject(window_, parent));
    TakeUpdate(window_);
    EXPECT_TRUE(PumpInvalidateObject(window_, child));
    EXPECT_TRUE(PumpInvalidateObject(window_, parent));
    EXPECT_EQ(TakeUpdate(window_).right, 0);
    EXPECT_TRUE(PumpResetDirtyFlags(window_, nullptr));
    EXPECT_TRUE(PumpMoveObjectTree(window_, parent, 100, 0, TRUE));
    r = TakeUpdate(window_);
    EXPECT_EQ(r.left, 10);   // the old place
    EXPECT_EQ(r.right, 160); // and the new one
    // A hidden subtree moves without invalidating anything.
    EXPECT_TRUE(PumpHideObject(window_, parent));
    TakeUpdate(window_);
    EXPECT_TRUE(PumpMoveObjectTree(window_, parent, -100, 0, TRUE));
    EXPECT_EQ(TakeUpdate(window_).right, 0);
    EXPECT_EQ(PumpObjectAttributes(child)->rect.left, 20);
    EXPECT_FALSE(PumpIsObjectVisible(child));
    PumpResetDirtyFlags(window_, nullptr); // a paint came between
    EXPECT_TRUE(PumpShowObject(window_, parent));
    EXPECT_TRUE(PumpIsObjectVisible(child));
    EXPECT_EQ(TakeUpdate(window_).right, 60);
}

std::vector<std::string> g_fast;

// Fast paint: journals its calls; for a shape query answers a 20 x 20
// region at the object's corner.
uintptr_t CALLBACK JournalFast(HWND, HDC, POBJECTTREE, POBJECTDATA d, uint32_t what) {
    if (what == 0 && (d->flags & OBJ_SHAPED))
        return CreateRectRgn(0, 0, 20, 20).Value();
    g_fast.push_back(std::to_string(d->id) + ":" + std::to_string(what) + ":" +
                     std::to_string((d->flags & (OBJ_SELECTED | OBJ_FOCUSED)) != 0));
    return 1;
}

TEST_F(BookObjects, FeedbackIsPaintedAtOnceOnlyAfterTheFirstPaint) {
    OBJECTDATA d = Data(kPlain, 1, {10, 10, 50, 50}, OBJ_SELECTBYRECORD);
    POBJECTTREE n = PumpAppendChildObject(window_, root_, &d, FillPaint, JournalFast);
    g_fast.clear();
    EXPECT_TRUE(PumpFocusObject(window_, n));
    EXPECT_TRUE(g_fast.empty()); // never painted: nothing to take back
    PumpSetResetNeverPainted(window_, TRUE);
    HDC dc = GetDC(window_);
    EXPECT_TRUE(PumpPaintObjectTreeIntoDC(window_, dc, root_)); // no paint pass: still never painted
    EXPECT_TRUE(PumpPaintObjectTree(window_, dc, HRGN(), HRGN()));
    ReleaseDC(window_, dc);
    PumpSetResetNeverPainted(window_, FALSE);
    EXPECT_EQ(g_fast, (std::vector<std::string>{"1:0:1", "1:0:1"})); // after the children, each paint
    g_fast.clear();
    // Focus feedback is painted before the flag changes, both ways.
    EXPECT_TRUE(PumpFocusObject(window_, nullptr));
    EXPECT_TRUE(PumpFocusObject(window_, n));
    EXPECT_EQ(g_fast, (std::vector<std::string>{"1:1048576:1", "1:1048576:0"}));
    PumpFocusObject(window_, nullptr);
}

TEST_F(BookObjects, ShapedObjectsClipToTheirShapeInModeTwo) {
    OBJECTDATA d = Data(kPlain, 1, {10, 10, 50, 50}, OBJ_SHAPED);
    d.owner9 = RGB(255, 0, 0);
    ASSERT_NE(PumpAppendChildObject(window_, root_, &d, FillPaint, JournalFast), nullptr);
    const uint8_t savedMode = g.paintMode;
    struct Case {
        uint8_t mode;
        uint32_t inside, outside; // pixels at (15, 15) and (40, 40)
    } cases[] = {{0, 0xFF0000u, 0xFF0000u}, {2, 0xFF0000u, 0u}, {4, 0xFF0000u, 0xFF0000u}};
    for (const Case &c : cases) {
        g.paintMode = c.mode;
        HDC dc = GetDC(window_);
        RECT all{0, 0, kHostWidth, kHostHeight};
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        HRGN accumulation = CreateRectRgn(0, 0, 0, 0);
        HRGN update = CreateRectRgn(0, 0, kHostWidth, kHostHeight);
        g_fast.clear();
        EXPECT_TRUE(PumpPaintObjectTree(window_, dc, accumulation, update));
        EXPECT_TRUE(g_fast.empty()) << int(c.mode); // shaped: no call after the children
        int w = 0, h = 0;
        std::vector<uint32_t> pixels;
        ASSERT_TRUE(KstGdiCopyPixels(dc, &w, &h, &pixels));
        EXPECT_EQ(pixels[15 * w + 15], c.inside) << int(c.mode);
        EXPECT_EQ(pixels[40 * w + 40], c.outside) << int(c.mode);
        DeleteObject(accumulation);
        DeleteObject(update);
        ReleaseDC(window_, dc);
    }
    g.paintMode = savedMode;
}

} // namespace
