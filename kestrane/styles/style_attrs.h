// The attributes a style carries: fonts, object styles (colours, line,
// border sides, two options), label and picture placement. Every member
// records whether it is defined, so a style can leave a member open (mixed)
// and applying a new style changes only what a target still has from its
// old style.
//
// Check values: Check() of each class folds the members that equality
// compares (only the defined ones), so equal objects always give equal
// values; operator== compares the check values first.
#pragma once

#include <cstdint>
#include "kestrane/shell/foundation.h" // kDefaultLineWidth

class ATypedArchive;
struct FontSpec;

// Off, on or mixed (left open). From an integer: 0 off, -1 mixed, any other
// value on.
enum class ThreeState : int8_t { Off = 0, On = 1, Mixed = -1 };
ThreeState ThreeStateFrom(int32_t v);
// Stored: 0 off, 1 on, -1 mixed; read back by the low two bits (3 mixed).
int16_t ThreeStateStored(ThreeState s);
ThreeState ThreeStateFromStored(int16_t v);

// Font flags (16-bit, as in FontSpec).
enum : uint16_t {
    kFontBold = 0x0001, // only when no weight is given
    kFontItalic = 0x0002,
    kFontUnderline = 0x0004,
    kFontStrikeOut = 0x0008,
    kFontJustify0 = 0x0010,
    kFontJustify1 = 0x0020,
    kFontJustify2 = 0x0040,
    kFontJustify3 = 0x2000,
    kFontJustifyMask = 0x2070,
    kFontWeightMask = 0x0780, // bits 7-10: weight / 100
    kFontRaised = 0x4000,
    kFontSunken = 0x8000,
};
constexpr int kFontWeightShift = 7;
constexpr uint16_t kWeightNormal = 400;
constexpr uint16_t kWeightBold = 700;

// Colours with a bit above this mask set mean "none".
constexpr uint32_t kColorValueMask = 0x3FFFFFF;

struct AFontStyle {
    enum : uint8_t { kItalicDefined = 1, kItalicOn = 2 };
    uint8_t flags = 0;
    uint16_t weight = 0; // 100-900; 0 none
    AFontStyle() = default;
    AFontStyle(ThreeState italic, uint16_t weight);
    ThreeState Italic() const;
    uint32_t Check() const;
    bool operator==(const AFontStyle &o) const;
};

struct AXJustify {
    bool defined = false;
    uint8_t code = 0; // 0-3
    bool operator==(const AXJustify &o) const { return defined == o.defined && (!defined || code == o.code); }
};

struct AFont3D {
    bool defined = false;
    int32_t relief = 0; // 0 none, 1 raised, 2 sunken
    AFont3D() = default;
    explicit AFont3D(uint16_t fontFlags); // always defined
    AFont3D(int32_t relief, ThreeState state) : defined(state != ThreeState::Mixed), relief(relief) {}
    uint32_t Check() const;
    bool operator==(const AFont3D &o) const { return defined == o.defined && (!defined || relief == o.relief); }
};

// The largest font size, in points.
constexpr int32_t kMaxFontPoints = 400;

struct AFont {
    int32_t size = -1; // points; -1 none
    ThreeState strikeOut = ThreeState::Mixed;
    ThreeState underline = ThreeState::Mixed;
    AFontStyle style;
    AXJustify justify;
    AFont3D relief;
    int32_t typeface = -1; // -1 default face

    AFont() = default;
    AFont(int32_t typeface, int32_t size, uint16_t fontFlags);
    // The members defined by a font record (a design object's font).
    explicit AFont(const FontSpec &spec);
    uint32_t Check() const;
    bool operator==(const AFont &o) const;
    bool operator!=(const AFont &o) const { return !(*this == o); }
    // Puts the defined members into a font record; an unknown face becomes
    // the default one.
    void FillFontRecord(FontSpec *spec) const;
};

struct ABorderWidth {
    int32_t lineStyle = 0; // 3 dash, 4 dot, 5 dash-dot, 6 dash-dot-dot, 8 none, others solid
    uint16_t width = kDefaultLineWidth;
    uint32_t Check() const { return static_cast<uint32_t>(lineStyle) * 31u + width; }
    bool operator==(const ABorderWidth &o) const { return lineStyle == o.lineStyle && width == o.width; }
};

struct ABorder {
    uint8_t sides = 0; // bits 0-4; 15 = the four sides
    static constexpr uint8_t kMask = 0x1F;
    bool operator==(const ABorder &o) const { return sides == o.sides; }
};

struct AObjectStyle {
    enum : uint8_t {
        kFill = 0x01,
        kLine = 0x02,
        kShadow = 0x04,
        kLineWidth = 0x08, // width and line style
        kSides = 0x10,
        kText = 0x20,
        kText2 = 0x40,
        kAll = 0x7F,
    };
    uint8_t defined = 0;
    ThreeState option1 = ThreeState::Mixed;
    ThreeState option2 = ThreeState::Mixed;
    uint32_t fill = 0, line = 0, shadow = 0, text = 0, text2 = 0;
    ABorderWidth border;
    ABorder sides;

    // Empty: nothing defined, options mixed, the default line width.
    AObjectStyle();
    AObjectStyle(uint32_t fill, uint32_t line, uint32_t shadow, uint16_t lineWidth, uint8_t borderSides,
                 int32_t lineStyle, uint32_t text, uint32_t text2, ThreeState option1, ThreeState option2);
    uint32_t Check() const;
    bool operator==(const AObjectStyle &o) const;
    bool operator!=(const AObjectStyle &o) const { return !(*this == o); }
};

// Placements: a horizontal and a vertical byte, 0, 1 or 2 each.
struct APos {
    uint8_t h = 0, v = 0;
};
struct APicturePos : APos {
    APicturePos() = default;
    // Bits 4-5 horizontal, 6-7 vertical (3 leaves 0).
    explicit APicturePos(uint32_t pictureFlags);
    uint16_t Flags() const;
    bool operator==(const APicturePos &o) const { return h == o.h && v == o.v; }
};
struct ALabelPos : APos {
    ThreeState show = ThreeState::Mixed;
    ALabelPos() = default;
    // Bit 5 show; bits 6-7 place.
    explicit ALabelPos(uint32_t labelFlags);
    uint16_t Flags() const;
    bool operator==(const ALabelPos &o) const;
};

// Label flags.
enum : uint16_t { kLabelShow = 0x20, kLabelPlaceMask = 0xC0, kLabelFlagsMask = 0xE0 };

// Stored records of the attribute parts (little-endian, field by field).
// Readers take the document's format version.
int32_t WriteFont(ATypedArchive &ar, const AFont &f);
int32_t ReadFont(ATypedArchive &ar, uint32_t version, AFont *f);
int32_t WriteObjectStyle(ATypedArchive &ar, const AObjectStyle &s);
int32_t ReadObjectStyle(ATypedArchive &ar, uint32_t version, AObjectStyle *s);

// Format versions that changed these records.
constexpr uint32_t kStyleVersionFaceIndex = 0x8000004B; // typeface index instead of its name
constexpr uint32_t kStyleVersionOption1 = 0x80000036;   // first option of an object style
constexpr uint32_t kStyleVersionOption2 = 0x8000012A;   // second option of an object style
