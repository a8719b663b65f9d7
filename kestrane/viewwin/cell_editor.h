// In-place cell editors: while the user edits a cell of a grid, an editor
// lies over the cell. It owns (or borrows from the grid's owner) a child
// control of the pane's window, loads the cell's format and edit text,
// places the control so that its text sits where the painted cell shows it,
// follows the pane when it scrolls, hands the text back when the edit ends
// and removes itself. Edit controls it makes itself are subclassed with the
// program's field-edit procedure; the control's own procedure is kept in
// the window property "SuperProc" and put back before the control goes.
//
// The editor knows the pane only through CellEditSite, so that the window
// objects stay below the grid that fills the site.
#pragma once

#include <cstdint>
#include <string>

#include "kestrane/viewsvc/drawstyle.h"
#include "platform/base/types.h"
#include "zvsqry01/join.h"

// What an editor asks of the pane it lies in. Rectangles in twips are in
// the client coordinates of the pane's window.
class CellEditSite {
  public:
    virtual ~CellEditSite() = default;
    // The window the control is a child of (the pane's host window).
    virtual HWND EditSiteWindow() = 0;
    // The drawing style of the cell's effective format and its alignment
    // code (0 left, 1 centre, 2 right); 0 without a cell.
    virtual int32_t EditSiteFormat(ObjectDrawStyle *style, int32_t *alignCode) = 0;
    // The cell's edit text; 0 when the cell has nothing to edit.
    virtual int32_t EditSiteText(std::string *text) = 0;
    // The cell's rectangle in twips; 0 when it is not shown.
    virtual int32_t EditSiteCellRect(RECT *rect) = 0;
    // The pane's rectangle in pixels.
    virtual RECT EditSitePaneRect() = 0;
    // Stores the text into the cell; 0 when refused.
    virtual int32_t EditSiteStore(const char *text) = 0;
    // Hands the cell a value (a list entry's data).
    virtual int32_t EditSiteCommand(int32_t) { return 0; }
    // The cell shows a formula (a calculated or alias field, or a column
    // without a field): its text is a formula for the column.
    virtual int32_t EditSiteIsFormula() { return 0; }
    // Stores a formula for the cell's column: compiled, the column's field
    // takes it; not compiled, it stays as the column's text. 0 when the
    // site holds no formulas.
    virtual int32_t EditSiteStoreFormula(const char *) { return 0; }
    // The join the cell's formulas compile against and the table they are
    // written for (into *table); null when the site holds no formulas.
    virtual AJoin *EditSiteJoin(TableID *) { return nullptr; }
    // The editor ended the edit by itself (cancelled when nothing was
    // stored): the site ends it as a commit would. The editor may be gone
    // on return.
    virtual void EditSiteEditEnded(int32_t) {}
    // The cell holds a text block (a memo field) shown over several lines,
    // and the grid's rows are records.
    virtual int32_t EditSiteTextBlock() { return 0; }
    // The heading of the cell's column ("" without one).
    virtual const char *EditSiteHeading() { return ""; }
};

// pending bits.
enum : uint16_t {
    kEditorMultiLine = 0x0001,
    kEditorFormatPending = 0x0002,
    kEditorTextPending = 0x0004,
    kEditorWindowGiven = 0x8000,
};
// Editor kinds.
enum : uint16_t {
    kEditorText = 0,
    kEditorCombo = 1,
    kEditorListBox = 4,
    kEditorPicture = 5,
    kEditorValueListDescribed = 6,
    kEditorValueList = 7,
};

// The control id and style of an edit control the editor makes.
constexpr int kCellEditControlId = 291;
constexpr uint32_t kCellEditStyle = 0x540001C4;
// Window properties of an edit control the editor made.
constexpr const char *kEditorSuperProc = "SuperProc";
constexpr const char *kEditorInstanceProp = "GHPrp";
// Set on the pane's window, it keeps the control's own procedure.
constexpr const char *kEditorNoSubclass = "FRTEST";
// The two property atoms of the settings block the editor sets: the editor
// marker (atom 24, 1 on every control an editor made) and the single-line
// marker (atom 16, which the field-edit procedure reads as "Enter leaves
// even a multi-line control"). See cell_editor.cpp.
constexpr int kEditorMarkerAtom = 24;
constexpr int kEditorSingleLineAtom = 16;
// Text room of the editor's buffer; longer commits go through a block.
constexpr int32_t kEditorTextRoom = 256;
constexpr int32_t kEditorLongText = 254;
// EN_UPDATE.
constexpr uint32_t kEditUpdateNotify = 0x0400;

class VCellEditor {
  public:
    // window: a control given by the creator (borrowed), or null to make
    // an edit control on Open.
    VCellEditor(CellEditSite *site, HWND window, uint16_t kind);
    virtual ~VCellEditor();
    VCellEditor(const VCellEditor &) = delete;
    VCellEditor &operator=(const VCellEditor &) = delete;

    virtual void LoadFormat();
    virtual void FetchText();
    virtual void Layout();
    virtual void ApplyFont();
    virtual void ApplyText();
    virtual int32_t Place(int32_t force);
    virtual void Hide();
    virtual void Move(int32_t dx, int32_t dy);
    virtual int32_t Open();
    virtual int32_t Commit(int32_t cancel);
    virtual void OnControlNotify(uint32_t code);
    virtual int32_t Refresh(uint16_t parts);
    virtual int32_t Reserved() { return 0; }
    virtual int32_t IsModified();

    HWND Window() const { return window; }
    bool OwnsWindow() const { return window && !(pending & kEditorWindowGiven); }

    HWND window{};
    uint16_t kind;
    uint16_t textLimit = 0;
    uint16_t pending = 0;
    int32_t active = 0;
    CellEditSite *site;
    std::string text;
    HGLOBAL textBlock{};
    int32_t alignStyle = 0;
    HFONT font{};
    ObjectDrawStyle style{};
    RECT windowRect{};
    RECT textRect{};

  protected:
    // Place's common start: hidden (answer 0) when not active; answer 1 and
    // true when there is a control to place.
    bool ReadyToPlace(int32_t *answer);
    // The cached font of the format's specification in place of the old
    // one, sent to the control; false without a control.
    bool SendFormatFont();
    // The control's rectangle in the client coordinates of parent.
    RECT ControlRect(HWND parent) const;
    // The control's text: through a global block when it is longer than
    // the editor's room (block set, freed by the caller), else in text.
    int32_t ReadControlText(HGLOBAL *block);
    void DestroyOwnWindow();
};

// Record-field editors: the commit stores into the cell through the site
// (a record field for worksheets, the cell's text for the grid window).
class VFieldEditorBase : public VCellEditor {
  public:
    using VCellEditor::VCellEditor;
    int32_t Commit(int32_t cancel) override;
    // Formula cells take the text as their column's formula, others as the
    // field's value.
    virtual int32_t SetText(const char *value) {
        return site->EditSiteIsFormula() ? StoreFormula(value) : site->EditSiteStore(value);
    }
    virtual int32_t StoreFormula(const char *value) { return site->EditSiteStoreFormula(value); }
};

class VFieldEditor : public VFieldEditorBase {
  public:
    VFieldEditor(CellEditSite *site, HWND window) : VFieldEditorBase(site, window, kEditorText) {}
};

// Calculated columns and columns without a field: no window; Open edits
// the column's formula in the formula dialog and ends the edit itself.
class VFormulaEditor : public VFieldEditor {
  public:
    explicit VFormulaEditor(CellEditSite *site) : VFieldEditor(site, HWND()) {}
    void LoadFormat() override {}
    void Layout() override {}
    void ApplyFont() override {}
    void ApplyText() override {}
    int32_t Place(int32_t) override { return 0; }
    void Hide() override {}
    void Move(int32_t, int32_t) override {}
    // Runs the dialog from the cell's formula (its text compiled; one that
    // does not compile starts an empty dialog), stores the chosen formula's
    // text and tells the site the edit ended: the editor is then gone.
    int32_t Open() override;
    int32_t Commit(int32_t) override { return 1; }
};

// A list box, combo box or other control given by the grid's owner, laid
// over the cell (kind 1 a combo box, 4 any other control) with room below
// for its drop-down part. The commit hands the selected entry's text ("" with
// none selected) of a list or combo box, the text of any other control.
class VListEditor : public VFieldEditorBase {
  public:
    VListEditor(CellEditSite *site, HWND control, uint16_t kind) : VFieldEditorBase(site, control, kind) {}
    void ApplyFont() override;
    void ApplyText() override;
    int32_t Place(int32_t force) override;
    void Move(int32_t dx, int32_t dy) override;
    int32_t Open() override;
    int32_t Commit(int32_t cancel) override;

  protected:
    bool IsListBox() const;
    bool IsComboBox() const;
};

// A list editor whose control is shown while it edits and hidden after.
class VDropListEditor : public VListEditor {
  public:
    using VListEditor::VListEditor;
    int32_t Place(int32_t force) override;
    void Hide() override;
};

// What a value-list editor lists: the cell's field, the four fields that
// feed the list (0xAAAAAAAA none), the row's record, the list's own values
// when no field feeds it (a copy the editor takes over), the list kind bits
// (0x300 or 0x100) and whether the document finds.
struct CellValueList {
    uint32_t field = 0xAAAAAAAAu;
    uint32_t listFields[4] = {0xAAAAAAAAu, 0xAAAAAAAAu, 0xAAAAAAAAu, 0xAAAAAAAAu};
    void *record = nullptr;
    HGLOBAL values{};
    uint32_t listKind = 0;
    bool findMode = false;
};
// The window properties of a value-list control: the list shows
// descriptions (a second list field) in place of the stored values.
constexpr const char *kValueListDescribed = "Desc";
constexpr const char *kValueListValue = "Val";
// The rows a value list shows at most.
constexpr int32_t kValueListRows = 8;

// A list-type field's cell: its value list in a field list control laid
// over the cell's bottom line, a drop-down list (kind 6) for the list kind
// 0x300 outside find mode, else an editable combo box (kind 7). The commit
// stores the chosen text (a description turned back into its value) when
// the list changed; the control is destroyed once the edit ends.
class VValueListEditor : public VListEditor {
  public:
    VValueListEditor(CellEditSite *site, const CellValueList &list);
    ~VValueListEditor() override;
    void ApplyFont() override;
    int32_t Place(int32_t force) override;
    int32_t Open() override;
    int32_t IsModified() override;
    int32_t Commit(int32_t cancel) override;

    uint32_t state = 0;
    // The rows the list shows (set by Open).
    int32_t rows = 0;

  private:
    void DestroyControl();
    CellValueList list_;
};

// A menu of choices (window holds the menu), tracked at the cell.
class VPopupEditor : public VCellEditor {
  public:
    VPopupEditor(CellEditSite *site, HMENU menu, uint16_t kind) : VCellEditor(site, HWND(), kind), menu_(menu) {}
    void ApplyFont() override {}
    void ApplyText() override {}
    void Hide() override { active = 0; }
    void Move(int32_t, int32_t) override {}
    int32_t Place(int32_t force) override;
    int32_t Open() override;
    int32_t Commit(int32_t) override {
        Hide();
        return 1;
    }
    // Whether the menu was tracked.
    int32_t tracked = 0;

  private:
    HMENU menu_;
};

// The drop-down part of a list editor: this many times the cell's height.
constexpr int32_t kDropDownRows = 8;
constexpr int32_t kMostDropDownRows = 16; // a longer list scrolls
// A combo box's selection field around its text, and its list's borders.
constexpr int32_t kComboFieldFrame = 6, kComboListFrame = 4;
// Pixels around a list control invalidated when it moves or goes.
constexpr int32_t kListControlMargin = 3;
