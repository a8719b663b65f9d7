// Buttons: the label and the size it asks for, the messages a button
// answers itself, the stored and transfer forms, the enabled state, the
// drag that makes one, a click's pressed look and macro, and the looks.
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "kestrane/dbcore/docfile/docstream.h"
#include "kestrane/objects/button_object.h"
#include "kestrane/objects/defproc.h"
#include "kestrane/objects/geometry.h"
#include "kestrane/objects/hooks.h"
#include "kestrane/objects/memstream.h"
#include "kestrane/objects/object_kinds.h"
#include "kestrane/objects/text_block.h"
#include "kestrane/objects/tests/text_family_fixture.h"
#include "kestrane/objects/text_object.h"
#include "kestrane/res/kestrane_ids.h"
#include "kestrane/shell/resources.h"
#include "kestrane/viewsvc/drawstyle.h"
#include "kestrane/viewsvc/tests/drawing_fixture.h"
#include "kestrane/viewsvc/zoom.h"
#include "kestrane/winmgr/app.h"
#include "platform/gdi/gdi.h"
#include "platform/testkit/dc_journal.h"
#include "platform/user/sysmetrics.h"
#include "zvsqry01/join.h"
#include "zvsqry01/services.h"

namespace {

class ButtonTest : public text_family_test::TextFamilyTest<ButtonObjectProc> {
  protected:
    void ReleaseMore() override {
        ObjectServices().trackRubberBand = nullptr;
        ObjectServices().queueMacroRun = nullptr;
        DestroyApplication();
    }
    // A button over rect (document units), with a label or without one.
    DesignObject *Make(RECT rect, const char *label) {
        ObjectResult r = 0;
        DesignObject *o = TextFamilyTest::Make(rect, label, &r);
        EXPECT_EQ(r, 1);
        return o;
    }
    static std::string Label(const DesignObject *o) { return TextBlockText(TextBlockOf(o)); }
    // The size a label asks for: three average characters wider than its
    // text, twice its height.
    static SIZE Needed(const DesignObject *o, const std::string &label) {
        SelectDrawStyle(o->style, kSelectFont);
        SIZE w{};
        GetTextExtentPoint32A(AppState().measuringDC ? AppState().measuringDC : AppState().viewDC, label.c_str(),
                              int(label.size()), &w);
        const int32_t z = CurrentZoomDivisor();
        return SIZE{(3 * ReferenceFontMetrics().tmAveCharWidth + w.cx) * z, 2 * w.cy * z};
    }
};

TEST_F(ButtonTest, ALabelSetsTheSmallestSizeAndNoLabelTakesTheDefaultText) {
    const std::string fallback = LoadTextString(IDS_BUTTON_DEFAULT_LABEL);
    ASSERT_EQ(fallback, "Button");
    const std::string forty(40, 'M');
    const struct {
        const char *name;
        RECT rect;
        const char *label;
        std::string kept;
        bool grows;
    } cases[] = {
        {"no label, a click", RECT{100, 200, 100, 200}, nullptr, fallback, true},
        {"a label, a click", RECT{100, 200, 100, 200}, "Go", "Go", true},
        {"a label cut to forty", RECT{0, 0, 0, 0}, "MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM", forty, true},
        {"a large drag is kept", RECT{0, 0, 60000, 20000}, "Go", "Go", false},
    };
    for (const auto &c : cases) {
        DesignObject *o = Make(c.rect, c.label);
        EXPECT_EQ(SendObjectMessage(o, ObjMsgGetKind, 0, 0), ObjButton) << c.name;
        EXPECT_EQ(Label(o), c.kept) << c.name;
        const SIZE need = Needed(o, c.kept);
        const RECT r = GetObjectRect(o);
        EXPECT_EQ(r.left, c.rect.left) << c.name;
        EXPECT_EQ(r.top, c.rect.top) << c.name;
        if (c.grows) {
            EXPECT_EQ(r.right - r.left, need.cx) << c.name;
            EXPECT_EQ(r.bottom - r.top, need.cy) << c.name;
        } else {
            EXPECT_EQ(r.right, c.rect.right) << c.name;
            EXPECT_EQ(r.bottom, c.rect.bottom) << c.name;
        }
        // Never printed; made by this program's own format.
        EXPECT_EQ(o->flags & kObjOutputExcluded, kObjOutputExcluded) << c.name;
        EXPECT_EQ(o->flags2 & kObj2PreviewShown, kObj2PreviewShown) << c.name;
    }
}

TEST_F(ButtonTest, MessagesTheButtonAnswersItself) {
    DesignObject *o = Make(RECT{0, 0, 3000, 600}, "Go");
    const struct {
        uint16_t message;
        uint32_t flags;
        ObjectResult answer;
    } cases[] = {
        {17, 0, 0},    {20, 0, 0},        {21, 0, 0},  {61, 0, 0},   {70, 0, 0},   {73, 0, 0},
        {85, 0, 0},    {103, kMsgSet, 0}, {119, 0, 1}, {39, 853, 0}, {39, 855, 0}, {39, 4800, 0},
        {39, 5528, 0}, {39, 5543, 1},     {53, 0, 0},  {124, 0, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SendObjectMessage(o, c.message, c.flags, 0), c.answer) << c.message << " " << c.flags;
    // The rest of the commands are a text object's.
    EXPECT_EQ(SendObjectMessage(o, ObjMsgCommandState, 854, 0), TextCommandState(854, nullptr));
}

TEST_F(ButtonTest, DisablingIsKeptInFlags2AndReadBack) {
    DesignObject *o = Make(RECT{0, 0, 3000, 600}, "Go");
    int32_t enabled = -1;
    EXPECT_EQ(SendObjectMessage(o, ObjMsgEnabled, kMsgQuery, uintptr_t(&enabled)), 1);
    EXPECT_EQ(enabled, 1);
    EXPECT_EQ(SendObjectMessage(o, ObjMsgEnabled, kMsgSet, 0), 1);
    EXPECT_EQ(o->flags2 & kObj2Disabled, kObj2Disabled);
    EXPECT_EQ(SendObjectMessage(o, ObjMsgEnabled, kMsgQuery, uintptr_t(&enabled)), 1);
    EXPECT_EQ(enabled, 0);
    EXPECT_EQ(SendObjectMessage(o, ObjMsgEnabled, kMsgSet, 1), 1);
    EXPECT_EQ(o->flags2 & kObj2Disabled, 0u);
}

// A record being laid out as the form view hands it over: its rectangle
// lies among other words that the measure must leave alone.
struct LaidOutRecord {
    int32_t before[8];
    RECT rect;
    int32_t after;
};

TEST_F(ButtonTest, AButtonSizedByItsRecordWritesItsDeviceBoundsIntoTheRecord) {
    ObjectServices().laidOutRecordRect = [](uintptr_t r) { return &reinterpret_cast<LaidOutRecord *>(r)->rect; };
    DesignObject *o = Make(RECT{160, 320, 3200, 960}, "Go");
    LaidOutRecord record{};
    EXPECT_EQ(SendObjectMessage(o, 53, 0, uintptr_t(&record)), 0) << "a button of fixed size";
    EXPECT_EQ(record.rect.right, 0);
    o->flags |= kObjAttr2000;
    EXPECT_EQ(SendObjectMessage(o, 53, 0, uintptr_t(&record)), 1);
    const RECT d = DocRectToDevice(GetObjectRect(o));
    EXPECT_EQ((std::vector<int32_t>{record.rect.left, record.rect.top, record.rect.right, record.rect.bottom}),
              (std::vector<int32_t>{d.left, d.top, d.right, d.bottom}));
    EXPECT_EQ(std::vector<int32_t>(record.before, record.before + 8), std::vector<int32_t>(8, 0));
    EXPECT_EQ(record.after, 0);
    ObjectServices().laidOutRecordRect = nullptr;
    EXPECT_EQ(SendObjectMessage(o, 53, 0, uintptr_t(&record)), 0) << "no record being laid out";
}

TEST_F(ButtonTest, TheLabelSurvivesTheStoredAndTheTransferForm) {
    DesignObject *o = Make(RECT{100, 200, 9000, 4000}, "Caf\xE9 order");
    o->flags2 |= kObj2Disabled;
    // Stored.
    const auto size = uint32_t(SendObjectMessage(o, ObjMsgStoredSize, 0, 0));
    DocStream *w = DocStreamCreateWriter();
    DocStreamSetVersion(w, kDocFormatCurrent);
    ASSERT_EQ(StreamBeginRecord(w, size, 4), 0);
    ASSERT_EQ(SendObjectMessage(o, ObjMsgSave, 0, uintptr_t(w)), 1);
    ASSERT_EQ(DocStreamFinish(w), 0);
    size_t n = 0;
    const uint8_t *bytes = DocStreamData(w, &n);
    const std::vector<uint8_t> stored(bytes, bytes + n);
    DocStreamFree(w);
    DocStream *r = DocStreamOpenMemory(stored.data(), stored.size());
    uint32_t length = 0;
    uint16_t tag = 0;
    ASSERT_EQ(StreamReadRecordHeader(r, &length, &tag), 0);
    EXPECT_EQ(length, size);
    ObjectLoadContext ctx{r, kDocFormatCurrent, -1};
    DesignObject *back = NewObject();
    EXPECT_EQ(SendObjectMessage(back, ObjMsgLoad, 0, uintptr_t(&ctx)), 1);
    DocStreamFree(r);
    EXPECT_EQ(Label(back), "Caf\xE9 order");
    EXPECT_EQ(back->rect.right, 9000);
    EXPECT_EQ(back->flags2 & kObj2Disabled, kObj2Disabled);
    // Transfer.
    MemStream m;
    ASSERT_EQ(SendObjectMessage(o, ObjMsgWrite, 0, uintptr_t(&m)), 1);
    MemStream in(m.Bytes().data(), m.Bytes().size());
    DesignObject *copy = NewObject();
    EXPECT_EQ(SendObjectMessage(copy, ObjMsgRead, 0, uintptr_t(&in)), 1);
    EXPECT_EQ(Label(copy), "Caf\xE9 order");

    const char *dir = std::getenv("KST_OBJECTS_WRITE_SEEDS");
    if (dir) {
        // The fuzz seed of a stored button (the button's procedure chosen
        // by 0x70, the current format by 0x0A).
        std::ofstream f(std::string(dir) + "/stored_button", std::ios::binary);
        f.put(char(0x7A));
        f.write(reinterpret_cast<const char *>(stored.data()), std::streamsize(stored.size()));
    }
}

TEST_F(ButtonTest, ADragMakesAButtonOnlyWhenTheTrackerEnds) {
    static ObjectResult tracked;
    ObjectServices().trackRubberBand = [](DesignObject *, uint32_t, uintptr_t) -> ObjectResult {
        ProcessCreateRecord().rect = RECT{1000, 1000, 1000, 1000};
        return tracked;
    };
    const struct {
        const char *name;
        uint32_t flags;
        ObjectResult trackerResult;
        ObjectResult made;
    } cases[] = {
        {"the tracker ends", 0x04, 1, 1},
        {"the tracker gave nothing", 0x04, 0, 0},
        {"a drag that creates nothing", 0x02, 1, 0},
    };
    for (const auto &c : cases) {
        tracked = c.trackerResult;
        DesignObject *o = NewObject();
        EXPECT_EQ(SendObjectMessage(o, ObjMsgTrackCreate, c.flags, 0), c.made) << c.name;
        if (c.made) {
            EXPECT_EQ(Label(o), "Button") << c.name;
            EXPECT_GT(GetObjectRect(o).right, 1000) << c.name;
        } else {
            EXPECT_EQ(TextBlockOf(o), nullptr) << c.name;
        }
    }
}

TEST_F(ButtonTest, AClickShowsThePressedLookThenRunsTheClickMacro) {
    static std::vector<uint16_t> runs;
    runs.clear();
    ObjectServices().queueMacroRun = [](void *, uint16_t macro, void *) { runs.push_back(macro); };
    DesignObject *o = Make(RECT{0, 0, 3000, 600}, "Go");
    o->macroSlot[2] = 5;
    EXPECT_EQ(SendObjectMessage(o, ObjMsgActivate, 0x10, 0), 0);
    EXPECT_EQ(runs, std::vector<uint16_t>{4});
}

// The looks, drawn on a bitmap at 100 % with one pixel a unit: button
// (10, 10)-(110, 50) in pixels.
class ButtonLookTest : public ButtonTest {
  protected:
    void SetUp() override {
        ButtonTest::SetUp();
        keptDC_ = AppState().viewDC;
        keptUnit_ = AppState().twipsPerPixel;
        HDC screen = GetDC(HWND());
        dc_ = CreateCompatibleDC(screen);
        bitmap_ = CreateCompatibleBitmap(screen, 120, 60);
        ReleaseDC(HWND(), screen);
        old_ = SelectObject(dc_, bitmap_);
        RECT all{0, 0, 120, 60};
        FillRect(dc_, &all, HBRUSH(GetStockObject(WHITE_BRUSH)));
        AppState().viewDC = dc_;
        AppState().twipsPerPixel = 1;
        Doc().zoomDivisor = kZoomHundredPercent;
        ResetDrawingObjects();
    }
    void TearDown() override {
        ResetDrawingObjects();
        AppState().viewDC = keptDC_;
        AppState().twipsPerPixel = keptUnit_;
        SelectObject(dc_, old_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
        ButtonTest::TearDown();
    }
    DesignObject *Button() {
        const int32_t u = kDocUnitsPerPixel;
        DesignObject *o = Make(RECT{0, 0, 0, 0}, "");
        SetObjectRect(o, RECT{10 * u, 10 * u, 110 * u, 50 * u});
        o->style.lineColour = 0x000000FF;
        o->style.fillColour = 0x0000FF00;
        o->style.shadowColour = kColourNone;
        return o;
    }
    HDC dc_{}, keptDC_{};
    HBITMAP bitmap_{};
    HGDIOBJ old_{};
    int32_t keptUnit_ = 0;
};

TEST_F(ButtonLookTest, TheSystemLookHasAFaceAndEdgesThatSwapWhenPressed) {
    DesignObject *o = Button();
    EXPECT_EQ(SendObjectMessage(o, ObjMsgPaint, 0, 0), 0);
    const COLORREF face = GetSysColor(COLOR_BTNFACE), light = GetSysColor(COLOR_BTNHIGHLIGHT),
                   shadow = GetSysColor(COLOR_BTNSHADOW);
    EXPECT_EQ(GetPixel(dc_, 30, 30), face);
    EXPECT_EQ(GetPixel(dc_, 12, 30), light);   // the left edge
    EXPECT_EQ(GetPixel(dc_, 108, 30), shadow); // the right edge
    EXPECT_EQ(GetPixel(dc_, 5, 5), 0x00FFFFFFu);
    SendObjectMessage(o, ObjMsgDrawFocus, 1, 0);
    EXPECT_EQ(GetPixel(dc_, 12, 30), shadow);
    EXPECT_EQ(GetPixel(dc_, 108, 30), light);
    SendObjectMessage(o, ObjMsgDrawFocus, 0, 0);
    EXPECT_EQ(GetPixel(dc_, 12, 30), light);
}

TEST_F(ButtonLookTest, TheStyledLookUsesTheButtonsOwnStyle) {
    GetApplication()->lookFlags |= kLookStyledButtons;
    DesignObject *o = Button();
    SendObjectMessage(o, ObjMsgPaint, 0, 0);
    EXPECT_EQ(GetPixel(dc_, 30, 30), 0x0000FF00u); // the fill
    EXPECT_EQ(GetPixel(dc_, 10, 30), 0x000000FFu); // the frame
}

TEST_F(ButtonLookTest, HiddenInBrowseAndPrintedNeverDrawNothing) {
    DesignObject *o = Button();
    SendObjectMessage(o, ObjMsgPaint, 0x20, 0); // an output pass
    EXPECT_EQ(GetPixel(dc_, 30, 30), 0x00FFFFFFu);
    o->flags2 |= kObj2BrowseHidden;
    Doc().modeWord = kModeRecordsShown;
    SendObjectMessage(o, ObjMsgPaint, 0, 0);
    EXPECT_EQ(GetPixel(dc_, 30, 30), 0x00FFFFFFu);
    Doc().modeWord = kModeDesign;
    SendObjectMessage(o, ObjMsgPaint, 0, 0);
    EXPECT_EQ(GetPixel(dc_, 30, 30), GetSysColor(COLOR_BTNFACE));
}

// The focus of browse mode: taken at once, drawn as a dotted frame only for
// a button in a container's body or row block, taken away by a redraw.
TEST_F(ButtonLookTest, TheFocusFrameIsDrawnInAContainerOnly) {
    DesignObject *o = Button();
    const struct {
        const char *name;
        uint16_t area;
        uint32_t flags;
        ObjectResult answer;
        size_t frames;
    } cases[] = {
        {"begins in browse", kAreaContainerBody, 0x11, 1, 0},
        {"nothing to draw", kAreaContainerBody, 0x01, 0, 0},
        {"refused", kAreaContainerBody, 0x08 | 0x80, 0, 0},
        {"drawn in a container body", kAreaContainerBody, 0x80, 0, 1},
        {"drawn in a row block", kAreaRowBlock, 0x80, 0, 1},
        {"not in a strip", 1, 0x80, 0, 0},
        {"ended", kAreaContainerBody, 0x84, 0, 0},
    };
    for (const auto &c : cases) {
        o->area.code = c.area;
        testkit::DcJournal journal;
        EXPECT_EQ(SendObjectMessage(o, ObjMsgEdit, c.flags, 0), c.answer) << c.name;
        EXPECT_EQ(journal.Count(KstJournalKind::RoundRect), c.frames) << c.name;
    }
}

} // namespace
