// The conditions page of the find assistant: the find's conditions as rows
// of a field, an operator and a value, each joined to the one before by
// "and" or "or", in the condition list control of the condition-builder
// module (optional module 17). The rows' text is the find's formula.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include <vector>

#include "kestrane/query/condition_items.h"
#include "kestrane/query/query_page.h"
#include "kestrane/query/stored_page_items.h"
#include "outside/kstrcond/kstrcond.h"

struct ExprTreeNode;

// Controls of the conditions page.
enum : int {
    kConditionsTable = 506,
    kConditionsField = 512,
    kConditionsOperator = 513,
    kConditionsValue = 514,
    kConditionsAddAnd = 515,
    kConditionsAddOr = 516,
    kConditionsDelete = 517,
    kConditionsFrame = 518, // the condition list control takes its place
    kConditionsClear = 527,
};
constexpr int32_t kConditionsValueMax = 200;

// The condition-builder module and its entries; Bound() false when the
// module or one of its entries is missing (the loader has reported it).
class ConditionBuilderBinding {
  public:
    ConditionBuilderBinding();
    ~ConditionBuilderBinding();
    ConditionBuilderBinding(const ConditionBuilderBinding &) = delete;
    ConditionBuilderBinding &operator=(const ConditionBuilderBinding &) = delete;
    bool Bound() const { return bound_; }

    kstrcond::CreateFn create = nullptr;
    kstrcond::DestroyFn destroy = nullptr;
    kstrcond::AddRowFn addRow = nullptr;
    kstrcond::FinishRowFn finishRow = nullptr;
    kstrcond::CurrentRowFn currentRow = nullptr;
    kstrcond::DeleteCurrentRowFn deleteCurrentRow = nullptr;
    kstrcond::FirstRowFn firstRow = nullptr;
    kstrcond::DeleteRowFn deleteRow = nullptr;
    kstrcond::ConditionTextFn conditionText = nullptr;
    kstrcond::SetRowFn setRow = nullptr;
    kstrcond::GetRowFn getRow = nullptr;

  private:
    HMODULE module_;
    bool bound_ = false;
};

// The six operators, in list order (513 and a row's operator index).
extern const char *const kConditionOperators[6];

// A value as the row stores it: for a field of text, date, time or memo
// the value trimmed and made one quoted literal (apostrophes doubled); a
// value already typed as one whole quoted literal is kept. Other values
// are kept when they are one plain word or number, else quoted too.
std::string ConditionValueText(const std::string &typed, uint16_t fieldType);

class FindConditionsPage : public AQueryPage {
  public:
    // Without the condition-builder module the page has no window
    // (IsBuilt() false): the loader reported the module missing.
    explicit FindConditionsPage(APageListSheet *owner);
    ~FindConditionsPage() override;
    bool IsBuilt() const { return window && control_; }

    // The condition text compiles against the current join.
    bool IsComplete() override;
    // Kinds 0 and 1: the condition text (null when empty); kind 2: a
    // conditions item (null when the text does not compile); else null.
    void *ProducePart(int32_t kind) override;
    void ReleaseText(void *text) override { FreeTextBlock(text); }
    // A conditions item: its formula's comparisons become the rows. 0 for
    // other items and for a formula that no longer compiles.
    int32_t RestoreFrom(const AQueryItem *item) override;

    std::string ConditionText() const;
    int32_t RowCount() const { return rowCount_; }
    HWND Control() const { return control_; }

    // The page's gestures and the control's notifications.
    void FillFields();
    void UpdateConditionRow();
    void FillFromCurrentRow();
    void AddEmptyRow(int32_t connector);
    void DeleteCurrentRow();
    // A row is gone (the page's Delete, or the Delete key in the control):
    // the controls show the current row; without rows the page is cleared.
    void OnRowDeleted();
    void ClearPage();
    void OnEdited(int id);

    // The rows of a stored request's field entries: every entry from the
    // first (nested under the one before when it continues it). Entries
    // that cannot be read leave one empty row.
    void FillFromStoredRequest(const uint8_t *bytes, size_t length);
    // Entry index as rows, one per value: the operator's SQL template with
    // the field's name and the value (and the second value of a range);
    // the first value of an entry of kind 1 starts a condition, the others
    // continue it. Nested: the following entries shown again under every
    // value's row. The index of the next entry not shown yet.
    size_t FillFromRequestEntry(const std::vector<RequestFieldEntry> &entries, size_t index, bool nested);
    // The entry after index, nested when it continues a condition; the
    // index of the next entry not shown yet.
    size_t ShowNextRequestEntry(const std::vector<RequestFieldEntry> &entries, size_t index);
    // Rows of condition index of a condition pages' list (each condition
    // once: done marks them); the next condition, when it continues this
    // one ("and"), nested under the condition's first row.
    void FillFromListCondition(const AConditionListItem &list, size_t index, std::vector<bool> *done);
    // After rows were restored: the one empty row when there are none, else
    // the controls from the current row; the sheet's buttons.
    void ShowRestoredRows();

  private:
    void DeleteAllRows();
    kstrcond::RowHandle ConditionTreeToRows(const ExprTreeNode *node, int32_t connectorKind);

    std::unique_ptr<ConditionBuilderBinding> binding_;
    HWND control_;
    int32_t rowCount_ = 0;
    HFONT normalFont_, boldFont_;
    bool filling_ = false;
};

// The condition list control of the living conditions page (null when
// none), to which the page forwards scrolling.
HWND CurrentConditionListControl();

INT_PTR CALLBACK FindConditionsPageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
