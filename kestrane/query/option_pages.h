// The remaining option pages of the field-definition dialog: the summary
// scope of a calculated field (template 32616, kind 64), the type and
// initial value of a variable field (32681, kind 8), the object class of a
// picture field (32682, kind 16) and the empty page of a field without
// options (32688).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kestrane/find/owner_refs.h"
#include "kestrane/query/formula_page.h"
#include "kestrane/query/owned_page.h"

constexpr uint16_t kSummaryPageTemplate = 32616;
constexpr uint16_t kVariablePageTemplate = 32681;
constexpr uint16_t kObjectClassPageTemplate = 32682;
constexpr uint16_t kEmptyPageTemplate = 32688;

enum : int {
    kSummaryRunning = 280,
    kSummaryChoice = 281,
    kVariableType = 240,
    kVariableValue = 241,
    kObjectRestricted = 150,
    kObjectClasses = 155,
};

// The words of a summary field's placement (an owner reference): all
// records, or the records of one table ("" for none).
std::string SummaryScopeText(AJoin *join, const OwnerRef *scope);

class ASummaryScopePage : public AOwnedSubDialog {
  public:
    ASummaryScopePage(AOptionPageOwner *owner, AFormulaPageData *data);
    BOOL OnInitDialog() override;
    int32_t OnCommand(WPARAM command, LPARAM control) override;
    int32_t OnLoadPage(LPARAM data) override;
    void OnClearPage() override;
    void OnOK() override;

    // One choice after the first ("no scope"): data -10 marks that first.
    struct Entry {
        JoinViewHandle view;
        uint16_t table;
        PanelContainer *node;
        uint16_t groupWord;
    };
    static constexpr LRESULT kNoScopeItem = -10;
    std::vector<Entry> entries;
    AFormulaPageData *data;

  private:
    void SyncControls(bool sendText);
};

// The page's data: two words of the owner's option state.
struct AVariablePageData {
    AJoin **joinCell;
    char **valueCell; // tagged string: the field type, then the initial value
};

class AVariableFieldPage : public AOwnedSubDialog {
  public:
    AVariableFieldPage(AOptionPageOwner *owner, AVariablePageData *data);
    int32_t OnCommand(WPARAM command, LPARAM control) override;
    int32_t OnLoadPage(LPARAM data) override;
    int32_t OnValidatePage() override;
    void OnOK() override;

    AVariablePageData *data;

  private:
    // The chosen type and whether the value converts to it (reported
    // through the central error report when it does not).
    bool ConvertValue(int32_t *fieldType);
};

struct AObjectClassData {
    int32_t restricted; // box 150 on
    char *classText;    // the chosen class's identifier (the join's sub-heap), or null
    uint16_t heap;
    uint16_t changed; // the page stored a change
    uint16_t quiet;   // send no option-changed command (a double-click stores at once)
};

class AObjectClassPage : public AOwnedSubDialog {
  public:
    AObjectClassPage(AOptionPageOwner *owner, AObjectClassData *data);
    int32_t OnCommand(WPARAM command, LPARAM control) override;
    int32_t OnLoadPage(LPARAM data) override;
    void OnOK() override;

    AObjectClassData *data;

  private:
    // The identifier of the class chosen in the list ("" when none).
    std::string ChosenClass() const;
    void SendText();
};

class AEmptyOptionPage : public AOwnedSubDialog {
  public:
    explicit AEmptyOptionPage(AOptionPageOwner *owner);
    int32_t OnCommand(WPARAM command, LPARAM control) override;
    int32_t OnLoadPage(LPARAM data) override;
    int32_t OnLeavePage() override;
};
