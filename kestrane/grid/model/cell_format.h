// Cell formats: the drawing style, four borders and the display option of
// a header or data cell. VCellFormatEx adds a priority per attribute so
// formats from several sources can be merged attribute by attribute.
#pragma once

#include <cstdint>

#include "kestrane/dbcore/docfile/typed_archive.h"
#include "kestrane/grid/model/grid_state.h"
#include "kestrane/viewsvc/drawstyle.h"

struct WordMap;

// VCellFormat::flags.
enum : uint16_t {
    kFmtBorder2 = 0x0001, // second and fourth borders set
    kFmtBorder4 = 0x0002,
    kFmtBorder1 = 0x0004, // first and third borders set
    kFmtBorder3 = 0x0008,
    kFmtExplicitAlign = 0x0010,
};

// Alignment bits of the font flags.
enum : uint16_t {
    kAlignLeft = 0x0010,
    kAlignCentre = 0x0020,
    kAlignRight = 0x0040,
    kAlignHorizontalMask = 0x0070,
    kAlignMiddle = 0x0800,
    kAlignBottom = 0x1000,
};

constexpr uint32_t kPaletteSilver = 0x02C0C0C0; // stands for the button face in headers
constexpr uint32_t kPaletteGrey = 0x02808080;   // the default border colour
constexpr uint32_t kColourWhite = 0x00FFFFFF;
constexpr int32_t kFormatHeightWithView = 200;
constexpr int32_t kFormatHeightWithoutView = 160;
constexpr int32_t kDefaultGridLineWidth = 76;
constexpr uint16_t kOptionMask = 0x7FFF;
struct CellBorder {
    int16_t width;
    uint32_t colour;
};

// Priority slots of VCellFormatEx.
enum : int {
    kPrioTypeface = 0,
    kPrioHeight,
    kPrioStyle,
    kPrioAlign,
    kPrioTextColour,
    kPrioFill,
    kPrioLine,
    kPrioOption,
    kPriorityCount
};

class VCellFormat : public ATypedObject {
  public:
    // A default format; header adds bottom alignment.
    explicit VCellFormat(bool header = false);
    VCellFormat(const VCellFormat &other);
    VCellFormat &operator=(const VCellFormat &) = delete;
    ~VCellFormat() override = default;

    virtual void Assign(const VCellFormat &source);
    virtual VCellFormat *Clone() const { return new VCellFormat(*this); }
    int32_t Write(ATypedArchive &ar) const override;
    virtual void SetPriority(int, uint16_t) {}
    virtual int32_t HasPriorities() const { return 0; }
    virtual uint16_t Kind() const { return kKindCellFormat; }
    uint16_t TypedTag() const override { return Kind(); }

    // Reads the stored form (after the tag); 0 or a status.
    int32_t Read(ATypedArchive &ar);
    bool HasLineColour() const { return !IsColourNone(style.lineColour); }

    uint16_t flags = 0;
    ObjectDrawStyle style{};
    CellBorder borders[4]{};
    uint16_t option = 0;

  protected:
    void ApplyDefaults(bool header);
};

class VCellFormatEx : public VCellFormat {
  public:
    explicit VCellFormatEx(bool header = false) : VCellFormat(header) {}
    // Priorities copied when source has them, else 0.
    explicit VCellFormatEx(const VCellFormat &source);
    VCellFormatEx(const VCellFormatEx &other) : VCellFormatEx(static_cast<const VCellFormat &>(other)) {}
    void Assign(const VCellFormat &source) override;
    VCellFormat *Clone() const override { return new VCellFormatEx(*this); }
    int32_t Write(ATypedArchive &ar) const override;
    void SetPriority(int slot, uint16_t value) override;
    int32_t HasPriorities() const override { return 1; }
    uint16_t Kind() const override { return kKindCellFormatEx; }
    int32_t Read(ATypedArchive &ar);

    uint16_t priorities[kPriorityCount]{};
};

// Which font members a change touches.
struct FontChanges {
    uint16_t heightChanged;
    uint16_t typefaceChanged;
    uint16_t flagMask; // 0x01 weight, 0x02 italic, 0x04 underline, 0x08 strike-out, 0x70 alignment
};

// Masks of ApplyFormatChanges (first byte; 0x1000 is the option bit of the
// second byte).
enum : uint16_t {
    kChangeFirstCall = 0x0001,
    kChangeHeader = 0x0002,
    kChangeCells = 0x0004,
    kChangeFont = 0x0008,
    kChangeFill = 0x0010,
    kChangeLine = 0x0020,
    kChangeText = 0x0040,
    kChangeFlagBits = 0x0100, // the low four bits of the format's flags
    kChangeOption = 0x1000,
    kChangeColours = 0x0070,
};

void ApplyFormatChanges(VCellFormat *target, const VCellFormat &source, const FontChanges &changes, uint16_t mask,
                        uint16_t priority);
void ApplyFontChanges(VCellFormat *target, const FontSpec &source, const FontChanges &changes, uint16_t priority);
void MergeByPriority(VCellFormat *target, const VCellFormat &source);

// Notification codes of formats, items and axes.
enum : int32_t {
    kNotifyRemapFields = 1,
    kNotifyRemapOption = 2,
    kNotifyCountTypeface = 3,
    kNotifyRemapTypeface = 4,
    kNotifyJoinChanged = 100,
};
using OptionMapper = uint16_t (*)(uint16_t option);
// argument: code 2 an OptionMapper, 3 an int32_t array indexed by typeface
// (of typefaceCount entries, see NotifyArgs), 4 a WordMap.
struct TypefaceCounts {
    int32_t *counts;
    int32_t size;
};
void NotifyFormat(VCellFormat *format, int32_t code, void *argument);

// The font a set of cells has in common, and which parts of it agree.
struct CommonFont {
    int32_t height;
    int16_t typeface;
    uint16_t fontFlags;
};
struct FontAgreement {
    uint16_t height;
    uint16_t typeface;
    uint16_t flagMask;
};
void AccumulateCommonFont(const VCellFormat &format, CommonFont *common, FontAgreement *agreement, bool first);

// Stored sizes, for bounds.
constexpr uint32_t kCellFormatStoredSize = 2 + 16 + 2 + 2 + 4 + 2 + 2 + 4 * 6 + 2;
