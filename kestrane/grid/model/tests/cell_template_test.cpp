// Cell templates of grid columns and the object commands of display items,
// over the model's document of three records.
#include <cstring>
#include <memory>

#include "kestrane/dbcore/records/record_edit.h"
#include "kestrane/formview/fieldbox.h"
#include "kestrane/formview/kinds.h"
#include "kestrane/grid/model/cell_template.h"
#include "kestrane/grid/model/tests/grid_fixture.h"
#include "kestrane/objects/object.h"
#include "kestrane/objects/object_kinds.h"
#include "kestrane/res/kestrane_commands.h"
#include "platform/kernel/memory.h"

namespace grid_test {
namespace {

using CellTemplates = GridDocumentTest;

std::vector<VItem *> ItemsOf(VListAxis &axis) { return {axis.items.begin(), axis.items.end()}; }

constexpr uint32_t kGrey = 0x00808080;

TEST_F(CellTemplates, FlagsFromTypeClassListFlagsAndSeparatorLines) {
    struct Case {
        const char *what;
        uint16_t itemFlags;
        bool axisLine; // the axis's default cell format has a line colour
        int ownLine;   // -1 no own format, 0 own without a line, 1 with one
        int place;     // 0 first, 1 middle, 2 last item of three
        uint16_t expected;
    };
    const Case cases[] = {
        {"picture", kItemTypePicture, false, -1, 1, kTemplatePictureBase},
        {"text block with the default list flags", kItemTypeTextBlock | kItemListFromField20 | kItemListFromField40,
         false, -1, 1, 0x0400 | 0x0100 | 0x0200},
        {"list flag 0x10", kItemListFromField10, false, -1, 1, 0x0800},
        {"line, middle item", 0, true, -1, 1, 0x000C},
        {"line, first item", 0, true, -1, 0, 0x0008},
        {"line, last item", 0, true, -1, 2, 0x0004},
        {"own format without a line", 0, true, 0, 1, 0},
        {"own format with a line", kItemTypeNumber, false, 1, 1, 0x000C},
    };
    for (const Case &c : cases) {
        VListAxis axis;
        VItem *items[3];
        for (VItem *&item : items) {
            item = new VItem(900);
            axis.AppendOutermost(item);
        }
        VItem *item = items[c.place];
        item->flags = c.itemFlags;
        if (c.axisLine)
            axis.cellFormat.style.lineColour = kGrey;
        if (c.ownLine >= 0) {
            auto *own = new VCellFormat();
            own->style.lineColour = c.ownLine ? kGrey : kColourNone;
            item->SetCellFormat(own);
        }
        EXPECT_EQ(GetCellTemplateFlags(item, &axis), c.expected) << c.what;
    }
    // A single item is both the first and the last: no line of its own.
    VListAxis one;
    one.cellFormat.style.lineColour = kGrey;
    VItem *only = new VItem(900);
    one.AppendOutermost(only);
    EXPECT_EQ(GetCellTemplateFlags(only, &one), 0);
}

TEST_F(CellTemplates, CellsGetAFieldBoxOfTheColumnsFieldFormatAndList) {
    VListAxis columns(std::vector<FieldID>{kNum, kName, kNotes});
    std::vector<VItem *> items(columns.items.begin(), columns.items.end());
    auto *format = new VCellFormat();
    format->style.fillColour = 0x00112233;
    format->style.font.fontFlags = kAlignCentre; // not explicit
    items[0]->SetCellFormat(format);

    DesignObject *t = items[0]->MakeCellTemplate(&columns, 0, 0);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t, CellTemplate());
    EXPECT_EQ(SendObjectMessage(t, ObjMsgGetKind, 0, 0), ObjTableField);
    EXPECT_EQ(SendObjectMessage(t, ObjMsgFieldRef, kMsgQuery, 0), ObjectResult(kNum));
    EXPECT_EQ(CellTemplateLengthLimit(), kCellTemplateDefaultLength);
    EXPECT_EQ(t->rect.right - t->rect.left, items[0]->size * 16 / ZoomDivisor());
    EXPECT_EQ(t->style.fillColour, 0x00112233u);
    // A number without explicit alignment stands right; the column's list
    // flags are in the flag word, but without list fields or values the
    // template reports no list.
    EXPECT_EQ(t->style.font.fontFlags & kAlignHorizontalMask, kAlignRight);
    EXPECT_EQ(t->flags, 0x0300);
    EXPECT_EQ(GetFieldObjectListKind(t), 0u);

    // Explicit alignment stays; the length limit is the one asked for.
    format->flags |= kFmtExplicitAlign;
    t = items[0]->MakeCellTemplate(&columns, 3200, 0);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->style.font.fontFlags & kAlignHorizontalMask, kAlignCentre);
    EXPECT_EQ(CellTemplateLengthLimit(), 3200);

    // A memo column: the text-block base.
    t = items[2]->MakeCellTemplate(&columns, 0, 0);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->flags & 0x0400, 0x0400);

    // List settings: the list fields, the flag bit and a copy of the values.
    auto *column = static_cast<VColumn *>(items[1]);
    const FieldID listFields[4] = {kName, kNum, kNoFieldId, kNoFieldId};
    HGLOBAL values = GlobalAlloc(GMEM_MOVEABLE, 8);
    column->list = std::make_unique<VColumnList>(listFields, values, 0);
    column->list->listFlags |= 0x10;
    t = column->MakeCellTemplate(&columns, 0, 0);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(FieldDataWord(t, kFbListFieldIds), kName);
    EXPECT_EQ(FieldDataWord(t, kFbListFieldIds + 4), kNum);
    EXPECT_EQ(FieldDataWord(t, kFbListFieldIds + 8), kNoFieldId);
    EXPECT_NE(FieldDataWord(t, kFbValueList), 0u);
    EXPECT_NE(HGLOBAL::FromValue(FieldDataWord(t, kFbValueList)), values);
    EXPECT_EQ(t->flags & 0x0010, 0x0010);
    EXPECT_EQ(GetFieldObjectListKind(t), 0x0300u);

    // Ending it leaves no procedure; the column's own list is untouched.
    DestroyCellTemplate();
    EXPECT_EQ(CellTemplate()->proc, nullptr);
    EXPECT_EQ(column->list->values, values);
}

TEST_F(CellTemplates, HeadersGetATextObjectAndFieldIdZeroNoCellTemplate) {
    VListAxis columns(std::vector<FieldID>{kName});
    DesignObject *t = columns.FirstItem()->MakeCellTemplate(&columns, 0, 1);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(SendObjectMessage(t, ObjMsgGetKind, 0, 0), ObjText);
    EXPECT_EQ(CellTemplateLengthLimit(), 0);
    EXPECT_EQ(t->style.font.height, columns.headerFormat.style.font.height);

    // Field id 0: no template for its cells (and the one made stays ended).
    VColumn zero(0, "Zero", 900);
    EXPECT_EQ(zero.MakeCellTemplate(&columns, 0, 0), nullptr);
    // Without a field: no-field flag, empty text, no type class; its cells
    // still get a field box (of no field).
    VColumn none(kNoFieldId, "None", 900);
    EXPECT_TRUE(none.flags & kItemNoField);
    ASSERT_NE(none.GetText(), nullptr);
    EXPECT_STREQ(none.GetText(), "");
    EXPECT_EQ(none.flags & kItemTypeClassMask, 0);
    t = none.MakeCellTemplate(&columns, 0, 0);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(SendObjectMessage(t, ObjMsgFieldRef, kMsgQuery, 0), ObjectResult(kNoFieldId));
    // A plain item makes none.
    VItem plain(900);
    EXPECT_EQ(plain.MakeCellTemplate(&columns, 0, 0), nullptr);
    DestroyCellTemplate();
}

// A picture field's cells get a picture field object, without the list
// bits; object commands on them go to the display template, which has no
// frame, fill or shadow.
TEST_F(CellTemplates, PictureCellsGetAPictureFieldAndTheDisplayTemplate) {
    AFieldEntry *notes = JoinGetField(join_, kNotes);
    ASSERT_TRUE(notes);
    notes->desc.type = kFieldMemo2;
    VListAxis columns(std::vector<FieldID>{kNotes});
    VItem *column = columns.FirstItem();
    ASSERT_EQ(column->flags & kItemTypeClassMask, kItemTypePicture);
    column->SetCellFormat(new VCellFormat());
    column->GetCellFormat()->style.lineColour = kGrey;
    DesignObject *t = column->MakeCellTemplate(&columns, 0, 0);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(SendObjectMessage(t, ObjMsgGetKind, 0, 0), ObjPictPlus);
    // One column is the first and the last: both line bits come off, the
    // base's 0x0004 with them.
    EXPECT_EQ(t->flags, kTemplatePictureBase & ~kTemplateLineLeft);
    EXPECT_EQ(t->style.lineColour, kGrey);
    DestroyCellTemplate();

    VRecordAxis rows(300);
    FakeView view;
    view.columns = &columns;
    view.rows = &rows;
    std::unique_ptr<VPos> at(columns.PositionAt(0)->Clone());
    std::unique_ptr<VPos> row(rows.PositionAt(0)->Clone());
    VDisplayItem item;
    item.currentColumn = at.get();
    item.currentRow = row.get();
    CellTemplateRequest request;
    EXPECT_EQ(item.DoObjectCommand(&view, kObjectCommandTemplate, reinterpret_cast<uintptr_t>(&request), nullptr), 0);
    EXPECT_EQ(request.templ.flags, kTemplatePictureBase);
    EXPECT_EQ(request.templ.style.lineColour, kColourNone);
    EXPECT_EQ(request.templ.style.fillColour, kColourNone);
    EXPECT_EQ(CellTemplate()->proc, nullptr); // the column's own template was not made
    notes->desc.type = kFieldMemo;
}

TEST_F(CellTemplates, ObjectCommandsReachTheColumnsTemplate) {
    VListAxis columns(std::vector<FieldID>{kNum, kName});
    VRecordAxis rows(300);
    FakeView view;
    view.columns = &columns;
    view.rows = &rows;
    std::unique_ptr<VPos> column(columns.PositionAt(1)->Clone());
    std::unique_ptr<VPos> row(rows.PositionAt(1)->Clone()); // Bob's record
    VDisplayItem item;
    item.currentColumn = column.get();
    item.currentRow = row.get();

    // 87: a detached copy of the template and of the row's record, answer
    // 0; the template is ended.
    ItemsOf(columns)[1]->SetCellFormat(new VCellFormat());
    ItemsOf(columns)[1]->GetCellFormat()->style.fillColour = 0x00445566;
    AJoinRecord *copy = NewViewRecord();
    ASSERT_NE(copy, nullptr);
    CellTemplateRequest request;
    request.record = copy;
    EXPECT_EQ(item.DoObjectCommand(&view, kObjectCommandTemplate, reinterpret_cast<uintptr_t>(&request), nullptr), 0);
    EXPECT_EQ(request.templ.proc, nullptr);
    EXPECT_EQ(request.templ.kindData, 0u);
    EXPECT_EQ(request.templ.style.fillColour, 0x00445566u);
    EXPECT_EQ(request.templ.rect.right - request.templ.rect.left, ItemsOf(columns)[1]->size * 16 / ZoomDivisor());
    EXPECT_EQ(CellTemplate()->proc, nullptr);
    char name[32] = {};
    GetFieldText(name, sizeof name, kName, 0, copy);
    EXPECT_STREQ(name, "Bob\tTab");
    FreeIfSet(copy);

    // 39 runs on the document's current record: none, no answer.
    doc_.editState.record = nullptr;
    EXPECT_EQ(item.DoObjectCommand(&view, ObjMsgCommandState, IDM_SUMMARY_FIRST, nullptr), 0);
    AJoinRecord *current = NewViewRecord();
    ASSERT_NE(current, nullptr);
    doc_.editState.record = current;
    EXPECT_EQ(item.DoObjectCommand(&view, ObjMsgCommandState, IDM_SUMMARY_FIRST, nullptr), 1);
    EXPECT_EQ(CellTemplate()->proc, nullptr); // ended after the command

    // Another code runs with the row's record as the current one, which is
    // put back afterwards.
    EXPECT_EQ(item.DoObjectCommand(&view, ObjMsgFieldRef, kMsgQuery, nullptr), ObjectResult(kName));
    EXPECT_EQ(doc_.editState.record, current);
    doc_.editState.record = nullptr;
    FreeIfSet(current);

    // No column at the cell: nothing runs.
    VDisplayItem lost;
    EXPECT_EQ(lost.DoObjectCommand(&view, ObjMsgFieldRef, kMsgQuery, nullptr), 0);
}

bool SameBytes(HGLOBAL a, HGLOBAL b) {
    if (!a || !b || GlobalSize(a) != GlobalSize(b))
        return false;
    const bool same = std::memcmp(GlobalLock(a), GlobalLock(b), GlobalSize(a)) == 0;
    GlobalUnlock(a);
    GlobalUnlock(b);
    return same;
}

// A column takes a field box's list behaviour into its flags (list kind
// 0x300 gives 0x6000, option bit 0x01 0x2000, 0x08 0x1000, earlier ones
// cleared), and its list settings when the box has a value block or a list
// field; another object gives an empty list.
TEST_F(CellTemplates, AColumnTakesItsListFromAFieldBox) {
    struct Case {
        const char *what;
        uint16_t listKind;
        bool ownValues;
        FieldID listField;
        uint8_t options;
        int32_t flagsOnly;
        uint16_t expectedFlags;
        bool newList;
    } cases[] = {
        {"list box with its own values", kFieldListKind, true, kNoField, 0, 0, 0x6000, true},
        {"combo box over a field, option 0x01", kFieldListCombo, false, kNum, 0x01, 0, 0x2000, true},
        {"no list, option 0x08", 0, false, kNoField, 0x08, 0, 0x1000, false},
        {"flags only", kFieldListKind, true, kNoField, 0, 1, 0x6000, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        DesignObject box{};
        box.styleRef = kNoStyleRef;
        SetObjectKindProc(ObjField, &box);
        FieldBoxCreateSpec spec;
        spec.field = kName;
        spec.text = "";
        spec.rect = RECT{0, 0, 2000, 300};
        spec.labelBits = 0;
        ASSERT_TRUE(SendObjectMessage(&box, ObjMsgCreate, 0, reinterpret_cast<uintptr_t>(&spec)));
        const uint32_t ids[4] = {c.listField, kNoField, kNoField, kNoField};
        SetFieldObjectValueList(&box, c.listField != kNoField ? ids : nullptr,
                                c.ownValues ? TwoListValues() : HGLOBAL());
        box.flags = uint16_t((box.flags & ~kFieldListKind) | c.listKind | kColumnListOwnFlag);
        box.flags2 = (box.flags2 & ~0xFFu) | c.options;

        VColumn column(kName, "NAME", 900);
        column.flags = kItemListFromField10 | kItemListFromField20 | kItemListFromField40;
        auto *before = new VColumnList(nullptr, HGLOBAL(), 1);
        column.list.reset(before);
        column.SetListFromFieldObject(&box, c.flagsOnly);
        EXPECT_EQ(column.flags & 0x7000, c.expectedFlags);
        ASSERT_TRUE(column.list);
        EXPECT_EQ(column.list.get() != before, c.newList);
        if (c.newList) {
            const VColumnList &list = *column.list;
            EXPECT_EQ(list.listFlags, uint32_t(c.listKind | kColumnListOwnFlag));
            EXPECT_EQ(list.fields[0], c.listField);
            EXPECT_EQ(list.fields[3], kNoField);
            HGLOBAL own;
            GetFieldObjectValueList(&box, nullptr, &own);
            EXPECT_EQ(bool(list.values), c.ownValues);
            if (c.ownValues) {
                EXPECT_NE(list.values, own); // a copy: the box keeps its own
                EXPECT_TRUE(SameBytes(list.values, own));
            }
        }
        SendObjectMessage(&box, ObjMsgDestroy, 0, 0);
    }
    // A text object is no list field: its list settings are empty.
    DesignObject text{};
    text.styleRef = kNoStyleRef;
    SetObjectKindProc(ObjText, &text);
    VColumnList none(&text);
    EXPECT_EQ(none.listFlags, 0u);
    EXPECT_EQ(none.fields[0], kNoFieldId);
    EXPECT_FALSE(none.values);
    VColumnList nothing(static_cast<DesignObject *>(nullptr));
    EXPECT_EQ(nothing.listFlags, 0u);
}

} // namespace
} // namespace grid_test
