// Report break panels and the group part. Each group field of a report
// gets a panel of the root container (a band repeated at every change of
// the group value) holding a field box for the group value, and, when the
// report has summaries, a second panel on the opposite side for them. The
// summary and calculated-value parts share the docking, the panel box and
// the panel growth kept here.
#pragma once

#include <cstdint>
#include <memory>

#include "kestrane/assist/assistant.h"
#include "kestrane/dbcore/join_arrays.h"
#include "kestrane/objects/object.h"

struct PanelEntry;

// Part kinds.
enum : int32_t {
    kPartGroup = 9,
    kPartSummaryCalc = 10,
    kPartSummary = 29,
    kPartCalcRepeat = 31,
};

// Panel flags the parts give.
enum : uint16_t {
    kBandGroup = 0x0002,
    kBandSummary = 0x0004,
    kBandSeparate = 0x0010,
    kBandBelowBodyTop = 0x0040,
    kBandTop = 0x0100,
    kBandBottom = 0x0200,
    kBandRight = 0x0400,
    kBandLeft = 0x0800,
    kBandSideMask = 0x0F00,
    kBandKindBits = 0x0007,
};

// Document units of the panel layout.
constexpr int32_t kPanelIndent = 3200, kPanelBoxDrop = 80, kPanelMargin = 160, kNextGroupIndent = 11520;
constexpr int32_t kPanelBoxChars = 30;

// The body part of the owner (kind 1, else 28, else 30) and its scaled
// rectangle; null without one.
APartAssistant *FindBodyPart(const AAssistant *owner);
// The docking bits of a part at part (scaled) against the body part at
// body (null: none). calcRule: the calculated-value part's top-or-bottom
// choice (top only when the part ends above the body's top).
uint16_t PanelDocking(const RECT *body, const RECT &part, bool calcRule);
// The flags of the panel opposite one with flags.
uint16_t OppositePanelFlags(uint16_t flags);

// A panel entry of flags keyed by field, no colours, size 320.
PanelEntry MakeBandEntry(FieldID key, uint16_t flags);
// Adds the entry with the style (index of array 0) to the root container:
// ref names the new panel, or stays on the root container's space when it
// is full (false then).
bool AddBand(AreaRef *ref, PanelEntry entry, int32_t styleIndex);
// A field box for field in the area ref at the start x (placed on the
// horizontal grid), 80 below its top, at most 30 characters, styled; its
// number (0 when refused) and rectangle.
uint16_t AddBandBox(const AreaRef &ref, FieldID field, int32_t startX, int32_t styleIndex, RECT *rect);
// Grows the panel to hold the box (its height, or its width for a panel
// docked at a side) plus the margin; the root container grows with it.
void GrowBand(const AreaRef &ref, const RECT &box);
// The display length of a box of the field.
int32_t BandBoxChars(FieldID field);
// x placed on the horizontal grid from the body's left.
int32_t OnHorizontalGrid(int32_t x);

class AGroupPartAssistant : public APartAssistant {
  public:
    // fields: the group fields with their grouping options.
    AGroupPartAssistant(int32_t kind, AAssistant *owner, const RECT *gridRect, const AFieldDataArray &fields,
                        int32_t value1, int32_t oppositeStyle, int32_t secondStyle, int32_t value3);
    std::unique_ptr<APartAssistant> Clone() const override;
    // The panels and their boxes; 0.
    int32_t Generate(int32_t xUnit, int32_t yUnit) override;
    int32_t GetFieldIDs(int32_t count, uint32_t *out) const override;
    void GetFieldData(int32_t count, uint32_t *out) const override;

    AFieldDataArray fields;
    int32_t oppositeStyle; // g1
    int32_t secondStyle;   // g2, kept but not read
};
