// The crosstab assistant: its controller (ACrosstabAssistant), dialog
// (ACrosstabAssistantDialog, template 32665) and description resource
// (layouts in the common format), the pages of its rows and columns (kinds
// 7 and 8: fields each with its grouping as data) and of its values (kind
// 20: fields each with a summary kind), and the value part they make.
// Done makes a crosstab view: the row fields down, the column fields
// across, the value fields summarised inside.
#pragma once

#include <cstdint>
#include <memory>

#include "kestrane/assist/assistdlg.h"
#include "kestrane/assist/assistant.h"
#include "kestrane/assist/fieldpages.h"
#include "kestrane/assist/grouppages.h"
#include "kestrane/dbcore/join_arrays.h"

// Page kinds of the crosstab's parts.
enum : int32_t {
    kPageRowFields = 7,
    kPageColumnFields = 8,
    kPageMultiSeries17 = 17,
    kPageMultiSeries20 = 20,
};
// The most fields a crosstab part passes on.
constexpr int32_t kCrosstabPartFields = 30;

class ACrosstabDescriptionRes : public AAssistantDescRes {};

class ACrosstabAssistant : public AAssistant {
  public:
    // The view name starts as a unique default name of a crosstab.
    explicit ACrosstabAssistant(AJoin *join);
    ACrosstabAssistant(const ACrosstabAssistant &other) : AAssistant(other) {}
    AAssistant &Assign(const AAssistant &other) override { return AAssistant::Assign(other); }
    std::unique_ptr<AAssistant> Clone() const override;
    // Row, column and group pages take at most 4 fields.
    int32_t UsesShortFieldLists() const override { return 1; }
    int32_t GetOption1() const override { return option1; }
    int32_t SetOption1(int32_t value) override {
        option1 = value;
        return 1;
    }
    int32_t GetOption2() const override { return option2; }
    int32_t SetOption2(int32_t value) override {
        option2 = value;
        return 1;
    }
    // The crosstab of parts 0 (rows), 1 (columns) and 2 (values) as the
    // current view of the active document window: each grouped row and
    // column field is replaced by its grouping field, whose display format
    // goes to its item. Its handle, or 0 (fewer than three parts, no grid).
    int32_t CreateView() override;

    int32_t option1 = 0;
    int32_t option2 = 0;
};

class ACrosstabAssistantDialog : public AAssistantDialog {
  public:
    // Loads the description (26495/866) and style (26395/861) resources: a
    // missing one throws the framework's resource exception.
    ACrosstabAssistantDialog(AAssistant *controller, AJoin *join, HWND owner);
    BOOL OnInitDialog() override {
        AAssistantDialog::OnInitDialog();
        return 1;
    }
    std::unique_ptr<AListBox> GetFieldListControl() override { return CurrentPageFieldList(); }
};

// The rows (kind 7, heading string 4) and columns (kind 8, heading string
// 5) pages on the group page's template: the chosen fields with their
// groupings (the entries' icons) become a body part with field data.
class AFieldListPage7 : public AFieldListPage {
  public:
    explicit AFieldListPage7(AAssistantDialog *owner, int32_t kind = kPageRowFields);
    BOOL OnInitDialog() override;
    int32_t FieldFilter() const override;
    bool CanAdd() override;
    std::unique_ptr<APartAssistant> CreatePartAssistant(AAssistant *controller, const RECT &zone) override;
};

class AFieldListPage8 : public AFieldListPage7 {
  public:
    explicit AFieldListPage8(AAssistantDialog *owner) : AFieldListPage7(owner, kPageColumnFields) {}
    // The columns may stay empty.
    bool IsComplete() override { return true; }
};

// The values of a chart or crosstab (kinds 17 and 20): fields each with a
// summary kind (the entry's icon).
class AMultiSeriesPage : public ACalcFieldsPage {
  public:
    AMultiSeriesPage(AAssistantDialog *owner, int32_t kind, uint16_t templateId = 0)
        : ACalcFieldsPage(owner, kind, templateId) {}
    int32_t FieldFilter() const override;
    bool IsComplete() override { return chosenFields.GetSafeHwnd() && chosenFields.GetItemCount() > 0; }
    // The chosen fields, the last first, with their kinds.
    std::unique_ptr<APartAssistant> CreatePartAssistant(AAssistant *controller, const RECT &zone) override;
};

class AMultiSeriesPage17 : public AMultiSeriesPage {
  public:
    // On the chart values template.
    explicit AMultiSeriesPage17(AAssistantDialog *owner);
};

class AMultiSeriesPage20 : public AMultiSeriesPage {
  public:
    explicit AMultiSeriesPage20(AAssistantDialog *owner) : AMultiSeriesPage(owner, kPageMultiSeries20) {}
};

// Fields with a data word each (a summary kind); nothing of its own is
// generated: the kind's CreateView reads it.
class AMultiSeriesPartAssistant : public APartAssistant {
  public:
    AMultiSeriesPartAssistant(int32_t kind, const AFieldDataArray &fields, AAssistant *owner, const char *name);
    std::unique_ptr<APartAssistant> Clone() const override {
        return std::make_unique<AMultiSeriesPartAssistant>(*this);
    }
    int32_t Generate(int32_t, int32_t) override { return 0; }
    int32_t GetFieldIDs(int32_t count, uint32_t *out) const override;
    void GetFieldData(int32_t count, uint32_t *out) const override;

    AFieldDataArray fieldData;
};
