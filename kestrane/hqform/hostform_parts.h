// The two small parts the host form import places in the bottom strip of
// its new view: the date (the international date format) and the page
// number (the page-number text with the page marker).
#pragma once

#include <cstdint>
#include <memory>

#include "kestrane/assist/assistant.h"

class AQcfDatePartAssistant : public APartAssistant {
  public:
    // kind 5 in the design generator; setArea: the strip's rectangle is
    // set from the object once it is placed.
    AQcfDatePartAssistant(int32_t kind, AAssistant *owner, const RECT *gridRect, int32_t value1, int32_t value2,
                          int32_t value3, int32_t setArea);
    std::unique_ptr<APartAssistant> Clone() const override;
    int32_t Generate(int32_t xUnit, int32_t yUnit) override;
    int32_t GetFieldIDs(int32_t, uint32_t *) const override { return 0; }
    void GetFieldData(int32_t, uint32_t *) const override {}

    int32_t setArea = 0;
};

class AQcfPageNumberPartAssistant : public AQcfDatePartAssistant {
  public:
    using AQcfDatePartAssistant::AQcfDatePartAssistant; // kind 4
    std::unique_ptr<APartAssistant> Clone() const override;
    int32_t Generate(int32_t xUnit, int32_t yUnit) override;
};

// The text object of a date or page-number part in the bottom strip; its
// index (0 when none was made).
int32_t GenerateQcfMarkerPart(const APartAssistant &part, int32_t xUnit, int32_t yUnit, bool page, bool setArea);
