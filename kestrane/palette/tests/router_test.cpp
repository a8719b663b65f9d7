// The object selection router and the shared state block.
#include "kestrane/objects/geometry.h"
#include "kestrane/objects/view_areas.h"
#include "kestrane/datadlg/format_dialog.h"
#include "kestrane/palette/currency.h"
#include "kestrane/palette/dispatch.h"
#include "kestrane/palette/field_panel.h"
#include "kestrane/palette/router.h"
#include "kestrane/palette/tests/palette_fixture.h"

using namespace palette_fixture;

namespace {

int g_gets = 0;
template <int N> intptr_t Marked(RequestContext *c) {
    ++g_gets;
    if (c->request->id != kPanelSetProperty) {
        c->request->value = N;
        c->request->status = kRequestAnswered;
    }
    return N;
}
template <int F> void Fill() {
    PaletteHandlers().family[F] = HandlerTriple{Marked<100 + F>, Marked<200 + F>, Marked<300 + F>};
    if constexpr (F + 1 < kFamilyCount)
        Fill<F + 1>();
}

class RouterTest : public PaletteTest {
  protected:
    void SetUp() override {
        PaletteTest::SetUp();
        Fill<0>();
        g_gets = 0;
    }
    PropertyRequest Ask(uint16_t id, intptr_t value = 0) {
        SyncPropertiesPalette(0);
        PropertyRequest r;
        r.id = id;
        r.value = value;
        RequestContext c{&r, 0};
        HandleObjectSelectionRequest(&c);
        return r;
    }
    const HandlerTriple &Chosen() { return PaletteStateBlock()->handlers; }
    const HandlerTriple &Family(int f) { return PaletteHandlers().family[f]; }
};

} // namespace

TEST_F(RouterTest, TheDominantKindChoosesTheHandlersAndThePanelSet) {
    struct Case {
        const char *what;
        std::vector<uint16_t> kinds;
        int32_t several, group;
        int get, set, list; // families
    };
    const Case cases[] = {
        {"field box and rectangles", {13, 7, 7, 7, 7, 7}, 34, 20, kFamilyFieldBox, kFamilyFieldBox, kFamilyFieldBox},
        {"chart and text", {12, 6}, 10, 10, kFamilyShape, kFamilyShape, kFamilyShape},
        {"texts", {6, 6}, 39, 11, kFamilyText, kFamilyText, kFamilyText},
        {"pictures", {100, 101, 110}, 38, 71, kFamilyOleObject, kFamilyShape, kFamilyOleObject},
        {"pictures and a rectangle", {100, 7}, 33, 32, kFamilyShape, kFamilyShape, kFamilyShape},
        {"picture fields and buttons", {15, 18}, 35, 22, kFamilyPictureField, kFamilyPictureField, kFamilyPictureField},
        {"buttons and lines", {18, 10}, 37, 40, kFamilyButton, kFamilyButton, kFamilyButton},
        {"check boxes, radio buttons", {14, 14}, 28, 27, kFamilyCheckBox, kFamilyCheckBox, kFamilyCheckBox},
    };
    for (const Case &c : cases) {
        for (bool group : {false, true}) {
            FreeObjectTable(data_->objectTable);
            data_->objectTable = CreateObjectTable();
            data_->selectionCount = 0;
            std::vector<uint16_t> members;
            for (uint16_t k : c.kinds)
                members.push_back(Add(k, !group));
            if (group)
                Group(members);
            const PropertyRequest r = Ask(kPanelSetProperty);
            EXPECT_EQ(r.value, group ? c.group : c.several) << c.what << (group ? " grouped" : "");
            EXPECT_EQ(r.status, kRequestAnswered);
            EXPECT_EQ(Chosen().get, Family(c.get).get) << c.what;
            EXPECT_EQ(Chosen().set, Family(c.set).set) << c.what;
            EXPECT_EQ(Chosen().list, Family(c.list).list) << c.what;
        }
    }
}

TEST_F(RouterTest, CheckBoxSetsFollowTheCommonFlag) {
    struct Case {
        bool group, checkGroup, checkBoxes;
        int32_t code;
    };
    const Case cases[] = {
        {false, false, true, 24}, {false, false, false, 28}, {true, false, true, 23},
        {true, false, false, 27}, {true, true, true, 26},    {true, true, false, 30},
    };
    for (const Case &c : cases) {
        FreeObjectTable(data_->objectTable);
        data_->objectTable = CreateObjectTable();
        data_->selectionCount = 0;
        // A check-box group is known by its flags, whatever its members.
        const uint16_t kind = c.checkGroup ? kKindRectangle : kKindCheckBox;
        std::vector<uint16_t> members{Add(kind, !c.group), Add(kind, !c.group)};
        if (c.group)
            Group(members, c.checkGroup ? 0x02 : 0);
        ASSERT_TRUE(EnsurePaletteState());
        PaletteStateBlock()->commonFlagWord = c.checkBoxes ? 1 : 0;
        EXPECT_EQ(Ask(kPanelSetProperty).value, c.code) << c.group << c.checkGroup << c.checkBoxes;
        EXPECT_EQ(Chosen().get, Family(kFamilyCheckBox).get);
    }
}

TEST_F(RouterTest, SeveralObjectsCountOnlySelectedOnesAndKeepTheirCommonBounds) {
    const uint16_t first = Add(kKindRectangle, true, RECT{100, 100, 300, 150});
    Add(kKindFieldBox, false); // not selected: no field-box panels
    Add(kKindRectangle, true, RECT{500, 120, 700, 400});
    Add(kKindRectangle, true, RECT{0, 0, 200, 30});
    EXPECT_EQ(Ask(kPanelSetProperty).value, 33);
    const int32_t *b = PaletteStateBlock()->commonBounds;
    SetAreaOriginFromRef(data_->objectTable->records[first].area);
    const RECT r = GetObjectRect(&data_->objectTable->records[first]);
    EXPECT_EQ(b[0], r.left);
    EXPECT_EQ(b[2], r.right);
    EXPECT_EQ(b[1], -1);
    EXPECT_EQ(b[3], -1);
    // A group counts its members whether or not they are marked.
    FreeObjectTable(data_->objectTable);
    data_->objectTable = CreateObjectTable();
    data_->selectionCount = 0;
    Group({Add(kKindRectangle, false), Add(kKindFieldBox, false)});
    EXPECT_EQ(Ask(kPanelSetProperty).value, 20);
}

TEST_F(RouterTest, TheRouterAnswersItsOwnRequests) {
    Add(kKindFieldBox, true);
    Add(kKindRectangle, true);
    // Before any analysis, another request runs it first, then goes to the
    // chosen get handler.
    PropertyRequest r = Ask(5);
    EXPECT_EQ(r.value, 100 + kFamilyFieldBox);
    EXPECT_EQ(Chosen().get, Family(kFamilyFieldBox).get);
    EXPECT_EQ(Ask(278).value, 1);
    EXPECT_EQ(Ask(273, 9).value, 0);
    r = Ask(275, 9);
    EXPECT_EQ(r.value, 276);
    EXPECT_EQ(PaletteStateBlock()->wordFlags, 2);
    EXPECT_EQ(Ask(276, 9).value, 9); // the flags are set now: the value stands
    r = Ask(kTabListProperty);
    EXPECT_EQ(r.value, kSelectSeveral);
    EXPECT_EQ(r.status, kRequestAnswered);
    // No field box: 278 is not available.
    data_->objectTable->records[1].selected = 0;
    --data_->selectionCount;
    Add(kKindRectangle, true);
    Ask(kPanelSetProperty);
    RequestContext c{nullptr, 0};
    PropertyRequest q;
    q.id = 278;
    q.value = 9;
    c.request = &q;
    HandleObjectSelectionRequest(&c);
    EXPECT_EQ(q.value, 0);
    EXPECT_EQ(q.status, kRequestNotAvailable);
    EXPECT_EQ(c.status, kRequestNotAvailable);
}

TEST_F(RouterTest, WithoutHandlersTheRouterSaysNotAvailable) {
    PaletteHandlers() = PaletteHandlerTable{};
    Add(kKindFieldBox, true);
    Add(kKindRectangle, true);
    PropertyRequest r = Ask(5, 9);
    EXPECT_EQ(r.status, kRequestNotAvailable);
    EXPECT_EQ(r.value, 0);
    EXPECT_EQ(Ask(kPanelSetProperty).value, 34);
    // Through the dispatcher too.
    SyncPropertiesPalette(0);
    PropertyRequest d;
    d.id = 5;
    RequestContext c{&d, 0};
    DispatchPropertyGet(&c);
    EXPECT_EQ(d.status, kRequestNotAvailable);
}

TEST_F(RouterTest, TheStateMakesItsHiddenListsOnceTheFrameExists) {
    const HWND frame = AppState().mainFrame;
    AppState().mainFrame = HWND();
    ASSERT_EQ(EnsurePaletteState(), 1);
    PaletteState *s = PaletteStateBlock();
    for (HWND w : s->hidden)
        EXPECT_FALSE(w);
    EXPECT_TRUE(s->font); // the face name is in the language module
    EXPECT_EQ(s->fieldPanelProc, &FieldPanelWindowProc);
    EXPECT_EQ(s->formatDialogProc, &DisplayFormatDlgProc);
    // The two maps come with the frame; until then nothing is cached.
    EXPECT_FALSE(s->blockMap);
    EXPECT_FALSE(s->objectMap);
    EXPECT_EQ(ResetFormatChoiceFlags(105), 105);
    SetFormatChoiceFlags(105, 0, 0x11);
    EXPECT_EQ(GetFormatChoiceFlags(105, 0), 0xFF);
    AppState().mainFrame = frame;
    ASSERT_EQ(EnsurePaletteState(), 1);
    ASSERT_TRUE(s->blockMap);
    ASSERT_TRUE(s->objectMap);
    const int ids[kHiddenWindowCount] = {2345, 2342, 2340, 2350, 2343, 2349, 2346, 2344};
    HWND made[kHiddenWindowCount];
    for (int i = 0; i < kHiddenWindowCount; ++i) {
        made[i] = s->hidden[i];
        ASSERT_TRUE(IsWindow(made[i])) << i;
        EXPECT_EQ(GetParent(made[i]), frame);
        EXPECT_EQ(GetDlgCtrlID(made[i]), ids[i]);
        EXPECT_FALSE(IsWindowVisible(made[i]));
    }
    // A second call makes nothing new.
    ASSERT_EQ(EnsurePaletteState(), 1);
    for (int i = 0; i < kHiddenWindowCount; ++i)
        EXPECT_EQ(s->hidden[i], made[i]);
    FreePaletteState();
    EXPECT_FALSE(PaletteStateBlock());
    FreePaletteState();
    EXPECT_FALSE(PaletteStateBlock());
}

namespace {

// Counts the objects of the object map that were deleted through its base.
struct CountedObject : PaletteCachedObject {
    explicit CountedObject(int *deleted) : deleted_(deleted) {}
    ~CountedObject() override { ++*deleted_; }
    int *deleted_;
};

} // namespace

TEST_F(RouterTest, TheCachesGoWithTheirMapsAndTheState) {
    ASSERT_EQ(EnsurePaletteState(), 1);
    PaletteState *s = PaletteStateBlock();
    ASSERT_TRUE(s->blockMap && s->objectMap);
    int deleted = 0;
    (*s->objectMap)[7] = new CountedObject(&deleted);
    (*s->objectMap)[8] = new CountedObject(&deleted);
    (*s->blockMap)[0x0409] = new CurrencyCacheRecord;
    DeleteCachedPaletteObjects();
    EXPECT_EQ(deleted, 2);
    EXPECT_FALSE(s->objectMap);
    DeleteCachedPaletteObjects(); // no map: nothing
    EXPECT_EQ(deleted, 2);
    ASSERT_TRUE(s->blockMap);
    FreeCachedPaletteBlocks();
    EXPECT_FALSE(s->blockMap);

    // A reset kind map replaces the old one; only a reset kind takes flags.
    ASSERT_EQ(EnsurePaletteState(), 1);
    ASSERT_TRUE(s->objectMap);
    ResetFormatChoiceFlags(105);
    SetFormatChoiceFlags(105, 3, 0x11);
    SetFormatChoiceFlags(104, 3, 0x01);
    EXPECT_EQ(GetFormatChoiceFlags(105, 3), 0x11);
    EXPECT_EQ(GetFormatChoiceFlags(104, 3), 0xFF);
    ResetFormatChoiceFlags(105);
    EXPECT_EQ(GetFormatChoiceFlags(105, 3), 0xFF);

    // The state's release deletes what its maps still hold.
    (*s->objectMap)[9] = new CountedObject(&deleted);
    FreePaletteState();
    EXPECT_EQ(deleted, 3);
}

namespace {

// The hidden format dialog is made with, and loaded again through, the
// procedure the state keeps.
int gFormatInits = 0;
INT_PTR CALLBACK CountingFormatProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG)
        ++gFormatInits;
    return DisplayFormatDlgProc(dialog, message, wParam, lParam);
}

} // namespace

TEST_F(RouterTest, TheHiddenFormatDialogRunsOnTheStatesProcedure) {
    ASSERT_EQ(EnsurePaletteState(), 1);
    PaletteState *s = PaletteStateBlock();
    s->formatDialogProc = CountingFormatProc;
    gFormatInits = 0;
    HWND dialog = LoadHiddenFormatDialog(nullptr, 0x0001);
    ASSERT_TRUE(IsWindow(dialog));
    EXPECT_EQ(gFormatInits, 1);
    EXPECT_EQ(LoadHiddenFormatDialog(nullptr, 0x0001), dialog);
    EXPECT_EQ(gFormatInits, 2);
    FreePaletteState();
    EXPECT_FALSE(IsWindow(dialog));
}
