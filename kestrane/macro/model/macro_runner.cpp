// The macro runner (see macro_runner.h).
#include "kestrane/macro/model/macro_runner.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <strings.h>
#include <vector>

#include "kestrane/dbcore/join_document.h"
#include "kestrane/dbcore/records/join_record.h"
#include "kestrane/dbcore/records/record_edit.h"
#include "kestrane/dbcore/records/record_read.h"
#include "kestrane/dialogs/message_box.h"
#include "kestrane/dialogs/progress.h"
#include "kestrane/find/field_formula.h"
#include "kestrane/find/perform_find.h"
#include "kestrane/find/stored_finds.h"
#include "kestrane/formview/focusfield.h"
#include "kestrane/formview/formpages.h"
#include "kestrane/formview/recordview.h"
#include "kestrane/formview/tabmove.h"
#include "kestrane/formview/viewdata.h"
#include "kestrane/dialogs/view_bar.h"
#include "kestrane/chrome/menu_bar.h"
#include "kestrane/chrome/menu_list.h"
#include "kestrane/dbcore/structure/structure.h"
#include "kestrane/formview/viewnames.h"
#include "kestrane/macro/model/macro_queue.h"
#include "kestrane/macro/model/named_texts.h"
#include "kestrane/macro/scripthost/script_document.h"
#include "kestrane/macro/scripthost/script_events.h"
#include "kestrane/res/kestrane_commands.h"
#include "kestrane/res/kestrane_ids.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/messages.h"
#include "kestrane/shell/resources.h"
#include "kestrane/viewsvc/current.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/print.h"
#include "kestrane/viewsvc/viewmodes.h"
#include "kestrane/dbcore/docfile/docfile.h"
#include "kestrane/winmgr/docopen.h"
#include "kestrane/winmgr/frame.h"
#include "kstrexpr/kstrexpr.h"
#include "platform/kernel/file.h"
#include "platform/kernel/module.h"
#include "platform/kernel/process_start.h"
#include "platform/kernel/lfile.h"
#include "platform/kernel/memory.h"
#include "platform/res/resource.h"
#include "platform/kernel/shell_open.h"
#include "platform/user/messages.h"
#include "platform/user/paint.h"
#include "platform/user/user.h"

namespace {

// Messages of the runner.
enum : int32_t {
    kMsgNoView = 32803,
    kMsgRecordGone = 32809,
    kMsgStoreFailed = 32812,
    kMsgNoMacro = 32815,
    kMsgCannotSet = 32822,
    kMsgNoEditSetField = 32826,
    kMsgNoEditDial = 32827,
    kMsgMarkersFailed = 32828,
    kMsgProcedureFailed = 32831,
    kMsgDeleteFile = 32941,
    kMsgNothingFound = 33009,
    kMsgFileLocked = 33097,
    kMsgFileMissing = 33098,
    kMsgDeleteFailed = 33100,
    kMsgBadCondition = 33110,
    kMsgNoMenuList = 33111,
    kMsgStopRecorder = 33043,
    kMsgStartProgram = 33113,
    kFindFailed = 32769,
    kFindNoMemory = 32800,
    kNothingFound = 33008,
};
constexpr size_t kMessageTextMax = 1000;
constexpr int32_t kFieldTextMax = 342;
constexpr int32_t kTextDocumentExtension = 512;

// A scoped hold of the window-update lock on the current view window: the
// lock is released when the guard goes, whatever ended the step or run.
class UpdateLock {
  public:
    UpdateLock() = default;
    UpdateLock(const UpdateLock &) = delete;
    UpdateLock &operator=(const UpdateLock &) = delete;
    ~UpdateLock() { Release(); }
    void Take() {
        Release();
        HWND view = AppState().currentViewWindow;
        if (view && IsWindow(view) && LockWindowUpdate(view))
            held_ = true;
    }
    void Release() {
        if (held_)
            LockWindowUpdate(HWND());
        held_ = false;
    }

  private:
    bool held_ = false;
};

struct RunState {
    AJoin *join = nullptr;
    int32_t current = 0; // the macro's number
    int32_t step = 0;
    int32_t result = 0;
    AJoinRecord **slot = nullptr;
    bool recordValid = false;
    bool committed = false;
    bool viewReady = false;
    bool combine = false;
    bool warned = false;
    bool cancelShown = false;
    UpdateLock lock;

    const Macro30 *Macro() const {
        const AMacroArray *array = JoinMacroArray(join);
        return array ? array->At(current) : nullptr;
    }
    const char *Name() const {
        const Macro30 *m = Macro();
        return m ? m->name : "";
    }
};

LPARAM QuietClose() { return LPARAM(AppState().quietClose); }

LRESULT FrameCommand(uint16_t id, LPARAM lParam) {
    HWND frame = AppState().mainFrame;
    return frame ? SendMessageA(frame, WM_COMMAND, id, lParam) : 0;
}

uint16_t ModeWord() {
    const DocumentData *d = Doc();
    return d ? d->modeWord : 0;
}

AJoinRecord *DocRecord() {
    DocumentData *d = Doc();
    return d ? static_cast<AJoinRecord *>(d->editState.record) : nullptr;
}

void OpenCancel(RunState &st) {
    if (st.cancelShown)
        return;
    CreatePrintProgressDialog(kMacroProgressTemplate, nullptr, AppState().mainFrame);
    st.cancelShown = true;
}

void CloseCancel(RunState &st) {
    if (!st.cancelShown)
        return;
    EnableMainFrameForPrint();
    st.cancelShown = false;
}

// The record slot receives a fresh copy of the current record; the
// record-valid flag is read again.
void RefreshSlot(RunState &st) {
    AJoinRecord *current = DocRecord();
    if (!st.slot)
        return;
    if (!current) {
        *st.slot = static_cast<AJoinRecord *>(FreeIfSet(*st.slot));
        st.recordValid = false;
        return;
    }
    if (!*st.slot)
        *st.slot = AllocJoinRecord(st.join, kJoinRecordFull);
    if (!*st.slot) {
        st.recordValid = false;
        return;
    }
    CopyJoinRecordBody(*st.slot, current);
    st.recordValid = RereadCurrentRecord(*st.slot) != 0;
}

// The step's text with its field markers filled from a fresh copy of the
// current record; false (message 32828 shown) when they cannot be.
bool FilledText(RunState &st, const std::string &text, std::string *out) {
    RefreshSlot(st);
    *out = text;
    if (SubstituteFieldMarkers(st.join, out, st.slot ? *st.slot : DocRecord(), 3) < 0) {
        ShowMessageById(kMsgMarkersFailed, MB_ICONEXCLAMATION, text.c_str());
        return false;
    }
    return true;
}

int32_t ProcedureCount(AJoin *join) {
    const DocumentScripts *scripts = GetDocumentScripts(join, false);
    return scripts ? int32_t(scripts->procedures.size()) : 0;
}

bool IsProcedure(AJoin *join, int32_t target) {
    return target >= kFirstProcedureNumber && target - kFirstProcedureNumber < ProcedureCount(join);
}

// Runs script procedure target: true when it succeeded; else message 32831
// and the result -2.
bool RunProcedure(RunState &st, int32_t target) {
    OpenCancel(st);
    if (RunMacroByIndex(st.join, target, nullptr) == 0)
        return true;
    ShowMessageById(kMsgProcedureFailed, MB_ICONSTOP, st.Name());
    st.result = kRunNoMacro;
    return false;
}

// A jump to macro m (step 0): with return, a return point naming the step
// after the jumping one goes to the head of the run queue first.
void Jump(RunState &st, int32_t m, bool withReturn) {
    AMacroArray *array = JoinMacroArray(st.join);
    if (!array || !array->At(m)) {
        ShowMessageById(kMsgNoMacro, MB_ICONSTOP);
        st.result = kRunNoMacro;
        return;
    }
    OpenCancel(st);
    const Macro30 *from = st.Macro();
    if (withReturn && from && st.step + 1 < from->Count()) {
        auto *point = new MacroRunRequest();
        point->number = int16_t(st.current);
        point->start = int16_t(st.step + 1);
        array->queue.push_front(point);
    }
    st.current = m;
    st.step = -1; // the loop advances to 0
}

// ---------------------------------------------------------------------------
// Menu-command steps (kinds 0, 1, 5, 6, 7, 16, 18, 22)

void MenuStep(RunState &st, const MMSTEP &s) {
    if (!SetMacroQueueReady(1)) {
        SetMacroQueueReady(0);
        return;
    }
    uint16_t c = MacroStepCommand(s.kind);
    if (!c)
        return;
    if (c == IDM_FILE_CLOSE || c == IDM_FILE_EXIT || c == kCommandCloseAndDisconnect) {
        if (s.kind == kStepClose && (s.word[1] & 1))
            c = kCommandCloseAndDisconnect;
        CloseCancel(st);
        // Closing the document while the recorder records: the user says
        // whether the recording is kept (finished) or thrown away.
        if (c != IDM_FILE_EXIT && RunnerHooks().isRecording && RunnerHooks().isRecording()) {
            const int answer = ShowMessageById(kMsgStopRecorder, MB_YESNO | MB_ICONQUESTION);
            if (answer == IDYES && RunnerHooks().finishRecording)
                RunnerHooks().finishRecording();
            else if (answer != IDYES && RunnerHooks().resetRecording)
                RunnerHooks().resetRecording();
        }
        if (s.kind == kStepClose)
            InvalidateMenuBar(0);
        if (AppState().mainFrame)
            PostMessageA(AppState().mainFrame, WM_COMMAND, c, QuietClose());
        st.result = kRunClosed;
        return;
    }
    if (!PollProgressCancel()) {
        st.result = kRunStopped;
        return;
    }
    const uint32_t w1 = s.word[1];
    if (c == IDM_CUT) {
        c = w1 == 4 ? IDM_SELECT_ALL : w1 == 3 ? IDM_PASTE_SPECIAL : uint16_t(IDM_CUT + w1);
    } else if (c == IDM_ZOOM_IN) {
        static const uint16_t kZoom[] = {IDM_ZOOM_IN, IDM_ZOOM_HUNDRED, IDM_ZOOM_OUT, 4350, 4352, 4353, 4354, 4355};
        c = w1 < 8 ? kZoom[w1] : IDM_ZOOM_IN;
        if (!(ModeWord() & kModePreview) && w1 != 1)
            FrameCommand(IDM_TOGGLE_PREVIEW, 0);
    }
    FrameCommand(c, QuietClose());
    if (!PollProgressCancel()) {
        st.result = kRunStopped;
        return;
    }
    if (c == IDM_TOGGLE_PREVIEW || c == IDM_BROWSE_MODE) {
        RefreshSlot(st);
        st.committed = false;
    }
}

// ---------------------------------------------------------------------------
// Finds and sorts (kinds 9 and 24)

bool IsSortWithKey(const MMSTEP *s) { return s && s->kind == kStepSort && (s->word[1] & 1) && s->key; }

// The find loop while the document waits in find mode for the user's
// request: messages dispatched; false when the run is to stop (a closing
// message, reposted, or a click into a field).
bool WaitForFind(RunState &st) {
    MSG msg{};
    bool closing = false;
    while (ModeWord() & kModeFind) {
        if (!GetMessageA(&msg, HWND(), 0, 0)) {
            PostQuitMessage(int(msg.wParam));
            return false;
        }
        const bool closeCommand =
            msg.message == WM_COMMAND && (LOWORD(msg.wParam) == IDM_FILE_CLOSE || LOWORD(msg.wParam) == IDM_FILE_EXIT ||
                                          LOWORD(msg.wParam) == IDM_DESIGN_MODE);
        if (msg.message == WM_CLOSE || closeCommand ||
            (msg.message == WM_SYSCOMMAND && (msg.wParam & 0xFFF0) == SC_CLOSE)) {
            closing = true;
            break;
        }
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    if (!SetMacroQueueReady(1))
        return false;
    if (closing) {
        PostMessageA(msg.hwnd, msg.message, msg.wParam, msg.lParam);
        return false;
    }
    (void)st;
    return true;
}

void NotFound(RunState &st, int32_t notFound) {
    if (notFound == kMacroNone) {
        ShowMessageById(kMsgNothingFound, MB_ICONSTOP, st.Name());
        st.result = kNothingFound;
    } else if (notFound >= kFirstProcedureNumber) {
        if (IsProcedure(st.join, notFound) && RunProcedure(st, notFound))
            st.result = kRunStopped;
    } else {
        Jump(st, notFound, false);
    }
}

void FindStep(RunState &st, const Macro30 &m) {
    const MMSTEP &s = m.steps[size_t(st.step)];
    const uint16_t op = s.Low(1);
    if ((s.kind == kStepSort && !(s.word[1] & 1)) ||
        (s.kind == kStepFind && (op == kFindNew || op == kFindAgain || op == kFindAll || op == kFindAssistant))) {
        const uint16_t c = s.kind == kStepSort ? IDM_SORT_DIALOG
                           : op == kFindNew    ? IDM_FIND
                           : op == kFindAgain  ? IDM_FIND_STORED
                           : op == kFindAll    ? IDM_SHOW_ALL_RECORDS
                                               : IDM_FIND_ASSISTANT;
        if (c != IDM_SHOW_ALL_RECORDS) {
            CloseCancel(st);
            st.lock.Release();
        }
        if (c == IDM_FIND)
            SetLastFindResult(0);
        FrameCommand(c, QuietClose());
        if (c != IDM_SHOW_ALL_RECORDS && !WaitForFind(st)) {
            st.result = kRunStopped;
            return;
        }
        if (c != IDM_SHOW_ALL_RECORDS) {
            st.lock.Take();
            OpenCancel(st);
        }
        if (!PollProgressCancel()) {
            st.result = kRunStopped;
            return;
        }
        if (c == IDM_FIND && LastFindResult() == kNothingFound) {
            NotFound(st, int16_t(s.Low(2)));
            return;
        }
        RefreshSlot(st);
        st.committed = false;
        return;
    }
    // A sort with a key, a named find or a refresh, each merged with its
    // neighbour where the two make one find.
    const KeyExpression *key = nullptr;
    uint16_t find = kCurrentFind;
    bool refresh = false;
    const bool fromSort = s.kind == kStepSort;
    const MMSTEP *next = st.step + 1 < m.Count() ? &m.steps[size_t(st.step + 1)] : nullptr;
    if (fromSort) {
        key = s.key;
        if (next && next->kind == kStepFind && next->Low(1) == kFindNamed && next->High(1)) {
            ++st.step;
            find = next->High(1);
        } else if (next && next->kind == kStepFind && next->Low(1) == kFindRefresh) {
            ++st.step;
            st.combine = true;
        }
        refresh = st.combine;
    } else if (op == kFindNamed || op == kFindRefresh) {
        find = op == kFindNamed ? s.High(1) : kCurrentFind;
        refresh = op == kFindRefresh;
        if (IsSortWithKey(next)) {
            ++st.step;
            key = next->key;
            refresh = false;
        }
    } else {
        return;
    }
    const int32_t mergedAt = st.step;
    if (!st.committed) {
        const bool held = st.slot && *st.slot && DocRecord() && JoinRecordsEqual(*st.slot, DocRecord(), 1);
        CommitCurrentRecord(1, 0);
        if (held)
            CopyJoinRecordBody(*st.slot, DocRecord());
        st.committed = true;
    }
    const int32_t r = PerformFind(find, key, refresh ? kPerformKeep : 0);
    RefreshViewDisplay();
    if (r != 0 && !fromSort && key && mergedAt > 0)
        --st.step; // the sort step runs again by itself
    if (r == kNothingFound)
        NotFound(st, s.kind == kStepFind ? int16_t(s.Low(2)) : kMacroNone);
    else if (r == kFindNoMemory)
        st.result = kFindNoMemory;
    else if (r == -999)
        st.result = kRunStopped;
    else if (r != 0)
        st.result = kFindFailed;
    else {
        RefreshSlot(st);
        st.committed = false;
    }
}

// ---------------------------------------------------------------------------
// Records (kind 10)

bool CommitOnce(RunState &st) {
    if (st.committed)
        return true;
    st.committed = true;
    return CommitCurrentRecord(1, 0) != 0;
}

void RecordsStep(RunState &st, const MMSTEP &s) {
    const uint16_t op = s.Low(1);
    switch (op) {
    case 510:
    case 520: {
        // The command does not tell whether it moved: the record before is
        // kept to compare.
        AJoinRecord *before = DocRecord() ? AllocJoinRecord(st.join, kJoinRecordKey) : nullptr;
        if (before)
            CopyJoinRecordBody(before, DocRecord());
        FrameCommand(op == 510 ? IDM_NEXT_RECORD : IDM_PREVIOUS_RECORD, 0);
        const bool moved = before && DocRecord() && !JoinRecordsEqual(before, DocRecord(), 1);
        FreeIfSet(before);
        if (!moved) {
            const Macro30 *m = st.Macro();
            st.step = m ? m->Count() - 1 : st.step; // the macro ends here
        }
        break;
    }
    case 530:
        RefreshSlot(st);
        if (st.recordValid) {
            CommitOnce(st);
            if (st.slot && *st.slot)
                DisplayRecord(*st.slot, 0);
        } else if (DocRecord() && !JoinRecordIsEmpty(DocRecord()) && !st.warned) {
            st.warned = true;
            ShowMessageById(kMsgRecordGone, MB_ICONEXCLAMATION, st.Name());
        }
        return;
    case 540:
        if (ModeWord() & kModePreview)
            GoToRecordNumber(int32_t(s.word[0]), 0);
        else
            MoveToRecordNumber(int32_t(s.word[0]));
        break;
    case 550:
        FrameCommand(IDM_FIRST_RECORD, 0);
        break;
    case 560:
        FrameCommand(IDM_LAST_RECORD, 0);
        break;
    case 580:
        FrameCommand(IDM_DELETE_RECORD_DONE, 0);
        break;
    case 570:
    case 590: {
        DocumentData *d = Doc();
        const uint16_t focus = d ? d->focusObject : 0;
        CommitOnce(st);
        if ((d = Doc()) != nullptr)
            d->focusObject = focus;
        const bool go = PollProgressCancel();
        FrameCommand(op == 570 ? IDM_NEW_RECORD : IDM_DUPLICATE_RECORD, 0);
        if (!go || !PollProgressCancel())
            st.result = kRunStopped;
        break;
    }
    default:
        break;
    }
    RefreshSlot(st);
    st.committed = false;
}

// ---------------------------------------------------------------------------
// Message (kind 15) and Run macro (kind 20)

// What a chosen button target does.
void ButtonTarget(RunState &st, int32_t target, int answer) {
    const AMacroArray *array = JoinMacroArray(st.join);
    if (answer != IDCANCEL && target >= 0 && array && target < array->Count()) {
        Jump(st, target, true);
        return;
    }
    if (target == kTargetStop) {
        RequestProgressCancel();
    } else if (IsProcedure(st.join, target)) {
        RunProcedure(st, target);
    }
}

void MessageStep(RunState &st, const MMSTEP &s) {
    std::string text;
    std::string title;
    if (s.text[1] && !FilledText(st, s.Text(1), &text))
        return;
    if (s.text[0] && !FilledText(st, s.Text(0), &title))
        return;
    if (text.size() > kMessageTextMax)
        text.resize(kMessageTextMax);
    CloseCancel(st);
    HWND frame = AppState().mainFrame;
    if (!s.buttons) {
        ShowAppMessageBox(frame, text.c_str(), title.c_str(), MB_ICONINFORMATION, 0);
        OpenCancel(st);
        return;
    }
    const MACMSGEX &b = *s.buttons;
    const bool one = b.caption2.text.empty();
    const int answer =
        RunMessageDialog(frame, text.c_str(), title.c_str(), one ? MB_ICONINFORMATION : (MB_ICONINFORMATION | MB_YESNO),
                         0, b.caption1.text.c_str(), one ? nullptr : b.caption2.text.c_str(), true);
    OpenCancel(st);
    const bool first = one ? answer == IDOK : answer == IDYES;
    ButtonTarget(st, first ? b.target1 : b.target2, answer);
}

// Runs a Run-macro target: action 8440 or 8441 (with return).
void RunTarget(RunState &st, int32_t target, bool withReturn) {
    const AMacroArray *array = JoinMacroArray(st.join);
    if (IsProcedure(st.join, target)) {
        if (RunProcedure(st, target) && !withReturn)
            st.result = kRunStopped;
    } else if (target >= 0 && array && target < array->Count()) {
        Jump(st, target, withReturn);
    } else {
        ShowMessageById(kMsgNoMacro, MB_ICONSTOP);
        st.result = kRunNoMacro;
    }
}

void RunMacroStep(RunState &st, const MMSTEP &s) {
    if (s.High(1) == 0) {
        RunTarget(st, int16_t(s.Low(0)), (s.word[1] & 1) != 0);
        return;
    }
    RefreshSlot(st);
    AJoinRecord *record = st.slot && *st.slot ? *st.slot : DocRecord();
    if (!DocRecord())
        return;
    ExprResult value{};
    if (!s.expression || s.expression->resultType != EXPR_BOOL || EvalFieldFormula(s.expression, record, &value) != 0 ||
        value.type != EXPR_BOOL) {
        ShowMessageById(kMsgBadCondition, MB_ICONSTOP, st.Name());
        st.result = kMsgBadCondition;
        return;
    }
    const bool yes = !value.blank && value.value && *static_cast<const int16_t *>(value.value) != 0;
    const uint16_t action = yes ? s.High(1) : s.Low(1);
    const int32_t target = int16_t(yes ? s.Low(0) : s.High(0));
    switch (action) {
    case kRunAndLeave:
    case kRunAndReturn:
        RunTarget(st, target, action == kRunAndReturn);
        break;
    case kRunStop:
        st.result = kRunStopped;
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------------------
// Set field (kind 23)

void SetFieldStep(RunState &st, const MMSTEP &s) {
    const FieldID field = s.word[0];
    AJoinRecord *current = DocRecord();
    if (!field || !current)
        return;
    const TableID table = FieldTable(field);
    if (table == kTableCalc || table == kTableAlias || !JoinGetField(st.join, field)) {
        if (ShowMessageById(kMsgCannotSet, MB_ICONSTOP | MB_YESNO, st.Name()) == IDNO)
            st.result = kRunSetFieldFailed;
        return;
    }
    RefreshSlot(st);
    st.recordValid = st.recordValid || JoinRecordIsNew(current) || JoinRecordIsEmpty(current);
    if (!st.recordValid) {
        if (!st.warned) {
            st.warned = true;
            ShowMessageById(kMsgRecordGone, MB_ICONEXCLAMATION, st.Name());
        }
        return;
    }
    if (!s.expression) {
        st.result = kRunSetFieldFailed;
        return;
    }
    ExprResult value{};
    std::string text;
    int32_t status = EvalFieldFormula(s.expression, current, &value);
    if (status == 0 && !ExprResultText(value, &text))
        status = kRecordValueNoConvert;
    if (status == 0) {
        if (text.size() > size_t(kFieldTextMax))
            text.resize(size_t(kFieldTextMax));
        int32_t why = 0;
        if (!PrepareFieldChange(current, field, nullptr, nullptr, &why)) {
            status = why ? why : kRecordNotChangeable;
        } else {
            FieldConversion conversion{};
            status = SetRecordFieldValue(current, field, text.c_str(), &conversion, 0);
        }
    }
    if (status == 1) {
        st.result = kRunSetFieldFailed;
    } else if (status != 0) {
        char name[80] = "";
        JoinFieldDisplayName(st.join, field, name, sizeof name, 0); // qualified with two or more tables
        if (ShowMessageById(kMsgStoreFailed, MB_ICONQUESTION | MB_YESNO, st.Name(), name) == IDNO)
            st.result = kRunSetFieldFailed;
        return;
    }
    if (st.slot && *st.slot)
        CopyJoinRecordBody(*st.slot, current);
    if (HWND view = AppState().currentViewWindow)
        InvalidateRect(view, nullptr, TRUE);
}

// ---------------------------------------------------------------------------
// View, Menu switch, Page and Tab (kinds 11, 14, 25, 26)

void ViewStep(RunState &st, const MMSTEP &s) {
    const std::string &name = s.Text(0);
    HGLOBAL view = name.empty() ? HGLOBAL() : FindViewByName(name.c_str());
    if (!view) {
        ShowMessageById(kMsgNoView, MB_ICONSTOP, name.c_str());
        st.result = kRunNoView;
        return;
    }
    const uint16_t op = s.Low(1);
    if (op == 660 || op == 670) {
        if (auto *v = static_cast<ViewData *>(GlobalLock(view))) {
            if (op == 660)
                v->viewFlags &= uint16_t(~kViewHiddenFlag);
            else
                v->viewFlags |= kViewHiddenFlag;
            GlobalUnlock(view);
        }
        RefreshViewTabList();
    } else if (op == 650) {
        CloseCancel(st);
        st.lock.Release();
        SwitchToView(FindViewIndexByName(name.c_str()) + 1, HGLOBAL(), 1);
        st.lock.Take();
        OpenCancel(st);
    }
}

void PageStep(const MMSTEP &s) {
    const ViewData *v = View();
    const uint16_t count = v ? v->pageCount : 1;
    switch (s.Low(1)) {
    case 500:
        GoToFormPage(1);
        break;
    case 510:
        GoToFormPage(count);
        break;
    case 520:
        GoToPreviousFormPage();
        break;
    case 530:
        GoToNextFormPage();
        break;
    case 540:
        GoToFormPage(s.Low(0));
        break;
    default:
        break;
    }
}

void TabStep(RunState &st, const MMSTEP &s) {
    if (ModeWord() & kModePreview)
        return;
    if (!ShowFocusField()) {
        st.result = kRunStopped;
        return;
    }
    const int16_t before = SetMacroQueueEnabled(0);
    // Each move's field starts its edit through posted messages: they are
    // let through (and the cancel window asked) before the next move.
    for (uint32_t i = 0; i < s.word[0]; ++i) {
        TabToNextField();
        if (!PollProgressCancel()) {
            st.result = kRunStopped;
            break;
        }
    }
    st.viewReady = false;
    InvalidateMenuBar(0);
    SetMacroQueueEnabled(before);
}

// Export (kind 8) and Import (kind 12): the record committed first.
void ExchangeStep(RunState &st, const MMSTEP &s) {
    const bool exporting = s.kind == kStepExport;
    if (!CommitCurrentRecord(exporting ? 1 : 0, 2))
        return;
    if (exporting)
        ExportFoundSet(st.join, s.exportSpec, int32_t(s.word[1] & 1));
    else
        ImportRecords(st.join, s.importSpec, 0);
    RefreshViewDisplay();
}

// Menu switch (kind 14): the menu list named by the step, the document's
// before the program's, becomes the view's menu bar.
void MenuSwitchStep(RunState &st, const MMSTEP &s) {
    const std::string &name = s.Text(0);
    const JoinDocumentPart *part = JoinDocument(st.join);
    const auto *own = part ? static_cast<const AMenuListMap *>(part->menuListMap) : nullptr;
    if (!FindMenuList(own, name) && !FindMenuList(GetMenuListMap(), name)) {
        ShowMessageById(kMsgNoMenuList, MB_ICONSTOP, st.Name(), name.c_str());
        return;
    }
    ViewData *v = View();
    if (!v)
        return;
    delete v->menuName;
    v->menuName = new std::string(name);
    InvalidateMenuBar(0);
}

// ---------------------------------------------------------------------------
// Keys (kind 28)

using SendKeysEntry = int32_t (*)(const char *keys, HINSTANCE instance, int32_t reserved, HACCEL accelerators);

void KeysStep(RunState &st, const MMSTEP &s) {
    if (!s.text[0])
        return;
    std::set<std::string> names;
    const std::unique_ptr<AMacroString> expanded = ExpandNamedTexts(st.join, s.Text(0), &names, nullptr);
    if (!expanded || expanded->text.empty())
        return;
    const std::string &keys = expanded->text;
    // By its plain name: the loader looks beside the program only, never in
    // the current directory (which an Open step may have changed).
    HMODULE module = LoadLibraryA("zvssndky.so");
    if (!module)
        return;
    // The keys go to the field being edited, else the view window; the
    // frame the cancel window disabled takes them meanwhile.
    HWND frame = AppState().mainFrame;
    const bool disabled = frame && !IsWindowEnabled(frame);
    if (disabled)
        EnableWindow(frame, TRUE);
    const DocumentData *d = Doc();
    HWND target =
        d && d->focusEditWindow && IsWindow(d->focusEditWindow) ? d->focusEditWindow : AppState().currentViewWindow;
    if (target)
        SetFocus(target);
    if (auto entry = reinterpret_cast<SendKeysEntry>(GetProcAddress(module, "SendKeys")))
        entry(keys.c_str(), AppState().programInstance, 0, AppState().normalAccelerators);
    if (disabled)
        EnableWindow(frame, FALSE);
    FreeLibrary(module);
}

// ---------------------------------------------------------------------------
// Delete (kind 2), Open (kind 17), Print (kind 19), Save (kind 21)

std::string DocumentFolder(AJoin *join) {
    ADocumentFile *doc = FindOpenDocument(join);
    if (!doc || doc->path.empty())
        return {};
    return std::filesystem::path(doc->path).parent_path().string();
}

bool InFolder(const std::string &file, const std::string &folder) {
    if (folder.empty())
        return false;
    std::error_code error;
    const auto a = std::filesystem::weakly_canonical(std::filesystem::path(file).parent_path(), error);
    const auto b = std::filesystem::weakly_canonical(folder, error);
    return !error && a == b;
}

bool HasDocumentExtension(const std::string &name) {
    const std::string ext = LoadTextString(kTextDocumentExtension);
    return name.size() >= 5 && !ext.empty() && name.size() > ext.size() &&
           strcasecmp(name.c_str() + name.size() - ext.size(), ext.c_str()) == 0;
}

void DeleteFileStep(RunState &st, const MMSTEP &s) {
    if (!s.text[0] || !DocRecord())
        return;
    std::string name;
    if (!FilledText(st, s.Text(0), &name))
        return;
    const bool quiet = (s.word[1] & 4) != 0;
    OFSTRUCT of{};
    // Whether it exists, even while another holds it.
    if (GetFileAttributesA(name.c_str()) == INVALID_FILE_ATTRIBUTES) {
        if (!quiet)
            ShowMessageById(kMsgFileMissing, MB_ICONEXCLAMATION, st.Name(), name.c_str());
        return;
    }
    const HFILE h = OpenFile(name.c_str(), &of, OF_READ | OF_SHARE_EXCLUSIVE);
    if (h == HFILE_ERROR) {
        if (!quiet)
            ShowMessageById(kMsgFileLocked, MB_ICONEXCLAMATION, st.Name(), name.c_str());
        return;
    }
    _lclose(h);
    // A file outside the document's own folder is never deleted unasked.
    if (!quiet || !InFolder(name, DocumentFolder(st.join))) {
        const int answer = ShowMessageById(kMsgDeleteFile, MB_YESNOCANCEL, name.c_str());
        if (answer == IDCANCEL)
            st.result = kRunStopped;
        if (answer != IDYES)
            return;
    }
    if (OpenFile(name.c_str(), &of, OF_DELETE) == HFILE_ERROR && !quiet)
        ShowMessageById(kMsgDeleteFailed, MB_ICONEXCLAMATION, st.Name(), name.c_str());
}

void OpenStep(RunState &st, const MMSTEP &s) {
    if (!(s.word[1] & 1) || s.Text(0).empty()) {
        FrameCommand(IDM_FILE_OPEN, 0);
        return;
    }
    std::string text;
    if (!FilledText(st, s.Text(0), &text))
        return;
    const std::string folder = DocumentFolder(st.join);
    if (!folder.empty())
        SetCurrentDirectoryA(folder.c_str());
    text.erase(0, text.find_first_not_of(' '));
    const size_t blank = text.find(' ');
    const std::string program = blank == std::string::npos ? text : text.substr(0, blank);
    std::string args = blank == std::string::npos ? std::string() : text.substr(blank + 1);
    args.erase(0, args.find_first_not_of(' '));
    if (args.empty() && HasDocumentExtension(program)) {
        // The program's own documents open without asking from the document's
        // own folder; one anywhere else opens only when the user says so.
        std::filesystem::path path(program);
        if (path.is_relative() && !folder.empty())
            path = std::filesystem::path(folder) / path;
        if (!InFolder(path.string(), folder)) {
            CloseCancel(st);
            const int answer = ShowMessageById(kMsgStartProgram, MB_ICONQUESTION | MB_YESNO, program.c_str());
            OpenCancel(st);
            if (answer != IDYES)
                return;
        }
        if (AppState().mainFrame)
            SendMessageA(AppState().mainFrame, kMsgOpenDocument, 0, reinterpret_cast<LPARAM>(program.c_str()));
        return;
    }
    if (program.empty())
        return;
    CloseCancel(st);
    const int answer = ShowMessageById(kMsgStartProgram, MB_ICONQUESTION | MB_YESNO, program.c_str());
    OpenCancel(st);
    if (answer != IDYES)
        return;
    if (args.empty()) {
        ShellExecuteA(AppState().mainFrame, "open", program.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
        return;
    }
    // No shell: the program gets the rest of the text as its arguments.
    std::vector<char> line(text.begin(), text.end());
    line.push_back('\0');
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (CreateProcessA(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                       &process)) {
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
}

// A Print step with a stored set-up prints the current view without the
// dialog; without one the print dialog asks.
HGLOBAL BlockWithBytes(const std::vector<uint8_t> &bytes) {
    if (bytes.empty())
        return HGLOBAL();
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    if (void *at = block ? GlobalLock(block) : nullptr) {
        std::memcpy(at, bytes.data(), bytes.size());
        GlobalUnlock(block);
    }
    return block;
}

void PrintStep(RunState &st, const MMSTEP &s) {
    HWND view = AppState().currentViewWindow;
    if (!(s.word[1] & 1) || !s.print || !view || !IsWindow(view)) {
        CloseCancel(st);
        FrameCommand(IDM_FILE_PRINT_2, QuietClose());
        OpenCancel(st);
        return;
    }
    const PrintSetupBlock &setup = *s.print;
    PRINTDLGA pd{};
    pd.lStructSize = PRINTDLG_SIZE_32;
    pd.hwndOwner = AppState().mainFrame;
    pd.Flags = setup.flags;
    pd.nFromPage = setup.fromPage;
    pd.nToPage = setup.toPage;
    pd.nMinPage = setup.minPage;
    pd.nMaxPage = setup.maxPage;
    pd.nCopies = setup.copies;
    pd.hDevMode = BlockWithBytes(setup.devMode);
    pd.hDevNames = BlockWithBytes(setup.devNames);
    if ((setup.flags & kPrintToFile) && !setup.fileName.empty())
        pd.lCustData = LPARAM(setup.fileName.c_str());
    const uint8_t modified = st.join ? st.join->changed : 0;
    // A form over several pages prints all of them; a range chosen before
    // comes back afterwards.
    const ViewData *v = View();
    const bool pages = v && (v->viewFlags & kViewMultiPageBit) && v->pageCount >= 2;
    int32_t first = 0, last = 0;
    GetFormPageRange(&first, &last);
    if (pages)
        SetFormPageRange(1, v->pageCount);
    PrintDocument(view, 0, &pd);
    if (pages && first != 0)
        SetFormPageRange(first, last);
    if (st.join)
        st.join->changed = modified;
    if (pd.hDevMode)
        GlobalFree(pd.hDevMode);
    if (pd.hDevNames)
        GlobalFree(pd.hDevNames);
}

// ---------------------------------------------------------------------------

void RunStep(RunState &st, const Macro30 &m) {
    const MMSTEP &s = m.steps[size_t(st.step)];
    switch (s.kind) {
    case kStepBrowse:
    case kStepClose:
    case kStepEdit:
    case kStepEnter:
    case kStepExit:
    case kStepSpellCheck:
    case kStepPreview:
    case kStepZoom:
        MenuStep(st, s);
        break;
    case kStepDelete:
        if ((s.word[1] & 3) == 2)
            DeleteFileStep(st, s);
        else if ((s.word[1] & 3) == 1)
            ConfirmDeleteFoundSet(AppState().mainFrame, int((s.word[1] >> 2) & 1));
        else if ((ModeWord() & kModeFind) || (DocRecord() && JoinRecordIsNew(DocRecord())))
            SendMessageA(AppState().mainFrame, WM_CHAR, 27, 0);
        else
            FrameCommand(IDM_DELETE_RECORD, LPARAM((s.word[1] >> 2) & 1));
        break;
    case kStepDial:
        if (RunnerHooks().dialNumber && DocRecord()) {
            char number[kFieldTextMax + 1] = {};
            if (GetFieldText(number, sizeof number, s.word[0], 0, DocRecord()) >= 0)
                RunnerHooks().dialNumber(number);
        }
        break;
    case kStepMail:
        // Steps hold no routing record, so only the options go; asked for
        // interactively (options 0), the dialogs are not under the cancel
        // window.
        if (RunnerHooks().mailCurrentView) {
            uint32_t options = s.word[1];
            const bool interactive = options == 0;
            if (interactive)
                CloseCancel(st);
            RunnerHooks().mailCurrentView(&options);
            if (interactive)
                OpenCancel(st);
        }
        break;
    case kStepReplicate:
        if (s.Low(2) && !s.Text(0).empty() && !s.Text(1).empty()) {
            if (RunnerHooks().runReplication)
                RunnerHooks().runReplication(uint16_t(s.Low(2) & ~0x4000), s.Text(0).c_str(), s.Text(1).c_str());
        } else if (RunnerHooks().runGroupwareCommand) {
            CloseCancel(st);
            RunnerHooks().runGroupwareCommand();
            OpenCancel(st);
        }
        break;
    case kStepExport:
    case kStepImport:
        ExchangeStep(st, s);
        break;
    case kStepMenuSwitch:
        MenuSwitchStep(st, s);
        break;
    case kStepFind:
    case kStepSort:
        FindStep(st, m);
        break;
    case kStepRecords:
        RecordsStep(st, s);
        break;
    case kStepView:
        ViewStep(st, s);
        break;
    case kStepMessage:
        MessageStep(st, s);
        break;
    case kStepOpen:
        OpenStep(st, s);
        break;
    case kStepPrint:
        PrintStep(st, s);
        break;
    case kStepRunMacro:
        RunMacroStep(st, s);
        break;
    case kStepSave:
        CloseCancel(st);
        FrameCommand(s.word[1] ? IDM_FILE_SAVE_AS : IDM_FILE_SAVE, QuietClose());
        OpenCancel(st);
        break;
    case kStepSetField:
        SetFieldStep(st, s);
        break;
    case kStepPage:
        PageStep(s);
        break;
    case kStepTab:
        TabStep(st, s);
        break;
    case kStepKeys:
        KeysStep(st, s);
        break;
    default:
        break;
    }
}

// Whether the pending field edit needs ending before the step.
bool NeedsViewReady(const MMSTEP &s) {
    switch (s.kind) {
    case kStepEmpty:
    case kStepEdit:
    case kStepKeys:
        return false;
    case kStepDelete:
        return (s.word[1] & 3) != 0;
    case kStepRecords:
        return s.Low(1) != 570;
    default:
        return true;
    }
}

bool ReleasesLock(int16_t kind) {
    return kind == kStepDelete || kind == kStepMail || kind == kStepMessage || kind == kStepPrint || kind == kStepTab;
}

int32_t g_runDepth = 0;

} // namespace

bool MacroRunActive() { return g_runDepth > 0; }

bool PollProgressCancel() { return PumpProgressWindowMessages() != 0 && !ProgressCancelRequested(); }

MacroRunnerHooks &RunnerHooks() {
    static MacroRunnerHooks hooks;
    return hooks;
}

uint16_t MacroStepCommand(int16_t kind) {
    HMODULE module = AppState().languageModule;
    HRSRC found = module ? FindResourceA(module, MAKEINTRESOURCEA(IDR_MACRO_COMMANDS), RT_RCDATA) : HRSRC();
    if (!found)
        return 0;
    const auto *data = static_cast<const uint8_t *>(LockResource(LoadResource(module, found)));
    const uint32_t size = SizeofResource(module, found);
    for (uint32_t at = 0; data && at + 4 <= size; at += 4) {
        uint16_t code = 0;
        uint16_t command = 0;
        std::memcpy(&code, data + at, 2);
        std::memcpy(&command, data + at + 2, 2);
        if (code == kStepCodeBase + kind)
            return command;
    }
    return 0;
}

int32_t RunMacroSteps(AJoin *join, const Macro30 *macro, AJoinRecord **slot) {
    const AMacroArray *array = JoinMacroArray(join);
    const int32_t number = IndexOfMacro(array, macro);
    if (number < 0)
        return kRunNoMacro;
    // A run while the recorder records is itself recorded, as a Run step.
    if (RunnerHooks().isRecording && RunnerHooks().recordEvent && RunnerHooks().isRecording())
        RunnerHooks().recordEvent(16, uintptr_t(number), 0);
    struct Depth {
        Depth() { ++g_runDepth; }
        ~Depth() { --g_runDepth; }
    } depth;
    RunState st;
    st.join = join;
    st.current = number;
    st.slot = slot;
    DocumentData *startDoc = Doc();
    OpenCancel(st);
    if (slot && *slot)
        st.recordValid = RereadCurrentRecord(*slot) != 0;
    for (;;) {
        const Macro30 *m = st.Macro();
        while (m && st.step < m->Count() && st.result == 0) {
            const MMSTEP &s = m->steps[size_t(st.step)];
            if (!PollProgressCancel()) {
                st.result = kRunStopped;
                break;
            }
            if (!st.viewReady && NeedsViewReady(s)) {
                if (!ShowFocusField()) {
                    st.result = kRunStopped;
                    break;
                }
                st.viewReady = true;
                if (AppState().activeViewWindow)
                    ActivateDocumentWindow(AppState().activeViewWindow);
            }
            const bool dialog = ReleasesLock(s.kind);
            if (dialog)
                st.lock.Release();
            RunStep(st, *m);
            if (dialog && st.result == 0)
                st.lock.Take();
            ++st.step;
            m = st.Macro();
        }
        if (st.result != 0 || !m)
            break;
        // The end of the current macro: a return point or a queued request
        // at the head of the run queue goes on.
        AMacroArray *queueOwner = JoinMacroArray(join);
        if (!queueOwner || queueOwner->queue.empty())
            break;
        MacroRunRequest *head = queueOwner->queue.front();
        queueOwner->queue.pop_front();
        const Macro30 *next = queueOwner->At(head->number);
        if (next && head->start >= 0 && head->start < next->Count()) {
            st.current = head->number;
            st.step = head->start;
        }
        delete head;
        if (!next)
            continue;
    }
    st.lock.Release();
    CloseCancel(st);
    if (st.result == kRunSetFieldFailed)
        RefreshViewDisplay();
    if (DocumentData *d = Doc(); d && d == startDoc)
        d->modeWord &= uint16_t(~kModeNoMacroRecording);
    return st.result;
}

int32_t RunMacroNumber(AJoin *join, int32_t n, AJoinRecord *record) {
    if (ModeWord() & (kModeDesign | kModeFind))
        return 0;
    const AMacroArray *array = JoinMacroArray(join);
    if (array && n >= 0 && n < array->Count()) {
        AJoinRecord *slot = nullptr;
        if (record && (slot = AllocJoinRecord(join, kJoinRecordFull)) != nullptr)
            CopyJoinRecordBody(slot, record);
        const int32_t result = RunMacroSteps(join, array->macros[size_t(n)], &slot);
        FreeIfSet(slot);
        return result;
    }
    if (IsProcedure(join, n))
        return RunScriptProcedure(
            join, GetDocumentScripts(join, false)->procedures[size_t(n - kFirstProcedureNumber)].c_str());
    return kRunNoMacro;
}

void InstallMacroRunner() { SetMacroRunner(RunMacroNumber); }
