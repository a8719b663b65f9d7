// The item of a crosstab axis level: a column with one of three roles,
// told apart by two flag bits.
//
// - A field item (neither bit) groups by a field: at a position it stands
//   for one value of the field and its heading becomes that value's text.
// - A summary item (kAxisItemSummary) shows a summary of a field through a
//   calculated summary field it finds or makes for its summary kind.
// - A total item (kAxisItemTotal) is the total row or column at the end of
//   a grouping level.
//
// One field item stands for many rows, so it keeps per-value attributes (a
// size, a header format and a cell format per value text) in
// AGridValueAttr records keyed by the value's text.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "kestrane/grid/model/items.h"

class AGridAxis;
class AGridAxisPos;
class CrosstabHeaderHost;

// AGridAxisItem flags (beside the VItem ones).
enum : uint16_t {
    kAxisItemTotal = 0x1000,
    kAxisItemSummary = 0x2000,
    kAxisItemRoles = 0x3000,
    kAxisItemTotalVariant = 0x4000, // a total's kind is in the variant range 8-15
};
// AGridAxisItem::attributeState.
enum : uint16_t {
    kValuesNoCommonSize = 0x0001,
    kValuesNoCommonHeader = 0x0002,
    kValuesNoCommonCell = 0x0004,
};
constexpr int32_t kSummaryKinds = 16;
// Summary items store their kind and cache from this format version on.
constexpr uint32_t kVersionSummaryKinds = 0x80000047;
// The summary command of kind 0 (kinds 0-7 follow it).
constexpr uint32_t kSummaryCommandBase = 4425;
// The largest size a value's own size answers.
constexpr int32_t kValueSizeCap = 15000;

// The attributes of one value of a field item (kind 279).
class AGridValueAttr : public ATypedObject {
  public:
    explicit AGridValueAttr(int32_t valueSize) : size(valueSize) {}
    // The format becomes the header format when header, else the cell
    // format; size -1.
    AGridValueAttr(VCellFormat *format, bool header);
    AGridValueAttr(const AGridValueAttr &other);
    AGridValueAttr &operator=(const AGridValueAttr &) = delete;
    ~AGridValueAttr() override = default;

    uint16_t TypedTag() const override { return kKindGridValueAttr; }
    int32_t Write(ATypedArchive &ar) const override;
    static int32_t Read(ATypedArchive &ar, AGridValueAttr **out);

    std::unique_ptr<VCellFormat> headerFormat;
    std::unique_ptr<VCellFormat> cellFormat;
    int32_t size = -1;
};

class AGridAxisItem : public VColumn {
  public:
    // From a column: its part copied (without list settings), the role bits
    // of itemFlags; a summary item finds or makes its summary field.
    AGridAxisItem(const VColumn &column, uint16_t itemFlags, int32_t kind);
    AGridAxisItem(const AGridAxisItem &other);
    ~AGridAxisItem() override;

    int32_t IsActiveObject() const override { return flags & kAxisItemRoles; }
    int32_t IsFieldObject() const override;
    int32_t Write(ATypedArchive &ar) const override;
    VItem *Clone() const override { return new AGridAxisItem(*this); }
    uint16_t Kind() const override { return kKindGridAxisItem; }
    void SetValueIndex(int32_t index) override;
    int32_t GetSize() const override;
    void SetSize(int32_t n) override;
    int16_t GetHeaderExtent() const override;
    void GetFieldName(char *buffer, int32_t length) const override;
    FieldID GetFieldId() const override { return fieldId; }
    // The field of a summary kind: below 0 (0xFFFF too) the item's own
    // field; 0-7 the summary field of that kind over the summarised field,
    // 8-15 over the item's own field (made and cached on first use); above
    // 15 none.
    FieldID GetFieldId(int32_t kind);
    AJoinRecord *GetRecordBuffer() override { return nullptr; }
    int32_t IsVisible() const override;
    VCellFormat *GetHeaderFormat() const override;
    void SetHeaderFormat(VCellFormat *format) override;
    VCellFormat *GetCellFormat() const override;
    void SetCellFormat(VCellFormat *format) override;
    int32_t SetSummaryKind(int32_t kind, int32_t variant) override;
    int32_t GetSummaryKind(int32_t *out, int32_t variant) const override;
    void Notify(int32_t code, void *argument) override;
    void UpdateFormatsFromValues() override;

    // A plain column for the item (when the crosstab becomes a worksheet):
    // the field name as heading, sized to it.
    VColumn *MakeColumn();
    // Learns the value count and text widths; sizes the item (sizing).
    void Measure(AGridAxis *axis, const void *source, int32_t index, int32_t levelNumber, bool columnAxis,
                 bool measure);

    bool IsSummary() const { return flags & kAxisItemSummary; }
    bool IsTotal() const { return flags & kAxisItemTotal; }
    bool IsPureTotal() const { return (flags & kAxisItemRoles) == kAxisItemTotal; }
    bool IsFieldItem() const { return !(flags & kAxisItemRoles); }
    // The linked position while it exists, else null.
    AGridAxisPos *Link() const;

    // Header painting (crosstab_header_paint.cpp). Paints the item's header
    // cell at position and, for an outer level, the nested cells inside its
    // span; when nested cells were painted the span goes back through rect
    // (its far edge along the axis). With an overlay the pane gets the group
    // lines instead (DrawGroupLines).
    using VColumn::PaintHeader;
    int32_t PaintHeader(HDC dc, RECT *rect, AGridAxis *axis, CrosstabHeaderHost *pane, AGridAxisPos *position);
    // The line-drawing twin of PaintHeader: the boundaries of the cell and
    // its nested cells across target.
    void DrawGroupLines(HDC dc, const RECT &rect, AGridAxis *axis, CrosstabHeaderHost *pane, AGridAxisPos *position,
                        const RECT &target);
    // The boundary lines of one header cell across target.
    void DrawBoundary(HDC dc, const RECT &rect, AGridAxis *axis, CrosstabHeaderHost *pane, AGridAxisPos *position,
                      const RECT &target);
    // Which boundary lines the cell at position gets (kBoundary* bits); the
    // line colour and width go into style.
    uint32_t BoundaryRule(AGridAxis *axis, CrosstabHeaderHost *pane, AGridAxisPos *position, VCellFormat *style);
    // The header format of the current value (else the item's, else the
    // axis's default) with its vertical alignment set for position's band.
    using VColumn::GetEffectiveHeaderFormat;
    VCellFormat *GetEffectiveHeaderFormat(VAxis *axis, VPos *position) override;
    // The length of the item's header cell along the axis: a spanning item
    // answers the sum of the cells inside it, bounded by the pane.
    int32_t GetDrawSize(CrosstabHeaderHost *pane);
    using VColumn::GetDrawSize;
    // The thickness of the item's band across the axis.
    int32_t GetHeaderExtent(CrosstabHeaderHost *pane);

    // Header hit-testing (crosstab_header_hit.cpp): the kAxisHit* code of
    // point (logical units) for the cell whose near corner is origin; a hit
    // is recorded in the pane. mode: kAxisHitInsertMode.
    uint16_t HitTest(CrosstabHeaderHost *pane, POINT origin, POINT point, uint16_t mode);
    // The linked position stands on the last value of the last item of its
    // level.
    bool IsLastOfLevel() const;
    // The linked position stands on the first item of its level at value 0.
    bool IsFirstOfLevel() const;
    // With first: on the item's first value; else on its last. True for an
    // item of at most one value; false without a link.
    bool IsEdgeValue(bool first) const;
    // The attribute record of the current value (by the heading), or null.
    AGridValueAttr *CurrentAttr() const;
    // A value's own size as it is shown: rounded to whole screen pixels
    // (unless the document shows raw sizes), at most kValueSizeCap.
    static int32_t ValueDisplaySize(int32_t size);

    static int32_t Read(ATypedArchive &ar, AGridAxisItem **out);

    int32_t valueCount = 0;
    int32_t widestValue = 0;
    uint16_t reserved = 0;
    const void *valueSource = nullptr;
    int16_t sourceFieldIndex = 0;
    std::map<std::string, std::unique_ptr<AGridValueAttr>> attributes;
    FieldID summarisedField = 0;
    AGridAxisPos *positionLink = nullptr;
    VCellFormat *currentHeaderFormat = nullptr;
    int32_t currentValueSize = -1;
    int16_t summaryKind = -1;
    uint16_t attributeState = 0;
    FieldID summaryCache[kSummaryKinds] = {};

  private:
    AGridAxisItem() : VColumn(kNoFieldId, nullptr, 0) {}
    void MakeSummaryField();
    // Stores format as the current value's header (or cell) format.
    void SetValueFormat(VCellFormat *format, bool header);
};

// The hooks the item asks for calculated summary fields (the find layer
// above the grid fills them). Without them no field is made.
struct AxisItemHooks {
    // The summary field of command over field (variant 1: a new plain one
    // when none is equal); 0 on failure.
    FieldID (*findOrMakeSummaryField)(AJoin *join, uint32_t command, FieldID field,
                                      int32_t variant); // filled in find/crosstab_services.cpp
    // A calculated field applying summary function kind to field, under a
    // new unique name; 0 when the formula does not compile or the field
    // cannot be added.
    FieldID (*addSummaryCalcField)(AJoin *join, int32_t kind, FieldID field); // filled in find/crosstab_services.cpp
    // Whether the field can be a sort key.
    bool (*isFieldSortable)(AJoin *join, FieldID field); // filled in find/crosstab_services.cpp
};
AxisItemHooks &GridAxisItemHooks();
