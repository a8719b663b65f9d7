// The shape parts: a line, a rectangle (optionally kept at 5 : 6), a
// rounded rectangle or an ellipse placed in the body of the new view with
// the part's style.
#pragma once

#include <cstdint>
#include <memory>

#include "kestrane/assist/assistant.h"

struct DesignObject;

enum : int32_t { kPartLine = 23, kPartCircle = 24, kPartRect = 25, kPartRoundRect = 26 };

class AObjectPartAssistant : public APartAssistant {
  public:
    // fixedProportion: a rectangle kept at width : height 5 : 6.
    AObjectPartAssistant(int32_t kind, AAssistant *owner, const RECT *gridRect, int32_t value1,
                         int32_t fixedProportion = 0);
    std::unique_ptr<APartAssistant> Clone() const override;
    // The shape's number (0 when refused).
    int32_t Generate(int32_t xUnit, int32_t yUnit) override;
    // Fills templ as a shape of the part's kind at rect and creates it.
    virtual DesignObject *MakeTemplate(DesignObject *templ, const RECT &rect);

    int32_t fixedProportion;
};
using ALinePartAssistant = AObjectPartAssistant;
using ACirclePartAssistant = AObjectPartAssistant;
using ARectPartAssistant = AObjectPartAssistant;
using ARoundRectPartAssistant = AObjectPartAssistant;

// A rectangle cut to width : height 5 : 6: narrower when too wide, else
// lower when too high; its top-left corner stays.
RECT FixedProportionRect(const RECT &rect);
