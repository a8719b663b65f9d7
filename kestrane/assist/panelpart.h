// The panel part: a repeating panel in the body of the new view (a
// container holding one row of field boxes from a second table, repeated
// as many times as rows fit in the part's space).
#pragma once

#include <cstdint>
#include <memory>

#include "kestrane/assist/assistant.h"
#include "kestrane/dbcore/join_arrays.h"

// The panel's inner margin, the gap between its boxes (placed on the
// grid), the longest box of a text and the least share of a box that
// keeps it (in average characters).
constexpr int32_t kPanelInnerMargin = 320, kPanelBoxGap = 960, kPanelTextChars = 10, kPanelLeastChars = 3;
// Reported when fields are left out: "Only %d fields could be placed."
constexpr int32_t kPanelFieldsPlaced = 33620;

class APanelPartAssistant : public APartAssistant {
  public:
    APanelPartAssistant(int32_t kind, AAssistant *owner, const RECT *gridRect, const AFieldIDArray &fields,
                        uint16_t panelTable, int32_t value1);
    std::unique_ptr<APartAssistant> Clone() const override;
    // The container and its row of boxes (each as wide as its field's
    // widest text); 0. Fields that do not fit in the row are left out and
    // reported once; a container the root refuses (it holds ten already)
    // makes nothing and reports 0 placed.
    int32_t Generate(int32_t xUnit, int32_t yUnit) override;
    int32_t GetFieldIDs(int32_t count, uint32_t *out) const override;

    AFieldIDArray fields;
    uint16_t panelTable;
};

// The display length of a panel box of the field.
int32_t PanelBoxChars(FieldID field);
