// The group page (kind 9: up to 15 fields the report's records are
// grouped by) and the calculation page (kinds 10, 11 and 31: fields each
// with a calculation kind, shown as the entry's icon, chosen in 1013).
#pragma once

#include <cstdint>
#include <memory>

#include "kestrane/assist/assistpage.h"

// The most group fields.
constexpr int32_t kGroupFieldLimit = 15;
// The calculation numbers a new field starts with: a number field's total,
// any other field's count (1-based, as 1013's item data).
constexpr int32_t kCalcNumberDefault = 3, kCalcOtherDefault = 2;

class AGroupFieldsPage : public AAssistantPage {
  public:
    explicit AGroupFieldsPage(AAssistantDialog *owner);
    int32_t TransferData(int32_t *) override { return 1; }
    // The group part of the chosen fields with their icons.
    std::unique_ptr<APartAssistant> CreatePartAssistant(AAssistant *controller, const RECT &zone) override;
    // Fewer than 16 with the fields selected in 102.
    bool CanAdd() override;
    int32_t FieldFilter() const override;
};

class ACalcFieldsPage : public AAssistantPage {
  public:
    ACalcFieldsPage(AAssistantDialog *owner, int32_t kind, uint16_t templateId = 0);
    // The base's, then the calculation kinds as 1013's entries and icons.
    BOOL OnInitDialog() override;
    int32_t TransferData(int32_t *) override { return 1; }
    std::unique_ptr<APartAssistant> CreatePartAssistant(AAssistant *controller, const RECT &zone) override;
    int32_t FieldFilter() const override;
    // The base's, then the entry added gets the calculation chosen in 1013.
    void AddChosen() override;
    // Add as the base enables it; then, until the user picks a calculation
    // himself, 1013 offers the current field's default calculation.
    void UpdatePageButtons() override;
    int PageMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR *result) override;
    void SetCalcChosen() { calcChosen = 1; }

    int32_t calcChosen = 0;
};

// The fields of the chosen list (1012) with their icons as data.
AFieldDataArray ChosenFieldData(const AAssistantPage &page);
