// The field-list pages: the fields a part of the new view shows, picked in
// order from the tables of the join. The body pages (kinds 1, 28, 30) make
// a body part of field boxes, the column page (kind 22) the worksheet part
// (a grid with one column per field), the panel page (kind 3) a repeating
// panel of fields from a second table.
#pragma once

#include "kestrane/assist/assistpage.h"

class AFieldListPage : public AAssistantPage {
  public:
    using AAssistantPage::AAssistantPage;
    int32_t SetChosenFields(const AFieldIDArray *fields) override;
    std::unique_ptr<APartAssistant> CreatePartAssistant(AAssistant *controller, const RECT &zone) override;
    bool IsComplete() override { return CanRemove(); }
};

class ABodyFieldsPage : public AFieldListPage {
  public:
    // createNow: make the window here (the column page makes its own).
    ABodyFieldsPage(AAssistantDialog *owner, int32_t kind, uint16_t templateId, bool createNow);
};

class AColumnFieldsPage : public ABodyFieldsPage {
  public:
    explicit AColumnFieldsPage(AAssistantDialog *owner);
    std::unique_ptr<APartAssistant> CreatePartAssistant(AAssistant *controller, const RECT &zone) override;
};

class APanelFieldsPage : public AFieldListPage {
  public:
    explicit APanelFieldsPage(AAssistantDialog *owner);
    int32_t FieldFilter() const override;
    // The panel table: the first chosen field's table other than the main
    // table, else the one after the main table (2, or 1 after a later one).
    std::unique_ptr<APartAssistant> CreatePartAssistant(AAssistant *controller, const RECT &zone) override;
    // Shown while it offers the body page's table, it moves on to the next
    // table (from the last to the first).
    int PageMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR *result) override;
};
