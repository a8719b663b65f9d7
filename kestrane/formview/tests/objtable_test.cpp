// The object table: the drawing-order chain, the moves, the 642 limit, slot
// reuse and the tab order by kind; the kind and tool tables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kestrane/dbcore/docfile/docstream.h"
#include "kestrane/formview/kinds.h"
#include "kestrane/formview/objtable.h"
#include "kestrane/objects/defproc.h"
#include "kestrane/objects/geometry.h"
#include "kestrane/objects/hooks.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/messages.h"
#include "kestrane/viewsvc/docdata.h"
#include "platform/base/check.h"

namespace {

std::vector<std::string> g_boxes;
uint32_t g_fieldRef = 0;

// A field box whose field reference the test chooses.
ObjectResult FieldProc(DesignObject *o, uint16_t message, uint32_t flags, uintptr_t data) {
    if (message == ObjMsgGetKind)
        return ObjField;
    if (message == ObjMsgFieldRef)
        return g_fieldRef;
    return DefaultObjectProc(o, message, flags, data);
}

class ObjectTableTest : public ::testing::Test {
  protected:
    void SetUp() override {
        g_boxes.clear();
        MessageHooks() = ShellMessageHooks{};
        MessageHooks().messageBox = [](HWND, const char *text, const char *, UINT) {
            g_boxes.push_back(text ? text : "");
            return IDOK;
        };
        ObjectServices() = ObjectServiceHooks{};
        FormViewServices() = FormViewHooks{};
        InstallObjectTableServices();
        view_.objectTable = CreateObjectTable();
        AppState().currentViewData = &view_;
    }
    void TearDown() override {
        FreeObjectTable(view_.objectTable);
        AppState().currentViewData = nullptr;
        ObjectServices() = ObjectServiceHooks{};
        MessageHooks() = ShellMessageHooks{};
    }
    uint16_t Add(uint16_t kind = ObjRect, uint32_t flags = 0) {
        DesignObject templ{};
        SetObjectKindProc(kind, &templ);
        templ.rect = RECT{0, 0, 100, 100};
        return AddDesignObject(templ, flags, AreaRef{kAreaBody, nullptr});
    }
    // The chain from the first object forward, checked against the links
    // back from the last.
    std::vector<uint16_t> Chain() {
        std::vector<uint16_t> forward, backward;
        ObjectTableDescriptor *t = CurrentObjectTable();
        for (uint16_t i = t->firstObject; i; i = ObjectAt(i)->nextObject)
            forward.push_back(i);
        for (uint16_t i = t->lastObject; i; i = ObjectAt(i)->prevObject)
            backward.insert(backward.begin(), i);
        EXPECT_EQ(forward, backward);
        return forward;
    }
    ViewData view_{};
};

TEST_F(ObjectTableTest, TheChainRunsBackToFrontAndTheMovesKeepItWhole) {
    uint16_t a = Add();
    EXPECT_EQ(CurrentObjectTable()->firstObject, a);
    EXPECT_EQ(CurrentObjectTable()->lastObject, a);
    uint16_t b = Add(), c = Add();
    EXPECT_EQ(Chain(), (std::vector<uint16_t>{a, b, c}));
    EXPECT_EQ(BringObjectToFront(c), 0);
    EXPECT_EQ(SendObjectToBack(a), 0);
    EXPECT_EQ(MoveObjectForward(c), 0);
    EXPECT_EQ(MoveObjectBackward(a), 0);
    EXPECT_EQ(Chain(), (std::vector<uint16_t>{a, b, c}));
    EXPECT_EQ(BringObjectToFront(a), 1);
    EXPECT_EQ(Chain(), (std::vector<uint16_t>{b, c, a}));
    EXPECT_EQ(SendObjectToBack(a), 1);
    EXPECT_EQ(Chain(), (std::vector<uint16_t>{a, b, c}));
    EXPECT_EQ(MoveObjectForward(a), 1);
    EXPECT_EQ(Chain(), (std::vector<uint16_t>{b, a, c}));
    EXPECT_EQ(MoveObjectBackward(c), 1);
    EXPECT_EQ(Chain(), (std::vector<uint16_t>{b, c, a}));

    DeleteDesignObject(c, 0, 1);
    EXPECT_EQ(Chain(), (std::vector<uint16_t>{b, a}));
    EXPECT_EQ(ObjectAt(c)->proc, nullptr);
    EXPECT_EQ(Add(), c); // the freed slot comes back first
    DeleteDesignObject(a, 0, 1);
    DeleteDesignObject(b, 0, 1);
    DeleteDesignObject(c, 0, 1);
    EXPECT_EQ(CurrentObjectTable()->firstObject, 0);
    EXPECT_EQ(CurrentObjectTable()->lastObject, 0);
}

TEST_F(ObjectTableTest, APageHolds642Objects) {
    uint16_t last = 0;
    for (int n = 0; n < kMaxObjectsPerPage; ++n)
        last = Add();
    EXPECT_EQ(last, kMaxObjectsPerPage);
    EXPECT_TRUE(g_boxes.empty());
    EXPECT_EQ(Add(), 0);
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(Chain().size(), size_t(kMaxObjectsPerPage)); // the table stays whole
    // A slot freed in the middle is handed out again.
    DeleteDesignObject(300, 0, 1);
    EXPECT_EQ(Add(), 300);
}

TEST_F(ObjectTableTest, GrowingTellsTheScriptModelAndKeepsIndices) {
    static std::vector<size_t> moves;
    moves.clear();
    FormViewServices().recordsMoved = [](const void *, const void *, size_t oldSize) { moves.push_back(oldSize); };
    std::vector<uint16_t> added;
    for (int n = 0; n < kInitialObjectRecords + 5; ++n)
        added.push_back(Add());
    EXPECT_EQ(CurrentObjectTable()->highestIndex, kInitialObjectRecords - 1 + kObjectTableGrowth);
    ASSERT_FALSE(moves.empty());
    EXPECT_EQ(moves[0], size_t(kInitialObjectRecords) * sizeof(DesignObject));
    EXPECT_EQ(Chain(), added); // indices 1..205 in order, the chain whole
    uint16_t index = 7;
    EXPECT_EQ(NextViewObjectIndex(&index), 1);
    EXPECT_EQ(index, 8);
}

TEST_F(ObjectTableTest, FieldBoxesEnterTheTabOrderOnlyForRealTables) {
    DesignObject templ{};
    templ.proc = FieldProc;
    const struct {
        uint32_t ref;
        bool enters;
    } cases[] = {{0x00010002, true}, {0x7FFF0001, false}, {0x7FFD0001, false}};
    for (const auto &c : cases) {
        g_fieldRef = c.ref;
        uint16_t i = AddDesignObject(templ, 0, AreaRef{kAreaBody, nullptr});
        ASSERT_NE(i, 0);
        EXPECT_EQ(ObjectAt(i)->prevTab != kNotInTabOrder, c.enters) << std::hex << c.ref;
    }
    g_fieldRef = 0x00010002;
    uint16_t suppressed = AddDesignObject(templ, kAddNoTabByKind, AreaRef{kAreaBody, nullptr});
    EXPECT_EQ(ObjectAt(suppressed)->prevTab, kNotInTabOrder);
    uint16_t rect = Add(ObjRect, kAddTabByObject); // by the object's flag, whatever the kind
    EXPECT_NE(ObjectAt(rect)->prevTab, kNotInTabOrder);
    EXPECT_EQ(CurrentObjectTable()->tabLast, rect);
    DeleteDesignObject(rect, 0, 1);
    EXPECT_NE(CurrentObjectTable()->tabLast, rect);
}

TEST_F(ObjectTableTest, KindsGetTheirProceduresAndVariants) {
    DesignObject templ{};
    templ.flags = 0x7777;
    templ.kindData = 99;
    SetObjectKindProc(ObjCheckGroup, &templ);
    EXPECT_EQ(templ.flags, 2);
    EXPECT_EQ(templ.kindData, 0u);
    SetObjectKindProc(ObjGroup, &templ);
    EXPECT_EQ(templ.flags, 0);
    for (uint16_t kind : {uint16_t(19), uint16_t(11), uint16_t(106), uint16_t(4000)}) {
        SetObjectKindProc(kind, &templ);
        EXPECT_EQ(templ.proc, &DefaultObjectProc) << kind;
        EXPECT_EQ(SendObjectMessage(&templ, ObjMsgGetKind, 0, 0), 0) << kind;
    }
    for (uint16_t kind : {ObjText, ObjRect, ObjLine, ObjField, ObjButton, ObjGroup, ObjTable, ObjOleCtl}) {
        SetObjectKindProc(kind, &templ);
        EXPECT_EQ(SendObjectMessage(&templ, ObjMsgGetKind, 0, 0), kind);
    }
}

TEST_F(ObjectTableTest, WaitingKindsRefuseToLoadButShapesLoadWhole) {
    // One stored ellipse: the common part only.
    DesignObject stored{};
    SetObjectKindProc(ObjEllipse, &stored);
    stored.rect = RECT{10, 20, 30, 40};
    DocStream *w = DocStreamCreateWriter();
    ASSERT_EQ(StreamBeginRecord(w, 64, 4), 0);
    ASSERT_EQ(SendObjectMessage(&stored, ObjMsgSave, 0, reinterpret_cast<uintptr_t>(w)), 1);
    ASSERT_EQ(DocStreamFinish(w), 0);
    size_t size = 0;
    const uint8_t *bytes = DocStreamData(w, &size);
    auto load = [&](uint16_t kind) {
        DocStream *r = DocStreamOpenMemory(bytes, size);
        uint32_t length;
        uint16_t tag;
        EXPECT_EQ(StreamReadRecordHeader(r, &length, &tag), 0);
        ObjectLoadContext ctx{r, 0x8000012E, -1};
        DesignObject o{};
        SetObjectKindProc(kind, &o);
        ObjectResult result = SendObjectMessage(&o, ObjMsgLoad, 0, reinterpret_cast<uintptr_t>(&ctx));
        EXPECT_EQ(StreamRecordRemaining(r), result ? 0u : 64u) << kind;
        DocStreamFree(r);
        if (result) {
            EXPECT_EQ(o.rect.bottom, 40) << kind;
        }
        return result;
    };
    for (uint16_t kind : {ObjRect, ObjEllipse, ObjRoundRect, ObjLine})
        EXPECT_EQ(load(kind), 1) << kind;
    for (uint16_t kind : {ObjText, ObjField, ObjButton, ObjChart, ObjOleObj})
        EXPECT_EQ(load(kind), 0) << kind;
    DocStreamFree(w);
}

TEST_F(ObjectTableTest, ToolsMapToKinds) {
    const struct {
        uint16_t command;
        uint16_t kind;
    } cases[] = {{3411, ObjText},      {3450, ObjText},      {3412, ObjRect},     {3443, ObjEllipse},
                 {3414, ObjRoundRect}, {3445, ObjLine},      {3452, ObjField},    {3417, ObjCheckBox},
                 {3418, ObjButton},    {3421, ObjPictPlus},  {3424, ObjChart},    {3455, ObjRadioTool},
                 {3426, ObjOleCtl},    {3410, ObjSelection}, {9999, ObjSelection}};
    for (const auto &c : cases)
        EXPECT_EQ(GetToolObjectKind(c.command), c.kind) << c.command;

    static int fieldType;
    FormViewServices().draggedFieldType = [] { return fieldType; };
    fieldType = kFieldTypePicture;
    EXPECT_EQ(GetToolObjectKind(3412 | kToolFromFieldList), ObjPictPlus);
    fieldType = 1;
    EXPECT_EQ(GetToolObjectKind(3410 | kToolFromFieldList), ObjField);
    EXPECT_EQ(GetToolObjectKind(3412 | kToolFromFieldList), ObjField);
    EXPECT_EQ(GetToolObjectKind(3417 | kToolFromFieldList), ObjCheckBox);
    EXPECT_EQ(GetToolObjectKind(3411 | kToolFromFieldList), ObjText);
    DocumentData grid{};
    grid.modeWord = 0x20;
    AppState().currentDocumentData = &grid;
    EXPECT_EQ(GetToolObjectKind(3412), ObjSelection);
    AppState().currentDocumentData = nullptr;
}

// The table's own invariant (a record for every index up to the highest) is
// asserted where the free-slot search relies on it: a table that lost its
// records stops the check build at once instead of writing past them.
TEST_F(ObjectTableTest, ATableShorterThanItsHighestIndexStopsTheCheckBuild) {
#ifdef KST_ASSERTIONS_ON
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ObjectTableDescriptor *t = CurrentObjectTable();
    ASSERT_TRUE(t);
    t->records.resize(2);
    EXPECT_DEATH(FindFreeObjectSlot(), "assertion failed: t->records.size\\(\\) > t->highestIndex");
    t->records.resize(size_t(t->highestIndex) + 1);
#else
    GTEST_SKIP() << "assertions are off in this build";
#endif
}

} // namespace
