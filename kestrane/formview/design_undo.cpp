// The undo slot and the Cut, Copy and Undo commands of the design view.
#include "kestrane/formview/design_undo.h"

#include "kestrane/dbcore/records/record_edit.h"
#include "kestrane/formview/design_flow.h"
#include "kestrane/formview/design_paste.h"
#include "kestrane/formview/design_select.h"
#include "kestrane/formview/fieldbox.h"
#include "kestrane/formview/objtable.h"
#include "kestrane/formview/viewscroll.h"
#include "kestrane/objects/memstream.h"
#include "kestrane/res/kestrane_commands.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/hooks.h"
#include "platform/kernel/memory.h"
#include "platform/user/clipboard.h"
#include "platform/user/window.h"
#include "zvsqry01/join.h"

namespace {

constexpr char kUndoScriptProperty[] = "FSUndoScript";
constexpr size_t kFieldUndoField = 2, kFieldUndoValueBlock = 6;

HGLOBAL Buffer(const DocumentData *d) { return HGLOBAL::FromValue(d->undoWords[0]); }

uint32_t LoadWord(const uint8_t *p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// A field value's undo block of a memo or picture holds the old value in a
// block of its own, which goes with it.
void FreeFieldValueBlock(HGLOBAL buffer) {
    const size_t size = GlobalSize(buffer);
    auto *p = static_cast<const uint8_t *>(GlobalLock(buffer));
    if (!p)
        return;
    HGLOBAL value{};
    if (size >= kFieldUndoValueBlock + 4) {
        auto *join = static_cast<AJoin *>(AppState().currentJoin);
        const uint16_t type = join ? JoinGetFieldType(join, LoadWord(p + kFieldUndoField)) : 0xFFFF;
        if (type == kUndoMemoType || type == kUndoPictureType)
            value = HGLOBAL::FromValue(LoadWord(p + kFieldUndoValueBlock));
    }
    GlobalUnlock(buffer);
    if (value)
        GlobalFree(value);
}

void EditedObjectCommand(uint32_t code, intptr_t *answer) {
    DocumentData *d = Doc();
    DesignObject *o = ObjectAt(d->editState.editObjectIndex);
    const intptr_t r =
        o && o->proc ? SendObjectMessage(o, ObjMsgEditCommand, code, reinterpret_cast<uintptr_t>(&d->editState)) : 0;
    if (answer)
        *answer = r;
}

void AfterDesignEdit() {
    const ViewServiceHooks &h = ViewServices();
    if (h.requestMenuBarRebuild)
        h.requestMenuBarRebuild();
    if (h.requestCommandStateUpdate)
        h.requestCommandStateUpdate();
    if (h.markJoinChanged)
        h.markJoinChanged();
    if (FormViewServices().rebuildSlideList)
        FormViewServices().rebuildSlideList();
}

} // namespace

void ClearUndoState() {
    if (DocumentData *d = Doc())
        FreeDocumentUndo(d);
}

void FreeDocumentUndo(DocumentData *d) {
    if (!d)
        return;
    if (HGLOBAL buffer = Buffer(d)) {
        if (d->undoKind == kUndoFieldValue)
            FreeFieldValueBlock(buffer);
        GlobalFree(buffer);
    }
    d->undoWords[0] = 0;
    d->undoKind = kUndoNone;
    SetUndoScript(d->window, HGLOBAL());
}

void SetUndoState(HGLOBAL block, uint16_t kind) {
    DocumentData *d = Doc();
    if (!d) {
        if (block)
            GlobalFree(block);
        return;
    }
    ClearUndoState();
    d->undoWords[0] = block.Value();
    d->undoKind = kind ? kind : uint16_t(block ? kUndoObjects : kUndoSelection);
}

void SetFlowUndo(int32_t offset) {
    SetUndoState(HGLOBAL(), kUndoFlow);
    if (DocumentData *d = Doc())
        d->undoWords[1] = uintptr_t(intptr_t(offset));
}

uint16_t UndoKind() {
    const DocumentData *d = Doc();
    return d ? d->undoKind : uint16_t(kUndoNone);
}

HGLOBAL UndoBuffer() {
    const DocumentData *d = Doc();
    return d ? Buffer(d) : HGLOBAL();
}

void SetUndoScript(HWND documentWindow, HGLOBAL block) {
    // Without a window to keep it the block has no owner but this call.
    if (!documentWindow) {
        if (block)
            GlobalFree(block);
        return;
    }
    HANDLE old = RemovePropA(documentWindow, kUndoScriptProperty);
    if (old && old.Value() != block.Value())
        GlobalFree(HGLOBAL::FromValue(old.Value()));
    if (block)
        SetPropA(documentWindow, kUndoScriptProperty, HANDLE::FromValue(block.Value()));
}

HGLOBAL TakeUndoScript(HWND documentWindow) {
    return documentWindow ? HGLOBAL::FromValue(RemovePropA(documentWindow, kUndoScriptProperty).Value()) : HGLOBAL();
}

void RefreshAfterChartUndo() {
    const DocumentData *d = Doc();
    if (!d)
        return;
    const Placement top{d->currentPage, d->pagePositionWord, d->pageOffsetX, d->pageOffsetY};
    if (ViewServices().refreshViewDisplay)
        ViewServices().refreshViewDisplay();
    ScrollViewToPlacement(top, nullptr, 0, 1);
}

void CutCopyCommand(uint32_t code) {
    DocumentData *d = Doc();
    ViewData *v = View();
    if (!d || !v)
        return;
    if (d->editState.editObjectIndex) {
        EditedObjectCommand(code, nullptr);
        return;
    }
    if (!v->selectionCount || !(d->modeWord & kModeDesign))
        return;
    CopyObjectsToClipboard(kCopySelection, true);
    CopyObjectScripts(kCopySelection, true);
    if (code != kEditCut)
        return;
    HGLOBAL scripts = CopyObjectScripts(kCopySelection, false);
    SetUndoState(DeleteSelectedObjects(1), kUndoObjects);
    SetUndoScript(d->window, scripts);
    AfterDesignEdit();
}

intptr_t UndoCommand() {
    DocumentData *d = Doc();
    if (!d)
        return 0;
    if (d->editState.editObjectIndex) {
        intptr_t answer = 0;
        EditedObjectCommand(kEditUndo, &answer);
        ClearUndoState();
        return answer;
    }
    const uint16_t kind = d->undoKind;
    if (kind == kUndoFlow) {
        // The columns move back by the stored offset; the next undo moves
        // them again.
        if (FlowList *flow = BuildFlowList(nullptr, false)) {
            const RECT by{0, 0, int32_t(intptr_t(d->undoWords[1])), 0};
            FlowLayoutChange(flow, kFlowShiftBy, 0, &by, nullptr);
            FreeFlowList(flow);
        }
        d->undoWords[1] = uintptr_t(-intptr_t(d->undoWords[1]));
    } else if (kind == kUndoFieldValue) {
        HGLOBAL buffer = Buffer(d);
        if (const auto *p = buffer ? static_cast<const uint8_t *>(GlobalLock(buffer)) : nullptr) {
            ApplyFieldUndo(p, uint32_t(GlobalSize(buffer)));
            GlobalUnlock(buffer);
        }
    } else if (kind == kUndoObjects || kind == kUndoSelection) {
        // What is selected now is what the edit made: it goes, and becomes
        // the next undo's buffer.
        // Their scripts go with them and come back with the next undo.
        HGLOBAL copied = CopyObjectScripts(kCopySelection, false);
        HGLOBAL removed = DeleteSelectedObjects(1);
        HGLOBAL former = Buffer(d);
        d->undoWords[0] = 0;
        HGLOBAL kept = TakeUndoScript(d->window);
        if (former) {
            PasteObjects(former, 1, kPasteRestore, nullptr, nullptr, kept ? kept : copied);
            GlobalFree(former);
        }
        if (kept)
            GlobalFree(kept);
        SetUndoState(removed, removed ? kUndoObjects : kUndoSelection);
        SetUndoScript(d->window, copied);
        if (HWND w = AppState().currentViewWindow)
            InvalidateRect(w, nullptr, TRUE);
    }
    if (FormViewServices().rebuildSlideList)
        FormViewServices().rebuildSlideList();
    if (ViewServices().requestCommandStateUpdate)
        ViewServices().requestCommandStateUpdate();
    return 1;
}

bool DesignEditCommandEnabled(UINT id) {
    const DocumentData *d = Doc();
    const ViewData *v = View();
    if (!d || !v || !(d->modeWord & kModeDesign))
        return false;
    switch (id) {
    case IDM_UNDO:
        return d->undoKind != kUndoNone;
    case IDM_CUT:
    case IDM_COPY:
        return v->selectionCount != 0;
    case IDM_PASTE:
        return IsClipboardFormatAvailable(ObjectClipboardFormat()) != 0;
    case IDM_SELECT_ALL:
        return true;
    default:
        return false;
    }
}
