// The chart assistant: its controller (AChartAssistant), its dialog
// (AChartAssistantDialog, template 32666) with the variant over an
// embedded chart's data (AChartDataDialog), and its description resource
// (layouts with two chart kinds each: the first for the first style, the
// second for the others). Done makes a chart view whose chart shows the
// chosen fields; the same controller re-chooses the data of a chart
// already on a form. The chart component's default type, when the user set
// one, preselects the layout and the style.
#pragma once

#include <cstdint>
#include <memory>

#include "kestrane/assist/assistant.h"
#include "kestrane/assist/assistdlg.h"
#include "kestrane/assist/assistres.h"

class AChartDataForm;

class AChartDescriptionRes : public AAssistantDescRes {
  public:
    int32_t GetFlagValue() const override { return 0; }
    int32_t GetFlagBit2() const override { return 4; }
    int32_t GetFlagBit3() const override { return 1; }
    // The current layout's chart kinds (0 outside the bytes).
    uint16_t FirstChartKind() const;
    uint16_t SecondChartKind() const;

  protected:
    size_t RecordsOffset() const override { return 50; }
};

class AChartAssistant : public AAssistant {
  public:
    // The view name starts as a unique default name of a chart view.
    explicit AChartAssistant(AJoin *join);
    AChartAssistant(const AChartAssistant &other);
    AAssistant &Assign(const AAssistant &other) override { return AAssistant::Assign(other); }
    std::unique_ptr<AAssistant> Clone() const override;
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
    int32_t GetOption3() const override { return option3; }
    int32_t SetOption3(int32_t value) override {
        option3 = value;
        return 1;
    }
    int32_t GetOption4() const override { return option4; }
    int32_t SetOption4(int32_t value) override {
        option4 = value;
        return 1;
    }
    // The chart view of the parts' fields as the current view of the
    // active document window; its handle, or 0.
    int32_t CreateView() override;

    int32_t option1 = 0;
    int32_t option4 = 1;
    int32_t option2 = 0; // the chart type of an embedded chart whose data is chosen again
    int32_t option3 = 1;
    int32_t firstChartKind = 0;
    int32_t secondChartKind = 0;
};

class AChartAssistantDialog : public AAssistantDialog {
  public:
    // The layout (setting 10207) and style (10206) chosen last, or those
    // the chart component's default type gives. Loads the description
    // (26492/868) and style (26394/861) resources: a missing one throws
    // the framework's resource exception.
    AChartAssistantDialog(AAssistant *controller, AJoin *join, HWND owner);
    BOOL OnInitDialog() override {
        AAssistantDialog::OnInitDialog();
        return 1;
    }
    // The base's; then both choices are remembered, stored or not.
    void OnOK() override;
    // On a save the chosen layout's chart kinds go to the controller.
    int32_t Exchange(int32_t direction) override;
    std::unique_ptr<AListBox> GetFieldListControl() override { return CurrentPageFieldList(); }
    void RebuildPages() { BuildPages(); }
};

// Over an embedded chart's data: its own layouts (26491/868), the chart's
// fields preselected, nothing remembered.
class AChartDataDialog : public AAssistantDialog {
  public:
    AChartDataDialog(AAssistant *controller, AJoin *join, HWND owner, const AChartDataForm *chart);
    // The base's, then the caption of string 38011.
    BOOL OnInitDialog() override;
    const void *GetChartData() const override { return chart_; }
    // The base's; once the pages are filled (the name among them), Done
    // follows them at once: they start from the chart's fields.
    int32_t Exchange(int32_t direction) override;
    std::unique_ptr<AListBox> GetFieldListControl() override { return CurrentPageFieldList(); }

  private:
    const AChartDataForm *chart_;
};

INT_PTR CALLBACK ChartAssistantDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The chart data of the controller's parts (parts 0 to 2, a summary part
// ending the walk): a grouped axis or series field is replaced by its
// grouping field. Null when it cannot be made.
AChartDataForm *BuildChartData(AChartAssistant &controller);
// The grouping fields of the last BuildChartData and their display
// formats (0: none); they keep their values when a chart has no axis or
// series part.
struct ChartGroupingFormats {
    FieldID xField = 0xFFFFFFFFu;
    uint16_t xFormat = 0;
    FieldID seriesField = 0xFFFFFFFFu;
    uint16_t seriesFormat = 0;
};
const ChartGroupingFormats &LastChartGroupingFormats();

// The data of an embedded chart of chartType chosen again: *data (the
// chart's, may be null) preselects the pages; on Done a new data object
// (the caller's) replaces the pointer (the old one stays the caller's) and
// the answer is 1; else 0.
int32_t EditEmbeddedChartData(int32_t chartType, AChartDataForm **data);
// The chart assistant for a chart being embedded: on Done *out gets the
// new data (the caller's) and the answer is true; no view is made.
bool RunChartAssistantForEmbedding(AChartDataForm **out);

// The position of the chart component's default type in the language
// module's type list (27003), or -1.
int32_t ReadChartDefaultType();
// The setting, or the layout (1) or style (2) the default type gives.
int32_t PresetChartSetting1(int32_t setting);
int32_t PresetChartSetting2(int32_t setting);
// The layout of the data dialog for an embedded chart's type.
int32_t ChartTypeLayout(int32_t chartType);

// The chart view's design: the chart host puts the chart of the data into
// the new view's body. Empty: the view keeps its chart field list and an
// empty body.
struct ChartViewDesignHooks {
    void (*generateChartDesign)(const AChartDataForm &data) = nullptr;
};
ChartViewDesignHooks &ChartViewDesignServices();
