// Views as scripts see them: one script object per view of an open
// document, of the class of the view's kind (View 4, Form 14, Report 15,
// ChartView 16, Worksheet 17, Crosstab 18, MailingLabels 19, FormLetter 20,
// Envelope 42).
//
// An object is made when its view joins the join's view list (the join's
// attach hook) and kept in its document's list in that order; it leaves the
// list when the view leaves the join. The registry keys it by the view's
// data handle (ScriptHandleKey), so the view's events reach it. A view
// deleted while a script holds its object leaves a detached object that
// answers only reference messages; the object never keeps a pointer into
// the view, only the handle, which it forgets when the view goes.
//
// Members built so far: the View base (Name, Parent, Document, Type,
// TimerInterval, Visible, MainTable, MenuBar, the switch macros), the
// form-like classes' pages, margins, selection and object lists, the
// Form's NewPage and DeletePage, the Report's columns and KeepRecsTogether,
// the grid classes' settings and DrillDownView, the Worksheet's column and
// cell methods, and NEW of Form, Report and Worksheet. ChartView and
// Crosstab answer 11009 to their NEW until their grids and chart data can
// be built.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "kestrane/objects/object.h"
#include "kestrane/scriptobj/script_object.h"
#include "platform/base/types.h"
#include "platform/ole/storage.h"
#include "zscript/host.h"
#include "zvsqry01/join.h"

struct PanelContainer;
struct PanelEntry;
class mmViewWin;

constexpr uint16_t kScriptClassView = 4;
constexpr uint16_t kScriptClassFormView = 14;
constexpr uint16_t kScriptClassReport = 15;
constexpr uint16_t kScriptClassChartView = 16;
constexpr uint16_t kScriptClassWorksheet = 17;
constexpr uint16_t kScriptClassCrosstab = 18;
constexpr uint16_t kScriptClassMailingLabels = 19;
constexpr uint16_t kScriptClassFormLetter = 20;
constexpr uint16_t kScriptClassEnvelope = 42;

// The class-name text of the view objects.
constexpr int32_t IDS_VIEW_LIST_CLASS = 8503;
constexpr int32_t IDS_VIEW_CLASS = 8504;

// Script errors and messages of the view classes.
enum : int32_t {
    kScriptErrorPageNumber = 11020, // a page number out of range
    kScriptErrorTooManyPages = 11021,
    kScriptErrorOnlyPage = 11024,    // the only page cannot be deleted
    kScriptErrorNameInvalid = 11038, // an empty name
    kScriptErrorNameInUse = 11039,
    kScriptErrorSheetNotShown = 11018, // the worksheet could not be shown
    kScriptErrorSheetBusy = 11028,     // its selection spans a summary
    kScriptErrorColumnLocked = 11042,  // the column's cells cannot be edited
};

// A view name from a script is cut to this many characters.
constexpr size_t kViewScriptNameMax = 63;
// A timer interval at or below this runs at it.
constexpr int32_t kViewTimerFloor = 200;

// Whether number is one of the nine view classes.
bool IsViewClass(uint16_t number);
// The class number of a view's masked kind word (0 for a kind of none of
// the eight classes).
uint16_t ViewClassNumberOfKind(uint16_t kind);

// The in-place extent of an embedded view in logical units, kept in the
// "EXTENT" stream of its storage (two little-endian 32-bit words, width
// then height); a stream missing or short reads as 10000 x 10000.
struct ViewExtent {
    int32_t width = 10000;
    int32_t height = 10000;
};
ViewExtent ReadViewExtent(IStorage *storage);
HRESULT WriteViewExtent(IStorage *storage, const ViewExtent &extent);

class AViewScriptObject : public AScriptObject {
  public:
    // The view's kind word and join are read at once; a handle that does
    // not lock gives an object of class 0 with no document.
    explicit AViewScriptObject(HGLOBAL view);
    ~AViewScriptObject() override;

    // The OLE head: IUnknown is the object itself. The document's list of
    // views holds one OLE reference; the last one to go makes the object
    // dying (kOleDyingCount): it leaves the list, and it is freed, or left
    // detached while a script holds it.
    HRESULT QueryInterface(REFIID iid, void **out) override;
    ULONG AddRef() override;
    ULONG Release() override;
    int32_t OleReferences() const { return oleRefs_.Count(); }
    int16_t HandleEngineMessage(void *engine, uint16_t message, ZsValue *cell, void *record) override;
    int32_t GetName(char *buffer) override;
    int32_t GetDocumentName(char *buffer) override;
    void *GetJoin() override { return join_; }
    void *GetNativeObject() override;
    void Describe(ScriptObjectDescription *out) override;
    ScriptObjectNode *GetParent() override;
    // The document's object: the view is filed under it.
    AScriptObject *GetOwner() override { return static_cast<AScriptObject *>(GetParent()); }
    uint16_t GetClassNumber() override { return classNumber_; }
    int32_t GetClassNameId() override { return IDS_VIEW_CLASS; }
    int32_t IsOleServable() override { return 1; }
    // 0 when the name entered the owner's map (1 without an owner), 3 when
    // it cannot be used (the current name exactly, or another view's).
    int32_t Rename(char *name, uint16_t flag) override;

    HGLOBAL View() const { return view_; }
    uint16_t Kind() const { return kind_; }
    int32_t TimerInterval() const { return timer_; }
    // The view goes: the object keeps nothing of it and its timer stops.
    void Forget();
    // The view's document and the view become current (the caller has saved
    // the view context).
    void MakeCurrent();
    // The view window is drawn afresh when it shows this view.
    void RedrawIfCurrent();
    // An embedded view's extent: read from the storage into the view host
    // window of its document's window, and written from it (nothing to
    // write without one).
    void LoadExtent(IStorage *storage);
    HRESULT SaveExtent(IStorage *storage) const;
    // The view's natural extent in hundredths of a millimetre, measured in
    // the view made current for it (the view shown is put back): a form's
    // objects and page containers, any other view's page, with room for the
    // scroll bars. E_INVALIDARG without out; E_FAIL, leaving 100 x 100,
    // for an aspect other than the content or an object without its view.
    HRESULT GetNaturalExtent(uint32_t aspect, SIZE *out);

  protected:
    HWND ExtentWindow() const;
    // The current view's extent in document units.
    RECT NaturalRect();
    // Members of the View class: false when id is not one of them.
    virtual bool GetProperty(int32_t id, ZsValue *result);
    virtual bool SetProperty(int32_t id, const ZsValue *value);
    // false: not a method of the class.
    virtual bool CallMethod(ZsCallRecord *) { return false; }
    // Copies the name into the view (at most 79 characters).
    void StoreName(const char *name);

    HGLOBAL view_;
    AJoin *join_ = nullptr;
    uint16_t kind_ = 0;
    uint16_t classNumber_ = 0;
    int32_t timer_ = 0;
    OleReferenceCount oleRefs_;
};

// Form, FormLetter, MailingLabels, Envelope: the form's pages; the Form's
// NewPage and DeletePage.
class AFormScriptObject : public AViewScriptObject {
  public:
    using AViewScriptObject::AViewScriptObject;

  protected:
    bool GetProperty(int32_t id, ZsValue *result) override;
    bool SetProperty(int32_t id, const ZsValue *value) override;
    bool CallMethod(ZsCallRecord *call) override;

  private:
    int16_t NewPage();
    int16_t DeletePage(int32_t page);
};

// Report: its columns.
class AReportScriptObject : public AViewScriptObject {
  public:
    using AViewScriptObject::AViewScriptObject;

  protected:
    bool GetProperty(int32_t id, ZsValue *result) override;
    bool SetProperty(int32_t id, const ZsValue *value) override;
};

// Worksheet and Crosstab: the grid's settings, kept by the grid's table
// object (its title and flags through object messages 99 and 98). The
// drill-down view's name is kept in the object (the view record has no
// field for it). The Worksheet's methods work on the columns of its grid,
// named by their headings (any case), with the worksheet shown for the
// call (11018 when it cannot be); a selection that spans a summary keeps
// them from changing the grid (11028).
class AWorksheetScriptObject : public AViewScriptObject {
  public:
    using AViewScriptObject::AViewScriptObject;

  protected:
    bool GetProperty(int32_t id, ZsValue *result) override;
    bool SetProperty(int32_t id, const ZsValue *value) override;
    bool CallMethod(ZsCallRecord *call) override;

  private:
    DesignObject *TableObject();
    // A column for the field (of the document, else of the main table;
    // 11016 for none) headed by label (empty: the field's name), before the
    // column headed before (empty or none: after the last).
    int16_t AddColumn(mmViewWin *grid, const std::string &field, const std::string &label, const std::string &before);
    int16_t RemoveColumn(mmViewWin *grid, const std::string &heading);
    // The current cell moves to the column in the current row (the first
    // row when there is none).
    int16_t SetCellFocus(mmViewWin *grid, const std::string &heading);
    // The text goes into the open editor, else into the cell of the column
    // (named, or the current one) in the current row (11042 when the cell
    // refuses it).
    int16_t SetText(mmViewWin *grid, const std::string &text, bool labelGiven, const std::string &label);

    std::string drillDown_;
};

// ---- Panels: the parts of a view ----------------------------------------

constexpr uint16_t kScriptClassPanel = 21;
constexpr uint16_t kScriptClassHeaderFooterPanel = 22;
constexpr uint16_t kScriptClassRepeatingPanel = 23;
constexpr uint16_t kScriptClassSummaryPanel = 24;
constexpr uint16_t kScriptClassBodyPanel = 25;

// A part of a view: a fixed strip (codes 1-4), its body or a container in
// it (16, 17), or a panel docked in a container (a summary panel: the
// entry's code, bit 0x100). Its owner is the view's object, under whose
// name map it is filed by the name the part keeps. Members: Parent, Type,
// Top, Left, Width, Height (set only in the current view: 11031), the
// body's Reduce and Expand, a repeating panel's Page, Name, AlternateColors,
// NumLines and MainTable, a summary panel's fit flags, page break, name,
// grouping, docking and size, NamedStyle and MakeNamedStyle; Background and
// Border (the part's or entry's colours, line width, pattern and sides,
// through the style values' owner side).
class APanelScriptObject : public AScriptObject {
  public:
    APanelScriptObject(HGLOBAL view, const AreaRef &area, PanelContainer *part);
    ~APanelScriptObject() override;

    int16_t HandleEngineMessage(void *engine, uint16_t message, ZsValue *cell, void *record) override;
    int32_t GetName(char *buffer) override;
    void *GetJoin() override;
    // A summary panel is keyed by a cell of its own: its entry moves within
    // the container when other entries come and go.
    void *GetNativeObject() override { return IsSummary() ? static_cast<void *>(&summaryKey_) : part_; }
    AScriptObject *GetOwner() override;
    ScriptObjectNode *GetParent() override { return GetOwner(); }
    void Describe(ScriptObjectDescription *out) override;
    uint16_t GetClassNumber() override { return number_; }
    // The part is gone or leaves its owner: nothing of it is kept.
    void Detach() override;
    // Repeating and summary panels: 0 when the name entered the view's map,
    // 3 when another object has it; the body and the strips keep their
    // names (0).
    int32_t Rename(char *name, uint16_t flag) override;

    HGLOBAL View() const { return view_; }
    // The area design objects placed in the part stand in.
    AreaRef Area() const { return AreaRef{code_, part_}; }
    // The style values' owner side: colour codes 0x102 (background) and
    // 0x104 (border), border code 0x401.
    int32_t GetStylePart(int32_t code, void *record) override;
    int32_t SetStylePart(int32_t code, void *record) override;

  private:
    void GetProperty(int32_t id, ZsValue *result);
    void SetProperty(int32_t id, const ZsValue *value);
    // MakeNamedStyle: false for other methods.
    bool CallMethod(ZsCallRecord *call);
    // A repeating panel's own members: false for other ids.
    bool GetRepeating(int32_t id, ZsValue *result);
    bool SetRepeating(int32_t id, const ZsValue *value);
    // A repeating panel's Top, Left, Width and Height.
    void SetGeometry(int32_t id, const ZsValue *value);
    // A summary panel's own members: false for other ids.
    bool GetSummary(int32_t id, ZsValue *result);
    bool SetSummary(int32_t id, const ZsValue *value);
    // The entry's grouping written; its grouping bits follow.
    void SetGrouping(PanelEntry *entry, int32_t grouping);
    // The entry's flags changed: it goes into its container again under
    // its code and name, so that the container lays its entries out anew.
    void RedockEntry(uint16_t flags);
    // A summary panel's Height or Width in document units.
    void SetEntrySize(int32_t id, const ZsValue *value);
    // The container's entries changed: the view shown is laid out and
    // drawn again, the document marked changed.
    void Laid();
    bool IsSummary() const { return number_ == kScriptClassSummaryPanel; }
    // The summary panel's entry; null once it is gone.
    PanelEntry *Entry() const;
    // The part's rectangle in document units.
    bool PartRect(RECT *out);
    // The view window is drawn afresh when it shows the panel's view.
    void Redraw();

    HGLOBAL view_;
    uint16_t code_;
    PanelContainer *part_;
    uint16_t number_;
    char summaryKey_ = 0;
};

// Makes, names and registers the object of one part (nothing when it has
// one, or for a part of no panel class); releases it.
void CreatePartScriptObject(HGLOBAL view, const AreaRef &area);
// The object of the part an area reference names; null when it has none.
AScriptObject *FindPartScriptObject(HGLOBAL view, const AreaRef &area);
// A renamed object's script elements (".o", ".s", ".e" and its storage)
// move from the old name's key to its new one: copied first, the old ones
// destroyed only once every one has its copy.
void MoveObjectScripts(AScriptObject *object, const char *oldName);
void ReleasePartScriptObject(HGLOBAL view, const AreaRef &area);
// The parts of a form or report view: its body, a form's containers in the
// body, a report's four strips.
void CreateViewPartScriptObjects(HGLOBAL view);
void ReleaseViewPartScriptObjects(HGLOBAL view);
// NEW RepeatingPanel (arguments: the body panel to lie in, else 11036; the
// main table's name, an unknown one making nothing; the page, optional):
// a repeating panel of five lines inside the body, on the page given of
// the body's form view. NEW SummaryPanel (argument: the body panel of a
// report, else 11036): a panel docked at the top of the body, 720 units
// high, without grouping. Null when nothing was made.
ScriptObjectNode *NewPanelFromScript(uint16_t classNumber, ZsCallRecord *call);
// Fills the view life's part hooks and the browser's panel hook.
void InstallPanelClasses();

// ---- A document's views -------------------------------------------------

// The object of view (a new one when it has none yet) appended to the
// join's list; null without a join or view.
AViewScriptObject *AttachViewScriptObject(AJoin *join, HGLOBAL view);
// Takes the view's object out of the list and lets go of the list's OLE
// reference. The view's parts, handle and registration go at once: an
// object held elsewhere (by OLE or a script) stays detached until its
// last holder lets go. Null.
AViewScriptObject *DetachViewScriptObject(AJoin *join, HGLOBAL view);
AViewScriptObject *FindViewScriptObject(AJoin *join, HGLOBAL view);
// The first of the join's objects whose view is called name (any case).
AViewScriptObject *FindViewScriptObjectByName(AJoin *join, const char *name);
// The join's objects in the order their views joined.
std::vector<AViewScriptObject *> ViewScriptObjects(AJoin *join);
// Every object of the join goes (its document is freed).
void ReleaseViewScriptObjects(AJoin *join);
// Makes view the current view through its script object: 1 when it is
// current already or its object was asked, 0 for a null handle or a view
// without a script object.
int32_t ActivateScriptView(HGLOBAL view);
// Runs work with view made current and shown on page (0: the page it
// shows), then puts the view shown and its page back; work does not run
// when the view or the page cannot be reached.
void OnViewPage(HGLOBAL view, uint16_t page, const std::function<void()> &work);

// A document's views as its automation side sees them (class name 8503,
// class number 0): one per document object, made with it. Its OLE
// references are its document object's; its parent is the document object.
// The views' objects are the join's list above (the list neither owns nor
// releases them).
class AViewObjectList : public AScriptObject {
  public:
    AViewObjectList(AScriptObject *document, AJoin *join) : document_(document), join_(join) {}

    HRESULT QueryInterface(REFIID iid, void **out) override { return AnswerUnknownOnly(iid, out); }
    ULONG AddRef() override { return document_->AddRef(); }
    ULONG Release() override { return document_->Release(); }
    ScriptObjectNode *GetParent() override { return document_; }
    void *GetJoin() override { return join_; }
    int32_t GetClassNameId() override { return IDS_VIEW_LIST_CLASS; }
    // The document's view count (0 without a document).
    int32_t ViewCount() const;
    // The first view called name (any case); null for none or no name.
    AViewScriptObject *FindByName(const char *name) const { return FindViewScriptObjectByName(join_, name); }
    // The document is gone: the list answers no views.
    void Forget() { join_ = nullptr; }

  private:
    AScriptObject *document_;
    AJoin *join_;
};

// The field a script names: a field of the document, else of table; 0 when
// neither has it.
FieldID FindFieldByNameForScript(AJoin *join, const char *name, TableID table);

// NEW of a view class (arguments: the parent document, the main table's
// name): Form, Report and Worksheet make their view in the document; the object
// of the new view, null after a script error or for the other classes.
ScriptObjectNode *NewViewFromScript(uint16_t classNumber, ZsCallRecord *call);

// Fills the member rows of the nine view classes (descriptors by class
// number - 1).
void FillViewClassMembers(ZsClassDescriptor *descriptors);
// Fills the join's view hooks and the view life's naming and removal hooks.
void InstallViewClasses();
