// The form assistant's controller (AFormAssistant) and the body part
// (ABodyPartAssistant), which hands its fields to the field layout.
#pragma once

#include <cstdint>
#include <memory>

#include "kestrane/assist/assistant.h"
#include "kestrane/assist/assistdlg.h"
#include "kestrane/assist/assistres.h"
#include "kestrane/dbcore/join_arrays.h"

struct ViewData;

class AFormAssistant : public AAssistant {
  public:
    explicit AFormAssistant(AJoin *join);
    AFormAssistant(const AFormAssistant &other) = default;

    std::unique_ptr<AAssistant> Clone() const override;
    int32_t GetOption1() const override { return layoutChoice; }
    int32_t SetOption1(int32_t value) override {
        layoutChoice = value;
        return 1;
    }
    int32_t GetOption2() const override { return secondLayout; }
    int32_t SetOption2(int32_t value) override {
        secondLayout = value;
        return 1;
    }
    int32_t GetOptionWord() const override { return panelTable; }
    int32_t SetOptionWord(int32_t value) override {
        panelTable = value;
        return 1;
    }
    // Makes a new form view of the join, current in the active document
    // window, on the main table chosen (the user is asked when the join
    // cannot tell), and lays it out (GenerateParts); its handle, or null.
    int32_t CreateView() override;
    // Lets every part generate into view (the current view) with the
    // units of its body (or of the screen's room when fitted to it) over
    // the grid rectangle; then the areas are rebuilt.
    void GenerateParts(ViewData *view);

    int32_t layoutChoice = 1; // 1: fill downwards
    int32_t secondLayout = 0; // 1: a columnar layout with headings
    int32_t panelTable = -1;
};

class ABodyPartAssistant : public APartAssistant {
  public:
    // fields: the field list (null: none).
    ABodyPartAssistant(int32_t kind, AAssistant *owner, const RECT *gridRect, int32_t value1, int32_t value2,
                       const AFieldIDArray *fields);
    std::unique_ptr<APartAssistant> Clone() const override;
    int32_t Generate(int32_t xUnit, int32_t yUnit) override;
    int32_t GetFieldIDs(int32_t count, uint32_t *out) const override;
    // The data word of each field (at most count).
    void GetFieldData(int32_t count, uint32_t *out) const override;

    AFieldIDArray fieldIds;
    AFieldDataArray fieldData;
    uint16_t mainTable = 0xFFFF;
};

// The form layouts (resource 26500, type 862) as the assistant dialog reads
// them: a needs-a-link flag (32-bit) at 46, the flag word at 50, the part
// records from 52.
class AFormLayoutsRes : public AAssistantDescRes {
  public:
    int32_t GetFlagValue() const override;
    int32_t GetFlagBit2() const override;
    int32_t GetFlagBit3() const override;
    // A layout that needs a link is offered only when the join has one.
    bool IsOffered() const override;

  protected:
    size_t RecordsOffset() const override { return 52; }
};

class AFormAssistantDialog : public AAssistantDialog {
  public:
    // Loads the form layouts and styles (a missing one throws the
    // framework's resource exception) and the remembered layout and style
    // (settings 10201 and 10200).
    AFormAssistantDialog(AAssistant *controller, AJoin *join, HWND owner);
    // Done, then the layout and style are remembered.
    void OnOK() override;
    // Loading reads the panel table; saving stores it (the second field
    // page's table when there is none and the join has several tables).
    int32_t Exchange(int32_t direction) override;
    // The field list of the current page.
    std::unique_ptr<AListBox> GetFieldListControl() override { return CurrentPageFieldList(); }
};

// The settings that remember the form layout and style.
constexpr int32_t kFormLayoutSetting = 10201, kFormStyleSetting = 10200;
