// The formula page and the formula dialog: a formula of the expression
// language composed against the fields of a join, from lists of tables,
// fields, operators and functions or typed freely, with a picture that
// shows whether the text compiles.
//
// The page serves the formula dialog (template 26393 hosting page 32695,
// run by RunFormulaDialog) and the field-definition dialog (page 32617,
// option kind 32, the formula of a calculated field).
#pragma once

#include <cstdint>

#include "kestrane/assist/transbitmap.h"
#include "kestrane/query/formula_dialog.h"
#include "kestrane/query/owned_page.h"

constexpr uint16_t kFormulaDialogTemplate = 26393;
constexpr uint16_t kFormulaDialogPageTemplate = 32695;
constexpr uint16_t kFormulaOptionPageTemplate = 32617;

enum : int {
    kFormulaTables = 270,
    kFormulaFields = 271,
    kFormulaOperators = 272,
    kFormulaFunctions = 273,
    kFormulaEntry = 274,
    kFormulaPictureFrame = 275,
    kFormulaCategories = 276,
    kFormulaDescription = 277,
};
// The status pictures: the text does not compile / compiles.
constexpr int kFormulaBadBitmap = 29979, kFormulaGoodBitmap = 29980;
// Typing restarts this wait; the text is compiled once it runs out, so a
// quick typist's keys cost one compile after the last of them.
constexpr UINT kFormulaCheckDelayMs = 300;
constexpr UINT_PTR kFormulaCheckTimer = 274;

// Bit 15 of a formula record's flags: the summary runs on through its scope.
constexpr uint16_t kFormulaMarkBit = 0x8000;

// Lock states of a calculated field's formula.
enum : uint16_t {
    kFormulaUnlocked = 0,
    kFormulaLockedReadOnly = 2,
    kFormulaLockedRestore = 4, // read-only, the stored text to be put back
};

// What the host hands the page; the page keeps the pointer, never frees it.
struct AFormulaPageData {
    AJoin **joinCell;                          // the join the formula compiles against
    CompiledExpressionRecord **formulaSlot;    // the formula edited (holds null when none)
    CompiledExpressionRecord **previousOption; // record whose flags bit 15 goes on, or null
    void **scopeCell;                          // the summary scope (summary page only), or null
    int32_t standAlone;                        // 1 in the formula dialog
    uint16_t lockState;                        // kFormulaUnlocked, or the field's lock flag
};

class AFormulaPage : public AOwnedSubDialog {
  public:
    // A page without an owner, a child of parent.
    AFormulaPage(uint16_t templateId, HWND parent, AFormulaPageData *data);
    // A page of the field-definition dialog.
    AFormulaPage(AOptionPageOwner *owner, uint16_t templateId, AFormulaPageData *data);
    // Over a window another page made from a template with the formula
    // controls (270 to 277): that page's procedure hands this one its
    // messages; the window stays the other page's.
    AFormulaPage(AFormulaPageData *data, HWND hostWindow);
    ~AFormulaPage() override;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    int32_t OnCommand(WPARAM command, LPARAM control) override;

    int32_t OnLoadPage(LPARAM pageData) override;
    int32_t OnValidatePage() override;
    void OnClearPage() override;
    int32_t OnLeavePage() override;
    bool OnPageMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR *answer) override;
    // Compiles the entry's text and shows the result (picture, OK).
    void CheckNow();
    // How many times the text was compiled by the live check, and whether
    // it compiled the last time (the picture shows which).
    int32_t checkCount = 0;
    bool compiles = false;

    ATransBitmap picture;
    AFormulaPageData *data;

  private:
    bool hosted_ = false;
    void Create(uint16_t templateId, HWND parent);
    bool FillLists();
    void FillFunctionList(int32_t category);
    void FillFieldList();
    void InsertFromList(int list);
    void ShowDescription(int32_t functionIndex);
    bool RefuseLockedEdit();
    void EnableOK(bool enable);
    std::string EntryText() const;
    // JoinCompileExpression's options for this page's formulas.
    int32_t CompileOptions() const;
};

// The formula dialog: an ASuperDialog that hosts one formula page.
class AFormulaDialog : public ASuperDialog {
  public:
    AFormulaDialog(HWND parent, AFormulaPageData *data);
    ~AFormulaDialog() override;
    BOOL OnInitDialog() override;

    AFormulaPageData *data;
    AFormulaPage *page = nullptr;
};
