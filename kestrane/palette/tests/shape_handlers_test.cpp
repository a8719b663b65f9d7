// The shape property handlers: answers from the selection summary and the
// changes they make to every selected object, through the dispatchers as
// the palette sends them.
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "kestrane/formview/design_common.h"
#include "kestrane/formview/design_undo.h"
#include "kestrane/formview/objtable.h"
#include "kestrane/objects/defproc.h"
#include "kestrane/objects/shape_objects.h"
#include "kestrane/palette/colours.h"
#include "kestrane/palette/dispatch.h"
#include "kestrane/palette/shape_handlers.h"
#include "kestrane/palette/selection_ops.h"
#include "kestrane/palette/tests/palette_fixture.h"
#include "kestrane/res/kestrane_messages.h"
#include "kestrane/shell/measure.h"
#include "kestrane/shell/tests/box_texts.h"
#include "zvsqry01/join.h"

using namespace palette_fixture;

namespace {

int g_invalidated = 0;
std::map<const DesignObject *, std::string> g_texts;

// A shape: its kind in kindWords[0]; with kindWords[4] set it has a frame
// whose sides are kindWords[3]. Style, flags and names are the default
// layer's.
ObjectResult ShapeProc(DesignObject *o, uint16_t message, uint32_t flags, uintptr_t data) {
    switch (message) {
    case ObjMsgGetKind:
        return o->kindWords[0];
    case ObjMsgBorderSides:
        if (!o->kindWords[4])
            return 0;
        if (flags & kMsgSet) {
            const uint16_t mask = (flags >> 16) ? uint16_t(flags >> 16) : 0x1F;
            o->kindWords[3] = uint8_t((o->kindWords[3] & ~mask) | (data & mask));
        } else
            *reinterpret_cast<uint16_t *>(data) = o->kindWords[3];
        return 1;
    case ObjMsgInvalidate:
        ++g_invalidated;
        return 0;
    case 63: // the text value, kept beside the test
        if (flags & 0x2000) {
            g_texts[o] = reinterpret_cast<const char *>(data);
            return 0;
        }
        if (!g_texts.count(o))
            return 0;
        if (flags & 0x4000) {
            std::strcpy(reinterpret_cast<char *>(data), g_texts[o].c_str());
            return 1;
        }
        return ObjectResult(g_texts[o].size() + 1);
    case ObjMsgSetRect:
    case ObjMsgDrawStyle:
    case ObjMsgFlags:
    case ObjMsgFlags2:
    case ObjMsgName:
    case ObjMsgMacroSlot:
        return DefaultObjectProc(o, message, flags, data);
    default:
        return 0;
    }
}

class ShapeHandlersTest : public PaletteTest {
  protected:
    void SetUp() override {
        PaletteTest::SetUp();
        InstallShapeHandlers();
        // A several-object selection changes through the shape handler too.
        PaletteHandlers().family[kFamilySelection].set = SetShapeProperty;
        doc_->join = &join_;
        ASSERT_TRUE(EnsurePaletteState());
        g_invalidated = 0;
    }
    uint16_t Shape(RECT rect, bool framed = false, uint16_t kind = kKindRectangle) {
        const uint16_t n = Add(kind, true, rect);
        DesignObject &o = Object(n);
        o.proc = ShapeProc;
        o.kindWords[3] = framed ? 0x0F : 0;
        o.kindWords[4] = framed;
        return n;
    }
    DesignObject &Object(uint16_t n) { return data_->objectTable->records[n]; }
    void Unselect(uint16_t n) {
        Object(n).selected = 0;
        --data_->selectionCount;
    }
    // The objects of the tab order, first to last.
    std::vector<uint16_t> TabOrder() {
        std::vector<uint16_t> order;
        for (uint16_t i = data_->objectTable->tabFirst; i && order.size() < 20; i = Object(i).nextTab)
            order.push_back(i);
        return order;
    }
    // The panel-set question and then the get, as the palette asks.
    PropertyRequest Get(uint16_t id, char *buffer = nullptr, uint16_t size = 0) {
        SyncPropertiesPalette(0);
        PropertyRequest panel;
        panel.id = kPanelSetProperty;
        RequestContext pc{&panel, 0};
        DispatchPropertyGet(&pc);
        PropertyRequest r;
        r.id = id;
        r.value = reinterpret_cast<intptr_t>(buffer);
        r.size = size;
        RequestContext c{&r, 0};
        DispatchPropertyGet(&c);
        return r;
    }
    std::string Text(uint16_t id, int16_t *status = nullptr) {
        char buffer[64] = "unchanged";
        const PropertyRequest r = Get(id, buffer, sizeof buffer);
        if (status)
            *status = r.status;
        return buffer;
    }
    PropertyRequest Set(uint16_t id, intptr_t value) {
        Get(kPanelSetProperty);
        PropertyRequest r;
        r.id = id;
        r.value = value;
        RequestContext c{&r, 0};
        DispatchPropertySet(&c);
        return r;
    }
    AJoin join_{};
};

} // namespace

TEST_F(ShapeHandlersTest, FillColourOfOneRectangleRedrawsItAndMarksTheDocument) {
    const uint16_t n = Shape({0, 0, 3200, 1600});
    join_.changed = 0;
    const PropertyRequest r = Set(kPropFillColour, 7);
    EXPECT_EQ(r.status, kRequestAnswered);
    EXPECT_EQ(Object(n).style.fillColour, GetPaletteColorRgb(7));
    EXPECT_GT(g_invalidated, 0);
    EXPECT_NE(join_.changed, 0);
    EXPECT_EQ(Get(kPropFillColour).value, 7);
}

TEST_F(ShapeHandlersTest, DifferentLineColoursAreMixedUntilOneIsSet) {
    const uint16_t a = Shape({0, 0, 100, 100}), b = Shape({200, 0, 300, 100});
    Object(a).style.lineColour = GetPaletteColorRgb(1);
    Object(b).style.lineColour = GetPaletteColorRgb(2);
    PropertyRequest r = Get(kPropLineColour);
    EXPECT_EQ(r.value, -1);
    EXPECT_EQ(r.status, kRequestMixed);
    Set(kPropLineColour, 5);
    for (uint16_t n : {a, b})
        EXPECT_EQ(Object(n).style.lineColour, GetPaletteColorRgb(5)) << n;
    r = Get(kPropLineColour);
    EXPECT_EQ(r.value, 5);
    EXPECT_EQ(r.status, kRequestAnswered);
}

TEST_F(ShapeHandlersTest, LineStyleEightHidesTheFrameAndThreeShowsItAgain) {
    const uint16_t n = Shape({0, 0, 100, 100}, true);
    Set(kPropLineStyle, kLineNone);
    EXPECT_EQ(Object(n).kindWords[3], 0);
    EXPECT_EQ(Object(n).style.lineStyle, kLineSolid);
    EXPECT_EQ(Get(kPropLineStyle).value, kLineNone);
    for (uint16_t id = kPropFrameLeft; id < kPropFrameLeft + 4; ++id)
        EXPECT_EQ(Get(id).value, 0) << id;
    Set(kPropLineStyle, kLineDash);
    EXPECT_EQ(Object(n).kindWords[3], 0x0F);
    EXPECT_EQ(Get(kPropLineStyle).value, kLineDash);
    // A side switched off on a raised frame takes the raised style away.
    Set(kPropLineStyle, kLineRaised);
    Set(kPropFrameLeft + 2, 0);
    EXPECT_EQ(Object(n).kindWords[3], 0x0B);
    EXPECT_EQ(Object(n).style.lineStyle, kLineSolid);
    EXPECT_EQ(Get(kPropFrameLeft + 2).value, 0);
    EXPECT_EQ(Get(kPropFrameLeft + 1).value, 1);
}

TEST_F(ShapeHandlersTest, AShapeWithoutFrameSidesLosesItsLineOnStyleEight) {
    const uint16_t n = Shape({0, 0, 100, 100});
    Set(kPropLineStyle, kLineNone);
    EXPECT_EQ(Object(n).style.lineStyle, kLineNone);
    EXPECT_EQ(Get(kPropLineStyle).value, kLineNone);
    Set(kPropLineStyle, kLineDot);
    EXPECT_EQ(Object(n).style.lineStyle, kLineDot);
}

TEST_F(ShapeHandlersTest, LineWidthAnswersTheIndexOfTheFirstWideEnoughEntry) {
    struct Case {
        uint16_t width;
        int32_t lineStyle;
        int32_t value;
        int16_t status;
    };
    const Case cases[] = {
        {200, kLineSolid, 2, kRequestAnswered},    {76, kLineSolid, 0, kRequestAnswered},
        {3840, kLineSolid, 6, kRequestAnswered},   {3841, kLineSolid, 0, kRequestAnswered},
        {200, kLineDash, 0, kRequestNotAvailable},
    };
    const uint16_t n = Shape({0, 0, 100, 100});
    for (const Case &c : cases) {
        Object(n).style.lineWidth = c.width;
        Object(n).style.lineStyle = c.lineStyle;
        const PropertyRequest r = Get(kPropLineWidth);
        EXPECT_EQ(r.value, c.value) << c.width;
        EXPECT_EQ(r.status, c.status) << c.width;
    }
    Object(n).style.lineStyle = kLineSolid;
    ClearUndoState();
    Set(kPropLineWidth, 4);
    EXPECT_EQ(Object(n).style.lineWidth, 960);
    EXPECT_EQ(UndoKind(), kUndoObjects) << "undone as one step";
    ASSERT_NE(UndoBuffer(), HGLOBAL());
    const uint16_t m = Shape({0, 0, 100, 100});
    Object(m).style.lineWidth = 76;
    EXPECT_EQ(Get(kPropLineWidth).status, kRequestMixed);
    // An index past the table changes nothing.
    Set(kPropLineWidth, 10);
    EXPECT_EQ(Object(n).style.lineWidth, 960);
    ClearUndoState();
}

// A line width set from the palette is one step of the design view's
// undo: undoing it brings the former width back.
TEST_F(ShapeHandlersTest, ALineWidthFromThePaletteIsUndoneAsOneStep) {
    const uint16_t n = Add(kKindRectangle, true, {0, 0, 3200, 1600});
    Object(n).proc = RectObjectProc;
    Object(n).style.lineWidth = 76;
    ClearUndoState();
    Set(kPropLineWidth, 4);
    ASSERT_EQ(Object(n).style.lineWidth, 960);
    UndoCommand();
    ASSERT_NE(ObjectAt(n), nullptr);
    EXPECT_EQ(ObjectAt(n)->style.lineWidth, 76);
    ClearUndoState();
}

TEST_F(ShapeHandlersTest, WidthOfEqualObjectsIsTheirWidthAndOfDifferentOnesEmpty) {
    // 1 inch is 1440 twips, 23040 document units.
    Shape({0, 0, 23040, 100});
    Shape({30000, 500, 53040, 900});
    const uint16_t c = Shape({60000, 0, 83040, 400});
    char inch[32];
    FormatMeasure(1000, kUnitThousandthInch, ResolveMeasureUnit(0), inch, sizeof inch);
    EXPECT_EQ(Text(kPropWidth), inch);
    EXPECT_EQ(Text(kPropHeight), "");
    int16_t status = 0;
    EXPECT_EQ(Text(kPropLeft, &status), "");
    EXPECT_EQ(status, kRequestNotAvailable);
    Object(c).rect.right = 70000;
    EXPECT_EQ(Text(kPropWidth), "");
}

TEST_F(ShapeHandlersTest, TextAnswersAskForABufferLargeEnough) {
    const uint16_t n = Shape({0, 0, 100, 100});
    char name[] = "Frame1";
    Object(n).name = name;
    PropertyRequest r = Get(kPropName);
    EXPECT_EQ(r.status, kRequestNoBuffer);
    EXPECT_EQ(r.size, 8);
    char small[4];
    r = Get(kPropName, small, sizeof small);
    EXPECT_EQ(r.status, kRequestSmallBuffer);
    EXPECT_EQ(Text(kPropName), "Frame1");
    Object(n).name = nullptr;
}

TEST_F(ShapeHandlersTest, TheNameOfSeveralObjectsIsABlankThatIsNotAvailable) {
    char name[] = "Frame1";
    const uint16_t n = Shape({0, 0, 100, 100});
    Object(n).name = name;
    Shape({200, 0, 300, 100});
    int16_t status = 0;
    EXPECT_EQ(Text(kPropName, &status), " ");
    EXPECT_EQ(status, kRequestNotAvailable);
    Object(n).name = nullptr;
}

TEST_F(ShapeHandlersTest, FlagBitsAnswerMixedAndChangeOnEverySelectedObject) {
    const uint16_t a = Shape({0, 0, 100, 100}), b = Shape({200, 0, 300, 100});
    Object(a).flags = 0x2000;
    EXPECT_EQ(Get(kPropFlag13).status, kRequestMixed);
    EXPECT_EQ(Get(kPropFlag14).value, 0);
    // Extended bit 31 is there only while flag bit 15 is set on all.
    EXPECT_EQ(Get(kPropExtBit31).status, kRequestNotAvailable);
    Set(kPropFlag13, 1);
    Set(kPropFlag15, 1);
    for (uint16_t n : {a, b})
        EXPECT_EQ(Object(n).flags & 0xA000, 0xA000) << n;
    EXPECT_EQ(Get(kPropFlag13).value, 1);
    Set(kPropExtBit31, 1);
    EXPECT_EQ(Object(b).flags2 & 0x80000000u, 0x80000000u);
    EXPECT_EQ(Get(kPropExtBit31).value, 1);
    // Bit 12 answers with the record status "not available" for flag
    // group 2.
    Object(a).flags |= 0x0200;
    Object(b).flags |= 0x0200;
    SyncPropertiesPalette(0);
    PropertyRequest panel;
    panel.id = kPanelSetProperty;
    RequestContext pc{&panel, 0};
    DispatchPropertyGet(&pc);
    PropertyRequest r;
    r.id = kPropFlag12;
    RequestContext c{&r, 0};
    DispatchPropertyGet(&c);
    EXPECT_EQ(c.status, kRequestNotAvailable);
    EXPECT_EQ(r.value, 0);
}

TEST_F(ShapeHandlersTest, UnknownIdsChangeNothingAndAnswerStatusTwo) {
    const uint16_t n = Shape({0, 0, 100, 100});
    const DesignObject before = Object(n);
    join_.changed = 0;
    const PropertyRequest r = Set(4321, 9);
    EXPECT_EQ(r.status, kRequestAnswered);
    EXPECT_EQ(join_.changed, 0);
    EXPECT_EQ(Object(n).style.lineColour, before.style.lineColour);
    EXPECT_EQ(Object(n).flags, before.flags);
    EXPECT_EQ(Get(4321).value, 0);
    EXPECT_EQ(Get(kPropAlwaysMixed).status, kRequestMixed);
}

TEST_F(ShapeHandlersTest, PanelSetIsThirtyTwoForOneAndThirtyThreeForSeveral) {
    Shape({0, 0, 100, 100});
    EXPECT_EQ(Get(kPanelSetProperty).value, 32);
    Shape({200, 0, 300, 100});
    EXPECT_EQ(Get(kPanelSetProperty).value, 33);
}

TEST_F(ShapeHandlersTest, WidthSetKeepsTheLeftEdge) {
    const uint16_t n = Shape({1000, 1000, 2000, 2000});
    char text[32];
    FormatMeasure(500, kUnitThousandthInch, ResolveMeasureUnit(0), text, sizeof text);
    Set(kPropWidth, reinterpret_cast<intptr_t>(text));
    EXPECT_EQ(Object(n).rect.left, 1000);
    EXPECT_EQ(Object(n).rect.right, 1000 + 11520);
    char bad[] = "wide";
    Set(kPropHeight, reinterpret_cast<intptr_t>(bad));
    EXPECT_EQ(Object(n).rect.bottom, 2000);
}

// Left and top move the one object with its size, inside its area (an
// empty text stands for string 9760); with several objects they are not
// available and nothing moves.
TEST_F(ShapeHandlersTest, LeftAndTopMoveTheOneObjectKeepingItsSize) {
    const uint16_t n = Shape({1000, 1000, 3000, 2000});
    char half[32];
    FormatMeasure(500, kUnitThousandthInch, ResolveMeasureUnit(0), half, sizeof half);
    char empty[] = "", bad[] = "far";
    struct Case {
        uint16_t id;
        char *text;
        RECT rect;
    };
    const Case cases[] = {
        {kPropLeft, half, {11520, 1000, 13520, 2000}},
        {kPropTop, half, {11520, 11520, 13520, 12520}},
        {kPropLeft, empty, {0, 11520, 2000, 12520}},
        {kPropTop, bad, {0, 11520, 2000, 12520}},
    };
    for (const Case &c : cases) {
        Set(c.id, reinterpret_cast<intptr_t>(c.text));
        const RECT &r = Object(n).rect;
        EXPECT_EQ((std::vector<int32_t>{r.left, r.top, r.right, r.bottom}),
                  (std::vector<int32_t>{c.rect.left, c.rect.top, c.rect.right, c.rect.bottom}))
            << c.id << " " << c.text;
    }
    char zero[32];
    FormatMeasure(0, kUnitThousandthInch, ResolveMeasureUnit(0), zero, sizeof zero);
    EXPECT_EQ(Text(kPropLeft), zero) << "the palette reads the new place";
    Shape({5000, 5000, 6000, 6000});
    const RECT before = Object(n).rect;
    const PropertyRequest r = Set(kPropLeft, reinterpret_cast<intptr_t>(half));
    EXPECT_EQ(r.status, kRequestNotAvailable);
    EXPECT_EQ(Object(n).rect.left, before.left);
}

namespace {

int32_t g_renameAnswer = 0;
std::vector<std::string> g_renamed;
int g_scriptObject = 0; // stands for the selected object's script object
bool g_hasScriptObject = true;

} // namespace

// A new name for the one selected object goes to its script object; a
// refusal is told with the name; the same or an empty name, several
// objects, an object without a name or one without a script object rename
// nothing.
TEST_F(ShapeHandlersTest, TheNameRenamesTheOneObjectThroughItsScriptObject) {
    ShapeHandlerServices().renameObject = [](void *script, DesignObject *, const char *name) {
        g_renamed.push_back(script == &g_scriptObject ? name : "(another script object)");
        return g_renameAnswer;
    };
    SelectionScriptServices().findObject = [](DesignObject *) -> void * {
        return g_hasScriptObject ? &g_scriptObject : nullptr;
    };
    MessageHooks().messageBox = RecordBox;
    char name[] = "Frame1";
    const uint16_t n = Shape({0, 0, 100, 100});
    Object(n).name = name;
    struct Case {
        const char *to;
        int32_t answer;
        std::vector<std::string> asked;
        std::string told; // the message's text with the name, "" none
    };
    const auto message = [](int32_t id, const char *with) {
        char text[200];
        std::snprintf(text, sizeof text, LoadTextString(id).c_str(), with);
        return std::string(text);
    };
    const Case cases[] = {
        {"Frame2", 0, {"Frame2"}, ""},
        {"Frame2", kRenameNoScriptObject, {"Frame2"}, ""},
        {"Frame2", 2, {"Frame2"}, message(kMsgRenameRefused, "Frame2")},
        {"Box", 3, {"Box"}, message(kMsgRenameTaken, "Box")},
        {"Box", 9, {"Box"}, message(kMsgRenameFailed, "Box")},
        {"Frame1", 0, {}, ""},
        {"", 0, {}, ""},
    };
    for (const Case &c : cases) {
        g_renamed.clear();
        Boxes().clear();
        g_renameAnswer = c.answer;
        std::string to = c.to;
        Set(kPropName, reinterpret_cast<intptr_t>(to.data()));
        EXPECT_EQ(g_renamed, c.asked) << c.to << " " << c.answer;
        EXPECT_EQ(Boxes(), c.told.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.told})
            << c.to << " " << c.answer;
    }
    // No script object: nothing asked, nothing told.
    g_hasScriptObject = false;
    g_renamed.clear();
    Boxes().clear();
    g_renameAnswer = 3;
    char lone[] = "Lone";
    Set(kPropName, reinterpret_cast<intptr_t>(lone));
    EXPECT_TRUE(g_renamed.empty());
    EXPECT_TRUE(Boxes().empty());
    g_hasScriptObject = true;
    // Several objects: nothing asked.
    Shape({200, 0, 300, 100});
    g_renamed.clear();
    char other[] = "Other";
    Set(kPropName, reinterpret_cast<intptr_t>(other));
    EXPECT_TRUE(g_renamed.empty());
    Object(n).name = nullptr;
    ShapeHandlerServices() = ShapeHandlerHooks{};
    SelectionScriptServices() = SelectionScriptHooks{};
    MessageHooks().messageBox = nullptr;
}

// The text of the one selected object is answered and replaced; several
// objects or one without text answer a blank that is not available.
TEST_F(ShapeHandlersTest, TheTextOfTheOneObjectIsReadAndReplaced) {
    g_texts.clear();
    const uint16_t n = Shape({0, 0, 100, 100});
    int16_t status = 0;
    EXPECT_EQ(Text(kPropObjectText, &status), " ");
    EXPECT_EQ(status, kRequestNotAvailable);
    g_texts[&Object(n)] = "Dear customer";
    EXPECT_EQ(Text(kPropObjectText, &status), "Dear customer");
    EXPECT_EQ(status, kRequestAnswered);
    char text[] = "Dear reader";
    g_invalidated = 0;
    Set(kPropObjectText, reinterpret_cast<intptr_t>(text));
    EXPECT_EQ(g_texts[&Object(n)], "Dear reader");
    EXPECT_GT(g_invalidated, 0) << "redrawn";
    Set(kPropObjectText, 0);
    EXPECT_EQ(g_texts[&Object(n)], "") << "no value: an empty text";
    Shape({200, 0, 300, 100});
    EXPECT_EQ(Text(kPropObjectText, &status), " ");
    EXPECT_EQ(status, kRequestNotAvailable);
    char other[] = "Other";
    Set(kPropObjectText, reinterpret_cast<intptr_t>(other));
    EXPECT_EQ(g_texts[&Object(n)], "") << "several objects: unchanged";
    g_texts.clear();
}

// With the document's letter flag the text of the one selected text object
// of the top strip is the one shown and changed, whatever else is selected;
// without the flag, or with two such objects, the one selected object is.
TEST_F(ShapeHandlersTest, AFormLettersStripTextIsTheTextShown) {
    PaletteHandlers().family[kFamilyText] = {GetShapeProperty, SetShapeProperty, nullptr};
    struct Case {
        const char *what;
        uint16_t displayFlags;
        bool secondStripText; // a second selected text object in the top strip
        bool stripTextFound;
    };
    const Case cases[] = {
        {"letter", kDisplayRootContainerData, false, true},
        {"no letter flag", 0, false, false},
        {"letter, two strip texts", kDisplayRootContainerData, true, false},
    };
    std::vector<uint16_t> made;
    // Each case selects only its own objects.
    auto fresh = [&] {
        for (uint16_t n : made)
            if (Object(n).selected)
                Unselect(n);
        g_texts.clear();
    };
    for (const Case &c : cases) {
        fresh();
        doc_->displayFlags = c.displayFlags;
        const uint16_t strip = Shape({0, 0, 100, 100}, false, kKindText);
        Object(strip).area.code = 1;
        g_texts[&Object(strip)] = "Our reference";
        made.push_back(strip);
        if (c.secondStripText) {
            const uint16_t second = Shape({200, 0, 300, 100}, false, kKindText);
            Object(second).area.code = 1;
            made.push_back(second);
        }
        // A body text object selected beside them is not the strip's.
        const uint16_t body = Shape({0, 2000, 100, 2100}, false, kKindText);
        made.push_back(body);
        g_texts[&Object(body)] = "Dear customer";
        EXPECT_EQ(SingleSelectedTopStripText(), c.stripTextFound ? strip : 0) << c.what;
        int16_t status = 0;
        EXPECT_EQ(Text(kPropObjectText, &status), c.stripTextFound ? "Our reference" : " ") << c.what;
        EXPECT_EQ(status, c.stripTextFound ? kRequestAnswered : kRequestNotAvailable) << c.what;
        char text[] = "Your reference";
        g_invalidated = 0;
        Set(kPropObjectText, reinterpret_cast<intptr_t>(text));
        EXPECT_EQ(g_texts[&Object(strip)], c.stripTextFound ? "Your reference" : "Our reference") << c.what;
        EXPECT_EQ(g_texts[&Object(body)], "Dear customer") << c.what;
        EXPECT_EQ(g_invalidated > 0, c.stripTextFound) << c.what << ": redrawn";
    }
    // In a letter with only a body text object selected, that one answers.
    fresh();
    doc_->displayFlags = kDisplayRootContainerData;
    const uint16_t body = Shape({0, 2000, 100, 2100}, false, kKindText);
    g_texts[&Object(body)] = "Dear reader";
    EXPECT_EQ(SingleSelectedTopStripText(), 0);
    EXPECT_EQ(Text(kPropObjectText), "Dear reader");
    g_texts.clear();
    doc_->displayFlags = 0;
}

// The unit name is the current view's measuring unit: inches for any of
// its unit bits, centimetres for none.
TEST_F(ShapeHandlersTest, TheUnitNameFollowsTheViewsMeasuringUnit) {
    Shape({0, 0, 100, 100});
    const std::string inches = LoadTextString(kTextUnitInches), centimetres = LoadTextString(kTextUnitCentimetres);
    ASSERT_NE(inches, centimetres);
    struct Case {
        uint16_t measureFlags;
        const std::string &name;
    };
    const Case cases[] = {{0x1000, inches}, {0x0000, centimetres}, {0x2004, inches}, {0x0FFF, centimetres}};
    for (const Case &c : cases) {
        data_->measureFlags = c.measureFlags;
        EXPECT_EQ(Text(kPropShapeUnitName), c.name) << std::hex << c.measureFlags;
    }
}

// The macro slots answer the word the selected objects share while the
// macro list holds an entry; a set reaches every selected object while
// the document has its join.
TEST_F(ShapeHandlersTest, MacroSlotsAreSharedWordsOfTheSelection) {
    const uint16_t a = Shape({0, 0, 100, 100}), b = Shape({200, 0, 300, 100});
    EXPECT_EQ(Get(kPropShapeMacroFirst).status, kRequestNotAvailable) << "no macros listed";
    HWND macros = PaletteStateBlock()->hidden[1];
    ASSERT_TRUE(macros);
    SendMessageA(macros, LB_ADDSTRING, 0, LPARAM("Greet"));
    Object(a).macroSlot[1] = 4;
    Object(b).macroSlot[1] = 4;
    Object(a).macroSlot[2] = 3;
    struct Case {
        uint16_t id;
        intptr_t value;
    };
    for (const Case &c :
         {Case{kPropShapeMacroFirst, 0}, Case{kPropShapeMacroFirst + 1, 4}, Case{kPropShapeMacroLast, 0}}) {
        const PropertyRequest r = Get(c.id);
        EXPECT_EQ(r.status, kRequestAnswered) << c.id;
        EXPECT_EQ(r.value, c.value) << c.id;
    }
    Set(kPropShapeMacroLast, 7);
    EXPECT_EQ(Object(a).macroSlot[2], 7);
    EXPECT_EQ(Object(b).macroSlot[2], 7);
    EXPECT_EQ(Get(kPropShapeMacroLast).value, 7);
    doc_->join = nullptr;
    EXPECT_EQ(Get(kPropShapeMacroLast).status, kRequestNotAvailable);
    Set(kPropShapeMacroLast, 9);
    EXPECT_EQ(Object(a).macroSlot[2], 7) << "no join: unchanged";
    SendMessageA(macros, LB_RESETCONTENT, 0, 0);
}

// Taking an object out of the tab order and back puts it between its old
// neighbours; when they are no longer next to each other it goes to the
// end. Each change tells the main frame's palette command.
TEST_F(ShapeHandlersTest, TabOrderTakesObjectsOutAndBackBetweenTheirNeighbours) {
    const uint16_t a = Shape({0, 0, 100, 100}), b = Shape({200, 0, 300, 100}), c = Shape({400, 0, 500, 100});
    for (uint16_t n : {a, b, c})
        AppendToTabOrder(n);
    Unselect(a);
    Unselect(c);
    EXPECT_EQ(Get(kPropShapeTabOrder).value, 1);
    EXPECT_EQ(Set(kPropShapeTabOrder, 0).status, kRequestAnswered);
    EXPECT_EQ(TabOrder(), (std::vector<uint16_t>{a, c}));
    EXPECT_EQ(Get(kPropShapeTabOrder).value, 0);
    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, frame_, kMsgProgramCommand, kMsgProgramCommand, PM_REMOVE));
    EXPECT_EQ(msg.wParam, WPARAM(0x10604));
    Set(kPropShapeTabOrder, 1);
    EXPECT_EQ(TabOrder(), (std::vector<uint16_t>{a, b, c}));
    EXPECT_EQ(Object(c).prevTab, b);
    // Out again; its first neighbour leaves too: back at the end.
    Set(kPropShapeTabOrder, 0);
    RemoveFromTabOrder(a);
    Set(kPropShapeTabOrder, 1);
    EXPECT_EQ(TabOrder(), (std::vector<uint16_t>{c, b}));
    EXPECT_EQ(data_->objectTable->tabLast, b);
    // Outside design there is no tab order to show.
    doc_->modeWord = 0;
    EXPECT_EQ(Get(kPropShapeTabOrder).status, kRequestNotAvailable);
}

// Objects that disagree answer mixed and the order is kept; off and then
// on again gives that order back (the palette's third state).
TEST_F(ShapeHandlersTest, MixedTabOrderComesBackAfterOffAndOn) {
    const uint16_t a = Shape({0, 0, 100, 100}), b = Shape({200, 0, 300, 100});
    AppendToTabOrder(a);
    EXPECT_EQ(Get(kPropShapeTabOrder).status, kRequestMixed);
    ASSERT_NE(PaletteStateBlock()->snapshot, nullptr);
    Set(kPropShapeTabOrder, 0);
    EXPECT_TRUE(TabOrder().empty());
    Set(kPropShapeTabOrder, 1);
    EXPECT_EQ(TabOrder(), (std::vector<uint16_t>{a}));
    EXPECT_EQ(Get(kPropShapeTabOrder).status, kRequestMixed);
    // Not marked now: on puts both in.
    Set(kPropShapeTabOrder, 1);
    EXPECT_EQ(TabOrder(), (std::vector<uint16_t>{a, b}));
    EXPECT_EQ(Get(kPropShapeTabOrder).value, 1);
}

// A group answers for its members; a selected flow object of the top
// strip makes the tab order not available.
TEST_F(ShapeHandlersTest, TabOrderOfAGroupIsItsMembersAndStripObjectsRefuse) {
    const uint16_t a = Shape({0, 0, 100, 100}), b = Shape({200, 0, 300, 100});
    Unselect(a);
    Unselect(b);
    Group({a, b});
    AppendToTabOrder(a);
    EXPECT_EQ(Get(kPropShapeTabOrder).status, kRequestMixed);
    Set(kPropShapeTabOrder, 1);
    EXPECT_EQ(TabOrder(), (std::vector<uint16_t>{a, b}));
    EXPECT_EQ(Get(kPropShapeTabOrder).value, 1);
    const uint16_t strip = Shape({0, 0, 100, 100});
    Object(strip).area.code = 1;
    Object(strip).areaWord |= kFlowObjectBit;
    EXPECT_EQ(Get(kPropShapeTabOrder).status, kRequestNotAvailable);
}

// An object without a style: the name is blank, "Redefine" is not
// available and asked anyway runs nothing.
TEST_F(ShapeHandlersTest, NamedStyleEntriesWithoutStylesChangeNothing) {
    const uint16_t n = Shape({0, 0, 100, 100});
    EXPECT_EQ(Get(kPropRedefineStyle).status, kRequestNotAvailable);
    EXPECT_EQ(Get(kPropNewStyle).status, kRequestAnswered) << "one object";
    int16_t status = 0;
    EXPECT_EQ(Text(kPropStyleName, &status), " ");
    EXPECT_EQ(status, kRequestNotAvailable);
    const DesignObject before = Object(n);
    join_.changed = 0;
    EXPECT_EQ(Set(kPropRedefineStyle, 1).status, kRequestAnswered);
    EXPECT_EQ(join_.changed, 0);
    EXPECT_EQ(Object(n).styleRef, before.styleRef);
}

namespace {

struct PartStyleSeen {
    uint32_t flags;
    uint32_t fillColour;
    const DocumentEditState *part;
};
std::vector<PartStyleSeen> g_partStyles;

ObjectResult EditedTextProc(DesignObject *o, uint16_t message, uint32_t flags, uintptr_t data) {
    if (message == ObjMsgPartStyle) {
        const auto *p = reinterpret_cast<const PartStyleRecord *>(data);
        g_partStyles.push_back({flags, p->style->fillColour, p->part});
        return 0;
    }
    if (message == ObjMsgCommandState)
        return 1; // takes edits in place
    return ShapeProc(o, message, flags, data);
}

} // namespace

// While a field part is edited in place, a colour goes to the edited
// object with the document's edit state; the selection is left alone.
TEST_F(ShapeHandlersTest, ColoursOfAnEditedPartGoToTheEditedObject) {
    PaletteHandlers().family[kFamilyText].set = SetShapeProperty;
    const uint16_t other = Shape({0, 0, 100, 100});
    Unselect(other);
    const uint16_t text = Add(kKindText, false);
    Object(text).proc = EditedTextProc;
    doc_->modeWord = kModeRecordsShown;
    doc_->editState.editObjectIndex = text;
    doc_->editState.activeEditor = 1;
    g_partStyles.clear();
    const uint32_t before = Object(other).style.fillColour;
    Set(kPropFillColour, 6);
    ASSERT_EQ(Bridge().context.kind, kSelectEdited);
    ASSERT_EQ(g_partStyles.size(), 1u);
    EXPECT_EQ(g_partStyles[0].flags, kMsgSet | uint32_t(kCopyFillColour) << 16);
    EXPECT_EQ(g_partStyles[0].fillColour, GetPaletteColorRgb(6));
    EXPECT_EQ(g_partStyles[0].part, &doc_->editState);
    EXPECT_EQ(Object(other).style.fillColour, before);
    EXPECT_EQ(Object(text).style.fillColour, 0u) << "its stored style unchanged";
}

// The palette window names a rectangle's properties in words and offers
// its colours and line widths by name: red chosen for the fill reaches the
// rectangle and the row then reads "Red"; Undo takes the colour back.
TEST_F(ShapeHandlersTest, ThePaletteShowsARectangleInWordsAndTakesItsFillByName) {
    const uint16_t n = Add(kKindRectangle, true, {0, 0, 3200, 1600});
    Object(n).proc = RectObjectProc;
    Object(n).style.fillColour = GetPaletteColorRgb(15);
    Object(n).style.lineColour = GetPaletteColorRgb(0);
    Object(n).style.lineWidth = 320;
    ClearUndoState();
    SyncPropertiesPalette(0);
    ShowPropertiesPalette();
    ASSERT_NE(Bridge().paletteId, -1);
    const struct {
        const char *row, *shown;
    } kShown[] = {{"Object", "Shape"},
                  {"Fill colour", "White"},
                  {"Line colour", "Black"},
                  {"Line width", "1 point"},
                  {"Line style", "Solid"}};
    for (const auto &want : kShown)
        EXPECT_EQ(PaletteRowValue(want.row), want.shown) << want.row;
    // Words the palette does not offer choose nothing.
    EXPECT_FALSE(PickInPalette("Fill colour", "Ultraviolet"));
    ASSERT_TRUE(PickInPalette("Line width", "6 points"));
    EXPECT_EQ(Object(n).style.lineWidth, 1920);
    EXPECT_EQ(PaletteRowValue("Line width"), "6 points");
    ASSERT_TRUE(PickInPalette("Fill colour", "Red"));
    EXPECT_EQ(Object(n).style.fillColour, GetPaletteColorRgb(9));
    EXPECT_EQ(GetPaletteColorRgb(9) & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(PaletteRowValue("Fill colour"), "Red");
    UndoCommand();
    ASSERT_NE(ObjectAt(n), nullptr);
    EXPECT_EQ(ObjectAt(n)->style.fillColour, GetPaletteColorRgb(15));
    EXPECT_EQ(ObjectAt(n)->style.lineWidth, 1920);
    ClearUndoState();
}

// A line style set from the palette is one step of the design view's
// undo: undoing it brings the former style back.
TEST_F(ShapeHandlersTest, ALineStyleFromThePaletteIsUndoneAsOneStep) {
    const uint16_t n = Add(kKindRectangle, true, {0, 0, 3200, 1600});
    Object(n).proc = RectObjectProc;
    Object(n).style.lineStyle = kLineSunken;
    ClearUndoState();
    Set(kPropLineStyle, kLineDash);
    ASSERT_EQ(Object(n).style.lineStyle, kLineDash);
    EXPECT_EQ(UndoKind(), kUndoObjects);
    UndoCommand();
    ASSERT_NE(ObjectAt(n), nullptr);
    EXPECT_EQ(ObjectAt(n)->style.lineStyle, kLineSunken);
    ClearUndoState();
}
