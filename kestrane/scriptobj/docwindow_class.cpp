// The DocWindow script class (document_classes.h).
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "kestrane/chrome/action_bar.h"
#include "kestrane/chrome/button_bar.h"
#include "kestrane/chrome/status_bar.h"
#include "kestrane/dbcore/docfile/docfile.h"
#include "kestrane/dbcore/found_set.h"
#include "kestrane/find/findsort_state.h"
#include "kestrane/find/perform_find.h"
#include "kestrane/find/stored_finds.h"
#include "kestrane/formview/focusfield.h"
#include "kestrane/formview/recordview.h"
#include "kestrane/formview/tabmove.h"
#include "kestrane/macro/scripthost/document_trust.h"
#include "kestrane/macro/scripthost/interpreter_host.h"
#include "kestrane/macro/scripthost/object_registry.h"
#include "kestrane/macro/scripthost/scripthost.h"
#include "kestrane/res/kestrane_commands.h"
#include "kestrane/scriptobj/document_classes.h"
#include "platform/kernel/locked_block.h"
#include "kestrane/scriptobj/script_cells.h"
#include "kestrane/scriptobj/request_classes.h"
#include "kestrane/scriptobj/view_context.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/messages.h"
#include "kestrane/shell/resources.h"
#include "kestrane/viewsvc/current.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/hooks.h"
#include "kestrane/viewsvc/print.h"
#include "kestrane/res/kestrane_ids.h"
#include "kestrane/winmgr/app.h"
#include "kestrane/winmgr/docopen.h"
#include "platform/base/lstr.h"
#include "platform/kernel/file.h"
#include "platform/kernel/memory.h"
#include "platform/user/commdlg.h"
#include "platform/user/user.h"
#include "platform/user/window.h"

namespace {

// Properties.
enum : int32_t {
    kActiveViewProperty = 55500,
    kDocumentProperty = 55501,
    kParentProperty = 55502,
    kRedrawProperty = 55503,
    kVisibleProperty = 55504,
    kNamedFindSort = 55505,
    kCurrentRecord = 55506,
    kNumRecordsFound = 55507,
    kIconBarVisible = 55508,
    kActionBarVisible = 55509,
    kViewTabVisible = 55510,
    kStatusBarVisible = 55511,
    kCurrentFindProperty = 55512,
    kCurrentSortProperty = 55513,
};

// Methods.
enum : uint32_t {
    kFirstRecord = ZS_METHOD_FLAG | 55501,
    kLastRecord = ZS_METHOD_FLAG | 55502,
    kNextRecord = ZS_METHOD_FLAG | 55503,
    kPrevRecord = ZS_METHOD_FLAG | 55504,
    kFillField = ZS_METHOD_FLAG | 55505,
    kTabPrev = ZS_METHOD_FLAG | 55506,
    kTabNext = ZS_METHOD_FLAG | 55507,
    kRepaint = ZS_METHOD_FLAG | 55508,
    kCopyView = ZS_METHOD_FLAG | 55509,
    kNewRecord = ZS_METHOD_FLAG | 55510,
    kDeleteRecord = ZS_METHOD_FLAG | 55511,
    kDuplicateRecord = ZS_METHOD_FLAG | 55512,
    kHideRecord = ZS_METHOD_FLAG | 55513,
    kDeleteFoundSet = ZS_METHOD_FLAG | 55514,
    kRefresh = ZS_METHOD_FLAG | 55515,
    kFindSort = ZS_METHOD_FLAG | 55516,
    kPrint = ZS_METHOD_FLAG | 55517,
    kPrintPreview = ZS_METHOD_FLAG | 55518,
    kBrowse = ZS_METHOD_FLAG | 55519,
    kZoom = ZS_METHOD_FLAG | 55520,
    kGoToRecord = ZS_METHOD_FLAG | 55521,
    kFindAll = ZS_METHOD_FLAG | 55522,
    kUnSort = ZS_METHOD_FLAG | 55523,
    kDeleteFile = ZS_METHOD_FLAG | 55524,
    kCut = ZS_METHOD_FLAG | 55525,
    kCopy = ZS_METHOD_FLAG | 55526,
    kPaste = ZS_METHOD_FLAG | 55527,
    kSelectAll = ZS_METHOD_FLAG | 55528,
    kTabTo = ZS_METHOD_FLAG | 55529,
    kReplicate = ZS_METHOD_FLAG | 55530,
    kSaveChanges = ZS_METHOD_FLAG | 55531,
    kCountRecords = ZS_METHOD_FLAG | 55532,
};

// The join's icon-bar flag in its option word (the status bar's is
// kJoinStatusBarShown).
constexpr uint16_t kIconBarsShown = 0x0080;
constexpr uint16_t kViewTabsHidden = 0x0100;
constexpr uint8_t kActionBarShown = 0x02;

// CountRecords of the main table rather than of the found set.
constexpr int32_t kCountTableRecords = 0x3F100230;
constexpr int16_t kTrue = -1;
constexpr char kWindowBaseName[] = "DocumentWindow";
constexpr size_t kWindowNameMax = 25;
constexpr int kMaxWindowNumber = 9999;
constexpr size_t kExtensionLength = 4;

// CopyView's choices: the current view rather than the document, and the
// four kinds of data (their option values 1-4).
constexpr int32_t kCopyCurrentView = 0x3F100228;
constexpr int32_t kCopyDataFirst = 0x3F100223;
constexpr int32_t kCopyDataLast = 0x3F100226;
constexpr uint16_t kCopyViewOption = 0x8000;
// Print's From: every page, or the current record.
constexpr int32_t kPrintAllPages = 0x3F0000F0;
constexpr int32_t kPrintCurrentRecord = 0x3F0000F1;
constexpr WORD kPrintLastPage = 0x7FFF;
// Replicate's option bits.
constexpr uint32_t kReplicateReadMarks = 0x200;
constexpr uint32_t kReplicateReceive = 0x1;
constexpr uint32_t kReplicateSend = 0x2;
constexpr uint32_t kReplicateNoTemplates = 0x400;
// The status pane control whose notification 1 follows a tab move.
constexpr UINT kStatusPaneControl = 1540;

// Zoom in preview: the percentages and their commands.
struct ZoomStep {
    int16_t percent;
    UINT command;
};
constexpr ZoomStep kZoomSteps[] = {{25, 4355}, {50, 4354}, {75, 4353}, {85, 4352}, {100, 4327}, {200, 4350}};

// The view context, saved when made and restored when it goes: every way
// out of a member puts the document current before it back.
class ContextBracket {
  public:
    ContextBracket() { SaveViewContext(&context_); }
    ~ContextBracket() { RestoreViewContext(&context_); }
    ContextBracket(const ContextBracket &) = delete;
    ContextBracket &operator=(const ContextBracket &) = delete;

  private:
    ScriptViewContext context_{};
};

// Makes window the current document window and the active view window.
void MakeWindowCurrent(HWND window) {
    ReleaseCurrentDocument();
    ActivateDocumentWindow(window);
    AppState().activeViewWindow = AppState().currentViewWindow;
}

// The main frame's command, with the frame's child of that id (or the
// value given) as the second word.
void FrameCommand(UINT command) { SendMenuCommand(AppState().mainFrame, command); }
void FrameCommand(UINT command, LPARAM value) {
    SendMessageA(AppState().mainFrame, WM_COMMAND, WPARAM(command), value);
}

bool IsTrue(const ZsValue *value) { return value && ScriptCellNumber(value) == kTrue; }

uint16_t ModeWord() {
    DocumentData *d = Doc();
    return d ? d->modeWord : 0;
}

AFoundSet *CurrentFoundSet() {
    DocumentData *d = Doc();
    return d ? static_cast<AFoundSet *>(d->foundSet) : nullptr;
}

std::string FileNameOf(const std::string &path) {
    size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

// ---- The object ----------------------------------------------------------

int32_t ADocWindowScriptObject::GetName(char *buffer) {
    if (!buffer)
        return 0;
    std::snprintf(buffer, kScriptObjectNameBuffer, "%s", name_.c_str());
    return int32_t(std::strlen(buffer));
}

void *ADocWindowScriptObject::GetJoin() {
    kst::Locked<DocumentData> d(data_);
    return d ? d->join : nullptr;
}

void ADocWindowScriptObject::Describe(ScriptObjectDescription *out) { DescribeAs(out, kScriptClassDocWindow); }

ScriptObjectNode *ADocWindowScriptObject::GetParent() {
    if (parent)
        return parent;
    void *join = GetJoin();
    return join ? FindScriptObject(join) : nullptr;
}

HWND ADocWindowScriptObject::MethodWindow() {
    HWND frame = ::GetParent(window_);
    return frame && ::GetParent(frame) == AppState().mdiClient ? frame : window_;
}

int32_t ADocWindowScriptObject::AttachToParent() {
    if (parent)
        return 0;
    if (void *join = GetJoin())
        parent = FindScriptObject(join);
    AScriptObject::AttachToParent();
    return 1;
}

int16_t ADocWindowScriptObject::HandleEngineMessage(void *engine, uint16_t message, ZsValue *cell, void *record) {
    if (RouteMemberMessage(
            message, record, [this](int32_t id, ZsValue *result) { GetProperty(id, result); },
            [this](int32_t id, const ZsValue *value) { SetProperty(id, value); },
            [this](ZsCallRecord *call) { return CallMethod(call); }))
        return 0;
    return AWindowScriptObject::HandleEngineMessage(engine, message, cell, record);
}

// ---- Properties ------------------------------------------------------------

void ADocWindowScriptObject::GetProperty(int32_t id, ZsValue *result) {
    kst::Locked<DocumentData> d(data_);
    AJoin *join = d ? d->join : nullptr;
    switch (id) {
    case kActiveViewProperty:
        if (d && d->currentView)
            FindScriptObjectValue(ScriptHandleKey(d->currentView.Value()), result);
        break;
    case kDocumentProperty:
    case kParentProperty:
        SetScriptObject(result, join ? FindScriptObject(join) : nullptr);
        break;
    case kRedrawProperty:
        SetScriptInteger(result, redraw_ ? kTrue : 0);
        break;
    case kVisibleProperty:
        SetScriptInteger(result, IsWindowVisible(window_) ? kTrue : 0);
        break;
    case kNamedFindSort: {
        // The find the found set was made by, when it has a name.
        FindSortState *state = nullptr;
        if (d && d->foundSet)
            state = FindSortStateOf(static_cast<AFoundSet *>(d->foundSet), false);
        const StoredFind *find = state && state->foundFind ? JoinStoredFind(join, state->foundFind) : nullptr;
        SetScriptText(result, find && find->name[0] ? find->name : LoadTextString(kReservedFindNameString).c_str());
        break;
    }
    case kCurrentRecord:
        SetScriptLong(result, d ? d->shownRecordNumber : 0);
        break;
    case kNumRecordsFound: {
        ContextBracket bracket;
        MakeWindowCurrent(window_);
        int32_t count = 0;
        if (AFoundSet *set = CurrentFoundSet()) {
            GetTableRecordCount(set, &count, 0);
            GetFoundSetCount(set, &count, 0);
        }
        SetScriptLong(result, count);
        break;
    }
    case kIconBarVisible:
        SetScriptInteger(result, join && (join->optionWord & kIconBarsShown) ? kTrue : 0);
        break;
    case kActionBarVisible:
        SetScriptInteger(result, join && (join->optionByte & kActionBarShown) ? kTrue : 0);
        break;
    case kViewTabVisible:
        SetScriptInteger(result, join && !(join->optionWord & kViewTabsHidden) ? kTrue : 0);
        break;
    case kStatusBarVisible:
        SetScriptInteger(result, join && (join->optionWord & kJoinStatusBarShown) ? kTrue : 0);
        break;
    case kCurrentSortProperty: {
        ContextBracket bracket;
        MakeWindowCurrent(window_);
        if (ASortScriptObject *sort = CurrentSortObject())
            sort->StoreReference(result);
        break;
    }
    case kCurrentFindProperty: {
        ContextBracket bracket;
        MakeWindowCurrent(window_);
        if (AFindScriptObject *find = CurrentFindObject())
            find->StoreReference(result);
        break;
    }
    default: {
        ZsPropertyRecord property{result, id, nullptr};
        AWindowScriptObject::HandleEngineMessage(nullptr, ZS_MSG_PROP_GET, nullptr, &property);
        break;
    }
    }
}

void ADocWindowScriptObject::SetProperty(int32_t id, const ZsValue *value) {
    const ZsValue *given = value && (value->type & ZS_TYPE_BYREF) ? value->value.target : value;
    switch (id) {
    case kActiveViewProperty:
        SetActiveViewFromScript(given);
        break;
    case kRedrawProperty:
        if (IsWindow(window_)) {
            redraw_ = ScriptCellNumber(given) != 0;
            SendMessageA(window_, WM_SETREDRAW, WPARAM(redraw_), 0);
        }
        break;
    case kVisibleProperty:
        ShowWindow(window_, ScriptCellNumber(given) ? SW_SHOW : SW_HIDE);
        break;
    case kCurrentRecord: {
        const int32_t n = ScriptCellNumber(given);
        if (n < 1) {
            RaiseScriptError(kScriptErrorBadValue);
            break;
        }
        ContextBracket bracket;
        MakeWindowCurrent(window_);
        MoveToRecordNumber(n);
        break;
    }
    case kNamedFindSort:
        SetNamedFind(ScriptCellText(given).substr(0, kScriptNameLimit));
        break;
    case kIconBarVisible:
    case kActionBarVisible:
    case kViewTabVisible:
    case kStatusBarVisible:
        SetBar(id, ScriptCellNumber(given) != 0);
        break;
    default: {
        ZsPropertyRecord property{const_cast<ZsValue *>(value), id, nullptr};
        AWindowScriptObject::HandleEngineMessage(nullptr, ZS_MSG_PROP_SET, nullptr, &property);
        break;
    }
    }
}

void ADocWindowScriptObject::SetNamedFind(const std::string &name) {
    ContextBracket bracket;
    MakeWindowCurrent(window_);
    std::string run = name;
    if (name == LoadTextString(kReservedFindNameString)) {
        // "All Records" stands for the find the found set was made by, when
        // there is one; with none nothing runs.
        DocumentData *d = Doc();
        FindSortState *state =
            d && d->foundSet ? FindSortStateOf(static_cast<AFoundSet *>(d->foundSet), false) : nullptr;
        if (!state || !state->foundFind)
            return;
        run = LoadTextString(kCurrentFindNameString);
    }
    if (RunNamedFind(run.c_str()) != 0)
        RaiseScriptError(kScriptErrorNoFind);
}

void ADocWindowScriptObject::SetBar(int32_t id, bool shown) {
    kst::Locked<DocumentData> d(data_);
    AJoin *join = d ? d->join : nullptr;
    if (!join)
        return;
    const bool current = join == AppState().currentJoin;
    const ViewServiceHooks &v = ViewServices();
    switch (id) {
    case kIconBarVisible:
        join->optionWord = shown ? join->optionWord | kIconBarsShown : join->optionWord & ~kIconBarsShown;
        break;
    case kActionBarVisible:
        // The bar itself, when the frame has one, says whether it shows.
        if (current &&
            shown != (MainActionBar() ? MainActionBar()->IsVisible() : (join->optionByte & kActionBarShown) != 0))
            ShowActionBar(shown ? 1 : 0);
        join->optionByte = uint8_t(shown ? join->optionByte | kActionBarShown : join->optionByte & ~kActionBarShown);
        break;
    case kViewTabVisible:
        if (current && shown == ((join->optionWord & kViewTabsHidden) != 0)) {
            if (HWND view = AppState().activeViewWindow) {
                RECT r{};
                GetClientRect(view, &r);
                PostMessageA(view, WM_SIZE, 0, MAKELPARAM(r.right - r.left, r.bottom - r.top));
                InvalidateRect(view, nullptr, TRUE);
            }
        }
        join->optionWord = shown ? join->optionWord & ~kViewTabsHidden : join->optionWord | kViewTabsHidden;
        if (v.requestCommandStateUpdate)
            v.requestCommandStateUpdate();
        break;
    case kStatusBarVisible:
        if (v.isStatusBarMissing && v.isStatusBarMissing() && v.createStatusBar)
            v.createStatusBar();
        if (current && shown != (ShowStatusBar(-1) != 0))
            ShowStatusBar(shown ? 1 : 0);
        join->optionWord = shown ? join->optionWord | kJoinStatusBarShown : join->optionWord & ~kJoinStatusBarShown;
        break;
    default:
        break;
    }
}

// ---- Methods -----------------------------------------------------------------

bool ADocWindowScriptObject::CallMethod(ZsCallRecord *call) {
    ContextBracket bracket;
    MakeWindowCurrent(window_);
    ZsValue *result = ScriptResultCell(call);
    switch (call->method) {
    case kFirstRecord:
        FrameCommand(IDM_FIRST_RECORD);
        break;
    case kLastRecord:
        FrameCommand(IDM_LAST_RECORD);
        break;
    case kNextRecord:
        FrameCommand(IDM_NEXT_RECORD);
        break;
    case kPrevRecord:
        FrameCommand(IDM_PREVIOUS_RECORD);
        break;
    case kNewRecord:
        FrameCommand(IDM_NEW_RECORD);
        break;
    case kDuplicateRecord:
        FrameCommand(IDM_DUPLICATE_RECORD);
        break;
    case kHideRecord:
        FrameCommand(IDM_DELETE_RECORD_DONE);
        break;
    case kRefresh:
        FrameCommand(IDM_REFRESH_DATA);
        break;
    case kCut:
        FrameCommand(IDM_CUT, 0);
        break;
    case kCopy:
        FrameCommand(IDM_COPY, 0);
        break;
    case kPaste:
        FrameCommand(IDM_PASTE, 0);
        break;
    case kSelectAll:
        FrameCommand(IDM_SELECT_ALL, 0);
        break;
    case kSaveChanges:
        FrameCommand(IDM_FILE_SAVE, 0);
        break;
    case kFillField:
        FillField(call);
        break;
    case kTabPrev:
    case kTabNext:
        if (ModeWord() & (kModeRecordsShown | kModeFind)) {
            if (call->method == kTabNext)
                TabToNextField();
            else
                TabToPreviousField();
            GetApplication()->RequestPaletteRefresh();
            if (ViewServices().requestMenuBarRebuild)
                ViewServices().requestMenuBarRebuild();
        }
        break;
    case kRepaint:
        if (HWND host = GetViewHostWindow(window_))
            InvalidateRect(host, nullptr, TRUE);
        break;
    case kDeleteRecord:
        FrameCommand(IDM_DELETE_RECORD, IsTrue(ScriptArgument(call, 1)) ? 1 : 0);
        break;
    case kDeleteFoundSet:
        // The record layer asks when its second value is 0: it asks unless
        // NoConfirmation is TRUE.
        ConfirmDeleteFoundSet(window_, IsTrue(ScriptArgument(call, 1)) ? 1 : 0);
        break;
    case kPrintPreview:
        FrameCommand(IDM_TOGGLE_PREVIEW, 0);
        SetScriptInteger(result, (ModeWord() & kModePreview) ? kTrue : 0);
        break;
    case kBrowse:
        FrameCommand(IDM_BROWSE_MODE, 0);
        SetScriptInteger(result, (ModeWord() & kModeRecordsShown) && !(ModeWord() & kModePreview) ? kTrue : 0);
        break;
    case kZoom: {
        SetScriptInteger(result, 0);
        if (!(ModeWord() & kModePreview))
            break;
        const auto percent = int16_t(ScriptCellNumber(ScriptArgument(call, 1)));
        for (const ZoomStep &step : kZoomSteps) {
            if (step.percent == percent) {
                FrameCommand(step.command, LPARAM(AppState().quietClose));
                SetScriptInteger(result, kTrue);
            }
        }
        break;
    }
    case kGoToRecord: {
        const int32_t n = ScriptCellNumber(ScriptArgument(call, 1));
        const int moved = (ModeWord() & kModePreview) ? GoToRecordNumber(n, 0) : MoveToRecordNumber(n);
        SetScriptInteger(result, moved ? kTrue : 0);
        break;
    }
    case kFindAll:
    case kUnSort:
        ShowAllRecords(call->method == kUnSort);
        break;
    case kDeleteFile:
        DeleteFile(call);
        break;
    case kCountRecords: {
        int32_t count = 0;
        if (AFoundSet *set = CurrentFoundSet()) {
            if (ScriptArgumentGiven(call, 1) && ScriptCellNumber(ScriptArgument(call, 1)) == kCountTableRecords)
                GetTableRecordCount(set, &count, 1);
            else
                GetFoundSetCount(set, &count, 1);
        }
        SetScriptLong(result, count);
        break;
    }
    case kCopyView: {
        SetScriptInteger(result, 0);
        uint16_t option = 0;
        if (ScriptCellNumber(ScriptArgument(call, 1)) == kCopyCurrentView)
            option |= kCopyViewOption;
        if (ScriptArgumentGiven(call, 2)) {
            const int32_t data = ScriptCellNumber(ScriptArgument(call, 2));
            if (data >= kCopyDataFirst && data <= kCopyDataLast)
                option = uint16_t(option + (data - kCopyDataFirst + 1));
        }
        const DocumentClassHooks &h = DocumentClassServices();
        DocumentData *d = Doc();
        if (d && h.renderViewCopy && h.renderViewCopy(d->join, int32_t(uint32_t(option) << 16 | 1u)))
            SetScriptInteger(result, kTrue);
        break;
    }
    case kPrint:
        Print(call);
        break;
    case kTabTo:
        TabTo(ScriptCellNumber(ScriptArgument(call, 1)));
        break;
    case kReplicate: {
        const std::string file = ScriptCellText(ScriptArgument(call, 1)).substr(0, MAX_PATH);
        const std::string server = ScriptCellText(ScriptArgument(call, 2)).substr(0, kScriptNameLimit);
        if (file.empty() || server.empty())
            break;
        auto given = [call](int n) { return ScriptArgumentGiven(call, n) && IsTrue(ScriptArgument(call, n)); };
        uint32_t option = 0;
        if (given(3))
            option |= kReplicateReadMarks;
        if (given(4))
            option |= kReplicateReceive;
        if (given(5))
            option |= kReplicateSend;
        if (!given(6))
            option |= kReplicateNoTemplates;
        if (DocumentClassServices().runReplication)
            DocumentClassServices().runReplication(option, 0, server.c_str(), file.c_str());
        break;
    }
    case kFindSort:
        // A Sort given first is applied alone (a second argument is not
        // looked at); a Find is performed, then a Sort given second applied.
        if (auto *sort = static_cast<ASortScriptObject *>(RequestInCell(ScriptArgument(call, 1), kScriptClassSort))) {
            sort->Execute();
        } else if (auto *find =
                       static_cast<AFindScriptObject *>(RequestInCell(ScriptArgument(call, 1), kScriptClassFind))) {
            find->Execute();
            if (auto *then = static_cast<ASortScriptObject *>(RequestInCell(ScriptArgument(call, 2), kScriptClassSort)))
                then->Execute();
        }
        break;
    default:
        return false;
    }
    return true;
}

void ADocWindowScriptObject::FillField(ZsCallRecord *call) {
    ZsValue *result = ScriptResultCell(call);
    SetScriptInteger(result, 0);
    DocumentData *d = Doc();
    AJoin *join = d ? d->join : nullptr;
    const std::string name = ScriptCellText(ScriptArgument(call, 1)).substr(0, kScriptNameLimit);
    FieldID field = join ? JoinFindFieldByName(join, name.c_str(), kTableAllPseudo) : 0;
    if (!field && join)
        field = JoinFindFieldByName(join, name.c_str(), ViewMainTable());
    if (!field) {
        RaiseScriptError(kScriptErrorNoField);
        return;
    }
    // A longer value is cut to what the fill block holds with its NUL.
    const std::string value = ScriptCellText(ScriptArgument(call, 2)).substr(0, kFillBlockBytes - 1);
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, kFillBlockBytes);
    if (!block)
        return;
    if (auto *bytes = static_cast<char *>(GlobalLock(block))) {
        std::memcpy(bytes, value.data(), value.size());
        GlobalUnlock(block);
        if (DocumentClassServices().fillField)
            DocumentClassServices().fillField(field, block);
        SetScriptInteger(result, kTrue);
    }
    GlobalFree(block);
}

void ADocWindowScriptObject::Print(ZsCallRecord *call) {
    DocumentData *d = Doc();
    if (!d)
        return;
    auto number = [call](int n) {
        return ScriptArgumentGiven(call, n) ? ScriptCellNumber(ScriptArgument(call, n)) : 0;
    };
    const int32_t from = number(1), to = number(2), copies = number(3);
    // The request as the print dialog would have answered it: every page,
    // the current record, or a range of pages.
    PRINTDLGA request{};
    request.lStructSize = PRINTDLG_SIZE_32;
    request.nMinPage = 1;
    request.nMaxPage = kPrintLastPage;
    request.nFromPage = request.nToPage = 0xFFFF;
    request.nCopies = 1;
    if (from == kPrintCurrentRecord) {
        request.Flags = PD_SELECTION;
        request.nFromPage = request.nToPage = WORD(std::clamp<int32_t>(d->shownRecordNumber, 1, kPrintLastPage));
    } else if (from != kPrintAllPages && from > 0 && to >= from) {
        request.Flags = PD_PAGENUMS;
        request.nFromPage = WORD(std::min<int32_t>(from, kPrintLastPage));
        request.nToPage = WORD(std::min<int32_t>(to, kPrintLastPage));
    }
    // The printer is the current view's; NumCopies, when given, the count.
    {
        kst::Locked<ViewData> view(d->currentView);
        request.hDevMode = view ? view->printerSetup : HGLOBAL();
    }
    if (copies > 0)
        request.nCopies = WORD(std::min<int32_t>(copies, 0x7FFF));
    PrintDocument(MethodWindow(), 0, &request);
}

void ADocWindowScriptObject::TabTo(int32_t position) {
    const uint16_t mode = ModeWord();
    if ((mode & kModePreview) || !(mode & (kModeRecordsShown | kModeFind)))
        return;
    // The focus field comes into sight first; a move stops at the first
    // tab that leaves the record (the tab walk goes on to the next one past
    // the last stop) or that moves nothing (no stop takes the focus).
    DocumentData *d = Doc();
    const int32_t record = d ? d->shownRecordNumber : 0;
    PlaceFocusEditControl();
    for (int32_t n = 0; n < position && d; ++n) {
        const uint16_t before = d->focusObject;
        TabToNextField();
        d = Doc();
        if (!d || d->shownRecordNumber != record || d->focusObject == before)
            break;
    }
    SendMessageA(AppState().mainFrame, WM_COMMAND, MAKEWPARAM(kStatusPaneControl, 1), 0);
    if (ViewServices().requestMenuBarRebuild)
        ViewServices().requestMenuBarRebuild();
}

void ADocWindowScriptObject::ShowAllRecords(bool unsort) {
    DocumentData *d = Doc();
    if (!d)
        return;
    RecordCopy kept(CurrentRecord() ? CopyOfRecord(CurrentRecord()) : nullptr);
    if (!CommitCurrentRecord(0, 0))
        return;
    if (unsort) {
        // The current find again, in the main table's own order.
        PerformFind(kCurrentFind, nullptr, 0);
    } else {
        PerformFind(0, nullptr, 0);
    }
    RefreshViewDisplay();
    d = Doc();
    if (!d)
        return;
    InvalidateRect(window_, nullptr, TRUE);
    kst::Locked<ViewData> view(d->currentView);
    if (view && (view->viewFlags & kViewKindForm) && kept.record) {
        DisplayRecord(kept.record, 0);
        d->shownRecordNumber = -1;
    }
}

void ADocWindowScriptObject::DeleteFile(ZsCallRecord *call) {
    ZsValue *result = ScriptResultCell(call);
    SetScriptInteger(result, 0);
    std::string path = ScriptCellText(ScriptArgument(call, 1)).substr(0, MAX_PATH);
    if (path.empty())
        return;
    // A script deletes only files directly in its document's folder (not
    // below it, where a link could lead out), and quietly only when the
    // document is trusted for good.
    auto *join = static_cast<AJoin *>(GetJoin());
    const ADocumentFile *doc = join ? FindOpenDocument(join) : nullptr;
    char full[MAX_PATH + 1] = {}, own[MAX_PATH + 1] = {};
    const DWORD n = GetFullPathNameA(path.c_str(), sizeof full, full, nullptr);
    const DWORD m = doc ? GetFullPathNameA(doc->path.c_str(), sizeof own, own, nullptr) : 0;
    const std::string folder = m > 0 && m < sizeof own ? DocumentFolderOf(own) : std::string();
    if (n == 0 || n >= sizeof full || folder.empty() || DocumentFolderOf(full) != folder ||
        !PathInFolder(full, folder)) {
        RaiseScriptError(IDS_DELETE_OUTSIDE_FOLDER);
        return;
    }
    path = full;
    const bool quiet = ScriptArgumentGiven(call, 2) && IsTrue(ScriptArgument(call, 2)) &&
                       GetDocumentTrust(join) == DocumentTrust::kOwn;
    const UINT box = MB_OK | MB_ICONEXCLAMATION;
    if (GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES) {
        if (!quiet)
            ShowMessageById(kMessageFileNotFound, box, path.c_str());
        return;
    }
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, HANDLE());
    if (file == INVALID_HANDLE_VALUE) {
        if (!quiet)
            ShowMessageById(kMessageFileInUse, box, path.c_str());
        return;
    }
    CloseHandle(file);
    const std::string extension = LoadTextString(IDS_DOCUMENT_EXTENSION);
    if (path.size() > kExtensionLength && extension.size() == kExtensionLength &&
        lstrcmpiA(path.c_str() + path.size() - kExtensionLength, extension.c_str()) == 0) {
        const int32_t status = DeleteDocumentFile(path.c_str(), quiet);
        SetScriptInteger(result, status == 0 ? kTrue : int16_t(status));
        return;
    }
    if (!quiet && ShowMessageById(kMessageDeleteFile, MB_YESNOCANCEL | MB_ICONQUESTION, path.c_str()) != IDYES)
        return;
    if (!DeleteFileA(path.c_str())) {
        if (!quiet)
            ShowMessageById(kMessageDeleteFailed, box, "file error", FileNameOf(path).c_str());
        return;
    }
    SetScriptInteger(result, kTrue);
}

// ---- Making, ending and naming ----------------------------------------------

namespace {

// The objects by window: the owner's own list, so that an object is let go
// even when the registry was emptied first (the host ended before the
// window).
std::map<uint32_t, ADocWindowScriptObject *> &WindowObjects() {
    static std::map<uint32_t, ADocWindowScriptObject *> objects;
    return objects;
}

ADocWindowScriptObject *WindowObject(HWND window) {
    auto it = WindowObjects().find(window.Value());
    return it == WindowObjects().end() ? nullptr : it->second;
}

} // namespace

void CreateDocWindowScriptObject(HWND window, HGLOBAL data, AJoin *) {
    if (!window || !data || WindowObject(window))
        return;
    auto *object = new ADocWindowScriptObject(window, data);
    WindowObjects()[window.Value()] = object;
    RegisterScriptObject(object, 0);
}

void ReleaseDocWindowScriptObject(HWND window, HGLOBAL) {
    ADocWindowScriptObject *object = WindowObject(window);
    if (!object)
        return;
    WindowObjects().erase(window.Value());
    ReleaseScriptObject(object, ScriptHostState() == kScriptHostRunning ? 0 : 1);
}

int32_t AssignDocumentWindowScriptName(HGLOBAL data, void *documentKey) {
    HWND window;
    {
        kst::Locked<DocumentData> d(data);
        if (!d)
            return 0;
        window = d->window;
    }
    ScriptObjectNode *document = documentKey ? FindScriptObject(documentKey) : nullptr;
    auto *object =
        window ? dynamic_cast<ADocWindowScriptObject *>(FindScriptObject(ScriptHandleKey(window.Value()))) : nullptr;
    std::string name = kWindowBaseName;
    if (document && document->NameMap()) {
        for (int n = 1; n <= kMaxWindowNumber; ++n) {
            ScriptObjectNode *holder = nullptr;
            if (!LookupUpperName(document->NameMap(), name.c_str(), &holder) || holder == object)
                break;
            name = kWindowBaseName + std::to_string(n);
        }
    }
    name.resize(std::min(name.size(), kWindowNameMax));
    if (object) {
        object->RemoveNameFromOwner();
        object->SetScriptName(name);
        object->AttachToParent();
        object->AddNameToOwner();
    }
    return 1;
}
