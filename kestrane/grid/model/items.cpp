#include "kestrane/grid/model/items.h"

#include <cstring>
#include <memory>
#include <new>

#include "kestrane/dbcore/records/join_record.h"
#include "kestrane/formview/fieldbox.h"
#include "kestrane/grid/model/axes.h"
#include "kestrane/grid/model/positions.h"
#include "kestrane/objects/object.h"
#include "kestrane/objects/object_kinds.h"
#include "kestrane/viewsvc/docdata.h"
#include "platform/kernel/memory.h"

namespace {

constexpr int32_t kFieldNameWork = 256;
constexpr uint8_t kOptionRawSizes = 0x08; // document option: sizes are not rounded
constexpr uint16_t kModeNoRounding = kModePreview;
constexpr uint16_t kModeCapSizes = kModeListLayout;

int32_t RoundToPixels(int32_t n) {
    const int32_t d = ZoomDivisor();
    return (n + d / 2) / d * d;
}

// Reads a typed format value into slot: only the two format classes (or
// none) are accepted there.
int32_t ReadFormatValue(ATypedArchive &ar, std::unique_ptr<VCellFormat> *slot) { return ReadOptionalValue(ar, slot); }

} // namespace

HGLOBAL CopyValueBlock(HGLOBAL source) {
    if (!source)
        return nullptr;
    const SIZE_T n = GlobalSize(source);
    HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE, n ? n : 1);
    if (!copy)
        return nullptr;
    const void *from = GlobalLock(source);
    void *to = GlobalLock(copy);
    if (from && to && n)
        std::memcpy(to, from, n);
    GlobalUnlock(copy);
    GlobalUnlock(source);
    return copy;
}

uint16_t TypeClassOfFieldType(uint16_t type) {
    switch (type) {
    case kGridTypeNumber:
        return kItemTypeNumber;
    case kGridTypeTextBlock:
        return kItemTypeTextBlock;
    case kGridTypePicture:
        return kItemTypePicture;
    default:
        return 0;
    }
}

VItem::VItem(const VItem &other)
    : VObject(), ATypedObject(), extra(other.extra), headerExtent(other.headerExtent), size(other.size),
      flags(other.flags) {
    if (other.headerFormat)
        headerFormat.reset(other.headerFormat->Clone());
    if (other.cellFormat)
        cellFormat.reset(other.cellFormat->Clone());
}

int32_t VItem::Write(ATypedArchive &ar) const {
    ar.WriteShort(extra);
    ar.WriteShort(headerExtent);
    ar.WriteValue(headerFormat.get());
    ar.WriteValue(cellFormat.get());
    ar.WriteLong(size);
    ar.WriteWord(flags);
    return ar.Status();
}

int32_t VItem::ReadItemPart(ATypedArchive &ar) {
    ar.ReadShort(&extra);
    ar.ReadShort(&headerExtent);
    if (int32_t rc = ar.Status())
        return rc;
    if (int32_t rc = ReadFormatValue(ar, &headerFormat))
        return rc;
    if (int32_t rc = ReadFormatValue(ar, &cellFormat))
        return rc;
    ar.ReadLong(&size);
    ar.ReadWord(&flags);
    return ar.Status();
}

int32_t VItem::GetSize() const {
    const DocumentData *doc = Doc();
    if (doc && (doc->displayFlags & kOptionRawSizes))
        return size;
    return RoundToPixels(size);
}

int32_t VItem::GetDrawSize() const {
    const DocumentData *doc = Doc();
    int32_t n = doc && (doc->modeWord & kModeNoRounding) ? size : RoundToPixels(size);
    if (doc && (doc->modeWord & kModeCapSizes) && n > kDrawSizeCap)
        n = kDrawSizeCap;
    return n;
}

void VItem::GetFieldName(char *buffer, int32_t length) const {
    if (buffer && length > 0)
        buffer[0] = '\0';
}

VCellFormat *VItem::GetEffectiveHeaderFormat(VAxis *axis) const {
    if (headerFormat)
        return headerFormat.get();
    return axis ? &axis->headerFormat : nullptr;
}

VColumnList::VColumnList(const FieldID *given, HGLOBAL block, int32_t kind)
    : listFlags(kind ? 0x100u : 0x300u), values(block) {
    if (given)
        for (int i = 0; i < 4; ++i)
            fields[i] = given[i];
}

void VColumn::SetListFromFieldObject(DesignObject *fieldObject, int32_t flagsOnly) {
    if (!fieldObject)
        return;
    flags &= uint16_t(~(kItemListFromField10 | kItemListFromField20 | kItemListFromField40));
    if ((GetFieldObjectListKind(fieldObject) & kFieldListKind) == kFieldListKind)
        flags |= kItemListFromField20 | kItemListFromField40;
    // A field box's option byte is the low byte of its second flag word.
    const uint8_t options = uint8_t(fieldObject->flags2);
    if (options & 0x01)
        flags |= kItemListFromField20;
    if (options & 0x08)
        flags |= kItemListFromField10;
    if (flagsOnly)
        return;
    uint32_t ids[4] = {kNoField, kNoField, kNoField, kNoField};
    HGLOBAL block;
    GetFieldObjectValueList(fieldObject, ids, &block);
    if (block || ids[0] != kNoField)
        list = std::make_unique<VColumnList>(fieldObject);
}

VColumnList::VColumnList(DesignObject *fieldObject) {
    // Only a field box has list settings.
    if (!fieldObject || !fieldObject->proc || SendObjectMessage(fieldObject, ObjMsgGetKind, 0, 0) != ObjField)
        return;
    uint32_t ids[4] = {kNoField, kNoField, kNoField, kNoField};
    HGLOBAL block;
    GetFieldObjectValueList(fieldObject, ids, &block);
    listFlags = fieldObject->flags & (kFieldListKind | kColumnListOwnFlag);
    for (int i = 0; i < 4; ++i)
        fields[i] = ids[i];
    values = CopyValueBlock(block);
}

VColumnList::VColumnList(const VColumnList &other)
    : ATypedObject(), listFlags(other.listFlags), values(CopyValueBlock(other.values)) {
    for (int i = 0; i < 4; ++i)
        fields[i] = other.fields[i];
}

VColumnList::~VColumnList() {
    if (values)
        GlobalFree(values);
}

int32_t VColumnList::Write(ATypedArchive &ar) const {
    ar.WriteDword(listFlags);
    for (FieldID f : fields)
        ar.WriteDword(f);
    // A nonzero word tells that a block follows. (It once held the block's
    // handle; a run-time handle would make equal grids store different
    // bytes, so 1 stands for "present".)
    ar.WriteDword(values ? 1u : 0u);
    if (values) {
        const uint32_t n = static_cast<uint32_t>(GlobalSize(values));
        ar.WriteDword(n);
        const void *p = GlobalLock(values);
        ar.WriteBytes(p, n);
        GlobalUnlock(values);
    }
    return ar.Status();
}

int32_t VColumnList::Read(ATypedArchive &ar, VColumnList **out) {
    auto made = std::unique_ptr<VColumnList>(new (std::nothrow) VColumnList(nullptr, nullptr, 0));
    if (!made)
        return kDocNoMemory;
    uint32_t hasBlock = 0;
    ar.ReadDword(&made->listFlags);
    for (FieldID &f : made->fields)
        ar.ReadDword(&f);
    ar.ReadDword(&hasBlock);
    if (int32_t rc = ar.Status())
        return rc;
    if (hasBlock) {
        uint32_t n = 0;
        if (int32_t rc = ar.ReadDword(&n))
            return rc;
        if (n > kColumnListMaxBlock)
            return kDocFormatError;
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, n ? n : 1);
        if (!block)
            return kDocNoMemory;
        made->values = block;
        void *p = GlobalLock(block);
        const int32_t rc = ar.ReadBytes(p, n);
        GlobalUnlock(block);
        if (rc)
            return rc;
    }
    *out = made.release();
    return kDocOk;
}

VColumn::VColumn(FieldID field, const char *headingText, int32_t itemSize) : VItem(itemSize), fieldId(field) {
    if (field == kNoFieldId) {
        flags |= kItemNoField;
        text = std::make_unique<std::string>();
    } else {
        ComputeTypeClass();
    }
    if (headingText)
        heading = std::make_unique<std::string>(headingText);
    flags |= kItemListFromField20 | kItemListFromField40;
}

VColumn::VColumn(const VColumn &other) : VItem(other), fieldId(other.fieldId) {
    flags = other.flags;
    if (other.heading)
        heading = std::make_unique<std::string>(*other.heading);
    if (other.text)
        text = std::make_unique<std::string>(*other.text);
    if (other.list)
        list = std::make_unique<VColumnList>(*other.list);
}

int32_t VColumn::Write(ATypedArchive &ar) const {
    VItem::Write(ar);
    ar.WriteDword(fieldId);
    ATypedString h, t;
    if (heading)
        h.text = *heading;
    if (text)
        t.text = *text;
    ar.WriteValue(heading ? &h : nullptr);
    ar.WriteValue(text ? &t : nullptr);
    // The list as a typed value of tag 281 (tag 0 when there is none).
    ar.WriteValue(list.get());
    return ar.Status();
}

namespace {

// Reads a typed string value (tag 1) or none into slot.
int32_t ReadStringValue(ATypedArchive &ar, std::unique_ptr<std::string> *slot) {
    std::unique_ptr<ATypedString> s;
    if (int32_t rc = ReadOptionalValue(ar, &s))
        return rc;
    if (s)
        *slot = std::make_unique<std::string>(std::move(s->text));
    else
        slot->reset();
    return kDocOk;
}

} // namespace

int32_t VColumn::Read(ATypedArchive &ar, VColumn **out) {
    auto made = std::unique_ptr<VColumn>(new (std::nothrow) VColumn());
    if (!made)
        return kDocNoMemory;
    if (int32_t rc = made->ReadColumnPart(ar))
        return rc;
    *out = made.release();
    return kDocOk;
}

int32_t VColumn::ReadColumnPart(ATypedArchive &ar) {
    if (int32_t rc = ReadItemPart(ar))
        return rc;
    if (int32_t rc = ar.ReadDword(&fieldId))
        return rc;
    if (int32_t rc = ReadStringValue(ar, &heading))
        return rc;
    if (int32_t rc = ReadStringValue(ar, &text))
        return rc;
    if (GridReadVersion() >= kVersionColumnLists) {
        ATypedObject *object = nullptr;
        if (int32_t rc = ar.ReadValue(&object))
            return rc;
        std::unique_ptr<ATypedObject> owned(object);
        if (object) {
            auto *l = dynamic_cast<VColumnList *>(object);
            if (!l)
                return kDocFormatError;
            owned.release();
            list.reset(l);
        }
    }
    return kDocOk;
}

void VColumn::SetHeading(const char *textIn) {
    if (textIn)
        heading = std::make_unique<std::string>(textIn);
    else
        heading.reset();
}

void VColumn::GetFieldName(char *buffer, int32_t length) const {
    if (!buffer || length <= 0)
        return;
    buffer[0] = '\0';
    AJoin *join = CurrentJoin();
    if (!join)
        return;
    char work[kFieldNameWork] = {};
    if (JoinFieldDisplayName(join, fieldId, work, kFieldNameWork, 0) <= 0 && !work[0])
        return;
    work[kFieldNameWork - 1] = '\0';
    std::strncpy(buffer, work, static_cast<size_t>(length));
    buffer[length - 1] = '\0';
}

void VColumn::SetFieldId(FieldID id) {
    fieldId = id;
    ComputeTypeClass();
}

void VColumn::ComputeTypeClass() {
    flags &= static_cast<uint16_t>(~kItemTypeClassMask);
    if (AJoin *join = CurrentJoin())
        flags |= TypeClassOfFieldType(JoinGetFieldType(join, fieldId));
}

void VColumn::SetText(char *owned) {
    if (owned) {
        text = std::make_unique<std::string>(owned);
        delete[] owned;
    } else {
        text.reset();
    }
}

void VColumn::Notify(int32_t code, void *argument) {
    switch (code) {
    case kNotifyRemapFields: {
        auto map = reinterpret_cast<GridFieldMapper>(argument);
        if (!map)
            return;
        fieldId = map(fieldId);
        if (list)
            for (FieldID &f : list->fields)
                if (f != 0 && f != kNoFieldId)
                    f = map(f);
        break;
    }
    case kNotifyRemapOption:
    case kNotifyCountTypeface:
    case kNotifyRemapTypeface:
        NotifyFormat(headerFormat.get(), code, argument);
        NotifyFormat(cellFormat.get(), code, argument);
        break;
    case kNotifyJoinChanged:
        ComputeTypeClass();
        break;
    default:
        break;
    }
}

AJoinRecord *VRecordItem::GetRecordBuffer() {
    AJoinRecord *row = position ? position->GetViewRecordBuffer() : nullptr;
    // The row of the document's current record reads and writes that
    // record: a change is begun on it and written from it, so an edit made
    // in the grid must land there, not in the row's copy.
    const DocumentData *doc = Doc();
    auto *current = doc ? static_cast<AJoinRecord *>(doc->editState.record) : nullptr;
    if (row && current && current != row && !current->findMode && current->join == row->join &&
        current->size == row->size && JoinRecordsEqual(row, current, FocusTable(row)))
        return current;
    return row;
}
