#include "kestrane/grid/model/grid_axis_item.h"

#include <cstring>
#include <new>

#include "kestrane/grid/model/crosstab_values.h"
#include "kestrane/grid/model/grid_axis.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/viewsvc/docdata.h"
#include "platform/gdi/text.h"

namespace {

constexpr int32_t kNameRoom = 256;
constexpr uint8_t kOptionRawSizes = 0x08; // document option: sizes are not rounded
constexpr int16_t kNoKind = -1;
constexpr int32_t kAnyKind = 0xFFFF;

int32_t RoundToPixels(int32_t n) {
    const int32_t d = ZoomDivisor();
    return (n + d / 2) / d * d;
}

VCellFormat *CopyAsEx(const VCellFormat *f) { return f ? new VCellFormatEx(*f) : nullptr; }

// Reads a typed format value (the two format classes or none) into slot.
int32_t ReadFormatSlot(ATypedArchive &ar, std::unique_ptr<VCellFormat> *slot) { return ReadOptionalValue(ar, slot); }

} // namespace

AxisItemHooks &GridAxisItemHooks() {
    static AxisItemHooks hooks{};
    return hooks;
}

// ---------------------------------------------------------------------------
// AGridValueAttr

AGridValueAttr::AGridValueAttr(VCellFormat *format, bool header) { (header ? headerFormat : cellFormat).reset(format); }

AGridValueAttr::AGridValueAttr(const AGridValueAttr &other)
    : ATypedObject(), headerFormat(CopyAsEx(other.headerFormat.get())), cellFormat(CopyAsEx(other.cellFormat.get())),
      size(other.size) {}

int32_t AGridValueAttr::Write(ATypedArchive &ar) const {
    ar.WriteValue(headerFormat.get());
    ar.WriteValue(cellFormat.get());
    ar.WriteLong(size);
    return ar.Status();
}

int32_t AGridValueAttr::Read(ATypedArchive &ar, AGridValueAttr **out) {
    auto made = std::unique_ptr<AGridValueAttr>(new (std::nothrow) AGridValueAttr(-1));
    if (!made)
        return kDocNoMemory;
    if (int32_t rc = ReadFormatSlot(ar, &made->headerFormat))
        return rc;
    if (int32_t rc = ReadFormatSlot(ar, &made->cellFormat))
        return rc;
    if (int32_t rc = ar.ReadLong(&made->size))
        return rc;
    *out = made.release();
    return kDocOk;
}

// ---------------------------------------------------------------------------
// Construction

AGridAxisItem::AGridAxisItem(const VColumn &column, uint16_t itemFlags, int32_t kind) : VColumn(column) {
    list.reset();
    flags = static_cast<uint16_t>((flags & ~0x7000u) | (itemFlags & kAxisItemRoles));
    if (!IsSummary()) {
        if (cellFormat)
            cellFormat->option = 0;
        // A total keeps the kind it is made with for its totals.
        if (IsTotal())
            summaryKind = static_cast<int16_t>(kind);
        return;
    }
    summarisedField = fieldId;
    if (kind >= 0) {
        summaryKind = static_cast<int16_t>(kind);
    } else {
        JoinFieldDescription d{};
        AJoin *join = CurrentJoin();
        const bool number = join && JoinDescribeField(join, fieldId, &d) == 1 && d.type == kGridTypeNumber;
        summaryKind = number ? 2 : 1;
    }
    if (summarisedField != kNoFieldId)
        MakeSummaryField();
}

void AGridAxisItem::MakeSummaryField() {
    AJoin *join = CurrentJoin();
    if (!join || !GridAxisItemHooks().addSummaryCalcField || summaryKind < 0 || summaryKind >= kSummaryKinds)
        return;
    const FieldID made = GridAxisItemHooks().addSummaryCalcField(join, summaryKind, summarisedField);
    if (made != 0 && made != kNoFieldId) {
        SetFieldId(made);
        summaryCache[summaryKind] = made;
    }
}

AGridAxisItem::AGridAxisItem(const AGridAxisItem &other)
    : VColumn(other), valueCount(other.valueCount), widestValue(other.widestValue), reserved(other.reserved),
      valueSource(other.valueSource), sourceFieldIndex(other.sourceFieldIndex), summarisedField(other.summarisedField),
      summaryKind(other.summaryKind), attributeState(other.attributeState) {
    std::memcpy(summaryCache, other.summaryCache, sizeof summaryCache);
    for (const auto &[key, attr] : other.attributes)
        if (attr)
            attributes[key] = std::make_unique<AGridValueAttr>(*attr);
}

AGridAxisItem::~AGridAxisItem() = default;

// ---------------------------------------------------------------------------
// Roles and fields

AGridAxisPos *AGridAxisItem::Link() const { return AGridAxisPos::IsLive(positionLink) ? positionLink : nullptr; }

int32_t AGridAxisItem::IsFieldObject() const {
    AGridAxisPos *link = Link();
    if (!link)
        return 0;
    AGridAxis *axis = link->GridAxis();
    if (!axis || !axis->span.start)
        return 1;
    const int32_t other = axis->span.end ? axis->span.end->GetLevel() : axis->span.start->GetLevel();
    return axis->span.start->GetLevel() == other ? 1 : 0;
}

FieldID AGridAxisItem::GetFieldId(int32_t kind) {
    if (kind == kAnyKind || kind < 0)
        return fieldId;
    if (kind >= kSummaryKinds)
        return kNoFieldId;
    if (summaryCache[kind])
        return summaryCache[kind];
    const FieldID over = kind < 8 ? summarisedField : fieldId;
    AJoin *join = CurrentJoin();
    if (over == 0 || over == kNoFieldId || !join || !GridAxisItemHooks().findOrMakeSummaryField)
        return kNoFieldId;
    const FieldID made = GridAxisItemHooks().findOrMakeSummaryField(
        join, kSummaryCommandBase + static_cast<uint32_t>(kind % 8), over, 1);
    if (made == 0)
        return kNoFieldId;
    summaryCache[kind] = made;
    return made;
}

int32_t AGridAxisItem::SetSummaryKind(int32_t kind, int32_t variant) {
    if (!(flags & kAxisItemRoles))
        return 0;
    if (IsPureTotal()) {
        if (variant) {
            if (kind != 0 && !(flags & kAxisItemTotalVariant)) {
                flags |= kAxisItemTotalVariant;
                if (summaryKind != kNoKind)
                    summaryKind = static_cast<int16_t>(summaryKind + 8);
            } else if (kind == 0 && (flags & kAxisItemTotalVariant)) {
                flags &= static_cast<uint16_t>(~kAxisItemTotalVariant);
                if (summaryKind != kNoKind)
                    summaryKind = static_cast<int16_t>(summaryKind - 8);
            }
        } else {
            summaryKind = static_cast<int16_t>(kind + ((flags & kAxisItemTotalVariant) && kind != -1 ? 8 : 0));
        }
        return kind;
    }
    if (summarisedField == kNoFieldId || kind < 0 || kind >= kSummaryKinds)
        return 0;
    FieldID field = summaryCache[kind];
    if (!field) {
        AJoin *join = CurrentJoin();
        if (join && GridAxisItemHooks().findOrMakeSummaryField)
            field = GridAxisItemHooks().findOrMakeSummaryField(
                join, kSummaryCommandBase + static_cast<uint32_t>(kind % 8), summarisedField, 1);
        if (!field)
            return 0;
        summaryCache[kind] = field;
    }
    if (field != fieldId)
        for (int32_t k = 8; k < kSummaryKinds; ++k)
            if (k != kind)
                summaryCache[k] = 0;
    SetFieldId(field);
    summaryKind = static_cast<int16_t>(kind);
    return kind;
}

int32_t AGridAxisItem::GetSummaryKind(int32_t *out, int32_t variant) const {
    if (!(flags & kAxisItemRoles))
        return 0;
    if (IsPureTotal()) {
        if (out)
            *out = variant ? ((flags & kAxisItemTotalVariant) ? 1 : 0) : summaryKind;
        return 1;
    }
    if (summarisedField == kNoFieldId)
        return 0;
    for (int32_t k = 0; k < kSummaryKinds; ++k)
        if (summaryCache[k] && summaryCache[k] == fieldId) {
            if (out)
                *out = k;
            return 1;
        }
    return 0;
}

// ---------------------------------------------------------------------------
// Values

int32_t AGridAxisItem::IsVisible() const {
    AGridAxisPos *link = Link();
    if (!IsFieldItem() || !link)
        return valueCount;
    int32_t path[kValuePathEntries];
    BuildValuePath(link, nullptr, path);
    return CrosstabValueCount(valueSource, sourceFieldIndex, path, 0);
}

void AGridAxisItem::SetValueIndex(int32_t index) {
    currentHeaderFormat = nullptr;
    currentValueSize = -1;
    const bool summaryName = IsSummary() && index < 0;
    if (!IsFieldItem() && !summaryName)
        return;
    if (summaryName || index < 0 || CrosstabNoDataState()) {
        char name[kNameRoom] = {};
        AJoin *join = CurrentJoin();
        if (join && JoinFieldDisplayName(join, summaryName ? summarisedField : fieldId, name, kNameRoom, 0) >= 0)
            name[kNameRoom - 1] = '\0';
        SetHeading(name);
        return;
    }
    AGridAxisPos *link = Link();
    int32_t path[kValuePathEntries];
    BuildValuePath(link, nullptr, path);
    if (sourceFieldIndex >= 0 && sourceFieldIndex < kValuePathEntries)
        path[sourceFieldIndex] = index;
    char *text = ValueTextBuffer();
    CrosstabValueText(text, kValueTextSize, valueSource, sourceFieldIndex, path, 0, 0);
    SetHeading(text);
    if (!link || !(link->flags & kPosGridSecond))
        return;
    AGridValueAttr *attr = CurrentAttr();
    currentHeaderFormat = GetHeaderFormat();
    if (!currentHeaderFormat && link->GridAxis())
        currentHeaderFormat = &link->GridAxis()->headerFormat;
    if (attr && attr->size != -1)
        currentValueSize = ValueDisplaySize(attr->size);
    if (currentHeaderFormat && currentHeaderFormat->option) {
        CrosstabValueText(text, kValueTextSize, valueSource, sourceFieldIndex, path, currentHeaderFormat->option, 0);
        SetHeading(text);
    }
}

int32_t AGridAxisItem::ValueDisplaySize(int32_t size) {
    const DocumentData *doc = Doc();
    const int32_t n = doc && (doc->modeWord & kModePreview) ? size : RoundToPixels(size);
    return n > kValueSizeCap ? kValueSizeCap : n;
}

AGridValueAttr *AGridAxisItem::CurrentAttr() const {
    if (attributes.empty())
        return nullptr;
    auto it = attributes.find(heading ? *heading : std::string());
    return it == attributes.end() ? nullptr : it->second.get();
}

int32_t AGridAxisItem::GetSize() const {
    if (const AGridValueAttr *attr = CurrentAttr(); attr && attr->size != -1)
        return attr->size;
    const DocumentData *doc = Doc();
    if (doc && (doc->displayFlags & kOptionRawSizes))
        return size;
    return RoundToPixels(size);
}

void AGridAxisItem::SetSize(int32_t n) {
    if (IsTotal()) {
        size = n;
        AGridAxis *axis = Link() ? Link()->GridAxis() : nullptr;
        if (axis && axis->hasSummaryLevel)
            if (AGridAxisItem *outer = axis->FirstFieldItem(1))
                outer->size = n;
        return;
    }
    if (Link() && Link()->depth < 2) {
        if (AGridValueAttr *attr = CurrentAttr())
            attr->size = n;
        else
            attributes[heading ? *heading : std::string()] = std::make_unique<AGridValueAttr>(n);
        return;
    }
    size = n;
}

int16_t AGridAxisItem::GetHeaderExtent() const {
    if ((flags & kItemMeasured) && Doc() && Doc()->zoomDivisor > 0) {
        const int32_t divisor = Doc()->zoomDivisor;
        return static_cast<int16_t>((headerExtent * 16 + divisor / 2) / divisor);
    }
    return headerExtent;
}

void AGridAxisItem::GetFieldName(char *buffer, int32_t length) const {
    if (!buffer || length <= 0)
        return;
    buffer[0] = '\0';
    AJoin *join = CurrentJoin();
    char work[kNameRoom] = {};
    if (!join || JoinFieldDisplayName(join, IsSummary() ? summarisedField : fieldId, work, kNameRoom, 0) < 0)
        return;
    work[kNameRoom - 1] = '\0';
    std::strncpy(buffer, work, static_cast<size_t>(length));
    buffer[length - 1] = '\0';
}

// ---------------------------------------------------------------------------
// Formats

VCellFormat *AGridAxisItem::GetHeaderFormat() const {
    if (const AGridValueAttr *attr = CurrentAttr(); attr && attr->headerFormat)
        return attr->headerFormat.get();
    return headerFormat.get();
}

VCellFormat *AGridAxisItem::GetCellFormat() const {
    if (const AGridValueAttr *attr = CurrentAttr(); attr && attr->cellFormat)
        return attr->cellFormat.get();
    return cellFormat.get();
}

void AGridAxisItem::SetValueFormat(VCellFormat *format, bool header) {
    if (AGridValueAttr *attr = CurrentAttr()) {
        (header ? attr->headerFormat : attr->cellFormat).reset(format);
    } else if (!IsFieldItem()) {
        (header ? headerFormat : cellFormat).reset(format);
    } else {
        attributes[heading ? *heading : std::string()] = std::make_unique<AGridValueAttr>(format, header);
    }
}

void AGridAxisItem::SetHeaderFormat(VCellFormat *format) { SetValueFormat(format, true); }
void AGridAxisItem::SetCellFormat(VCellFormat *format) { SetValueFormat(format, false); }

void AGridAxisItem::Notify(int32_t code, void *argument) {
    switch (code) {
    case kNotifyRemapFields: {
        auto map = reinterpret_cast<GridFieldMapper>(argument);
        if (!map)
            return;
        SetFieldId(map(fieldId));
        if (summarisedField != 0 && summarisedField != kNoFieldId)
            summarisedField = map(summarisedField);
        for (FieldID &f : summaryCache)
            if (f)
                f = map(f);
        break;
    }
    case kNotifyRemapOption:
    case kNotifyCountTypeface:
    case kNotifyRemapTypeface:
        VColumn::Notify(code, argument);
        for (auto &entry : attributes)
            if (entry.second) {
                NotifyFormat(entry.second->headerFormat.get(), code, argument);
                NotifyFormat(entry.second->cellFormat.get(), code, argument);
            }
        break;
    default:
        break;
    }
}

namespace {

// The stored bytes of a format, to tell whether two formats differ.
std::vector<uint8_t> FormatBytes(const VCellFormat &f) {
    ATypedArchive ar;
    f.VCellFormat::Write(ar);
    return ar.Buffer();
}

// The formats of the records in one slot: the first seen, how many, and
// whether every one is like it.
struct CommonFormat {
    const VCellFormat *first = nullptr;
    std::vector<uint8_t> bytes;
    int32_t count = 0;
    bool differ = false;
    void Add(const VCellFormat *f) {
        if (!f)
            return;
        ++count;
        if (!first) {
            first = f;
            bytes = FormatBytes(*f);
        } else if (!differ && FormatBytes(*f) != bytes) {
            differ = true;
        }
    }
};

} // namespace

void AGridAxisItem::UpdateFormatsFromValues() {
    attributeState = 0;
    int32_t sized = 0, common = 0;
    CommonFormat cells, headers;
    for (const auto &entry : attributes) {
        const AGridValueAttr *attr = entry.second.get();
        if (!attr)
            continue;
        if (attr->size != -1) {
            common = sized == 0 ? attr->size : (common == attr->size ? common : 0);
            ++sized;
        }
        cells.Add(attr->cellFormat.get());
        headers.Add(attr->headerFormat.get());
    }
    if (sized > 0 && common != 0 && sized == valueCount)
        size = common;
    else
        attributeState |= kValuesNoCommonSize;
    if (cells.count > 0 && cells.count == valueCount && !cells.differ)
        cellFormat.reset(new VCellFormatEx(*cells.first));
    else
        attributeState |= kValuesNoCommonCell;
    if (headers.count > 0 && headers.count == valueCount && !headers.differ)
        headerFormat.reset(new VCellFormatEx(*headers.first));
    else
        attributeState |= kValuesNoCommonHeader;
}

VColumn *AGridAxisItem::MakeColumn() {
    SetValueIndex(-1);
    const char *text = GetHeading();
    const int32_t width = GridTextWidth(AppState().measuringDC, text) + kHeadingPadPixels * ZoomDivisor();
    return new VColumn(IsSummary() ? summarisedField : GetFieldId(-1), text, width);
}

// ---------------------------------------------------------------------------
// The stored form

int32_t AGridAxisItem::Write(ATypedArchive &ar) const {
    VColumn::Write(ar);
    ar.WriteWord(static_cast<uint16_t>(attributes.size()));
    for (const auto &[key, attr] : attributes) {
        ATypedString s;
        s.text = key;
        ar.WriteValue(&s);
        ar.WriteValue(attr.get());
    }
    ar.WriteDword(summarisedField);
    ar.WriteShort(summaryKind);
    uint16_t mask = 0;
    for (int32_t k = 0; k < kSummaryKinds; ++k)
        if (summaryCache[k])
            mask |= static_cast<uint16_t>(1u << k);
    ar.WriteWord(mask);
    for (FieldID f : summaryCache)
        if (f)
            ar.WriteDword(f);
    return ar.Status();
}

int32_t AGridAxisItem::Read(ATypedArchive &ar, AGridAxisItem **out) {
    auto made = std::unique_ptr<AGridAxisItem>(new (std::nothrow) AGridAxisItem());
    if (!made)
        return kDocNoMemory;
    made->text.reset();
    if (int32_t rc = made->ReadColumnPart(ar))
        return rc;
    uint16_t count = 0;
    if (int32_t rc = ar.ReadWord(&count))
        return rc;
    for (uint16_t i = 0; i < count; ++i) {
        std::unique_ptr<ATypedString> key;
        if (int32_t rc = ReadOptionalValue(ar, &key))
            return rc;
        std::unique_ptr<AGridValueAttr> attr;
        if (int32_t rc = ReadOptionalValue(ar, &attr))
            return rc;
        // Every record has its key; the same key twice is damage.
        if (!key || !attr || made->attributes.count(key->text))
            return kDocFormatError;
        made->attributes[key->text] = std::move(attr);
    }
    if (int32_t rc = ar.ReadDword(&made->summarisedField))
        return rc;
    if (GridReadVersion() >= kVersionSummaryKinds) {
        uint16_t mask = 0;
        ar.ReadShort(&made->summaryKind);
        ar.ReadWord(&mask);
        if (int32_t rc = ar.Status())
            return rc;
        if (made->summaryKind < -1 || made->summaryKind >= kSummaryKinds)
            return kDocFormatError;
        for (int32_t k = 0; k < kSummaryKinds; ++k)
            if (mask & (1u << k))
                if (int32_t rc = ar.ReadDword(&made->summaryCache[k]))
                    return rc;
    }
    *out = made.release();
    return kDocOk;
}
