// The program's dialog classes. The object and its dialog window live side
// by side: the caller makes the object, the window comes from a template
// of the language module, and the two are bound while the window exists
// (the user-data word and the "BaseDialogObject" property of the window
// lead to the object; the object's window field to the window).
//
//   BaseDialog              a system modal dialog box (DoModal)
//   ADialog                 + help context (dialog and shown page)
//   AModalDialog            DoModal drops the wait cursor, cancels modes
//   AModelessModalDialog    + modal state; keyboard navigation across pages
//   ASuperDialog            modeless window run modally by its own loop
//   ASubDialog              a page inside an ASuperDialog
//   ANMFontDialog           a page with the font dialog's lists
//   AFileDialog             the system open and save dialogs
//
// Results: 1 OK, 2 Cancel. DataExchange answering 0 on OK keeps the dialog
// open.
#pragma once

#include <cstdint>
#include <string>

#include "kestrane/dialogs/modal_state.h"
#include "platform/fw/object.h"
#include "platform/gdi/gdi.h"
#include "platform/user/commdlg.h"
#include "platform/user/dialog.h"

// The record DataExchange gets: direction 0 object → controls (the start),
// 1 controls → object with validation (OK).
struct DialogExchange {
    int32_t direction;
    HWND window;
};

constexpr const char *kDialogObjectProperty = "BaseDialogObject";
constexpr const char *kTabBoxClass = "TabBoxKestrane";

class BaseDialog : public FwObject {
    FW_DECLARE_RUNTIME_CLASS(BaseDialog)
  public:
    BaseDialog();
    BaseDialog(uint16_t templateId, DLGPROC procedure, HWND parent);
    ~BaseDialog() override;

    virtual INT_PTR DoModal();
    virtual BOOL OnInitDialog() { return TRUE; }
    virtual void OnOK();
    virtual void OnCancel();
    virtual bool PreTranslateMessage(MSG *msg);
    virtual BOOL DataExchange(DialogExchange *) { return TRUE; }
    virtual void EndDialog(INT_PTR result);
    virtual void DestroyWindow();
    // The visible tab box among the dialog's children, or null (only a
    // tabbed dialog and its pages have one).
    virtual HWND GetTabBox() { return HWND(); }

    static HWND GetHwnd(const BaseDialog *dialog) { return dialog ? dialog->window : HWND(); }
    // The help context when nonzero, else the help id.
    uint32_t GetHelpContext() const;
    // Creates the window modelessly from template id under parent (the main
    // frame when null); false when no window was made.
    bool CreateModeless(uint16_t templateId, DLGPROC procedure, HWND parent);

    // The template as MAKEINTRESOURCE or a name ("" by default).
    LPCSTR TemplateName() const;
    uint16_t TemplateId() const { return templateName_.empty() ? templateId_ : 0; }

    HWND window;
    DLGPROC procedure = nullptr;
    HWND parent;
    uint32_t helpId = 0;
    uint32_t helpContext = 0; // ADialog's field, kept here for every class
    // The number the window property names (see dialogs_private.h).
    uint32_t objectNumber = 0;

  protected:
    void SetTemplate(uint16_t id) {
        templateId_ = id;
        templateName_.clear();
    }

  private:
    uint16_t templateId_ = 0;
    std::string templateName_;
};

class ADialog : public BaseDialog {
    FW_DECLARE_RUNTIME_CLASS(ADialog)
  public:
    ADialog() = default;
    ADialog(uint16_t templateId, DLGPROC procedure, HWND parent);
};

class AModalDialog : public ADialog {
    FW_DECLARE_RUNTIME_CLASS(AModalDialog)
  public:
    AModalDialog(uint16_t templateId, DLGPROC procedure, HWND parent);
    INT_PTR DoModal() override;
};

class AModelessModalDialog : public ADialog {
    FW_DECLARE_RUNTIME_CLASS(AModelessModalDialog)
  public:
    AModelessModalDialog(uint16_t templateId, DLGPROC procedure, HWND parent);
    bool PreTranslateMessage(MSG *msg) override; // keyboard navigation (dialog_nav.cpp)

    AModalState modalState;
};

class ASuperDialog : public AModelessModalDialog {
    FW_DECLARE_RUNTIME_CLASS(ASuperDialog)
  public:
    ASuperDialog(uint16_t templateId, DLGPROC procedure, HWND parent);
    INT_PTR DoModal() override { return RunModal(); }
    INT_PTR RunModal();
    void EndDialog(INT_PTR result) override;
    HWND GetTabBox() override;

    int32_t result = 0;
    uint32_t ended = 0;
};

class ASubDialog : public AModelessModalDialog {
    FW_DECLARE_RUNTIME_CLASS(ASubDialog)
  public:
    ASubDialog(uint16_t templateId, DLGPROC procedure, HWND parent);
    void OnOK() override;
    void OnCancel() override;
    HWND GetTabBox() override;
};

class ANMFontDialog : public ASubDialog {
    FW_DECLARE_RUNTIME_CLASS(ANMFontDialog)
  public:
    static constexpr DWORD kShowHelp = 4, kPrinterFonts = 2, kInitFromFont = 64;
    // font: the initial font or null; printerDC: a printer's context or 0.
    ANMFontDialog(const LOGFONTA *font, DWORD flags, HDC printerDC, HWND parent);
    // Fills controls 1136 (faces), 1137 (styles), 1138 (sizes) of the page.
    static int FillFontLists(HWND page, HWND reference);
    // The page procedure of a font page: WM_INITDIALOG fills the chooser's
    // lists (the styles named by strings 10500-10503) and shows the
    // object's font, then the framework binds the object; the chooser
    // answers its own controls' notices; the rest goes to SubDialogProc.
    static INT_PTR CALLBACK PageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    CHOOSEFONTA choice{};
    LOGFONTA font{};
    char styleName[64] = {};
};

class AFileDialog : public AModalDialog {
  public:
    static constexpr uint32_t kOpenHelpId = 29000, kSaveHelpId = 29001;
    static constexpr size_t kFileNameRoom = 260, kFileTitleRoom = 64;
    AFileDialog(bool open, const char *defaultExtension, const char *fileName, DWORD flags, const char *filter,
                HWND parent);
    ~AFileDialog() override = default;
    // The run-time class is AModalDialog's (the class has no record).
    INT_PTR DoModal() override;
    virtual UINT_PTR OnShareViolation(const char *) { return 0; }
    virtual UINT_PTR OnFileNameOK() { return 0; }
    virtual void OnLBSelChangedNotify(int, int, int) {}

    OPENFILENAMEA file{};
    bool open;
    std::string filter;
    char fileTitle[kFileTitleRoom] = {};
    char fileName[kFileNameRoom] = {};
};

// The hook of the system file dialogs.
UINT_PTR CALLBACK FileDialogHookProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// A file dialog whose OK button keeps a caption of the program's own: the
// button (found from the dialog's hook window, the dialog itself or a child
// of it) takes a caption only behind the marker string 559, which it strips,
// and ignores any other the dialog sets; it starts with string
// `captionString`. Call on WM_INITDIALOG; a button subclassed already is left.
void KeepOwnOkCaption(HWND hookWindow, int32_t captionString);

// Framework help command of the file dialogs' Help button.
constexpr UINT kFrameworkHelpCommand = 57670;
