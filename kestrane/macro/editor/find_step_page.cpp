// The Find step page: the find option, the stored find of option 500 and
// the macro to run when nothing is found; New find and Edit find make or
// change the stored find through the find assistant or by typing the
// request into the document's form (find editing: the definition dialog
// hidden, the document in find mode, a message loop of the page's own
// until the user accepts or abandons the request).
#include <cstring>
#include <string>

#include "kestrane/chrome/action_bar.h"
#include "kestrane/chrome/field_choice.h"
#include "kestrane/chrome/field_chooser.h"
#include "kestrane/chrome/icon_bars.h"
#include "kestrane/chrome/status_bar.h"
#include "kestrane/dbcore/join_views.h"
#include "kestrane/dialogs/hooks.h"
#include "kestrane/dialogs/list_items.h"
#include "kestrane/dialogs/message_box.h"
#include "kestrane/dialogs/modal_state.h"
#include "kestrane/find/find_mode.h"
#include "kestrane/find/findsort_state.h"
#include "kestrane/find/perform_find.h"
#include "kestrane/find/stored_finds.h"
#include "kestrane/formview/focusfield.h"
#include "kestrane/formview/recordview.h"
#include "kestrane/formview/viewdispatch.h"
#include "kestrane/formview/viewnames.h"
#include "kestrane/macro/editor/editor_private.h"
#include "kestrane/macro/editor/macro_dialogs.h"
#include "kestrane/macro/model/macro_queue.h"
#include "kestrane/palette/bridge.h"
#include "kestrane/query/find_assistant.h"
#include "kestrane/res/kestrane_commands.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/messages.h"
#include "kestrane/viewsvc/current.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/viewmodes.h"
#include "kestrane/winmgr/app.h"
#include "kestrane/winmgr/commands.h"
#include "platform/user/controls/controls.h"
#include "platform/user/user.h"

// Named, not anonymous: the library builds its sources in batches.
namespace find_page {

using namespace macro_editor;

constexpr uint16_t kFindTemplate = 32441;
enum : int {
    kNamedFind = 500,
    kLastOption = 590,
    kEditFind = 550,
    kNewFind = 560,
    kRunWhenNone = 570,
    kMacroCombo = 580,
    kFindCombo = 600,
};
enum : int32_t {
    kTextNewFindQuestion = 9688,
    kTextNewFindTitle = 9683,
    kTextByAssistant = 9684,
    kTextByForm = 9685,
    kMsgNoDefinitionDialog = 32769,
    kMsgSaveFoundMacro = 33095,
    kMsgNoFindablePanel = 55600,
};
constexpr UINT kStyleSaveFoundMacro = 0x13;
constexpr UINT kStyleNoFindablePanel = 0x10;
constexpr UINT kMsgCloseDocument = 1013;
constexpr UINT kCommandClose = 1014;
constexpr uint16_t kModeFindEditing = kModeNoMacroRecording;
constexpr uint16_t kAssistantKindFirst = 2, kAssistantKindLast = 4;
constexpr int kEscape = 27, kReturn = 13;
constexpr int kViewChildDuringEditing = 30;

bool Checked(HWND page, int id) { return IsDlgButtonChecked(page, id) == BST_CHECKED; }

// The preview flag (0x08 of the state flags) or the preview mode bit.
bool InPreview(const DocumentData *d) { return (d->stateFlags & kStatePreview) || (d->modeWord & kModePreview); }

// A view shown as a grid: worksheets and table views have their own find
// mode.
bool IsGridView(const ViewData *view) { return view && (view->viewFlags & kViewGridKinds); }

std::string ViewName() {
    const ViewData *view = CurrentView();
    return view ? std::string(view->name) : std::string();
}

class AFindStepPage : public AMacroStepPage {
  public:
    AFindStepPage() : AMacroStepPage(kFindTemplate, Procedure) {}
    ~AFindStepPage() override { HoldFind(0); }

    // The page keeps one use of the find it works with.
    void HoldFind(uint16_t n) {
        if (n == findNumber)
            return;
        AJoin *join = PageJoin(this);
        if (n)
            JoinFindAddRef(join, n);
        if (findNumber)
            JoinFindRelease(join, findNumber);
        findNumber = n;
    }

    void FillStoredFindCombo(HWND combo) {
        SendMessageA(combo, CB_RESETCONTENT, 0, 0);
        AJoin *join = PageJoin(this);
        const uint16_t count = JoinFindCount(join);
        for (uint16_t n = 1; n <= count; ++n)
            if (const StoredFind *find = JoinStoredFind(join, n); find && find->useCount && find->name[0])
                AddListEntry(combo, find->name, n);
    }
    // Refills the finds and selects find n when it has a name (else none,
    // or the first entry when firstOtherwise).
    void RefillAndSelect(uint16_t n, bool firstOtherwise) {
        HWND combo = GetDlgItem(window, kFindCombo);
        FillStoredFindCombo(combo);
        const int32_t at = n ? FindListItemByData(combo, n) : -1;
        SendMessageA(combo, CB_SETCURSEL, WPARAM(at >= 0 ? at : (firstOtherwise ? 0 : -1)), 0);
    }

    void UpdateFindPageControls() {
        if (const int32_t data = GetSelectedItemData(GetDlgItem(window, kFindCombo)); data > 0)
            HoldFind(uint16_t(data));
        const bool named = Checked(window, kNamedFind);
        EnableWindow(GetDlgItem(window, kNewFind), named);
        EnableWindow(GetDlgItem(window, kEditFind), named && findNumber != 0);
        EnableWindow(GetDlgItem(window, kMacroCombo), named);
        EnableWindow(GetDlgItem(window, kRunWhenNone), named);
    }

    void LoadFromStep(const MMSTEP &step) override {
        const uint16_t option = step.Low(1);
        const bool known = (option >= kNamedFind && option <= 540 && option % 10 == 0) || option == kLastOption;
        CheckRadioButton(window, kNamedFind, kLastOption, known ? option : kLastOption);
        HWND combo = GetDlgItem(window, kFindCombo);
        FillStoredFindCombo(combo);
        SendMessageA(combo, CB_SETCURSEL, WPARAM(-1), 0);
        if (option == kNamedFind) {
            HoldFind(step.High(1));
            const int32_t at = findNumber ? FindListItemByData(combo, findNumber) : -1;
            SendMessageA(combo, CB_SETCURSEL, WPARAM(at), 0);
        }
        const int16_t macro = int16_t(step.Low(2));
        CheckDlgButton(window, kRunWhenNone, macro != kMacroNone ? BST_CHECKED : BST_UNCHECKED);
        HWND macros = GetDlgItem(window, kMacroCombo);
        FillMacroCombo(JoinMacroArray(PageJoin(this)), macros, kMacroListProcedures);
        if (macro == kMacroNotStored && FindListItemByData(macros, uint32_t(kMacroNotStored)) < 0)
            AddListEntry(macros, "", uint32_t(kMacroNotStored));
        const int32_t at = macro == kMacroNone ? -1 : FindListItemByData(macros, uint32_t(int32_t(macro)));
        SendMessageA(macros, CB_SETCURSEL, WPARAM(at < 0 ? -1 : at), 0);
        UpdateFindPageControls();
    }

    int32_t StoreToStep(MMSTEP *step) override {
        int32_t changed = 0;
        uint16_t option = 0;
        const uint16_t formerOption = step->Low(1), formerFind = step->High(1);
        if (Checked(window, kNamedFind)) {
            if (const int32_t data = GetSelectedItemData(GetDlgItem(window, kFindCombo)); data > 0)
                HoldFind(uint16_t(data));
            if (!findNumber) {
                step->SetLow(1, kNamedFind);
                return -1;
            }
            option = kNamedFind;
            if (formerOption != kNamedFind || formerFind != findNumber) {
                changed = 1;
                // The step holds one use of its find (counted when it
                // belongs to a join).
                if (step->join)
                    JoinFindAddRef(step->join, findNumber);
                if (step->join && formerOption == kNamedFind && formerFind)
                    JoinFindRelease(step->join, formerFind);
                step->SetHigh(1, findNumber);
            }
        } else {
            option = 530;
            for (int id : {510, 520, 530, 540, int(kLastOption)})
                if (Checked(window, id)) {
                    option = uint16_t(id);
                    break;
                }
            if (option != formerOption) {
                if (formerOption == kNamedFind && formerFind && step->join)
                    JoinFindRelease(step->join, formerFind);
                if (formerOption == kNamedFind)
                    step->SetHigh(1, 0);
            }
        }
        if (option != formerOption)
            changed = 1;
        step->SetLow(1, option);
        int16_t macro = kMacroNone;
        if (Checked(window, kRunWhenNone))
            if (const int32_t data = GetSelectedItemData(GetDlgItem(window, kMacroCombo)); data != kListNoSelection)
                macro = int16_t(data);
        if (option != kNamedFind && option != 510)
            macro = kMacroNone;
        if (step->Low(2) != uint16_t(macro))
            changed = 1;
        step->SetLow(2, uint16_t(macro));
        return changed;
    }

    void SetMacroContext(int32_t index, const char *name) override {
        ShowMacroContextEntry(GetDlgItem(window, kMacroCombo), index, name);
        RefreshStepLine(this);
    }

    // Runs the find assistant over the active view window's document;
    // selects the find it made or changed.
    void RunAssistant(HWND parentWindow, bool edit, bool newOnly, uint16_t n) {
        const HWND before = AppState().currentViewWindow;
        if (HWND active = AppState().activeViewWindow)
            ActivateDocumentWindow(active);
        uint16_t made = 0;
        const int32_t result = RunFindAssistant(parentWindow, false, nullptr, edit, newOnly, n, &made);
        if (before)
            ActivateDocumentWindow(before);
        if (result == 1 && made)
            HoldFind(made);
        RefillAndSelect(findNumber, false);
        UpdateFindPageControls();
        RefreshStepLine(this);
    }

    void NewFind() {
        const int answer =
            ShowComposedMessageBox(kTextNewFindQuestion, kTextByAssistant, kTextByForm, kTextNewFindTitle);
        HWND dialog = owner ? owner->window : HWND();
        if (answer == 1) {
            RunAssistant(dialog, false, true, 0);
        } else if (answer == 2) {
            const HWND before = AppState().currentViewWindow;
            if (dialog)
                EnableWindow(dialog, FALSE);
            const uint16_t former = findNumber;
            JoinFindAddRef(PageJoin(this), former); // kept while the form edits
            HoldFind(0);
            EnterFindEditing(0);
            if (dialog) {
                EnableWindow(dialog, TRUE);
                SetActiveWindow(dialog);
            }
            if (before && IsWindow(before))
                ActivateDocumentWindow(before);
            if (!findNumber) {
                HoldFind(former);
            } else {
                RefillAndSelect(findNumber, false);
                EnableWindow(GetDlgItem(window, kEditFind), TRUE);
            }
            JoinFindRelease(PageJoin(this), former);
            RefreshStepLine(this);
        }
    }

    void EditFind() {
        AJoin *join = PageJoin(this);
        StoredFind *find = JoinStoredFind(join, findNumber);
        if (!find)
            return;
        HWND dialog = owner ? owner->window : HWND();
        if (StoredFindHasContent(find) || find->kindWord == 1) {
            if (find->kindWord >= kAssistantKindFirst && find->kindWord <= kAssistantKindLast) {
                RunAssistant(dialog, true, false, findNumber);
                RefillAndSelect(findNumber, true);
                UpdateFindPageControls();
                RefreshStepLine(this);
                RefreshNamedFindCombo();
                return;
            }
            if (dialog)
                EnableWindow(dialog, FALSE);
            EnterFindEditing(findNumber);
            if (dialog) {
                EnableWindow(dialog, TRUE);
                SetActiveWindow(dialog);
            }
            RefillAndSelect(findNumber, false);
            return;
        }
        // An empty stored request: its sort fields.
        FieldChoiceRecord choice;
        choice.kind = kChoiceOneKey;
        choice.table = find->mainTable ? find->mainTable : 1;
        choice.slotCount = 1;
        choice.slots = &find->sortKey;
        RunFieldChooserDialog(&choice);
        RefillAndSelect(findNumber, false);
    }

    // ---- find editing

    void EnterFindEditing(uint16_t n) {
        savedViewName = ViewName();
        HWND active = AppState().activeViewWindow;
        if (active)
            ActivateDocumentWindow(active);
        DocumentData *document = CurrentDocument();
        if (!document)
            return;
        savedMode = document->modeWord;
        savedPalette = PropertiesPaletteShown() ? 1 : 0;
        if (savedPalette)
            HidePropertiesPalette();
        if (savedMode & kModeDesign) {
            if (active && IsCommandEnabled(IDM_BROWSE_MODE))
                SendMessageA(active, WM_COMMAND, IDM_BROWSE_MODE, 0);
            else
                SetDocumentViewMode(2, 1);
        }
        if (const StoredFind *find = n ? JoinStoredFind(PageJoin(this), n) : nullptr) {
            findViewName = find->viewName;
            if (!findViewName.empty() && FindViewByName(findViewName.c_str()) && findViewName != ViewName())
                SwitchToNamedView(findViewName.c_str());
        }
        if ((document = CurrentDocument()) == nullptr)
            return;
        // A preview takes no requests: its typing goes into the record, a
        // view of empty panels gives way to one that has content, and the
        // form is shown at full size.
        if (InPreview(document) && !(document->modeWord & kModeFind) && !IsGridView(CurrentView())) {
            EndFocusFieldEdit(0);
            if (CurrentView() && ViewHasOnlyEmptyPanels(CurrentView()) && !SwitchToViewWithContent()) {
                if ((savedMode & kModeDesign) && active)
                    PostMessageA(active, WM_COMMAND, IDM_DESIGN_MODE, 0);
                ShowMessageById(kMsgNoFindablePanel, kStyleNoFindablePanel);
                if (savedPalette)
                    ShowPropertiesPalette(); // editing does not begin
                return;
            }
            if ((document = CurrentDocument()) == nullptr)
                return;
            document->zoomDivisor = kZoomHundredPercent;
            document->modeWord = uint16_t(document->modeWord & ~kModePreview);
            document->stateFlags = uint16_t(document->stateFlags & ~kStatePreview);
        }
        document->modeWord = uint16_t(document->modeWord | kModeFindEditing);
        if (active)
            ActivateDocumentWindow(active);
        if (IsGridView(CurrentView())) {
            // A grid keeps a find mode of its own and enters it for n.
            if (HWND view = AppState().currentViewWindow)
                SendMessageA(view, WM_COMMAND, IDM_FIND, LPARAM(n));
        } else if (CommitCurrentRecord(0, 0) && EditStoredFind(n)) {
            RefreshViewDisplay();
            if (HWND view = AppState().currentViewWindow)
                InvalidateRect(view, nullptr, TRUE);
            if (savedMode & kModeFind)
                GoToLastRecord();
        }
        HWND frame = AppState().mainFrame;
        if (frame) {
            EnableWindow(frame, TRUE);
            SetWindowPos(frame, HWND(), 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        }
        if (owner)
            ShowWindow(owner->window, SW_HIDE);
        UpdateStatusPane(3);
        UpdateStatusPane(2);
        // The view's child 30 stays out of the way while the form takes
        // the request; the main bars work for it.
        EnableViewChild(false);
        if (CurrentDocument())
            SelectIconSet(CurrentDocument()->modeWord);
        ShowCurrentStatusBar();
        savedBars = EnableIconBars(0, 1);
        if (const DocumentData *fields = CurrentDocument(); fields && fields->fieldDragList)
            savedFieldList = IsWindowEnabled(fields->fieldDragList) ? 1 : 0;
        editing = 1;
        // The form is modal for embedded objects while it takes the request.
        OleSetModalState(1);
        RunFindEditingLoop();
        OleSetModalState(0);
    }

    void RunFindEditingLoop() {
        FwApp *app = GetApplication();
        while (IsWindow(window) && editing) {
            MSG msg{};
            for (LONG count = 0; !PeekMessageA(&msg, HWND(), 0, 0, PM_NOREMOVE); ++count)
                if (!app || !app->OnIdle(count))
                    break;
            const BOOL got = GetMessageA(&msg, HWND(), 0, 0);
            if (!got && msg.message != WM_QUIT)
                break;
            if (PreTranslateMessage(&msg))
                continue;
            if (!got) {
                // A quit nobody took ends the editing with it.
                PostQuitMessage(int(msg.wParam));
                LeaveFindEditing();
                break;
            }
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }

    void LeaveFindEditing() {
        editing = 0;
        LeaveCurrentRecord();
        if (HWND view = AppState().currentViewWindow) {
            if (IsGridView(CurrentView()))
                SendMessageA(view, WM_COMMAND, IDM_LEAVE_VIEW_FIND, 0);
            InvalidateRect(view, nullptr, TRUE);
        }
        if (savedViewName != ViewName() && !savedViewName.empty())
            SwitchToNamedView(savedViewName.c_str());
        if (DocumentData *document = CurrentDocument()) {
            if (!(savedMode & kModeFindEditing))
                document->modeWord = uint16_t(document->modeWord & ~kModeFindEditing);
            if (savedMode & kModeDesign) {
                if (AppState().mainFrame)
                    SendMessageA(AppState().mainFrame, WM_COMMAND, IDM_DESIGN_MODE, 0);
            } else {
                RefreshViewDisplay();
            }
            if (CurrentDocument() && (savedMode & kModePreview) && !IsGridView(CurrentView()))
                CurrentDocument()->modeWord = uint16_t(CurrentDocument()->modeWord | kModePreview);
            if (CurrentDocument())
                SelectIconSet(CurrentDocument()->modeWord);
        }
        ShowCurrentStatusBar();
        // The main bars go back to what they were (the modal definition
        // dialog leaves them enabled here).
        EnableIconBars(0, savedBars);
        if (savedPalette)
            ShowPropertiesPalette();
        EnablePaletteWindow(0);
        // The add-field list (the document's auxiliary window) is blocked
        // again as it was with the definition dialog up.
        if (const DocumentData *document = CurrentDocument();
            document && document->fieldDragList && IsWindowVisible(document->fieldDragList))
            EnableWindow(document->fieldDragList, savedFieldList ? TRUE : FALSE);
        if (owner && IsWindow(owner->window)) {
            ShowWindow(owner->window, SW_SHOW);
            SetActiveWindow(owner->window);
        }
        EnableViewChild(true);
        if (AppState().mainFrame)
            EnableWindow(AppState().mainFrame, FALSE);
    }

    // Child 30 of the active view window.
    static void EnableViewChild(bool enable) {
        if (HWND active = AppState().activeViewWindow)
            if (HWND child = GetDlgItem(active, kViewChildDuringEditing))
                EnableWindow(child, enable ? TRUE : FALSE);
    }

    // Makes the first view of the join with a non-empty panel current;
    // false when there is none.
    bool SwitchToViewWithContent() {
        AJoin *join = PageJoin(this);
        for (int32_t i = 1; i <= JoinGetViewCount(join); ++i) {
            auto handle = HGLOBAL::FromValue(uint32_t(JoinGetView(join, i)));
            const auto *view = static_cast<const ViewData *>(GlobalLock(handle));
            const bool usable = view && !ViewHasOnlyEmptyPanels(view);
            GlobalUnlock(handle);
            if (usable && SwitchToView(0, handle, 1) != 0)
                return true;
        }
        return false;
    }

    void EscapeToView() {
        LRESULT result = 0;
        if (HWND view = AppState().activeViewWindow)
            ViewWindowDispatch(view, WM_CHAR, kEscape, 0, &result);
    }

    static bool IsClosing(const MSG &msg) {
        if (msg.message == WM_QUIT || msg.message == WM_CLOSE || msg.message == kMsgCloseDocument)
            return true;
        if (msg.message == WM_SYSCOMMAND && (msg.wParam & 0xFFF0) == SC_CLOSE)
            return true;
        return msg.message == WM_COMMAND &&
               ((LOWORD(msg.wParam) & 0xFFF0) == SC_CLOSE || LOWORD(msg.wParam) == kCommandClose);
    }
    static bool IsCommandMessage(const MSG &msg, UINT id) {
        return msg.message == WM_COMMAND && LOWORD(msg.wParam) == id;
    }

    // A new number for the edited find: the steps naming the old one follow
    // it, and a redefined named find keeps its name.
    void TakeFinishedFind(uint16_t n) {
        AJoin *join = PageJoin(this);
        if (n != findNumber && findNumber) {
            // Each step moves its use of the find along with its number.
            const auto follow = [from = findNumber, n](MMSTEP &s) {
                if (s.kind != kStepFind || s.Low(1) != kNamedFind || s.High(1) != from)
                    return;
                if (s.join) {
                    JoinFindAddRef(s.join, n);
                    JoinFindRelease(s.join, from);
                }
                s.SetHigh(1, n);
            };
            if (AMacroArray *array = JoinMacroArray(join))
                for (Macro30 *m : array->macros)
                    for (MMSTEP &s : m->steps)
                        follow(s);
            if (owner && owner->workingCopy)
                for (MMSTEP &s : owner->workingCopy->steps)
                    follow(s);
            StoredFind *old = JoinStoredFind(join, findNumber);
            StoredFind *made = JoinStoredFind(join, n);
            if (old && made) {
                std::memcpy(made->name, old->name, sizeof made->name);
                old->name[0] = '\0';
            }
        }
        HoldFind(n);
    }

    bool PreTranslateMessage(MSG *msg) override {
        if (!editing)
            return AMacroStepPage::PreTranslateMessage(msg);
        if (!msg)
            return false;
        if (IsClosing(*msg)) {
            if (!owner) {
                ShowMessageById(kMsgNoDefinitionDialog, MB_OK);
                return true;
            }
            const int answer = ShowMessageById(kMsgSaveFoundMacro, kStyleSaveFoundMacro);
            if (answer == IDYES) {
                if (!CommitCurrentRecord(0, 0))
                    return true;
                const uint16_t n = FindEditFinish(true);
                if (n)
                    TakeFinishedFind(n);
                LeaveFindEditing();
                owner->OnOKQuiet(1);
            } else if (answer == IDNO) {
                EscapeToView();
                owner->modified = 0;
                LeaveFindEditing();
                owner->OnCancelQuiet(1);
            } else {
                return true;
            }
            // The closing goes on once the dialogs are gone.
            if (HWND parentWindow = owner ? owner->parent : HWND(); parentWindow && IsWindow(parentWindow))
                PostMessageA(parentWindow, WM_COMMAND, IDOK, 0);
            if (msg->message == WM_QUIT)
                PostQuitMessage(int(msg->wParam));
            else
                PostMessageA(msg->hwnd, msg->message, msg->wParam, msg->lParam);
            return true;
        }
        if (IsCommandMessage(*msg, IDM_ENTER_RECORD) || (msg->message == WM_CHAR && msg->wParam == kReturn) ||
            IsCommandMessage(*msg, IDM_BROWSE_MODE) || IsCommandMessage(*msg, IDM_BROWSE_MODE_2)) {
            if (!CommitCurrentRecord(0, 0))
                return true;
            const uint16_t n = FindEditFinish(true);
            if (!n) {
                EscapeToView();
                LeaveFindEditing();
                return true;
            }
            TakeFinishedFind(n);
            // The find is the page's now: the found set no longer waits for it.
            if (FindSortState *state = CurrentFindState())
                state->findBeingEdited = 0;
            if (DocumentData *document = CurrentDocument())
                document->modeWord = uint16_t(document->modeWord & ~kModeFind);
            LeaveFindEditing();
            return true;
        }
        if (IsCommandMessage(*msg, IDM_SHOW_ALL_RECORDS) || (msg->message == WM_CHAR && msg->wParam == kEscape)) {
            EscapeToView();
            LeaveFindEditing();
            return true;
        }
        if (IsCommandMessage(*msg, IDM_FIND_ASSISTANT)) {
            EscapeToView();
            LeaveFindEditing();
            HWND dialog = owner ? owner->window : HWND();
            if (dialog)
                EnableWindow(dialog, FALSE);
            RunAssistant(AppState().mainFrame, false, true, 0);
            if (dialog) {
                EnableWindow(dialog, TRUE);
                SetActiveWindow(dialog);
            }
            return true;
        }
        return false;
    }

    static INT_PTR CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (auto *page = message == WM_INITDIALOG ? nullptr : PageOf<AFindStepPage>(window)) {
            const int id = LOWORD(wParam);
            if (IsCommand(message, wParam, kEditFind, BN_CLICKED)) {
                page->EditFind();
                return 1;
            }
            if (IsCommand(message, wParam, kNewFind, BN_CLICKED)) {
                page->NewFind();
                return 1;
            }
            if (IsCommand(message, wParam, kMacroCombo, CBN_SELCHANGE)) {
                RefreshStepLine(page);
                return 1;
            }
            if (IsCommand(message, wParam, kFindCombo, CBN_SELCHANGE)) {
                CheckRadioButton(window, kNamedFind, kLastOption, kNamedFind);
                page->UpdateFindPageControls();
                RefreshStepLine(page);
                return 1;
            }
            if (((id >= kNamedFind && id <= 540 && id % 10 == 0) || id == kRunWhenNone || id == kLastOption) &&
                IsCommand(message, wParam, id, BN_CLICKED)) {
                page->UpdateFindPageControls();
                RefreshStepLine(page);
                return 1;
            }
        }
        return StepPageProc(window, message, wParam, lParam);
    }

    std::string findViewName, savedViewName;
    uint16_t findNumber = 0;
    uint16_t savedMode = 0;
    uint16_t editing = 0;
    uint32_t savedPalette = 0;  // the properties palette was shown when find editing began
    int32_t savedBars = 0;      // the main bars were enabled when find editing began
    int32_t savedFieldList = 0; // so was the add-field list
};

} // namespace find_page

namespace macro_editor {

AMacroStepPage *MakeFindStepPage() { return new find_page::AFindStepPage(); }

} // namespace macro_editor
