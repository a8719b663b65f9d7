// The data-entry option pages of the field-definition dialog: the default
// value a new record's field receives (template 32689, option kind 2) and
// the checks an entry must pass (template 32690, option kind 4). Both edit
// the owner's copies in its FieldOptionState.
#pragma once

#include <cstdint>

#include "kestrane/query/owned_page.h"

constexpr uint16_t kDefaultValuePageTemplate = 32689;
constexpr uint16_t kValidationPageTemplate = 32690;

enum : int {
    // Default-value page: radios 200-209, one per kind (200 none).
    kDefaultNone = 200,
    kDefaultLast = 209,
    kDefaultFormulaEntry = 210,
    kDefaultFormulaButton = 211,
    kDefaultValueEntry = 212,
    kDefaultStartEntry = 213,
    kDefaultStepLabel = 214,
    kDefaultStepEntry = 215,
    // Validation page.
    kCheckRequired = 140,
    kCheckList = 141,
    kCheckListBox = 142,
    kCheckListEntry = 143,
    kCheckUnique = 145,
    kCheckRange = 150,
    kCheckRangeFrom = 151,
    kCheckRangeTo = 153,
    kCheckFormula = 160,
    kCheckFormulaEntry = 161,
    kCheckLookup = 165,
    kCheckLookupTable = 166,
    kCheckLookupField = 167,
    kCheckListAdd = 169,
    kCheckListRemove = 170,
    kCheckFormulaButton = 171,
};

// The option-text string id of a default-value kind (0 for none).
int32_t DefaultKindTextId(uint8_t kind);

class ADefaultValuePage : public AOwnedSubDialog {
  public:
    explicit ADefaultValuePage(AOptionPageOwner *owner);
    int32_t OnCommand(WPARAM command, LPARAM control) override;
    int32_t OnLoadPage(LPARAM data) override;
    int32_t OnValidatePage() override;
    void OnClearPage() override;
    void OnOK() override;

  private:
    int ChosenRadio() const;
    void Choose(int radio, bool sendText);
    // The checks of storing; false after the message (the focus on the
    // entry at fault).
    bool CheckEntries(CompiledExpressionRecord **formula, int32_t *start, int32_t *step);
    void EditFormula();
    bool inFormulaButton_ = false;
};

class AValidationPage : public AOwnedSubDialog {
  public:
    explicit AValidationPage(AOptionPageOwner *owner);
    int32_t OnCommand(WPARAM command, LPARAM control) override;
    int32_t OnLoadPage(LPARAM data) override;
    int32_t OnValidatePage() override;
    void OnClearPage() override;
    void OnOK() override;

  private:
    // A validation made from the controls (null when no box is on). With
    // check, the entries are checked first (messages as the page gives
    // them) and null comes back when one is refused (*refused set).
    ValidationOption *BuildOption(bool check, bool *refused);
    void SendText();
    void SyncListButtons();
    void FillLookupFields(bool keepPosition);
    void Check(int box, bool on);
    // The "required" box cannot be switched on for a stored table that
    // holds records already (the table's record count in the join the
    // edited one was cloned from).
    static bool RequiredLocked(const FieldOptionState *state);
    bool inFormulaButton_ = false;
};
