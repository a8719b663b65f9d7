// Request dispatch: the default answers of a context that cannot serve, the
// routing by selection and object kind, and the post-change steps.
#include "kestrane/palette/dispatch.h"
#include "kestrane/palette/tests/palette_fixture.h"
#include "zvsqry01/join.h"

using namespace palette_fixture;

namespace {

int g_called = 0;
intptr_t g_result = 0;
template <int N> intptr_t Mark(RequestContext *c) {
    g_called = N;
    c->request->value = N;
    c->request->status = kRequestAnswered;
    return g_result;
}

// Every family's handlers mark the call: get 100 + family, set 200 +
// family, list 300 + family; the shape tab list 400, views 500-502.
template <int F> void FillFamily() {
    PaletteHandlers().family[F] = HandlerTriple{Mark<100 + F>, Mark<200 + F>, Mark<300 + F>};
    if constexpr (F + 1 < kFamilyCount)
        FillFamily<F + 1>();
}

class DispatchTest : public PaletteTest {
  protected:
    void SetUp() override {
        PaletteTest::SetUp();
        FillFamily<0>();
        PaletteHandlers().shapeTabList = Mark<400>;
        PaletteHandlers().view.get = Mark<500>;
        PaletteHandlers().view.list = Mark<501>;
        for (PropertyHandler &h : PaletteHandlers().view.set)
            h = Mark<502>;
        doc_->join = &join_;
        g_called = 0;
        g_result = 0;
    }
    PropertyRequest Ask(intptr_t (*dispatcher)(RequestContext *), uint16_t id, int16_t status = 1) {
        PropertyRequest r;
        r.id = id;
        r.status = status;
        r.value = 77;
        r.size = 9;
        RequestContext c{&r, 0};
        dispatcher(&c);
        return r;
    }
    AJoin join_{};
};

} // namespace

TEST_F(DispatchTest, AContextThatCannotServeGetsTheDefaultAnswers) {
    Add(kKindRectangle, true);
    struct Case {
        const char *what;
        uint16_t mode;
    };
    for (const Case &c : {Case{"find", kModeDesign | kModeFind}, Case{"tab order", kModeDesign | kModeTabOrder},
                          Case{"browse", kModeRecordsShown}}) {
        doc_->modeWord = c.mode;
        SyncPropertiesPalette(0);
        g_called = 0;
        PropertyRequest panel = Ask(DispatchPropertyGet, kPanelSetProperty);
        EXPECT_EQ(panel.value, kNoPanelSet) << c.what;
        EXPECT_EQ(panel.status, kRequestAnswered) << c.what;
        PropertyRequest get = Ask(DispatchPropertyGet, 5);
        EXPECT_EQ(get.value, 0) << c.what;
        EXPECT_EQ(get.status, kRequestNotAvailable) << c.what;
        PropertyRequest list = Ask(DispatchPropertyList, 5, kRequestList);
        EXPECT_EQ(list.size, 0) << c.what;
        EXPECT_EQ(list.value, 0) << c.what;
        EXPECT_EQ(list.status, kRequestNotAvailable) << c.what;
        PropertyRequest set = Ask(DispatchPropertySet, 5);
        EXPECT_EQ(set.status, kRequestNotAvailable) << c.what;
        EXPECT_EQ(g_called, 0) << c.what;
    }
    EXPECT_EQ(join_.changed, 0);
}

TEST_F(DispatchTest, OneObjectIsRoutedByItsKind) {
    struct Case {
        uint16_t kind;
        int get, set, list; // 0: the default answer
    };
    const Case cases[] = {
        {kKindText, 100 + kFamilyText, 200 + kFamilyText, 300 + kFamilyText},
        {kKindRectangle, 100 + kFamilyShape, 200 + kFamilyShape, 300 + kFamilyShape},
        {kKindEllipse, 100 + kFamilyShape, 200 + kFamilyShape, 400},
        {kKindLine, 100 + kFamilyLine, 200 + kFamilyShape, 400},
        {kKindFieldBox, 100 + kFamilyFieldBox, 200 + kFamilyFieldBox, 300 + kFamilyFieldBox},
        {kKindButton, 100 + kFamilyButton, 200 + kFamilyButton, 300 + kFamilyButton},
        {kKindPicture, 100 + kFamilyPicture, 200 + kFamilyShape, 300 + kFamilyPicture},
        {kKindOleControl, 100 + kFamilyOleObject, 200 + kFamilyShape, 300 + kFamilyOleObject},
        {kKindTableObject, 100 + kFamilyTableObject, 200 + kFamilyTableObject, 300 + kFamilyTableObject},
        {kKindChart, 0, 0, 0},
        {11, 0, 0, 0},
    };
    for (const Case &c : cases) {
        data_->objectTable->records[1].selected = 0;
        data_->selectionCount = 0;
        if (data_->objectTable->lastObject == 0)
            Add(kKindRectangle, false);
        data_->objectTable->records[1].kindWords[0] = uint8_t(c.kind);
        Select(1);
        SyncPropertiesPalette(0);
        g_called = 0;
        Ask(DispatchPropertyGet, 5);
        EXPECT_EQ(g_called, c.get) << c.kind;
        g_called = 0;
        Ask(DispatchPropertySet, 5);
        EXPECT_EQ(g_called, c.set) << c.kind;
        g_called = 0;
        Ask(DispatchPropertyList, 5, kRequestList);
        EXPECT_EQ(g_called, c.list) << c.kind;
    }
}

TEST_F(DispatchTest, TheViewAreaAndSeveralObjectsHaveTheirHandlers) {
    SyncPropertiesPalette(0);
    Ask(DispatchPropertyGet, 5);
    EXPECT_EQ(g_called, 500);
    Ask(DispatchPropertySet, 5);
    EXPECT_EQ(g_called, 502);
    // A view kind the palette does not serve.
    data_->viewFlags = 0x8;
    SyncPropertiesPalette(1);
    g_called = 0;
    EXPECT_EQ(Ask(DispatchPropertyGet, 5).status, kRequestNotAvailable);
    EXPECT_EQ(g_called, 0);
    data_->selectedArea = 2;
    SyncPropertiesPalette(0);
    Ask(DispatchPropertyList, 5, kRequestList);
    EXPECT_EQ(g_called, 300 + kFamilyArea);
    data_->selectedArea = 0;
    Add(kKindRectangle, true);
    Add(kKindRectangle, true);
    SyncPropertiesPalette(0);
    Ask(DispatchPropertySet, 5);
    EXPECT_EQ(g_called, 200 + kFamilySelection);
}

TEST_F(DispatchTest, ASetMarksTheDocumentAndRedrawsAsItsHandlerAnswers) {
    Add(kKindRectangle, true);
    SyncPropertiesPalette(0);
    struct Case {
        intptr_t result;
        bool changed;
        std::vector<uint16_t> drawn;
    };
    const Case cases[] = {
        {kSetUnchanged, false, {}},
        {kSetDrawn, true, {}},
        {kSetChanged, true, {ObjMsgDrawHandles, ObjMsgInvalidate, ObjMsgDrawHandles}},
    };
    for (const Case &c : cases) {
        join_.changed = 0;
        Sent().clear();
        g_result = c.result;
        Ask(DispatchPropertySet, 5);
        EXPECT_EQ(join_.changed != 0, c.changed) << c.result;
        EXPECT_EQ(Sent(), c.drawn) << c.result;
    }
}

TEST_F(DispatchTest, AMixedSetAsksTheFrameForAForcedSync) {
    Add(kKindRectangle, true);
    SyncPropertiesPalette(0);
    MSG msg{};
    while (PeekMessageA(&msg, frame_, 0, 0, PM_REMOVE)) {
    }
    Ask(DispatchPropertySet, 5, kRequestMixed);
    ASSERT_TRUE(PeekMessageA(&msg, frame_, kFramePaletteMessage, kFramePaletteMessage, PM_REMOVE));
    EXPECT_EQ(msg.wParam, WPARAM(1u << 16 | kFramePaletteCommand));
    // A plain set posts nothing.
    Ask(DispatchPropertySet, 5);
    EXPECT_FALSE(PeekMessageA(&msg, frame_, kFramePaletteMessage, kFramePaletteMessage, PM_REMOVE));
}

TEST_F(DispatchTest, InBrowseOnlyTheObjectEditedInPlaceIsServedWhileItTakesEdits) {
    const uint16_t text = Add(kKindText, false);
    doc_->modeWord = kModeRecordsShown;
    doc_->editState.editObjectIndex = text;
    doc_->editState.activeEditor = 1;
    SyncPropertiesPalette(0);
    ASSERT_EQ(Bridge().context.kind, kSelectEdited);
    EXPECT_EQ(Ask(DispatchPropertyGet, 5).status, kRequestNotAvailable);
    data_->objectTable->records[text].kindWords[2] = 1; // command 5056 enabled
    Ask(DispatchPropertyGet, 5);
    EXPECT_EQ(g_called, 100 + kFamilyText);
    // Its set answers the handler's result and marks nothing.
    g_result = kSetDrawn;
    PropertyRequest r;
    r.id = 5;
    RequestContext c{&r, 0};
    EXPECT_EQ(DispatchPropertySet(&c), kSetDrawn);
    EXPECT_EQ(join_.changed, 0);
}

// A view's change lays the view out again: its column starts spaced over
// the content, the page shown kept, the mode and the drawing flag as they
// were, the document marked and the focus where it was. A view that drew
// itself, or did not change, is left alone.
TEST_F(DispatchTest, AViewChangeLaysTheViewOutAgain) {
    struct Case {
        intptr_t result;
        uint16_t stateFlags, modeWord;
        bool laidOut, changed;
    };
    const Case cases[] = {
        {kSetChanged, 0, kModeDesign | kModeRecordsShown, true, true},
        {kSetChanged, 0, kModeDesign, true, true},
        {kSetChanged, kStateDesignDrawing, kModeDesign | kModeRecordsShown, true, true},
        {kSetDrawn, 0, kModeDesign | kModeRecordsShown, false, true},
        {kSetUnchanged, 0, kModeDesign | kModeRecordsShown, false, false},
    };
    data_->bodyRect = RECT{0, 0, 300, 100};
    data_->pageRect = RECT{0, 0, 300, 400};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.result);
        doc_->stateFlags = c.stateFlags;
        doc_->modeWord = c.modeWord;
        doc_->currentFormPage = 3;
        data_->savedFormPage = 0;
        data_->columnLines = 2;
        data_->columnStarts[1] = data_->columnStarts[2] = -5;
        join_.changed = 0;
        SyncPropertiesPalette(0);
        ASSERT_EQ(Bridge().context.kind, kSelectView);
        SetFocus(view_);
        g_result = c.result;
        Ask(DispatchPropertySet, 5);
        EXPECT_EQ(g_called, 502);
        DocumentData *doc = static_cast<DocumentData *>(AppState().currentDocumentData);
        ASSERT_TRUE(doc);
        EXPECT_EQ(doc->currentView, viewHandle_);
        EXPECT_EQ(doc->currentFormPage, 3);
        EXPECT_EQ(data_->savedFormPage, c.laidOut ? 3 : 0);
        EXPECT_EQ(data_->columnStarts[2] != -5, c.laidOut);
        EXPECT_EQ(doc->modeWord, c.modeWord);
        EXPECT_EQ(doc->stateFlags & kStateDesignDrawing, c.stateFlags);
        EXPECT_EQ(join_.changed != 0, c.changed);
        EXPECT_EQ(GetFocus(), view_);
    }
}
