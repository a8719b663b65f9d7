// The commands whose place needs more than one subsystem's say (see the
// header). Where an id already has an entry (the design view's, the record
// commands'), the entry is widened: the earlier handler and state stay for
// the modes they served, the new mode is added beside them.
#include "kestrane/program/command_places.h"

#include <iterator>
#include <map>

#include "kestrane/chrome/action_bar.h"
#include "kestrane/chrome/button_bar.h"
#include "kestrane/chrome/hooks.h"
#include "kestrane/datadlg/websave.h"
#include "kestrane/dbcore/join_document.h"
#include "kestrane/dialogs/picture_commands.h"
#include "kestrane/formview/formpages.h"
#include "kestrane/formview/objtable.h"
#include "kestrane/formview/pagemetrics.h"
#include "kestrane/objects/containers.h"
#include "kestrane/objects/view_areas.h"
#include "kestrane/palette/bridge.h"
#include "kestrane/palette/services.h"
#include "kestrane/formview/recordview.h"
#include "kestrane/grid/view/record_services.h"
#include "kestrane/grid/view/view_window.h"
#include "kestrane/res/kestrane_commands.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/ole/ole_links.h"
#include "kestrane/viewsvc/neighbour_services.h"
#include "kestrane/viewsvc/page_setup.h"
#include "kestrane/viewsvc/printer.h"
#include "kestrane/winmgr/commands.h"
#include "platform/user/user.h"

namespace {

ProgramCommandQueries g_q{};

// The entries an id had before it was widened here.
std::map<UINT, CommandEntry> &Before() {
    static std::map<UINT, CommandEntry> before;
    return before;
}
// What an id adds to its earlier state.
std::map<UINT, bool (*)(UINT)> &Added() {
    static std::map<UINT, bool (*)(UINT)> added;
    return added;
}

uint32_t ModeWord() { return Doc() ? Doc()->modeWord : 0; }
bool FindMode() { return (ModeWord() & kModeFind) != 0; }
bool Worksheet(UINT = 0) { return g_q.worksheet && g_q.worksheet() != nullptr; }
bool Crosstab(UINT = 0) {
    mmViewWin *grid = g_q.worksheet ? g_q.worksheet() : nullptr;
    return grid && grid->IsSelectionInComposite();
}
bool HasDocument(UINT id) { return g_q.hasDocument && g_q.hasDocument(id); }
void SendToView(UINT id, LPARAM lParam) {
    if (g_q.sendToView)
        g_q.sendToView(id, lParam);
}

bool EarlierEnabled(UINT id) {
    auto it = Before().find(id);
    if (it == Before().end() || !it->second.handler)
        return false;
    return !it->second.enabled || it->second.enabled(id);
}
bool WidenedEnabled(UINT id) {
    if (EarlierEnabled(id))
        return true;
    auto it = Added().find(id);
    return it != Added().end() && it->second(id);
}
bool WidenedChecked(UINT id) {
    auto it = Before().find(id);
    return it != Before().end() && it->second.checked && it->second.checked(id);
}
// The earlier handler runs where the earlier state holds; the view takes
// the command in the added mode.
void WidenedHandler(UINT id, LPARAM lParam) {
    auto it = Before().find(id);
    if (EarlierEnabled(id) && it != Before().end() && it->second.handler)
        it->second.handler(id, lParam);
    else
        SendToView(id, lParam);
}

// Keeps the id's entry for its modes and adds the state `also`.
void Widen(UINT id, bool (*also)(UINT)) {
    if (const CommandEntry *entry = FindCommand(id); entry && entry->handler != WidenedHandler)
        Before()[id] = *entry;
    Added()[id] = also;
    RegisterCommand(id, {WidenedHandler, WidenedEnabled, WidenedChecked});
}

// ---- the action bar

bool ActionBarEnabled(UINT) { return AppState().currentJoin != nullptr && MainActionBar() != nullptr; }
bool ActionBarChecked(UINT) {
    AGlyphButtBar *bar = MainActionBar();
    return bar && bar->GetSafeHwnd() && bar->IsVisible();
}
// The named-find box takes the keyboard (its own notifications reach the
// bar, not the frame).
void FocusNamedFindBox(UINT, LPARAM) {
    AGlyphButtBar *bar = MainActionBar();
    HWND box = bar && bar->GetSafeHwnd() ? GetDlgItem(bar->GetSafeHwnd(), kNamedFindControl) : HWND();
    if (box)
        SetFocus(box);
}
bool NamedFindBoxEnabled(UINT id) { return HasDocument(id) && !(ModeWord() & kModeDesign); }

// ---- worksheets and crosstabs

bool WorksheetBrowse(UINT) { return Worksheet() && !FindMode(); }
bool WorksheetFind(UINT) { return Worksheet() && FindMode(); }
// A find operator goes into a worksheet's request cell, or into the field
// of a form's request being edited.
bool FindOperatorEnabled(UINT id) {
    const DocumentData *d = Doc();
    return WorksheetFind(id) || (FindMode() && d && d->focusObject && d->focusEditWindow);
}
bool CrosstabBrowse(UINT) { return Crosstab() && !FindMode(); }
bool PlainWorksheetBrowse(UINT) { return Worksheet() && !Crosstab() && !FindMode(); }
// A crosstab's selected items take a summary function.
bool CrosstabSummaryEnabled(UINT) {
    mmViewWin *grid = g_q.worksheet ? g_q.worksheet() : nullptr;
    return grid && grid->IsSelectionInComposite() && !FindMode() &&
           (grid->xAxis->span.start || grid->yAxis->span.start);
}
bool FindSelectedValuesEnabled(UINT id) { return Worksheet() && g_q.recordState && g_q.recordState(id); }

// ---- form views

bool FormOrWorksheetBrowse(UINT id) { return (g_q.formBrowse && g_q.formBrowse(id)) || WorksheetBrowse(id); }
// The mode tools' Preview: a worksheet's or a form's pages (checked while
// they show).
bool PreviewChecked(UINT id) { return FormOrWorksheetBrowse(id) && (ModeWord() & kModePreview); }
// A worksheet drops the current row's changes as Escape does there.
void RevertRecordCommand(UINT id, LPARAM) {
    if (WorksheetBrowse(id))
        CancelGridEdit(g_q.worksheet());
    else if (HWND view = g_q.viewWindow ? g_q.viewWindow() : HWND())
        CancelRecordEdit(view);
}
bool RevertEnabled(UINT id) { return (g_q.formBrowse && g_q.formBrowse(id)) || WorksheetBrowse(id); }

// The context menus' Cut, Copy and Paste outside design do what the Edit
// menu's do.
UINT EditAlias(UINT id) {
    switch (id) {
    case IDM_CUT:
        return IDM_EDIT_CUT;
    case IDM_COPY:
        return IDM_EDIT_COPY;
    default:
        return IDM_EDIT_PASTE;
    }
}
void ContextEditCommand(UINT id, LPARAM lParam) {
    if (EarlierEnabled(id))
        Before()[id].handler(id, lParam);
    else
        RunCommand(EditAlias(id), lParam);
}
bool ContextEditEnabled(UINT id) {
    return EarlierEnabled(id) || (!(g_q.design && g_q.design(id)) && IsCommandEnabled(EditAlias(id)));
}

// ---- services other parts supply

// A worksheet's words are its records' cells: a crosstab, whose cells are
// summaries with no records behind them, has none to check.
// A report's records shown (browse or preview), not a worksheet's.
bool ReportRecordsShown(UINT id) {
    if (!HasDocument(id) || (g_q.worksheet && g_q.worksheet()))
        return false;
    const uint32_t mode = ModeWord();
    return IsPageView(View()) && (mode & kModeRecordsShown) && !(mode & (kModeDesign | kModeFind));
}
bool SpellCheckEnabled(UINT id) {
    if (!NeighbourServices().runSpellCheck || !HasDocument(id) || FindMode())
        return false;
    mmViewWin *grid = g_q.worksheet ? g_q.worksheet() : nullptr;
    return !grid || grid->GetRecordAxis() != nullptr;
}
// Paste Special chooses among the clipboard's formats for the design view.
bool PasteSpecialEnabled(UINT id) {
    return NeighbourServices().pasteSpecialFromClipboard && g_q.design && g_q.design(id);
}
bool MacrosEnabled(UINT id) { return NeighbourServices().runMacroInCurrentDocument && HasDocument(id) && !FindMode(); }
// File > Save as HTML: a worksheet's pages, or a form's or report's
// records (not in design or find), while the HTML writer is there.
bool SaveAsHtmlEnabled(UINT id) {
    if (!NeighbourServices().writeViewHtmlPages || !HasDocument(id))
        return false;
    if (Worksheet(id))
        return true;
    const ViewData *v = View();
    return (IsFormView(v) || IsPageView(v)) && !(ModeWord() & (kModeDesign | kModeFind));
}
void SaveAsHtml(UINT id, LPARAM lParam) {
    if (Worksheet(id))
        SendToView(id, lParam);
    else if (g_q.viewWindow && g_q.viewWindow())
        SaveViewAsWebPages();
}
// Edit > Insert Object: in a form's records or in design, while the OLE
// insertion is there.
// Objects are inserted on forms in design (a picture field's OLE value in
// browse does not exist yet).
bool InsertObjectEnabled(UINT id) { return NeighbourServices().insertOleObject && g_q.design && g_q.design(id); }
void InsertObject(UINT, LPARAM) {
    if (HWND view = g_q.viewWindow ? g_q.viewWindow() : HWND())
        InsertOleObject(view);
}
bool AttachedMacroEnabled(UINT id) { return NeighbourServices().runAttachedMacro && HasDocument(id) && !FindMode(); }
void NoCommand(UINT, LPARAM) {}

// The start-up bar's View entries are the modes' own commands.
UINT StartBarAlias(UINT id) {
    return id == IDM_VIEW_BROWSE   ? UINT(IDM_BROWSE_MODE)
           : id == IDM_VIEW_DESIGN ? UINT(IDM_DESIGN_MODE)
                                   : UINT(IDM_FIND);
}

constexpr InternalCommand kInternal[] = {
    {IDM_SHOW_MESSAGE, IDM_SHOW_MESSAGE, "posted to a grid view to show a message after its command returned"},
    {IDM_VIEWS, IDM_VIEWS, "the Views submenu's id; to a grid view: attach or detach its data"},
    {IDM_PALETTE, IDM_PALETTE, "also the palette's refresh request (message 1058)"},
    {IDM_LAST_DOCUMENT_CLOSED, IDM_LAST_DOCUMENT_CLOSED, "posted by the last document window that closes"},
    {IDM_NAMED_FIND_BOX, IDM_NAMED_FIND_BOX, "the action bar's named-find box (its control id)"},
    {IDM_OPEN_RECORD_FORM, IDM_OPEN_RECORD_FORM, "sent by a double click on a worksheet row (a gesture)"},
    {IDM_LEAVE_VIEW_FIND, IDM_LEAVE_VIEW_FIND, "sent by the named-find dialog when it ends a worksheet's find"},
    {1280, 1372, "the script IDE's commands: its icon bar posts them to the main frame, which passes them on"},
    {3406, 3406, "the flow layout's second id (the icon bar's twin of 3405)"},
    {3420, 3423, "alternate ids of the drawing tools (the icon bars' locked states)"},
    {3426, 3426, "the OLE control tool, which needs an OLE control service"},
    {3441, 3456, "the drawing tools' ids on the second icon bar"},
    {IDM_DESIGN_MODE_2, IDM_DESIGN_MODE_2, "the icon bars' twin of Design"},
    {IDM_BROWSE_MODE_2, IDM_BROWSE_MODE_2, "the icon bars' twin of Browse"},
    {IDM_PREVIEW_FROM_DESIGN, IDM_PREVIEW_FROM_DESIGN, "the icon bars' twin of Print Preview"},
    {IDM_VIEW_REDRAW_2, IDM_VIEW_REDRAW_2, "the icon bars' twin of Layout with Record Data"},
    {IDM_FIELD_LIST_2, IDM_FIELD_LIST_2, "the icon bars' twin of Field List"},
    {4336, 4336, "the icon bars' twin of Show Grid"},
    {IDM_FIND_SORTED, IDM_FIND_SORTED_2, "sent by the find pages when a sorted find ends"},
    {IDM_NEW_RECORD_2, IDM_NEW_RECORD_2, "the icon bars' twin of New Record"},
    {IDM_DELETE_RECORD_2, IDM_DELETE_RECORD_2, "the icon bars' twin of Delete Record"},
    {IDM_DELETE_RECORD_DONE, IDM_DELETE_RECORD_DONE, "the view follows records deleted already"},
    {IDM_FIND_NEW, IDM_FIND_NEW, "a new find request: the find pages send it"},
    {IDM_SHOW_ALL_RECORDS_2, IDM_SHOW_ALL_RECORDS_2, "the icon bars' twin of Show All Records"},
    {IDM_REDRAW_BANDS, IDM_REDRAW_BANDS, "the crosstab's header bands redrawn after a selection"},
    {IDM_FIND_ASSISTANT, IDM_FIND_ASSISTANT, "also sent by the design view's Find to the main frame"},
    {IDM_FILE_PRINT_2, IDM_FILE_PRINT_2, "a print command of user menus and scripts: prints as File > Print"},
    {IDM_FILE_PRINT_3, IDM_FILE_PRINT_3, "a print command of user menus and scripts: prints as File > Print"},
    {3424, 3424, "the chart tool: charts wait for their component"},
    {IDM_UNDO, IDM_UNDO, "the view's undo: Edit > Undo forwards it to the view"},
    {4217, 4217, "opens the selected object: a double click on it (a gesture)"},
    {4507, 4507, "a panel's properties: a double click on the panel (a gesture)"},
    {4509, 4509, "a container's properties: a double click on it (a gesture)"},
    {IDM_CONTEXT_1504, IDM_CONTEXT_1504, "the palette over a container's area: a double click on it (a gesture)"},
    {4525, 4525, "a chart's own command, sent by the chart"},
    {4260, 4271, "the chart-object commands on the selected chart, posted with a chart's text selection"},
    {IDM_COUNT_PAGE_OBJECTS, IDM_NTH_OBJECT, "object queries of the script model"},
    {IDM_FLOW_FIRST, IDM_FLOW_LAST, "the frame's flow numbers, sent by the script model"},
    {IDM_INSERT_FIELD_MARKER, IDM_INSERT_FIELD_MARKER, "the text editor's field marker chooser"},
    {IDM_SELECTION_853, IDM_SELECTION_855, "commands a design object answers for itself"},
    {IDM_SELECTION_4800, IDM_SELECTION_4800, "a command a design object answers for itself"},
    {IDM_SELECTION_5272, IDM_SELECTION_5272, "a command a design object answers for itself"},
    {IDM_SELECTION_5528, IDM_SELECTION_5528, "a command a design object answers for itself"},
    {IDM_SELECTION_5538, IDM_SELECTION_5538, "the palette's refresh from a design object"},
    {IDM_SELECTION_5543, IDM_SELECTION_5543, "a command a design object answers for itself"},
    {IDM_MACRO_FIRST, 5955, "the macros of a document's menu bar (the menu lists dialog)"},
    {5958, 5969, "macros bound to the function keys of a view's key table"},
    {IDM_APPLY_MACRO_FIRST, 6255, "the design view's macro entries named by their text"},
    {IDM_OBJECT_VERB_FIRST, 7099, "the verbs of an embedded object"},
    {4621, 4621, "a control's \"open\" entry, added to its verb menu when the menu is built"},
    {10003, 10003, "a chart's frame command"},
};

// ---- the design context menus' questions

// The active document's view in design (its document made current).
ViewData *DesignView() {
    if (!g_q.viewWindow || !g_q.viewWindow())
        return nullptr;
    ViewData *v = View();
    return v && !(v->viewFlags & kViewGridKinds) && (ModeWord() & kModeDesign) ? v : nullptr;
}

// The object the active document edits in place (null: none).
DesignObject *EditedObject() {
    if (!g_q.viewWindow || !g_q.viewWindow() || !Doc() || !Doc()->editState.editObjectIndex)
        return nullptr;
    DesignObject *o = ObjectAt(Doc()->editState.editObjectIndex);
    return o && o->proc ? o : nullptr;
}
int EditedObjectKind() {
    DesignObject *o = EditedObject();
    return o ? int(SendObjectMessage(o, ObjMsgGetKind, 0, 0)) : -1;
}
bool EditedObjectTakesPalette() {
    DesignObject *o = DesignView() ? EditedObject() : nullptr;
    return o && SendObjectMessage(o, ObjMsgCommandState, IDM_SELECTION_5538,
                                  reinterpret_cast<uintptr_t>(&Doc()->editState)) != 0;
}

// A selected object stands in the body or rows of a container nested in
// the page's own (a repeating panel).
bool SelectionInNestedContainer() {
    const ViewData *v = DesignView();
    ObjectTableDescriptor *t = v && v->selectionCount ? CurrentObjectTable() : nullptr;
    if (!t)
        return false;
    for (uint16_t i = t->lastObject, guard = 0; i && guard <= t->highestIndex; ++guard) {
        const DesignObject *o = ObjectAt(i);
        if (!o)
            break;
        if (o->proc && o->selected && (o->area.code == kAreaContainerBody || o->area.code == kAreaRowBlock) &&
            o->area.container && o->area.container->parent)
            return true;
        i = o->prevObject;
    }
    return false;
}

bool SelectedDesignArea(uint16_t *code, bool *nested) {
    AreaRef ref{};
    if (!DesignView() || !GetOrSelectCurrentArea(&ref, 0))
        return false;
    *code = ref.code;
    *nested = ref.container && ref.container->parent;
    return true;
}

// ---- File > Page Setup over a form (a worksheet sets up its own pages)

bool FormPageSetupEnabled(UINT id) { return (g_q.formBrowse && g_q.formBrowse(id)) || DesignView() != nullptr; }
bool PageSetupEnabled(UINT id) { return EarlierEnabled(id) || FormPageSetupEnabled(id); }
// The page set-up dialog over the view's printer set-up; a new printer
// lays every document out again, a new paper the view's pages.
void PageSetup(UINT id, LPARAM lParam) {
    if (EarlierEnabled(id)) {
        Before()[id].handler(id, lParam);
        return;
    }
    HWND window = g_q.viewWindow ? g_q.viewWindow() : HWND();
    ViewData *v = window ? View() : nullptr;
    if (!v)
        return;
    HGLOBAL mode = v->printerSetup;
    int printer = 0;
    if (!RunPageSetup(&mode, &printer))
        return;
    if (!g_q.viewWindow() || !(v = View()))
        return;
    v->printerSetup = mode;
    if (printer)
        RelayoutAllDocuments(HGLOBAL());
    else
        UpdateViewPageMetrics();
    if (Doc() && Doc()->join)
        Doc()->join->changed = 1;
    InvalidateRect(window, nullptr, TRUE);
}

// ---- View > the pages of a form

// A form's page commands where they can act: the next page when there is
// one to show, the previous one past the first, a new or copied page below
// the five a form holds, a deletion while more than one is left.
bool FormPageEnabled(UINT id) {
    if (!g_q.viewWindow || !g_q.viewWindow())
        return false;
    ViewData *v = View();
    const DocumentData *d = Doc();
    if (!v || !d || !IsFormView(v))
        return false;
    const uint16_t page = d->currentFormPage;
    switch (id) {
    case IDM_NEXT_FORM_PAGE:
        return page < v->pageCount &&
               ((v->viewFlags & kViewKindMultiPage) != kViewKindMultiPage || CanShowViewPage(v, uint16_t(page + 1)));
    case IDM_PREVIOUS_FORM_PAGE:
        return page > 1;
    case IDM_DELETE_FORM_PAGE:
        return v->pageCount > 1;
    default:
        return v->pageCount < kViewPageMax;
    }
}

} // namespace

void InstallContextMenuQueries() {
    ChromeHooks &c = ChromeHooksTable();
    c.activeObjectKind = EditedObjectKind;
    c.activeObjectTakesPalette = EditedObjectTakesPalette;
    c.selectionInContainerArea = SelectionInNestedContainer;
    c.selectedArea = SelectedDesignArea;
}

const InternalCommand *InternalCommands(size_t *count) {
    *count = std::size(kInternal);
    return kInternal;
}

void RegisterCommandPlaces(const ProgramCommandQueries &queries) {
    g_q = queries;
    // View > Action Bar brings back a closed bar (checked while shown); a
    // key puts the keyboard in its named-find box.
    RegisterCommand(IDM_TOGGLE_ACTION_BAR,
                    {[](UINT, LPARAM) { ToggleActionBar(); }, ActionBarEnabled, ActionBarChecked});
    RegisterCommand(IDM_NAMED_FIND_BOX, {FocusNamedFindBox, NamedFindBoxEnabled, nullptr});

    // A worksheet: the drill-down of a double-clicked row, the end of its
    // find from the named-find dialog, the operators of its find requests,
    // the pages of Preview.
    RegisterCommand(IDM_OPEN_RECORD_FORM, {SendToView, WorksheetBrowse, nullptr});
    RegisterCommand(IDM_LEAVE_VIEW_FIND, {SendToView, Worksheet, nullptr});
    for (UINT id = IDM_FIND_OP_ANY_CHARACTERS; id <= IDM_FIND_OP_FORMULA; ++id)
        RegisterCommand(id, {SendToView, FindOperatorEnabled, nullptr});
    RegisterCommand(IDM_PREVIEW_MODE, {SendToView, FormOrWorksheetBrowse, PreviewChecked});
    RegisterCommand(IDM_FIND_SELECTED_VALUES, {SendToView, FindSelectedValuesEnabled, nullptr});
    // The crosstab's totals and bands; a plain worksheet's formula column
    // (4441 is one there too).
    RegisterCommand(IDM_REDRAW_BANDS, {SendToView, CrosstabBrowse, nullptr});
    for (UINT id : {IDM_CROSSTAB_SELECT_BANDS, IDM_CROSSTAB_ROW_TOTALS, IDM_CROSSTAB_BAND_ITEM})
        RegisterCommand(id, {SendToView, CrosstabBrowse, nullptr});
    RegisterCommand(IDM_CROSSTAB_COLUMN_TOTALS, {SendToView, WorksheetBrowse, nullptr});
    RegisterCommand(IDM_ADD_FORMULA_COLUMN, {SendToView, PlainWorksheetBrowse, nullptr});
    for (UINT id = IDM_SUMMARY_FIRST; id <= IDM_SUMMARY_LAST; ++id)
        Widen(id, CrosstabSummaryEnabled);
    // The worksheet's format painter shares its ids with the design view's
    // styles dialog and field drag.
    Widen(IDM_STYLE_DIALOG, WorksheetBrowse);
    Widen(IDM_END_FIELD_DRAG, WorksheetBrowse);
    // Find and Replace in a form's records and a worksheet's cells too.
    Widen(IDM_FIND_REPLACE, FormOrWorksheetBrowse);

    // The pages of a form: each entry only where it can act.
    for (UINT id : {UINT(IDM_NEXT_FORM_PAGE), UINT(IDM_PREVIOUS_FORM_PAGE), UINT(IDM_INSERT_FORM_PAGE),
                    UINT(IDM_DUPLICATE_FORM_PAGE), UINT(IDM_DELETE_FORM_PAGE)})
        if (const CommandEntry *entry = FindCommand(id))
            RegisterCommand(id, {entry->handler, FormPageEnabled, entry->checked});
    // File > Page Setup in a form's records and design too.
    if (const CommandEntry *entry = FindCommand(IDM_PAGE_SETUP); entry && entry->handler != PageSetup)
        Before()[IDM_PAGE_SETUP] = *entry;
    RegisterCommand(IDM_PAGE_SETUP, {PageSetup, PageSetupEnabled, nullptr});

    // Views: Delete View (its label names the view's kind); the start-up
    // bar's View entries.
    RegisterCommand(IDM_DELETE_VIEW, {SendToView, HasDocument, nullptr});
    for (UINT id : {UINT(IDM_VIEW_BROWSE), UINT(IDM_VIEW_DESIGN), UINT(IDM_VIEW_FIND)})
        RegisterCommand(id, {[](UINT id, LPARAM lParam) { RunCommand(StartBarAlias(id), lParam); },
                             [](UINT id) { return IsCommandEnabled(StartBarAlias(id)) != 0; }, nullptr});

    // Records > Export Picture: the focus picture field's picture, in a
    // form's records only (design's 4206 is a field box's value list).
    RegisterCommand(IDM_EXPORT_PICTURE_FILE,
                    {[](UINT, LPARAM) { ExportFocusFieldPicture(nullptr); },
                     [](UINT id) { return g_q.formBrowse && g_q.formBrowse(id) && FocusPictureField(); }, nullptr});
    // Edit > Revert Record: the record's changes not yet committed go.
    RegisterCommand(IDM_REVERT_RECORD, {RevertRecordCommand, RevertEnabled, nullptr});
    // The context menus' Cut, Copy and Paste in every mode.
    for (UINT id : {UINT(IDM_CUT), UINT(IDM_COPY), UINT(IDM_PASTE)}) {
        if (const CommandEntry *entry = FindCommand(id); entry && entry->handler != ContextEditCommand)
            Before()[id] = *entry;
        RegisterCommand(id, {ContextEditCommand, ContextEditEnabled, nullptr});
    }

    // Services other parts supply: grey while missing.
    // Origin 1 in a form's or report's records (the field editor among
    // them), 2 in a form's design, 3 in the other views.
    RegisterCommand(IDM_SPELL_CHECK, {[](UINT id, LPARAM) {
                                          const bool design = g_q.design && g_q.design(id);
                                          const bool browse =
                                              (g_q.formBrowse && g_q.formBrowse(id)) || ReportRecordsShown(id);
                                          RunSpellCheck(design ? 2 : browse ? 1 : 3);
                                      },
                                      SpellCheckEnabled, nullptr});
    RegisterCommand(IDM_PASTE_SPECIAL,
                    {[](UINT, LPARAM) { PasteSpecialFromClipboard(); }, PasteSpecialEnabled, nullptr});
    // A double click on a container's area in design shows the palette,
    // which follows the area now selected.
    RegisterCommand(IDM_CONTEXT_1504, {[](UINT, LPARAM) { ShowPropertiesPalette(); }, HasDocument, nullptr});
    RegisterCommand(IDM_SAVE_AS_HTML, {SaveAsHtml, SaveAsHtmlEnabled, nullptr});
    RegisterCommand(IDM_INSERT_OBJECT, {InsertObject, InsertObjectEnabled, nullptr});
    // Edit > Links in design while the document holds a linked object.
    RegisterCommand(IDM_EDIT_LINKS, {[](UINT, LPARAM) { EditOleLinks(); },
                                     [](UINT id) { return g_q.design && g_q.design(id) && HasOleLinks(); }, nullptr});
    RegisterCommand(IDM_MACROS_MENU, {NoCommand, MacrosEnabled, nullptr});
    RegisterCommand(IDM_VIEW_MENU, {NoCommand, HasDocument, nullptr});
    for (UINT id = IDM_MACRO_FIRST; id <= 5955; ++id)
        RegisterCommand(id, {[](UINT id, LPARAM) { RunMacroInCurrentDocument(int32_t(id - IDM_MACRO_FIRST)); },
                             MacrosEnabled, nullptr});
    RegisterCommand(IDM_MACRO_MORE, {[](UINT, LPARAM) { RunAttachedMacroOfView(); }, AttachedMacroEnabled, nullptr});
}
