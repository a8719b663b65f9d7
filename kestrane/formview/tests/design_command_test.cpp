// The design view's command handler: what every command asks for
// afterwards, the results it answers, and the small commands that live
// with it (opening an object, macros, charts, strips, markers, the tab
// order of one object, property toggles).
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "kestrane/formview/design_command.h"
#include "kestrane/dbcore/docfile/docfile.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/formview/design_undo.h"
#include "kestrane/formview/fieldeditwnd.h"
#include "kestrane/formview/objtable.h"
#include "kestrane/formview/record_view_hooks.h"
#include "kestrane/formview/viewdata.h"
#include "kestrane/res/kestrane_ids.h"
#include "kestrane/shell/resources.h"
#include "zvsqry01/join.h"
#include "kestrane/formview/taborder.h"
#include "kestrane/formview/tests/tab_badge_class.h"
#include "kestrane/formview/tests/design_view_fixture.h"
#include "kestrane/objects/group_objects.h"
#include "kestrane/objects/text_block.h"
#include "kestrane/objects/text_markers.h"
#include "kestrane/objects/text_object.h"
#include "kestrane/viewsvc/drawstyle.h"
#include "kestrane/viewsvc/zoom.h"
#include "kestrane/formview/design_services.h"
#include "kestrane/res/kestrane_commands.h"
#include "kestrane/viewsvc/hooks.h"

namespace {

using namespace design_fixture;

int g_paletteRefreshes = 0;
int g_viewBarUpdates = 0;
std::vector<uint32_t> g_seen; // message << 16 | flags of the counting procedure

// A rectangle that notes the activation (22), marker (43) and chart (100)
// messages it receives.
ObjectResult CountingProc(DesignObject *o, uint16_t message, uint32_t flags, uintptr_t data) {
    if (message == 94) { // a window message: its number and wParam noted
        const auto *m = reinterpret_cast<const MSG *>(data);
        g_seen.push_back(m ? m->message << 16 | uint32_t(m->wParam) : 0);
        return 1;
    }
    if (message == ObjMsgActivate || message == 43 || message == 100) {
        g_seen.push_back(uint32_t(message) << 16 | (flags & 0xFFFF));
        return message == 43 ? 7 : 1;
    }
    return RectObjectProc(o, message, flags, data);
}

// The same as a chart.
ObjectResult CountingChartProc(DesignObject *o, uint16_t message, uint32_t flags, uintptr_t data) {
    return message == ObjMsgGetKind ? ObjectResult(ObjChart) : CountingProc(o, message, flags, data);
}

class DesignCommandTest : public DesignViewTest {
  protected:
    void SetUp() override {
        DesignViewTest::SetUp();
        g_paletteRefreshes = g_viewBarUpdates = 0;
        g_seen.clear();
        ViewServices().requestPaletteRefresh = [] { ++g_paletteRefreshes; };
        ViewServices().requestViewBarUpdate = [] { ++g_viewBarUpdates; };
    }
    void TearDown() override {
        ClearUndoState();
        RecordViewServices() = RecordViewHooks{};
        DesignViewTest::TearDown();
    }
    LRESULT Command(UINT id, UINT code = 0) {
        return SendMessageA(window_, WM_COMMAND, WPARAM(uint32_t(code) << 16 | id), 0);
    }
    uint16_t AddKind(uint16_t kind, RECT r, AreaRef area) {
        DesignObject templ{};
        SetObjectKindProc(kind, &templ);
        templ.rect = r;
        return AddDesignObject(templ, 0, area);
    }
};

// Every command that reaches the handler asks for a palette refresh unless
// its notification code is 1797; the preview commands go on to the frame
// without one. Cut, group and ungroup answer 1.
TEST_F(DesignCommandTest, ResultsAndPaletteRefreshes) {
    const uint16_t a = Add(20, 20, 60, 60);
    Add(100, 20, 140, 60);
    struct Case {
        UINT id, code;
        LRESULT result;
        int refreshes, viewBar;
    } cases[] = {
        {IDM_SELECT_ALL, 0, 0, 1, 0},
        {IDM_SELECT_ALL, kNoPaletteRefreshCode, 0, 0, 0},
        {IDM_GROUP, 0, 1, 1, 1},
        {IDM_UNGROUP, 0, 1, 1, 1},
        {IDM_COPY, 0, 0, 1, 0},
        {IDM_CUT, 0, 1, 1, 0},
        {IDM_PREVIEW_FROM_DESIGN, 0, 0, 0, 0},
        {IDM_TOGGLE_PREVIEW, 0, 0, 0, 0},
    };
    for (const Case &c : cases) {
        g_paletteRefreshes = g_viewBarUpdates = 0;
        if (!view_.selectionCount)
            Command(IDM_SELECT_ALL, kNoPaletteRefreshCode);
        g_paletteRefreshes = 0;
        EXPECT_EQ(Command(c.id, c.code), c.result) << c.id;
        EXPECT_EQ(g_paletteRefreshes, c.refreshes) << c.id;
        EXPECT_EQ(g_viewBarUpdates, c.viewBar) << c.id;
    }
    EXPECT_EQ(ObjectAt(a)->proc, nullptr) << "the cut took the objects";
}

// Show All (4403 and its twin 4424) and the stored find (4414) are the
// record commands' own in design too; the plain find (4401) goes to the
// main frame instead.
TEST_F(DesignCommandTest, ShowAllAndTheStoredFindRunInDesign) {
    static int shownAll, storedFinds, newRequests;
    shownAll = storedFinds = newRequests = 0;
    RecordViewServices().findAllRecords = [] { return int32_t(++shownAll); };
    RecordViewServices().editViewFind = [] { return int32_t(++storedFinds * 0); };
    RecordViewServices().addFindRequest = [] { return int32_t(++newRequests * 0); };
    const struct {
        UINT id;
        int all, stored;
    } cases[] = {
        {IDM_SHOW_ALL_RECORDS, 1, 0}, {IDM_SHOW_ALL_RECORDS_2, 1, 0}, {IDM_FIND_STORED, 0, 1}, {IDM_FIND, 0, 0}};
    for (const auto &c : cases) {
        shownAll = storedFinds = newRequests = g_paletteRefreshes = 0;
        Command(c.id);
        EXPECT_EQ(shownAll, c.all) << c.id;
        EXPECT_EQ(storedFinds, c.stored) << c.id;
        EXPECT_EQ(newRequests, 0) << c.id;
        EXPECT_EQ(g_paletteRefreshes, 1) << c.id;
    }
}

// 5550 lets a picked-up format go and answers 1, with or without one held.
TEST_F(DesignCommandTest, EndingTheFieldDragDropsAHeldFormat) {
    EXPECT_EQ(Command(IDM_END_FIELD_DRAG), 1);
    static int resets = 0;
    resets = 0;
    FormViewServices().resetStyleSheetState = [] { ++resets; };
    EXPECT_EQ(Command(IDM_END_FIELD_DRAG), 1);
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(g_paletteRefreshes, 2);
}

// The drawing tools latch, the tool keys latch the tools they stand for,
// and the chart tool latches itself.
TEST_F(DesignCommandTest, ToolCommandsLatchTheirTools) {
    const struct {
        UINT id;
        uint16_t tool;
    } cases[] = {{3413, 3413}, {3443, 3443}, {3424, 3424}, {3456, 3456}, {4240, 3415}, {4249, 3418}};
    for (const auto &c : cases) {
        Command(c.id);
        EXPECT_EQ(DesignTracking().tool, c.tool) << c.id;
    }
    LatchDesignTool(kPointerTool);
}

// The application's availability test comes first: a command it refuses
// does nothing (the palette refresh is still asked); the same command runs
// once it is offered again.
TEST_F(DesignCommandTest, ARefusedCommandDoesNothing) {
    static UINT refused = 0;
    ViewServices().isCommandAvailable = [](UINT id) { return int(id != refused); };
    SelectDesignObject(Add(20, 20, 60, 60), 0);
    Add(100, 80, 140, 120);
    struct Case {
        UINT id;
        std::function<uint64_t()> state;
    } cases[] = {
        {3405, [this] { return uint64_t(doc_.stateFlags & kStateFlowLayout); }},
        {4240, [] { return uint64_t(DesignTracking().tool); }},
        {IDM_SELECT_ALL, [this] { return uint64_t(view_.selectionCount); }},
        {4335, [this] { return uint64_t(doc_.stateFlags & kStateGridShown); }},
    };
    for (const Case &c : cases) {
        refused = c.id;
        const uint64_t before = c.state();
        g_paletteRefreshes = 0;
        EXPECT_EQ(Command(c.id), 0) << c.id;
        EXPECT_EQ(c.state(), before) << c.id;
        EXPECT_EQ(g_paletteRefreshes, 1) << c.id;
        refused = 0;
        Command(c.id);
        EXPECT_NE(c.state(), before) << c.id << " runs when offered";
    }
    LatchDesignTool(kPointerTool);
}

// The handler's commands all ask for an availability of their own; what
// they need besides design: Undo an entry, Cut and Copy a selection, 4618
// exactly one object, the sorts a list or column view.
TEST_F(DesignCommandTest, WhatEachCommandNeeds) {
    const uint16_t a = Add(20, 20, 60, 60), b = Add(100, 20, 140, 60);
    struct Case {
        UINT id;
        bool none, one, two;
    } cases[] = {
        {3405, true, true, true},
        {4240, true, true, true},
        {4249, true, true, true},
        {IDM_TOOL_ELLIPSE, true, true, true},
        {IDM_CLEAR, true, true, true},
        {IDM_SELECT_ALL, true, true, true},
        {IDM_CUT, false, true, true},
        {IDM_COPY, false, true, true},
        {IDM_UNDO, false, false, false},
        {4618, false, true, false},
        {IDM_SORT_ASCENDING, false, false, false},
        {4545, true, true, true},
        {5539, true, true, true},
        {4610, false, false, false},
        {4608, true, true, true},
    };
    for (const Case &c : cases) {
        DeselectAllObjects();
        EXPECT_TRUE(IsDesignViewCommand(c.id)) << c.id;
        EXPECT_EQ(DesignCommandApplies(c.id), c.none) << c.id << " none selected";
        SelectDesignObject(a, 0);
        EXPECT_EQ(DesignCommandApplies(c.id), c.one) << c.id << " one selected";
        SelectDesignObject(b, kSelectAdd);
        EXPECT_EQ(DesignCommandApplies(c.id), c.two) << c.id << " two selected";
    }
    doc_.editState.editObjectIndex = a;
    EXPECT_TRUE(DesignCommandApplies(4610)) << "fields go into the text being edited";
    doc_.editState.editObjectIndex = 0;
    view_.viewFlags |= kViewKindReport;
    EXPECT_TRUE(DesignCommandApplies(IDM_SORT_DIALOG)) << "a list view sorts";
    for (UINT id : {UINT(IDM_NEXT_RECORD), UINT(IDM_PALETTE_OBJECT_PAGE), UINT(4607), UINT(3454), UINT(6000)}) {
        EXPECT_FALSE(IsDesignViewCommand(id)) << id;
        EXPECT_FALSE(DesignCommandApplies(id)) << id;
    }
    doc_.modeWord &= uint16_t(~kModeDesign);
    EXPECT_FALSE(DesignCommandApplies(IDM_SELECT_ALL)) << "Select All of objects is design's";
}

// 4217: one selected object is activated and redrawn; with two selected
// nothing happens.
TEST_F(DesignCommandTest, OpenSelectedObjectNeedsExactlyOne) {
    const uint16_t a = Add(20, 20, 60, 60), b = Add(100, 20, 140, 60);
    ObjectAt(a)->proc = ObjectAt(b)->proc = CountingProc;
    SelectDesignObject(a, 0);
    SelectDesignObject(b, kSelectAdd);
    Command(4217);
    EXPECT_TRUE(g_seen.empty());
    DeselectAllObjects();
    SelectDesignObject(b, 0);
    Command(4217);
    EXPECT_EQ(g_seen, (std::vector<uint32_t>{uint32_t(ObjMsgActivate) << 16}));
}

// Each selected object takes the macro (its first slot word is the macro
// number + 1); the others keep theirs.
TEST_F(DesignCommandTest, AMacroGoesToEachSelectedObject) {
    const uint16_t a = Add(20, 20, 60, 60), b = Add(100, 20, 140, 60), c = Add(200, 20, 240, 60);
    ApplyMacroToSelection(4);
    EXPECT_EQ(ObjectAt(a)->macroSlot[0], 0) << "nothing selected: nothing changes";
    SelectDesignObject(a, 0);
    SelectDesignObject(c, kSelectAdd);
    ApplyMacroToSelection(4);
    EXPECT_EQ(ObjectAt(a)->macroSlot[0], 5);
    EXPECT_EQ(ObjectAt(b)->macroSlot[0], 0);
    EXPECT_EQ(ObjectAt(c)->macroSlot[0], 5);
}

// The selected chart, else the frontmost chart of the page (which then
// becomes the selection); 4525 sends the found chart message 100.
TEST_F(DesignCommandTest, FindSelectedChartPrefersTheSelection) {
    const AreaRef space{kAreaContainerBody, root_};
    const uint16_t r = Add(20, 20, 60, 60);
    EXPECT_EQ(FindSelectedChart(), 0);
    const uint16_t back = AddKind(ObjChart, RECT{1600, 1600, 3200, 3200}, space);
    const uint16_t front = AddKind(ObjChart, RECT{4800, 1600, 6400, 3200}, space);
    SelectDesignObject(r, 0);
    EXPECT_EQ(FindSelectedChart(), front);
    EXPECT_TRUE(Selected(front));
    EXPECT_FALSE(Selected(r));
    EXPECT_EQ(view_.selectionCount, 1);
    DeselectAllObjects();
    SelectDesignObject(back, 0);
    EXPECT_EQ(FindSelectedChart(), back);
    ObjectAt(back)->proc = CountingChartProc;
    Command(4525);
    EXPECT_EQ(g_seen, (std::vector<uint32_t>{100u << 16}));
}

// 10003 hands the chart among the selection a command message (object
// message 94) and updates the view bar, chart or none; 4401 asks the main
// frame for its find (4445) with the sending control and answers 1; 4331
// sets the document's zoom up again.
TEST_F(DesignCommandTest, ChartFindAndZoomCommands) {
    const uint16_t chart = AddKind(ObjChart, RECT{1600, 1600, 3200, 3200}, AreaRef{kAreaContainerBody, root_});
    ObjectAt(chart)->proc = CountingChartProc;
    Command(10003);
    EXPECT_EQ(g_seen, (std::vector<uint32_t>{uint32_t(WM_COMMAND) << 16 | 10003}));
    EXPECT_TRUE(Selected(chart));
    EXPECT_EQ(g_viewBarUpdates, 1);
    DeleteDesignObject(chart, 0, 1);
    g_seen.clear();
    Command(10003);
    EXPECT_TRUE(g_seen.empty());
    EXPECT_EQ(g_viewBarUpdates, 2);

    static std::vector<std::pair<WPARAM, LPARAM>> frameCommands;
    frameCommands.clear();
    WNDCLASSA wc{};
    wc.lpfnWndProc = [](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
        if (m == WM_COMMAND)
            frameCommands.emplace_back(wp, lp);
        return DefWindowProcA(w, m, wp, lp);
    };
    wc.lpszClassName = "DesignCommandFrame";
    RegisterClassA(&wc);
    HWND frame = CreateWindowExA(0, "DesignCommandFrame", "", 0, 0, 0, 10, 10, HWND(), HMENU(), HINSTANCE(), nullptr);
    ASSERT_TRUE(frame);
    AppState().mainFrame = frame;
    EXPECT_EQ(SendMessageA(window_, WM_COMMAND, IDM_FIND, LPARAM(frame.Value())), 1);
    ASSERT_EQ(frameCommands.size(), 1u);
    EXPECT_EQ(frameCommands[0].first, WPARAM(4445));
    EXPECT_EQ(frameCommands[0].second, LPARAM(frame.Value()));
    AppState().mainFrame = HWND();
    DestroyWindow(frame);

    doc_.windowOffsetX = 3;
    doc_.scrollOriginX = 12345;
    Command(4331);
    EXPECT_EQ(doc_.scrollOriginX, doc_.zoomDivisor * 3 + doc_.pageOffsetX);
}

// An empty strip opens over the objects standing in it (at least 500
// pixels: 8000 units here); an open strip closes.
TEST_F(DesignCommandTest, StripsOpenOverTheirObjectsAndClose) {
    view_.viewFlags = 0x0008; // strips shown, objects entered
    view_.areaRect[0] = RECT{0, 0, kWidth * 16, 0};
    view_.areaRect[1] = RECT{0, 20000, kWidth * 16, 20000};
    view_.bodyRect = root_->rect = RECT{0, 0, kWidth * 16, 20000};
    RecomputeViewLayout(&view_);
    struct Case {
        UINT command;
        int objectHeight; // 0: no object in the strip
        int32_t top, bottom;
    } cases[] = {
        {4510, 9000, 0, 9000},   // taller than 8000: the objects' extent
        {4510, 0, 0, 0},         // open: closes
        {4511, 0, 12000, 20000}, // nothing in it: 8000 units
        {4511, 0, 20000, 20000}, // closes again
        {4510, 3000, 0, 8000},   // a short object: 8000 units
    };
    for (const Case &c : cases) {
        const uint16_t code = c.command == 4510 ? 1 : 2;
        uint16_t o = 0;
        if (c.objectHeight)
            o = AddKind(ObjRect, RECT{0, 0, 1000, c.objectHeight}, AreaRef{code, nullptr});
        Command(c.command);
        EXPECT_EQ(view_.areaRect[code - 1].top, c.top) << c.command << " " << c.objectHeight;
        EXPECT_EQ(view_.areaRect[code - 1].bottom, c.bottom) << c.command << " " << c.objectHeight;
        if (o)
            DeleteDesignObject(o, 0, 1);
    }
}

// 4608, 4609, 4610 and 4614 go to the object being edited (message 43
// with the command), whose answer is the result; without an edited object
// 4610 builds nothing.
TEST_F(DesignCommandTest, MarkersGoToTheEditedObject) {
    const uint16_t a = Add(20, 20, 60, 60);
    ObjectAt(a)->proc = CountingProc;
    const uint16_t last = CurrentObjectTable()->lastObject;
    EXPECT_EQ(Command(4610), 0);
    EXPECT_TRUE(g_seen.empty());
    EXPECT_EQ(CurrentObjectTable()->lastObject, last);
    doc_.editState.editObjectIndex = a;
    EXPECT_EQ(Command(4610), 7);
    EXPECT_EQ(Command(4614), 7);
    EXPECT_EQ(g_seen, (std::vector<uint32_t>{43u << 16 | 4610u, 43u << 16 | 4614u}));
    doc_.editState.editObjectIndex = 0;
}

// Without a text being edited, the page, date and time commands place a
// new text object holding the stored marker (so that it merges): at the
// selected area's origin, or at the drop point when one lies inside it,
// one line high and as wide as the shown marker; nothing stays selected
// or edited.
TEST_F(DesignCommandTest, AMarkerWithoutAnEditBecomesATextObject) {
    // The texts live in a document's sub-heap.
    ADocumentFile *file = NewDocumentFile();
    ASSERT_NE(file, nullptr);
    AppState().currentJoin = file->join;
    TextMarkerNameSet &names = TextMarkerNames();
    const TextMarkerNameSet saved = names;
    std::snprintf(names.page, sizeof names.page, "%s", "Page");
    std::snprintf(names.date, sizeof names.date, "%s", "Date");
    std::snprintf(names.time, sizeof names.time, "%s", "Clock");
    const struct {
        UINT command;
        bool dropped;
        const char *stored;
        size_t shown; // characters of "<<" name ">>"
        uint16_t flags;
    } cases[] = {
        {4608, false, "<<#>>", 8, 0x20},
        {4609, false, "<<7eee0000\t1\t0>>", 8, 0x22},
        {4614, true, "<<7eef0000\t1\t0>>", 9, 0x22},
    };
    const RECT body = GetAreaRect(GetSelectedAreaRef());
    const POINT drop{body.left + 1600, body.top + 800};
    SelectDrawStyle(ObjectDrawStyle{}, kSelectFont);
    const TEXTMETRICA tm = ReferenceFontMetrics();
    const int32_t zoom = CurrentZoomDivisor();
    for (const auto &c : cases) {
        const uint16_t before = CurrentObjectTable()->lastObject;
        SetPastePoint(c.dropped ? drop : POINT{});
        EXPECT_EQ(Command(c.command), 0) << c.command;
        SetPastePoint(POINT{});
        const uint16_t made = CurrentObjectTable()->lastObject;
        ASSERT_NE(made, before) << c.command;
        DesignObject *o = ObjectAt(made);
        EXPECT_EQ(SendObjectMessage(o, ObjMsgGetKind, 0, 0), ObjText) << c.command;
        EXPECT_EQ(TextBlockText(TextBlockOf(o)), c.stored) << c.command;
        EXPECT_EQ(ReadTextBlockHeader(TextBlockOf(o)).textFlags, c.flags) << c.command;
        const RECT r = GetObjectRect(o);
        const POINT origin = c.dropped ? drop : POINT{body.left, body.top};
        EXPECT_EQ(r.left, origin.x) << c.command;
        EXPECT_EQ(r.top, origin.y) << c.command;
        EXPECT_EQ(r.right - r.left, int32_t(c.shown) * tm.tmAveCharWidth * zoom) << c.command;
        EXPECT_EQ(r.bottom - r.top, tm.tmHeight * zoom) << c.command;
        EXPECT_EQ(view_.selectionCount, 0) << c.command;
        EXPECT_EQ(doc_.editState.editObjectIndex, 0) << c.command;
        DeleteDesignObject(made, 0, 1);
    }
    names = saved;
    AppState().currentJoin = nullptr;
    FreeDocumentFile(file);
}

// 4618: the one selected object leaves the tab order or joins it at the
// end, and its out-of-order mark follows; with two selected nothing
// changes.
TEST_F(DesignCommandTest, TheTabOrderCommandTogglesOneObject) {
    const uint16_t a = Add(20, 20, 60, 60), b = Add(100, 20, 140, 60);
    const auto markedOut = [](uint16_t i) { return (ObjectAt(i)->flags2 & kObj2NoTabOrder) != 0; };
    SelectDesignObject(a, 0);
    EXPECT_FALSE(IsInTabOrder(a));
    EXPECT_EQ(Command(4618), 1);
    EXPECT_TRUE(IsInTabOrder(a));
    EXPECT_EQ(view_.objectTable->tabLast, a);
    EXPECT_FALSE(markedOut(a));
    EXPECT_TRUE(markedOut(b));
    SelectDesignObject(b, kSelectAdd);
    Command(4618);
    EXPECT_TRUE(IsInTabOrder(a));
    EXPECT_FALSE(IsInTabOrder(b));
    DeselectAllObjects();
    SelectDesignObject(a, 0);
    Command(4618);
    EXPECT_FALSE(IsInTabOrder(a));
    EXPECT_TRUE(markedOut(a));
}

// 5539-5541 keep the selection for undo and toggle a property of every
// selected object: set on all when none has it.
TEST_F(DesignCommandTest, PropertyTogglesOpenAnUndoStep) {
    const uint16_t a = Add(20, 20, 60, 60), b = Add(100, 20, 140, 60);
    SelectDesignObject(a, 0);
    SelectDesignObject(b, kSelectAdd);
    Command(5540);
    EXPECT_NE(SendObjectMessage(ObjectAt(a), ObjMsgAttr4000, kMsgQuery, 0), 0);
    EXPECT_NE(SendObjectMessage(ObjectAt(b), ObjMsgAttr4000, kMsgQuery, 0), 0);
    EXPECT_EQ(UndoKind(), kUndoObjects);
    Command(5540);
    EXPECT_EQ(SendObjectMessage(ObjectAt(a), ObjMsgAttr4000, kMsgQuery, 0), 0);
}

// 5542: message 52 over the selection (with an undo step); with nothing
// selected the selected panel's grow flag, or its container's.
TEST_F(DesignCommandTest, OptionFiftyTwoGoesToTheSelectionOrTheArea) {
    const uint16_t a = Add(20, 20, 60, 60);
    SelectDesignObject(a, 0);
    Command(5542);
    EXPECT_NE(SendObjectMessage(ObjectAt(a), ObjMsgAttr1000, kMsgQuery, 0), 0);
    EXPECT_EQ(UndoKind(), kUndoObjects);
    DeselectAllObjects();
    const uint16_t entry = FindViewAreaEntry(&view_, AreaRef{kAreaContainerBody, root_});
    ASSERT_EQ(ViewAreaAt(&view_, entry)->code, kAreaContainerBody);
    SelectViewAreaEntry(&view_, entry, 1);
    const uint32_t before = root_->layout;
    Command(5542);
    EXPECT_EQ(root_->layout ^ before, kLayoutGrows);
    Command(5542);
    EXPECT_EQ(root_->layout, before);
}

// 4343 toggles the band names, 4345 clears them.
TEST_F(DesignCommandTest, BandNamesToggleAndClear) {
    const struct {
        UINT id;
        bool on;
    } steps[] = {{4343, true}, {4343, false}, {4343, true}, {4345, false}, {4345, false}};
    for (const auto &s : steps) {
        Command(s.id);
        EXPECT_EQ((doc_.displayFlags & kDisplaySetting319) != 0, s.on) << s.id;
    }
}

// 4512: the first page's strips, made from the others the first time;
// 4527 turns them off.
TEST_F(DesignCommandTest, FirstPageStripsAreMadeOnceAndTurnedOff) {
    view_.viewFlags = 0x0008;
    view_.areaRect[0] = RECT{0, 0, kWidth * 16, 800};
    view_.areaRect[1] = RECT{0, 4000, kWidth * 16, 4800};
    view_.bodyRect = root_->rect = RECT{0, 800, kWidth * 16, 4000};
    RecomputeViewLayout(&view_);
    Command(4512);
    EXPECT_EQ(view_.viewFlags & 0x0007, 0x0007);
    EXPECT_EQ(view_.areaRect[2].bottom, 800);
    EXPECT_EQ(view_.areaRect[3].top, 4000);
    view_.areaRect[2].bottom = 1200; // the first page's own strip
    Command(4512);
    EXPECT_EQ(view_.viewFlags & 0x0007, 0x0005);
    Command(4512);
    EXPECT_EQ(view_.viewFlags & 0x0007, 0x0007);
    EXPECT_EQ(view_.areaRect[2].bottom, 1200) << "made once only";
    Command(4527);
    EXPECT_EQ(view_.viewFlags & 0x0007, 0x0004);
    EXPECT_EQ(doc_.stateFlags & kStateDesignDrawing, kStateDesignDrawing);
}

// The selection mapped from one frame into another twice as wide and high:
// each object keeps its place within the frame; others stay.
TEST_F(DesignCommandTest, ScalingTheSelectionMapsEveryObject) {
    const uint16_t a = Add(20, 20, 60, 60), b = Add(100, 20, 140, 60), c = Add(200, 200, 220, 220);
    SelectDesignObject(a, 0);
    SelectDesignObject(b, kSelectAdd);
    ScaleSelectedObjects(RECT{20 * 16, 20 * 16, 140 * 16, 60 * 16}, RECT{20 * 16, 20 * 16, 260 * 16, 100 * 16});
    auto at = [this](uint16_t i) {
        const RECT r = PixelRect(i);
        return std::vector<int32_t>{r.left, r.top, r.right, r.bottom};
    };
    EXPECT_EQ(at(a), (std::vector<int32_t>{20, 20, 100, 100}));
    EXPECT_EQ(at(b), (std::vector<int32_t>{180, 20, 260, 100}));
    EXPECT_EQ(at(c), (std::vector<int32_t>{200, 200, 220, 220}));
    EXPECT_EQ(ObjectAt(b)->area.code, kAreaContainerBody);
}

// The move tracking's frame: a blue outline, nothing inside.
TEST_F(DesignCommandTest, TheTrackingFrameIsABlueOutline) {
    DrawBlueTrackingFrame(nullptr, RECT{10 * 16, 10 * 16, 50 * 16, 40 * 16});
    EXPECT_EQ(GetPixel(dc_, 10, 20), COLORREF(0x00FF0000));
    EXPECT_EQ(GetPixel(dc_, 30, 10), COLORREF(0x00FF0000));
    EXPECT_EQ(GetPixel(dc_, 30, 20), kWhite);
    EXPECT_EQ(GetPixel(dc_, 60, 20), kWhite);
}

} // namespace

namespace {

// The design view with the badge class and two of three objects in the tab
// order.
class TabOrderDisplayTest : public DesignCommandTest {
  protected:
    void SetUp() override {
        DesignCommandTest::SetUp();
        formview_test::RegisterTabBadgeClass();
        a_ = Add(20, 20, 60, 60);
        b_ = Add(100, 20, 140, 60);
        c_ = Add(200, 20, 240, 60);
        AppendToTabOrder(a_);
        AppendToTabOrder(b_);
    }
    HWND Badge(uint16_t index) { return GetDlgItem(window_, 2134 + index); }
    std::vector<uint16_t> Order() {
        std::vector<uint16_t> out;
        for (uint16_t i = view_.objectTable->tabFirst; i && out.size() < 10; i = ObjectAt(i)->nextTab)
            out.push_back(i);
        return out;
    }
    bool Kept() { return GetPropA(window_, kTabOrderListProperty).Value() != 0; }
    uint16_t a_ = 0, b_ = 0, c_ = 0;
};

// 4505 shows a badge at each object of the order (the layout alone drawn
// meanwhile) and keeps the order; shown, it hides them again and lets the
// kept order go. Hidden, an object never placed joins the order's end.
TEST_F(TabOrderDisplayTest, TheDisplayTogglesItsBadges) {
    ShowRecordData();
    SelectDesignObject(a_, 0);
    EXPECT_EQ(Command(4505), 0);
    EXPECT_TRUE(TabOrderShown());
    EXPECT_EQ(view_.selectionCount, 0);
    EXPECT_TRUE(doc_.stateFlags & kStateDesignDrawing);
    EXPECT_TRUE(doc_.displayFlags & kDisplayDesignWithoutData);
    EXPECT_FALSE(doc_.modeWord & kModeRecordsShown);
    EXPECT_TRUE(Badge(a_));
    EXPECT_TRUE(Badge(b_));
    EXPECT_FALSE(Badge(c_));
    EXPECT_TRUE(Kept());
    Command(4505);
    EXPECT_FALSE(TabOrderShown());
    EXPECT_FALSE(Badge(a_));
    EXPECT_FALSE(Badge(b_));
    EXPECT_FALSE(Kept());
    EXPECT_FALSE(doc_.stateFlags & kStateDesignDrawing) << "the record data is drawn again";
    EXPECT_FALSE(doc_.displayFlags & kDisplayDesignWithoutData);
    EXPECT_TRUE(doc_.modeWord & kModeRecordsShown);
    EXPECT_EQ(Order(), (std::vector<uint16_t>{a_, b_, c_}));
}

// Duplicating the view (4208) puts the tab order's badges away first and
// leaves nothing selected.
TEST_F(TabOrderDisplayTest, DuplicatingTheViewHidesTheBadges) {
    Command(4505);
    ASSERT_TRUE(TabOrderShown());
    ASSERT_TRUE(Badge(a_));
    SelectDesignObject(c_, 0);
    Command(IDM_DUPLICATE_VIEW);
    EXPECT_FALSE(TabOrderShown());
    EXPECT_FALSE(Badge(a_));
    EXPECT_FALSE(Badge(b_));
    EXPECT_EQ(view_.selectionCount, 0);
    EXPECT_EQ(Order(), (std::vector<uint16_t>{a_, b_, c_}));
}

// Enter (3403) puts the badges away only while they are shown; 4546 gives
// back the order as it was when they were shown and shows them again; 4547
// gives it back and leaves the display.
TEST_F(TabOrderDisplayTest, EnterRevertAndCancel) {
    EXPECT_EQ(Command(IDM_ENTER_RECORD), 0);
    EXPECT_FALSE(TabOrderShown());
    Command(4505);
    EXPECT_EQ(Command(IDM_ENTER_RECORD), 1);
    EXPECT_FALSE(TabOrderShown());
    EXPECT_FALSE(Badge(a_));

    RemoveFromTabOrder(c_);
    Command(4505);
    SetTabOrderNumber(b_, 1);
    ASSERT_EQ(Order(), (std::vector<uint16_t>{b_, a_}));
    EXPECT_EQ(Command(4546), 0);
    EXPECT_EQ(Order(), (std::vector<uint16_t>{a_, b_}));
    EXPECT_TRUE(TabOrderShown());
    EXPECT_TRUE(Badge(b_));

    SetTabOrderNumber(b_, 1);
    EXPECT_EQ(Command(4547), 1);
    EXPECT_EQ(Order(), (std::vector<uint16_t>{a_, b_}));
    EXPECT_FALSE(TabOrderShown());
    EXPECT_FALSE(Badge(a_));
}

// The badges: a number drawn on each; a click on an unnumbered one appends
// its object; a number typed into a numbered one's edit moves its object;
// a double click empties the order.
TEST_F(TabOrderDisplayTest, BadgesNumberAndReorder) {
    ASSERT_TRUE(RegisterFieldEditClasses(HINSTANCE()));
    Command(4505);
    SendMessageA(Badge(b_), WM_LBUTTONDBLCLK, MK_LBUTTON, At(3, 3));
    ASSERT_TRUE(Order().empty());
    for (uint16_t i : {b_, a_})
        SendMessageA(Badge(i), WM_LBUTTONDOWN, MK_LBUTTON, At(3, 3));
    EXPECT_EQ(Order(), (std::vector<uint16_t>{b_, a_}));
    EXPECT_EQ(GetTabOrderNumber(a_), 2);
    UpdateWindow(Badge(a_)); // painting reads the number

    // Numbered: an edit opens with the number; 1 and Enter make it first.
    SendMessageA(Badge(a_), WM_LBUTTONDOWN, MK_LBUTTON, At(8, 8));
    HWND edit = GetDlgItem(Badge(a_), 11111);
    ASSERT_TRUE(edit);
    char text[8] = "";
    GetWindowTextA(edit, text, 8);
    EXPECT_STREQ(text, "2");
    SetWindowTextA(edit, "1");
    SendMessageA(Badge(a_), WM_CHAR, '\r', 0);
    EXPECT_EQ(Order(), (std::vector<uint16_t>{a_, b_}));
    EXPECT_FALSE(IsWindow(edit));
    // Text that is no number leaves the order alone.
    SendMessageA(Badge(b_), WM_LBUTTONDOWN, MK_LBUTTON, At(8, 8));
    edit = GetDlgItem(Badge(b_), 11111);
    ASSERT_TRUE(edit);
    SetWindowTextA(edit, "x");
    SendMessageA(Badge(b_), WM_CHAR, 27, 0);
    EXPECT_EQ(Order(), (std::vector<uint16_t>{a_, b_}));
    Command(4505);
    EXPECT_EQ(Order(), (std::vector<uint16_t>{a_, b_, c_}));
}

} // namespace

namespace {

int g_leaves = 0, g_refreshes = 0;

// 4341 and 4344 switch design between the layout alone and the layout with
// the record's data; a flowing body takes the flow flag on the way to the
// data. With the tab order shown its badges stay, over the layout alone.
TEST_F(TabOrderDisplayTest, DesignDrawingSwitchesBothWays) {
    g_leaves = g_refreshes = 0;
    ViewServices().leaveCurrentRecord = [] { return ++g_leaves; };
    ViewServices().refreshViewDisplay = [] { ++g_refreshes; };
    root_->layout |= 0x4000;
    doc_.stateFlags &= uint16_t(~kStateFlowLayout);
    struct Case {
        UINT id;
        bool alone, records;
        int leaves;
    } cases[] = {
        {IDM_VIEW_REDRAW, false, true, 0},
        {4344, true, false, 1},
        {4344, false, true, 1},
    };
    for (const Case &c : cases) {
        Command(c.id);
        EXPECT_EQ(bool(doc_.displayFlags & kDisplayDesignWithoutData), c.alone) << c.id;
        EXPECT_EQ(bool(doc_.stateFlags & kStateDesignDrawing), c.alone) << c.id;
        EXPECT_EQ(bool(doc_.modeWord & kModeRecordsShown), c.records) << c.id;
        EXPECT_TRUE(doc_.modeWord & kModeDesign);
        EXPECT_EQ(g_leaves, c.leaves) << c.id;
    }
    EXPECT_TRUE(doc_.stateFlags & kStateFlowLayout);
    EXPECT_GE(g_refreshes, 1) << "the data shown again";

    Command(4505);
    ASSERT_TRUE(Badge(a_));
    Command(IDM_VIEW_REDRAW);
    EXPECT_TRUE(TabOrderShown());
    EXPECT_TRUE(Badge(a_));
    EXPECT_TRUE(doc_.stateFlags & kStateDesignDrawing);
    Command(4505);
    EXPECT_FALSE(Badge(a_));
}

} // namespace

namespace {

struct SortCall {
    std::vector<uint32_t> fields;
    bool ascending;
    uint32_t flags;
};
std::vector<SortCall> g_sorts;
int g_sortDialogs = 0;

// A rectangle whose field is its left edge in pixels; at 300 it stands for
// no field.
ObjectResult FieldRectProc(DesignObject *o, uint16_t message, uint32_t flags, uintptr_t data) {
    if (message == ObjMsgFieldRef && flags == kMsgQuery)
        return o->rect.left == 300 * 16 ? 0xAAAAAAAAu : uint32_t(o->rect.left / 16);
    return RectObjectProc(o, message, flags, data);
}

// 4398 and 4399 sort a list view's found set by the selected columns' fields
// from left to right (objects standing for no field skipped), 4408 runs the
// sort dialog; other views sort nothing. The display is refreshed only
// when the record data is shown.
TEST_F(DesignCommandTest, SortBySelectionTakesTheColumnsInOrder) {
    g_sorts.clear();
    g_sortDialogs = g_refreshes = 0;
    RecordViewServices().sortByFields = [](const uint32_t *f, int32_t n, bool up, uint32_t flags) {
        g_sorts.push_back(SortCall{std::vector<uint32_t>(f, f + n), up, flags});
        return true;
    };
    RecordViewServices().runSortDialog = [] { return ++g_sortDialogs > 0; };
    ViewServices().refreshViewDisplay = [] { ++g_refreshes; };
    uint16_t ids[4];
    const int lefts[] = {200, 20, 300, 100};
    for (int k = 0; k < 4; ++k) {
        ids[k] = Add(lefts[k], 20, lefts[k] + 30, 60);
        ObjectAt(ids[k])->proc = FieldRectProc;
    }
    for (int k = 0; k < 3; ++k)
        SelectDesignObject(ids[k], kSelectAdd);

    EXPECT_EQ(Command(IDM_SORT_ASCENDING), 1);
    EXPECT_TRUE(g_sorts.empty()) << "not a list view";
    view_.viewFlags |= kViewKindReport;
    Command(IDM_SORT_ASCENDING);
    ShowRecordData();
    Command(IDM_SORT_DESCENDING);
    ASSERT_EQ(g_sorts.size(), 2u);
    EXPECT_EQ(g_sorts[0].fields, (std::vector<uint32_t>{20, 200}));
    EXPECT_TRUE(g_sorts[0].ascending);
    EXPECT_EQ(g_sorts[0].flags, 0u);
    EXPECT_FALSE(g_sorts[1].ascending);
    EXPECT_EQ(g_refreshes, 1);
    Command(IDM_SORT_DIALOG);
    EXPECT_EQ(g_sortDialogs, 1);
}

} // namespace

namespace {

// 4512 names the view window after the document's full path and its view,
// with the first page's mark while the first page's strips are shown; a
// join that names its file alone leaves the view out.
TEST_F(DesignCommandTest, FirstPageStripsRetitleTheWindow) {
    AJoin join{};
    std::snprintf(join.name, sizeof join.name, "/data/Sales.kst");
    std::snprintf(view_.name, sizeof view_.name, "Form 1");
    view_.join = &join;
    ASSERT_TRUE(testkit::CopyFromBuild("kestraneen.res"));
    ASSERT_TRUE(LoadLanguageModule());
    const std::string mark = " (" + LoadTextString(IDS_PANE_LIST) + ")";
    ASSERT_GT(mark.size(), 3u);
    char caption[400];
    struct Case {
        uint16_t joinFlags;
        std::string expected;
    } cases[] = {
        {0, "/data/Sales.kst:Form 1" + mark},
        {0, "/data/Sales.kst:Form 1"},
        {kJoinFileNameOnly, "/data/Sales.kst" + mark},
    };
    for (const Case &c : cases) {
        join.flags = c.joinFlags;
        Command(4512);
        GetWindowTextA(window_, caption, int(sizeof caption));
        EXPECT_EQ(std::string(caption), c.expected);
    }
    view_.join = nullptr;
    FreeLanguageModule();
}

} // namespace

namespace {

// A rectangle that takes no part in the tab order.
ObjectResult NoTabProc(DesignObject *o, uint16_t message, uint32_t flags, uintptr_t data) {
    if (message == ObjMsgTabStop && flags == 0)
        return 0;
    return RectObjectProc(o, message, flags, data);
}

// Hiding the badges appends only the objects that take part in the order.
TEST_F(TabOrderDisplayTest, HidingSkipsObjectsOutOfTheOrder) {
    ObjectAt(c_)->proc = NoTabProc;
    Command(4505);
    Command(4505);
    EXPECT_EQ(Order(), (std::vector<uint16_t>{a_, b_}));
    EXPECT_EQ(GetTabOrderNumber(c_), 0);
}

} // namespace

namespace {

std::vector<uint16_t> g_scanOrigins;

// 4216: find and replace over the design view's text objects (origin 2);
// the command is the view's, and without the dialog wired it does nothing.
TEST_F(DesignCommandTest, FindAndReplaceStartsFromTheDesignView) {
    EXPECT_TRUE(IsDesignViewCommand(IDM_FIND_REPLACE));
    g_scanOrigins.clear();
    FormViewServices().runTextScanDialog = [](uint16_t origin) { g_scanOrigins.push_back(origin); };
    Command(IDM_FIND_REPLACE);
    EXPECT_EQ(g_scanOrigins, (std::vector<uint16_t>{2}));
    FormViewServices().runTextScanDialog = nullptr;
    Command(IDM_FIND_REPLACE);
    EXPECT_EQ(g_scanOrigins.size(), 1u);
}

} // namespace
