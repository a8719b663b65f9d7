// What the selected design objects share: the agreement of their flag
// words, styles and fonts, a group's own agreement, the area's values with
// nothing selected, and changes applied to all at once.
#include <gtest/gtest.h>

#include "kestrane/formview/design_common.h"
#include "kestrane/formview/tests/design_view_fixture.h"
#include "kestrane/objects/defproc.h"

namespace {

using namespace design_fixture;

// A group stand-in: kind 102, flags 0x0001, and for the mask query (data
// 1) an agreement that leaves out bit 0x0010.
ObjectResult GroupLikeProc(DesignObject *o, uint16_t message, uint32_t flags, uintptr_t data) {
    if (message == ObjMsgGetKind)
        return ObjGroup;
    if (message == ObjMsgFlags && (flags & kMsgQuery))
        return data == 1 ? 0xFFEF : o->flags;
    return DefaultObjectProc(o, message, flags, data);
}

// A rectangle that has a font (shapes have none): it answers the font
// query as text objects do, height then typeface and flags.
ObjectResult FontedRectProc(DesignObject *o, uint16_t message, uint32_t flags, uintptr_t data) {
    if (message == ObjMsgFont && (flags & kMsgQuery) && data) {
        auto *words = reinterpret_cast<uint32_t *>(data);
        words[0] = uint32_t(o->style.font.height);
        words[1] = uint32_t(o->style.font.typeface) | uint32_t(o->style.font.fontFlags) << 16;
        return 1;
    }
    return RectObjectProc(o, message, flags, data);
}

class DesignCommonTest : public DesignViewTest {
  protected:
    uint16_t Last() { return view_.objectTable->lastObject; }
    uint16_t AddSelected(int left, uint16_t flags, int32_t fontHeight = 10, uint16_t typeface = 1) {
        const uint16_t i = Add(left, 10, left + 20, 30);
        ObjectAt(i)->flags = flags;
        ObjectAt(i)->style.font = FontSpec{fontHeight, typeface, 0};
        ObjectAt(i)->proc = FontedRectProc;
        SelectDesignObject(i, kSelectAdd);
        return i;
    }
};

TEST_F(DesignCommonTest, NothingSelectedAnswersZeroEverywhere) {
    Add(10, 10, 30, 30);
    uint16_t v16 = 7, m16 = 7;
    uint32_t v32 = 7, m32 = 7;
    EXPECT_EQ(SelectionCommonFlags(&v16, &m16, Last()), 0);
    EXPECT_EQ(v16 | m16, 0);
    EXPECT_EQ(SelectionCommonExtFlags(&v32, &m32, Last()), 0);
    EXPECT_EQ(v32 | m32, 0u);
    EXPECT_EQ(SelectionCommonAttr41(&v16, &m16, Last()), 0);
    EXPECT_EQ(SelectionCommonAttr96(&v32, &m32, Last()), 0);
    ObjectDrawStyle style{};
    style.lineColour = 5;
    StyleAgreement agree{};
    EXPECT_EQ(SelectionCommonDrawStyle(&style, &agree, Last(), ObjMsgDrawStyle), 0);
    EXPECT_EQ(style.lineColour, 0u);
    FontSpec font{3, 3, 3}, fontAgree{3, 3, 3};
    EXPECT_EQ(SelectionCommonFont(&font, &fontAgree, false, Last()), 0);
    EXPECT_EQ(font.height, 0);
    EXPECT_EQ(fontAgree.fontFlags, 0);
    EXPECT_EQ(SelectionCommonWord(Last(), 0), 0);
    int differs = 5;
    EXPECT_EQ(SelectionCommonAttr124(&v32, &differs, Last()), 0);
    EXPECT_EQ(differs, 0);
    int32_t ref = 0;
    SelectionCommonStyleRef(&ref);
    EXPECT_EQ(ref, kNoStyleRef);
    EXPECT_EQ(FirstSelectedObject(nullptr), 0);
    EXPECT_FALSE(SelectionHasGroup());
}

TEST_F(DesignCommonTest, FlagsAgreeWhereEveryObjectHasTheFirstsValue) {
    const uint16_t a = AddSelected(10, 0x0103);
    AddSelected(40, 0x0101);
    const uint16_t c = AddSelected(70, 0x0901);
    uint16_t value = 0, mask = 0;
    ASSERT_EQ(SelectionCommonFlags(&value, &mask, Last()), 1);
    EXPECT_EQ(value, 0x0901) << "the first answering object is the front-most";
    EXPECT_EQ(mask, uint16_t(~0x0802));
    EXPECT_EQ(FirstSelectedObject(nullptr), c);
    // A group narrows the agreement with its own mask, even alone.
    DeselectAllObjects();
    ObjectAt(a)->proc = GroupLikeProc;
    SelectDesignObject(a, 0);
    ASSERT_EQ(SelectionCommonFlags(&value, &mask, Last()), 1);
    EXPECT_EQ(value, 0x0103);
    EXPECT_EQ(mask, 0xFFEF);
    EXPECT_TRUE(SelectionHasGroup());
    ObjectAt(a)->proc = FontedRectProc;
}

TEST_F(DesignCommonTest, FontKeepsItsMarksOnceTwoDiffer) {
    AddSelected(10, 0, 10, 1);
    AddSelected(40, 0, 12, 2);
    AddSelected(70, 0, 10, 1);
    FontSpec value{}, agree{};
    ASSERT_EQ(SelectionCommonFont(&value, &agree, false, Last()), 1);
    EXPECT_EQ(value.height, -1);
    EXPECT_EQ(value.typeface, kNoTypeface);
    EXPECT_EQ(agree.height, 0);
    EXPECT_EQ(agree.typeface, 0);
    EXPECT_EQ(agree.fontFlags, 0xFFFF) << "the flags agree";
}

TEST_F(DesignCommonTest, FlagChangesGoToEveryObjectOrToTheSelectedStrip) {
    const uint16_t a = AddSelected(10, 0x0011), b = AddSelected(40, 0x0100);
    SetSelectionFlags(0x0006, 0x0017, Last());
    EXPECT_EQ(ObjectAt(a)->flags, 0x0006);
    EXPECT_EQ(ObjectAt(b)->flags, 0x0106);

    // Nothing selected, the top strip selected: its container's flag word
    // changes, and no object's.
    DeselectAllObjects();
    PanelContainer strips[4] = {};
    view_.areaContainers = strips;
    view_.viewFlags = 0x0008;
    view_.areaRect[0] = RECT{0, 0, kWidth * 16, 400};
    view_.areaRect[1] = RECT{0, 4000, kWidth * 16, 4800};
    view_.bodyRect = root_->rect = RECT{0, 400, kWidth * 16, 4000};
    RecomputeViewLayout(&view_);
    SelectTopStrip();
    strips[0].layout = 0x00010001;
    SetSelectionFlags(0x2000, 0x2001, Last());
    EXPECT_EQ(strips[0].layout, 0x00012000u) << "only the low half, only the mask's bits";
    EXPECT_EQ(ObjectAt(a)->flags, 0x0006);
    uint16_t value = 0, mask = 0;
    EXPECT_EQ(SelectionCommonFlags(&value, &mask, Last()), 1);
    EXPECT_EQ(value, 0x2000);
    EXPECT_EQ(mask, 0xFFFF);
    view_.areaContainers = nullptr;
}

} // namespace
