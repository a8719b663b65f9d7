// The design view's command handler and the small commands that live with
// it.
#include "kestrane/formview/design_command.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "kestrane/formview/design_arrange.h"
#include "kestrane/formview/design_common.h"
#include "kestrane/formview/design_flow.h"
#include "kestrane/formview/design_insert.h"
#include "kestrane/formview/design_paste.h"
#include "kestrane/formview/design_select.h"
#include "kestrane/formview/design_services.h"
#include "kestrane/formview/design_track.h"
#include "kestrane/formview/design_undo.h"
#include "kestrane/formview/design_view.h"
#include "kestrane/formview/fieldbox.h"
#include "kestrane/formview/kinds.h"
#include "kestrane/formview/objtable.h"
#include "kestrane/formview/record_view_hooks.h"
#include "kestrane/formview/recordview.h"
#include "kestrane/formview/taborder.h"
#include "kestrane/formview/view_hooks.h"
#include "kestrane/formview/viewdata.h"
#include "kestrane/formview/viewpages.h"
#include "kestrane/formview/viewwindow.h"
#include "kestrane/formview/textscan.h"
#include "kestrane/objects/containers.h"
#include "kestrane/objects/geometry.h"
#include "kestrane/objects/hooks.h"
#include "kestrane/objects/panel_layout.h"
#include "kestrane/objects/continued_text.h"
#include "kestrane/objects/text_block.h"
#include "kestrane/objects/text_markers.h"
#include "kestrane/objects/text_object.h"
#include "kestrane/objects/object_kinds.h"
#include "kestrane/objects/view_areas.h"
#include "kestrane/res/kestrane_commands.h"
#include "kestrane/res/kestrane_ids.h"
#include "kestrane/res/kestrane_messages.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/resources.h"
#include "kestrane/shell/settings.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/drawstyle.h"
#include "kestrane/viewsvc/hooks.h"
#include "kestrane/viewsvc/zoom.h"
#include "kstrchtx/kstrchtx.h"
#include "zvsqry01/join.h"
#include "platform/kernel/file.h"
#include "platform/user/dialog.h"
#include "platform/user/messages.h"
#include "platform/user/scroll.h"
#include "platform/user/user.h"

namespace {

// Commands of the table that have no name of their own elsewhere.
enum : UINT {
    kCmdChartTool = 3424,
    kCmdOleControlTool = 3426,
    kCmdOleControlTool2 = 3456,
    kCmdToolsSecondFirst = 3441,
    kCmdToolsSecondLast = 3455,
    kCmdOpenObject = 4217,
    kCmdOleVerbOpen = 4621,
    kCmdOleVerbFirst = 7000,
    kCmdOleVerbLast = 7099,
    kCmdChartMessage = 4525,
    kCmdChartClearToggles = 4260,
    kCmdChartToggle1284 = 4261,
    kCmdChartToggle1286 = 4262,
    kCmdChartToggle1285 = 4263,
    kCmdChartLayoutFirst = 4264,
    kCmdChartLayout1 = 4265,
    kCmdChartLayout2 = 4266,
    kCmdChartLayoutLast = 4267,
    kCmdChartStyle0 = 4268,
    kCmdChartStyle2 = 4269,
    kCmdChartToggle1303 = 4270,
    kCmdChartStyle1 = 4271,
    kCmdClearTabOrder = 4545,
    kCmdTabOrderDisplay = IDM_TAB_ORDER_DISPLAY,
    kCmdDesignDrawing2 = 4344,
    kCmdZoomAgain = 4331,
    kCmdZoomAgain2 = 4333,
    kCmdFrameFind = 4445,
    kCmdChartFrameCommand = 10003,
    kCmdTabOrderRevert = 4546,
    kCmdTabOrderCancel = 4547,
    kCmdTopStrip = 4510,
    kCmdBottomStrip = 4511,
    kCmdMarkerFirst = 4608,
    kCmdMarkerSecond = 4609,
    kCmdMarkerNone = 4610,
    kCmdMarkerThird = 4614,
    kCmdTabOrderMember = 4618,
    kCmdContainerProperties = 4509,
    kCmdToggle2F = 5539,
    kCmdToggle32 = 5540,
    kCmdToggle33 = 5541,
    kCmdOption52 = 5542,
    kCmdBandNames = 4343,
    kCmdBandNamesOff = 4345,
    kCmdFirstPageStrips = 4512,
    kCmdFirstPageStripsOff = 4527,
};

// The verb command 4621 runs (the object opened in a window of its own).
constexpr int32_t kOleVerbOpen = -2;
constexpr uint16_t kObjMsgInsertMarker = 43;
// A command handed to an object (flags: the command, data: the edit state).
constexpr uint16_t kObjMsgCommand = 24;
constexpr uint16_t kObjMsgChartCommand = 100;
// A window message handed to an object (data: the MSG).
constexpr uint16_t kObjMsgWindowMessage = 94;
constexpr uint32_t kRedrawInvalidate = 0x100;
constexpr int32_t kStripOpenPixels = 500;
// ViewData::viewFlags: the first page's strips were made from the others.
constexpr uint16_t kViewFirstPageStripsMade = 0x0004;
// The field reference of an object that stands for no field.
constexpr uint32_t kNoFieldRef = 0xAAAAAAAAu;
constexpr uint16_t kSortPanelOnly = 0x100;
// The caption made when the first page's strips change: the document's full
// path and its view, with a mark while the first page's strips are shown.
constexpr size_t kStripCaptionMax = 342;
constexpr uint16_t kToolOfKey[] = {3415, 3411, 3413, 3412, 3414, 3416, 3425, 3417, 3419, 3418};

// The chart commands' properties of the chart component.
constexpr uint16_t kChartToggles[] = {1284, 1285, 1286, 1303};
constexpr uint16_t kChartPropLayout = 1291, kChartPropStyle = 73;
constexpr int kChartGet = 5, kChartSet = 6;

intptr_t ChartProperty(uint16_t chart, int op, uint16_t id, intptr_t value) {
    DesignObject *o = chart ? ObjectAt(chart) : nullptr;
    const auto call = FormViewServices().chartLongProperty;
    return o && call ? call(o, op, id, value) : 0;
}

void CommandStates() {
    if (ViewServices().requestCommandStateUpdate)
        ViewServices().requestCommandStateUpdate();
}

void MenuBar() {
    if (ViewServices().requestMenuBarRebuild)
        ViewServices().requestMenuBarRebuild();
}

void ViewBar() {
    if (ViewServices().requestViewBarUpdate)
        ViewServices().requestViewBarUpdate();
}

void JoinChanged() {
    if (ViewServices().markJoinChanged)
        ViewServices().markJoinChanged();
}

void OpenUndoStep() { SetUndoState(CopyObjectsToClipboard(kCopySelection, false), 0); }

bool IsToolCommand(UINT id) {
    return (id >= kCmdPointerTool && id <= kCmdLastTool && id != kCmdChartTool) ||
           (id >= kCmdToolsSecondFirst && id <= kCmdToolsSecondLast && id != 3454) || id == kCmdOleControlTool ||
           id == kCmdOleControlTool2;
}

// A drawing tool: the object being edited stops (and stays selected); the
// tool is latched.
void ToolCommand(UINT id) {
    if (const uint16_t ended = EndActiveObjectEdit(); ended && ObjectAt(ended) && ObjectAt(ended)->proc)
        SelectDesignObject(ended, 0);
    LatchDesignTool(uint16_t(id));
}

// 4618: the single selected object (the lowest selected slot) leaves the
// tab order when it is in it, else joins it at the end; every object's
// out-of-order mark follows.
void ToggleTabOrderMember() {
    const uint16_t index = SingleSelectedObject();
    if (!index)
        return;
    if (IsInTabOrder(index))
        RemoveFromTabOrder(index);
    else
        AppendToTabOrder(index);
    RefreshTabOrderMarks();
    CommandStates();
    if (FormViewServices().markJoinChanged)
        FormViewServices().markJoinChanged();
}

// 4509: only a container with its own frame has properties of its own.
void ContainerProperties() {
    const AreaRef area = GetSelectedAreaRef();
    if (area.container && (area.code == kAreaContainerBody || area.code == kAreaRowBlock) &&
        (area.container->layout & kLayoutRepeating))
        RequestPaletteUpdate(0, false);
}

// The single selected object when it is of kind a or b, else null.
DesignObject *SingleSelectedOfKinds(uint16_t a, uint16_t b) {
    const uint16_t index = SingleSelectedObject();
    DesignObject *o = index ? ObjectAt(index) : nullptr;
    if (!o || !o->proc)
        return nullptr;
    const auto kind = uint16_t(SendObjectMessage(o, ObjMsgGetKind, 0, 0));
    return kind == a || kind == b ? o : nullptr;
}

// A field's list or presentation changed: the view is drawn again and the
// document counts as changed.
void AfterFieldPresentationChange(HWND window) {
    InvalidateRect(window, nullptr, TRUE);
    if (FormViewServices().markJoinChanged)
        FormViewServices().markJoinChanged();
}

// The field type of a selected object's field (its bit in a kind word), 0
// for an object without one.
uint16_t FieldTypeBit(AJoin *join, DesignObject *o) {
    const auto field = uint32_t(SendObjectMessage(o, ObjMsgFieldRef, kMsgQuery, 0));
    const uint16_t type = join && field ? JoinGetFieldType(join, field) : uint16_t(0xFFFF);
    return type < 7 ? uint16_t(1u << type) : uint16_t(0);
}

// Command 5544: one display format for the selected field objects. With
// nothing selected the object being edited has the command first (a text's
// selected field markers); when it does not take it, the dialog shows for
// texts and nothing changes. Otherwise the dialog gets the selection's
// common format (0 when they differ), the types of their fields, and the
// format flag when every object has a format of its own; each object whose
// field type the answer still holds takes the new format.
void DisplayFormatCommand(HWND window) {
    auto edit = FormViewServices().editDisplayFormat;
    constexpr uint16_t kOffered = 0x8000, kOwn = 0x4000, kTextOnly = 1u << 1;
    constexpr uint32_t kGetChosen = 0x0008, kChosenSet = 0x0008;
    constexpr uint16_t kNumberBits = 0x1FFF;
    auto *join = static_cast<AJoin *>(AppState().currentJoin);
    uint16_t types = 0, common = 0;
    bool any = false, allOwn = true;
    VisitSelectedObjects([&](uint16_t, DesignObject *o) {
        const auto answer = uint16_t(SendObjectMessage(o, ObjMsgDisplayFormat, kMsgQuery | kGetChosen, 0));
        const uint16_t number = answer & kNumberBits;
        allOwn = allOwn && (answer & 0x8000);
        common = !any || common == number ? number : 0;
        types |= FieldTypeBit(join, o);
        any = true;
    });
    uint16_t number = 0;
    if (!any) {
        DocumentData *d = Doc();
        DesignObject *edited = d && d->editState.editObjectIndex ? ObjectAt(d->editState.editObjectIndex) : nullptr;
        if (edited && edited->proc &&
            SendObjectMessage(edited, kObjMsgCommand, IDM_DISPLAY_FORMAT, reinterpret_cast<uintptr_t>(&d->editState))) {
            CommandStates();
            if (FormViewServices().markJoinChanged)
                FormViewServices().markJoinChanged();
            return;
        }
        // Nothing to format: the dialog shows, nothing changes.
        uint16_t kind = kTextOnly | kOffered | kOwn;
        if (edit)
            edit(&number, 0, &kind);
        return;
    }
    uint16_t kind = uint16_t(types | kOffered | (allOwn ? kOwn : 0));
    if (!edit || !edit(&number, common, &kind))
        return;
    OpenUndoStep();
    const uint32_t how = kMsgSet | ((kind & kOwn) ? kChosenSet : uint32_t(kMsgClear));
    VisitSelectedObjects([&](uint16_t, DesignObject *o) {
        if (FieldTypeBit(join, o) & kind)
            SendObjectMessage(o, ObjMsgDisplayFormat, how, number);
    });
    AfterFieldPresentationChange(window);
}

// The document's zoom set up again: the scroll origin and the view's offset.
void ApplyZoomAgain() {
    const DocumentData *d = Doc();
    if (!d)
        return;
    const POINT origin{d->pageOffsetX, d->pageOffsetY};
    UpdateScrollOrigin();
    ApplyZoomScroll(origin);
}

int RunCommand(HWND window, UINT id, HWND control, LRESULT *result) {
    DocumentData *d = Doc();
    if (id == kCmdFlowLayout || id == kCmdFlowLayout2) {
        RedrawSelectionHandles(1);
        if (d)
            d->stateFlags ^= kStateFlowLayout;
        RedrawSelectionHandles(1);
        CommandStates();
        return 1;
    }
    if (id == kCmdShowGrid || id == kCmdShowGrid2) {
        if (d)
            d->stateFlags ^= kStateGridShown;
        if (window)
            InvalidateRect(window, nullptr, TRUE);
        CommandStates();
        return 1;
    }
    if (id >= kCmdToolKeysFirst && id <= kCmdToolKeysLast) {
        LatchDesignTool(kToolOfKey[id - kCmdToolKeysFirst]);
        return 1;
    }
    if (IsToolCommand(id)) {
        ToolCommand(id);
        return 1;
    }
    if (const uint16_t align = AlignFlagsOfCommand(id)) {
        AlignSelection(align);
        return 1;
    }
    switch (id) {
    case kCmdChartTool:
        LatchDesignTool(kCmdChartTool);
        return 1;
    case IDM_UNDO:
        UndoCommand();
        if (window)
            UpdateWindow(window);
        MenuBar();
        CommandStates();
        return 1;
    case IDM_CUT:
        CutCopyCommand(kEditCut);
        MenuBar();
        CommandStates();
        if (FormViewServices().rebuildSlideList)
            FormViewServices().rebuildSlideList();
        *result = 1;
        return 1;
    case IDM_COPY:
        CutCopyCommand(kEditCopy);
        return 1;
    case IDM_PASTE:
        PasteCommand(0, 0);
        if (window)
            UpdateWindow(window);
        MenuBar();
        CommandStates();
        return 1;
    case IDM_SELECT_ALL:
        SelectAllCommand();
        return 1;
    case IDM_VALUE_LIST: {
        // The single selected field box's value list (the context menu of a
        // field box carries the entry).
        DesignObject *box = SingleSelectedOfKinds(ObjField, ObjField);
        if (box && FormViewServices().editFieldValueList && FormViewServices().editFieldValueList(box))
            AfterFieldPresentationChange(window);
        return 1;
    }
    case IDM_CHECK_BOXES:
    case IDM_RADIO_BUTTONS: {
        // A field box, check box or button group shown as check boxes or
        // radio buttons.
        DesignObject *o = SingleSelectedOfKinds(ObjField, ObjCheckBox);
        if (!o)
            o = SingleSelectedOfKinds(ObjGroup, ObjGroup);
        if (o && FormViewServices().editButtonValues &&
            FormViewServices().editButtonValues(o, id == IDM_CHECK_BOXES ? 1 : 2))
            AfterFieldPresentationChange(window);
        return 1;
    }
    case IDM_FIELD_BOX: {
        DesignObject *o = SingleSelectedOfKinds(ObjCheckBox, ObjGroup);
        if (o && FormViewServices().convertButtonsToField && FormViewServices().convertButtonsToField(o))
            AfterFieldPresentationChange(window);
        return 1;
    }
    case IDM_DISPLAY_FORMAT:
        DisplayFormatCommand(window);
        return 1;
    case IDM_DUPLICATE_VIEW:
        HideTabOrder();
        DeselectAllObjects();
        DuplicateCurrentView(HGLOBAL());
        CommandStates();
        return 1;
    case IDM_CLEAR:
        ClearSelection();
        return 1;
    case kCmdOpenObject:
        OpenSelectedObject();
        return 1;
    case IDM_PASTE_SPECIAL:
        SetPastePoint(POINT{0, 0});
        if (DesignOleServices().pasteSpecial)
            DesignOleServices().pasteSpecial();
        MenuBar();
        return 1;
    case IDM_INSERT_OBJECT:
        SetPastePoint(POINT{0, 0});
        *result = InsertOleObject(kOleInsertDialog, nullptr);
        MenuBar();
        return 1;
    case kCmdOleVerbOpen:
        if (DesignOleServices().runVerb)
            DesignOleServices().runVerb(kOleVerbOpen);
        return 1;
    case IDM_FIND_REPLACE:
        if (FormViewServices().runTextScanDialog)
            FormViewServices().runTextScanDialog(kScanDesign);
        return 1;
    case kCmdContainerProperties:
        ContainerProperties();
        return 1;
    case kCmdTopStrip:
    case kCmdBottomStrip:
        ToggleViewStrip(id);
        return 1;
    case kCmdFirstPageStrips:
    case kCmdFirstPageStripsOff:
        ToggleFirstPageStrips(id);
        return 1;
    case kCmdChartClearToggles:
    case kCmdChartToggle1284:
    case kCmdChartToggle1286:
    case kCmdChartToggle1285:
    case kCmdChartToggle1303:
    case kCmdChartStyle0:
    case kCmdChartStyle1:
    case kCmdChartStyle2:
    case kCmdChartLayoutFirst:
    case kCmdChartLayout1:
    case kCmdChartLayout2:
    case kCmdChartLayoutLast:
        ChartCommand(id);
        return 1;
    case kCmdChartMessage:
        if (const uint16_t chart = FindSelectedChart())
            SendObjectMessage(ObjectAt(chart), kObjMsgChartCommand, 0, 0);
        return 1;
    case kCmdClearTabOrder:
        ClearTabOrder();
        return 1;
    case IDM_ENTER_RECORD:
        // Enter while the tab order is shown puts the badges away; otherwise
        // it does nothing in design.
        if (TabOrderShown()) {
            ToggleTabOrderDisplay();
            *result = 1;
        }
        return 1;
    case IDM_VIEW_REDRAW:
    case kCmdDesignDrawing2:
        ToggleDesignDrawing();
        return 1;
    case IDM_SORT_ASCENDING:
    case IDM_SORT_DESCENDING:
    case IDM_SORT_DIALOG:
        SortBySelection(id);
        *result = 1;
        return 1;
    case kCmdZoomAgain:
    case kCmdZoomAgain2:
        ApplyZoomAgain();
        return 1;
    case IDM_SHOW_ALL_RECORDS:
    case IDM_SHOW_ALL_RECORDS_2:
        ShowAllRecordsCommand(window);
        return 1;
    case IDM_FIND_STORED:
        FindCommand(window, id);
        return 1;
    case IDM_FIND:
        // The main frame carries out the find for the design view.
        if (HWND main = AppState().mainFrame)
            SendMessageA(main, WM_COMMAND, kCmdFrameFind, LPARAM(control.Value()));
        *result = 1;
        return 1;
    case kCmdChartFrameCommand:
        if (const uint16_t chart = FindSelectedChart()) {
            MSG m{};
            m.hwnd = window;
            m.message = WM_COMMAND;
            m.wParam = kCmdChartFrameCommand;
            SendObjectMessage(ObjectAt(chart), kObjMsgWindowMessage, 0, reinterpret_cast<uintptr_t>(&m));
        }
        ViewBar();
        return 1;
    case kCmdTabOrderDisplay:
        ToggleTabOrderDisplay();
        return 1;
    case kCmdTabOrderRevert:
    case kCmdTabOrderCancel:
        // The order as it was when the badges were shown: 4546 shows them
        // again over it, 4547 leaves the display.
        HideTabOrder();
        RestoreTabOrderList(AppState().currentViewWindow);
        if (id == kCmdTabOrderRevert) {
            ToggleTabOrderDisplay();
        } else {
            if (DocumentData *doc = Doc())
                doc->modeWord &= uint16_t(~kModeTabOrder);
            *result = 1;
        }
        return 1;
    case IDM_BRING_TO_FRONT:
        BringSelectionToFront();
        return 1;
    case IDM_SEND_TO_BACK:
        SendSelectionToBack();
        return 1;
    case IDM_MOVE_FORWARD:
        MoveSelectionForward();
        return 1;
    case IDM_MOVE_BACKWARD:
        MoveSelectionBackward();
        return 1;
    case IDM_GROUP:
        GroupSelection();
        ViewBar();
        *result = 1;
        return 1;
    case IDM_UNGROUP:
        UngroupSelection();
        ViewBar();
        *result = 1;
        return 1;
    case kCmdMarkerFirst:
    case kCmdMarkerSecond:
    case kCmdMarkerThird:
        *result = InsertTextMarker(id);
        return 1;
    case kCmdMarkerNone:
        // The fields the chooser gives, into the text being edited.
        *result = MarkerCommandToEditedObject(id);
        return 1;
    case kCmdTabOrderMember:
        ToggleTabOrderMember();
        *result = 1;
        return 1;
    case IDM_END_FIELD_DRAG:
        // Escape, or the end of a mode: a format picked up to be dropped on
        // objects is let go.
        if (FormViewServices().resetStyleSheetState)
            FormViewServices().resetStyleSheetState();
        *result = 1;
        return 1;
    case IDM_SELECTION_5538:
        RequestPaletteUpdate(0, true);
        return 1;
    case kCmdToggle2F:
    case kCmdToggle32:
    case kCmdToggle33: {
        static constexpr uint16_t kMessages[] = {0x2F, 0x32, 0x33};
        OpenUndoStep();
        ToggleSelectionProperty(kMessages[id - kCmdToggle2F]);
        CommandStates();
        JoinChanged();
        return 1;
    }
    case kCmdOption52:
        ToggleSelectionOption52();
        return 1;
    case kCmdBandNames:
    case kCmdBandNamesOff:
        ToggleViewOption200(id);
        return 1;
    default:
        break;
    }
    // The ranges, after the table.
    if (id >= kCmdOleVerbFirst && id <= kCmdOleVerbLast) {
        if (DesignOleServices().runVerb)
            DesignOleServices().runVerb(int32_t(id - kCmdOleVerbFirst));
        return 1;
    }
    if (id == IDM_ADD_PANEL || id == IDM_ADD_REPEATING_PANEL) {
        *result = id == IDM_ADD_PANEL ? AddPanelCommand(false) : AddRepeatingPanelCommand();
        CommandStates();
        return 1;
    }
    if (id == IDM_IMPORT_PICTURE) {
        *result = InsertPictureFileCommand(nullptr);
        CommandStates();
        return 1;
    }
    if (id == IDM_IMPORT_VIEWS) {
        *result = ImportViewsCommand(nullptr);
        CommandStates();
        return 1;
    }
    // A summary panel or summary field changes the stored view: the
    // document asks to be saved.
    if (id == IDM_LEADING_PANEL || id == IDM_TRAILING_PANEL) {
        const ViewData *v = View();
        const bool hasRoot = v && v->rootContainer;
        *result = AddSummaryPanel(id);
        if (hasRoot)
            JoinChanged();
        CommandStates();
        return 1;
    }
    if (id >= IDM_SUMMARY_FIRST && id <= IDM_SUMMARY_LAST) {
        *result = AddSummaryFieldsToPanels(id);
        if (*result)
            JoinChanged();
        CommandStates();
        return 1;
    }
    return 0;
}

} // namespace

void ToggleSelectionOption52() {
    ViewData *v = View();
    if (!v)
        return;
    if (v->selectionCount) {
        OpenUndoStep();
        ToggleSelectionProperty(ObjMsgAttr1000);
    } else {
        uint16_t *word = SelectedAreaFlagWord();
        if (!word)
            return;
        *word ^= (GetSelectedAreaRef().code & kPanelCodeBit) ? uint16_t(kPanelGrows) : uint16_t(kLayoutGrows);
    }
    CommandStates();
    JoinChanged();
}

void ToggleViewOption200(UINT command) {
    DocumentData *d = Doc();
    if (!d)
        return;
    if (command == kCmdBandNamesOff)
        d->displayFlags &= uint16_t(~kDisplaySetting319);
    else
        d->displayFlags ^= kDisplaySetting319;
    WriteIniInt(IDK_VIEW_SHOW_BOUNDARIES, (d->displayFlags & kDisplaySetting319) ? 1 : 0);
    if (HWND w = AppState().currentViewWindow)
        InvalidateRect(w, nullptr, TRUE);
    CommandStates();
}

void RequestPaletteUpdate(uint16_t code, bool post) {
    HWND main = AppState().mainFrame;
    if (!main)
        return;
    const WPARAM w = WPARAM(uint32_t(code) << 16 | IDM_PALETTE);
    const LPARAM l = LPARAM(GetDlgItem(main, int(IDM_PALETTE)).Value());
    if (post)
        PostMessageA(main, kMsgProgramCommand, w, l);
    else
        SendMessageA(main, kMsgProgramCommand, w, l);
}

int DesignViewCommand(HWND window, UINT id, HWND control, UINT code, LRESULT *result) {
    *result = 0;
    if (id == IDM_PREVIEW_FROM_DESIGN || id == IDM_TOGGLE_PREVIEW)
        return 0;
    // A notification of the open text editor goes to the text objects.
    if (DocumentData *d = Doc(); d && d->editState.editObjectIndex && control) {
        char name[40] = "";
        GetClassNameA(control, name, sizeof name);
        if (std::strcmp(name, TX_CLASS_NAME) == 0)
            if (!ContinuedTextNotify(control, code))
                TextEditorNotify(&d->editState, control, code);
    }
    const bool available = !ViewServices().isCommandAvailable || ViewServices().isCommandAvailable(id);
    const int handled = available ? RunCommand(window, id, control, result) : 1;
    if (code != kNoPaletteRefreshCode && ViewServices().requestPaletteRefresh)
        ViewServices().requestPaletteRefresh();
    return handled;
}

bool IsDesignViewCommand(UINT id) {
    if (id >= kCmdOleVerbFirst && id <= kCmdOleVerbLast)
        return true;
    if (IsToolCommand(id) || AlignFlagsOfCommand(id) || (id >= kCmdToolKeysFirst && id <= kCmdToolKeysLast) ||
        (id >= IDM_SUMMARY_FIRST && id <= IDM_TRAILING_PANEL))
        return true;
    switch (id) {
    case kCmdFlowLayout:
    case kCmdFlowLayout2:
    case kCmdShowGrid:
    case kCmdShowGrid2:
    case kCmdChartTool:
    case IDM_UNDO:
    case IDM_CUT:
    case IDM_COPY:
    case IDM_PASTE:
    case IDM_SELECT_ALL:
    case IDM_VALUE_LIST:
    case IDM_CHECK_BOXES:
    case IDM_RADIO_BUTTONS:
    case IDM_FIELD_BOX:
    case IDM_DISPLAY_FORMAT:
    case IDM_DUPLICATE_VIEW:
    case IDM_CLEAR:
    case kCmdOpenObject:
    case IDM_PASTE_SPECIAL:
    case IDM_INSERT_OBJECT:
    case kCmdOleVerbOpen:
    case IDM_FIND_REPLACE:
    case kCmdContainerProperties:
    case kCmdTopStrip:
    case kCmdBottomStrip:
    case kCmdFirstPageStrips:
    case kCmdFirstPageStripsOff:
    case kCmdChartMessage:
    case kCmdChartClearToggles:
    case kCmdChartToggle1284:
    case kCmdChartToggle1286:
    case kCmdChartToggle1285:
    case kCmdChartToggle1303:
    case kCmdChartStyle0:
    case kCmdChartStyle1:
    case kCmdChartStyle2:
    case kCmdChartLayoutFirst:
    case kCmdChartLayout1:
    case kCmdChartLayout2:
    case kCmdChartLayoutLast:
    case kCmdClearTabOrder:
    case IDM_ENTER_RECORD:
    case IDM_VIEW_REDRAW:
    case kCmdDesignDrawing2:
    case IDM_SORT_ASCENDING:
    case IDM_SORT_DESCENDING:
    case IDM_SORT_DIALOG:
    case kCmdZoomAgain:
    case kCmdZoomAgain2:
    case IDM_SHOW_ALL_RECORDS:
    case IDM_SHOW_ALL_RECORDS_2:
    case IDM_FIND_STORED:
    case IDM_FIND:
    case kCmdTabOrderDisplay:
    case kCmdTabOrderRevert:
    case kCmdTabOrderCancel:
    case IDM_BRING_TO_FRONT:
    case IDM_SEND_TO_BACK:
    case IDM_MOVE_FORWARD:
    case IDM_MOVE_BACKWARD:
    case IDM_GROUP:
    case IDM_UNGROUP:
    case kCmdMarkerFirst:
    case kCmdMarkerSecond:
    case kCmdMarkerThird:
    case kCmdMarkerNone:
    case kCmdTabOrderMember:
    case IDM_END_FIELD_DRAG:
    case IDM_SELECTION_5538:
    case kCmdToggle2F:
    case kCmdToggle32:
    case kCmdToggle33:
    case kCmdOption52:
    case kCmdBandNames:
    case kCmdBandNamesOff:
    case IDM_ADD_PANEL:
    case IDM_ADD_REPEATING_PANEL:
    case IDM_IMPORT_PICTURE:
    case IDM_IMPORT_VIEWS:
        return true;
    default:
        return false;
    }
}

bool DesignCommandApplies(UINT id) {
    const ViewData *v = View();
    if (!v || !IsDesignViewCommand(id))
        return false;
    if (id >= kCmdOleVerbFirst && id <= kCmdOleVerbLast)
        return DesignOleServices().runVerb != nullptr;
    switch (id) {
    case IDM_UNDO:
    case IDM_CUT:
    case IDM_COPY:
    case IDM_PASTE:
    case IDM_SELECT_ALL:
        return DesignEditCommandEnabled(id);
    case kCmdTabOrderMember:
        return SingleSelectedObject() != 0;
    case kCmdMarkerNone:
        // The chosen fields go into the text being edited.
        return Doc() && Doc()->editState.editObjectIndex != 0;
    case kCmdChartTool:
        return FormViewServices().canMakeCharts && FormViewServices().canMakeCharts();
    case IDM_PASTE_SPECIAL:
        return DesignOleServices().pasteSpecial != nullptr;
    case IDM_INSERT_OBJECT:
        return DesignOleServices().newItem && DesignOleServices().prepareItem;
    case kCmdOleVerbOpen:
        return DesignOleServices().runVerb != nullptr;
    case IDM_SORT_ASCENDING:
    case IDM_SORT_DESCENDING:
    case IDM_SORT_DIALOG:
        return (v->viewFlags & (kViewKindReport | kViewKindColumns)) != 0;
    default:
        return true;
    }
}

void ApplyMacroToSelection(uint16_t macro) {
    const ViewData *v = View();
    ObjectTableDescriptor *t = CurrentObjectTable();
    if (!v || !t || !v->selectionCount)
        return;
    for (uint16_t i = t->firstObject, guard = 0; i && guard <= t->highestIndex; ++guard) {
        DesignObject *o = ObjectAt(i);
        if (!o)
            break;
        if (o->selected)
            SendObjectMessage(o, ObjMsgMacroSlot, kMsgSet, uintptr_t(macro) + 1);
        i = ObjectAt(i)->nextObject;
    }
    CommandStates();
}

void OpenSelectedObject() {
    const uint16_t index = SingleSelectedObject();
    DesignObject *o = index ? ObjectAt(index) : nullptr;
    if (!o || !o->proc)
        return;
    SetAreaOriginFromRef(o->area);
    SendObjectMessage(o, ObjMsgActivate, 0, 0);
    if ((o = ObjectAt(index)) && o->proc) {
        SetAreaOriginFromRef(o->area);
        SendObjectMessage(o, ObjMsgInvalidate, kRedrawInvalidate, 0);
    }
}

void ChartCommand(UINT command) {
    if (command >= kCmdChartLayoutFirst && command <= kCmdChartLayoutLast) {
        ChartCommandSetLayout(int32_t(command - kCmdChartLayoutFirst));
        return;
    }
    switch (command) {
    case kCmdChartClearToggles:
        ChartCommandClearToggles();
        return;
    case kCmdChartToggle1284:
        ChartCommandToggle(1284);
        return;
    case kCmdChartToggle1286:
        ChartCommandToggle(1286);
        return;
    case kCmdChartToggle1285:
        ChartCommandToggle(1285);
        return;
    case kCmdChartToggle1303:
        ChartCommandToggle(1303);
        return;
    case kCmdChartStyle0:
    case kCmdChartStyle1:
    case kCmdChartStyle2:
        ChartCommandSetStyle(command);
        return;
    default:
        return;
    }
}

void ChartCommandSetStyle(UINT command) {
    const intptr_t style = command == kCmdChartStyle1 ? 1 : command == kCmdChartStyle2 ? 2 : 0;
    ChartProperty(FindSelectedChart(), kChartSet, kChartPropStyle, style);
}

void ChartCommandSetLayout(int32_t value) {
    ChartProperty(FindSelectedChart(), kChartSet, kChartPropLayout, value);
    RequestPaletteUpdate(kPaletteForced, false);
}

void ChartCommandToggle(uint16_t property) {
    const uint16_t chart = FindSelectedChart();
    const intptr_t now = ChartProperty(chart, kChartGet, property, 0);
    ChartProperty(chart, kChartSet, property, now == 0 ? 1 : 0);
    RequestPaletteUpdate(kPaletteForced, false);
}

void ChartCommandClearToggles() {
    const uint16_t chart = FindSelectedChart();
    for (uint16_t property : kChartToggles)
        ChartProperty(chart, kChartSet, property, 0);
    RequestPaletteUpdate(kPaletteForced, false);
}

uint16_t FindSelectedChart() {
    const ViewData *v = View();
    ObjectTableDescriptor *t = CurrentObjectTable();
    if (!v || !t)
        return 0;
    if (v->selectionCount) {
        const uint16_t top = FirstSelectedObject(nullptr);
        if (top && SendObjectMessage(ObjectAt(top), ObjMsgGetKind, 0, 0) == ObjChart)
            return top;
    }
    for (uint16_t i = t->lastObject, guard = 0; i && guard <= t->highestIndex; ++guard) {
        DesignObject *o = ObjectAt(i);
        if (!o)
            break;
        if (o->proc && SendObjectMessage(o, ObjMsgGetKind, 0, 0) == ObjChart) {
            DeselectAllObjects();
            SelectDesignObject(i, 0);
            RequestPaletteUpdate(kPaletteRecompute, false);
            return i;
        }
        i = o->prevObject;
    }
    return 0;
}

void ToggleViewStrip(UINT command) {
    ViewData *v = View();
    DocumentData *d = Doc();
    ObjectTableDescriptor *t = CurrentObjectTable();
    if (!v || !d || !t || (command != kCmdTopStrip && command != kCmdBottomStrip))
        return;
    DeselectAllObjects();
    const bool drawing = DesignDrawingState();
    const bool firstPage =
        drawing ? (v->viewFlags & kViewStripPair2) != 0 : (v->viewFlags & kViewStripPair1) && d->currentFormPage == 1;
    const bool top = command == kCmdTopStrip;
    const uint16_t code = uint16_t((top ? 1 : 2) + (firstPage ? 2 : 0));
    const AreaRef strip{code, nullptr};
    RECT r = v->areaRect[code - 1];
    const bool opening = r.top == r.bottom;
    if (opening) {
        // The objects standing in the strip, absolute.
        int32_t low = INT_MIN, high = INT_MAX;
        for (uint16_t i = t->firstObject, guard = 0; i && guard <= t->highestIndex; ++guard) {
            DesignObject *o = ObjectAt(i);
            if (!o)
                break;
            if (o->proc && o->area.code == code) {
                SetAreaOriginFromRef(o->area);
                const RECT b = GetObjectRect(o);
                low = std::max<int32_t>(low, b.bottom);
                high = std::min<int32_t>(high, b.top);
            }
            i = o->nextObject;
        }
        const int32_t least = PixelsToDocUnits(kStripOpenPixels);
        if (top)
            r.bottom = std::max<int32_t>(low, r.top + least);
        else
            r.top = std::min<int32_t>(high, r.bottom - least);
    } else if (top) {
        r.bottom = r.top;
    } else {
        r.top = r.bottom;
    }
    SetAreaRect(strip, r);
    if (opening) {
        const uint16_t entry = FindViewAreaEntry(v, strip);
        if (const ViewAreaEntry *e = ViewAreaAt(v, entry); e && e->code == code)
            SelectViewAreaEntry(v, entry, 1);
        if (HWND w = AppState().currentViewWindow) {
            if (drawing)
                ScrollDesignVertically(w, top ? SB_TOP : SB_BOTTOM, 0);
            InvalidateRect(w, nullptr, TRUE);
        }
    } else if (HWND w = AppState().currentViewWindow) {
        InvalidateRect(w, nullptr, TRUE);
    }
    CommandStates();
    MenuBar();
}

namespace {

void RetitleForFirstPageStrips(const ViewData *v) {
    const HWND window = AppState().currentViewWindow;
    if (!window || !v)
        return;
    HWND frame = HWND::FromValue(GetPropA(window, kViewWindowProperty).Value());
    if (!frame)
        frame = window;
    std::string caption;
    if (const AJoin *join = v->join) {
        char full[MAX_PATH + 1] = "";
        const DWORD n = GetFullPathNameA(join->name, DWORD(sizeof full), full, nullptr);
        caption = n && n < sizeof full ? full : join->name;
        if (!(join->flags & kJoinFileNameOnly))
            caption += std::string(":") + v->name;
    }
    if (v->viewFlags & kViewStripPair2)
        caption += " (" + LoadTextString(IDS_PANE_LIST) + ")";
    if (caption.size() > kStripCaptionMax)
        caption.resize(kStripCaptionMax);
    char shown[kStripCaptionMax + 2] = "";
    GetWindowTextA(frame, shown, int(sizeof shown));
    if (caption != shown)
        SetWindowTextA(frame, caption.c_str());
}

} // namespace

void ToggleFirstPageStrips(UINT command) {
    ViewData *v = View();
    DocumentData *d = Doc();
    if (!v || !d)
        return;
    const bool drawing = d->stateFlags & kStateDesignDrawing;
    d->stateFlags |= kStateDesignDrawing;
    DeselectAllObjects();
    RECT span{};
    GetViewContentSpan(0, &span);
    if (command == kCmdFirstPageStripsOff && (v->viewFlags & kViewStripPair1)) {
        v->viewFlags &= uint16_t(~(kViewStripPair1 | kViewStripPair2));
    } else {
        v->viewFlags ^= kViewStripPair2;
        if ((v->viewFlags & kViewStripPair2) && !(v->viewFlags & kViewStripPair1)) {
            if (!(v->viewFlags & kViewFirstPageStripsMade)) {
                v->areaRect[2] = v->areaRect[0];
                v->areaRect[3] = v->areaRect[1];
            }
            v->viewFlags |= kViewStripPair1 | kViewFirstPageStripsMade;
        }
    }
    ScalePanelsToFit(span);
    RecomputeViewLayout(v);
    if (ObjectServices().keepObjectsInsidePanels)
        ObjectServices().keepObjectsInsidePanels();
    if (HWND w = AppState().currentViewWindow)
        InvalidateRect(w, nullptr, TRUE);
    if (!drawing) {
        d->stateFlags &= uint16_t(~kStateDesignDrawing);
        if (ViewServices().refreshViewDisplay)
            ViewServices().refreshViewDisplay();
    }
    RetitleForFirstPageStrips(v);
    CommandStates();
}

intptr_t MarkerCommandToEditedObject(UINT command) {
    DocumentData *d = Doc();
    DesignObject *o = d && d->editState.editObjectIndex ? ObjectAt(d->editState.editObjectIndex) : nullptr;
    if (!o || !o->proc)
        return 0;
    return intptr_t(
        SendObjectMessage(o, kObjMsgInsertMarker, uint32_t(command), reinterpret_cast<uintptr_t>(&d->editState)));
}

intptr_t InsertTextMarker(UINT command) {
    const TextMarkerNameSet &names = TextMarkerNames();
    const char *name = command == kCmdMarkerFirst    ? names.page
                       : command == kCmdMarkerSecond ? names.date
                       : command == kCmdMarkerThird  ? names.time
                                                     : nullptr;
    if (!name)
        return 0;
    if (const DocumentData *d = Doc(); d && d->editState.editObjectIndex)
        return MarkerCommandToEditedObject(command);
    ViewData *v = View();
    if (!v)
        return 0;
    // No text is being edited: a new text object holds the marker, sized
    // by what it shows ("<<" name ">>") and stored as the editor would
    // store it, so that it merges like a marker typed into a text.
    const std::string shown = "<<" + std::string(name) + ">>";
    TextBlockHeader header;
    header.textFlags = kTextAnyMarkers;
    std::string stored = "<<#>>";
    if (command != kCmdMarkerFirst) {
        stored = StoredMarkerText(command == kCmdMarkerSecond ? DateMarkerId : TimeMarkerId, 1, 0);
        header.textFlags |= kTextFieldMarkers;
    }
    const AreaRef area = GetSelectedAreaRef();
    if (!area.code)
        return 0;
    if ((v->viewFlags & kViewKindReport) && area.code == kAreaContainerBody)
        if (DocumentData *d = Doc())
            d->stateFlags &= uint16_t(~kStateFlowLayout);
    DesignObject templ{};
    SetAreaOriginFromRef(area);
    if (!SetObjectKindProc(ObjText, &templ) || !templ.proc)
        return 0;
    SelectDrawStyle(templ.style, kSelectFont);
    const TEXTMETRICA &tm = ReferenceFontMetrics();
    const int32_t zoom = CurrentZoomDivisor();
    const RECT bounds = GetAreaRect(area);
    POINT at{bounds.left, bounds.top};
    if (POINT drop{}; GetPastePoint(&drop) && drop.x >= bounds.left && drop.x < bounds.right && drop.y >= bounds.top &&
                      drop.y < bounds.bottom)
        at = drop;
    CreateRecord record = ProcessCreateRecord();
    record.rect = RECT{at.x, at.y, at.x + int32_t(shown.size()) * tm.tmAveCharWidth * zoom, at.y + tm.tmHeight * zoom};
    TextCreate create{&record, shown.c_str()};
    if (!SendObjectMessage(&templ, ObjMsgCreate, kTextCreateWithText, reinterpret_cast<uintptr_t>(&create)))
        return 0;
    if (!SetTextBlock(&templ, MakePlainTextBlock(stored, header))) {
        SendObjectMessage(&templ, ObjMsgDestroy, 0, 0);
        return 0;
    }
    templ.area = area;
    const uint16_t index = AddDesignObject(templ, kAddTabByObject, area);
    if (!index)
        return 0;
    SelectDesignObject(index, kSelectAdd);
    DeselectAllObjects();
    SetAreaOriginFromRef(area);
    SendObjectMessage(ObjectAt(index), ObjMsgInvalidate, kRedrawInvalidate, 0);
    JoinChanged();
    return 0;
}

void SortBySelection(UINT command) {
    const ViewData *v = View();
    const RecordViewHooks &h = RecordViewServices();
    if (!v || !(v->viewFlags & (kViewKindReport | kViewKindColumns)))
        return;
    bool sorted = false;
    if (command == IDM_SORT_DIALOG) {
        sorted = h.runSortDialog && h.runSortDialog();
    } else if (command == IDM_SORT_ASCENDING || command == IDM_SORT_DESCENDING) {
        std::vector<uint32_t> fields;
        AreaRef last{};
        const auto fieldOf = [&fields, &last](uint16_t index) {
            DesignObject *o = ObjectAt(index);
            if (!o || !o->proc)
                return;
            last = o->area;
            const auto field = uint32_t(SendObjectMessage(o, ObjMsgFieldRef, kMsgQuery, 0));
            if (field && field != kNoFieldRef)
                fields.push_back(field);
        };
        if (FlowList *list = BuildFlowList(nullptr, true)) {
            for (const FlowEntry &e : list->entries)
                if (const DesignObject *o = ObjectAt(e.index); o && o->selected)
                    fieldOf(e.index);
            FreeFlowList(list);
        }
        if (fields.empty())
            if (const uint16_t top = FirstSelectedObject(nullptr))
                fieldOf(top);
        if (!fields.empty() && h.sortByFields)
            sorted = h.sortByFields(fields.data(), int32_t(fields.size()), command == IDM_SORT_ASCENDING,
                                    (last.code & kPanelCodeBit) ? kSortPanelOnly : 0);
    }
    if (sorted && !DesignDrawingState()) {
        if (ViewServices().refreshViewDisplay)
            ViewServices().refreshViewDisplay();
        if (HWND w = AppState().currentViewWindow)
            InvalidateRect(w, nullptr, TRUE);
    }
}

DesignOleHooks &DesignOleServices() {
    static DesignOleHooks hooks{};
    return hooks;
}

int InsertOleObject(int mode, IDataObject *data) {
    ViewData *v = View();
    auto *root = v ? static_cast<PanelContainer *>(v->rootContainer) : nullptr;
    const DesignOleHooks &ole = DesignOleServices();
    if (!root || !ole.newItem || !ole.prepareItem || !ole.deleteItem)
        return 0;
    POINT at{};
    AreaRef area{0, nullptr};
    const bool dropped = GetPastePoint(&at) && HitTestViewAreas(at, &area) && area.code;
    if (!dropped) {
        SetPastePoint(POINT{0, 0});
        const AreaRef body{kAreaContainerBody, root};
        const RECT space = GetAreaRect(body);
        if (!HitTestViewAreas(POINT{space.left, space.top}, &area) || !area.code)
            area = body;
        const RECT r = GetAreaRect(area);
        if (r.top == r.bottom) {
            if (root->rect.top == root->rect.bottom || !root->panelCount)
                return 0;
            area = AreaRef{root->panels[0].code, root};
        }
    }
    DesignObject templ{};
    if (!SetObjectKindProc(ObjOleObj, &templ) || !templ.proc)
        return 0;
    AOleItem *item = ole.newItem();
    if (!item)
        return 0;
    int placed = 0;
    // The dialog's modal loop paints the view: the area's origin is set
    // once the item holds its object.
    const bool prepared = ole.prepareItem(item, mode, data) != 0;
    if (prepared)
        SetAreaOriginFromRef(area);
    if (prepared && SendObjectMessage(&templ, ObjMsgCreate, 0, reinterpret_cast<uintptr_t>(item))) {
        if (dropped) {
            // The object's top-left corner goes to the drop point.
            RECT r = GetObjectRect(&templ);
            OffsetRect(&r, at.x - r.left, at.y - r.top);
            SetObjectRect(&templ, r);
        }
        templ.area = area;
        DeselectAllObjects();
        if (const uint16_t index = AddDesignObject(templ, 0, area)) {
            if (ole.attachItem)
                ole.attachItem(item, ObjectAt(index));
            SelectDesignObject(index, kSelectAdd);
            SendObjectMessage(ObjectAt(index), ObjMsgInvalidate, kRedrawInvalidate, 0);
            if (mode == kOleInsertDialog && ole.closeItem)
                ole.closeItem(item);
            if (ole.afterInsert)
                ole.afterInsert();
            JoinChanged();
            CommandStates();
            placed = 1;
        } else {
            templ.kindData = 0;
        }
    }
    if (!placed)
        ole.deleteItem(item);
    return placed;
}
