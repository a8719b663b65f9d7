// The insert commands of the design view: a new panel's size across its
// container, Add Panel with the grouping dialog's answer (and its Cancel),
// Add Repeating Panel making a repeating container of field boxes side by
// side (only those that fit, at the paste point when set), both kept in
// the stored view, and what makes no panel; Insert Picture making a
// selected picture object that undo removes; Import Views bringing another
// document's views over.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "kestrane/dbcore/docfile/docfile.h"
#include "kestrane/dbcore/docfile/docstream.h"
#include "kestrane/dbcore/join_views.h"
#include "kestrane/dbcore/structure/field_map.h"
#include "kestrane/formview/design_insert.h"
#include "kestrane/formview/design_services.h"
#include "kestrane/formview/design_undo.h"
#include "kestrane/formview/fieldbox.h"
#include "kestrane/formview/record_view_hooks.h"
#include "kestrane/formview/tests/design_view_fixture.h"
#include "kestrane/formview/view_hooks.h"
#include "kestrane/formview/view_import.h"
#include "kestrane/formview/viewdata.h"
#include "kestrane/formview/viewhit.h"
#include "kestrane/formview/viewstore.h"
#include "kestrane/objects/containers.h"
#include "kestrane/objects/object_kinds.h"
#include "kestrane/objects/page_cache.h"
#include "kestrane/objects/view_areas.h"
#include "kestrane/objects/picture_block.h"
#include "kestrane/objects/tests/picture_fixture.h"
#include "kestrane/styles/style_arrays.h"
#include "kestrane/styles/style_store.h"
#include "kestrane/res/kestrane_commands.h"
#include "kestrane/res/kestrane_messages.h"
#include "kestrane/shell/messages.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/drawstyle.h"
#include "kestrane/viewsvc/scrolling.h"
#include "kestrane/viewsvc/zoom.h"
#include "platform/kernel/locked_block.h"
#include "platform/kernel/memory.h"
#include "kstrexpr/key.h"
#include "zvsqry01/join.h"
#include "zvsqry01/xapi.h"

namespace {

using namespace design_fixture;

std::vector<std::string> g_insertTexts;
// What the dialog stand-ins answer and were asked.
struct DialogAnswer {
    bool confirm = true;
    uint16_t flags = 0;
    uint32_t value = 0;
    uint16_t lines = 1;
    int32_t claimedCount = -1;     // the count word written, -1: the true count
    bool sorted = false;           // a sort key comes with a confirmed answer
    std::vector<uint8_t> keyBytes; // the bytes of the last key handed over
    std::vector<FieldID> fields;
    uint16_t askedFlags = 0, askedKind = 0xFFFF, askedMainTable = 0xFFFF;
};
DialogAnswer g_answer;

void PutLittle(uint8_t *p, uint32_t value, uint32_t size) {
    for (uint32_t i = 0; i < size; ++i)
        p[i] = uint8_t(value >> (8 * i));
}

// The repeating panel dialog's answer: its block, or -3 for a view of
// neither kind, as the dialog gives them.
int AnswerRepeatingPanel(uint16_t kindBits, uint16_t mainTable, uint16_t, HGLOBAL *block, KeyExpression **sortKey) {
    g_answer.askedKind = kindBits;
    g_answer.askedMainTable = mainTable;
    if (kindBits != 0x10 && kindBits != 0x20) {
        g_insertTexts.push_back("no repeating panel here");
        return -3;
    }
    if (!g_answer.confirm)
        return 0;
    if (g_answer.sorted && exprCreateS(sortKey) == 0 && *sortKey) {
        const auto *bytes = reinterpret_cast<const uint8_t *>(*sortKey);
        g_answer.keyBytes.assign(bytes, bytes + exprBlockSizeS(*sortKey));
    }
    const uint32_t size = 146 + 4 * uint32_t(g_answer.fields.size());
    *block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
    kst::Locked<uint8_t> p(*block);
    PutLittle(p.get() + 6, kindBits, 2);
    PutLittle(p.get() + 10, mainTable, 2);
    PutLittle(p.get() + 14, g_answer.lines, 2);
    const int32_t claimed = g_answer.claimedCount;
    PutLittle(p.get() + 56, claimed < 0 ? uint32_t(g_answer.fields.size()) : uint32_t(claimed), 2);
    for (size_t i = 0; i < g_answer.fields.size(); ++i)
        PutLittle(p.get() + 146 + 4 * i, g_answer.fields[i], 4);
    return 1;
}
const FieldID kInsertTown = MakeFieldID(1, 1), kInsertName = MakeFieldID(1, 2), kInsertAmount = MakeFieldID(1, 3);
constexpr int kInsertBodyWidth = 8000, kInsertBodyHeight = 2000; // pixels

// The rectangle of the selected area's entry.
RECT SelectedAreaRect() {
    const ViewData *v = View();
    const ViewAreaEntry *e = v && v->selectedArea ? ViewAreaAt(v, uint16_t(v->selectedArea - 1)) : nullptr;
    return e ? e->rect : RECT{};
}

class DesignInsertTest : public DesignViewTest {
  protected:
    void SetUp() override {
        DesignViewTest::SetUp();
        ASSERT_TRUE(testkit::CopyFromBuild("kestraneen.res"));
        ASSERT_TRUE(LoadLanguageModule());
        SetBody(kInsertBodyWidth * 16);
        SetPastePoint(POINT{0, 0});
        g_insertTexts.clear();
        MessageHooks() = ShellMessageHooks{};
        MessageHooks().messageBox = [](HWND, const char *text, const char *, UINT) {
            g_insertTexts.push_back(text ? text : "");
            return IDOK;
        };
        file_ = NewTownNameAmountDocument();
        ASSERT_NE(file_, nullptr);
        g_answer = DialogAnswer{};
        g_answer.fields = {kInsertTown, kInsertName, kInsertAmount};
        RecordViewServices().runPanelGroupingDialog = [](uint16_t *flags, uint32_t *value, uint16_t) {
            g_answer.askedFlags = *flags;
            if (!g_answer.confirm)
                return false;
            *flags = g_answer.flags;
            *value = g_answer.value;
            return true;
        };
        RecordViewServices().runRepeatingPanelDialog = AnswerRepeatingPanel;
    }
    void TearDown() override {
        DiscardRecordCache(&doc_);
        RecordViewServices() = RecordViewHooks{};
        MessageHooks() = ShellMessageHooks{};
        AppState().currentJoin = nullptr;
        DesignViewTest::TearDown();
        FreeDocumentFile(file_);
        FreeLanguageModule();
    }
    void SetBody(int32_t width) {
        const RECT body{0, 0, width, kInsertBodyHeight * 16};
        root_->rect = view_.bodyRect = view_.pageRect = body;
        RecomputeViewLayout(&view_);
    }
    LRESULT Command(UINT id) { return SendMessageA(window_, WM_COMMAND, WPARAM(id), 0); }
    // Add Panel for a panel at the top: its area (selected) and rectangle;
    // no area (code 0) when none was made or it has no height.
    AreaRef AddSelectedTopPanel(RECT *rect) {
        g_answer.flags = kPanelTop;
        if (Command(IDM_ADD_PANEL) != 1)
            return AreaRef{0, nullptr};
        *rect = SelectedAreaRect();
        return rect->bottom > rect->top ? GetSelectedAreaRef() : AreaRef{0, nullptr};
    }
    // The root container as the document stores it, read back (the
    // caller's to destroy); null when it does not read.
    PanelContainer *StoredAndReadBack() {
        DocStream *w = DocStreamCreateWriter();
        EXPECT_EQ(SaveContainer(root_, w), kDocOk);
        EXPECT_EQ(DocStreamFinish(w), kDocOk);
        size_t size = 0;
        const uint8_t *data = DocStreamData(w, &size);
        const std::vector<uint8_t> bytes(data, data + size);
        DocStreamFree(w);
        DocStream *r = DocStreamOpenMemory(bytes.data(), bytes.size());
        int32_t status = 0;
        PanelContainer *back = ReadContainer(nullptr, r, kDocFormatCurrent, kDefaultStyleRef, view_.viewFlags, &status);
        DocStreamFree(r);
        EXPECT_EQ(status, kDocOk);
        return back;
    }
    // The repeating panels and the objects go.
    void ClearPanels() {
        for (uint16_t i = 0; i < root_->childCount; ++i)
            DestroyContainer(root_->children[i]);
        root_->childCount = 0;
        FreeObjectTable(view_.objectTable);
        view_.objectTable = view_.pageTables[0] = CreateObjectTable();
    }
    struct Box {
        FieldID field;
        RECT rect;
    };
    std::vector<Box> BoxesIn(const AreaRef &area) {
        std::vector<Box> out;
        for (uint16_t i = 1; i <= view_.objectTable->highestIndex; ++i) {
            DesignObject *o = ObjectAt(i);
            if (!o || !o->proc || o->area.code != area.code || o->area.container != area.container)
                continue;
            SetAreaOriginFromRef(o->area);
            out.push_back(Box{FieldID(SendObjectMessage(o, ObjMsgFieldRef, kMsgQuery, 0)), GetObjectRect(o)});
        }
        return out;
    }
    ADocumentFile *file_ = nullptr;
};

// Bands are a text line high; a side panel takes what it wants when that
// fits, the whole free width above 3,200 units, and at 3,200 or less the
// first side panel gives up half of the lack.
TEST_F(DesignInsertTest, NewPanelSizeAcrossTheContainer) {
    struct Case {
        const char *name;
        uint16_t flags;
        int32_t width, height; // the container's
        int32_t sidePanel;     // size of a left panel, 0 none
        int32_t size;          // expected
        int32_t sideAfter;
    };
    const Case cases[] = {
        {"top band", kPanelTop, 8000, 4000, 0, (12 + 160) * 16, 0},
        {"bottom band", kPanelBottom, 8000, 4000, 0, (12 + 160) * 16, 0},
        {"wanted fits", kPanelRight, 8000, 4000, 2000, 8 * 9 * 16, 2000},
        {"flat container wants its width, 3,201 free", kPanelRight, 5201, 0, 2000, 3201, 2000},
        {"flat container, 3,000 free: mean", kPanelRight, 5000, 0, 2000, 2500, 2500},
        {"3,000 free, no side panel to give", kPanelRight, 3000, 0, 0, 3000, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PanelContainer box{};
        box.rect = RECT{100, 200, 100 + c.width, 200 + c.height};
        if (c.sidePanel) {
            box.panelCount = 1;
            box.panels[0].flags = kPanelLeft;
            box.panels[0].size = c.sidePanel;
        }
        EXPECT_EQ(NewPanelSize(&box, c.flags, 12, 9), c.size);
        if (c.sidePanel) {
            EXPECT_EQ(box.panels[0].size, c.sideAfter);
        }
    }
}

// Add Panel: the grouping dialog, shown a fixed trailing bottom band, answers
// every 3 records leading; that becomes the new panel of the body
// container, a text line high, without colours, selected. Cancel adds
// nothing; the view's own call skips the dialog.
TEST_F(DesignInsertTest, AddPanelTakesTheGroupingDialogsAnswer) {
    g_answer.flags = kPanelNumberedBreak | kPanelTop; // every 3 records, leading
    g_answer.value = 3;
    EXPECT_EQ(Command(IDM_ADD_PANEL), 1);
    ASSERT_EQ(root_->panelCount, 1);
    const PanelEntry &p = root_->panels[0];
    EXPECT_EQ(g_answer.askedFlags, kPanelBottom | kPanelTrailing | kPanelFixedBand) << "what a new panel starts as";
    EXPECT_EQ(p.flags, kPanelNumberedBreak | kPanelTop);
    EXPECT_EQ(p.breakKey, 3);
    EXPECT_EQ(p.size, (ReferenceFontMetrics().tmHeight + 160) * 16);
    EXPECT_EQ(p.style.fillColour, kNoColour);
    EXPECT_EQ(p.style.lineWidth, kNewContainerLineWidth);
    const AreaRef selected = GetSelectedAreaRef();
    EXPECT_EQ(selected.code, p.code);
    EXPECT_EQ(selected.container, root_);
    if (PanelContainer *back = StoredAndReadBack()) {
        ASSERT_EQ(back->panelCount, 1);
        EXPECT_EQ(back->panels[0].flags, p.flags);
        EXPECT_EQ(back->panels[0].breakKey, 3);
        EXPECT_EQ(back->panels[0].size, p.size);
        DestroyContainer(back);
    } else {
        ADD_FAILURE() << "the stored view does not read back";
    }

    g_answer.confirm = false;
    EXPECT_EQ(Command(IDM_ADD_PANEL), 0);
    EXPECT_EQ(root_->panelCount, 1);
    EXPECT_EQ(AddPanelCommand(true), 1) << "the view's own call skips the dialog";
    EXPECT_EQ(root_->panelCount, 2);
}

// The area hit test: without a point it finds the selected panel's first
// instance, keeps it and remembers its placement; a missing area keeps
// nothing. With a point, the innermost area holding it answers (its entry),
// nothing outside every area.
TEST_F(DesignInsertTest, TheAreaHitTestAnswersTheSelectedArea) {
    RECT rect{};
    const AreaRef panel = AddSelectedTopPanel(&rect);
    ASSERT_TRUE(panel.code & kPanelCodeBit);

    AreaRef asked = panel;
    EXPECT_EQ(HitTestViewPoint(nullptr, &asked), 0);
    EXPECT_EQ(GetHitInstance().areaCode, panel.code);
    EXPECT_EQ(GetHitInstance().container, root_);
    EXPECT_EQ(GetHitInstancePlacement().x, rect.left);
    EXPECT_EQ(GetHitInstancePlacement().y, rect.top);
    EXPECT_EQ(view_.selectionPlacement[0], 1);
    EXPECT_EQ(view_.selectionPlacement[1], rect.left);
    EXPECT_EQ(view_.selectionPlacement[2], rect.top);

    AreaRef missing{uint16_t(panel.code + 1), root_};
    EXPECT_EQ(HitTestViewPoint(nullptr, &missing), 0);
    EXPECT_EQ(GetHitInstance().areaCode, 0) << "nothing found keeps nothing";
    EXPECT_EQ(view_.selectionPlacement[2], rect.top) << "the remembered position stays";

    const uint16_t panelEntry = FindViewAreaEntry(&view_, panel);
    struct Case {
        const char *name;
        POINT point;
        uint16_t entry; // 1-based; 0 none
        uint16_t code;
    } cases[] = {
        {"inside the panel", POINT{rect.left + 10, (rect.top + rect.bottom) / 2}, uint16_t(panelEntry + 1), panel.code},
        {"on its top edge", POINT{rect.left + 10, rect.top}, uint16_t(panelEntry + 1), panel.code},
        {"beyond every area", POINT{-50000, -50000}, 0, 0},
    };
    for (const Case &c : cases) {
        AreaRef out{};
        EXPECT_EQ(HitTestViewPoint(&c.point, &out), c.entry) << c.name;
        EXPECT_EQ(out.code, c.code) << c.name;
    }
    // Below the panel, in the body: an area holding the panel's rectangle
    // is larger, so a point there never answers the panel.
    AreaRef below{};
    const POINT under{rect.left + 10, rect.bottom + 320};
    const uint16_t belowEntry = HitTestViewPoint(&under, &below);
    ASSERT_NE(belowEntry, 0);
    EXPECT_NE(below.code, panel.code);
    const ViewAreaEntry *outer = ViewAreaAt(&view_, uint16_t(belowEntry - 1));
    ASSERT_NE(outer, nullptr);
    EXPECT_TRUE(outer->rect.left <= under.x && under.x <= outer->rect.right && outer->rect.top <= under.y &&
                under.y <= outer->rect.bottom);
}

// A point search keeps the record it hit; a later search without a point
// for a panel looks only at instances of that record. A plain point search
// that hits nothing keeps the old record (so the panel shown with another
// record is not found); the fresh search drops it first.
TEST_F(DesignInsertTest, AFreshHitTestForgetsTheRecordOfTheLastHit) {
    RECT rect{};
    const AreaRef panel = AddSelectedTopPanel(&rect);
    ASSERT_TRUE(panel.code & kPanelCodeBit);
    int firstRecord = 0, secondRecord = 0;
    void *const kept = doc_.editState.record;
    doc_.editState.record = &firstRecord;
    const POINT inside{rect.left + 10, (rect.top + rect.bottom) / 2};
    AreaRef hit{};
    ASSERT_NE(HitTestViewPoint(&inside, &hit), 0);
    ASSERT_EQ(hit.code, panel.code);
    EXPECT_EQ(GetHitInstance().record, &firstRecord);

    doc_.editState.record = &secondRecord;
    const POINT nowhere{-50000, -50000};
    struct Case {
        const char *name;
        uint16_t (*search)(const POINT *, AreaRef *);
        void *found; // the record of the panel's instance found, or null
    } cases[] = {
        {"a plain search keeps the old record", HitTestViewPoint, nullptr},
        {"a fresh search drops it", HitTestViewPointFresh, &secondRecord},
    };
    for (const Case &c : cases) {
        AreaRef none{};
        EXPECT_EQ(c.search(&nowhere, &none), 0) << c.name;
        AreaRef asked = panel;
        EXPECT_EQ(HitTestViewPoint(nullptr, &asked), 0) << c.name;
        EXPECT_EQ(GetHitInstance().record, c.found) << c.name;
        EXPECT_EQ(GetHitInstance().areaCode, c.found ? panel.code : 0) << c.name;
    }
    doc_.editState.record = kept;
}

// Outside the design painter, Add Panel frees the page layout and scrolls
// the view, when the panel lies out of sight (here above it), to a margin
// above the panel; a fixed band at the bottom lays the pages out to the end
// first. The design painter's state only deselects.
TEST_F(DesignInsertTest, AddPanelOutsideTheDrawingStateBringsThePanelIntoView) {
    static int s_opened = 0;
    static bool s_cacheFreed = false;
    static int32_t s_records = 0;
    RecordViewServices().openReportPages = [] {
        ++s_opened;
        s_cacheFreed = PageCacheOf(Doc()) == nullptr;
        PageRecordWalker w{};
        w.first = [](void *r) {
            std::memset(r, 0, sizeof(int32_t));
            return s_records > 0 ? 1 : 0;
        };
        w.next = [](void *r) {
            int32_t n = 0;
            std::memcpy(&n, r, sizeof n);
            if (n + 1 >= s_records)
                return 0;
            ++n;
            std::memcpy(r, &n, sizeof n);
            return 1;
        };
        w.distance = [](void *a, void *b) {
            int32_t x = 0, y = 0;
            std::memcpy(&x, a, sizeof x);
            std::memcpy(&y, b, sizeof y);
            return x - y;
        };
        return InitPageCache(Doc(), sizeof(int32_t), w) != nullptr;
    };
    RECT client{};
    GetViewClientRect(&client);
    const RECT visible = DeviceRectToDoc(client);
    const int32_t height = visible.bottom - visible.top;
    ASSERT_GT(height, 0);
    doc_.scrollLimitY = kInsertBodyHeight * 16;
    constexpr int32_t kScrolledTo = 20000;
    struct Case {
        const char *name;
        bool drawing;
        uint16_t flags;
        bool laidOut, scrolled;
    } cases[] = {
        {"design painter", true, kPanelTop, false, false},
        {"leading band", false, kPanelTop, false, true},
        {"trailing band", false, kPanelBottom | kPanelTrailing, false, true},
        {"fixed trailing band", false, kPanelBottom | kPanelTrailing | kPanelFixedBand, true, true},
    };
    for (const Case &c : cases) {
        root_->panelCount = 0;
        RecomputeViewLayout(&view_);
        SelectViewAreaEntry(&view_, 0, 0);
        doc_.pageOffsetY = kScrolledTo;
        doc_.currentPage = 1;
        s_opened = 0;
        s_cacheFreed = false;
        s_records = 40;
        ASSERT_NE(RecordViewServices().openReportPages(), false);
        s_opened = 0;
        if (c.drawing) {
            doc_.stateFlags = kStateDesignDrawing;
        } else {
            ShowRecordData();
        }
        g_answer.flags = c.flags;
        ASSERT_EQ(Command(IDM_ADD_PANEL), 1) << c.name;
        const RECT rect = SelectedAreaRect();
        EXPECT_EQ(GetSelectedAreaRef().code, root_->panels[0].code) << c.name;
        ASSERT_LT(rect.top, kScrolledTo) << c.name << ": the panel lies above the part shown";
        const PageCache *cache = PageCacheOf(&doc_);
        if (c.drawing) {
            EXPECT_NE(cache, nullptr) << c.name << ": the page layout stays";
        } else if (c.laidOut) {
            EXPECT_EQ(s_opened, 1) << c.name;
            EXPECT_TRUE(s_cacheFreed) << c.name << ": the old layout went first";
            ASSERT_NE(cache, nullptr) << c.name;
            EXPECT_NE(cache->lastPage, 0) << c.name << ": the page count is known";
            EXPECT_EQ(cache->pagesComputed, cache->lastPage) << c.name;
        } else {
            EXPECT_EQ(s_opened, 0) << c.name;
            EXPECT_EQ(cache, nullptr) << c.name << ": the page layout is freed";
        }
        if (c.scrolled) {
            EXPECT_EQ(doc_.currentPage, 1) << c.name;
            EXPECT_LE(doc_.pageOffsetY, std::max<int32_t>(rect.top - 9600, 0)) << c.name << ": a margin above it";
            EXPECT_LT(rect.top, doc_.pageOffsetY + height) << c.name << ": the panel shows";
        } else {
            EXPECT_EQ(doc_.pageOffsetY, kScrolledTo) << c.name;
        }
    }
}

// The bytes of a container's sort key (none: empty).
std::vector<uint8_t> RowKeyBytes(const PanelContainer *c) {
    if (!c || !c->rowKey)
        return {};
    kst::Locked<const uint8_t> bytes(c->rowKey);
    return bytes ? std::vector<uint8_t>(bytes.get(), bytes.get() + GlobalSize(c->rowKey)) : std::vector<uint8_t>{};
}

// A panel added to a container takes its place in the container, its code
// goes to the reference and the view's part script objects are made; a
// full container or a missing one adds nothing and makes no script object.
TEST_F(DesignInsertTest, AnAddedPanelGetsItsScriptObjectsOnlyWhenItFits) {
    static int s_made;
    s_made = 0;
    ViewLifeServices().createViewPartScriptObjects = [](HGLOBAL) { ++s_made; };
    AppState().currentViewDataHandle = HGLOBAL::FromValue(0x5150);
    PanelEntry entry{};
    entry.flags = kPanelFixedBand;
    entry.size = 240;
    AreaRef ref{0, root_};
    EXPECT_EQ(AddContainerPanel(&ref, &entry), 1);
    EXPECT_EQ(root_->panelCount, 1);
    EXPECT_EQ(ref.code, root_->panels[0].code);
    EXPECT_TRUE(ref.code & kPanelCodeBit);
    EXPECT_EQ(s_made, 1);

    while (root_->panelCount < kContainerPanelMax) {
        AreaRef more{0, root_};
        ASSERT_EQ(AddContainerPanel(&more, &entry), 1);
    }
    const int madeWhenFull = s_made;
    AreaRef full{0x1234, root_};
    EXPECT_EQ(AddContainerPanel(&full, &entry), 0);
    EXPECT_EQ(full.code, 0x1234) << "the reference keeps its code";
    AreaRef none{0x1234, nullptr};
    EXPECT_EQ(AddContainerPanel(&none, &entry), 0);
    EXPECT_EQ(s_made, madeWhenFull);
    EXPECT_EQ(root_->panelCount, kContainerPanelMax);
    AppState().currentViewDataHandle = HGLOBAL();
    ViewLifeServices().createViewPartScriptObjects = nullptr;
}

// Add Repeating Panel in a form: a repeating container of the main table
// with the lines chosen, its field boxes side by side from its left edge
// in the order chosen, its height the lines times the tallest box; the
// rows' sort key chosen becomes the container's, and is stored with it;
// the view's part script objects are made for it.
TEST_F(DesignInsertTest, ARepeatingPanelHoldsTheChosenFieldsSideBySide) {
    view_.viewFlags |= kViewKindForm;
    g_answer.lines = 3;
    g_answer.sorted = true;
    static int s_partObjects;
    s_partObjects = 0;
    ViewLifeServices().createViewPartScriptObjects = [](HGLOBAL view) {
        s_partObjects += view == AppState().currentViewDataHandle ? 1 : 0;
    };
    AppState().currentViewDataHandle = HGLOBAL::FromValue(0x5150);
    EXPECT_EQ(Command(IDM_ADD_REPEATING_PANEL), 1);
    AppState().currentViewDataHandle = HGLOBAL();
    EXPECT_EQ(s_partObjects, 1);
    ASSERT_EQ(root_->childCount, 1);
    PanelContainer *c = root_->children[0];
    EXPECT_EQ(c->layout, kLayoutRepeatingPanel | kLayoutRepeating | 3u);
    ASSERT_FALSE(g_answer.keyBytes.empty());
    EXPECT_EQ(RowKeyBytes(c), g_answer.keyBytes);
    EXPECT_EQ(c->tableNumber, 1);
    EXPECT_EQ(c->frameSides, kAllFrameSides);
    const std::vector<Box> boxes = BoxesIn(AreaRef{kAreaContainerBody, c});
    ASSERT_EQ(boxes.size(), 3u);
    const FieldID expected[] = {kInsertTown, kInsertName, kInsertAmount};
    int32_t x = c->rect.left, tallest = 0;
    for (size_t i = 0; i < boxes.size(); ++i) {
        EXPECT_EQ(boxes[i].field, expected[i]) << i;
        EXPECT_EQ(boxes[i].rect.left, x) << i;
        EXPECT_GT(boxes[i].rect.right, boxes[i].rect.left) << i;
        x = boxes[i].rect.right;
        tallest = std::max<int32_t>(tallest, boxes[i].rect.bottom - boxes[i].rect.top);
    }
    EXPECT_EQ(c->rect.right, x);
    EXPECT_EQ(c->rect.bottom - c->rect.top, 3 * tallest);
    EXPECT_EQ(c->rect.bottom, root_->rect.bottom) << "a form's panel ends at the bottom";
    EXPECT_EQ(c->rect.left - root_->rect.left, root_->rect.right - c->rect.right) << "centred";
    if (PanelContainer *back = StoredAndReadBack()) {
        ASSERT_EQ(back->childCount, 1);
        EXPECT_EQ(back->children[0]->layout, c->layout);
        EXPECT_EQ(back->children[0]->tableNumber, 1);
        EXPECT_EQ(back->children[0]->rect.right, c->rect.right);
        EXPECT_EQ(RowKeyBytes(back->children[0]), g_answer.keyBytes);
        DestroyContainer(back);
    } else {
        ADD_FAILURE() << "the stored view does not read back";
    }
}

// Fields wider than the body keep only those that fit; a body too narrow
// for the first makes no panel.
TEST_F(DesignInsertTest, OnlyTheFieldsThatFitArePlaced) {
    view_.viewFlags = uint16_t((view_.viewFlags & ~kViewKindForm) | kViewKindReport);
    ASSERT_EQ(Command(IDM_ADD_REPEATING_PANEL), 1);
    ASSERT_EQ(root_->childCount, 1);
    const std::vector<Box> wide = BoxesIn(AreaRef{kAreaContainerBody, root_->children[0]});
    ASSERT_EQ(wide.size(), 3u);
    const int32_t firstTwo = wide[1].rect.right - wide[0].rect.left;
    struct Case {
        const char *name;
        int32_t width;
        size_t boxes;
    };
    const Case cases[] = {{"two fit", firstTwo + 1, 2}, {"none fits", 16, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ClearPanels();
        SetBody(c.width);
        EXPECT_EQ(Command(IDM_ADD_REPEATING_PANEL), c.boxes ? 1 : 0);
        ASSERT_EQ(root_->childCount, c.boxes ? 1 : 0);
        if (!c.boxes)
            break;
        const PanelContainer *child = root_->children[0];
        const std::vector<Box> kept = BoxesIn(AreaRef{kAreaContainerBody, root_->children[0]});
        ASSERT_EQ(kept.size(), c.boxes);
        EXPECT_LE(kept.back().rect.right, root_->rect.right);
        EXPECT_EQ(child->rect.right, root_->rect.right) << "a report's panel stands in the bottom-right corner";
    }
}

// A paste point in the body places the panel's corner there, kept inside
// the body's right and bottom edges.
TEST_F(DesignInsertTest, APastePointPlacesThePanel) {
    view_.viewFlags = uint16_t((view_.viewFlags & ~kViewKindForm) | kViewKindReport);
    struct Case {
        const char *name;
        POINT paste;
        bool clampedRight, clampedBottom;
    };
    const Case cases[] = {
        {"inside", {1600, 3200}, false, false},
        {"at the far corner", {kInsertBodyWidth * 16 - 16, kInsertBodyHeight * 16 - 16}, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ClearPanels();
        SetPastePoint(c.paste);
        ASSERT_EQ(Command(IDM_ADD_REPEATING_PANEL), 1);
        ASSERT_EQ(root_->childCount, 1);
        const RECT r = root_->children[0]->rect;
        EXPECT_FALSE(root_->children[0]->rowKey) << "unsorted rows have no key";
        EXPECT_EQ(c.clampedRight ? r.right : r.left, c.clampedRight ? root_->rect.right : c.paste.x);
        EXPECT_EQ(c.clampedBottom ? r.bottom : r.top, c.clampedBottom ? root_->rect.bottom : c.paste.y);
    }
}

// A view of neither kind is refused by the dialog; a cancelled dialog, a
// block whose count overstates it and ids the join lacks make no panel (and
// leave no sort key behind); the dialog is told the view's kind bits and
// main table.
TEST_F(DesignInsertTest, RefusedCancelledOrUnknownFieldsMakeNoPanel) {
    struct Case {
        const char *name;
        uint16_t kind;
        bool confirm;
        std::vector<FieldID> fields;
        int32_t claimedCount = -1;
    };
    const Case cases[] = {
        {"a count past the block's end", kViewKindForm, true, {kInsertTown}, 2},
        {"a count above 512", kViewKindForm, true, {kInsertTown}, 513},
        {"neither kind", 0, true, {kInsertTown}},
        {"cancelled", kViewKindForm, false, {kInsertTown}},
        {"unknown ids", kViewKindReport, true, {MakeFieldID(1, 40), MakeFieldID(7, 1)}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        view_.viewFlags = uint16_t((view_.viewFlags & ~(kViewKindForm | kViewKindReport)) | c.kind);
        g_answer.confirm = c.confirm;
        g_answer.fields = c.fields;
        g_answer.claimedCount = c.claimedCount;
        g_answer.sorted = true; // the key is freed on every way out
        EXPECT_EQ(Command(IDM_ADD_REPEATING_PANEL), 0);
        EXPECT_EQ(g_answer.askedKind, c.kind);
        EXPECT_EQ(g_answer.askedMainTable, 1);
        EXPECT_EQ(root_->childCount, 0);
    }
}

// The picture objects of the current page: their indexes.
std::vector<uint16_t> PictureObjects() {
    std::vector<uint16_t> out;
    const ObjectTableDescriptor *t = CurrentObjectTable();
    for (uint16_t i = 1; t && i <= t->highestIndex; ++i)
        if (DesignObject *o = ObjectAt(i); o && o->proc && SendObjectMessage(o, ObjMsgGetKind, 0, 0) == ObjPicture)
            out.push_back(i);
    return out;
}

std::string g_chosenPicture;

// A picture file becomes one selected picture object at the paste point
// (without one at the body's top-left corner), from the command through
// the open dialog's hook as well; undo removes it.
TEST_F(DesignInsertTest, InsertPictureMakesASelectedPictureObject) {
    const std::string wmf = "insert_picture.wmf";
    HGLOBAL picture = picture_test::HalfBlackPicture();
    ASSERT_TRUE(WritePictureBlockToFile(wmf.c_str(), picture));
    GlobalFree(picture);
    g_chosenPicture = wmf;
    RecordViewServices().choosePictureFile = [](char *path, uint32_t room) {
        snprintf(path, room, "%s", g_chosenPicture.c_str());
        return true;
    };
    struct Case {
        const char *name;
        POINT paste; // (0, 0): none set
        bool byCommand;
    };
    const Case cases[] = {
        {"at the paste point", {3200, 1600}, false},
        {"without a paste point", {0, 0}, false},
        {"by the command", {4800, 800}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ClearPanels();
        ClearUndoState();
        SetPastePoint(c.paste);
        ASSERT_EQ(c.byCommand ? Command(IDM_IMPORT_PICTURE) : InsertPictureFileCommand(wmf.c_str()), 1);
        const std::vector<uint16_t> pictures = PictureObjects();
        ASSERT_EQ(pictures.size(), 1u);
        DesignObject *o = ObjectAt(pictures[0]);
        EXPECT_EQ(o->area.code, kAreaContainerBody);
        EXPECT_EQ(o->area.container, root_);
        SetAreaOriginFromRef(o->area);
        const RECT r = GetObjectRect(o);
        EXPECT_EQ(r.left, c.paste.x);
        EXPECT_EQ(r.top, c.paste.y);
        EXPECT_GT(r.right, r.left);
        EXPECT_GT(r.bottom, r.top);
        EXPECT_EQ(view_.selectionCount, 1);
        EXPECT_TRUE(CurrentObjectTable()->records[pictures[0]].selected);
        EXPECT_EQ(UndoKind(), kUndoSelection);
        UndoCommand();
        EXPECT_TRUE(PictureObjects().empty());
    }
    std::remove(wmf.c_str());
}

// No file chosen, a missing file or one that holds no picture: nothing is
// added and the selection and undo stay as they were.
TEST_F(DesignInsertTest, InsertPictureWithoutAPictureChangesNothing) {
    {
        std::FILE *f = std::fopen("not_a_picture.wmf", "wb");
        ASSERT_NE(f, nullptr);
        std::fputs("plain text, no picture", f);
        std::fclose(f);
    }
    struct Case {
        const char *name;
        const char *path; // null: the dialog's hook, which cancels
    };
    const Case cases[] = {
        {"cancelled", nullptr},
        {"missing", "no_such_picture.wmf"},
        {"no picture", "not_a_picture.wmf"},
    };
    RecordViewServices().choosePictureFile = [](char *, uint32_t) { return false; };
    SetUndoState(HGLOBAL(), kUndoFlow);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(InsertPictureFileCommand(c.path), 0);
        EXPECT_TRUE(PictureObjects().empty());
        EXPECT_EQ(UndoKind(), kUndoFlow);
    }
    std::remove("not_a_picture.wmf");
}

// Both documents' table, paired by its name.
constexpr const char *kImportTable = "CUSTOMERS";

struct ImportAsked {
    int confirms = 0;
    bool confirm = true;
    int definitions = 0;
    // What the document's windows were told afterwards: the main frame's
    // command-state refreshes, the status panes, the OLE clients.
    int frameRefreshes = 0, statusPanes = 0, oleClients = 0;
};
ImportAsked g_import;

// A document of the town, name and amount fields (the first field named
// firstField) holding a view of each name, written to path.
bool WriteViewsDocument(const char *path, const char *firstField, std::initializer_list<const char *> names) {
    ADocumentFile *doc = NewDocumentFile();
    if (!doc)
        return false;
    FieldDescriptor fields[3]{};
    fields[0] = FieldDescriptor{1, 20, -1, "", 0, 0, 0, 0, 0};
    std::snprintf(fields[0].name, sizeof fields[0].name, "%s", firstField);
    fields[1] = FieldDescriptor{1, 28, -1, "NAME", 1, 1, 0, 0, 0};
    fields[2] = FieldDescriptor{0, 8, 2, "AMOUNT", 2, 2, 0, 0, 0};
    bool ok = JoinSetTableFields(JoinGetTable(doc->join, 1), fields, 3) == 1;
    std::snprintf(JoinGetTable(doc->join, 1)->name, sizeof JoinGetTable(doc->join, 1)->name, "%s", kImportTable);
    for (const char *name : names) {
        HGLOBAL view = ok ? CreateViewData(doc->join, kViewKindForm, nullptr) : HGLOBAL();
        ok = view && ok;
        if (!view)
            continue;
        SetViewName(view, name);
        // One rectangle in the body of each view.
        kst::Locked<ViewData> v(view);
        void *kept = AppState().currentViewData;
        AppState().currentViewData = v.get();
        DesignObject templ{};
        SetObjectKindProc(ObjRect, &templ);
        templ.rect = RECT{160, 160, 1600, 800};
        ok = ok && AddDesignObject(templ, 0,
                                   AreaRef{kAreaContainerBody, static_cast<PanelContainer *>(v->rootContainer)}) != 0;
        AppState().currentViewData = kept;
    }
    ok = ok && SaveDocumentFile(doc, path) == 0;
    DestroyJoinViews(doc->join);
    FreeDocumentFile(doc);
    return ok;
}

// The objects of page 1 of the join's nth view.
int PageObjects(AJoin *join, int32_t n) {
    kst::Locked<ViewData> v(HGLOBAL::FromValue(uint32_t(JoinGetView(join, n))));
    const ObjectTableDescriptor *t = v ? v->pageTables[0] : nullptr;
    int count = 0;
    for (uint16_t i = 1; t && i <= t->highestIndex; ++i)
        count += t->records[i].proc != nullptr;
    return count;
}

std::vector<std::string> ViewNames(AJoin *join) {
    std::vector<std::string> out;
    for (int32_t n = 1; n <= JoinGetViewCount(join); ++n) {
        const HGLOBAL view = HGLOBAL::FromValue(uint32_t(JoinGetView(join, n)));
        kst::Locked<ViewData> v(view);
        out.push_back(v ? v->name : "");
    }
    return out;
}

// The other document's views come over in their order, keeping their
// names, after the join's definitions; fields that do not pair by name
// need the mapping confirmed (declined: nothing changes); a file that does not read changes nothing;
// a document holding 100 views takes none but still the definitions.
TEST_F(DesignInsertTest, ImportViewsBringsTheOtherDocumentsViewsOver) {
    RegisterViewRecords();
    ASSERT_TRUE(WriteViewsDocument("same_fields.ksr", "TOWN", {"Towns", "Amounts"}));
    ASSERT_TRUE(WriteViewsDocument("other_fields.ksr", "CITY", {"Cities"}));
    AppState().currentJoin = file_->join;
    std::snprintf(JoinGetTable(file_->join, 1)->name, sizeof JoinGetTable(file_->join, 1)->name, "%s", kImportTable);
    g_import = ImportAsked{};
    RecordViewServices().confirmImportMapping = [](AJoin *, AJoin *, AFieldMapEntry **, uint16_t *) {
        ++g_import.confirms;
        return g_import.confirm;
    };
    RecordViewServices().copyJoinDefinitions = [](AJoin *, AJoin *) { ++g_import.definitions; };
    RecordViewServices().updateStatusPane = [](int) { ++g_import.statusPanes; };
    ViewLifeServices().notifyOleDocumentChanged = [] { ++g_import.oleClients; };
    WNDCLASSA wc{};
    wc.lpfnWndProc = [](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
        if (m == kMsgProgramCommand && wp == 0x10604)
            ++g_import.frameRefreshes;
        return DefWindowProcA(w, m, wp, lp);
    };
    wc.lpszClassName = "ImportViewsFrame";
    RegisterClassA(&wc);
    HWND frame = CreateWindowExA(0, "ImportViewsFrame", "", 0, 0, 0, 10, 10, HWND(), HMENU(), HINSTANCE(), nullptr);
    ASSERT_TRUE(frame);
    AppState().mainFrame = frame;
    AJoin *join = file_->join;

    EXPECT_EQ(ImportViewsCommand("same_fields.ksr"), 2);
    EXPECT_EQ(g_import.frameRefreshes, 1);
    EXPECT_EQ(g_import.statusPanes, 1);
    EXPECT_EQ(g_import.oleClients, 1);
    EXPECT_EQ(ViewNames(join), (std::vector<std::string>{"Towns", "Amounts"}));
    EXPECT_EQ(PageObjects(join, 1), 1) << "the view's objects come along";
    EXPECT_EQ(PageObjects(join, 2), 1);
    // Tables without a driver pair no field names: the mapping is always
    // put to the user here.
    EXPECT_EQ(g_import.confirms, 1);
    EXPECT_EQ(g_import.definitions, 1);
    EXPECT_EQ(AppState().currentJoin, join);

    struct Refused {
        const char *name;
        const char *path;
        int confirms;
    };
    g_import.confirm = false;
    const Refused refused[] = {{"mapping declined", "other_fields.ksr", 1}, {"no such file", "none.ksr", 0}};
    for (const Refused &c : refused) {
        SCOPED_TRACE(c.name);
        g_import = ImportAsked{0, false};
        EXPECT_EQ(ImportViewsCommand(c.path), -1);
        EXPECT_EQ(g_import.confirms, c.confirms);
        EXPECT_EQ(g_import.definitions, 0);
        EXPECT_EQ(g_import.frameRefreshes + g_import.statusPanes + g_import.oleClients, 0) << "nothing changed";
        EXPECT_EQ(JoinGetViewCount(join), 2);
    }
    g_import.confirm = true;
    EXPECT_EQ(ImportViewsCommand("other_fields.ksr"), 1) << "confirmed";
    EXPECT_EQ(ViewNames(join).back(), "Cities");

    while (JoinGetViewCount(join) < kMostJoinViews)
        ASSERT_TRUE(CreateViewData(join, kViewKindForm, nullptr));
    g_import = ImportAsked{};
    EXPECT_EQ(ImportViewsCommand("same_fields.ksr"), 0);
    EXPECT_EQ(JoinGetViewCount(join), kMostJoinViews);
    EXPECT_EQ(g_import.definitions, 1) << "the definitions come over all the same";
    EXPECT_EQ(g_import.statusPanes, 1);
    AppState().mainFrame = HWND();
    DestroyWindow(frame);
    ViewLifeServices().notifyOleDocumentChanged = nullptr;
    AppState().currentViewData = nullptr;
    AppState().currentViewDataHandle = HGLOBAL();
    DestroyJoinViews(join);
    UnregisterViewRecords();
    for (const char *path : {"same_fields.ksr", "other_fields.ksr"})
        std::remove(path);
}

// A field box of field added to the body of view (of join); null when it
// could not be made.
DesignObject *AddFieldBox(HGLOBAL view, AJoin *join, FieldID field) {
    kst::Locked<ViewData> v(view);
    if (!v)
        return nullptr;
    void *kept = AppState().currentViewData;
    AJoin *keptJoin = static_cast<AJoin *>(AppState().currentJoin);
    AppState().currentViewData = v.get();
    AppState().currentJoin = join;
    const AreaRef body{kAreaContainerBody, static_cast<PanelContainer *>(v->rootContainer)};
    DesignObject templ{};
    SetObjectKindProc(ObjField, &templ);
    templ.area = body;
    SetAreaOriginFromRef(body);
    FieldBoxCreateSpec spec;
    spec.field = field;
    spec.text = "box";
    spec.rect = RECT{320, 320, 1600, 640};
    DesignObject *o = nullptr;
    if (SendObjectMessage(&templ, ObjMsgCreate, 0, reinterpret_cast<uintptr_t>(&spec)))
        if (const uint16_t index = AddDesignObject(templ, 0, body))
            o = ObjectAt(index);
    AppState().currentViewData = kept;
    AppState().currentJoin = keptJoin;
    return o;
}

// A document of the town, name and amount fields with the calculated field
// DOUBLED, the named styles Subtle and Heading (based on Subtle) and a view
// "Totals" whose field box shows DOUBLED in the own display format 3 (kind
// bits 0x4000) and the style Heading, beside a box of AMOUNT in Default.
constexpr uint16_t kImportedFormat = 0x8000 | 0x4000 | 3;
bool WriteReferringDocument(const char *path) {
    ADocumentFile *doc = NewDocumentFile();
    if (!doc)
        return false;
    AJoin *join = doc->join;
    FieldDescriptor fields[3]{};
    fields[0] = FieldDescriptor{1, 20, -1, "TOWN", 0, 0, 0, 0, 0};
    fields[1] = FieldDescriptor{1, 28, -1, "NAME", 1, 1, 0, 0, 0};
    fields[2] = FieldDescriptor{0, 8, 2, "AMOUNT", 2, 2, 0, 0, 0};
    bool ok = JoinSetTableFields(JoinGetTable(join, 1), fields, 3) == 1;
    std::snprintf(JoinGetTable(join, 1)->name, sizeof JoinGetTable(join, 1)->name, "%s", kImportTable);
    FieldID doubled = 0;
    ok = ok && JoinAddCalculatedFieldText(join, "DOUBLED", "AMOUNT * 2", 1, 0, 0, &doubled) == 0;
    AStyleArray *styles = GetStyleArray(kDocumentArray, join, true);
    ok = ok && styles;
    AStyleSheet subtle = styles ? *styles->StyleAt(0) : AStyleSheet{};
    subtle.name = "Subtle";
    subtle.font1.size = 9;
    AStyleSheet heading = subtle;
    heading.name = "Heading";
    heading.font1.size = 18;
    const int32_t subtleAt = ok ? styles->AddStyle(subtle) : -1;
    heading.basedOn = AStyleRef{int16_t(subtleAt), kDocumentArray};
    const int32_t headingAt = ok ? styles->AddStyle(heading) : -1;
    ok = ok && subtleAt == 1 && headingAt == 2;
    HGLOBAL view = ok ? CreateViewData(join, kViewKindForm, nullptr) : HGLOBAL();
    ok = ok && view;
    if (ok) {
        SetViewName(view, "Totals");
        DesignObject *doubledBox = AddFieldBox(view, join, doubled);
        DesignObject *amountBox = AddFieldBox(view, join, kInsertAmount);
        ok = doubledBox && amountBox;
        if (ok) {
            doubledBox->styleRef = MakeStyleRef(2, 1);
            SendObjectMessage(doubledBox, ObjMsgDisplayFormat, kMsgSet | 0x0008, kImportedFormat & 0x7FFF);
            amountBox->styleRef = MakeStyleRef(0, 1);
        }
    }
    ok = ok && SaveDocumentFile(doc, path) == 0;
    DestroyJoinViews(join);
    FreeDocumentFile(doc);
    return ok;
}

std::string FileBytes(const char *path) {
    std::string bytes;
    if (FILE *f = std::fopen(path, "rb")) {
        char chunk[4096];
        for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;)
            bytes.append(chunk, n);
        std::fclose(f);
    }
    return bytes;
}

// The field boxes of page 1 of the join's nth view, in slot order.
std::vector<DesignObject *> ViewFieldBoxes(AJoin *join, int32_t n) {
    std::vector<DesignObject *> out;
    kst::Locked<ViewData> v(HGLOBAL::FromValue(uint32_t(JoinGetView(join, n))));
    ObjectTableDescriptor *t = v ? v->pageTables[0] : nullptr;
    for (uint16_t i = 1; t && i <= t->highestIndex; ++i)
        if (SendObjectMessage(&t->records[i], ObjMsgGetKind, 0, 0) == ObjectResult(ObjField))
            out.push_back(&t->records[i]);
    return out;
}

std::string StyleName(AJoin *join, int32_t ref) {
    const AStyleArrayArray *arrays = JoinStyleArrays(join, false);
    const AStyleSheet *style = arrays ? arrays->StyleAt(StyleRefFromLong(ref)) : nullptr;
    return style ? style->name : "(none)";
}

// The imported view's field box shows the copy of the calculated field the
// current document lacked, in the style copied with the style it is based
// on, and its display format renumbered into this document's table; a
// field of the paired table keeps its place and Default is taken by name.
// The other file does not change; the document saves and reads back with
// the same references. A second import pairs what the first copied.
TEST_F(DesignInsertTest, ImportViewsCopiesWhatTheViewsReferTo) {
    // Formulas compile through the data-access library.
    for (const char *f : {"zvqr1cen.res", "expresen.res"})
        ASSERT_TRUE(testkit::CopyFromBuild(f));
    DriverInfo *drivers = nullptr;
    int32_t driverCount = 0;
    HostServices host{};
    char user[64] = "", pass[64] = "";
    ASSERT_EQ(XInit(&drivers, &driverCount, nullptr, nullptr, &host, nullptr, nullptr, "EN", user, pass), 0);
    struct Stop {
        ~Stop() { XExit(); }
    } stop;
    RegisterViewRecords();
    RegisterStyleRecords();
    ASSERT_TRUE(WriteReferringDocument("referring.ksr"));
    const std::string before = FileBytes("referring.ksr");
    AJoin *join = file_->join;
    AppState().currentJoin = join;
    std::snprintf(JoinGetTable(join, 1)->name, sizeof JoinGetTable(join, 1)->name, "%s", kImportTable);
    FieldID first = 0;
    ASSERT_EQ(JoinAddCalculatedFieldText(join, "FIRST", "AMOUNT + 1", 1, 0, 0, &first), 0);
    AStyleArray *styles = GetStyleArray(kDocumentArray, join, true);
    ASSERT_NE(styles, nullptr);
    AStyleSheet other = *styles->StyleAt(0);
    other.name = "Other";
    ASSERT_EQ(styles->AddStyle(other), 1);
    RecordViewServices().confirmImportMapping = [](AJoin *, AJoin *, AFieldMapEntry **, uint16_t *) { return true; };
    // This document's format table already holds four formats.
    RecordViewServices().renumberImportedFormats = [](AJoin *, AJoin *, void (*walk)(uint16_t(*)(uint16_t))) {
        walk([](uint16_t n) { return uint16_t((n & 0x6000) | ((n & 0x1FFF) ? (n & 0x1FFF) + 4 : 0)); });
    };

    // The placements of the copied field are asked for once, with the view
    // that came over and its copy.
    struct PlacesAsked {
        std::vector<FieldID> fields;
        std::vector<ImportedViewPair> views;
    };
    static PlacesAsked s_places;
    s_places = PlacesAsked{};
    RecordViewServices().copyImportedSummaryPlaces = [](AJoin *, FieldID field, AJoin *source, FieldID from,
                                                        const ImportedViewPair *views, size_t count,
                                                        const AFieldMapEntry *, uint16_t) {
        s_places.fields.push_back(field);
        EXPECT_STREQ(JoinGetField(source, from)->desc.name, "DOUBLED");
        s_places.views.assign(views, views + count);
    };

    ASSERT_EQ(ImportViewsCommand("referring.ksr"), 1);
    const FieldID doubled = MakeFieldID(kTableCalc, 2);
    EXPECT_EQ(s_places.fields, std::vector<FieldID>{doubled});
    ASSERT_EQ(s_places.views.size(), 1u);
    EXPECT_EQ(s_places.views[0].to, JoinGetView(join, 1));
    EXPECT_NE(s_places.views[0].from, s_places.views[0].to);
    ASSERT_EQ(JoinGetFieldCount(join, kTableCalc), 2);
    char text[64] = "";
    ASSERT_EQ(JoinCalcFieldText(join, doubled, text, sizeof text), 0);
    EXPECT_STREQ(JoinGetField(join, doubled)->desc.name, "DOUBLED");
    EXPECT_NE(std::string(text).find("AMOUNT"), std::string::npos) << text;
    const int32_t heading = MakeStyleRef(3, 1);
    auto expectReferences = [&](AJoin *j, const char *when) {
        SCOPED_TRACE(when);
        std::vector<DesignObject *> boxes = ViewFieldBoxes(j, 1);
        ASSERT_EQ(boxes.size(), 2u);
        EXPECT_EQ(FieldDataWord(boxes[0], kFbFieldId), doubled);
        EXPECT_EQ(SendObjectMessage(boxes[0], ObjMsgDisplayFormat, kMsgQuery | 0x20008, 0), 0x8000 | 0x4000 | 7);
        EXPECT_EQ(boxes[0]->styleRef, heading);
        EXPECT_EQ(StyleName(j, boxes[0]->styleRef), "Heading");
        const AStyleArrayArray *arrays = JoinStyleArrays(j, false);
        ASSERT_NE(arrays, nullptr);
        const AStyleSheet *h = arrays->StyleAt(StyleRefFromLong(heading));
        ASSERT_NE(h, nullptr);
        EXPECT_EQ(h->font1.size, 18);
        EXPECT_EQ(StyleName(j, StyleRefToLong(h->basedOn)), "Subtle");
        EXPECT_EQ(FieldDataWord(boxes[1], kFbFieldId), kInsertAmount);
        EXPECT_EQ(boxes[1]->styleRef, MakeStyleRef(0, 1)) << "Default is taken by name";
    };
    expectReferences(join, "imported");
    EXPECT_EQ(FileBytes("referring.ksr"), before) << "the other document is left as it was";

    ASSERT_EQ(SaveDocumentFile(file_, "imported.ksr"), 0);
    ADocumentFile *back = nullptr;
    ASSERT_EQ(LoadDocumentFile("imported.ksr", &back), kDocOk);
    ASSERT_NE(back, nullptr);
    AppState().currentJoin = join;
    EXPECT_EQ(JoinGetFieldCount(back->join, kTableCalc), 2);
    expectReferences(back->join, "read back");
    DestroyJoinViews(back->join);
    FreeDocumentFile(back);

    // Without the format table's service the format falls to the type's
    // default; the calculated field and the styles now pair by name.
    RecordViewServices().renumberImportedFormats = nullptr;
    s_places = PlacesAsked{};
    ASSERT_EQ(ImportViewsCommand("referring.ksr"), 1);
    EXPECT_TRUE(s_places.fields.empty()) << "a field that pairs is not a copy";
    EXPECT_EQ(JoinGetFieldCount(join, kTableCalc), 2);
    EXPECT_EQ(styles->Count(), 4);
    std::vector<DesignObject *> again = ViewFieldBoxes(join, 2);
    ASSERT_EQ(again.size(), 2u);
    EXPECT_EQ(FieldDataWord(again[0], kFbFieldId), doubled);
    EXPECT_EQ(again[0]->styleRef, heading);
    EXPECT_EQ(SendObjectMessage(again[0], ObjMsgDisplayFormat, kMsgQuery | 0x20008, 0), 0x8000 | 0x4000);

    AppState().currentViewData = nullptr;
    AppState().currentViewDataHandle = HGLOBAL();
    DestroyJoinViews(join);
    UnregisterStyleRecords();
    UnregisterViewRecords();
    for (const char *path : {"referring.ksr", "imported.ksr"})
        std::remove(path);
}

// A copied view names only what its new document has: a field of a paired
// table takes the target's number, one no row transfers becomes no field;
// a container's table becomes the paired table, an unpaired one the main
// table (0). Grouped objects are renumbered once, like the others.
TEST_F(DesignInsertTest, ImportedViewsNameOnlyPairedFieldsAndTables) {
    AJoin *join = file_->join;
    const HGLOBAL view = CreateViewData(join, kViewKindForm, nullptr);
    ASSERT_TRUE(view);
    ASSERT_TRUE(AddFieldBox(view, join, MakeFieldID(2, 3)));
    ASSERT_TRUE(AddFieldBox(view, join, MakeFieldID(3, 1)));
    PanelContainer *panel = nullptr;
    {
        kst::Locked<ViewData> v(view);
        auto *root = static_cast<PanelContainer *>(v->rootContainer);
        root->tableNumber = 2;
        const RECT r{0, 0, 1600, 800};
        panel = CreateContainerObject(3, kLayoutRepeatingPanel, root, &r);
        ASSERT_NE(panel, nullptr);
        // The two boxes become one group.
        AppState().currentViewData = v.get();
        ObjectTableDescriptor *t = v->pageTables[0];
        ASSERT_NE(t, nullptr);
        for (uint16_t i = 1; i <= t->highestIndex; ++i)
            SelectDesignObject(i, kSelectAdd);
        Command(IDM_GROUP);
        auto kinds = [t](ObjectResult kind) {
            std::vector<DesignObject *> out;
            for (uint16_t i = 1; i <= t->highestIndex; ++i)
                if (SendObjectMessage(&t->records[i], ObjMsgGetKind, 0, 0) == kind)
                    out.push_back(&t->records[i]);
            return out;
        };
        ASSERT_EQ(kinds(ObjectResult(ObjGroup)).size(), 1u);

        // The other document's table 2 is this one's table 1; a second visit
        // of an object would take its field on to (1, 1).
        const AFieldMapEntry rows[] = {{MakeFieldID(1, 3), MakeFieldID(2, 3), kFieldMapTransfer},
                                       {MakeFieldID(1, 1), MakeFieldID(1, 3), kFieldMapTransfer}};
        RenumberImportedViews({view}, join, join, rows, 2);
        AppState().currentViewData = &view_;
        const std::vector<DesignObject *> boxes = kinds(ObjectResult(ObjField));
        ASSERT_EQ(boxes.size(), 2u);
        EXPECT_EQ(FieldDataWord(boxes[0], kFbFieldId), MakeFieldID(1, 3));
        EXPECT_EQ(FieldDataWord(boxes[1], kFbFieldId), kNoField);
        EXPECT_EQ(root->tableNumber, 1);
        EXPECT_EQ(panel->tableNumber, 0);
    }
    AppState().currentViewData = nullptr;
    AppState().currentViewDataHandle = HGLOBAL();
    DestroyJoinViews(join);
}

} // namespace
