// The style value classes: a colour a script makes with NEW, and values on
// an owner that records what it is asked for and what it is handed.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "kestrane/macro/scripthost/interpreter_host.h"
#include "kestrane/macro/scripthost/object_registry.h"
#include "kestrane/macro/scripthost/scripthost.h"
#include "kestrane/macro/scripthost/tests/host_fixture.h"
#include "kestrane/scriptobj/script_cells.h"
#include "kestrane/scriptobj/script_classes.h"
#include "kestrane/scriptobj/script_values.h"
#include "kestrane/scriptobj/view_classes.h"
#include "kestrane/viewsvc/fonts.h"
#include "platform/testkit/user_kit.h"

namespace scripthost_test {
namespace {

// An owner of style parts: keeps one record per code and counts writes.
class StyleOwner : public AScriptObject {
  public:
    StyleOwner() { RegisterScriptObject(this, 0); }
    ~StyleOwner() override { UnregisterScriptObject(this, 0); }
    uint16_t GetClassNumber() override { return kScriptClassFormView; }
    int32_t GetStylePart(int32_t code, void *record) override {
        auto it = parts.find(code);
        if (it != parts.end())
            std::memcpy(record, it->second.data(), it->second.size());
        return 0;
    }
    int32_t SetStylePart(int32_t code, void *record) override {
        parts[code].assign(static_cast<char *>(record), static_cast<char *>(record) + SizeOf(code));
        writes.push_back(code);
        return 0;
    }
    template <class R> void Put(int32_t code, const R &r) {
        parts[code].assign(reinterpret_cast<const char *>(&r), reinterpret_cast<const char *>(&r) + sizeof r);
    }
    template <class R> R Part(int32_t code) {
        R r;
        GetStylePart(code, &r);
        return r;
    }

    std::map<int32_t, std::vector<char>> parts;
    std::vector<int32_t> writes;

  private:
    static size_t SizeOf(int32_t code) {
        if (code & kStylePartLine)
            return sizeof(StyleLineRecord);
        if (code & kStylePartFont)
            return sizeof(StyleFontRecord);
        if (code & kStylePartBorder)
            return sizeof(StyleBorderRecord);
        return sizeof(StyleColorRecord);
    }
};

class StyleValuesTest : public ScriptHostTest {
  protected:
    void SetUp() override {
        ScriptHostTest::SetUp();
        CopyModules();
        StartWith(false);
        ASSERT_EQ(ScriptHostState(), kScriptHostRunning);
    }
    void TearDown() override {
        for (AScriptValue *value : values_)
            value->HandleEngineMessage(nullptr, ZS_MSG_DROP_REF, nullptr, nullptr);
        ScriptHostTest::TearDown();
    }
    std::vector<std::string> Run(const std::string &body, int boxes) {
        texts_.clear();
        AnswerBoxes(boxes);
        std::string path = testkit::TempDir() + "/main.zss";
        EXPECT_TRUE(testkit::WriteFile(path, "Sub Main\n" + body + "End Sub\n"));
        EXPECT_TRUE(RunScriptFileMain(path.c_str()));
        EXPECT_EQ(testkit::PendingResponses(), 0u);
        testkit::ClearResponses();
        return texts_;
    }
    // A value of class number on the owner, held by the test.
    AScriptValue *Value(uint16_t number, uint16_t code) {
        AScriptValue *value = NewStyleValue(number, &owner_, code);
        value->HandleEngineMessage(nullptr, ZS_MSG_ADD_REF, nullptr, nullptr);
        values_.push_back(value);
        return value;
    }
    static ZsValue Get(AScriptObject *object, int32_t id) {
        ZsValue out{};
        ZsPropertyRecord property{};
        property.member_id = id;
        property.value = &out;
        object->HandleEngineMessage(nullptr, ZS_MSG_PROP_GET, nullptr, &property);
        return out;
    }
    static void Set(AScriptObject *object, int32_t id, ZsValue value) {
        ZsPropertyRecord property{};
        property.member_id = id;
        property.value = &value;
        object->HandleEngineMessage(nullptr, ZS_MSG_PROP_SET, nullptr, &property);
        ZsValueClear(&value);
    }
    static ZsValue Long(int32_t v) {
        ZsValue cell{};
        SetScriptLong(&cell, v);
        return cell;
    }
    static ZsValue Object(ScriptObjectNode *object) {
        ZsValue cell{};
        SetScriptObject(&cell, object);
        return cell;
    }

    StyleOwner owner_;
    std::vector<AScriptValue *> values_;
};

// NEW Color clamps each component to 255; SetRGB and GetRGB take the
// packed form apart and back; the process colours follow from black.
TEST_F(StyleValuesTest, ColorNewRgbAndProcessColours) {
    auto texts = Run("Dim c As Color\n"
                     "Set c = NEW Color(300, -1, 128, 0)\n"
                     "MsgBox c.Red & \" \" & c.Green & \" \" & c.Blue & \" \" & c.Black & \" \" & c.Transparent\n"
                     "MsgBox c.SetRGB(33521728)\n"
                     "MsgBox c.Red & \" \" & c.Green & \" \" & c.Blue & \" \" & c.Transparent\n"
                     "MsgBox c.GetRGB\n"
                     "Set c = NEW Color(255, 0, 0)\n"
                     "MsgBox c.Cyan & \" \" & c.Magenta & \" \" & c.Yellow & \" \" & c.Black\n"
                     "Set d = NEW Color(255, 0, 0, 1)\n"
                     "MsgBox c.SameColor(d)\n"
                     "Set d = NEW Color(255, 0, 1)\n"
                     "MsgBox c.SameColor(d)\n"
                     "MsgBox c.Index & \" \" & c.Source\n",
                     8);
    EXPECT_EQ(texts, (std::vector<std::string>{"255 255 128 0 0", "-1", "255 128 64 1", "33521728", "0 255 255 0", "-1",
                                               "0", "0 0"}));
}

// An owned colour reads its owner afresh every time; SetRGB writes the
// owner's colour part, and SameColor ignores black and transparent.
TEST_F(StyleValuesTest, OwnedColorReadsAndWritesItsOwner) {
    const int32_t code = kStylePartColor | 7;
    owner_.Put(code, StyleColorRecord{10, 20, 30, 225, 0});
    AScriptValue *colour = Value(kScriptClassColor, 7);
    ZsValue first = Get(colour, 10006);
    EXPECT_EQ(ScriptCellNumber(&first), 10);
    owner_.Put(code, StyleColorRecord{40, 20, 30, 215, 0});
    ZsValue red = Get(colour, 10006);
    EXPECT_EQ(ScriptCellNumber(&red), 40);

    ZsValue cells[2] = {};
    cells[1] = Long(0x00102030);
    ZsCallRecord call{cells, 1, ZS_METHOD_FLAG | 10013, nullptr};
    colour->HandleEngineMessage(nullptr, ZS_MSG_METHOD, nullptr, &call);
    auto stored = owner_.Part<StyleColorRecord>(code);
    EXPECT_EQ(stored.red, 0x10);
    EXPECT_EQ(stored.green, 0x20);
    EXPECT_EQ(stored.blue, 0x30);
    EXPECT_EQ(stored.black, 255 - 0x30);
    EXPECT_EQ(owner_.writes, (std::vector<int32_t>{code}));
}

// Border: the width constants both ways, the pattern switching sides on
// and off, constants outside the lists writing nothing.
TEST_F(StyleValuesTest, BorderWidthPatternAndSides) {
    const int32_t code = kStylePartBorder | 5;
    owner_.Put(code, StyleBorderRecord{76, kStyleSideBaseline, 0, 0});
    AScriptValue *border = Value(kScriptClassBorder, 5);
    ZsValue width = Get(border, 11000);
    EXPECT_EQ(width.type, ZS_TYPE_CONSTANT);
    EXPECT_EQ(width.value.long_value, 0x3F100170);
    Set(border, 11000, Long(0x3F100170));
    EXPECT_EQ(owner_.Part<StyleBorderRecord>(code).width, 76);
    Set(border, 11000, Long(0x3F100174));
    EXPECT_EQ(owner_.Part<StyleBorderRecord>(code).width, 960);
    ZsValue read = Get(border, 11000);
    EXPECT_EQ(read.value.long_value, 0x3F100174);

    // Baseline alone counts as no sides: the pattern brings all four.
    owner_.Put(code, StyleBorderRecord{76, 0, 0, 0});
    Set(border, 11002, Long(0x3F000037));
    auto b = owner_.Part<StyleBorderRecord>(code);
    EXPECT_EQ(b.sides, kStyleFourSides);
    EXPECT_EQ(b.pattern, 4);
    Set(border, 11007, Long(-1));
    Set(border, 11002, Long(0x3F000031));
    b = owner_.Part<StyleBorderRecord>(code);
    EXPECT_EQ(b.sides, kStyleSideBaseline);
    EXPECT_EQ(b.pattern, 8);
    ZsValue top = Get(border, 11005), baseline = Get(border, 11007);
    EXPECT_EQ(ScriptCellNumber(&top), 0);
    EXPECT_EQ(ScriptCellNumber(&baseline), -1);

    const size_t writes = owner_.writes.size();
    struct Refused {
        int32_t id, value;
    } refused[] = {{11000, 0x3F100177}, {11000, 76}, {11002, 0x3F000030}, {11002, 0x3F00003B}};
    for (const Refused &r : refused)
        Set(border, r.id, Long(r.value));
    EXPECT_EQ(owner_.writes.size(), writes);
}

// Font: Size in twentieths, Bold as the weight with only the weight marked,
// the relief constants (an unknown one writes nothing), an unknown face
// (nothing marked as changed), and a Color of Nothing (nothing written).
TEST_F(StyleValuesTest, FontSizeWeightReliefAndFace) {
    const int32_t code = kStylePartFont | 3;
    StyleFontRecord start;
    start.size = 200;
    start.attributes = 7 << kStyleWeightShift | kStyleItalic;
    owner_.Put(code, start);
    AScriptValue *font = Value(kScriptClassFont, 3);

    ZsValue bold = Get(font, 11500);
    EXPECT_EQ(ScriptCellNumber(&bold), -1);
    ZsValue size{};
    SetScriptSingle(&size, 10.5f);
    Set(font, 11507, size);
    auto f = owner_.Part<StyleFontRecord>(code);
    EXPECT_EQ(f.size, 210);
    EXPECT_EQ(f.newSize, 210);
    ZsValue read = Get(font, 11507);
    EXPECT_EQ(read.type, ZS_TYPE_SINGLE);
    EXPECT_FLOAT_EQ(read.value.single, 10.5f);

    Set(font, 11500, Long(0));
    f = owner_.Part<StyleFontRecord>(code);
    EXPECT_EQ((f.attributes & kStyleWeightBits) >> kStyleWeightShift, 4);
    EXPECT_EQ(f.changeMask, kStyleChangedWeight);
    EXPECT_EQ(f.newSize, 0); // what the last write did not change is clear
    EXPECT_TRUE(f.attributes & kStyleItalic);

    struct Relief {
        int32_t constant;
        uint16_t bits, mask;
    } reliefs[] = {{0x3F100011, kStyleRelief1, kStyleRelief1},
                   {0x3F100012, kStyleRelief2, kStyleRelief2},
                   {0x3F100010, 0, kStyleRelief1 | kStyleRelief2}};
    for (const Relief &r : reliefs) {
        Set(font, 11516, Long(r.constant));
        f = owner_.Part<StyleFontRecord>(code);
        EXPECT_EQ(f.attributes & (kStyleRelief1 | kStyleRelief2), r.bits) << std::hex << r.constant;
        EXPECT_EQ(f.changeMask, r.mask) << std::hex << r.constant;
        ZsValue back = Get(font, 11516);
        EXPECT_EQ(back.value.long_value, r.constant);
    }

    size_t writes = owner_.writes.size();
    Set(font, 11516, Long(0x3F100013));
    EXPECT_EQ(owner_.writes.size(), writes);

    ZsValue face{};
    SetScriptText(&face, "No Such Face Anywhere");
    Set(font, 11504, face);
    f = owner_.Part<StyleFontRecord>(code);
    EXPECT_EQ(f.changeMask, 0);
    EXPECT_EQ(f.newTypeface, 0);

    writes = owner_.writes.size();
    Set(font, 11502, Object(nullptr));
    EXPECT_EQ(owner_.writes.size(), writes);
}

// A colour handed to a border, a font or a background lands on the
// owner's colour of that value; the Color a value reads is that colour.
TEST_F(StyleValuesTest, ColourOfValuesGoesToTheirColourCode) {
    struct Case {
        uint16_t number, ownerCode;
        int32_t colourId, colourCode;
    } cases[] = {
        {kScriptClassBorder, 5, 11001, kStylePartColor | kStyleBorderColor},
        {kScriptClassLineStyle, 5, 12501, kStylePartColor | kStyleLineColor},
        {kScriptClassFont, 3, 11502, kStylePartColor | 3},
        {kScriptClassBackground, 9, 10501, kStylePartColor | kStyleBackgroundColor},
    };
    for (const Case &c : cases) {
        AScriptValue *value = Value(c.number, c.ownerCode);
        auto *given = new AColorValue(1, 2, 3, 0);
        given->HandleEngineMessage(nullptr, ZS_MSG_ADD_REF, nullptr, nullptr);
        Set(value, c.colourId, Object(given));
        given->HandleEngineMessage(nullptr, ZS_MSG_DROP_REF, nullptr, nullptr);
        auto stored = owner_.Part<StyleColorRecord>(c.colourCode);
        EXPECT_EQ(stored.blue, 3) << c.number;
        ASSERT_FALSE(owner_.writes.empty());
        EXPECT_EQ(owner_.writes.back(), c.colourCode) << c.number;

        ZsValue read = Get(value, c.colourId);
        ASSERT_EQ(read.type & 0xFF, ZS_TYPE_OBJECT) << c.number;
        auto *colour = static_cast<AColorValue *>(read.value.object);
        ZsValue green = Get(colour, 10003);
        EXPECT_EQ(ScriptCellNumber(&green), 2) << c.number;
        colour->HandleEngineMessage(nullptr, ZS_MSG_DROP_REF, nullptr, nullptr);
    }
}

// Line style patterns: the dashes fold to 3, unknown constants are refused.
TEST_F(StyleValuesTest, LineStylePatterns) {
    const int32_t code = kStylePartLine | 5;
    AScriptValue *line = Value(kScriptClassLineStyle, 5);
    struct Case {
        int32_t written;
        uint16_t stored;
        int32_t read;
    } cases[] = {{0x3F000097, 0, 0x3F000097}, {0x3F00009B, 3, 0x3F00009A}, {0x3F000098, 4, 0x3F000098},
                 {0x3F00009E, 5, 0x3F00009E}, {0x3F00009F, 6, 0x3F00009F}, {0x3F100050, 7, 0x3F100050}};
    for (const Case &c : cases) {
        Set(line, 12502, Long(c.written));
        EXPECT_EQ(owner_.Part<StyleLineRecord>(code).pattern, c.stored) << std::hex << c.written;
        ZsValue read = Get(line, 12502);
        EXPECT_EQ(read.value.long_value, c.read) << std::hex << c.written;
    }
    Set(line, 12502, Long(0x3F000096));
    EXPECT_EQ(owner_.Part<StyleLineRecord>(code).pattern, 7);
}

// A border copied onto another owner takes its colour and its record to
// the target's code.
TEST_F(StyleValuesTest, BorderAssignedToAnotherOwner) {
    owner_.Put(kStylePartBorder | 5, StyleBorderRecord{320, kStyleSideTop, 2, 1});
    owner_.Put(kStylePartColor | kStyleBorderColor, StyleColorRecord{9, 8, 7, 246, 0});
    AScriptValue *border = Value(kScriptClassBorder, 5);
    StyleOwner target;
    border->AssignTo(&target, 6);
    auto b = target.Part<StyleBorderRecord>(kStylePartBorder | 6);
    EXPECT_EQ(b.width, 320);
    EXPECT_EQ(b.sides, kStyleSideTop);
    EXPECT_EQ(b.pattern, 2);
    EXPECT_EQ(target.Part<StyleColorRecord>(kStylePartColor | kStyleBorderColor).red, 9);
}

} // namespace
} // namespace scripthost_test
