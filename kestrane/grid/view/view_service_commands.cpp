// The grid view's commands carried out by other subsystems' services.
#include "kestrane/grid/view/view_service_commands.h"

#include <cstring>
#include <memory>
#include <string>

#include "kestrane/formview/viewdata.h"
#include "kestrane/grid/data/table_object.h"
#include "kestrane/grid/panes/header_pane.h"
#include "kestrane/grid/panes/pane.h"
#include "kestrane/grid/view/record_commands.h"
#include "kestrane/grid/view/record_services.h"
#include "kestrane/res/kestrane_commands.h"
#include "kestrane/res/kestrane_messages.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/hooks.h"
#include "kestrane/viewsvc/neighbour_services.h"
#include "kestrane/viewsvc/viewmodes.h"
#include "kestrane/viewwin/cell_editor.h"
#include "platform/kernel/memory.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/user.h"

namespace {

// The view options that the font-style commands toggle.
constexpr uint16_t kOptionBold = 1284;
constexpr uint16_t kOptionItalic = 1285;
constexpr uint16_t kOptionUnderline = 1286;
// The object message the current design object gets for command 4213.
constexpr uint16_t kObjMsgCurrentObjectCommand = 110;
// Room for a code's display text, its zero included.
constexpr int32_t kCodeTextRoom = 257;
// The key numbers of the macro keys: command id minus this.
constexpr uint32_t kMacroKeyBase = 5957;

void RequestUpdates() {
    const ViewServiceHooks &h = ViewServices();
    if (h.requestCommandStateUpdate)
        h.requestCommandStateUpdate();
    if (h.markJoinChanged)
        h.markJoinChanged();
}

// Command 2014: the view named by the text block in lParam (freed here) is
// found, or made through OLE; the grid lets its data go and the document
// window shows that view. Without such a view nothing changes.
int32_t SwitchToNamedView(mmViewWin *view, uint32_t lParam) {
    const HGLOBAL block = HGLOBAL::FromValue(lParam);
    if (!block)
        return 1;
    std::string name;
    const size_t size = GlobalSize(block);
    if (const auto *text = size ? static_cast<const char *>(GlobalLock(block)) : nullptr) {
        name.assign(text, strnlen(text, size));
        GlobalUnlock(block);
    }
    GlobalFree(block);
    const HGLOBAL target = FindOrCreateNamedView(name.c_str());
    if (!target)
        return 1;
    view->HandleCommand(view->HostWindow(), IDM_VIEWS, 0, 0);
    SwitchToView(0, target, 0);
    return 1;
}

// The finds 4401, 4414 and 4423 hide the add-field list first.
void HideFieldList() {
    if (AddFieldViewHooks().hide)
        AddFieldViewHooks().hide();
}

} // namespace

int32_t MakeViewFromCurrentView(HGLOBAL viewData) {
    const HGLOBAL made = DuplicateCurrentView(viewData);
    RequestUpdates();
    return made ? 1 : 0;
}

int32_t RunCurrentObjectAction(mmViewWin *view) {
    if (!view)
        return 0;
    const int32_t done = FillGridColumn(view);
    if (HWND host = view->HostWindow())
        InvalidateRect(host, nullptr, TRUE);
    return done;
}

int32_t AddFormulaColumnCommand(mmViewWin *view) {
    if (!view || !view->HasParts() || view->IsSelectionInComposite())
        return 0;
    VHeaderPane *header = GetGridPartFor(view, view->GetOtherAxis());
    if (!header || !header->axis)
        return 0;
    // A column header goes after the current cell's column, a row header
    // after its row; without a current cell after the axis's first one.
    const VRange &anchor = view->selection->anchor;
    VPos *after = header->orientation ? anchor.first : anchor.second;
    if (!after)
        after = header->axis->FirstPosition();
    const int32_t added = (header->InsertBlankColumn(after) && header->AddFormulaColumn(nullptr, 1)) ? 1 : 0;
    mmViewWin::RefreshCommandStates();
    RequestUpdates();
    return added;
}

void SelectMarkedBands(mmViewWin *view) {
    if (!view || !view->HasParts())
        return;
    auto marked = [](VAxis *axis) { return axis->Kind() != kKindRecordAxis && axis->span.start; };
    const bool columns = marked(view->xAxis), rows = marked(view->yAxis);
    if (columns && rows) {
        if (view->selection->corners.startX)
            SelectAll(view);
    } else if (columns || rows) {
        if (VHeaderPane *h = GetGridPartFor(view, columns ? view->xAxis : view->yAxis))
            h->SelectHeaderItem(nullptr);
    }
}

void ReselectBandItem(mmViewWin *view) {
    if (!view || !view->HasParts())
        return;
    for (VAxis *axis : {view->xAxis, view->yAxis}) {
        if (axis->Kind() == kKindRecordAxis || !axis->span.start)
            continue;
        VHeaderPane *h = GetGridPartFor(view, axis);
        if (!h)
            return;
        // A copy: selecting replaces the span that holds this position.
        std::unique_ptr<VPos> first(axis->span.start->Clone());
        h->SelectHeaderItem(first.get());
        if (view->HasCurrentCell())
            h->SelectHeaderItem(first.get());
        return;
    }
}

int32_t InsertCodeText(mmViewWin *view, uint32_t code) {
    VPane *pane = view ? view->activePane : nullptr;
    if (!pane || !pane->IsDataPane())
        return 0;
    char text[kCodeTextRoom] = "";
    if (!CodeDisplayText(int32_t(code), text, sizeof text))
        return 0;
    if (!view->cellEditor) {
        if (!pane->BeginCellEdit(0) || !view->cellEditor)
            return 0;
        view->editFlags |= kEditCellOpen;
    }
    HWND editor = view->cellEditor->Window();
    if (!editor)
        return 0;
    SendMessageA(editor, EM_REPLACESEL, 0, LPARAM(reinterpret_cast<uintptr_t>(text)));
    return 1;
}

bool GridServiceCommand(mmViewWin *view, uint32_t id, uint32_t lParam, int32_t *answer) {
    *answer = 1;
    if (id >= kCmdCodeTextFirst && id <= kCmdCodeTextLast) {
        InsertCodeText(view, id);
        return true;
    }
    switch (id) {
    case kCmdSwitchToNamedView:
        *answer = SwitchToNamedView(view, lParam);
        return true;
    case kCmdSpellCheck:
        RunSpellCheck(3);
        mmViewWin::RefreshCommandStates();
        return true;
    case kCmdCurrentObjectDialog:
        RunCurrentObjectDialog(0);
        return true;
    case IDM_DUPLICATE_VIEW:
        // The grid's own state says whether a copy can be made now.
        if (GridCommandEnabled(view, id))
            MakeViewFromCurrentView(HGLOBAL());
        return true;
    case kCmdCurrentObjectMessage:
        SendToFocusObject(View(), kObjMsgCurrentObjectCommand, 0, 0);
        return true;
    case IDM_FILL_FIELD:
        RunCurrentObjectAction(view);
        mmViewWin::RefreshCommandStates();
        return true;
    case kCmdPasteSpecial:
        PasteSpecialFromClipboard();
        return true;
    case kCmdToggleBold:
    case kCmdToggleUnderline:
    case kCmdToggleItalic:
        ToggleViewOption(id == kCmdToggleBold     ? kOptionBold
                         : id == kCmdToggleItalic ? kOptionItalic
                                                  : kOptionUnderline);
        mmViewWin::RefreshCommandStates();
        return true;
    case IDM_SELECTION_5538:
        if (HWND main = AppState().mainFrame)
            PostMessageA(main, kMsgProgramCommand, IDM_PALETTE, LPARAM(GetDlgItem(main, IDM_PALETTE).Value()));
        return true;
    case kCmdSelectBands:
        SelectMarkedBands(view);
        mmViewWin::RefreshCommandStates();
        return true;
    case kCmdAddFormulaColumn:
    case kCmdAddFormulaColumn2:
        // A crosstab has no formula columns: there 4441 adds the column
        // totals (the crosstab's commands) and 4444 is not its command.
        if (view->IsSelectionInComposite())
            return false;
        AddFormulaColumnCommand(view);
        return true;
    case kCmdReselectBandItem:
        ReselectBandItem(view);
        mmViewWin::RefreshCommandStates();
        return true;
    case IDM_MACRO_MORE:
        RunAttachedMacroOfView();
        return true;
    case IDM_FIND:
    case IDM_FIND_STORED:
    case IDM_FIND_NEW:
        HideFieldList();
        return false; // then as Enter: the view's find command
    default:
        return false;
    }
}

int32_t DefaultGridCommand(mmViewWin *, uint32_t id) {
    DocumentData *d = Doc();
    if (!d || (d->modeWord & kModeFind))
        return 0;
    if (id >= IDM_MACRO_FIRST && id <= kCmdMacroByNumberLast)
        return RunMacroInCurrentDocument(int32_t(id - IDM_MACRO_FIRST)) ? 1 : 0;
    if (id >= kCmdMacroByKeyFirst && id <= kCmdMacroByKeyLast) {
        const int32_t macro = FindMacroByKey(View(), int32_t(id - kMacroKeyBase));
        if (macro == kNoMacroForKey)
            return 0;
        RunMacroInCurrentDocument(macro);
        return 1;
    }
    return 0;
}
