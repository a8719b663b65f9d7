// Option pages: the modeless child dialogs that the field-definition dialog
// shows under its grid, one at a time, for the current field (and the
// formula page that the formula dialog hosts on its own), and the window
// messages with which a page and its owner talk.
//
// The owner sends a page:
//   FDM_LOADPAGE      the page's data for the current field (lParam); the
//                     page fills its controls
//   FDM_VALIDATEPAGE  whether the entries are acceptable (nonzero), asked
//                     only of a visible default-value, validation,
//                     variable-field or formula page; a page that refuses
//                     has shown its own message
//   FDM_CLEARPAGE     drop what the page built and hide
//   FDM_LEAVEPAGE     store the entries and hide when the row is stored
//                     (answer 1); else stay, count a pending change, answer 0
// A page sends its owner FDM_SETOPTIONTEXT (the text of the options column)
// and, after storing new entries, the option-changed command: message
// kMsgDeferredCommand with control kOptionChangedControl and the page's
// option kind in the high word.
#pragma once

#include <cstdint>
#include <string>

#include "kestrane/dialogs/dialog_classes.h"
#include "platform/user/user.h"
#include "zvsqry01/join.h"

struct DefaultValueOption;
struct ValidationOption;

enum : UINT {
    FDM_LOADPAGE = WM_USER + 20,     // 1044
    FDM_VALIDATEPAGE = WM_USER + 21, // 1045
    FDM_CLEARPAGE = WM_USER + 22,    // 1046
    FDM_LEAVEPAGE = WM_USER + 23,    // 1047
    // A command sent later than its cause; handled exactly as WM_COMMAND.
    kMsgDeferredCommand = WM_USER + 34, // 1058
    // wParam the page's kind bit (0 clears), lParam a text block from the
    // shared string heap (AllocOptionText) that the owner takes over.
    FDM_SETOPTIONTEXT = WM_USER + 277, // 1301
};

constexpr int kOptionChangedControl = 126;

// The kind bit of each option page (the empty page has none).
enum : uint16_t {
    kOptionDefaultValue = 2,
    kOptionValidation = 4,
    kOptionVariable = 8,
    kOptionObjectClass = 16,
    kOptionFormula = 32,
    kOptionSummary = 64,
};

// The options of the row being edited, as the owner holds them for its
// pages. Every pointer is the owner's copy.
struct FieldOptionState {
    HWND dialog;
    void *summary; // scope chain of a calculated field (FreeItemChain)
    AJoin *join;
    CompiledExpressionRecord *formula;
    DefaultValueOption *defaultValue;
    ValidationOption *validation;
    char *objectClass;        // class text of a picture field (join's sub-heap)
    char *variableDefinition; // tagged string of a variable field
    FieldID *field;           // the caller's field ID cell
    int16_t table;            // the table shown; -1 none
    uint16_t optionFlags;     // the field's flag word, masked
    int32_t edited;           // a page reported a change
    int32_t formulaValid;     // set by the formula page on storing
    int32_t rowStored;        // 1 when the row's definition is written
    AJoin *documentJoin;      // the join the edited one was cloned from
};

// What an option page needs of the dialog that owns it.
class AOptionPageOwner {
  public:
    virtual ~AOptionPageOwner() = default;
    virtual HWND OwnerWindow() = 0;
    virtual FieldOptionState *PageOptionState() = 0;
    // The grid of fields (Ctrl+Tab on a page goes there).
    virtual HWND FieldGrid() = 0;
    // The owner's state flags; pages send no option text while
    // kStateLoading is set.
    virtual uint16_t *StateFlags() = 0;
    // The type-name id of the current row (144 number ... 152 variable).
    virtual int32_t CurrentRowType() = 0;
    // The words of a validation for the options column.
    virtual std::string DescribeValidation(const ValidationOption *option) = 0;
    // Brings the owner's field lists up to date before a formula is edited
    // over them.
    virtual void RefreshFieldLists() {}
};

constexpr uint16_t kStateLoading = 0x0040;

// While it lives the owner's loading bit is set; the bit's previous value
// comes back after.
class PageLoadingScope {
  public:
    explicit PageLoadingScope(AOptionPageOwner *owner);
    ~PageLoadingScope();
    PageLoadingScope(const PageLoadingScope &) = delete;
    PageLoadingScope &operator=(const PageLoadingScope &) = delete;

  private:
    uint16_t *flags_;
    uint16_t before_ = 0;
};

// The base of every option page. Its run-time class is ASubDialog's, so the
// keyboard navigation treats a page as an ordinary sub-dialog.
class AOwnedSubDialog : public ASubDialog {
  public:
    AOwnedSubDialog();
    explicit AOwnedSubDialog(AOptionPageOwner *owner);
    // A page without an owner run as a plain modal dialog.
    INT_PTR DoModal() override { return BaseDialog::DoModal(); }
    // Ctrl+Tab on a page of an owner goes to the owner's grid; the rest is
    // the nested-page navigation.
    bool PreTranslateMessage(MSG *msg) override;
    // Commands of the page's controls: 0 when handled, nonzero to pass on.
    virtual int32_t OnCommand(WPARAM command, LPARAM control);
    // The protocol's messages (see the top of this file).
    virtual int32_t OnLoadPage(LPARAM data);
    virtual int32_t OnValidatePage() { return 1; }
    virtual void OnClearPage();
    // Default: the page stores (command 1 to itself), then hides and
    // answers 1 when the owner's row is stored; else counts a pending
    // change and answers 0.
    virtual int32_t OnLeavePage();
    // Other messages the page handles itself: true with *answer.
    virtual bool OnPageMessage(UINT, WPARAM, LPARAM, INT_PTR *) { return false; }

    // Sends the owner the option-changed command for kind when edits are
    // pending, and resets the count. True when it was sent.
    bool SendOptionChanged(uint16_t kind);
    // Sends the owner FDM_SETOPTIONTEXT with a copy of text (null: clears),
    // unless the owner is loading.
    void SendOptionText(uint16_t kind, const char *text);
    // The table of the row edited is read-only (either mark).
    bool TableReadOnly() const;
    // Ctrl+Tab on a page with an owner: the focus to the owner's grid.
    bool FocusGridOnCtrlTab(const MSG *msg);
    FieldOptionState *OwnerState() const { return owner ? owner->PageOptionState() : nullptr; }

    AOptionPageOwner *owner = nullptr;
    int32_t pending = 0; // edits since the last store
    // Commands end at OnCommand, handled or not (the default-value page).
    bool commandsEndHere = false;
};

// The dialog procedure of every option page: owner-drawn lists, commands
// (and the deferred command) to OnCommand, the protocol's messages to their
// handlers, the rest to the sub-dialog procedure.
INT_PTR CALLBACK OwnedPageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The procedure's work for page (null allowed) on window, which may be
// another page's window the page is bound over.
INT_PTR HandleOwnedPageMessage(AOwnedSubDialog *page, HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The most an option text that names a kind holds.
constexpr size_t kOptionTextRoom = 80;

// The text of control id of a page.
std::string PageItemText(HWND page, int id);
// The dialog object bound to a dialog window (its user-data word), or null.
BaseDialog *BoundDialogObject(HWND window);
// The page object of that class bound to window; null for another.
template <class Page> Page *BoundPageOf(HWND window) { return dynamic_cast<Page *>(BoundDialogObject(window)); }
// WM_DRAWITEM and WM_MEASUREITEM of a page's owner-drawn lists, by the
// shared owner-draw handlers; false for any other message.
bool HandleOwnerDraw(HWND page, UINT message, LPARAM lParam);
// The page object of a page window (null when none is bound).
AOwnedSubDialog *OwnedPageOfWindow(HWND window);
// A text block for FDM_SETOPTIONTEXT; the receiver frees it with
// FreeOptionText.
char *AllocOptionText(const char *text);
void FreeOptionText(char *text);
// Answers a page message through the dialog's result word.
INT_PTR AnswerPageMessage(HWND page, LRESULT answer);
