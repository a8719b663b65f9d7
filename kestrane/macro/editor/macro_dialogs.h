// The macro editor's dialogs: the Macros dialog (the document's macros,
// with New, Copy, Edit, Delete, Run and Convert to Script), the conversion
// of a macro into a script procedure, and the macro definition dialog,
// which edits one macro's name, key and steps in a working copy while the
// document's macro array is a copy that Cancel throws away.
//
// The definition dialog shows the steps in a two-column step grid (action,
// description) that always ends with one empty row for the empty last step,
// and below it the step page of the current step's kind.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "kestrane/dialogs/dialog_classes.h"
#include "kestrane/macro/model/macro_model.h"

class AMacroDefinitionDialog;

// Templates and controls.
enum : uint16_t {
    kMacrosDialogTemplate = 32454,
    kConvertMacroTemplate = 32405,
    kMacroDefinitionTemplate = 32455,
};
enum : int {
    kMacrosList = 560,
    kMacrosNew = 520,
    kMacrosCopy = 530,
    kMacrosEdit = 540,
    kMacrosDelete = 550,
    kMacrosRun = 570,
    kMacrosConvert = 580,
    kMacrosShownCheck = 160,
    kConvertNameCombo = 530,
    kConvertOK = 500,
    kConvertCancel = 510,
    kDefinitionName = 101,
    kDefinitionKey = 102,
    kDefinitionGridPlace = 400,
    kDefinitionPageArea = 410,
    kDefinitionInsert = 420,
    kDefinitionDelete = 430,
    kDefinitionClear = 445,
    kDefinitionPrint = 450,
    kDefinitionGrid = 460,
    kDefinitionKindCombo = 470,
    kDefinitionKindPlace = 480,
};
// The reference a step page names a macro not yet stored by.
constexpr int32_t kMacroNotStored = -5;

// A step page: a borderless child dialog in the definition dialog's page
// area holding the options of one step kind.
class AMacroStepPage : public ASubDialog {
  public:
    AMacroStepPage(uint16_t templateId, DLGPROC procedure);
    // Ctrl+Tab puts the focus on the step grid; the rest navigates the pages.
    bool PreTranslateMessage(MSG *msg) override;
    // -1 when the page's input is invalid (errorControl may name the control
    // to correct), else bit 0 set when the step changed.
    virtual int32_t StoreToStep(MMSTEP *) { return 0; }
    virtual void LoadFromStep(const MMSTEP &) {}
    virtual void SetMacroContext(int32_t, const char *) {}
    // The caption of the Browse file chooser (40 characters).
    virtual void GetBrowseTitle(char *buffer);
    // Creates the page's window in parent (the definition dialog's window).
    bool Create(HWND parentWindow);

    uint32_t created = 0;
    int32_t errorControl = 0;
    // Set while RefreshStepLine stores the page into a scratch step.
    bool refreshingLine = false;
    AMacroDefinitionDialog *owner = nullptr;
};

// What the Replicate and Mail pages' set-up buttons call: the groupware
// replication dialog (mode 1 sets options only; the new option word, 0
// when cancelled or not available) and the mail routing of the current
// view (nonzero when the user confirmed). Empty slots answer 0: the step
// keeps its plain form.
struct StepPageServiceHooks {
    int32_t (*runReplication)(uint16_t options, int32_t mode, AMacroString *first,
                              AMacroString *second);                                   // filled in program/program.cpp
    int32_t (*mailCurrentView)(uint32_t *options, uint8_t *routing, int32_t, int32_t); // filled in program/program.cpp
};
StepPageServiceHooks &StepPageServices();

// The page of a kind (null for the kinds without a page); a new object.
AMacroStepPage *MakeStepPage(int16_t kind);
// What every page's procedure does not take itself.
INT_PTR CALLBACK StepPageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Refreshes the current step's description from the page's controls.
void RefreshStepLine(AMacroStepPage *page);

class AMacroDefinitionDialog : public ASuperDialog {
  public:
    AMacroDefinitionDialog(AJoin *join, int32_t macroIndex, HWND parent);
    ~AMacroDefinitionDialog() override;
    BOOL OnInitDialog() override;
    void OnOK() override { OnOKQuiet(0); }
    void OnCancel() override { OnCancelQuiet(0); }
    bool PreTranslateMessage(MSG *msg) override;
    void EndDialog(INT_PTR result) override;

    void OnOKQuiet(int32_t quiet);
    void OnCancelQuiet(int32_t quiet);

    // Step operations (the grid and the buttons).
    void FillStepGrid();
    void ChangeCurrentStepKind();
    void ClearMacroSteps();
    void DeleteCurrentStep();
    int32_t ApplyStepRowMove(const uint16_t block[3]);
    int32_t RemoveStepRows(uint32_t block);
    void PrintMacroSteps();
    int32_t GetCurrentStepKind() const;
    void ShowStepPage(const MMSTEP &step);
    void SetCurrentStepText(const char *text);
    void InsertStepAtCurrent();
    // false when the page of the step left kept the user there.
    bool MoveToStepCell(uint32_t cell);
    int32_t CommitCurrentStep();
    void SwitchMacro();
    void LoadSelectedMacro();
    void FillMacroKeyCombo();
    void NameEdited();
    int32_t TabInGrid(WPARAM shift, uint32_t cell);
    AMacroStepPage *CurrentPage() const;

    AJoin *join;
    AMacroArray *savedMacros = nullptr;
    int32_t modified = 0;
    HWND grid;
    HWND kindCombo;
    int32_t currentKind = -1;
    int32_t currentStep = -1;
    AMacroStepPage *pages[32] = {};
    Macro30 *workingCopy;
    int32_t macroIndex;

  private:
    void SetUpStepGrid();
    // The revert question after an invalid page: true when the step was
    // reverted (OK), false to stay (Cancel).
    bool RevertInvalidStep();
    void RedrawRow(int32_t row);
    void TakeMacro(Macro30 *to, const Macro30 &from);
};

// Runs the definition dialog over join's macro index (-1: a macro not yet
// stored, starting as starting when given): the macro's index after OK, -1
// after Cancel.
int32_t RunMacroDefinitionDialog(AJoin *join, int32_t macroIndex, const Macro30 *starting, HWND parent);
// The dialog open now (null when none).
AMacroDefinitionDialog *CurrentMacroDefinitionDialog();

class AMacrosDialog : public AModalDialog {
  public:
    AMacrosDialog(AJoin *join, int32_t startMacro, HWND parent);
    BOOL OnInitDialog() override;
    // 0 when it handled the command.
    virtual int32_t OnCommand(UINT message, WPARAM command, HWND control);
    void UpdateMacrosButtons();
    void RefreshMacrosList(int32_t index);

    AJoin *join;
    int32_t startMacro;
    int32_t chosenMacro = -1;
    // The document current when the dialog opened (its mode decides Run):
    // while the dialog is up, no document window is active.
    struct DocumentData *document;
};

class AConvertMacroDialog : public AModalDialog {
  public:
    AConvertMacroDialog(AJoin *join, int32_t macro, HWND parent);
    BOOL OnInitDialog() override;
    void ConvertMacroToScript();

    AJoin *join;
    char name[31] = {};
    int32_t macro;
};

// The Macros command: the dialog over join (0 when the document's data is
// not ready), then the chosen macro queued.
INT_PTR RunMacrosCommand(AJoin *join, int32_t startMacro);
AMacrosDialog *CurrentMacrosDialog();
// Whether the Macros dialog is open (the document window does not close
// while it is).
bool MacrosDialogOpen();
// Translates macro into the script procedure name of join's Globals module
// (a procedure of that name is replaced): 0, or -2 without a script host.
int32_t ConvertMacroToProcedure(AJoin *join, const Macro30 &macro, const char *name);
// The macro as script text inserted at the cursor of join's script IDE
// (opened by command 1279 first); the document is marked changed. 0, or -2
// without a script runtime.
int32_t InsertMacroAtScriptCursor(AJoin *join, const Macro30 &macro);

// Registers the Macros command (1210) and the Dial command (1040).
void RegisterMacroEditorCommands();
// The Dial command: the focus field's number or one typed, dialled.
void DialCommand();
void RegisterDialCommand();
