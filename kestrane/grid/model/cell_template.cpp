#include "kestrane/grid/model/cell_template.h"

#include <cstring>

#include "kestrane/formview/fieldbox.h"
#include "kestrane/formview/kinds.h"
#include "kestrane/formview/pictplus.h"
#include "kestrane/grid/model/axes.h"
#include "kestrane/grid/model/items.h"
#include "kestrane/objects/geometry.h"
#include "kestrane/objects/object.h"
#include "kestrane/objects/object_kinds.h"
#include "kestrane/objects/text_object.h"
#include "kestrane/viewsvc/zoom.h"
#include "platform/kernel/memory.h"

namespace {

// A grid item's size in design-object units: item sizes count the zoom
// divisor's units to a pixel, design objects 16.
int32_t ToObjectUnits(int32_t n) { return int32_t(int64_t(n) * kDocUnitsPerPixel / ZoomDivisor()); }
// The flag bits that come from the column's list flags.
constexpr uint16_t kTemplateListBits = kTemplateList20 | kTemplateList40 | kTemplateList10;

struct TemplateState {
    DesignObject object{};
    int32_t lengthLimit = 0;
    bool made = false;
};

TemplateState &Template() {
    static TemplateState state;
    return state;
}

// Message 1 of the kind with its own create record; 0 when it failed.
ObjectResult CreateTemplate(DesignObject *o, uint16_t kind, const RECT &rect, FieldID field, const char *heading) {
    switch (kind) {
    case ObjText: {
        CreateRecord record{};
        record.rect = rect;
        record.styleRef = kNoStyleRef;
        TextCreate create{&record, heading ? heading : ""};
        return SendObjectMessage(o, ObjMsgCreate, kTextCreateWithText, reinterpret_cast<uintptr_t>(&create));
    }
    case ObjPictPlus: {
        PicturePlusCreateSpec spec;
        spec.field = field;
        spec.rect = rect;
        return SendObjectMessage(o, ObjMsgCreate, 0, reinterpret_cast<uintptr_t>(&spec));
    }
    default: {
        FieldBoxCreateSpec spec;
        spec.field = field;
        spec.text = "";
        spec.rect = rect;
        spec.labelBits = 0; // a cell shows no label
        return SendObjectMessage(o, ObjMsgCreate, 0, reinterpret_cast<uintptr_t>(&spec));
    }
    }
}

} // namespace

uint16_t GetCellTemplateFlags(VItem *item, VAxis *axis) {
    if (!item)
        return 0;
    uint16_t flags = 0;
    switch (item->flags & kItemTypeClassMask) {
    case kItemTypePicture:
        flags = kTemplatePictureBase;
        break;
    case kItemTypeTextBlock:
        flags = kTemplateTextBlock;
        break;
    default:
        break;
    }
    if (item->flags & kItemListFromField20)
        flags |= kTemplateList20;
    if (item->flags & kItemListFromField40)
        flags |= kTemplateList40;
    if (item->flags & kItemListFromField10)
        flags |= kTemplateList10;
    const VCellFormat *format = item->GetCellFormat() ? item->GetCellFormat() : axis ? &axis->cellFormat : nullptr;
    if (format && format->HasLineColour()) {
        flags |= kTemplateLineLeft | kTemplateLineRight;
        if (axis && axis->FirstItem() == item)
            flags &= uint16_t(~kTemplateLineLeft);
        if (axis && axis->LastItem() == item)
            flags &= uint16_t(~kTemplateLineRight);
    }
    return flags;
}

DesignObject *CellTemplate() { return &Template().object; }

int32_t CellTemplateLengthLimit() { return Template().lengthLimit; }

void DestroyCellTemplate() {
    TemplateState &t = Template();
    if (!t.made)
        return;
    t.made = false;
    // The kind data goes back with the join's sub-heap.
    SendObjectMessage(&t.object, ObjMsgDestroy, 0, 0);
    t.object.kindData = 0;
    t.object.proc = nullptr;
    t.lengthLimit = 0;
}

DesignObject *VColumn::MakeCellTemplate(VAxis *axis, int32_t maxLength, int32_t forHeader) {
    if (!forHeader && fieldId == 0)
        return nullptr;
    DestroyCellTemplate();
    AJoin *join = CurrentJoin();
    uint16_t kind = ObjText;
    if (!forHeader)
        kind = join && fieldId != kNoFieldId && JoinGetFieldType(join, fieldId) == kGridTypePicture ? ObjPictPlus
                                                                                                    : ObjTableField;
    TemplateState &t = Template();
    t.object = DesignObject{};
    t.object.prevTab = kNotInTabOrder;
    t.object.styleRef = kNoStyleRef;
    SetObjectKindProc(kind, &t.object);
    RECT rect{0, 0, ToObjectUnits(size), 0};
    if (forHeader)
        rect.bottom = ToObjectUnits(headerExtent ? headerExtent : axis ? axis->HeaderSize() : 0);
    if (!CreateTemplate(&t.object, kind, rect, fieldId, forHeader ? GetHeading() : nullptr)) {
        t.object = DesignObject{};
        return nullptr;
    }
    t.made = true;
    t.lengthLimit = forHeader ? 0 : maxLength ? maxLength : kCellTemplateDefaultLength;
    const VCellFormat *format = forHeader ? GetEffectiveHeaderFormat(axis)
                                          : (cellFormat ? cellFormat.get()
                                             : axis     ? &axis->cellFormat
                                                        : nullptr);
    if (format)
        t.object.style = format->style;
    if (forHeader)
        return &t.object;
    uint16_t flagWord = GetCellTemplateFlags(this, axis);
    if (kind != ObjTableField)
        flagWord &= uint16_t(~kTemplateListBits);
    if (kind == ObjTableField && list) {
        flagWord |= uint16_t(list->listFlags & kColumnListOwnFlag);
        for (uint32_t i = 0; i < 4; ++i)
            SetFieldDataWord(&t.object, kFbListFieldIds + 4 * i, list->fields[i]);
        if (HGLOBAL values = CopyValueBlock(list->values))
            SetFieldDataWord(&t.object, kFbValueList, values.Value());
    }
    t.object.flags = flagWord;
    // Numbers stand right unless the format says where.
    if (format && !(format->flags & kFmtExplicitAlign) && (flags & kItemTypeClassMask) == kItemTypeNumber)
        t.object.style.font.fontFlags = uint16_t((t.object.style.font.fontFlags & ~kAlignHorizontalMask) | kAlignRight);
    return &t.object;
}
