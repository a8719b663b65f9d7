// The layer of field-bound objects: kind-data access, the field reference
// and display-format word, storage of the kind data, the label switch, tab
// order, usage counting and remapping. Messages it does not answer go to
// DefaultObjectProc.
#include <cstring>

#include "kestrane/dbcore/docfile/docstream.h"
#include "kestrane/dbcore/records/record_edit.h"
#include "kestrane/formview/checkbox.h"
#include "kestrane/formview/fieldbox.h"
#include "kestrane/objects/memstream.h"
#include "kestrane/objects/defproc.h"
#include "kestrane/objects/geometry.h"
#include "kestrane/objects/hooks.h"
#include "kestrane/objects/object_kinds.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/viewsvc/drawstyle.h"
#include "kestrane/viewsvc/zoom.h"
#include "kestrane/formview/viewwalk.h"
#include "kestrane/viewsvc/docdata.h"
#include "platform/user/paint.h"
#include "platform/gdi/gdi.h"
#include "zvsqry01/join.h"
#include "zvsqry01/services.h"

namespace {

constexpr uint16_t kTypeReference = 4; // a four-byte reference value: handled as a block
constexpr uint32_t kFormatChosen = 0x8000, kFormatNumberMask = 0x1FFF, kFormatKindBits = 0x6000;
constexpr uint32_t kFormatGetAll = 0x20008, kFormatGetChosen = 0x0008, kFormatGetKinds = 0x20000;
constexpr uint32_t kTabAppend = 0x01, kTabRemove = 0x04, kTabClear = 0x1000;
constexpr uint32_t kKeepValueBlockBit = 0x0800;
constexpr uint16_t kLabelBits = 0x00E0;
// Message 10's flag: the inner rectangle only (no shadow).
constexpr uint32_t kRedrawInner = 0x40;
// Kind data of a transfer stream: at most this many bytes (a label of a
// few thousand characters is already far beyond what is ever typed).
constexpr uint32_t kTransferDataMax = 0x10000;

AJoin *CurrentJoin() { return static_cast<AJoin *>(AppState().currentJoin); }

uint32_t Get32(const uint8_t *p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
void Put32(uint8_t *p, uint32_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}

bool IsCheckBoxKind(DesignObject *o) { return SendObjectMessage(o, ObjMsgGetKind, 0, 0) == ObjCheckBox; }
bool IsPicturePlusKind(DesignObject *o) { return SendObjectMessage(o, ObjMsgGetKind, 0, 0) == ObjPictPlus; }

// The fixed part of a kind whose stored part is one fixed part and a text.
uint32_t OneTextFixedPart(DesignObject *o) { return IsPicturePlusKind(o) ? kPictureFieldFixedPart : kFbLabel; }

// The stored part's length: a field box's fixed part and label with its
// NUL; a check box's fixed part and three texts.
uint32_t StoredLength(DesignObject *o) {
    if (IsCheckBoxKind(o))
        return CheckBoxStoredLength(o);
    const uint32_t fixed = OneTextFixedPart(o);
    const uint8_t *p = FieldData(o);
    return fixed + uint32_t(p ? std::strlen(reinterpret_cast<const char *>(p + fixed)) : 0) + 1;
}

// The field's type decides whether its values travel as blocks.
void SetValueBlockBit(DesignObject *o, FieldID field) {
    AJoin *join = CurrentJoin();
    const uint16_t type = join ? JoinGetFieldType(join, field) : uint16_t(kJoinTypeUnknown);
    if (type == kTypeReference)
        o->flags |= kFieldValueBlock;
    else
        o->flags &= uint16_t(~kFieldValueBlock);
}

void ClearLinkMark(DesignObject *o, uint16_t kind) {
    AJoin *join = CurrentJoin();
    const FieldID old = FieldDataWord(o, kFbFieldId);
    AFieldEntry *entry = join && old != kNoField ? JoinGetField(join, old) : nullptr;
    if (entry && (entry->options & kFieldOptChanged20) && kind != ObjCheckBox && kind != ObjRadioTool)
        entry->options &= ~uint32_t(kFieldOptChanged40);
}

ObjectResult SetField(DesignObject *o, uint32_t flags, uintptr_t data) {
    if (!FieldData(o))
        return 1;
    ClearLinkMark(o, uint16_t(SendObjectMessage(o, ObjMsgGetKind, 0, 0)));
    AJoin *join = CurrentJoin();
    if (uint32_t(data) == kNewVariableField) {
        const FieldID made = join ? JoinAddVariableField(join, nullptr, 1) : 0;
        SetFieldDataWord(o, kFbFieldId, made ? made : kNoField);
        o->flags &= uint16_t(~kFieldValueBlock);
        return 1;
    }
    SetFieldDataWord(o, kFbFieldId, uint32_t(data));
    if (!(flags & kKeepValueBlockBit))
        SetValueBlockBit(o, FieldID(data));
    return 1;
}

ObjectResult DisplayFormat(DesignObject *o, uint32_t flags, uintptr_t data) {
    if (!FieldData(o))
        return 0;
    if (flags & kMsgSet) {
        uint16_t word = uint16_t(data);
        if (flags & kFormatGetChosen)
            word |= kFormatChosen;
        else if (flags & kMsgClear)
            word &= uint16_t(~kFormatChosen);
        SetFieldDataShort(o, kFbDisplayFormat, word);
        return 0;
    }
    if (!(flags & kMsgQuery))
        return 0;
    const uint16_t word = FieldDataShort(o, kFbDisplayFormat);
    if ((flags & kFormatGetAll) == kFormatGetAll)
        return word;
    if (flags & kFormatGetChosen)
        return word & 0x9FFF;
    if (flags & kFormatGetKinds)
        return word & 0x7FFF;
    return word & kFormatNumberMask;
}

// Message 42: the label bits, and the height the label takes or gives back.
ObjectResult LabelSwitch(DesignObject *o, uint32_t flags, uintptr_t data) {
    auto *word = reinterpret_cast<uint16_t *>(data);
    if (flags & kMsgQuery) {
        if (word)
            *word = o->flags & kLabelBits;
        return 1;
    }
    if (!(flags & kMsgSet))
        return 1;
    uint16_t mask = uint16_t(flags >> 16);
    if (!mask)
        mask = kLabelBits;
    const uint16_t before = o->flags;
    const uint16_t wanted = uint16_t(data);
    o->flags = uint16_t((o->flags & ~mask) | (wanted & mask));
    const bool wasShown = before & kFieldLabelShown, isShown = o->flags & kFieldLabelShown;
    const bool wasSide = (before & kFieldLabelPlace) >= kFieldLabelLeft;
    const bool isSide = (o->flags & kFieldLabelPlace) >= kFieldLabelLeft;
    if (wasShown == isShown && wasSide == isSide)
        return 1;
    // The label's and the value's line heights.
    ObjectDrawStyle labelStyle = FieldLabelStyle(o);
    SelectDrawStyle(labelStyle, kSelectFont);
    int32_t l = ReferenceFontMetrics().tmHeight;
    if (OtherFontMetrics().tmHeight > l)
        l = OtherFontMetrics().tmHeight;
    SelectDrawStyle(o->style, kSelectFont);
    int32_t v = ReferenceFontMetrics().tmHeight;
    if (OtherFontMetrics().tmHeight > v)
        v = OtherFontMetrics().tmHeight;
    l *= CurrentZoomDivisor();
    v *= CurrentZoomDivisor();
    const int32_t d = l - v;
    RECT r = GetObjectRect(o);
    if (wasShown)
        r.bottom -= wasSide ? (d > 0 ? d : 0) : l;
    if (isShown)
        r.bottom += isSide ? (d > 0 ? d : 0) : l;
    SendObjectMessage(o, ObjMsgSetRect, 0, reinterpret_cast<uintptr_t>(&r));
    return 1;
}

ObjectResult TabOrder(DesignObject *o, uint32_t flags, uintptr_t data) {
    const auto index = uint16_t(data);
    ObjectServiceHooks &h = ObjectServices();
    if (flags & kTabAppend) {
        if (h.appendToTabOrder)
            h.appendToTabOrder(index);
    } else if (flags & kTabRemove) {
        if (h.removeFromTabOrder)
            h.removeFromTabOrder(index);
    } else if (flags & kTabClear) {
        DesignObject *target = h.objectAt ? h.objectAt(index) : o;
        if (target) {
            target->nextTab = 0;
            target->prevTab = kNotInTabOrder;
        }
    }
    return 0;
}

ObjectResult UsageCount(DesignObject *o, uint32_t flags, uintptr_t data) {
    if (flags & kMsgQuery)
        return o->flags & kFieldCounted;
    if (!(flags & kMsgSet))
        return 0;
    AJoin *join = CurrentJoin();
    const FieldID field = FieldDataWord(o, kFbFieldId);
    if (data && !(o->flags & kFieldCounted)) {
        o->flags |= kFieldCounted;
        if (join)
            IncrementFieldUsage(join, field);
    } else if (!data && (o->flags & kFieldCounted)) {
        o->flags &= uint16_t(~kFieldCounted);
        if (join)
            DecrementFieldUsage(join, field);
    }
    return 0;
}

// Kind data in the document stream: one sub-block of the stored part. A
// block that cannot be read fails the object: the page loader then keeps
// the document from being saved instead of misreading what follows.
ObjectResult Load(DesignObject *o, uintptr_t data) {
    auto *ctx = reinterpret_cast<const ObjectLoadContext *>(data);
    AJoin *join = CurrentJoin();
    if (!ctx || !ctx->stream || !join)
        return 0;
    void *block = nullptr;
    uint32_t length = 0;
    o->kindData = 0;
    const int32_t rc = IsCheckBoxKind(o)
                           ? ReadCheckBoxSubBlock(ctx->stream, join->subHeap, 0, &block, &length, kFieldDataPrefix)
                       : IsPicturePlusKind(o)
                           ? ReadPictureFieldSubBlock(ctx->stream, join->subHeap, 0, &block, &length, kFieldDataPrefix)
                           : ReadFieldBoxSubBlock(ctx->stream, join->subHeap, 0, &block, &length, kFieldDataPrefix);
    if (rc != kDocOk || !block)
        return 0;
    o->kindData = reinterpret_cast<uintptr_t>(block);
    return 1;
}

ObjectResult Save(DesignObject *o, uintptr_t data) {
    auto *ds = reinterpret_cast<DocStream *>(data);
    const uint8_t *block = reinterpret_cast<const uint8_t *>(o->kindData);
    if (!ds || !block)
        return 0;
    const int32_t rc = IsCheckBoxKind(o)      ? WriteCheckBoxSubBlock(ds, block, StoredLength(o), kFieldDataPrefix)
                       : IsPicturePlusKind(o) ? WritePictureFieldSubBlock(ds, block, StoredLength(o), kFieldDataPrefix)
                                              : WriteFieldBoxSubBlock(ds, block, StoredLength(o), kFieldDataPrefix);
    return rc == kDocOk ? 1 : 0;
}

ObjectResult WriteTransfer(DesignObject *o, uintptr_t data) {
    auto *ms = reinterpret_cast<MemStream *>(data);
    const uint8_t *p = FieldData(o);
    if (!ms || !p)
        return 0;
    const uint32_t n = StoredLength(o);
    return ms->WriteValue<uint32_t>(n) && ms->Write(p, n) ? 1 : 0;
}

ObjectResult ReadTransfer(DesignObject *o, uintptr_t data) {
    auto *ms = reinterpret_cast<MemStream *>(data);
    AJoin *join = CurrentJoin();
    uint32_t n = 0;
    o->kindData = 0;
    const bool checkBox = IsCheckBoxKind(o);
    if (!ms || !join || !ms->ReadValue<uint32_t>(&n) || n < (checkBox ? kCbFixedPart : OneTextFixedPart(o) + 1) ||
        n > kTransferDataMax)
        return 0;
    auto *block = static_cast<uint8_t *>(SubAlloc(kSubZeroFill, kFieldDataPrefix + n + 1, join->subHeap));
    if (!block || !ms->Read(block + kFieldDataPrefix, n))
        return 0;
    block[kFieldDataPrefix + n] = 0;
    if (checkBox && !CheckBoxDataFits(block + kFieldDataPrefix, n))
        return 0;
    o->kindData = reinterpret_cast<uintptr_t>(block);
    return 1;
}

// Message 10 while the view redraws its records in design with the data
// shown: a field-bound object invalidates the place it takes for the
// record being redrawn (message 53 measures it on a copy of the record),
// not its design rectangle. False: the default redraw applies.
bool InvalidateForRedrawnRecord(DesignObject *o, uint32_t flags) {
    const DocumentData *d = Doc();
    const auto *visit = static_cast<const RecordInstance *>(AppState().redrawEnumeration);
    HWND view = AppState().currentViewWindow;
    if (!visit || !view || !(o->flags2 & kObj2FieldBound) || !d || !(d->modeWord & kModeDesign) ||
        (d->displayFlags & kDisplayDesignWithoutData))
        return false;
    RecordInstance measured = *visit;
    if (!SendObjectMessage(o, ObjMsgMeasureRecord, flags, reinterpret_cast<uintptr_t>(&measured)))
        return false;
    RECT r = measured.device;
    if (r.left >= r.right || r.top >= r.bottom)
        return true;
    if (!(flags & kRedrawInner))
        AddObjectShadowToRect(o, &r);
    if (HDC dc = AppState().viewDC)
        LPtoDP(dc, reinterpret_cast<POINT *>(&r), 2);
    InvalidateRect(view, &r, TRUE);
    return true;
}

// Message 21: 1 when the record of the visit (its first word) holds a
// pending change of the object's field, or, for a field box keeping a list
// box whose values show a second field, of that second field.
ObjectResult ChangedField(DesignObject *o, uintptr_t data) {
    auto *record = data ? *reinterpret_cast<AJoinRecord *const *>(data) : nullptr;
    if (!record || !FieldData(o))
        return 0;
    if (IsFieldChanged(record, FieldDataWord(o, kFbFieldId)))
        return 1;
    if ((o->flags & kFieldListKind) != kFieldListBox || SendObjectMessage(o, ObjMsgGetKind, 0, 0) != ObjField)
        return 0;
    const FieldID second = FieldDataWord(o, kFbListFieldIds + 4);
    return second != kNoField && IsFieldChanged(record, second) ? 1 : 0;
}

} // namespace

uint8_t *FieldData(const DesignObject *object) {
    return object && object->kindData ? reinterpret_cast<uint8_t *>(object->kindData) + kFieldDataPrefix : nullptr;
}

uint32_t FieldDataWord(const DesignObject *object, uint32_t offset) {
    const uint8_t *p = FieldData(object);
    return p ? Get32(p + offset) : (offset == kFbFieldId ? kNoField : 0);
}

void SetFieldDataWord(DesignObject *object, uint32_t offset, uint32_t value) {
    if (uint8_t *p = FieldData(object))
        Put32(p + offset, value);
}

uint16_t FieldDataShort(const DesignObject *object, uint32_t offset) {
    const uint8_t *p = FieldData(object);
    return p ? uint16_t(p[offset] | p[offset + 1] << 8) : 0;
}

void SetFieldDataShort(DesignObject *object, uint32_t offset, uint16_t value) {
    if (uint8_t *p = FieldData(object)) {
        p[offset] = uint8_t(value);
        p[offset + 1] = uint8_t(value >> 8);
    }
}

const char *FieldBoxLabel(const DesignObject *object) {
    const uint8_t *p = FieldData(object);
    return p ? reinterpret_cast<const char *>(p + kFbLabel) : nullptr;
}

ObjectDrawStyle DecodeStoredStyle(const uint8_t *p) {
    ObjectDrawStyle s{};
    s.lineColour = Get32(p);
    s.fillColour = Get32(p + 4);
    s.textColour = Get32(p + 8);
    s.shadowColour = Get32(p + 12);
    s.lineWidth = uint16_t(p[16] | p[17] << 8);
    s.lineStyle = int32_t(Get32(p + 18));
    s.font.height = int32_t(Get32(p + 22));
    s.font.typeface = uint16_t(p[26] | p[27] << 8);
    s.font.fontFlags = uint16_t(p[28] | p[29] << 8);
    return s;
}

void EncodeStoredStyle(uint8_t *p, const ObjectDrawStyle &s) {
    Put32(p, s.lineColour);
    Put32(p + 4, s.fillColour);
    Put32(p + 8, s.textColour);
    Put32(p + 12, s.shadowColour);
    p[16] = uint8_t(s.lineWidth);
    p[17] = uint8_t(s.lineWidth >> 8);
    Put32(p + 18, uint32_t(s.lineStyle));
    Put32(p + 22, uint32_t(s.font.height));
    p[26] = uint8_t(s.font.typeface);
    p[27] = uint8_t(s.font.typeface >> 8);
    p[28] = uint8_t(s.font.fontFlags);
    p[29] = uint8_t(s.font.fontFlags >> 8);
}

ObjectDrawStyle FieldLabelStyle(const DesignObject *object) {
    const uint8_t *p = FieldData(object);
    return p ? DecodeStoredStyle(p + kFbLabelStyle) : ObjectDrawStyle{};
}

void SetFieldLabelStyle(DesignObject *object, const ObjectDrawStyle &s) {
    if (uint8_t *p = FieldData(object))
        EncodeStoredStyle(p + kFbLabelStyle, s);
}

uint32_t FieldPrefixWord(const DesignObject *object, uint32_t offset) {
    return object && object->kindData ? Get32(reinterpret_cast<const uint8_t *>(object->kindData) + offset) : 0;
}

void SetFieldPrefixWord(DesignObject *object, uint32_t offset, uint32_t value) {
    if (object && object->kindData)
        Put32(reinterpret_cast<uint8_t *>(object->kindData) + offset, value);
}

ObjectResult BoundFieldObjectProc(DesignObject *o, uint16_t message, uint32_t flags, uintptr_t data) {
    switch (message) {
    case ObjMsgDestroy:
        // The block goes back with the join's sub-heap.
        o->kindData = 0;
        break;
    case ObjMsgFieldRef:
        if (flags & kMsgQuery)
            return FieldDataWord(o, kFbFieldId);
        if (flags & kMsgSet)
            return SetField(o, flags, data);
        break;
    case ObjMsgControlColours:
        return SetControlColors(HDC::FromValue(flags), o->style).Value();
    case ObjMsgNotify:
    case ObjMsgIsTransparent:
        return 0;
    case ObjMsgVisit:
        return ChangedField(o, data);
    case ObjMsgLoad:
        if (!Load(o, data))
            return 0;
        break;
    case ObjMsgSave:
        if (!Save(o, data))
            return 0;
        break;
    case ObjMsgStoredSize:
        return ObjectResult(SubBlockStoredSize(StoredLength(o))) + DefaultObjectProc(o, message, flags, data);
    case ObjMsgWrite:
        if (!WriteTransfer(o, data))
            return 0;
        break;
    case ObjMsgRead:
        if (!ReadTransfer(o, data))
            return 0;
        break;
    case ObjMsgLabelBits:
        return LabelSwitch(o, flags, data);
    case ObjMsgDisplayFormat:
        return DisplayFormat(o, flags, data);
    case ObjMsgTabOrder:
        return TabOrder(o, flags, data);
    case ObjMsgRemapField: {
        auto map = reinterpret_cast<FieldID (*)(FieldID)>(data);
        if (!map || !FieldData(o))
            return 1;
        const FieldID field = map(FieldDataWord(o, kFbFieldId));
        if (!(flags & kKeepValueBlockBit))
            SetValueBlockBit(o, field);
        SetFieldDataWord(o, kFbFieldId, field);
        return 1;
    }
    case ObjMsgFieldBound:
        return 1;
    case ObjMsgInvalidate:
        if (InvalidateForRedrawnRecord(o, flags))
            return 0;
        break;
    case ObjMsgUsageCount:
        return UsageCount(o, flags, data);
    case ObjMsgRemapFormat: {
        auto map = reinterpret_cast<uint16_t (*)(uint16_t)>(data);
        if (!map || !FieldData(o))
            return 0;
        // The kind bits go along: the map keeps them with the number.
        const uint16_t word = FieldDataShort(o, kFbDisplayFormat);
        const uint16_t mapped = map(word & (kFormatKindBits | kFormatNumberMask));
        SetFieldDataShort(o, kFbDisplayFormat,
                          uint16_t((word & kFormatChosen) | (mapped & (kFormatKindBits | kFormatNumberMask))));
        return 0;
    }
    default:
        break;
    }
    return DefaultObjectProc(o, message, flags, data);
}
