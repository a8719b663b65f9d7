// The step pages of the assistants: the page base class (AAssistantPage),
// the dialog's page list and the page factory.
//
// A page is a modeless child dialog of the assistant dialog, made hidden
// from its template; the dialog shows one page at a time. The base owns the
// controls many pages share: the available fields (102, and a second list
// 125) of the table chosen in 103, Add (105) and Remove (106), the chosen
// fields (1012, an icon list whose entries carry a field ID as data, with
// its icon combo 1013) and the heading (199, a format with the step
// number). Pages that have them also use the grouping choice of the
// current available field (127), the calculation kind given to fields
// added (204) and a text entry (208) that takes Enter as a new line when it
// is a multi-line "MLE".
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kestrane/assist/captions.h"
#include "kestrane/chrome/list_box.h"
#include "kestrane/chrome/list_ctrl.h"
#include "kestrane/dbcore/join_arrays.h"
#include "kestrane/dialogs/dialog_classes.h"
#include "platform/base/types.h"

class AAssistant;
class AAssistantDialog;
class APartAssistant;

enum : int32_t {
    kPageFields = 1,
    kPageSecondFields = 3,
    kPageGroups = 9,
    kPageCalculations = 10,
    kPageCalculations11 = 11,
    kPageRepeatCalculations = 31,
    kPageColumns = 22,
    kPageFieldsAlias = 28, // the lookups treat it as kind 1
    kPageRepeatFields = 30,
    kPageLayout = 36,
};

// The most chosen fields a page takes (4 on the short lists of kinds 7-9
// when the controller asks for them).
constexpr int32_t kChosenFieldLimit = 512;
constexpr int32_t kShortChosenFieldLimit = 4;

class AAssistantPage : public ASubDialog {
  public:
    AAssistantPage(AAssistantDialog *owner, int32_t kind, uint16_t templateId);
    ~AAssistantPage() override = default;

    BOOL OnInitDialog() override;
    // Reads the controls into the choices (*save non-zero; 0 refuses) or
    // writes the choices into the controls.
    virtual int32_t TransferData(int32_t *save) {
        (void)save;
        return 1;
    }
    virtual int32_t SetChosenFields(const AFieldIDArray *fields) {
        (void)fields;
        return 0;
    }
    // A new part of the page's kind built from its choices, or null.
    virtual std::unique_ptr<APartAssistant> CreatePartAssistant(AAssistant *controller, const RECT &zone);
    virtual bool CanRemove();
    virtual bool CanAdd() { return true; }
    virtual int32_t FieldFilter() const { return 0; }
    virtual bool IsComplete() { return true; }
    virtual void AddChosen();
    virtual void RemoveChosen();
    virtual void UpdatePageButtons();
    // The page's own message handling; the base handles the shared
    // commands. Non-zero when handled (the answer in *result).
    virtual int PageMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR *result);

    // The step kind with 28 counted as 1.
    int32_t LookupKind() const { return kind == kPageFieldsAlias ? kPageFields : kind; }
    HWND Control(int id) const;
    // The chosen fields (1012) in list order.
    AFieldIDArray ChosenFields() const;
    // Refills 102 with the fields of the table selected in 103.
    void RefillFieldList();
    // Refills 127 with the grouping choices of 102's current field's type
    // ("No grouping" first, selected); empty without a current field or for
    // a type that cannot be grouped.
    void RefillGroupingChoices();
    // Fills 204 with the calculation kinds (item data = the text's id) and
    // selects the default kind; the pages that offer a calculation kind do
    // this when they are made.
    void FillCalculationKinds();
    // Enables or disables a button, moving the focus on first when it is
    // about to lose it.
    void EnableButton(int id, bool enable);
    // The picture-button slot of id (210-259), taking over the control on
    // first use; null without the control or outside the slots.
    AButtonText *GetSlotButton(int id);
    // The first id from first to last whose slot button exists and is
    // selected; 0 when none.
    int FindCheckedSlot(int first, int last) const;

    AAssistantDialog *owner;
    AListBox fieldList;          // 102
    AListBox secondFieldList;    // 125
    AIconCtrl chosenFields;      // 1012
    AIconBuddyCombo choiceCombo; // 1013
    int32_t busy = 0;
    int32_t kind;
    std::string headingFormat;
    RECT zone{};
    bool used = false;

  private:
    std::unique_ptr<AButtonText> slots_[kLastSlotId - kFirstSlotId + 1];
};

// The dialog's pages, owned; deleted last first.
class AAssistantPageArray {
  public:
    AAssistantPageArray() = default;
    ~AAssistantPageArray() { DeleteAll(); }
    AAssistantPageArray(const AAssistantPageArray &) = delete;
    AAssistantPageArray &operator=(const AAssistantPageArray &) = delete;

    int32_t GetSize() const { return int32_t(pages_.size()); }
    AAssistantPage *GetAt(int32_t i) const; // null outside
    void InsertAt(int32_t i, std::unique_ptr<AAssistantPage> page);
    // Moves the page at from to position to (both inside the list).
    void Move(int32_t from, int32_t to);
    void DeleteAll();
    // Searched cyclically from start; kinds 1 and 28 match each other.
    int32_t FindPageIndexOfKind(int32_t kind, int32_t start) const;
    AAssistantPage *FindPageOfKind(int32_t kind, int32_t start) const;
    AAssistantPage *GetPageOfKind(int32_t kind, int32_t start) const; // throws ABoundaryException

  private:
    std::vector<std::unique_ptr<AAssistantPage>> pages_;
};

// The page of kind for the dialog, its window made from the kind's template
// as a hidden child of the dialog; null for kinds without a page.
std::unique_ptr<AAssistantPage> CreateAssistantPage(AAssistantDialog *owner, int32_t kind);

INT_PTR CALLBACK AssistantPageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
