// The mailing-label assistant: its controller (AMailAssistant), which lays
// out a label view (one label cell per record holding the fields placed
// into the slots of an address layout), and its dialog
// (AMailAssistantDialog, template 32667), which shows the label fields
// page and the label sheet page side by side in the same place, chosen in
// list 304.
#pragma once

#include <initializer_list>
#include <cstdint>
#include <memory>
#include <string>

#include "kestrane/assist/assistdlg.h"
#include "kestrane/assist/assistant.h"

class ALabelDimensionsPage;
class ALabelFieldsPage;
class AMailAssistantRes;
struct LabelSetup;
struct ViewData;

class AMailAssistant : public AAssistant {
  public:
    explicit AMailAssistant(AJoin *join);
    AMailAssistant(const AMailAssistant &other) : AAssistant(other) {}
    std::unique_ptr<AAssistant> Clone() const override;
    // Makes the label view from the two pages (both still alive) and makes
    // it current; its handle, 0 when it could not be made.
    int32_t CreateView() override;

    ALabelDimensionsPage *dimensions = nullptr;
    ALabelFieldsPage *fields = nullptr;
};

class AMailAssistantDialog : public AAssistantDialog {
  public:
    AMailAssistantDialog(AAssistant *controller, AJoin *join, HWND owner);
    // A dialog of the same build on another template and procedure.
    AMailAssistantDialog(AAssistant *controller, AJoin *join, HWND owner, uint16_t templateId, DLGPROC procedure);
    ~AMailAssistantDialog() override;

    // Makes both pages over 305 and shows the first.
    BOOL OnInitDialog() override;
    // Done: the name must be new and the sheet must fit; then the
    // controller gets both pages, the fields and the main table.
    void OnOK() override;
    // Saving copies the name into the sheet page.
    int32_t Exchange(int32_t direction) override;
    // Done only with a name and at least one field placed.
    void UpdateButtons() override;
    void OnControlNotify(int id, int code) override;
    // Shows the page chosen in list 304.
    virtual void ShowPage();

    AMailAssistant *mail;
    ALabelDimensionsPage *dimensions = nullptr;
    ALabelFieldsPage *fields = nullptr;

  protected:
    // The page list 304: one entry per page title, each keeping its id.
    void FillPageList(std::initializer_list<int> titles);
    // Moves the pages over the dialog's page place 305, hidden.
    void PlacePages(std::initializer_list<BaseDialog *> pages);
    // The name box with its limit and the controller's name, else a new
    // view name of the kind; then the first page shown.
    void StartWithName(int32_t limit, uint16_t kind);
};

INT_PTR CALLBACK MailAssistantDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The label cell's objects in the current view: the frame around the cell,
// then the fields of the layout's slots line by line (a line's fields
// sharing its width, the block centred in the cell), with the layout's
// texts before and after them. cell: the label cell (document units).
void GenerateLabelFields(AMailAssistantRes *layouts, const RECT &cell);
