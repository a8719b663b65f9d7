// Walking the texts of the current view for a scanner.
#include "kestrane/formview/textscan.h"

#include <algorithm>
#include <cstring>

#include "kestrane/dbcore/found_set.h"
#include "kestrane/dbcore/records/join_record.h"
#include "kestrane/dbcore/records/record_edit.h"
#include "kestrane/dbcore/records/record_read.h"
#include "kestrane/formview/fieldbox.h"
#include "kestrane/formview/fieldboxedit.h"
#include "kestrane/formview/focusfield.h"
#include "kestrane/formview/objtable.h"
#include "kestrane/formview/recordview.h"
#include "kestrane/objects/containers.h"
#include "kestrane/objects/object_kinds.h"
#include "kestrane/objects/text_object.h"
#include "kestrane/objects/view_areas.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/messages.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/waitcursor.h"
#include "kstrchtx/kstrchtx.h"
#include "platform/kernel/memory.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/messages.h"
#include "platform/user/window.h"
#include "zvsqry01/join.h"

namespace {

// The field reference of an object bound to no field.
constexpr uint32_t kNoFieldReference = 0xAAAAAAAAu;
// The view's second flag byte: the view lists its records one under the
// other, so only every record can be scanned.
constexpr uint16_t kViewRepeatingRecords = 0x0200;
// TXM_SETOPTIONS word that makes the editor show its selection while it
// has no focus.
constexpr WPARAM kEditorKeepSelection = 32;
// Emergency message code of the low-memory message.
constexpr int kLowMemoryMessage = 3;

struct TextScanGlobals {
    uint32_t stopWord = 0;
};
TextScanGlobals &Globals() {
    static TextScanGlobals g;
    return g;
}

bool IsBrowseScan(const TextScanState *s) { return (s->flags & kScanFlagBrowse) != 0; }
bool IsDesignScan(const TextScanState *s) { return (s->flags & kScanFlagDesign) != 0; }
// The bound object of a bound scan (null for other scans).
TextScanBoundObject *BoundOf(const TextScanState *s) { return (s->flags & kScanFlagBound) ? s->boundObject : nullptr; }
bool IsInPlaceCopy(const TextScanState *s) {
    return (s->flags & kScanFlagInPlaceCopy) && s->editedCopy && s->objectNumber == s->editedObject;
}
bool IsTextObjectKind(DesignObject *o) {
    const ObjectResult kind = SendObjectMessage(o, ObjMsgGetKind, 0, 0);
    return kind == ObjText || kind == ObjContinuedText;
}

// A repeating panel: a container of its own records inside the body.
bool IsRepeatingPanel(const PanelContainer *c) {
    return c && c->parent && (c->layout & (kLayoutRepeating | kLayoutRepeatingPanel));
}
// The repeating panel an object stands in; null for the body's objects.
PanelContainer *PanelOf(const DesignObject *o) {
    return IsRepeatingPanel(o->area.container) ? o->area.container : nullptr;
}

// The object's field when it is a text or memo field the scan takes.
FieldID ScannedField(const TextScanState *s, DesignObject *o) {
    if (!o || !o->proc)
        return 0;
    const FieldID field = FieldID(SendObjectMessage(o, ObjMsgFieldRef, kMsgQuery, 0));
    if (field == 0 || field == kNoFieldReference)
        return 0;
    const DocumentData *d = Doc();
    const AFieldEntry *entry = d && d->join ? JoinGetField(d->join, field) : nullptr;
    if (!entry)
        return 0;
    const uint32_t type = entry->desc.type;
    if (type == kFieldMemo || (type == kFieldText && !(s->flags & kScanFlagMemoOnly)))
        return field;
    return 0;
}

// Whether the field may be changed in the record (read-only fields and
// tables, calculated fields, locks). Fields that may not are skipped
// without a word. (A field box's message 72 is its usage count here, not a
// read-only answer, so only the record layer is asked.)
bool MayChange(FieldID field, AJoinRecord *record) {
    int32_t messageId = 0;
    return record && CheckFieldEditable(field, record, 0, &messageId);
}

// The open editor of the browse scan's current object (scope 1): the focus
// field's edit window.
HWND BrowseEditor(const TextScanState *s) {
    const DocumentData *d = Doc();
    if (!d || !IsBrowseScan(s) || s->scope != kScanScopeCurrent || s->objectNumber != d->focusObject)
        return HWND();
    return d->focusEditWindow && IsWindow(d->focusEditWindow) ? d->focusEditWindow : HWND();
}

// The object's text (message 87) in a block of the scan's own: the block
// the object gave is handed back as it says (a copy freed, the record's
// own returned to the record). Null when the object gives none.
HGLOBAL FetchObjectText(TextScanState *s, DesignObject *o, HWND editor) {
    FieldTextRequest request{};
    request.record = s->record;
    request.editor = editor; // the record's value unless an editor is named
    if (!SendObjectMessage(o, ObjMsgGetText, 0, reinterpret_cast<uintptr_t>(&request)) || !request.text)
        return HGLOBAL();
    HGLOBAL own{};
    if (const char *p = static_cast<const char *>(GlobalLock(request.text))) {
        own = CopyToBlock(p, strnlen(p, GlobalSize(request.text)));
        GlobalUnlock(request.text);
    }
    if (request.owned)
        GlobalFree(request.text);
    else
        ReleaseFieldValueHandle(request.text, FieldID(SendObjectMessage(o, ObjMsgFieldRef, kMsgQuery, 0)), s->record);
    if (editor) {
        DWORD start = 0, end = 0;
        SendMessageA(editor, EM_GETSEL, WPARAM(&start), LPARAM(&end));
        s->selectionStart = int32_t(std::min(start, end));
        s->selectionEnd = int32_t(std::max(start, end));
    } else if (request.selectionLength > 0) {
        s->selectionStart = request.selectionStart;
        s->selectionEnd = request.selectionEnd;
    }
    s->selectionLength = s->selectionEnd - s->selectionStart;
    return own;
}

// The text block after a callback: unlocked, and freed when it is the
// scan's own (never the in-place copy).
void ReleaseTextBlock(TextScanState *s) {
    if (!s->textBlock)
        return;
    if (s->text)
        GlobalUnlock(s->textBlock);
    s->text = nullptr;
    if (s->freeAfterCallback && s->textBlock != s->editedCopy)
        GlobalFree(s->textBlock);
    s->textBlock = HGLOBAL();
    s->freeAfterCallback = 0;
}

// Loads the object's text and calls the callback on it: its answer, or 1
// when there is no text to scan.
int ScanObject(TextScanState *s, uint16_t index, void *argument, TextScanCallback callback) {
    s->objectNumber = index;
    if (!LoadObjectText(s))
        return 1;
    const int answer = callback(argument);
    ReleaseTextBlock(s);
    return answer;
}

// The field objects of the body (panel null) or of a repeating panel for
// s->record, in chain order; one object alone when only is not 0.
int ScanFieldObjects(TextScanState *s, const PanelContainer *panel, uint16_t only, void *argument,
                     TextScanCallback callback) {
    const ObjectTableDescriptor *t = CurrentObjectTable();
    if (!t)
        return 1;
    for (uint16_t i = t->firstObject; i;) {
        DesignObject *o = ObjectAt(i);
        if (!o)
            break;
        const uint16_t next = o->nextObject;
        if (o->proc && PanelOf(o) == panel && (!only || i == only)) {
            const FieldID field = ScannedField(s, o);
            if (field && MayChange(field, s->record) && !ScanObject(s, i, argument, callback))
                return 0;
        }
        i = next;
    }
    return 1;
}

// A repeating panel's related records, from the first, in a copy of the
// record scanned: the panel's field objects (or the one object) in each,
// each related record's changes written before the next.
int ScanPanelRecords(TextScanState *s, const PanelContainer *panel, uint16_t only, void *argument,
                     TextScanCallback callback) {
    AJoinRecord *outer = s->record;
    AJoinRecord *copy = CopyOfRecord(outer);
    if (!copy) {
        HandleEmergencyMessages(kLowMemoryMessage);
        return 0;
    }
    s->record = copy;
    int answer = 1;
    for (int32_t more = ReadFirstRecordForObject(copy, panel->tableNumber); more && answer;
         more = ReadNextRecordForObject(copy, panel->tableNumber)) {
        answer = ScanFieldObjects(s, panel, only, argument, callback);
        int32_t wroteNew = 0, status = 0, reverted = 0;
        if (HasPendingChange(copy) && !CommitRecord(copy, &wroteNew, &status))
            RevertRecord(copy, &reverted);
    }
    s->record = outer;
    FreeIfSet(copy);
    return answer;
}

// Whether any repeating panel of the view shows a field the scan takes.
bool PanelsHoldTextFields(const TextScanState *s) {
    const ObjectTableDescriptor *t = CurrentObjectTable();
    for (uint16_t i = t ? t->firstObject : 0; i; i = ObjectAt(i) ? ObjectAt(i)->nextObject : 0)
        if (DesignObject *o = ObjectAt(i); o && o->proc && PanelOf(o) && ScannedField(s, o))
            return true;
    return false;
}

// Every record of the found set, from the first, made the current record
// in turn and scanned; its changes written before the next.
void ScanEveryRecord(TextScanState *s, void *argument, TextScanCallback callback) {
    DocumentData *d = Doc();
    auto *set = static_cast<AFoundSet *>(d ? d->foundSet : nullptr);
    if (!set || !d->join || !CommitCurrentRecord(0, 0))
        return;
    AJoinRecord *work = AllocJoinRecord(d->join, kJoinRecordFull);
    if (!work) {
        HandleEmergencyMessages(kLowMemoryMessage);
        return;
    }
    JoinRecordSetFoundSet(work, set);
    int32_t n = 1;
    for (int32_t more = ReadFirstRecordForObject(work, set->mainTable); more;
         more = ReadNextRecordForObject(work, set->mainTable), ++n) {
        if (!DisplayRecord(work, 0))
            break;
        SetShownRecordNumber(n);
        s->recordNumber = n;
        s->currentRecord = s->record = CurrentRecord();
        const int answer = ScanRecordTextFields(s, argument, callback);
        // A record that refuses its changes keeps its old values.
        if (HasPendingChange(CurrentRecord()) && !CommitCurrentRecord(0, 0)) {
            int32_t reverted = 0;
            RevertRecord(CurrentRecord(), &reverted);
        }
        if (!answer)
            break;
    }
    FreeIfSet(work);
}

void RunBrowseScan(TextScanState *s, void *argument, TextScanCallback callback) {
    DocumentData *d = Doc();
    if (!d)
        return;
    if (s->scope == kScanScopeRecords || s->scope == kScanScopeOneObject || (s->flags & kScanFlagEveryRecord)) {
        s->panelsFlag = PanelsHoldTextFields(s) ? 1 : 0;
        ScanEveryRecord(s, argument, callback);
        return;
    }
    if (s->scope != kScanScopeCurrent && d->focusObject)
        EndFocusFieldEdit(0);
    s->recordNumber = GetShownRecordNumber();
    s->currentRecord = s->record = CurrentRecord();
    if (!s->record)
        return;
    if (s->scope == kScanScopeCurrent) {
        ScanObject(s, s->editedObject, argument, callback);
        return;
    }
    // The current record: its changes stay pending as typing leaves them;
    // its panels' related records are written one by one.
    s->panelsFlag = 1;
    ScanRecordTextFields(s, argument, callback);
}

void RunDesignScan(TextScanState *s, void *argument, TextScanCallback callback) {
    if (s->scope == kScanScopeCurrent && (s->flags & kScanFlagInPlaceCopy)) {
        ScanObject(s, s->editedObject, argument, callback);
        return;
    }
    const ObjectTableDescriptor *t = CurrentObjectTable();
    if (!t)
        return;
    for (uint16_t i = t->firstObject; i;) {
        DesignObject *o = ObjectAt(i);
        if (!o)
            break;
        const uint16_t next = o->nextObject;
        if (o->proc && IsTextObjectKind(o) && (s->scope != kScanScopeCurrent || o->selected))
            if (!ScanObject(s, i, argument, callback))
                return;
        i = next;
    }
}

// The in-place copy of the text edited when a design scan begins: the
// editor's text in a 64 KB block, an empty change log beside it, and the
// editor's selection. False when memory ran out.
bool TakeInPlaceCopy(TextScanState *s, HWND editor, uint16_t index) {
    const LRESULT length = SendMessageA(editor, WM_GETTEXTLENGTH, 0, 0);
    s->editedLength = uint32_t(std::clamp<LRESULT>(length, 0, kScanCopyBytes - 1) + 1);
    s->editedCopy = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, kScanCopyBytes);
    s->changeLog = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, kScanCopyBytes);
    if (!s->editedCopy || !s->changeLog) {
        if (s->editedCopy)
            GlobalFree(s->editedCopy);
        if (s->changeLog)
            GlobalFree(s->changeLog);
        s->editedCopy = s->changeLog = HGLOBAL();
        return false;
    }
    if (auto *p = static_cast<char *>(GlobalLock(s->editedCopy))) {
        SendMessageA(editor, WM_GETTEXT, WPARAM(s->editedLength), reinterpret_cast<LPARAM>(p));
        s->editedLength = uint32_t(strnlen(p, kScanCopyBytes - 1) + 1);
        GlobalUnlock(s->editedCopy);
    }
    s->changeCount = 0;
    s->changeLogUsed = 0;
    const LRESULT selection = SendMessageA(editor, TXM_GETSEL, 0, 0);
    s->editedSelection[0] = std::min(LOWORD(selection), HIWORD(selection));
    s->editedSelection[1] = std::max(LOWORD(selection), HIWORD(selection));
    if (HWND frame = AppState().mainFrame)
        SetPropA(frame, kScanInPlaceProperty, HANDLE::FromValue(1u));
    s->flags |= kScanFlagSelection | kScanFlagInPlaceCopy;
    s->editedObject = index;
    return true;
}

// A replacement made in the in-place copy: logged (start, end, text), the
// copy spliced, the saved selection kept over the same text.
int ReplaceInPlace(TextScanState *s) {
    const uint32_t textLength = uint32_t(s->replacementLength);
    const uint32_t entry = 4 + textLength + 1;
    const uint32_t oldLength = s->editedLength - 1;
    const uint32_t from = uint32_t(std::clamp<int32_t>(s->replacementStart, 0, int32_t(oldLength)));
    const uint32_t to = uint32_t(std::clamp<int32_t>(s->replacementEnd, int32_t(from), int32_t(oldLength)));
    const uint32_t newLength = oldLength - (to - from) + textLength;
    if (s->changeLogUsed + entry > kScanCopyBytes || newLength + 1 > kScanCopyBytes || from > 0xFFFF || to > 0xFFFF)
        return 0;
    auto *log = static_cast<uint8_t *>(GlobalLock(s->changeLog));
    if (!log)
        return 0;
    uint8_t *e = log + s->changeLogUsed;
    e[0] = uint8_t(from);
    e[1] = uint8_t(from >> 8);
    e[2] = uint8_t(to);
    e[3] = uint8_t(to >> 8);
    std::memcpy(e + 4, s->replacement, textLength);
    e[4 + textLength] = 0;
    GlobalUnlock(s->changeLog);
    s->changeLogUsed += entry;
    ++s->changeCount;
    auto *copy = static_cast<char *>(GlobalLock(s->editedCopy));
    if (!copy)
        return 0;
    std::memmove(copy + from + textLength, copy + to, oldLength - to + 1);
    std::memcpy(copy + from, s->replacement, textLength);
    GlobalUnlock(s->editedCopy);
    s->editedLength = newLength + 1;
    const int32_t delta = int32_t(textLength) - int32_t(to - from);
    for (int32_t &edge : s->editedSelection)
        if (edge >= int32_t(to))
            edge += delta;
        else if (edge > int32_t(from))
            edge = int32_t(from);
    return 1;
}

} // namespace

uint32_t &TextScanStopWord() { return Globals().stopWord; }

int BeginTextScan(TextScanState *state, int kind, uint16_t flags) {
    if (!state)
        return 0;
    DocumentData *d = Doc();
    state->scope = kScanScopeCurrent;
    state->flags = flags;
    state->editRecord = state->recordHolder = d ? &d->editState : nullptr;
    switch (kind) {
    case kScanBrowse: {
        // Find requests are no records: their conditions are not scanned.
        if (!d || (d->modeWord & kModeFind))
            return 0;
        state->flags |= kScanFlagBrowse;
        const ViewData *view = static_cast<const ViewData *>(AppState().currentViewData);
        if (view && (view->viewFlags & kViewRepeatingRecords)) {
            state->flags |= kScanFlagBrowse | kScanFlagEveryRecord;
            state->scope = kScanScopeRecords;
            return 1;
        }
        if (d->focusObject) {
            if (ScannedField(state, ObjectAt(d->focusObject)))
                state->flags |= kScanFlagSelection;
            else
                EndFocusFieldEdit(0);
        }
        state->objectNumber = state->editedObject = d->focusObject;
        state->record = CurrentRecord();
        break;
    }
    case kScanDesign: {
        if (!d)
            return 0;
        state->flags |= kScanFlagDesign;
        const uint16_t edited = d->editState.editObjectIndex;
        HWND editor = TextEditorOf(&d->editState);
        if (edited && editor && IsTextObjectKind(ObjectAt(edited)) && !TakeInPlaceCopy(state, editor, edited)) {
            HandleEmergencyMessages(kLowMemoryMessage);
            return 0;
        }
        if (const ObjectTableDescriptor *t = CurrentObjectTable(); t && !(state->flags & kScanFlagSelection))
            for (uint16_t i = t->firstObject; i; i = ObjectAt(i) ? ObjectAt(i)->nextObject : 0)
                if (DesignObject *o = ObjectAt(i); o && o->proc && o->selected && IsTextObjectKind(o)) {
                    state->flags |= kScanFlagSelection;
                    break;
                }
        break;
    }
    case kScanBound: {
        TextScanBoundObject *b = state->boundObject;
        if (!b || !b->message || !b->walk)
            return 0;
        state->flags |= kScanFlagBound;
        if (b->selection)
            state->flags |= kScanFlagSelection;
        break;
    }
    default:
        return 0;
    }
    state->scope = (state->flags & kScanFlagSelection) ? kScanScopeCurrent : kScanScopeAll;
    return 1;
}

void RunTextScan(TextScanState *state, void *argument, TextScanCallback callback) {
    if (!state || !callback)
        return;
    WaitCursorOn();
    if (IsBrowseScan(state))
        RunBrowseScan(state, argument, callback);
    else if (IsDesignScan(state))
        RunDesignScan(state, argument, callback);
    else if (TextScanBoundObject *b = BoundOf(state)) {
        state->boundObjectScan = 1;
        for (int32_t first = 1; b->walk(b, state, first, 0) == 0; first = 0)
            if (!ScanBoundObjectText(state, callback, argument))
                break;
        b->walk(b, state, 0, 1);
        state->boundObjectScan = 0;
    }
    WaitCursorOff();
}

int ScanRecordTextFields(TextScanState *state, void *argument, TextScanCallback callback) {
    int result = 1;
    TextScanStopWord() = 0;
    if (state->scope == kScanScopeOneObject) {
        // The one object: in each related record when it stands in a panel.
        DesignObject *o = ObjectAt(state->editedObject);
        const PanelContainer *panel = o && o->proc ? PanelOf(o) : nullptr;
        result = panel ? ScanPanelRecords(state, panel, state->editedObject, argument, callback)
                       : ScanFieldObjects(state, nullptr, state->editedObject, argument, callback);
    } else {
        result = ScanFieldObjects(state, nullptr, 0, argument, callback);
        if (result && state->panelsFlag)
            if (const auto *view = static_cast<const ViewData *>(AppState().currentViewData))
                if (const PanelContainer *root = ViewRootContainer(view))
                    for (uint16_t c = 0; result && c < root->childCount && c < kContainerChildMax; ++c)
                        if (IsRepeatingPanel(root->children[c]))
                            result = ScanPanelRecords(state, root->children[c], 0, argument, callback);
    }
    if (TextScanStopWord() == 1)
        result = 1;
    return result;
}

int ScanBoundObjectText(TextScanState *state, TextScanCallback callback, void *argument) {
    if (!BoundOf(state) || !LoadObjectText(state))
        return 1;
    const int answer = callback(argument);
    ReleaseTextBlock(state);
    return answer;
}

int LoadObjectText(TextScanState *state) {
    state->singleObject = state->scope == kScanScopeCurrent ? 1 : 0;
    if (DocumentData *d = Doc())
        state->editRecord = &d->editState;
    state->textBlock = HGLOBAL();
    state->text = nullptr;
    state->selectionStart = state->selectionEnd = state->selectionLength = 0;
    state->object = state->objectNumber;
    if (IsInPlaceCopy(state)) {
        state->textBlock = state->editedCopy;
        state->selectionStart = state->editedSelection[0];
        state->selectionEnd = state->editedSelection[1];
        state->selectionLength = state->selectionEnd - state->selectionStart;
        state->freeAfterCallback = 0;
    } else if (TextScanBoundObject *b = BoundOf(state)) {
        if (!b->message(b, ObjMsgGetText, 0, state))
            state->textBlock = HGLOBAL();
        state->freeAfterCallback = 1;
    } else {
        DesignObject *o = ObjectAt(state->objectNumber);
        if (!o || !o->proc)
            return 0;
        state->textBlock = FetchObjectText(state, o, BrowseEditor(state));
        state->freeAfterCallback = 1;
    }
    if (!state->textBlock)
        return 0;
    state->text = static_cast<char *>(GlobalLock(state->textBlock));
    return state->text ? 1 : 0;
}

void ShowFoundText(TextScanState *state) {
    if (TextScanBoundObject *b = BoundOf(state)) {
        b->message(b, ObjMsgEdit, kScanEditBegin, state);
        return;
    }
    DocumentData *d = Doc();
    DesignObject *o = ObjectAt(state->objectNumber);
    if (!d || !o || !o->proc)
        return;
    const LPARAM found =
        MAKELONG(uint16_t(std::min(state->foundEnd, 0xFFFF)), uint16_t(std::min(state->foundStart, 0xFFFF)));
    if (IsBrowseScan(state)) {
        SetAreaOriginFromRef(o->area);
        if (state->scope != kScanScopeCurrent)
            SendObjectMessage(o, ObjMsgEdit, kScanEditBegin, reinterpret_cast<uintptr_t>(state->record));
        HWND editor = state->scope == kScanScopeCurrent ? BrowseEditor(state) : FieldBoxEditWindow(o);
        if (editor) {
            SendMessageA(editor, EM_SETSEL, WPARAM(state->foundStart), LPARAM(state->foundEnd));
            SendMessageA(editor, EM_SCROLLCARET, 0, 0);
        }
        return;
    }
    if (!IsInPlaceCopy(state)) {
        SetAreaOriginFromRef(o->area);
        SendObjectMessage(o, ObjMsgInvalidate, 0, 0);
        SendObjectMessage(o, ObjMsgEdit, kScanEditBegin, reinterpret_cast<uintptr_t>(state->editRecord));
    }
    if (HWND editor = TextEditorOf(state->editRecord)) {
        SendMessageA(editor, TXM_SETOPTIONS, kEditorKeepSelection, 0);
        SendMessageA(editor, TXM_SETSEL, 0, found);
    }
}

int ReplaceFoundText(TextScanState *state) {
    if (state->textBlock && state->text)
        GlobalUnlock(state->textBlock);
    state->text = nullptr;
    state->replaceRequest = FieldTextRequest{};
    state->replaceRequest.replacement = state->replacement;
    state->replacementLength = int32_t(strnlen(state->replacement, sizeof state->replacement));
    state->replacementStart = state->replaceStart;
    state->replacementEnd = state->replaceEnd;
    state->replacementDelta = state->replaceEnd - state->replaceStart;
    int replaced = 0;
    if (IsInPlaceCopy(state)) {
        replaced = ReplaceInPlace(state);
        if (replaced) {
            state->selectionStart = state->editedSelection[0];
            state->selectionEnd = state->editedSelection[1];
            state->selectionLength = state->selectionEnd - state->selectionStart;
        }
    } else if (TextScanBoundObject *b = BoundOf(state)) {
        replaced = b->message(b, ObjMsgSetText, 0, state) ? 1 : 0;
        if (replaced) {
            // The changed text replaces the old one; a failed reload keeps it.
            const HGLOBAL old = state->textBlock;
            state->textBlock = HGLOBAL();
            if (b->message(b, ObjMsgGetText, 0, state) && state->textBlock) {
                if (old && state->freeAfterCallback)
                    GlobalFree(old);
                state->freeAfterCallback = 1;
            } else {
                state->textBlock = old;
            }
        }
    } else if (DesignObject *o = ObjectAt(state->objectNumber); o && o->proc) {
        HWND editor = BrowseEditor(state);
        if (editor) {
            // The field is being typed in: the replacement goes where typing
            // would put it, so that ending the edit keeps it.
            SendMessageA(editor, EM_SETSEL, WPARAM(state->replacementStart), LPARAM(state->replacementEnd));
            SendMessageA(editor, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(state->replacement));
            replaced = 1;
        } else {
            FieldTextRequest &r = state->replaceRequest;
            r.record = state->record;
            r.replaceStart = state->replacementStart;
            r.replaceEnd = state->replacementEnd;
            replaced = SendObjectMessage(o, ObjMsgSetText, 0, reinterpret_cast<uintptr_t>(&r)) ? 1 : 0;
            if (replaced && r.text && r.owned)
                GlobalFree(r.text);
            r.text = HGLOBAL();
        }
        if (replaced) {
            // The changed text replaces the old one in the scan; the
            // selection keeps covering the same text.
            int32_t start = state->selectionStart, end = state->selectionEnd;
            const int32_t delta = state->replacementLength - state->replacementDelta;
            if (end >= state->replacementEnd)
                end += delta;
            if (start >= state->replacementEnd)
                start += delta;
            if (HGLOBAL fresh = FetchObjectText(state, o, editor)) {
                if (state->freeAfterCallback && state->textBlock)
                    GlobalFree(state->textBlock);
                state->textBlock = fresh;
                state->freeAfterCallback = 1;
            }
            state->selectionStart = start;
            state->selectionEnd = end;
            state->selectionLength = end - start;
        }
    }
    if (state->textBlock)
        state->text = static_cast<char *>(GlobalLock(state->textBlock));
    return replaced;
}

void EndScanObjectEdit(TextScanState *state) {
    if (TextScanBoundObject *b = BoundOf(state)) {
        b->message(b, ObjMsgEdit, kScanEditEndAfterScan, state);
        return;
    }
    DesignObject *o = ObjectAt(state->objectNumber);
    if (!o || !o->proc)
        return;
    if (IsBrowseScan(state) && state->scope != kScanScopeCurrent)
        SendObjectMessage(o, ObjMsgEdit, kScanEditEndAfterScan, reinterpret_cast<uintptr_t>(state->record));
    else if (IsDesignScan(state) && !IsInPlaceCopy(state))
        SendObjectMessage(o, ObjMsgEdit, kScanEditEndAfterScan, reinterpret_cast<uintptr_t>(state->editRecord));
}

void FinishInPlaceScan(TextScanState *state) {
    if (!state || !(state->flags & kScanFlagInPlaceCopy))
        return;
    DocumentData *d = Doc();
    HWND editor = d ? TextEditorOf(&d->editState) : HWND();
    if (editor)
        ShowWindow(editor, SW_SHOWNA);
    if (HWND frame = AppState().mainFrame)
        RemovePropA(frame, kScanInPlaceProperty);
    if (editor && state->changeLog)
        if (const auto *log = static_cast<const uint8_t *>(GlobalLock(state->changeLog))) {
            uint32_t at = 0;
            for (uint16_t n = 0; n < state->changeCount && at + 4 < state->changeLogUsed; ++n) {
                const uint16_t from = uint16_t(log[at] | log[at + 1] << 8);
                const uint16_t to = uint16_t(log[at + 2] | log[at + 3] << 8);
                const char *text = reinterpret_cast<const char *>(log + at + 4);
                SendMessageA(editor, TXM_SETSEL, 0, MAKELONG(to, from));
                SendMessageA(editor, TXM_REPLACESEL, 1, reinterpret_cast<LPARAM>(text));
                at += 4 + uint32_t(strnlen(text, state->changeLogUsed - at - 4)) + 1;
            }
            GlobalUnlock(state->changeLog);
        }
    if (editor) {
        SendMessageA(editor, TXM_SETSEL, 0,
                     MAKELONG(uint16_t(state->editedSelection[1]), uint16_t(state->editedSelection[0])));
        InvalidateRect(editor, nullptr, TRUE);
    }
    if (state->textBlock == state->editedCopy) {
        if (state->text)
            GlobalUnlock(state->textBlock);
        state->textBlock = HGLOBAL();
        state->text = nullptr;
    }
    if (state->editedCopy)
        GlobalFree(state->editedCopy);
    if (state->changeLog)
        GlobalFree(state->changeLog);
    state->editedCopy = state->changeLog = HGLOBAL();
    state->flags &= uint16_t(~kScanFlagInPlaceCopy);
}

int PumpDialogMessages(HWND dialog) {
    MSG msg{};
    while (PeekMessageA(&msg, HWND(), 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            // The outer loop ends the program: leave the quit for it.
            PostQuitMessage(int(msg.wParam));
            return 0;
        }
        if (dialog && IsWindow(dialog) && IsDialogMessageA(dialog, &msg))
            continue;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return 1;
}
