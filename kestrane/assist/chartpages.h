// The pages with which the chart and crosstab assistants ask for single
// fields: the horizontal axis (kind 16), the series (kind 19), a field of
// each of two lists with a summary kind (kinds 29 and 18), and the parts
// they make. Check boxes 251 and 252 switch the use of a field of 102 and
// 125 on and off; a list switched off keeps its last choice to give back
// when it is switched on again in the same run.
#pragma once

#include <cstdint>
#include <memory>

#include "kestrane/assist/assistant.h"
#include "kestrane/assist/assistpage.h"

class AChartDataForm;

enum : int32_t {
    kPageXAxis = 16,
    kPageChartCrosstab = 18,
    kPageSeries = 19,
    kPageSummaryFields = 29,
};

// A field (-1: none) with its display option and its grouping.
class ASeriesPartAssistant : public APartAssistant {
  public:
    ASeriesPartAssistant(int32_t kind, AAssistant *owner, const RECT *gridRect, FieldID field, int32_t option,
                         int32_t grouping);
    std::unique_ptr<APartAssistant> Clone() const override { return std::make_unique<ASeriesPartAssistant>(*this); }
    // The field when count is at least 1 and there is one (1), else 0.
    int32_t GetFieldIDs(int32_t count, uint32_t *out) const override;
    // The grouping when count is at least 1.
    void GetFieldData(int32_t count, uint32_t *out) const override;
    int32_t GetOption1() const { return option; }

    FieldID field;
    int32_t option;
    int32_t grouping;
};

class AXAxisPartAssistant : public ASeriesPartAssistant {
  public:
    using ASeriesPartAssistant::ASeriesPartAssistant;
    std::unique_ptr<APartAssistant> Clone() const override { return std::make_unique<AXAxisPartAssistant>(*this); }
};

// The series page (kind 19): one field of 102, used while 251 is on,
// grouped as 127 says.
class ASeriesFieldPage : public AAssistantPage {
  public:
    // create: the window is made here (a derived page makes its own).
    explicit ASeriesFieldPage(AAssistantDialog *owner, int32_t kind = kPageSeries, bool create = true);
    // The base's, then the field of the chart the dialog holds.
    BOOL OnInitDialog() override;
    int PageMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR *result) override;
    std::unique_ptr<APartAssistant> CreatePartAssistant(AAssistant *controller, const RECT &zone) override;
    int32_t FieldFilter() const override;
    // The base's, then 251 follows 102's current entry.
    void UpdatePageButtons() override;
    // 251 on: 102 gets its saved entry back; off: 102's entry is saved and
    // cleared.
    virtual void ToggleFieldUse();
    // 102 switched to field's table (103) and the field selected in it;
    // nothing for -1 or without 102 or 103.
    void SelectPresetField(FieldID field);
    // The item data of 102's current entry (-1 without one).
    FieldID CurrentField() const;
    // 127's position (0: no grouping).
    int32_t CurrentGrouping() const;

    int32_t savedSelection = -1;
};

// The horizontal-axis page (kind 16): complete when 102 has a current
// entry.
class AXAxisFieldPage : public ASeriesFieldPage {
  public:
    explicit AXAxisFieldPage(AAssistantDialog *owner);
    std::unique_ptr<APartAssistant> CreatePartAssistant(AAssistant *controller, const RECT &zone) override;
    bool IsComplete() override;
    void ToggleFieldUse() override {}
};

// The summary page (kind 29): a field of 102 and one of 125 (its table
// chosen in 126), each used while its check box is on, with the summary
// kind of 204.
class ASummaryFieldsPage : public AAssistantPage {
  public:
    ASummaryFieldsPage(AAssistantDialog *owner, int32_t kind = kPageSummaryFields, bool create = true);
    BOOL OnInitDialog() override;
    int PageMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR *result) override;
    std::unique_ptr<APartAssistant> CreatePartAssistant(AAssistant *controller, const RECT &zone) override;
    int32_t FieldFilter() const override;
    bool IsComplete() override;
    void UpdatePageButtons() override;
    // Add follows 125's selection; 252 follows 125's current entry.
    void UpdateSecondList();
    void RefillSecondList();
    // Whether a list contributes: it exists, its check box is absent or
    // on, and it has a current entry.
    bool Contributes(int listId, int checkId) const;
    // The list's field when its check box is absent or on, else -1.
    FieldID UsedField(int listId, int checkId) const;
    void ToggleUse(int listId, int checkId, int32_t *saved);

    int32_t savedFirst = -1;
    int32_t savedSecond = -1;
};

// The crosstab page (kind 18): both fields needed; it starts from the
// chart the dialog holds.
class ACrosstabFieldsPage : public ASummaryFieldsPage {
  public:
    // Made with the fields of the chart the dialog holds selected.
    explicit ACrosstabFieldsPage(AAssistantDialog *owner);
    std::unique_ptr<APartAssistant> CreatePartAssistant(AAssistant *controller, const RECT &zone) override;
    bool IsComplete() override;
};

// The chart data the page's dialog holds (the chart assistant opened on an
// existing chart), or null.
const AChartDataForm *PageChartData(const AAssistantPage &page);
