// The named find and sort list dialog (see named_find_dialog.h).
#include "kestrane/query/named_find_dialog.h"

#include <algorithm>
#include <vector>

#include "kestrane/chrome/action_bar.h"
#include "kestrane/chrome/field_chooser.h"
#include "kestrane/datadlg/dataready.h"
#include "kestrane/dialogs/dialog_classes.h"
#include "kestrane/dialogs/dialog_procs.h"
#include "kestrane/dialogs/hooks.h"
#include "kestrane/dialogs/message_box.h"
#include "kestrane/dialogs/modal_state.h"
#include "kestrane/find/find_mode.h"
#include "kestrane/find/perform_find.h"
#include "kestrane/formview/record_view_hooks.h"
#include "kestrane/formview/recordview.h"
#include "kestrane/formview/viewnames.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/hooks.h"
#include "kestrane/viewsvc/viewmodes.h"
#include "kestrane/winmgr/app.h"
#include "kestrane/find/stored_find_stream.h"
#include "kestrane/query/find_assistant.h"
#include "kestrane/query/find_store.h"
#include "kestrane/query/named_find_list.h"
#include "kestrane/res/kestrane_commands.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/messages.h"
#include "kstrexpr/kstrexpr.h"
#include "platform/base/lstr.h"
#include "platform/kernel/memory.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/text.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/icon.h"
#include "platform/user/input.h"
#include "platform/user/sysmetrics.h"
#include "platform/user/user.h"
#include "platform/user/window.h"

class ANamedFindDialog : public AModalDialog {
  public:
    explicit ANamedFindDialog(HWND parent);
    ~ANamedFindDialog() override;
    BOOL OnInitDialog() override;

    void FillEntries();
    void UpdateButtons();
    // The selected entries' indexes.
    std::vector<size_t> Selected() const;
    const NamedFindEntry *SingleSelection() const;
    void SelectEntry(size_t index);
    // The entries again, find n's named entry selected when there is one.
    void ReloadSelecting(uint16_t n);
    void ApplyRename(bool fromEnter);
    void EditEntrySort();
    void CopyEntry();
    void DeleteEntries();
    void RunEntry();
    void OpenEntry();
    // A new find made with the find assistant (not performed).
    void NewFind();
    // The selected find changed in the find assistant, or by form when it
    // was entered by form.
    void EditEntry();

    // Find by form: the list hides, the view shows find n's requests (0: a
    // new find) and the user types the conditions into the form; the step
    // runs its own message loop until it ends.
    void FindByForm(uint16_t n);
    // The document as before the step, the list shown again.
    void EndFindByForm();
    // The find entered by form stored under a name (edited's, else one the
    // name dialog asks): 2 when no find was entered, 0 when the naming was
    // cancelled, 1 when stored (*stored its number).
    int32_t StoreFormFind(uint16_t edited, uint16_t *stored);
    // A message of the step's loop; true when consumed.
    bool FormStepMessage(MSG *msg);

    std::string returnView; // the view to come back to
    uint16_t formFind = 0;  // the find edited by form (0 a new one)
    uint16_t savedMode = 0; // the document's mode word before the step
    bool formLoop = false;
    bool gridFind = false;     // the step's view keeps its own find state (a grid)
    bool paletteShown = false; // the properties palette was shown when the step began
    void DrawEntry(const DRAWITEMSTRUCT *item) const;

    int itemHeight = 0;
    int firstGlyphColumn = 0;
    int secondGlyphColumn = 0;
    HBITMAP glyph = HBITMAP();
    int glyphHeight = 0, glyphWidth = 0;
    HWND nameEdit = HWND();
    WNDPROC editProc = nullptr;
    std::vector<NamedFindEntry> entries;
    NamedFindButtons buttons;
};

namespace {

constexpr uint16_t kModeFormFind = 0x0010; // the document's mode word during find by form
// What the find-by-form step watches for.
constexpr UINT kMsgFormStepClose = 1013; // the private close message
constexpr int kCmdFrameClose = 1014;
constexpr int kCmdEnterFind = 3403, kCmdFindRequestsDone = 4322, kCmdFindStepDone = 4339;
constexpr int kCmdFindCancel = 4403, kCmdFindAssistant = 4445;
constexpr int32_t kEmptyPreviewMessage = 55600;
constexpr UINT kEmptyPreviewStyle = 16;
// The status panes refreshed as the step begins, and the view window's
// child that is off while it runs.
constexpr int kPaneFormStepMode = 3, kPaneFormStepRecords = 2;
constexpr int kViewChildDuringStep = 30;
// New's question: the find assistant or the form.
constexpr int32_t kNewFindCaption = 9683, kNewFindByAssistant = 9684, kNewFindByForm = 9685, kNewFindQuestion = 9688;

ANamedFindDialog *ListDialogObject(HWND dialog) {
    return reinterpret_cast<ANamedFindDialog *>(GetWindowLongPtrA(dialog, GWL_USERDATA));
}

HWND ListOf(HWND dialog) { return GetDlgItem(dialog, kNamedFindList); }

std::string WindowText(HWND window) {
    char text[kStoredFindNameSize] = {};
    GetWindowTextA(window, text, int(sizeof text));
    return text;
}

// The centre of a header control, relative to the list's left edge.
int HeaderCentre(HWND dialog, int header) {
    RECT h{}, l{};
    GetWindowRect(GetDlgItem(dialog, header), &h);
    GetWindowRect(ListOf(dialog), &l);
    return int((h.left + h.right) / 2 - l.left);
}

// The name edit wants every key: Enter renames, Tab and Escape reload,
// and each moves the focus on.
LRESULT CALLBACK NameEditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND dialog = GetParent(edit);
    ANamedFindDialog *d = ListDialogObject(dialog);
    WNDPROC previous = d ? d->editProc : nullptr;
    if (message == WM_GETDLGCODE)
        return DLGC_WANTALLKEYS;
    if (message == WM_CHAR && (wParam == '\r' || wParam == '\t' || wParam == 27))
        return 0;
    if (message == WM_KEYDOWN && d) {
        switch (wParam) {
        case VK_RETURN:
            SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kNamedFindRename, 0), 0);
            SetFocus(ListOf(dialog));
            return 0;
        case VK_TAB:
            SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kNamedFindReload, 0), 0);
            SetFocus((GetKeyState(VK_SHIFT) & 0x80) ? ListOf(dialog) : GetDlgItem(dialog, kNamedFindClose));
            return 0;
        case VK_ESCAPE:
            SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kNamedFindReload, 0), 0);
            SetFocus(ListOf(dialog));
            return 0;
        default:
            break;
        }
    }
    return previous ? CallWindowProcA(previous, edit, message, wParam, lParam)
                    : DefWindowProcA(edit, message, wParam, lParam);
}

// A preview takes no conditions: find by form shows the view at full size,
// and a view whose panels are all empty gives way to the first view of the
// join that has content. False (55600) when there is none.
bool ReadyPreviewForFind(DocumentData *doc, const ViewData *view) {
    const bool preview = (doc->stateFlags & kStatePreview) || (doc->modeWord & kModePreview);
    if (!preview || (doc->modeWord & kModeFind))
        return true;
    if (ViewHasOnlyEmptyPanels(view)) {
        bool switched = false;
        std::string name;
        for (int32_t i = 0; !switched && GetViewName(i, &name); ++i) {
            const HGLOBAL handle = FindViewByName(name.c_str());
            const auto *other = handle ? static_cast<const ViewData *>(GlobalLock(handle)) : nullptr;
            const bool content = other && !ViewHasOnlyEmptyPanels(other);
            if (other)
                GlobalUnlock(handle);
            switched = content && SwitchToNamedView(name.c_str()) != 0;
        }
        if (!switched) {
            ShowMessageById(kEmptyPreviewMessage, kEmptyPreviewStyle);
            return false;
        }
    }
    doc->zoomDivisor = kZoomHundredPercent;
    doc->modeWord &= uint16_t(~kModePreview);
    doc->stateFlags &= uint16_t(~kStatePreview);
    return true;
}

// The floating properties palette, or null.
HWND PaletteWindow() { return DialogHooksTable().paletteWindow ? DialogHooksTable().paletteWindow() : HWND(); }

// The icon set of the mode word and the status bar.
void ShowModeChrome(uint16_t modeWord) {
    if (ViewServices().selectIconSet)
        ViewServices().selectIconSet(modeWord);
    if (DialogHooksTable().showStatusBar)
        DialogHooksTable().showStatusBar(1);
}

// A view shown as a grid has a find mode of its own.
bool HasOwnFindState(const ViewData *view) { return view && (view->viewFlags & kViewGridKinds); }

const KeyExpression *CurrentSortKey() { return CurrentFoundSetSort(static_cast<AJoin *>(AppState().currentJoin)); }

} // namespace

ANamedFindDialog::ANamedFindDialog(HWND parent) : AModalDialog(kNamedFindTemplate, NamedFindDialogProc, parent) {}

ANamedFindDialog::~ANamedFindDialog() {
    if (glyph)
        DeleteObject(glyph);
}

BOOL ANamedFindDialog::OnInitDialog() {
    HWND list = ListOf(window);
    HDC dc = GetDC(list);
    HGDIOBJ old = SelectObject(dc, HGDIOBJ(SendMessageA(list, WM_GETFONT, 0, 0)));
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(list, dc);
    itemHeight = std::abs(int(tm.tmHeight)) + 2;
    SendMessageA(list, LB_SETITEMHEIGHT, 0, itemHeight);
    glyph = LoadBitmapA(AppState().languageModule, MAKEINTRESOURCEA(kNamedFindGlyph));
    BITMAP b{};
    if (glyph && GetObjectA(glyph, sizeof b, &b)) {
        glyphWidth = int(b.bmWidth);
        glyphHeight = int(b.bmHeight);
    }
    firstGlyphColumn = HeaderCentre(window, 1008) - glyphWidth / 2;
    secondGlyphColumn = HeaderCentre(window, 1009) - glyphWidth / 2;
    nameEdit = GetDlgItem(window, kNamedFindNameEdit);
    editProc =
        reinterpret_cast<WNDPROC>(SetWindowLongPtrA(nameEdit, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&NameEditProc)));
    SendMessageA(nameEdit, EM_LIMITTEXT, kStoredFindNameSize - 1, 0);
    FillEntries();
    return TRUE;
}

std::vector<size_t> ANamedFindDialog::Selected() const {
    HWND list = ListOf(window);
    const auto count = int(SendMessageA(list, LB_GETSELCOUNT, 0, 0));
    std::vector<size_t> selected;
    if (count <= 0)
        return selected;
    std::vector<int> items(static_cast<size_t>(count));
    const auto got = int(SendMessageA(list, LB_GETSELITEMS, WPARAM(count), LPARAM(items.data())));
    for (int k = 0; k < got; ++k)
        if (items[size_t(k)] >= 0 && size_t(items[size_t(k)]) < entries.size())
            selected.push_back(size_t(items[size_t(k)]));
    return selected;
}

const NamedFindEntry *ANamedFindDialog::SingleSelection() const {
    const std::vector<size_t> selected = Selected();
    return selected.size() == 1 ? &entries[selected[0]] : nullptr;
}

void ANamedFindDialog::UpdateButtons() {
    UpdateNamedFindButtons(entries, Selected(), &buttons);
    const std::pair<int, bool> states[] = {
        {kNamedFindSort, buttons.sort},     {kNamedFindNew, buttons.create}, {kNamedFindCopy, buttons.copy},
        {kNamedFindDelete, buttons.remove}, {kNamedFindRun, buttons.run},    {kNamedFindEdit, buttons.edit},
    };
    for (const auto &[id, on] : states)
        EnableWindow(GetDlgItem(window, id), on ? TRUE : FALSE);
}

void ANamedFindDialog::SelectEntry(size_t index) {
    HWND list = ListOf(window);
    SendMessageA(list, LB_SETSEL, FALSE, -1);
    if (index < entries.size()) {
        SendMessageA(list, LB_SETSEL, TRUE, LPARAM(index));
        SendMessageA(list, LB_SETCARETINDEX, WPARAM(index), 0);
        SetWindowTextA(nameEdit, entries[index].name.c_str());
    } else {
        SetWindowTextA(nameEdit, "");
    }
    UpdateButtons();
}

void ANamedFindDialog::FillEntries() {
    HWND list = ListOf(window);
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    entries = CollectNamedFindEntries(static_cast<AJoin *>(AppState().currentJoin));
    for (const NamedFindEntry &e : entries) {
        const auto item = int(SendMessageA(list, LB_ADDSTRING, 0, LPARAM(e.name.c_str())));
        SendMessageA(list, LB_SETITEMDATA, WPARAM(item), LPARAM(e.flags));
    }
    // The current find or sort is listed first when there is one.
    SelectEntry(0);
}

void ANamedFindDialog::ApplyRename(bool fromEnter) {
    const NamedFindEntry *entry = SingleSelection();
    if (!entry)
        return;
    const NamedFindEntry old = *entry;
    const std::string name = WindowText(nameEdit);
    if (!fromEnter && name == old.name)
        return;
    ReloadSelecting(RenameNamedFindEntry(old, name.c_str(), fromEnter));
}

void ANamedFindDialog::ReloadSelecting(uint16_t n) {
    FillEntries();
    for (size_t k = 0; k < entries.size(); ++k)
        if (n && entries[k].find == n && !entries[k].current)
            SelectEntry(k);
}

void ANamedFindDialog::EditEntrySort() {
    const NamedFindEntry *selected = SingleSelection();
    if (!selected)
        return;
    const NamedFindEntry entry = *selected;
    AJoin *join = static_cast<AJoin *>(AppState().currentJoin);
    StoredFind *find = entry.find ? JoinStoredFind(join, entry.find) : nullptr;
    const KeyExpression *source =
        entry.current && (entry.flags & kEntryFormFind || !find) ? CurrentSortKey() : (find ? find->sortKey : nullptr);
    KeyExpression *key = source ? CopyKeyExpression(source) : nullptr;
    FieldChoiceRecord record;
    record.kind = kChoiceOneKey;
    record.table = find && find->mainTable ? find->mainTable : TableID(1);
    record.slotCount = 1;
    record.slots = &key;
    if (RunFieldChooserDialog(&record) != 1) {
        if (key)
            exprDelS(key);
        return;
    }
    uint16_t stored = 0;
    if (!entry.current && find) {
        if (find->sortKey)
            exprDelS(find->sortKey);
        find->sortKey = key;
        key = nullptr;
        stored = entry.find;
    } else {
        std::string name;
        if (AskFindName(window, nullptr, nullptr, &name) == IDOK) {
            stored = entry.find ? FindDuplicate(join, join, entry.find, false) : FindAllocate(join, false);
            if (StoredFind *made = JoinStoredFind(join, stored)) {
                if (!entry.find) {
                    made->kindWord = 0;
                    made->mainTable = record.table;
                }
                if (made->sortKey)
                    exprDelS(made->sortKey);
                made->sortKey = key;
                key = nullptr;
                if (NameStoredFind(stored, name.c_str(), false) != stored) {
                    FreeStoredFindParts(made);
                    stored = 0;
                }
            }
        }
    }
    if (key)
        exprDelS(key);
    if (join)
        join->changed = 1;
    ReloadSelecting(stored);
}

void ANamedFindDialog::CopyEntry() {
    const NamedFindEntry *selected = SingleSelection();
    if (!selected)
        return;
    const NamedFindEntry entry = *selected;
    std::string name;
    if (AskFindName(window, nullptr, nullptr, &name) == IDOK)
        CopyNamedFindEntry(entry, name.c_str());
    FillEntries();
    SetFocus(window);
}

void ANamedFindDialog::DeleteEntries() {
    const std::vector<size_t> selected = Selected();
    const std::vector<NamedFindEntry> chosen = entries;
    for (size_t k : selected)
        if (DeleteNamedFindEntry(chosen[k]))
            SetWindowTextA(nameEdit, "");
    FillEntries();
}

void ANamedFindDialog::RunEntry() {
    const NamedFindEntry *selected = SingleSelection();
    if (!selected)
        return;
    const NamedFindEntry entry = *selected;
    const RecordViewHooks &recorder = RecordViewServices();
    if (recorder.isMacroRecording && recorder.recordMacroEvent && recorder.isMacroRecording())
        recorder.recordMacroEvent(kMacroEventFindStep, kMacroFindStepCommand, entry.find);
    const KeyExpression *sortKey = CurrentSortKey();
    if (entry.current && !entry.find) {
        // A sort alone: the current records sorted.
        if (sortKey)
            PerformFind(kCurrentFind, sortKey, 0);
        RefreshViewDisplay();
        EndDialog(0);
        return;
    }
    const auto run = NamedFindListServices().runNamedFind;
    const int32_t status = run ? run(entry.name.c_str()) : RunNamedFind(entry.name.c_str());
    if (status == 0) {
        if (entry.current && (entry.flags & kEntryFormFind) && sortKey) {
            KeyExpression *key = CopyKeyExpression(sortKey);
            if (key) {
                PerformFind(kCurrentFind, key, kPerformKeep);
                exprDelS(key);
                RefreshViewDisplay();
            }
        }
        EndDialog(0);
        return;
    }
    // Nothing found: Yes changes the find (the entry is still selected).
    if (status == kNoRecordsFoundStatus && ShowMessageById(kNoRecordsFoundStatus, kNoRecordsFoundStyle) == IDYES &&
        IsWindow(window)) {
        EditEntry();
        if (IsWindow(window))
            SetFocus(window);
    }
}

void ANamedFindDialog::NewFind() {
    const int answer = ShowComposedMessageBox(kNewFindQuestion, kNewFindByAssistant, kNewFindByForm, kNewFindCaption);
    if (AJoin *join = static_cast<AJoin *>(AppState().currentJoin))
        join->changed = 1;
    if (answer == 1) {
        RunFindAssistant(window, false, nullptr, false, false, 0);
        SetActiveWindow(window);
    } else if (answer == 2) {
        // The icon bars stay off while the form takes the new find's requests.
        const DialogHooks &hooks = DialogHooksTable();
        const int32_t bar0 = hooks.enableIconBars ? hooks.enableIconBars(0, 0) : 0;
        const int32_t bar1 = hooks.enableIconBars ? hooks.enableIconBars(1, 0) : 0;
        FindByForm(0);
        if (hooks.enableIconBars) {
            hooks.enableIconBars(1, bar1);
            hooks.enableIconBars(0, bar0);
        }
        if (!IsWindow(window))
            return;
        if (HWND parent = GetParent(window))
            EnableWindow(parent, FALSE);
        EnableWindow(window, TRUE);
    }
    FillEntries();
}

void ANamedFindDialog::EditEntry() {
    const NamedFindEntry *selected = SingleSelection();
    if (!selected || !(selected->flags & kEntryHasFind))
        return;
    const NamedFindEntry entry = *selected;
    AJoin *join = static_cast<AJoin *>(AppState().currentJoin);
    if (const StoredFind *f = JoinStoredFind(join, entry.find); f && f->kindWord == 1) {
        // Entered by form: changed by form.
        if (!entry.current) {
            const uint16_t before = formFind;
            formFind = entry.find;
            FindAddRef(entry.find);
            FindByForm(entry.find);
            FindRelease(entry.find);
            formFind = before;
        } else {
            FindByForm(entry.find);
        }
        if (!IsWindow(window))
            return;
        FillEntries();
        EnableWindow(window, TRUE);
        SetActiveWindow(window);
        SetFocus(window);
        return;
    }
    RunFindAssistant(window, false, entry.name.c_str(), false, false, 0);
    ReloadSelecting(FindLookupByName(static_cast<AJoin *>(AppState().currentJoin), entry.name.c_str()));
    EnableWindow(window, TRUE);
    SetActiveWindow(window);
    SetFocus(window);
}

void ANamedFindDialog::FindByForm(uint16_t n) {
    DocumentData *doc = Doc();
    const auto *view = static_cast<const ViewData *>(AppState().currentViewData);
    HWND viewWindow = AppState().currentViewWindow;
    if (!doc || !view)
        return;
    returnView = view->name;
    savedMode = doc->modeWord;
    // The properties palette makes way for the form while the step runs.
    HWND palette = PaletteWindow();
    paletteShown = palette && IsWindowVisible(palette);
    if (paletteShown)
        ShowWindow(palette, SW_HIDE);
    AJoin *join = static_cast<AJoin *>(AppState().currentJoin);
    // The view the find was made in, when it is another one.
    if (const StoredFind *f = JoinStoredFind(join, n);
        n && f && f->viewName[0] && lstrcmpiA(f->viewName, returnView.c_str()) != 0)
        SwitchToNamedView(f->viewName);
    view = static_cast<const ViewData *>(AppState().currentViewData);
    viewWindow = AppState().currentViewWindow;
    // A grid view keeps a find state of its own: it enters find mode itself.
    gridFind = HasOwnFindState(view);
    if (!gridFind && !ReadyPreviewForFind(doc, view)) {
        // The step does not start: the palette is shown again.
        if (paletteShown)
            ShowWindow(palette, SW_SHOW);
        paletteShown = false;
        return;
    }
    doc->modeWord |= kModeFormFind;
    if (gridFind) {
        if (viewWindow)
            SendMessageA(viewWindow, WM_COMMAND, WPARAM(IDM_FIND), LPARAM(n));
    } else if (CommitCurrentRecord(1, 0) && EditStoredFind(n)) {
        RefreshViewDisplay();
        if (viewWindow)
            InvalidateRect(viewWindow, nullptr, TRUE);
        if (savedMode & kModeFind)
            GoToLastRecord();
    }
    HWND main = AppState().mainFrame;
    EnableWindow(main, TRUE);
    BringWindowToTop(main);
    ShowWindow(window, SW_HIDE);
    SetActiveWindow(main);
    if (const RecordViewHooks &rv = RecordViewServices(); rv.updateStatusPane) {
        rv.updateStatusPane(kPaneFormStepMode);
        rv.updateStatusPane(kPaneFormStepRecords);
    }
    EnableWindow(GetDlgItem(AppState().currentViewWindow, kViewChildDuringStep), FALSE);
    ShowModeChrome(doc->modeWord);
    formLoop = true;
    OleSetModalState(1);
    AApplication *app = GetApplication();
    MSG msg;
    while (formLoop && IsWindow(window)) {
        LONG count = 0;
        while (!PeekMessageA(&msg, HWND(), 0, 0, PM_NOREMOVE) && app->IdleStep(count++)) {
        }
        if (!GetMessageA(&msg, HWND(), 0, 0)) {
            PostQuitMessage(int(msg.wParam));
            EndFindByForm();
            EndDialog(0);
            break;
        }
        if (!FormStepMessage(&msg) && !app->PreTranslateMessage(&msg)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
    OleSetModalState(0);
}

void ANamedFindDialog::EndFindByForm() {
    formLoop = false;
    LeaveCurrentRecord();
    if (gridFind) {
        if (HWND viewWindow = AppState().currentViewWindow) {
            SendMessageA(viewWindow, WM_COMMAND, WPARAM(IDM_LEAVE_VIEW_FIND), 0);
            InvalidateRect(viewWindow, nullptr, TRUE);
        }
    }
    DocumentData *doc = Doc();
    if (!gridFind && doc && (doc->modeWord & kModeFind) && !(savedMode & kModeFind))
        DropFindRequests(static_cast<AJoin *>(AppState().currentJoin)); // a stored find keeps its uses
    if (const auto *view = static_cast<const ViewData *>(AppState().currentViewData);
        view && !returnView.empty() && lstrcmpiA(view->name, returnView.c_str()) != 0)
        SwitchToNamedView(returnView.c_str());
    if (doc && !(savedMode & kModeFormFind))
        doc->modeWord &= uint16_t(~kModeFormFind);
    RefreshViewDisplay();
    if (HWND viewWindow = AppState().currentViewWindow)
        InvalidateRect(viewWindow, nullptr, TRUE);
    if (doc)
        ShowModeChrome(doc->modeWord);
    // The palette comes back, disabled while the list is modal again, and
    // so does the add-field list.
    if (HWND palette = PaletteWindow(); palette && paletteShown)
        ShowWindow(palette, SW_SHOW);
    paletteShown = false;
    EnablePaletteWindow(0);
    if (const DialogHooks &h = DialogHooksTable(); h.addFieldWindow)
        if (HWND fields = h.addFieldWindow(); fields && IsWindowEnabled(fields))
            EnableWindow(fields, FALSE);
    ShowWindow(window, SW_SHOW);
    BringWindowToTop(window);
    EnableWindow(GetDlgItem(AppState().currentViewWindow, kViewChildDuringStep), TRUE);
}

int32_t ANamedFindDialog::StoreFormFind(uint16_t edited, uint16_t *stored) {
    *stored = 0;
    const uint16_t n = FindEditFinish(true);
    if (!n)
        return 2;
    AJoin *join = static_cast<AJoin *>(AppState().currentJoin);
    std::string name;
    if (const StoredFind *e = edited && edited != n ? JoinStoredFind(join, edited) : nullptr; e && e->name[0])
        name = e->name;
    if (name.empty() && AskFindName(AppState().mainFrame, nullptr, nullptr, &name) != IDOK)
        return 0;
    // The edited find gives its name (and the name's use) to the new one.
    if (edited && edited != n)
        UnnameStoredFind(edited);
    if (!NameStoredFind(n, name.c_str(), false))
        return 0;
    join->changed = 1;
    *stored = n;
    return 1;
}

bool ANamedFindDialog::FormStepMessage(MSG *msg) {
    const UINT m = msg->message;
    const bool command = m == WM_COMMAND;
    const int id = command ? LOWORD(msg->wParam) : 0;
    HWND main = AppState().mainFrame;
    const bool closing = m == WM_QUIT || (m == WM_CLOSE && msg->hwnd == main) ||
                         (m == WM_SYSCOMMAND && (msg->wParam & 0xFFF0) == SC_CLOSE && msg->hwnd == main) ||
                         m == kMsgFormStepClose || (command && (id == kCmdFrameClose || id == SC_CLOSE));
    if (closing) {
        EndFindByForm();
        EndDialog(0);
        if (m == WM_QUIT)
            PostQuitMessage(int(msg->wParam));
        else
            PostMessageA(msg->hwnd, m, msg->wParam, msg->lParam);
        return true;
    }
    const bool enter = (m == WM_KEYDOWN && msg->wParam == VK_RETURN) ||
                       (command && (id == kCmdEnterFind || id == kCmdFindRequestsDone || id == kCmdFindStepDone));
    if (enter) {
        if (CommitCurrentRecord(1, 0)) {
            uint16_t stored = 0;
            const int32_t r = StoreFormFind(formFind, &stored);
            // The macros' steps that performed the edited find perform the new one.
            if (formFind && stored != formFind)
                MoveMacroFindReferences(static_cast<AJoin *>(AppState().currentJoin), formFind, stored);
            if (r != 0)
                EndFindByForm();
        }
        return true;
    }
    HWND viewWindow = AppState().currentViewWindow;
    const bool escape = (m == WM_KEYDOWN && msg->wParam == VK_ESCAPE) || (command && id == kCmdFindCancel);
    if (escape || (command && id == kCmdFindAssistant)) {
        if (viewWindow)
            SendMessageA(viewWindow, WM_KEYDOWN, VK_ESCAPE, 0);
        EndFindByForm();
        if (!escape) {
            RunFindAssistant(viewWindow, false, nullptr, false, false, 0);
            EnableWindow(window, TRUE);
            BringWindowToTop(window);
            EnableWindow(main, FALSE);
        }
        return true;
    }
    return false;
}

void ANamedFindDialog::OpenEntry() {
    const NamedFindEntry *entry = SingleSelection();
    if (!entry)
        return;
    if (!entry->current && (entry->flags & kEntryHasFind))
        EditEntry();
    else if (!entry->current && !(entry->flags & kEntryHasFind))
        EditEntrySort();
    else if (entry->current && CurrentSortKey())
        EditEntrySort();
}

void ANamedFindDialog::DrawEntry(const DRAWITEMSTRUCT *item) const {
    if (int(item->itemID) < 0 || item->itemID >= entries.size())
        return;
    const NamedFindEntry &entry = entries[item->itemID];
    const bool selected = (item->itemState & ODS_SELECTED) != 0;
    HBRUSH brush = CreateSolidBrush(GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    FillRect(item->hDC, &item->rcItem, brush);
    DeleteObject(brush);
    SetBkMode(item->hDC, TRANSPARENT);
    SetTextColor(item->hDC, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    RECT clip = item->rcItem;
    clip.right = item->rcItem.left + firstGlyphColumn - 2;
    ExtTextOutA(item->hDC, item->rcItem.left + 1, item->rcItem.top + 1, ETO_CLIPPED, &clip, entry.name.c_str(),
                UINT(entry.name.size()), nullptr);
    if (!glyph)
        return;
    // A black glyph on white: ANDed in, the white leaves the entry as it is.
    HDC source = CreateCompatibleDC(item->hDC);
    HGDIOBJ old = SelectObject(source, glyph);
    if (entry.flags & kEntryHasFind)
        BitBlt(item->hDC, item->rcItem.left + firstGlyphColumn, item->rcItem.top, glyphWidth, glyphHeight, source, 0, 0,
               SRCAND);
    if (entry.flags & kEntryHasSort)
        BitBlt(item->hDC, item->rcItem.left + secondGlyphColumn, item->rcItem.top, glyphWidth, glyphHeight, source, 0,
               0, SRCAND);
    SelectObject(source, old);
    DeleteDC(source);
}

INT_PTR CALLBACK NamedFindDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    ANamedFindDialog *d = message == WM_INITDIALOG ? nullptr : ListDialogObject(dialog);
    switch (message) {
    case WM_DRAWITEM:
        if (d) {
            d->DrawEntry(reinterpret_cast<const DRAWITEMSTRUCT *>(lParam));
            return TRUE;
        }
        break;
    case WM_MEASUREITEM:
        if (d) {
            reinterpret_cast<MEASUREITEMSTRUCT *>(lParam)->itemHeight = UINT(d->itemHeight);
            return TRUE;
        }
        break;
    case WM_COMMAND:
        if (!d)
            break;
        switch (LOWORD(wParam)) {
        case kNamedFindClose:
            d->ApplyRename(false);
            d->EndDialog(1);
            return TRUE;
        case IDCANCEL:
            d->EndDialog(1);
            return TRUE;
        case kNamedFindSort:
            d->EditEntrySort();
            return TRUE;
        case kNamedFindCopy:
            d->CopyEntry();
            return TRUE;
        case kNamedFindDelete:
            d->DeleteEntries();
            return TRUE;
        case kNamedFindRun:
            d->RunEntry();
            return TRUE;
        case kNamedFindNew:
            d->NewFind();
            return TRUE;
        case kNamedFindEdit:
            d->EditEntry();
            return TRUE;
        case kNamedFindRename:
            d->ApplyRename(true);
            return TRUE;
        case kNamedFindReload:
            d->FillEntries();
            return TRUE;
        case kNamedFindList:
            if (HIWORD(wParam) == LBN_SELCHANGE) {
                const std::vector<size_t> selected = d->Selected();
                const auto caret = int(SendMessageA(ListOf(dialog), LB_GETCARETINDEX, 0, 0));
                if (caret >= 0 && size_t(caret) < d->entries.size())
                    SetWindowTextA(d->nameEdit, d->entries[size_t(caret)].name.c_str());
                d->UpdateButtons();
                return TRUE;
            }
            if (HIWORD(wParam) == LBN_DBLCLK) {
                d->OpenEntry();
                return TRUE;
            }
            break;
        default:
            break;
        }
        break;
    default:
        break;
    }
    return DefaultDialogProc(dialog, message, wParam, lParam);
}

int32_t RunNamedFindDialog(HWND parent) {
    if (!CheckDataReady(static_cast<const ViewData *>(AppState().currentViewData), 1))
        return -1;
    ANamedFindDialog dialog(parent);
    const auto result = int32_t(dialog.DoModal());
    RefreshNamedFindCombo();
    return result;
}

// ---------------------------------------------------------------------------
// The name dialog.

class AFindNameDialog : public AModalDialog {
  public:
    AFindNameDialog(HWND parent, const char *caption, const char *prompt)
        : AModalDialog(kFindNameTemplate, FindNameDialogProc, parent), caption(caption), prompt(prompt) {}
    BOOL OnInitDialog() override {
        HWND edit = GetDlgItem(window, kFindNameEdit);
        SendMessageA(edit, EM_LIMITTEXT, kStoredFindNameSize - 1, 0);
        if (caption)
            SetWindowTextA(window, caption);
        if (prompt)
            SetDlgItemTextA(window, kFindNamePrompt, prompt);
        SetFocus(edit);
        return FALSE;
    }
    const char *caption;
    const char *prompt;
    std::string name;
};

INT_PTR CALLBACK FindNameDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    auto *d = message == WM_INITDIALOG ? nullptr
                                       : reinterpret_cast<AFindNameDialog *>(GetWindowLongPtrA(dialog, GWL_USERDATA));
    if (d && message == WM_COMMAND && LOWORD(wParam) == IDOK) {
        HWND edit = GetDlgItem(dialog, kFindNameEdit);
        const std::string name = WindowText(edit);
        if (!name.empty() && CheckNewFindName(static_cast<AJoin *>(AppState().currentJoin), name.c_str()) == 0) {
            d->name = name;
            d->EndDialog(IDOK);
            return TRUE;
        }
        SetWindowTextA(edit, "");
        SetFocus(edit);
        return TRUE;
    }
    return DefaultDialogProc(dialog, message, wParam, lParam);
}

int AskFindName(HWND owner, const char *caption, const char *prompt, std::string *name) {
    AFindNameDialog dialog(owner, caption, prompt);
    if (dialog.DoModal() != IDOK)
        return IDCANCEL;
    if (name)
        *name = dialog.name;
    return IDOK;
}
