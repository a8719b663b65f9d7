// The worksheet assistant: its controller (AWorksheetAssistant), dialog
// (AWorksheetAssistantDialog), description resource (whose layouts have no
// flag word) and the worksheet part, which makes the grid of the new view
// with one column per chosen field.
#pragma once

#include <cstdint>
#include <memory>

#include "kestrane/assist/assistdlg.h"
#include "kestrane/assist/formassist.h"

// The worksheet's layouts: the name, the reference rectangle, then the
// part records from 46 (no flag word).
class AWorksheetDescriptionRes : public AAssistantDescRes {
  public:
    int32_t GetFlagValue() const override { return -1; }
    int32_t GetFlagBit2() const override { return -1; }
    int32_t GetFlagBit3() const override { return 1; }

  protected:
    size_t RecordsOffset() const override { return 46; }
};

class AWorksheetAssistant : public AAssistant {
  public:
    // The view name starts as a unique default name of a worksheet.
    explicit AWorksheetAssistant(AJoin *join);
    AWorksheetAssistant(const AWorksheetAssistant &other) = default;
    std::unique_ptr<AAssistant> Clone() const override;
    // Makes the worksheet view current in the active document window and
    // lets the parts generate into it; its handle, or 0.
    int32_t CreateView() override;
};

class AWorksheetAssistantDialog : public AAssistantDialog {
  public:
    // Loads the description and style resources: a missing one throws the
    // framework's resource exception.
    AWorksheetAssistantDialog(AAssistant *controller, AJoin *join, HWND owner);
    // Saving stores the main table chosen; loading reads it.
    int32_t Exchange(int32_t direction) override;
    // The field list of the current page.
    std::unique_ptr<AListBox> GetFieldListControl() override { return CurrentPageFieldList(); }

    uint16_t mainTableChoice = 0xFFFF;
};

class AWorksheetPartAssistant : public ABodyPartAssistant {
  public:
    AWorksheetPartAssistant(int32_t kind, AAssistant *owner, const RECT &gridRect, const AFieldIDArray &fields,
                            uint16_t mainTable);
    std::unique_ptr<APartAssistant> Clone() const override;
    // The grid and its table object in the current view: 0 always (a
    // refused table object adds nothing).
    int32_t Generate(int32_t xUnit, int32_t yUnit) override;
};
