// A named style: two fonts, two object styles, label and picture placement,
// four options and the reference of the style it is based on.
#pragma once

#include <cstdint>
#include <string>

#include "kestrane/styles/style_attrs.h"

struct PanelContainer;
struct PanelEntry;

// A style reference: the style's index in its array (low half; bit 15 marks
// a local variant) and the array's number (high half). -1 is no style.
struct AStyleRef {
    int16_t index = -1;
    int16_t array = -1;
    bool operator==(const AStyleRef &o) const { return index == o.index && array == o.array; }
    bool operator!=(const AStyleRef &o) const { return !(*this == o); }
    // Either half negative: no style (or a local variant's index).
    bool IsNone() const { return index < 0 || array < 0; }
};
constexpr int32_t kNoStyle = -1;
constexpr int16_t kLocalVariantBit = static_cast<int16_t>(0x8000);
int32_t MakeStyleRef(int32_t index, int32_t array);
int32_t StyleRefToLong(AStyleRef r);
AStyleRef StyleRefFromLong(int32_t v);

// Style option flags (as kept in the settings): bit 0 fourth option, bit 2
// second, bit 3 third, bits 4-7 picture position.
enum : uint16_t { kStyleOption4 = 0x01, kStyleOption2 = 0x04, kStyleOption3 = 0x08, kStylePictureMask = 0xF0 };

class AStyleSheet {
  public:
    enum : uint8_t { kPictureDefined = 1, kLabelDefined = 2 };

    AStyleRef basedOn;
    uint8_t flags = 0;
    ThreeState options[4] = {ThreeState::Mixed, ThreeState::Mixed, ThreeState::Mixed, ThreeState::Mixed};
    APicturePos picture;
    ALabelPos label;
    AFont font1, font2;
    AObjectStyle object1; // applied to design objects
    AObjectStyle object2; // applied to panel entries and containers
    std::string name, description;

    AStyleSheet() = default;
    // The full form. A typeface -1 becomes the face named by setting 340
    // (first font) or 343 (second), else the default face; a size outside
    // 1-400 becomes 12 (first) or 10 (second).
    AStyleSheet(const std::string &name, const std::string &description, AStyleRef basedOn, const AObjectStyle &object1,
                const AObjectStyle &object2, ThreeState option1, int32_t typeface1, int32_t size1, uint16_t fontFlags1,
                uint16_t labelFlags, int32_t typeface2, int32_t size2, uint16_t fontFlags2, uint16_t styleOptionFlags);

    uint32_t Check() const;
    bool operator==(const AStyleSheet &o) const;
    bool operator!=(const AStyleSheet &o) const { return !(*this == o); }

    // Recomputes derived (based on a style whose values change from oldBase
    // to newBase): members derived took over from oldBase follow newBase.
    static AStyleSheet Inherit(const AStyleSheet &oldBase, const AStyleSheet &newBase, const AStyleSheet &derived);
    // The font rule of Inherit, also used when a style is applied to a font.
    static AFont InheritFont(const AFont &oldBase, const AFont &newBase, const AFont &derived);
    static AObjectStyle InheritObjectStyle(const AObjectStyle &oldBase, const AObjectStyle &newBase,
                                           const AObjectStyle &derived);

    // Copies placement, options, both fonts and the first object style.
    void AssignFormat(const AStyleSheet &other);
    // Label flags of the label position.
    uint16_t LabelFlags() const { return label.Flags(); }

    // A container's or panel entry's drawing fields moved from old (null:
    // what they show now) to this style through the second object style: a
    // member changes where both styles define it and the target still shows
    // old's value. The target's reference is kept (style_apply.cpp).
    void ApplyToContainer(PanelContainer *container, const AStyleSheet *old) const;
    void ApplyToEntry(PanelEntry *entry, const AStyleSheet *old) const;

    // Stored record (its tag not included).
    int32_t Write(ATypedArchive &ar) const;
    int32_t Read(ATypedArchive &ar, uint32_t version);
};

// Documents up to this version may hold ":" in style names (read as ".");
// the description is stored from kStyleVersionDescription on.
constexpr uint32_t kStyleVersionColonNames = 0x80000104;
constexpr uint32_t kStyleVersionDescription = 0x8000012C;
constexpr int32_t kDefaultFont1Points = 12;
constexpr int32_t kDefaultFont2Points = 10;
