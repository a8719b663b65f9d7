// View items: the root of view sub-objects (VObject), the item base class
// (VItem: one column, one header level entry or the band of all record
// rows), the field column (VColumn) with its list settings (VColumnList)
// and the record item (VRecordItem).
//
// IsActiveObject and IsFieldObject tell the panes what an object under
// the pointer is: an active object (display items, columns) takes clicks
// and commands itself; a field object (a column) stands for a field of the
// join, so field operations (sorting, finding by value, the field list)
// apply to it. The root answers no to both.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "kestrane/dbcore/docfile/typed_archive.h"
#include "kestrane/grid/model/cell_format.h"
#include "platform/base/types.h"
#include "zvsqry01/join.h"

// Reads a typed value that may be absent into out: none leaves out empty, an
// object of another class than T is a format error (out untouched).
template <class T> inline int32_t ReadOptionalValue(ATypedArchive &ar, std::unique_ptr<T> *out) {
    ATypedObject *object = nullptr;
    if (int32_t rc = ar.ReadValue(&object))
        return rc;
    std::unique_ptr<ATypedObject> owned(object);
    if (!object) {
        out->reset();
        return kDocOk;
    }
    auto *typed = dynamic_cast<T *>(object);
    if (!typed)
        return kDocFormatError;
    owned.release();
    out->reset(typed);
    return kDocOk;
}

class VAxis;
class VPos;
struct DesignObject;
class VRecordPos;
struct AJoinRecord;

class VObject {
  public:
    virtual ~VObject() = default;
    virtual int32_t IsActiveObject() const { return 0; }
    virtual int32_t IsFieldObject() const { return 0; }
};

// VItem::flags.
enum : uint16_t {
    kItemResized = 0x0001,
    kItemNoField = 0x0020,
    kItemMeasured = 0x0040,
    kItemTypeClassMask = 0x0300,
    kItemTypeNumber = 0x0100,
    kItemTypeTextBlock = 0x0200,
    kItemTypePicture = 0x0300,
    kItemListFromField10 = 0x1000, // list behaviour taken from a field object
    kItemListFromField20 = 0x2000,
    kItemListFromField40 = 0x4000,
};
constexpr FieldID kNoFieldId = 0xAAAAAAAAu;
// Columns are stored with their list settings from this version on.
constexpr uint32_t kVersionColumnLists = 0x80000109;
constexpr int32_t kDrawSizeCap = 15000;

class VColumnList;

class VItem : public VObject, public ATypedObject {
  public:
    explicit VItem(int32_t itemSize = 0) : size(itemSize) {}
    VItem(const VItem &other);
    VItem &operator=(const VItem &) = delete;
    ~VItem() override = default;

    int32_t Write(ATypedArchive &ar) const override;
    uint16_t TypedTag() const override { return Kind(); }
    virtual VItem *Clone() const { return nullptr; }
    virtual uint16_t Kind() const { return kKindItem; }
    // size rounded to whole device pixels (unless the document asks raw).
    virtual int32_t GetSize() const;
    // As GetSize, capped at 15000 in the list-layout mode.
    virtual int32_t GetDrawSize() const;
    virtual void SetSize(int32_t n) { size = n; }
    virtual int16_t GetHeaderExtent() const { return headerExtent; }
    virtual void SetHeaderExtent(int16_t n) { headerExtent = n; }
    virtual const char *GetHeading() const { return nullptr; }
    virtual void SetHeading(const char *) {}
    virtual void GetFieldName(char *buffer, int32_t length) const;
    virtual FieldID GetFieldId() const { return 0; }
    virtual void SetFieldId(FieldID) {}
    virtual AJoinRecord *GetRecordBuffer() { return nullptr; }
    virtual int32_t IsVisible() const { return 1; }
    VCellFormat *GetEffectiveHeaderFormat(VAxis *axis) const;
    // The header format the item's cell at position is painted with.
    virtual VCellFormat *GetEffectiveHeaderFormat(VAxis *axis, VPos *) { return GetEffectiveHeaderFormat(axis); }
    virtual VCellFormat *GetHeaderFormat() const { return headerFormat.get(); }
    virtual void SetHeaderFormat(VCellFormat *format) { headerFormat.reset(format); }
    virtual VCellFormat *GetCellFormat() const { return cellFormat.get(); }
    virtual void SetCellFormat(VCellFormat *format) { cellFormat.reset(format); }
    virtual void SetText(char *) {}
    virtual const char *GetText() const { return nullptr; }
    // The program's cell template (cell_template.h) made for the item's
    // header (forHeader) or its cells; null when the item has none.
    virtual DesignObject *MakeCellTemplate(VAxis *, int32_t, int32_t) { return nullptr; }
    virtual void Notify(int32_t, void *) {}
    // Crosstab axis items: the value a position hands the item out for, the
    // summary kind, and the common formats of the values. Others: nothing.
    virtual void SetValueIndex(int32_t) {}
    virtual int32_t SetSummaryKind(int32_t, int32_t) { return 0; }
    virtual int32_t GetSummaryKind(int32_t *, int32_t) const { return 0; }
    virtual void UpdateFormatsFromValues() {}
    // Paints the header cell rect: the heading, then a plain separator
    // (plain headers or another device) or an outline. orientation 1: a
    // column header band, else a row header band. With text output the
    // heading goes to the view and nothing is drawn.
    virtual int32_t PaintHeader(HDC dc, const RECT &rect, VAxis *axis, GridViewHost *view, int32_t orientation,
                                VPos *position);

    // Reads the item part (after the tag). 0 or a status.
    int32_t ReadItemPart(ATypedArchive &ar);

    int16_t extra = 0;
    int16_t headerExtent = 0;
    std::unique_ptr<VCellFormat> headerFormat;
    std::unique_ptr<VCellFormat> cellFormat;
    int32_t size = 0;
    uint16_t flags = 0;
};

// List settings of a list-type field column (kind 281).
// The field box flag a column list keeps beside the list kind bits.
constexpr uint32_t kColumnListOwnFlag = 0x0010;

class VColumnList : public ATypedObject {
  public:
    // listFlags 0x100 when kind is nonzero, else 0x300; the four fields
    // from fields (null: none); block taken over.
    VColumnList(const FieldID *fields, HGLOBAL block, int32_t kind);
    // The list settings of a field box: its list kind bits and own flag
    // (kColumnListOwnFlag), its four list fields and a copy of its value
    // block; all empty for another object (or none).
    explicit VColumnList(DesignObject *fieldObject);
    VColumnList(const VColumnList &other);
    VColumnList &operator=(const VColumnList &) = delete;
    ~VColumnList() override;
    int32_t Write(ATypedArchive &ar) const override;
    uint16_t TypedTag() const override { return kKindColumnList; }
    virtual uint16_t Kind() const { return kKindColumnList; }
    static int32_t Read(ATypedArchive &ar, VColumnList **out);

    uint32_t listFlags = 0;
    FieldID fields[4] = {kNoFieldId, kNoFieldId, kNoFieldId, kNoFieldId};
    HGLOBAL values = nullptr;
};
// A movable copy of a list's value block (null for none or without memory).
HGLOBAL CopyValueBlock(HGLOBAL source);
// The largest value block a stored column list may hold.
constexpr uint32_t kColumnListMaxBlock = 0x00FFFFFF;

class VColumn : public VItem {
  public:
    VColumn(FieldID field, const char *heading, int32_t itemSize);
    VColumn(const VColumn &other);
    ~VColumn() override = default;

    int32_t IsActiveObject() const override { return 1; }
    int32_t IsFieldObject() const override { return 1; }
    int32_t Write(ATypedArchive &ar) const override;
    VItem *Clone() const override { return new VColumn(*this); }
    uint16_t Kind() const override { return kKindColumn; }
    const char *GetHeading() const override { return heading ? heading->c_str() : nullptr; }
    void SetHeading(const char *text) override;
    void GetFieldName(char *buffer, int32_t length) const override;
    FieldID GetFieldId() const override { return fieldId; }
    void SetFieldId(FieldID id) override;
    void SetText(char *owned) override;
    const char *GetText() const override { return text ? text->c_str() : nullptr; }
    DesignObject *MakeCellTemplate(VAxis *axis, int32_t maxLength, int32_t forHeader) override;
    void Notify(int32_t code, void *argument) override;
    // Recomputes the field type class bits from the current join.
    void ComputeTypeClass();
    // The list behaviour of fieldObject (a field box) becomes the column's:
    // the flags kItemListFromField10/20/40 from its list kind and option
    // bits; unless flagsOnly, its list settings replace the column's list
    // when it has a value block or a list field.
    void SetListFromFieldObject(DesignObject *fieldObject, int32_t flagsOnly);

    // The reading constructor's body (after the tag).
    static int32_t Read(ATypedArchive &ar, VColumn **out);
    // Reads the column part (after the tag) into this column.
    int32_t ReadColumnPart(ATypedArchive &ar);

    FieldID fieldId;
    std::unique_ptr<std::string> heading;
    std::unique_ptr<std::string> text;
    std::unique_ptr<VColumnList> list;

  private:
    VColumn() : VItem(0), fieldId(kNoFieldId) {}
};

// Field-ID mapping for Notify code 1.
using GridFieldMapper = FieldID (*)(FieldID field);

// Every record row of a record axis.
class VRecordItem : public VItem {
  public:
    explicit VRecordItem(int32_t itemSize = 0) : VItem(itemSize) {}
    uint16_t Kind() const override { return kKindRecordItem; }
    AJoinRecord *GetRecordBuffer() override;
    // Record rows have no header of their own.
    int32_t PaintHeader(HDC, const RECT &, VAxis *, GridViewHost *, int32_t, VPos *) override { return 0; }

    VRecordPos *position = nullptr; // the record axis's position (set by the axis)
};

// The type class bits of a field type (0 number, 4 text block, 6 picture).
uint16_t TypeClassOfFieldType(uint16_t type);
// Join field types behind the classes.
enum : uint16_t { kGridTypeNumber = 0, kGridTypeTextBlock = 4, kGridTypePicture = 6 };
