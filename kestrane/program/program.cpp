// The program's assembly.
#include "kestrane/dbcore/structure/field_map.h"
#include "kestrane/program/program.h"
#include "kestrane/program/command_places.h"

#include <bit>
#include <cstdio>
#include <cstring>
#include <string>

#include "kestrane/assist/designgen.h"
#include "kestrane/assist/labellayout.h"
#include "kestrane/assist/openview.h"
#include "kestrane/assist/printparts.h"
#include "kestrane/chrome/add_field_window.h"
#include "kestrane/chrome/field_chooser.h"
#include "kestrane/chrome/field_picker.h"
#include "kestrane/chrome/hooks.h"
#include "kestrane/chrome/panel_grouping.h"
#include "kestrane/chrome/repeating_panel.h"
#include "kestrane/chrome/icon_bars.h"
#include "kestrane/chrome/inplace_edit.h"
#include "kestrane/dialogs/textscan_dialog.h"
#include "kestrane/dialogs/form_dialog.h"
#include "kestrane/dialogs/form_pages.h"
#include "kestrane/dialogs/view_bar.h"
#include "kestrane/chrome/menu_bar.h"
#include "kestrane/chrome/menu_list.h"
#include "kestrane/chrome/menu_lists_command.h"
#include "kestrane/services/document_info_dialog.h"
#include "kestrane/services/driver_form.h"
#include "kestrane/services/groupware.h"
#include "kestrane/services/net_files.h"
#include "kestrane/services/routing_record.h"
#include "kestrane/services/team_mail.h"
#include "kestrane/services/spell_check.h"
#include "kestrane/chrome/privileges_command.h"
#include "kestrane/chrome/repeating_panel.h"
#include "kestrane/chrome/action_bar.h"
#include "kestrane/chrome/button_bar.h"
#include "kestrane/chrome/command_prompt.h"
#include "kestrane/chrome/splash.h"
#include "kestrane/chrome/status_bar.h"
#include "kestrane/chrome/status_panes.h"
#include "kestrane/chrome/value_list_dialog.h"
#include "kestrane/chrome/value_list_field_box.h"
#include "kestrane/chrome/value_list_fill.h"
#include "kestrane/datadlg/dataready.h"
#include "kestrane/datadlg/exchange_hooks.h"
#include "kestrane/datadlg/fieldmapdlg.h"
#include "kestrane/datadlg/websave.h"
#include "kestrane/datadlg/format_dialog.h"
#include "kestrane/datadlg/formatcode.h"
#include "kestrane/datadlg/server_login.h"
#include "kestrane/datadlg/tablesource.h"
#include "kestrane/datadlg/joindlg.h"
#include "kestrane/shell/resources.h"
#include "kestrane/winmgr/helpers.h"
#include "kestrane/winmgr/winclasses.h"
#include "kestrane/query/joinkind.h"
#include "kestrane/query/find_assistant_commands.h"
#include "kestrane/query/named_find_dialog.h"
#include "kestrane/query/query_assistant_commands.h"
#include "kestrane/datadlg/openfile.h"
#include "kestrane/datadlg/passwords.h"
#include "kestrane/datadlg/savefile.h"
#include "kestrane/dialogs/button_conversions.h"
#include "kestrane/dialogs/check_radio_dialog.h"
#include "kestrane/dialogs/dialog_procs.h"
#include "kestrane/dialogs/fill_dialog.h"
#include "kestrane/find/find_plan.h"
#include "kestrane/find/formula_analysis.h"
#include "kestrane/dialogs/picture_commands.h"
#include "kestrane/dialogs/help.h"
#include "kestrane/dialogs/modal_state.h"
#include "kestrane/dialogs/preferences_command.h"
#include "kestrane/dialogs/progress.h"
#include "kestrane/datadlg/tabledoc.h"
#include "kestrane/datadlg/tablesource.h"
#include "kestrane/dialogs/message_box.h"
#include "kestrane/dbcore/docfile/docfile.h"
#include "kestrane/dialogs/small_dialogs.h"
#include "kestrane/dbcore/found_set.h"
#include "kestrane/dbcore/join_host.h"
#include "kestrane/dbcore/join_views.h"
#include "kestrane/dbcore/records/join_record.h"
#include "kestrane/dbcore/privileges.h"
#include "kestrane/dbcore/structure/structure.h"
#include "kestrane/dbcore/records/record_hooks.h"
#include "kestrane/find/crosstab_services.h"
#include "kestrane/find/default_values.h"
#include "kestrane/find/display_formats.h"
#include "kestrane/find/edit_snapshot.h"
#include "kestrane/find/field_formula.h"
#include "kestrane/find/find_mode.h"
#include "kestrane/find/findsort_state.h"
#include "kestrane/find/found_set_services.h"
#include "kestrane/hqform/define_fields.h"
#include "kestrane/hqform/field_definition.h"
#include "kestrane/hqform/field_order.h"
#include "kestrane/hqform/hostform_import.h"
#include "kestrane/hqform/new_database.h"
#include "kestrane/hqform/welcome.h"
#include "kestrane/query/formula_dialog.h"
#include "kestrane/services/document_info.h"
#include "kestrane/assist/table_fields.h"
#include "kestrane/datadlg/saveas.h"
#include "kestrane/dialogs/tab_box.h"
#include "kestrane/datadlg/template_doc.h"
#include "kestrane/find/owner_refs.h"
#include "kestrane/find/perform_find.h"
#include "kestrane/find/stored_finds.h"
#include "kestrane/find/value_lists.h"
#include "kestrane/find/valuetext.h"
#include "kestrane/formview/design_command.h"
#include "kestrane/formview/design_paste.h"
#include "kestrane/formview/design_select.h"
#include "kestrane/formview/design_track.h"
#include "kestrane/formview/design_undo.h"
#include "kestrane/formview/fieldeditwnd.h"
#include "kestrane/formview/fillfield.h"
#include "kestrane/formview/record_view_hooks.h"
#include "kestrane/formview/printpages.h"
#include "kestrane/formview/taborder.h"
#include "kestrane/formview/objtable.h"
#include "kestrane/formview/recordview.h"
#include "kestrane/formview/services.h"
#include "kestrane/formview/formpages.h"
#include "kestrane/formview/viewdata.h"
#include "kestrane/formview/viewnames.h"
#include "kestrane/scriptobj/view_classes.h"
#include "kestrane/formview/viewstore.h"
#include "kestrane/grid/data/grid_data.h"
#include "kestrane/grid/data/table_object.h"
#include "kestrane/grid/view/record_commands.h"
#include "kestrane/res/kestrane_ids.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/messages.h"
#include "kestrane/styles/style_object.h"
#include "kestrane/styles/style_services.h"
#include "kestrane/styles/style_store.h"
#include "kestrane/macro/dialogs/field_options.h"
#include "kestrane/macro/dialogs/install.h"
#include "kestrane/macro/editor/macro_dialogs.h"
#include "kestrane/macro/editor/recorder.h"
#include "kestrane/macro/model/dialer.h"
#include "kestrane/macro/ide/script_ide.h"
#include "kestrane/macro/model/macro_queue.h"
#include "kestrane/macro/model/macro_runner.h"
#include "kestrane/macro/model/macro_records.h"
#include "kestrane/viewwin/drag_image.h"
#include "kestrane/viewwin/fast_format_tool.h"
#include "kestrane/grid/view/view_formats.h"
#include "kestrane/grid/view/view_print.h"
#include "kestrane/grid/view/view_services.h"
#include "kestrane/grid/view/view_window.h"
#include "kestrane/grid/window/grid_window.h"
#include "kestrane/macro/scripthost/interpreter_host.h"
#include "kestrane/macro/scripthost/scripthost.h"
#include "kestrane/macro/scripthost/object_registry.h"
#include "kestrane/macro/scripthost/script_document.h"
#include "kestrane/macro/scripthost/script_events.h"
#include "kestrane/objects/hooks.h"
#include "kestrane/ole/chart/object/chart_object.h"
#include "kestrane/ole/ole_dialogs.h"
#include "kestrane/ole/ole_document.h"
#include "kestrane/ole/ole_drop.h"
#include "kestrane/ole/ole_factories.h"
#include "kestrane/ole/ole_inplace_frame.h"
#include "kestrane/ole/ole_item.h"
#include "kestrane/ole/ole_object_kind.h"
#include "kestrane/scriptobj/document_classes.h"
#include "kestrane/scriptobj/document_scripts.h"
#include "kestrane/scriptobj/event_queue.h"
#include "kestrane/scriptobj/script_classes.h"
#include "kestrane/formview/view_hooks.h"
#include "kestrane/shell/settings.h"
#include "kestrane/objects/rich_text_hooks.h"
#include "kestrane/objects/text_markers.h"
#include "kestrane/objects/text_object.h"
#include "kestrane/viewsvc/neighbour_services.h"
#include "kestrane/viewsvc/rulers.h"
#include "kestrane/viewsvc/textbinding.h"
#include "kestrane/viewsvc/childframe.h"
#include "kestrane/viewsvc/current.h"
#include "kestrane/viewsvc/ole_registry.h"
#include "kestrane/viewsvc/docclose.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/hooks.h"
#include "kestrane/viewsvc/print.h"
#include "kestrane/viewsvc/scrolling.h"
#include "kestrane/viewsvc/viewmodes.h"
#include "kestrane/viewsvc/waitcursor.h"
#include "kestrane/winmgr/app.h"
#include "kestrane/winmgr/commands.h"
#include "kestrane/winmgr/docopen.h"
#include "kestrane/winmgr/file_commands.h"
#include "kestrane/winmgr/frame.h"
#include "kestrane/winmgr/winclasses.h"
#include "kestrane/winmgr/startup.h"
#include "kestrane/palette/bridge.h"
#include "kestrane/palette/currency.h"
#include "kestrane/palette/colours.h"
#include "kestrane/palette/controls.h"
#include "kestrane/palette/selection_ops.h"
#include "kestrane/palette/services.h"
#include "kestrane/palette/style_selection.h"
#include "kestrane/palette/style_dialog.h"
#include "kestrane/palette/styles_dialog.h"
#include "kestrane/palette/field_handlers.h"
#include "kestrane/palette/text_handlers.h"
#include "kestrane/palette/list_handlers.h"
#include "kestrane/palette/object_handlers.h"
#include "kestrane/palette/shape_handlers.h"
#include "kestrane/palette/view_handlers.h"
#include "kestrane/dialogs/hooks.h"
#include "kestrane/winmgr/winhooks.h"
#include "kstrexpr/key.h"
#include "platform/kernel/memory.h"
#include "platform/user/commdlg.h"
#include "platform/user/dialog.h"
#include "platform/user/user.h"

namespace {

void RegisterViewCommands();

void WaitOn() { WaitCursorOn(); }
void WaitOff() { WaitCursorOff(); }

// The framework's part of the menu system's start: the help command and
// the outside combo class the dialogs know.
void InitMenuSystemHook() {
    InitMenuSystem();
    RegisterDocumentMenuRecords();
    RegisterStyleRecords();
    // A document's macros (tag 15) and its macro array.
    RegisterMacroRecords();
    // What waits for macros: view commands, object buttons, the run queue,
    // the run-macro dialog, view names, finds and script procedures.
    InstallMacroServices();
    // The runner: every run of a macro goes through it.
    InstallMacroRunner();
    // The Macros dialog and the macro definition dialog.
    RegisterMacroEditorCommands();
    // The recorder: command 1020 and the reporters' slots.
    InstallMacroRecorder();
    // The phone dialer: scripts' KestraneDial and the dialer preferences page.
    GlobalFunctionHooks().dial = [](HWND owner, const char *number) { DialNumber(owner, DialRequest{number}); };
    DialogHooksTable().dialerPageSettings = DialerPageSettings;
    // The script IDE: command 1279, the frame's procedure, the runtime's
    // requests about the IDE.
    InstallScriptIde();
    GlobalFunctionHooks().runMacroByName = [](void *join, const char *name) {
        const int32_t n = FindMacroByName(static_cast<AJoin *>(join), name);
        if (n >= 0)
            RunMacroInActiveDocument(n);
    };
    // Grids stored in documents (table grids and their parts).
    RegisterGridDataRecords();
    RegisterHelpCommand();
    RegisterPreferencesCommand();
    RegisterPrivilegesCommand();
    RegisterMenuListsCommand();
    RegisterDocumentInfoCommand();
    RegisterNetCommands();
    RegisterMailCommands();
    RegisterGroupwareCommands();
    RegisterForeignComboClass();
    // The grid control of dialogs; field edits then know a grid parent.
    RegisterGridWindowClass();
    // The default display formats, from the settings (and the international
    // services when they are there).
    InitDefaultDisplayFormats();
    // The current date and time formulas of date and time defaults.
    LoadBuiltinFormulas();
    // The first idle moment installs the menu bar of "no view".
    GetApplication()->RequestViewBarUpdate();
}

void ExitMenuSystemHook() {
    UnregisterMacroRecords();
    UnregisterStyleRecords();
    UnregisterDocumentMenuRecords();
    ExitMenuSystem();
    ReleaseHelpModule();
    UnloadNetLibrary();
    FreeBuiltinFormulas();
}

void ShowContextMenuHook() { ShowViewContextMenu(); }

// The readiness check of a document being opened (no view of it is current
// yet) and of a view's data (mode switches, saving).
int JoinReady(AJoin *join, int flags) { return CheckJoinDataReady(join, uint32_t(flags)); }

int ViewReady(HGLOBAL view, int flags) {
    auto *v = view ? static_cast<ViewData *>(GlobalLock(view)) : nullptr;
    if (!v)
        return 1;
    const int ready = CheckDataReady(v, uint32_t(flags));
    GlobalUnlock(view);
    return ready;
}

// Document windows: the first form view of a document without views, and
// a view shown in its window.
HGLOBAL CreateFirstView(HWND view, const char *name) {
    return CreateViewInWindow(view, name, kViewKindForm, 0, nullptr);
}

int ShowDocumentView(HWND view, HGLOBAL data, HGLOBAL viewHandle) {
    // A document opens on a view its logged-in user may see.
    auto *d = static_cast<DocumentData *>(GlobalLock(data));
    AJoin *join = d ? d->join : nullptr;
    GlobalUnlock(data);
    viewHandle = PermittedViewFrom(join, viewHandle);
    if (!viewHandle || !SetDocumentView(data, viewHandle, 1))
        return 0;
    ActivateDocumentWindow(view);
    // A document saved showing a worksheet opens in grid mode with the
    // worksheet's grid attached, as a switch to that view does.
    if (DocumentData *shown = Doc(); shown && View() && (View()->viewFlags & kViewGridKinds)) {
        shown->modeWord |= kModeListLayout;
        SendMessageA(view, kMsgProgramCommand, IDM_VIEWS, 1);
    }
    // The keys go to the shown view (Enter, and the program's keys, which
    // need a window of the program to have the focus).
    SetFocus(view);
    UpdateViewScrollBars(1);
    if (ViewServices().refreshViewDisplay)
        ViewServices().refreshViewDisplay();
    return 1;
}

ADocumentFile *DocumentFileOf(AJoin *join) { return FindOpenDocument(join); }

void AddRecent(const char *path) {
    AddRecentFileEntry(path);
    if (HWND main = AppState().mainFrame)
        RefreshRecentFileEntries(GetMenu(main));
}

// Save As through the program's Save As dialog: the document's types, its
// name proposed; the chosen name (with its extension) comes back, and
// whether the tables are to be copied is kept for the write that follows.
int32_t &SaveAsChoice() {
    static int32_t choice = kSaveModeTables;
    return choice;
}
uint32_t &SaveAsTypeFlags() {
    static uint32_t flags = 0;
    return flags;
}

int ChooseDocumentSaveName(char *path, size_t size) {
    char name[kSourceNameLength + 1] = {};
    std::snprintf(name, sizeof name, "%s", path);
    const AJoin *join = static_cast<AJoin *>(AppState().currentJoin);
    const bool keepDisabled = (join && (join->flags & kJoinFlagSavedWithKeptName)) || IsCurrentDocumentTemplate();
    if (!RunSaveAsDialog(name, 0, keepDisabled, &SaveAsChoice(), &SaveAsTypeFlags()))
        return 0;
    const size_t length = std::strlen(name);
    if (length == 0 || length >= size)
        return 0;
    std::memcpy(path, name, length + 1);
    return 1;
}

// The write of a Save As: the tables are copied as the user chooses.
int WriteDocumentAs(ADocumentFile *doc, const char *path) {
    char target[kSourceNameLength + 1] = {};
    std::snprintf(target, sizeof target, "%s", path);
    SaveAsOptions options;
    options.saveMode = SaveAsChoice();
    SaveAsChoice() = kSaveModeTables;
    const uint32_t typeFlags = SaveAsTypeFlags();
    SaveAsTypeFlags() = 0;
    return SaveDocumentAs(doc, target, nullptr, kSaveAsInteractive, typeFlags, options);
}

void RequestMenuBar() { GetApplication()->RequestViewBarUpdate(); }
void RequestPalette() { GetApplication()->RequestPaletteRefresh(); }
// The command states and the status panes (a design selection's place and
// size) follow the same changes.
void RequestCommandStates() {
    GetApplication()->RequestCommandStateUpdate();
    GetApplication()->RequestStatusBarUpdate();
}

// The views of the current document, for the View menu.
AJoin *CurrentJoin() { return static_cast<AJoin *>(AppState().currentJoin); }

int ViewCount() { return CurrentJoin() ? JoinGetViewCount(CurrentJoin()) : 0; }

bool ViewInfo(int index, std::string *name, bool *hidden) {
    AJoin *join = CurrentJoin();
    HGLOBAL h = join ? HGLOBAL::FromValue(uint32_t(JoinGetView(join, index + 1))) : HGLOBAL();
    auto *v = h ? static_cast<ViewData *>(GlobalLock(h)) : nullptr;
    if (!v)
        return false;
    *name = v->name;
    *hidden = (v->viewFlags & kViewHiddenFlag) != 0;
    GlobalUnlock(h);
    return true;
}

// Without a document nothing is restricted.
bool ViewPermittedAt(int index) {
    AJoin *join = CurrentJoin();
    return !join || ViewPermitted(join, HGLOBAL::FromValue(uint32_t(JoinGetView(join, index + 1))));
}

int CurrentViewIndex() {
    DocumentData *d = Doc();
    if (!d || !d->join || !d->currentView)
        return -1;
    return JoinGetViewIndex(d->join, d->currentView.Value()) - 1;
}

uint32_t ViewModeWord() { return Doc() ? Doc()->modeWord : 0; }

int32_t CurrentViewKind() {
    auto *v = View();
    return v ? int32_t(v->viewFlags & kViewKindMask) : -1;
}

// View commands of the menus go to the active document's view window; the
// next and previous view to its frame.
void SendToActiveView(UINT id, LPARAM lParam) {
    HWND child = GetActiveChild();
    if (!child)
        return;
    HWND target = (id == IDM_NEXT_VIEW || id == IDM_PREVIOUS_VIEW) ? child : GetDlgItem(child, kViewWindowId);
    if (target)
        SendMessageA(target, WM_COMMAND, id, lParam);
}

bool HasDocumentWindow(UINT) {
    HWND child = GetActiveChild();
    return child && GetWindowDocumentData(child);
}

// Record commands of form views (enter, show all, refresh, the moves, go
// to, new, duplicate, delete and read again records, find and the sorts by the focus
// field, import and export; a new request and the view's stored find
// changed) go to the active document's view window.
constexpr UINT kRecordCommands[] = {
    IDM_ENTER_RECORD,         IDM_SHOW_ALL_RECORDS,     IDM_REFRESH_DATA,   IDM_NEXT_RECORD,    IDM_PREVIOUS_RECORD,
    IDM_FIRST_RECORD,         IDM_LAST_RECORD,          IDM_GO_TO_RECORD,   IDM_NEW_RECORD,     IDM_DUPLICATE_RECORD,
    IDM_DELETE_RECORD,        IDM_DELETE_FOUND_RECORDS, IDM_FIND,           IDM_SORT_ASCENDING, IDM_SORT_DESCENDING,
    IDM_SORT_DIALOG,          IDM_SELECT_ALL,           IDM_EXPORT_RECORDS, IDM_FIND_NEW,       IDM_FIND_STORED,
    IDM_FIND_SELECTED_VALUES, IDM_DELETE_RECORD_DONE,   IDM_DELETE_RECORD_2};
// The active document window's view window, its document made current
// (a key may come before anything else made it so); null without one.
HWND ActiveViewWindow() {
    HWND child = GetActiveChild();
    HWND view = child ? GetDlgItem(child, kViewWindowId) : HWND();
    if (!view || !GetWindowDocumentData(view))
        return HWND();
    ActivateDocumentWindow(view);
    return view;
}

// Whether the current document's found set was made by a find with
// conditions (not every record, nor a sort alone).
int32_t IsFindInForce() {
    DocumentData *d = Doc();
    auto *set = d ? static_cast<AFoundSet *>(d->foundSet) : nullptr;
    const FindSortState *state = set ? FindSortStateOf(set, false) : nullptr;
    return state && state->foundFind ? 1 : 0;
}

// A new worksheet view of the current document's found set, over the
// fields of fieldList (a counted list of field IDs; null: every field): its
// handle, null when none could be made. A find made from a worksheet's
// selected values shows its records in one.
HGLOBAL GenerateDesignObjects(const void *fieldList) {
    HWND window = ActiveViewWindow();
    AJoin *join = CurrentJoin();
    std::string name;
    if (!window || !join || !MakeUniqueViewName(join, kViewKindWorksheet, &name, nullptr))
        return HGLOBAL();
    const int count = fieldList ? int(*static_cast<const uint32_t *>(fieldList)) : 0;
    const void *fields = fieldList ? static_cast<const uint32_t *>(fieldList) + 1 : nullptr;
    return CreateViewInWindow(window, name.c_str(), kViewKindWorksheet, count, fields);
}

void InstallGridFinds() {
    GridFindHooks &h = GridFindServices();
    h.beginFindMode = BeginFindMode;
    h.newRequest = FindEditNewRequest;
    h.setEqualsCondition = SetFindEqualsCondition;
    h.criteriaFind = FoundSetCriteriaFind;
    h.criteriaRequestCount = CompiledFindRequestCount;
    h.addCriteriaRequest = FindEditAddQueryRequest;
    h.positionRequestRecord = PositionFindRequestRecord;
    h.endFindMode = EndFindMode;
    h.dropFindMode = [] { DropFindRequests(CurrentJoin()); };
    h.foundSetEditable = FoundSetIsEditable;
    h.createFindResult = CreateFindResult;
    h.generateDesignObjects = GenerateDesignObjects;
    h.switchToView = [](HGLOBAL view) { return int32_t(SwitchToView(0, view, 1)); };
    h.snapshotState = GetSnapshotState;
    h.restoreFromSnapshot = RestoreFromSnapshot;
}

// The state is the active document window's.
bool RecordCommandState(UINT id) {
    if (!ActiveViewWindow())
        return false;
    // A worksheet answers for its grid.
    if (mmViewWin *grid = CurrentGridView(); grid && grid->HasParts())
        return GridCommandEnabled(grid, id);
    return RecordCommandEnabled(id);
}

// Browse leaves find mode (or design) in any view; Design switches a
// worksheet or a form to its layout; the menu checks the mode the document
// is in.
mmViewWin *ActiveWorksheet() {
    if (!ActiveViewWindow())
        return nullptr;
    mmViewWin *grid = CurrentGridView();
    return grid && grid->HasParts() ? grid : nullptr;
}
// A form of the active document shows records (browse, not find).
// The program's documents, chosen in the common open dialog (Import Views).
constexpr int32_t kOwnDocumentsFilterText = 257; // "description|patterns|"
bool ChooseDocumentToImport(char *path, uint32_t room) {
    if (!path || !room)
        return false;
    std::string filter = LoadTextString(kOwnDocumentsFilterText);
    for (char &c : filter)
        if (c == '|')
            c = '\0';
    filter += '\0';
    path[0] = 0;
    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = GetMessageParentWindow();
    ofn.lpstrFilter = filter.c_str();
    ofn.lpstrFile = path;
    ofn.nMaxFile = room;
    ofn.Flags = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
    return RunOpenFileNameDialog(&ofn) && path[0];
}

bool FormBrowseEnabled(UINT) {
    if (!ActiveViewWindow() || ActiveWorksheet() != nullptr || !IsFormView(View()))
        return false;
    const uint32_t mode = ViewModeWord();
    return (mode & kModeRecordsShown) && !(mode & (kModeDesign | kModeFind));
}

// Print Preview: a worksheet, or a form out of find mode.
// A form or a report: a view the design view lays out.
bool IsLaidOutView(const ViewData *v) {
    return IsFormView(v) || (v && (v->viewFlags & kViewKindReport) && !(v->viewFlags & kViewGridKinds));
}
// Print Preview: a worksheet's pages, a form's or a report's.
bool PreviewEnabled(UINT) {
    if (ActiveWorksheet())
        return true;
    return ActiveViewWindow() && IsLaidOutView(View()) && !(ViewModeWord() & kModeFind);
}
bool ModeEnabled(UINT id) {
    if (!ActiveViewWindow())
        return false;
    return id == IDM_BROWSE_MODE || ActiveWorksheet() != nullptr || IsLaidOutView(View());
}
bool ModeChecked(UINT id) {
    if (!ModeEnabled(id))
        return false;
    const bool design = ViewModeWord() & kModeDesign;
    return id == IDM_DESIGN_MODE ? design : !design && !(ViewModeWord() & kModeFind);
}

// The design view's tools, its grid, its arrangement, the tab order's
// display, the layout with or without record data and Duplicate View: a
// form in design mode; the latched tool, a shown grid, a shown tab order
// and the record data shown are checked.
constexpr UINT kDesignCommands[] = {
    IDM_TOOL_POINTER,  IDM_TOOL_TEXT,    IDM_TOOL_RECTANGLE, IDM_TOOL_ELLIPSE,   IDM_TOOL_ROUND_RECT,  IDM_TOOL_LINE,
    IDM_TOOL_FIELD,    IDM_TOOL_BUTTON,  IDM_SHOW_GRID,      IDM_ALIGN_LEFT,     IDM_ALIGN_CENTRE,     IDM_ALIGN_RIGHT,
    IDM_ALIGN_TOP,     IDM_ALIGN_MIDDLE, IDM_ALIGN_BOTTOM,   IDM_BRING_TO_FRONT, IDM_SEND_TO_BACK,     IDM_MOVE_FORWARD,
    IDM_MOVE_BACKWARD, IDM_GROUP,        IDM_UNGROUP,        IDM_DUPLICATE_VIEW, IDM_TAB_ORDER_DISPLAY};
// The single selected object of the current design view, or null.
DesignObject *SelectedDesignObject() {
    const uint16_t index = SingleSelectedObject();
    return index ? ObjectAt(index) : nullptr;
}

// The fields picked for a text's merge markers (command 4610); false when
// the picker was cancelled.
bool PickMarkerFields(std::vector<uint32_t> *fields) {
    HGLOBAL block = PickFields();
    if (!block)
        return false;
    if (const auto *ids = static_cast<const uint32_t *>(GlobalLock(block))) {
        const size_t most = GlobalSize(block) / sizeof(uint32_t);
        for (size_t i = 0; i < most && ids[i]; ++i)
            fields->push_back(ids[i]);
        GlobalUnlock(block);
    }
    GlobalFree(block);
    return true;
}
bool DesignCommandEnabled(UINT) {
    return ActiveViewWindow() && !ActiveWorksheet() && IsLaidOutView(View()) && (ViewModeWord() & kModeDesign);
}
// The design view's own commands: in design by what each needs.
bool DesignViewEnabled(UINT id) { return DesignCommandEnabled(id) && DesignCommandApplies(id); }
// A report view in design: the summary panels; with a selection, the
// summaries of its fields.
bool SummaryCommandEnabled(UINT id) {
    const ViewData *v = ActiveViewWindow() && !ActiveWorksheet() ? View() : nullptr;
    if (!v || !(v->viewFlags & kViewKindReport) || !(ViewModeWord() & kModeDesign))
        return false;
    return id >= IDM_LEADING_PANEL || v->selectionCount > 0;
}
bool DesignCommandChecked(UINT id) {
    if (!DesignCommandEnabled(id))
        return false;
    if (id == IDM_SHOW_GRID)
        return Doc()->stateFlags & kStateGridShown;
    if (id == IDM_TAB_ORDER_DISPLAY)
        return ViewModeWord() & kModeTabOrder;
    return DesignTracking().tool == id;
}

// The add-field window's command: where the window shows (design, a
// worksheet's layout, not preview); checked while it is visible.
bool FieldListEnabled(UINT) {
    const uint32_t mode = ViewModeWord();
    return ActiveViewWindow() && (mode & (kModeDesign | kModeListLayout)) && !(mode & kModePreview);
}
bool FieldListChecked(UINT id) { return FieldListEnabled(id) && IsAddFieldListVisible(); }

constexpr UINT kPrintCommands[] = {IDM_FILE_PRINT, IDM_FILE_PRINT_2, IDM_FILE_PRINT_3};

// A worksheet prints through its print layout.
void PrintActiveDocument(UINT, LPARAM lParam) {
    if (mmViewWin *grid = ActiveWorksheet())
        PrintGridView(grid, uint16_t(lParam));
    else if (HWND child = GetActiveChild())
        PrintDocument(child, uint16_t(lParam), nullptr);
}

// File > Save writes the active document under its name (asking one when
// it has none); Save As always asks, starting on the document's name.
void SaveActiveDocument(UINT id, LPARAM) {
    if (HWND view = ActiveViewWindow())
        SaveDocumentWindowAs(view, id == IDM_FILE_SAVE_AS ? 1 : 0);
}

void NewDocument(UINT, LPARAM) { OpenNewDocument(); }

// File > Join: the join dialog over the active document, which shows its
// records through the join as the dialog leaves it.
void JoinActiveDocument(UINT, LPARAM) {
    DocumentData *d = ActiveViewWindow() ? Doc() : nullptr;
    if (d && d->join)
        RunJoinDialog(d->join, View(), d);
}

// The status bar's request: the panes of the active view's layout, their
// texts asked again, and the document window's title (which says the mode
// and the record only while no status bar shows them).
constexpr int kRefreshedPanes[] = {1, 2, 3, 10, 11, 12, 18, 19, 20, 21};
void RefreshActiveTitle() {
    DocumentData *d = ActiveViewWindow() ? Doc() : nullptr;
    if (!d) {
        // The last document closed: no pane keeps what it showed of it.
        for (int pane = 1; pane < kStatusPaneCount; ++pane)
            UpdateStatusPane(pane);
        return;
    }
    if (const ViewData *v = View())
        RefreshStatusBarForView(uint16_t((v->viewFlags & 0x1800) | (d->modeWord & 0x23)));
    // In design the place and size panes show the selection's bounds.
    if (d->modeWord & kModeDesign) {
        RECT bounds;
        UpdateObjectPositionPanes(GetSelectionBounds(&bounds, nullptr, 0, nullptr) ? &bounds : nullptr);
    }
    for (int pane : kRefreshedPanes)
        UpdateStatusPane(pane);
    RefreshViewTitle(GetActiveChild(), d->currentView);
}

// Once the bar shows the mode and the record, the title leaves them out.
void CreateMainStatusBar() {
    if (CreateStatusBar(AppState().mainFrame))
        RefreshActiveTitle();
}

// The active view window's document made current; false without one.
bool ActivateActiveDocument() {
    HWND view = AppState().activeViewWindow;
    if (!view || !IsWindow(view))
        return false;
    ActivateDocumentWindow(view);
    return Doc() != nullptr;
}

// The view bar of document frames: the chrome's view activation and
// in-place edit, the palette, the script model's renames.
void InstallViewBar() {
    RegisterTabBarClass(AppState().programInstance);
    ViewBarHooks &h = ViewBarServices();
    h.activateViewWindow = ActivateViewWindow;
    h.editText = [](HWND box, const RECT &rect, char *text, int size, const LOGFONTA *font) {
        FwWnd parent;
        if (!parent.Attach(box))
            return false;
        AInPlaceEdit edit;
        AString value(text);
        const bool accepted = edit.Run(&parent, rect, &value, AString(""), font, 1);
        parent.Detach();
        std::snprintf(text, size_t(size), "%s", value.c_str());
        return accepted;
    };
    // The view's script object renames it; a view without one (answer 1)
    // is renamed here. Renamed when the view carries the name afterwards.
    // The document's View and Menu-switch steps follow the new name.
    h.renameView = [](HGLOBAL view, const char *name) {
        std::string old;
        if (auto *v = static_cast<ViewData *>(GlobalLock(view))) {
            old = v->name;
            GlobalUnlock(view);
        }
        if (NotifyScriptObjectRenamed(reinterpret_cast<void *>(view.Value()), name, 0) == 1)
            SetViewName(view, name);
        auto *v = static_cast<ViewData *>(GlobalLock(view));
        const bool renamed = v && std::strcmp(v->name, name) == 0;
        if (v)
            GlobalUnlock(view);
        if (renamed)
            RenameMacroStepNames(JoinMacroArray(static_cast<AJoin *>(AppState().currentJoin)), old.c_str(), name);
        return renamed ? 0 : 1;
    };
    ViewServices().createViewBar = [](HWND frame) { CreateTabBar(frame); };
    ViewServices().layoutViewBar = LayoutViewBar;
}

// The menu bar follows modes and views; the title and the action bar with
// it.
void RebuildMenuBarAndTitle() {
    RebuildMenuBar();
    RefreshActiveTitle();
    // The view bar: its tabs, and dragging them only in the mode that
    // renames views.
    if (Doc())
        EnableViewTabDrag(Doc()->modeWord & 0x01);
    IdleRefreshViewTabList();
    if (AGlyphButtBar *bar = MainActionBar())
        SetActionBarMode(bar, Doc() ? Doc()->modeWord : uint16_t(kModeRecordsShown));
}

void InstallPrintServices() {
    InstallPrintDialogServices();
    PrintServices().printRecordPages = PrintViewPages;
}

bool ViewCommandEnabled(UINT id) { return HasDocumentWindow(id) && int(id - IDM_VIEW_BASE) <= ViewCount(); }
bool ViewCommandChecked(UINT id) { return CurrentViewIndex() == int(id - IDM_VIEW_BASE) - 1; }

// The Edit menu: the edit control with the focus does the work; without
// one the active view takes the command (Select All: a form in browse
// marks every record, a worksheet selects its rows; in design Undo, Cut,
// Copy and Paste work on the design objects).
struct EditForward {
    UINT edit, view;
    CommandEntry own;
};
EditForward g_editForwards[] = {{IDM_EDIT_UNDO, IDM_UNDO, {}},   {IDM_EDIT_CUT, IDM_CUT, {}},
                                {IDM_EDIT_COPY, IDM_COPY, {}},   {IDM_EDIT_PASTE, IDM_PASTE, {}},
                                {IDM_EDIT_CLEAR, IDM_CLEAR, {}}, {IDM_EDIT_SELECT_ALL, IDM_SELECT_ALL, {}}};
EditForward *EditForwardOf(UINT id) {
    for (EditForward &f : g_editForwards)
        if (f.edit == id)
            return &f;
    return nullptr;
}
void EditForwardCommand(UINT id, LPARAM lParam) {
    EditForward *f = EditForwardOf(id);
    if (!f)
        return;
    if (FocusEditControl()) {
        if (f->own.handler)
            f->own.handler(id, lParam);
        return;
    }
    if (HWND view = ActiveViewWindow())
        SendMessageA(view, WM_COMMAND, f->view, 0);
}
bool EditForwardEnabled(UINT id) {
    EditForward *f = EditForwardOf(id);
    if (!f)
        return false;
    if (FocusEditControl())
        return f->own.enabled ? f->own.enabled(id) : true;
    // A worksheet answers for Undo, Cut, Copy, Paste and Clear of its
    // cells too.
    if ((f->view == IDM_SELECT_ALL || ActiveWorksheet()) && RecordCommandState(f->view))
        return true;
    // Copy in a form's or report's records with no field being edited
    // copies the view for other programs.
    if (f->view == IDM_COPY && !ActiveWorksheet() && ViewCopyEnabled())
        return true;
    return DesignEditCommandEnabled(f->view);
}

// The formula dialog over *formula; on OK the chosen formula stays in
// *formula (the caller's) and its display text goes into *text.
bool ChooseFormulaText(HWND parent, AJoin *join, CompiledExpressionRecord **formula, std::string *text) {
    return RunFormulaDialog(parent, join, formula, 0) && *formula &&
           CompiledExpressionDisplayText(*formula, join, 0, 0, text) == 0;
}

// Scripts in documents: their storage in the file, the document's own
// script objects from its window to its end, its events, and the queue of
// events delivered at idle time.
void InstallDocumentScripts() {
    InstallDocumentScriptStorage();
    static void (*bind)(AJoin *, HWND, HGLOBAL, HGLOBAL) = WindowHooks().bindDocumentData;
    WindowHooks().bindDocumentData = [](AJoin *join, HWND window, HGLOBAL view, HGLOBAL data) {
        if (bind)
            bind(join, window, view, data);
        MakeDocumentScriptObjects(join);
        AddOleDocument(join);
        RegisterDropTarget(join, window);
        AssignDocumentWindowScriptName(data, join);
    };
    InstallDocumentClasses();
    DialogHooksTable().oleModalState = [](int on) { OleApplication().SetModalState(on != 0); };
    DialogHooksTable().fieldDisplayOrder = FieldDisplayOrder;
    DialogHooksTable().runFormulaDialog = [](HWND parent, AJoin *join, uint16_t, std::string *text) {
        CompiledExpressionRecord *formula = nullptr;
        const bool chosen = ChooseFormulaText(parent, join, &formula, text);
        if (formula)
            FreeCompiledExpression(formula);
        return chosen;
    };
    // A worksheet's formula cells edit their column's formula in the dialog.
    NeighbourServices().runFormulaDialog = [](HWND owner, AJoin *join, CompiledExpressionRecord **formula,
                                              std::string *text) {
        return ChooseFormulaText(owner, join, formula, text) ? 1 : 0;
    };
    DialogHooksTable().showStatusBar = ShowStatusBar;
    DialogHooksTable().sortKeyChooserProc = SortKeyPageChooserProc;
    DialogHooksTable().markSortChanged = [](AFoundSet *set) {
        if (FindSortState *state = FindSortStateOf(set, true))
            state->flags |= kFindResort;
    };
    DialogHooksTable().enableIconBars = EnableIconBars;
    DialogHooksTable().setDataDirectory = SetDataDirectory;
    DialogHooksTable().encodeTablePassword = EncodeTablePassword;
    DialogHooksTable().saveDefaultStyle = SaveDefaultStyleSettings;
    DialogHooksTable().runNamedStyles = [](AJoin *join) { RunStylesDlg(join); };
    DialogHooksTable().runDefaultStyle = [](AJoin *join) { EditDefaultStyle(join); };
    DialogHooksTable().dataSourceFileHook = OpenFileDialogHookProc;
    DialogHooksTable().confirmTablePassword = [](const char *expected) {
        int32_t remember = 0;
        return ConfirmTablePassword(expected, &remember);
    };
    // A shown document: its Open macro queued, then its scripts (both behind
    // the one trust question). The keys that hold the Open macro back are
    // read before the question: its answer (Alt+R) holds Alt down.
    WindowHooks().documentShown = [](AJoin *join) {
        QueueOpenMacro(join);
        DocumentScriptsShown(join);
    };
    IdleHooks().scriptEvents = ScriptIdleStep;
    FrameHooks().userTimer = RaiseUserTimer;
    ViewLifeServices().raisePageEvent = [](HGLOBAL view, uint16_t oldPage, uint16_t newPage) {
        if (ZsRuntime *runtime = ScriptRuntime())
            RaiseScriptEventTwoLongs(runtime, ScriptHandleKey(view.Value()), kEventPageSwitch, oldPage, newPage);
    };
    // A form shown as a dialog: its view's close event, and the program's
    // keys kept from it while Ctrl is down.
    FormDialogServices().raiseCloseEvent = [](HGLOBAL view) {
        if (ZsRuntime *runtime = ScriptRuntime())
            RaiseScriptEvent(runtime, CurrentJoin(), ScriptHandleKey(view.Value()), nullptr, kEventFormClose, 0,
                             nullptr, 0, 0);
    };
    IdleHooks().keyKeptFromProgram = [](const MSG *msg) { return IsFormDialogKeyBlocked(Doc(), msg); };
    FormDialogServices().standInForWindow = [](HWND window, HWND standIn) {
        SetScriptObjectStandIn(ScriptHandleKey(window.Value()), standIn ? ScriptHandleKey(standIn.Value()) : nullptr);
    };
}

void RegisterViewCommands() {
    for (EditForward &f : g_editForwards) {
        if (const CommandEntry *edit = FindCommand(f.edit); edit && edit->handler != EditForwardCommand)
            f.own = *edit;
        RegisterCommand(f.edit, {EditForwardCommand, EditForwardEnabled, nullptr});
    }
    // File > Open through the program's open dialog (types, own kinds).
    RegisterCommand(IDM_FILE_OPEN, {[](UINT, LPARAM) { FileOpenCommand(); }, nullptr, nullptr});
    RegisterCommand(IDM_FILE_NEW, {NewDocument, nullptr, nullptr});
    // View > Palette shows or hides the properties palette; the object,
    // common and design pages open it on their page.
    RegisterCommand(IDM_PALETTE, {[](UINT, LPARAM) { TogglePropertiesPalette(); }, HasDocumentWindow,
                                  [](UINT) { return PaletteShown(); }});
    for (UINT id : {UINT(IDM_PALETTE_OBJECT_PAGE), UINT(IDM_PALETTE_COMMON_PAGE)})
        RegisterCommand(id, {[](UINT command, LPARAM) { OpenPalettePage(command); },
                             [](UINT command) { return HasDocumentWindow(command) && PalettePageEnabled(command); },
                             nullptr});
    RegisterCommand(IDM_PALETTE_DESIGN_PAGE,
                    {[](UINT, LPARAM) { OpenDesignPalettePage(); },
                     [](UINT command) { return HasDocumentWindow(command) && DesignPalettePageEnabled(); }, nullptr});
    RegisterCommand(IDM_FILE_NEW_FROM_TEMPLATE, {[](UINT, LPARAM) { FileNewFromTemplateCommand(); }, nullptr, nullptr});
    RegisterCommand(IDM_JOIN_TABLES, {JoinActiveDocument, HasDocumentWindow, nullptr});
    // The fields of the document's tables; a new database table.
    RegisterCommand(IDM_DEFINE_FIELDS,
                    {[](UINT, LPARAM) { RunFieldDefinitionDialog(0, 1, 0); }, HasDocumentWindow, nullptr});
    RegisterCommand(IDM_FILE_NEW_DATABASE, {[](UINT, LPARAM) { NewDatabaseCommand(); }, nullptr, nullptr});
    // The last document window has closed: the welcome dialog.
    RegisterCommand(IDM_LAST_DOCUMENT_CLOSED,
                    {[](UINT, LPARAM) { ShowWelcomeDialog(AppState().mainFrame); }, nullptr, nullptr});
    // File > New Document...: the welcome dialog on its new-document page.
    RegisterCommand(IDM_FILE_NEW_DOCUMENT,
                    {[](UINT, LPARAM) { ShowNewDocumentDialog(AppState().mainFrame); }, nullptr, nullptr});
    RegisterCommand(IDM_NAMED_FINDS,
                    {[](UINT, LPARAM) { RunNamedFindDialog(AppState().mainFrame); }, HasDocumentWindow, nullptr});
    RegisterCommand(IDM_FIND_ASSISTANT, {[](UINT, LPARAM) { FindAssistantCommand(); }, HasDocumentWindow, nullptr});
    // The query assistant; its result opens as a new document of its own.
    RegisterCommand(
        IDM_QUERY_ASSISTANT,
        {[](UINT, LPARAM) { OpenQueryAssistant(AppState().mainFrame, nullptr, nullptr, false); }, nullptr, nullptr});
    QueryAssistantServices().openAsDocument = [](TableOpenSpec *spec) { return OpenSpecDocument(spec) != HWND(); };
    InstallFindAssistant();
    JoinHooksOfDialog().runJoinKind = RunJoinKindDialog;
    // The add-field window: its idle request, the preferences' and the
    // relationship dialog's updates.
    InstallAddFieldWindow();
    JoinHooksOfDialog().updateAddFieldList = UpdateAddFieldList;
    for (UINT id : {IDM_FIELD_LIST, IDM_FIELD_LIST_2})
        RegisterCommand(id, {SendToActiveView, FieldListEnabled, FieldListChecked});
    for (UINT id : {IDM_FILE_SAVE, IDM_FILE_SAVE_AS})
        RegisterCommand(id, {SaveActiveDocument, HasDocumentWindow, nullptr});
    // Printing the active document (the command's lParam is the mode).
    for (UINT id : kPrintCommands)
        RegisterCommand(id, {PrintActiveDocument, HasDocumentWindow, nullptr});
    // The page set-up of a worksheet (the grid's own command).
    RegisterCommand(IDM_PAGE_SETUP, {SendToActiveView, [](UINT) { return ActiveWorksheet() != nullptr; }, nullptr});
    // A worksheet's or a form's pages shown in place of its grid or its
    // records, and those again (checked while the pages show).
    RegisterCommand(IDM_TOGGLE_PREVIEW, {SendToActiveView, PreviewEnabled, [](UINT id) {
                                             return PreviewEnabled(id) && (ViewModeWord() & kModePreview);
                                         }});
    for (UINT id = IDM_ZOOM_IN; id <= IDM_ZOOM_OUT; ++id)
        RegisterCommand(id, {SendToActiveView, HasDocumentWindow, nullptr});
    for (UINT id = IDM_ZOOM_LEVEL_FIRST; id <= IDM_ZOOM_LEVEL_LAST; ++id)
        RegisterCommand(id, {SendToActiveView, HasDocumentWindow, nullptr});
    RegisterCommand(IDM_NEW_WORKSHEET, {SendToActiveView, HasDocumentWindow, nullptr});
    // New forms, reports, mailing labels, form letters, crosstabs and
    // charts, made by their assistants.
    for (UINT id : {IDM_NEW_FORM, IDM_NEW_REPORT, IDM_NEW_COLUMNS, IDM_NEW_LETTER, IDM_NEW_TABLE_VIEW, IDM_NEW_CHART})
        RegisterCommand(id, {SendToActiveView, HasDocumentWindow, nullptr});
    // The pages of a multi-page form (the status bar's page panes post them).
    for (UINT id : {IDM_NEXT_FORM_PAGE, IDM_PREVIOUS_FORM_PAGE})
        RegisterCommand(id, {SendToActiveView, HasDocumentWindow, nullptr});
    // A page inserted after the one shown, or the one shown deleted.
    RegisterCommand(IDM_INSERT_FORM_PAGE, {[](UINT, LPARAM) {
                                               if (ActivateActiveDocument())
                                                   InsertFormPage();
                                           },
                                           HasDocumentWindow, nullptr});
    // A copy of the page shown, inserted after it.
    RegisterCommand(IDM_DUPLICATE_FORM_PAGE, {[](UINT, LPARAM) {
                                                  if (!ActivateActiveDocument())
                                                      return;
                                                  const uint16_t page = Doc()->currentFormPage;
                                                  if (InsertFormPage())
                                                      CopyFormPageContents(page, uint16_t(page + 1));
                                              },
                                              HasDocumentWindow, nullptr});
    FormPageServices().createPartScriptObject = CreatePartScriptObject;
    RegisterCommand(IDM_DELETE_FORM_PAGE, {[](UINT, LPARAM) {
                                               if (ActivateActiveDocument())
                                                   DeleteCurrentFormPage();
                                           },
                                           HasDocumentWindow, nullptr});
    // Filling a field across the found set, and a picture file into the
    // focus picture field, in the browse mode of a form.
    // In a worksheet the grid fills its selected column.
    RegisterCommand(IDM_FILL_FIELD,
                    {[](UINT id, LPARAM lParam) {
                         if (ActiveWorksheet())
                             SendToActiveView(id, lParam);
                         else
                             FillFieldCommand();
                     },
                     [](UINT id) { return FormBrowseEnabled(id) || (ActiveWorksheet() && RecordCommandState(id)); },
                     nullptr});
    GridViewServices().fillField = [](FieldID field) { return int32_t(FillFieldCommandFor(field)); };
    GridViewServices().isFindInForce = IsFindInForce;
    // In design the same command inserts a picture object from a file.
    RegisterCommand(
        IDM_IMPORT_PICTURE,
        {[](UINT id, LPARAM lParam) {
             if (DesignCommandEnabled(id))
                 SendToActiveView(id, lParam);
             else
                 ImportFocusFieldPicture(nullptr);
         },
         [](UINT id) { return DesignCommandEnabled(id) || (FormBrowseEnabled(id) && FocusPictureField() != nullptr); },
         nullptr});
    RegisterCommand(IDM_HELP_ABOUT, {[](UINT, LPARAM) { ShowAboutBox(); }, nullptr, nullptr});
    RegisterCommand(IDM_NEXT_VIEW, {SendToActiveView, HasDocumentWindow, nullptr});
    RegisterCommand(IDM_PREVIOUS_VIEW, {SendToActiveView, HasDocumentWindow, nullptr});
    for (UINT id = IDM_VIEW_BASE + 1; id <= IDM_VIEW_LAST; ++id)
        RegisterCommand(id, {SendToActiveView, ViewCommandEnabled, ViewCommandChecked});
    // Enter, Select All, the finds and the sorts run in design too.
    for (UINT id : kRecordCommands)
        RegisterCommand(
            id, {SendToActiveView, [](UINT id) { return RecordCommandState(id) || DesignViewEnabled(id); }, nullptr});
    // Today's date, the current time and the last record's value put into
    // a worksheet's current cell; in design the same ids insert markers; in
    // a form's browse the date and time go into the field being edited.
    for (UINT id : {IDM_INSERT_DATE, IDM_INSERT_TIME, IDM_INSERT_VALUE})
        RegisterCommand(id, {SendToActiveView,
                             [](UINT id) {
                                 return (ActiveWorksheet() && RecordCommandState(id)) || DesignViewEnabled(id) ||
                                        (id != IDM_INSERT_VALUE && FormBrowseEnabled(id) && FocusFieldCommandState(id));
                             },
                             nullptr});
    // A text's page-number marker and the markers of fields picked.
    for (UINT id : {IDM_INSERT_PAGE_NUMBER, IDM_INSERT_FIELD_MARKER})
        RegisterCommand(id, {SendToActiveView, DesignViewEnabled, nullptr});
    // Import: records in browse, the views of another document in design.
    RegisterCommand(
        IDM_IMPORT_RECORDS,
        {SendToActiveView, [](UINT id) { return DesignCommandEnabled(id) || RecordCommandState(id); }, nullptr});
    for (UINT id : {IDM_DESIGN_MODE, IDM_BROWSE_MODE})
        RegisterCommand(id, {SendToActiveView, ModeEnabled, ModeChecked});
    for (UINT id : kDesignCommands)
        RegisterCommand(id, {SendToActiveView, DesignCommandEnabled, DesignCommandChecked});
    // The layout with or without data: in design, and in a worksheet, where
    // it is the totals mode of crosstabs; checked while the data shows.
    for (UINT id : {IDM_VIEW_REDRAW, IDM_VIEW_REDRAW_2})
        RegisterCommand(
            id, {SendToActiveView,
                 [](UINT id) { return DesignCommandEnabled(id) || (ActiveWorksheet() && RecordCommandState(id)); },
                 [](UINT id) {
                     if (ActiveWorksheet())
                         return !(Doc()->displayFlags & kDisplayDesignWithoutData);
                     return DesignCommandEnabled(id) && !LayoutDrawnAlone();
                 }});
    // A worksheet is duplicated from its grid too.
    RegisterCommand(IDM_DUPLICATE_VIEW,
                    {SendToActiveView,
                     [](UINT id) { return DesignCommandEnabled(id) || (ActiveWorksheet() && RecordCommandState(id)); },
                     DesignCommandChecked});
    // The summary commands and the summary panels of report views.
    for (UINT id = IDM_SUMMARY_FIRST; id <= IDM_TRAILING_PANEL; ++id)
        RegisterCommand(id, {SendToActiveView, SummaryCommandEnabled, nullptr});
    // The design context menu's entries of a field box, check box or group;
    // the display format of the selected field objects.
    for (int id : {IDM_CHECK_BOXES, IDM_RADIO_BUTTONS, IDM_FIELD_BOX, IDM_DISPLAY_FORMAT})
        RegisterCommand(id, {SendToActiveView, DesignCommandEnabled, nullptr});
    // A named style from the single selected object, or its style
    // redefined from it.
    RegisterCommand(IDM_NEW_STYLE_FROM_SELECTION,
                    {[](UINT, LPARAM) { NewStyleFromObject(CurrentJoin(), SelectedDesignObject()); },
                     [](UINT id) { return DesignCommandEnabled(id) && CurrentJoin() && SelectedDesignObject(); },
                     nullptr});
    RegisterCommand(
        IDM_REDEFINE_STYLE,
        {[](UINT, LPARAM) { RedefineStyleFromObject(CurrentJoin(), SelectedDesignObject()); },
         [](UINT id) { return DesignCommandEnabled(id) && CanRedefineStyleOf(CurrentJoin(), SelectedDesignObject()); },
         nullptr});
    // The document's named styles, from design.
    RegisterCommand(IDM_STYLE_DIALOG, {[](UINT, LPARAM) { RunStylesDlg(CurrentJoin()); },
                                       [](UINT id) { return DesignCommandEnabled(id) && CurrentJoin(); }, nullptr});
    // The format painter of a form in design: the look of the selected
    // objects (or of the selected area) is picked up and the pointer
    // latched; chosen again while a look is held, the look is let go.
    // Checked while a look is held.
    RegisterCommand(IDM_FORMAT_PAINTER, {[](UINT, LPARAM) { PickUpFastFormat(Doc()); }, DesignCommandEnabled,
                                         [](UINT id) { return DesignCommandEnabled(id) && HeldFastFormat(Doc()); }});
    // The value list's id is also the picture export of a focus picture
    // field in browse mode.
    RegisterCommand(IDM_VALUE_LIST, {[](UINT id, LPARAM lParam) {
                                         if (FocusPictureField())
                                             ExportFocusFieldPicture(nullptr);
                                         else
                                             SendToActiveView(id, lParam);
                                     },
                                     [](UINT id) {
                                         if (FormBrowseEnabled(id) && FocusPictureField())
                                             return true;
                                         return DesignCommandEnabled(id);
                                     },
                                     nullptr});
    // Every other command of the design view (its drawing tools and their
    // keys, the edit commands it takes, strips, tab order, markers,
    // property toggles): the design view's own availability.
    for (UINT id = kCommandRangeFirst; id <= kCommandRangeLast; ++id)
        if (IsDesignViewCommand(id) && !FindCommand(id))
            RegisterCommand(id, {SendToActiveView, DesignViewEnabled, nullptr});
    // The commands the open chart's component carries out itself (its
    // icon bar's) are not the program's: unavailable to it.
    for (UINT id = 10301; id <= 10330; ++id)
        if (!ChartCommandState(id))
            RegisterCommand(
                id, {[](UINT, LPARAM) {}, [](UINT command) { return ChartCommandState(command) != 0; }, nullptr});
    // The commands whose places need several modes (command_places.cpp).
    RegisterCommandPlaces({HasDocumentWindow, ActiveWorksheet, FormBrowseEnabled, DesignCommandEnabled,
                           RecordCommandState, ActiveViewWindow, SendToActiveView});
    InstallContextMenuQueries();
}

} // namespace

void InstallNamedFindServices() {
    ChromeHooks &c = ChromeHooksTable();
    c.namedFinds = [](std::vector<std::string> *names) {
        auto *join = static_cast<AJoin *>(AppState().currentJoin);
        for (uint16_t n = 1, count = JoinFindCount(join); n <= count; ++n)
            if (const StoredFind *find = JoinStoredFind(join, n); find && find->useCount > 0 && find->name[0])
                names->push_back(find->name);
    };
    c.viewFind = [](std::string *name, bool *nameable) -> int32_t {
        const FindSortState *state = CurrentFindState();
        if (!state)
            return -1;
        const uint16_t n = state->foundFind;
        *nameable = state->performed && n != kCurrentFind;
        const StoredFind *find =
            n && n != kCurrentFind ? JoinStoredFind(static_cast<AJoin *>(AppState().currentJoin), n) : nullptr;
        if (find)
            *name = find->name;
        return n;
    };
    c.nameViewFind = [](const char *name) -> uint16_t {
        const FindSortState *state = CurrentFindState();
        return state ? NameStoredFind(state->foundFind, name, true) : 0;
    };
    c.runNamedFind = RunNamedFind;
}

namespace {

// The program's own window classes, its clipboard formats and the text
// controls' lock, before any window is made.
void InstallWindowClassProcs() {
    // The text controls' library is bound under its own lock.
    InitTextControlLock();
    // The design objects' clipboard formats are known before the display
    // starts, so that what another running copy of the program put on the
    // clipboard is offered here from the first.
    RegisterObjectClipboardFormats();
    // The join canvas is registered with the program's window classes.
    SetWindowClassProc(kJoinCanvasClass, JoinCanvasProc);
    // The rulers of document frames; the horizontal one follows the text
    // being edited.
    SetWindowClassProc(kRulerClass, RulerWindowProc);
    ViewLifeServices().updateRuler = [](uintptr_t editor) { UpdateHorizontalRuler(HWND::FromValue(uint32_t(editor))); };
    // The tab-order badges of design views.
    SetWindowClassProc("FSTab", TabBadgeWindowProc);
    // Tab boxes: the list box's superclass of file-card tabs.
    RegisterTabBoxClass(AppState().programInstance);
}

// ShellWindowHooks: document frames and their data, the wait cursor, the
// message box and file dialog, and the views of a document window.
void InstallWindowHooks() {
    ShellWindowHooks &w = WindowHooks();
    w.createDocumentFrame = CreateDocumentFrame;
    w.createDocumentData = CreateDocumentData;
    w.bindDocumentData = BindDocumentData;
    w.windowDocumentData = GetWindowDocumentData;
    w.activateDocumentWindow = ActivateDocumentWindow;
    w.resetCurrentState = ResetCurrentState;
    w.stopViewServices = StopViewServices;
    w.viewHostWindow = GetViewHostWindow;
    w.waitCursorOn = WaitOn;
    w.waitCursorOff = WaitOff;
    w.setWaitCursorDepth = SetWaitCursorDepth;
    MessageHooks().setWaitCursorDepth = SetWaitCursorDepth;
    w.messageBox = ShowAppMessageBox;
    w.runOpenFileDialog = RunOpenFileNameDialog;
    w.activateViewWindow = ActivateViewWindow;
    w.showViewContextMenu = ShowContextMenuHook;
    w.forwardSettingChange = ForwardSettingChange;
    w.registerCommands = RegisterViewCommands;
    w.createFirstView = CreateFirstView;
    w.showDocumentView = ShowDocumentView;
    w.reportUnreadDocumentParts = ReportUnreadDocumentParts;
    // Table files open as untitled documents whose first form is laid out.
    w.openTableDocument = OpenTableDocument;
    w.tableDocumentShown = ImportTableHostForm;
    w.checkDataReady = JoinReady;
}

void InstallProgressAndPrintHooks() {
    // Long operations report to the progress gauge, which takes the wait
    // cursor's place while it is on screen.
    InstallProgressHostServices();
    InstallPrintServices();
    ViewServices().progressGaugeWindow = ShownProgressGaugeWindow;
    ViewServices().documentWindowClosed = DocumentWindowClosed;
}

void InstallPropertiesPaletteHooks() {
    // The properties palette: bound at the start, the frame's palette
    // command, its window for the modal state, its idle refresh, and its
    // release at the end.
    StartHooks().bindPaletteModule = [] { BindPropertiesPalette(); };
    PaletteBridgeServices().connectionChanged = [](APropertiesPaletteBase *c) { ScriptHostServiceTable().palette = c; };
    PaletteBridgeServices().iconBarOption = [] { return int32_t(GetBarDisplayOption()); };
    IconBarServices().displayOptionChanged = PaletteIconBarOptionChanged;
    StartHooks().releasePaletteModule = ReleasePropertiesPalette;
    ViewLifeServices().refreshPropertiesPalette = RefreshPropertiesPalette;
    FrameHooks().mainFrameCommand = [](uint16_t code, HWND) { PaletteFrameCommand(code); };
    DialogHooksTable().paletteWindow = HeldPaletteWindow;
    IdleHooks().serve[std::countr_zero(uint32_t(kIdlePaletteRefresh))] = PaletteIdleRefresh;
    IdleHooks().paletteMessage = [](MSG *msg) { return FilterPaletteKeyMessage(msg) != 0; };
}

// ShapeHandlerServices and SelectionScriptServices: the palette's view of
// design objects and their script objects.
void InstallShapeHandlerHooks() {
    InstallShapeHandlers();
    // A name given in the palette renames the object's script object.
    ShapeHandlerServices().renameObject = [](void *script, DesignObject *o, const char *name) -> int32_t {
        auto *node = static_cast<ScriptObjectNode *>(script);
        ScriptObjectNode *owner = node ? node->GetParent() : nullptr;
        const ScriptNameMap *names = owner ? owner->NameMap() : nullptr;
        if (!names)
            return kRenameNoScriptObject;
        ScriptObjectNode *holder = nullptr;
        if (LookupUpperName(names, name, &holder) && holder != node)
            return 3;
        return NotifyScriptObjectRenamed(o, name, 0);
    };
    // The palette finds the selection's script object in the registry.
    SelectionScriptServices().findObject = [](DesignObject *o) -> void * { return FindScriptObject(o); };
    SelectionScriptServices().findPart = [](HGLOBAL view, const AreaRef &area) -> void * {
        return static_cast<ScriptObjectNode *>(FindPartScriptObject(view, area));
    };
    SelectionScriptServices().findView = [](HGLOBAL view) -> void * {
        return FindScriptObject(ScriptHandleKey(view.Value()));
    };
}

// The palette's field, text, view, list and object handlers, and the
// dialogs they open.
void InstallPaletteHandlerHooks() {
    InstallFieldHandlers();
    InstallTextHandlers();
    // A new field asked for in the palette comes from the field-definition dialog.
    FieldHandlerServices().defineField = [](FieldID field, TableID table) {
        return RunFieldDefinitionDialog(field, table, 0);
    };
    // So does the add-field window's New Field (0: the dialog ended on none).
    AddFieldHooks().defineField = [](FieldID field, TableID table) -> FieldID {
        const FieldID ended = RunFieldDefinitionDialog(field, table, 0);
        return ended == kFieldDefNoField ? 0 : ended;
    };
    InstallViewHandlers();
    // The palette's layout button of a label view runs its layout dialog.
    ViewHandlerServices().runViewLayoutDialog = [](ViewData *view) { return int(RunLabelLayoutDialog(view)); };
    InstallListHandlers();
    InstallObjectHandlers();
    InstallCurrencyTableFill();
    // The palette's colour controls in the repeating panel dialog.
    PanelColourControls().create = [](HWND owner, uint16_t notifyId, const RECT &r, uint32_t rgb) {
        const int32_t slot =
            CreatePaletteColorControl(owner, notifyId, r.left, r.top, r.right - r.left, r.bottom - r.top);
        if (slot >= 0)
            SetPaletteColorValue(slot, GetNearestPaletteColorIndex(rgb));
        return slot;
    };
    PanelColourControls().window = GetPaletteColorWindow;
    PanelColourControls().rgb = [](int32_t slot) { return GetPaletteColorRgb(GetPaletteColorByIndex(slot)); };
    PanelColourControls().release = [](int32_t slot) { DestroyPaletteColorControl(slot); };
}

// FrameHooks: what comes and goes with the main frame.
void InstallFrameHooks() {
    // The script host starts with the main frame and ends with it.
    StartHooks().startScriptHost = StartScriptHostAsAsked;
    FrameHooks().frameDestroyed = [] {
        // Nothing polls for mail once the frame has gone.
        UnloadMailLibrary();
        CloseGroupwareLink();
        UnloadDialer();
        ShutdownScriptHost();
        // The chart engine's session ends with the frame, and so does the
        // frame's in-place record.
        ShutDownChartObjects();
        RemoveWindowInPlaceRecord(AppState().mainFrame);
        // The text controls' library goes with the frame its shared
        // control belongs to.
        UnbindTextControlLibrary();
        DeleteTextControlLock();
        FreeRichTextExport();
        // A splash screen still up goes with the frame (its timer with it).
        if (HWND splash = AppState().splashWindow) {
            AppState().splashWindow = HWND();
            DestroyWindow(splash);
        }
        StopActionBar();
        DestroyIconBarManager(0);
        DestroyStatusBar();
        // The main window's drop target goes with the frame.
        if (OleApplication().mainDropTarget)
            RegisterDropTarget(nullptr, HWND());
    };
    // The action bar comes with the frame (a failure leaves the frame
    // without it).
    FrameHooks().frameCreated = [](CFrame *frame) {
        StartActionBar(frame);
        EnsureIconBarManager(0);
        LoadTextMarkerNames(); // the language module's marker names
        // Drags over the frame's documents area reach the main frame.
        if (!OleApplication().mainDropTarget)
            RegisterDropTarget(nullptr, HWND());
    };
    TextMarkerFieldChooser() = PickMarkerFields;
}

// The icon bars, the splash screen, the status bar and the command prompt.
void InstallBarHooks() {
    // The icon bars follow the view; their states are pushed at idle time.
    InstallIconBars();
    SetWindowClassProc("ActionBarWndClass", DefWindowProcA);
    // The splash screen while the start goes on; the about box.
    StartHooks().showSplash = ShowSplashWindow;
    StartHooks().tableLink = FieldTableReachable;
    // The status bar: made at the first idle time after the frame exists
    // (or with the first document window), its height taken from the
    // documents' area.
    InstallStatusPanes();
    IdleHooks().isStatusBarMissing = IsStatusBarMissing;
    SetViewPlaceShownElsewhere([] { return GetStatusBarHeight() > 0; });
    IdleHooks().serve[std::countr_zero(uint32_t(kIdleCreateStatusBar))] = CreateMainStatusBar;
    FrameHooks().statusBarHeight = [] { return int(GetStatusBarHeight()); };
    FrameHooks().placeStatusBar = PositionStatusBar;
    FrameHooks().commandLineProcessed = RunStartupScript;
    // Command prompts over the frame's title while menus are open.
    FrameHooks().menuSelect = CommandPromptMenuSelect;
    FrameHooks().clearCommandPrompt = [] { ClearCommandPrompt(); };
    IdleHooks().breakKey = ScriptBreakKeyFilter;
}

// Script classes, document scripts and the idle rebuild of the menu bar.
void InstallScriptAndMenuBarHooks() {
    InstallScriptClasses();
    // The IDE frame's procedure before the script host registers its class.
    InstallScriptIde();
    InstallDocumentScripts();
    StartHooks().exitMenuSystem = ExitMenuSystemHook;
    IdleHooks().serve[std::countr_zero(uint32_t(kIdleMenuBar))] = RebuildMenuBarAndTitle;
    IdleHooks().serve[std::countr_zero(uint32_t(kIdleStatusBar))] = RefreshActiveTitle;
}

// GridViewServices and the record views' status panes.
void InstallGridViewHooks() {
    // A record move or a new count in a form or a worksheet: the panes are
    // asked again at idle time.
    RecordViewServices().updateStatusPane = [](int) { GetApplication()->RequestStatusBarUpdate(); };
    GridViewServices().updateStatusPane = [](int) { GetApplication()->RequestStatusBarUpdate(); };
    RecordViewServices().showCurrentStatusBar = ShowCurrentStatusBar;
    InstallGridFinds();
    // Insert Value repeats the value of the record last stored.
    GridViewServices().formatNewRecordValue = [](FieldID field, AJoinRecord *record, char *buffer, int32_t size) {
        return FormatNewRecordFieldValue(record->join, field, record, buffer, size, 0);
    };
    // A join frees its fields' option records through the program.
    JoinSetFieldOptionReleaser(ReleaseFieldOptionRecords);
    // The header's new-column gesture asks for the formula of its calculated
    // field.
    GridViewServices().runFormulaDialog = [](HWND owner, AJoin *join, CompiledExpressionRecord **formula) {
        return RunFormulaDialog(owner, join, formula, 0) ? 1 : 0;
    };
    // A grid's find-operator codes and its attached macro.
    NeighbourServices().codeDisplayText = GetCodeDisplayText;
    InstallWebPublishing();
    NeighbourServices().runAttachedMacro = RunAttachedMacro;
    NeighbourServices().makeNamedView = ImportDriverForm;
}

// The view bar and the makers of new views.
void InstallViewMakers() {
    ViewServices().rebuildMenuBar = RebuildMenuBar;
    InstallViewBar();
    InstallDesignGeneration();
    // New views made by their assistants (the worksheet's for now).
    InstallAssistants();
    // The worksheet print layout's title, date and page number.
    InstallPrintLayoutParts();
    // Worksheet views: their table object, grid dispatch and design.
    InstallWorksheetViews();
    // The format painter of worksheets: the held copy of a selection's formats.
    InstallHeldSelectionFormats();
}

// ViewServiceHooks filled by the program itself.
void InstallViewServiceHooks() {
    ViewServiceHooks &v = ViewServices();
    v.isStatusBarMissing = IsStatusBarMissing;
    v.createStatusBar = CreateMainStatusBar;
    v.documentFileOf = DocumentFileOf;
    v.addRecentFile = AddRecent;
    v.chooseDocumentSaveName = ChooseDocumentSaveName;
    v.writeDocumentAs = WriteDocumentAs;
    v.isCommandAvailable = [](UINT id) { return IsCommandAvailable(id); };
    v.requestMenuBarRebuild = RequestMenuBar;
    v.requestViewBarUpdate = RequestMenuBar;
    v.requestPaletteRefresh = RequestPalette;
    v.propertiesPaletteWindow = HeldPaletteWindow;
    v.hidePropertiesPalette = HidePropertiesPalette;
    v.showPropertiesPalette = ShowPropertiesPalette;
    v.requestCommandStateUpdate = RequestCommandStates;
    // A change made outside the palette and the design commands (a script
    // changing a panel, say) still marks the document for saving.
    v.markJoinChanged = [] {
        if (DocumentData *d = Doc(); d && d->join)
            d->join->changed = 1;
    };
    v.checkDataReady = ViewReady;
    v.reportUnsavableDocument = ReportUnsavableDocument;
}

// Document files, document information and structure dialogs.
void InstallDocumentHooks() {
    // A protected table of a document asks its password when opened.
    DocumentFileHooks files = DocumentHooks();
    files.tablePassword = AskTablePasswordForDriver;
    SetDocumentFileHooks(&files);
    // Every document carries its document information; scripts read its
    // subject as the description and its categories as the keywords.
    InstallDocumentInfo();
    // DocWindow.FillField fills the found set as the Fill command does.
    DocumentClassServices().fillField = [](FieldID field, HGLOBAL block) { return int(FillField(field, block, 0)); };
    DocumentClassServices().documentInfo = [](AJoin *join, ScriptDocumentInfo *out) {
        DocumentInfo *info = JoinDocumentInfo(join);
        if (!info || !out)
            return false;
        *out = {&info->Subject, &info->Author,       &info->Categories,
                &info->Created, &info->LastRevision, &info->EditCount};
        return true;
    };
    // Writing a table lets the user keep, drop or add its fields.
    StructureHooksTable().tableFieldsDialog = TableFieldsDialogHook;
    SetPrivilegePromptHook(PromptPrivilegeLogin);
}

// ChromeHooks: the views and the design selection the chrome asks about.
void InstallChromeHooks() {
    ChromeHooks &c = ChromeHooksTable();
    c.viewCount = ViewCount;
    c.viewInfo = ViewInfo;
    c.viewPermitted = ViewPermittedAt;
    c.currentViewIndex = CurrentViewIndex;
    c.viewModeWord = ViewModeWord;
    c.currentViewKind = CurrentViewKind;
    // The design selection the context menus are chosen by.
    c.selectedObjectCount = [] {
        // Every laid-out view (a form, a report, columns, a chart), not a grid.
        ViewData *v = ActiveViewWindow() && View() && !(View()->viewFlags & kViewGridKinds) ? View() : nullptr;
        return v ? int(v->selectionCount) : 0;
    };
    c.selectedObjectKind = [] {
        DesignObject *o = SingleSelectedObject() ? ObjectAt(SingleSelectedObject()) : nullptr;
        return o ? int(SendObjectMessage(o, ObjMsgGetKind, 0, 0)) : 0;
    };
    c.selectedObjectFlags = [] {
        DesignObject *o = SingleSelectedObject() ? ObjectAt(SingleSelectedObject()) : nullptr;
        return o ? uint32_t(o->flags) : 0u;
    };
    // The menu bar a view shows is the one its name picks.
    c.currentViewMenuName = [] {
        ViewData *v = View();
        return v ? v->menuName : nullptr;
    };
}

// FormViewServices and the value-list dialog hooks of form views.
void InstallFormViewHooks() {
    InstallFormViewServices();
    // A field box's value list from the design view's context menu.
    FormViewServices().editFieldValueList = RunFieldBoxValueListDialog;
    FormViewServices().runTextScanDialog = RunTextScanDialog;
    NeighbourServices().runSpellCheck = RunSpellCheckInView;
    // Team mail: the current view mailed; the macro Mail step's set-up
    // prepares a routing record (its stored image: the scalars go in and
    // come back); the mail events on the application's script object.
    NeighbourServices().mailCurrentView = [] { return MailCurrentView(nullptr, nullptr, 0, IDM_MAIL_SEND); };
    StepPageServices().mailCurrentView = [](uint32_t *options, uint8_t *image, int32_t recordOnly, int32_t command) {
        std::string stored(4 + kRoutingRecordImageSize, '\0');
        stored[0] = char(kRoutingRecordImageSize);
        if (image)
            std::memcpy(stored.data() + 4, image, kRoutingRecordImageSize);
        RoutingRecord *record = nullptr;
        size_t used = 0;
        if (!image || DecodeRoutingRecord(reinterpret_cast<const uint8_t *>(stored.data()), stored.size(), &record,
                                          &used) != kRoutingOk)
            record = nullptr;
        const int32_t answer = MailCurrentView(options, record, recordOnly, command);
        if (record && image) {
            const std::string back = EncodeRoutingRecord(record);
            if (back.size() >= 4 + kRoutingRecordImageSize)
                std::memcpy(image, back.data() + 4, kRoutingRecordImageSize);
        }
        FreeRoutingRecord(record);
        return answer;
    };
    // Groupware replication from the macro steps, the step page's set-up
    // (the dialog's choices back, nothing replicated) and the script method.
    RunnerHooks().mailCurrentView = [](uint32_t *options) { return MailCurrentView(options, nullptr, 0, 0); };
    RunnerHooks().runReplication = [](uint16_t options, const char *a, const char *b) {
        std::string server = a ? a : "", file = b ? b : "";
        RunReplication(options, 0, &server, &file);
    };
    RunnerHooks().runGroupwareCommand = [] { RunGroupwareCommand(); };
    StepPageServices().runReplication = [](uint16_t options, int32_t mode, AMacroString *first, AMacroString *second) {
        std::string server = first ? first->text : "", file = second ? second->text : "";
        const int32_t answer = RunReplication(options, mode, &server, &file);
        if (first)
            first->text = server;
        if (second)
            second->text = file;
        return answer;
    };
    DocumentClassServices().runReplication = [](uint32_t options, int mode, const char *a, const char *b) {
        std::string server = a ? a : "", file = b ? b : "";
        RunReplication(options, mode, &server, &file);
    };
    TeamMailHooks().raiseEvent = [](int32_t event) {
        ZsRuntime *runtime = ScriptRuntime();
        auto *join = static_cast<AJoin *>(AppState().currentJoin);
        DocumentScriptObjects *d = join ? FindDocumentScriptObjects(join) : nullptr;
        if (!runtime || !d || !d->application)
            return;
        ZsValue value{};
        value.type = ZS_TYPE_INTEGER;
        value.value.integer = 2;
        RaiseScriptEvent(runtime, join, d->application->GetNativeObject(), nullptr, event,
                         event == kEventMailSent ? 0 : 1, &value, 0, 0);
    };
    FormViewServices().buildFieldValueList = BuildFieldValueList;
    FormViewServices().hideDragImage = [](ADragImage *image) { image->Hide(); };
    FormViewServices().showDragImage = [](ADragImage *image, POINT screen) { image->Show(screen); };
    // A field shown as check boxes or radio buttons, and back as a box.
    FormViewServices().editButtonValues = RunCheckRadioDefinitionDialog;
    ObjectServices().defineDrawnButtonGroup = DefineDrawnButtonGroup;
    FormViewServices().convertButtonsToField = [](DesignObject *o) {
        return ConvertButtonsToField(DesignObjectIndex(o)) ? 1 : 0;
    };
    // Format > Display Format in design.
    FormViewServices().editDisplayFormat = [](uint16_t *number, uint16_t format, uint16_t *kindWord) {
        return EditDisplayFormat(static_cast<AJoin *>(AppState().currentJoin), number, format, kindWord);
    };
    DialogHooksTable().fillObjectValues = FillListFromObjectValues;
    DialogHooksTable().fillFieldValues = [](uint32_t field, HWND list) {
        constexpr int32_t kTooManyValuesMessage = 32756;
        FillListFromFieldValues(list, field, kTooManyValuesMessage);
    };
    DialogHooksTable().checkFieldValue = [](uint32_t field, const char *text) {
        auto *check = ValueListDialogServices().checkValue;
        return check ? check(field, text) : 0;
    };
}

// Display formats: their compiler, their records and the title they
// change.
void InstallDisplayFormatHooks() {
    // The default display formats made at start-up compile their formulas.
    InstallFormatCompiler();
    InstallDisplayFormatEvaluation();
    // Where the title follows the record shown or the mode, the status
    // panes follow at idle time.
    static void (*setTitle)(HWND, HGLOBAL) = ViewServices().setTitleFromView;
    ViewServices().setTitleFromView = [](HWND window, HGLOBAL view) {
        if (setTitle)
            setTitle(window, view);
        GetApplication()->RequestStatusBarUpdate();
    };
    // Field edits: the "FSFld" window class and the display formats of the
    // current join (numbers with kind bits are the program's defaults).
    RegisterFieldEditClasses(AppState().programInstance);
    ViewServices().displayFormatRecord = [](uint16_t number) -> const uint8_t * {
        if (number & kFormatKindMask)
            return GetDefaultDisplayFormat(uint16_t(number & kFormatKindMask));
        return JoinDisplayFormat(static_cast<AJoin *>(AppState().currentJoin), number);
    };
}

// RecordViewServices: the dialogs record views open and the import of
// views from another document.
void InstallRecordViewHooks() {
    RecordViewServices().runNumberDialog = RunFieldChoiceDialog;
    RecordViewServices().runPanelGroupingDialog = [](uint16_t *flags, uint32_t *value, uint16_t table) {
        PanelGroupingRecord record{*flags, *value};
        if (!RunPanelGroupingDialog(&record, table))
            return false;
        *flags = record.flags;
        *value = record.value;
        return true;
    };
    RecordViewServices().choosePictureFile = ChoosePictureToOpen;
    RecordViewServices().importPictureFile = ImportFocusFieldPicture;
    RecordViewServices().chooseViewsDocument = ChooseDocumentToImport;
    RecordViewServices().confirmImportMapping = [](AJoin *source, AJoin *target, AFieldMapEntry **rows,
                                                   uint16_t *count) {
        AFieldMap map;
        map.entries = *rows;
        map.entryCount = *count;
        const bool confirmed = RunImportSetupDialog(source, target, kMapImportDocument, &map) == 1;
        *rows = map.entries;
        *count = map.entryCount;
        return confirmed;
    };
    RecordViewServices().copyJoinDefinitions = [](AJoin *target, AJoin *source) { CopyFindsToJoin(target, source); };
    RecordViewServices().copyImportedSummaryPlaces = [](AJoin *target, FieldID targetField, AJoin *source,
                                                        FieldID sourceField, const ImportedViewPair *views,
                                                        size_t viewCount, const AFieldMapEntry *rows, uint16_t count) {
        CopyImportedOwnerRefs(target, targetField, source, sourceField, views, viewCount, rows, count);
    };
    RecordViewServices().renumberImportedFormats = [](AJoin *target, AJoin *source, FormatHolderWalk walk) {
        RenumberDisplayFormats(source, target, walk);
    };
    RecordViewServices().runRepeatingPanelDialog = [](uint16_t kindBits, uint16_t mainTable, uint16_t table,
                                                      HGLOBAL *block, KeyExpression **sortKey) {
        RepeatingPanelDefinition answer;
        const int result = RunRepeatingPanelDialog({kindBits, mainTable, kRepeatingNoColour}, table, &answer);
        *block = answer.block;
        *sortKey = answer.sortKey;
        return result;
    };
}

// JoinHooks and the find services of a join.
void InstallJoinHooks() {
    // A server connection without a working stored login asks the user.
    JoinHooks().connectDialog = RunServerLoginDialog;
    JoinHooks().documentFreeing = [](AJoin *join) {
        ReleaseRecordsOfJoin(join);
        RemoveOleDocument(join);
        ReleaseDocumentClassObjects(join);
        DropDocumentScriptObjects(join);
    };
    // Found sets keep the records they read and the summary plan of their
    // view (the find subsystem).
    InstallFindServices();
    // Crosstab grids read their headers and cells from the found set.
    InstallCrosstabServices();
}

// The chart engine's host hooks.
void InstallChartHooks() {
    // Charts on forms and reports: kind 12 drawn by the chart engine over
    // the found set; its messages and texts from the language module.
    InstallChartObjects();
    InstallChartAssistantWiring();
    // OLE objects on forms: kinds 101 and 110 hold container items, drawn
    // and activated in the document's view window; the sample server is
    // registered when the class registry lacks it.
    InstallOleObjectKinds();
    OleItemHosts().viewWindow = [](DocumentData *doc) {
        HWND view = doc ? GetViewHostWindow(doc->window) : HWND();
        return view ? view : (doc ? doc->window : HWND());
    };
    OleItemHosts().mainFrame = [] { return AppState().mainFrame; };
    // Insert > Object in design: the design view's insertion through the
    // Insert Object dialog; verb commands run on the verb menu's item.
    InstallDesignOleCommands();
    InstallOleServerWiring();
    NeighbourServices().pasteSpecialFromClipboard = [] {
        HWND view = AppState().currentViewWindow;
        return view ? int32_t(SendMessageA(view, WM_COMMAND, IDM_PASTE_SPECIAL, 0)) : 0;
    };
    NeighbourServices().insertOleObject = [](HWND view) {
        return int32_t(SendMessageA(view, WM_COMMAND, IDM_INSERT_OBJECT, 0));
    };
    // The class registry is open while the program runs; the sample
    // server is registered then when the registry lacks it.
    StartHooks().openClassesRoot = [] {
        OpenClassesRoot();
        RegisterSampleOleServer();
        RegisterOwnServerClasses();
    };
    StartHooks().closeClassesRoot = CloseClassesRoot;
    // Sound events: the program's application object keeps the old shell
    // style, so their labels go to WIN.INI's [Sounds].
    StartHooks().registerSoundEvents = [] { RegisterSoundEvents(false); };
    StartHooks().playSoundEvent = [](int event) { PlaySoundEvent(event); };
    // Keys go to an object active in place first; its frame holds the
    // menus while it is active; the form dialog ends in-place editing.
    IdleHooks().inPlaceKey = [](MSG *msg) { return TranslateInPlaceAccelerator(msg); };
    ChromeHooksTable().inPlaceHoldsFrame = [] { return ActiveInPlaceObject() != nullptr; };
    // A selected OLE object's context menu holds its verbs; they run on the
    // item of the menu last built, which a rebuilt menu bar forgets.
    ChromeHooksTable().appendOleVerbEntries = [](HMENU popup) { AppendSelectedObjectVerbEntries(popup); };
    ChromeHooksTable().forgetVerbItem = ClearCurrentVerbItem;
    FormDialogServices().endInPlaceActivation = [](HWND) { DeactivateWindowInPlaceItem(AppState().mainFrame); };
    GetChartHostHooks().showMessage = [](int, uint32_t id, const char *argument) {
        if (argument)
            ShowMessageById(int32_t(id), MB_ICONEXCLAMATION | MB_SYSTEMMODAL, argument);
        else
            ShowMessageById(int32_t(id), MB_ICONEXCLAMATION | MB_SYSTEMMODAL);
    };
    // A chart open for editing that the properties palette shows is active
    // in place: the design view hands it the mouse.
    FormViewServices().openChartOfPalette = [] {
        return IsChartOpenForEditing() && ContextIsChart() ? Bridge().context.object : uint16_t(0);
    };
    // The chart's help is owned by the main window.
    GetChartHostHooks().mainWindow = [] { return AppState().mainFrame; };
    GetChartHostHooks().loadString = [](uint32_t id) {
        char text[kChartTextBytes * 4] = "";
        LoadResString(int32_t(id), text, int(sizeof text));
        return std::string(text);
    };
}

// RecordHooks, stored view records, styles and the format painter.
void InstallRecordAndStyleHooks() {
    // A record the join refuses to read or write is reported once, naming
    // its table.
    RecordHooksTable().reportError = [](AJoin *join, TableID table, int32_t status) {
        DbErrorRecord error;
        error.code = status;
        error.join = join;
        error.tableId = table;
        ReportDbError(&error);
    };
    // Views, pages and containers are stored in the document file.
    RegisterViewRecords();
    // Design objects take their styles through the style records.
    InstallStyleObjectServices();
    // The format painter: its tool button, its style freed with the
    // document.
    InstallFastFormatTool();
    FastFormatToolServices().selectToolButton = SelectToolButton;
}

} // namespace

void InstallProgramHooks() {
    InstallWindowClassProcs();
    InstallNamedFindServices();
    // The file dialogs show a document's information lines.
    TableSourceServices().readDocumentInfo = ReadDocumentInfoStream;
    InstallWindowHooks();
    InstallProgressAndPrintHooks();
    StartHooks().initMenuSystem = InitMenuSystemHook;
    InstallPropertiesPaletteHooks();
    InstallShapeHandlerHooks();
    InstallPaletteHandlerHooks();
    InstallFrameHooks();
    InstallBarHooks();
    InstallScriptAndMenuBarHooks();
    InstallGridViewHooks();
    InstallViewMakers();
    InstallViewServiceHooks();
    InstallDocumentHooks();
    InstallChromeHooks();
    InstallFormViewHooks();
    // File > Import and File > Export run through the data-source dialogs.
    InstallExchangeHooks();
    InstallDisplayFormatHooks();
    InstallRecordViewHooks();
    InstallJoinHooks();
    // Link options, driver logins, the alignment picker and the
    // field-definition dialog of the field-object options.
    InstallMacroDialogs();
    FieldOptionsHooksTable().defineField = RunFieldDefinitionDialog;
    InstallChartHooks();
    InstallRecordAndStyleHooks();
}
