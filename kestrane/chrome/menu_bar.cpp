// View activation, the menu bar and the context menus.
#include "kestrane/chrome/menu_bar.h"

#include <cstring>
#include <memory>

#include "kestrane/chrome/chrome_private.h"
#include "kestrane/chrome/menu_list.h"
#include "kestrane/chrome/status_bar.h"
#include "kestrane/dbcore/join_document.h"
#include "kestrane/objects/object_kinds.h"
#include "kestrane/res/kestrane_commands.h"
#include "kestrane/res/kestrane_ids.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/resources.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/winmgr/app.h"
#include "kestrane/winmgr/commands.h"
#include "kestrane/winmgr/frame.h"
#include "kestrane/winmgr/winhooks.h"
#include "platform/user/mdi.h"
#include "platform/user/menu.h"
#include "platform/user/user.h"

namespace {

constexpr uint32_t kViewModeDesign = 0x01, kViewModeForm = 0x02, kViewModeNoTitles = 0x20;
constexpr int kContextEntryTextRoom = 30;
constexpr int kSelectionRenameText = 9899;
constexpr int kDefaultObjectTitle = 207;

const ChromeHooks &Hooks() { return Chrome().hooks; }
int32_t ViewKind() { return Hooks().currentViewKind ? Hooks().currentViewKind() : -1; }
uint32_t ViewMode() { return Hooks().viewModeWord ? Hooks().viewModeWord() : 0; }
int SelectedCount() { return Hooks().selectedObjectCount ? Hooks().selectedObjectCount() : 0; }
int SelectedKind() { return Hooks().selectedObjectKind ? Hooks().selectedObjectKind() : 0; }
uint32_t SelectedFlags() { return Hooks().selectedObjectFlags ? Hooks().selectedObjectFlags() : 0; }
int ActiveObjectKind() { return Hooks().activeObjectKind ? Hooks().activeObjectKind() : -1; }
bool ActiveObjectTakesPalette() { return Hooks().activeObjectTakesPalette && Hooks().activeObjectTakesPalette(); }
bool SelectionInContainerArea() { return Hooks().selectionInContainerArea && Hooks().selectionInContainerArea(); }
constexpr uint16_t kAreaContainerSpace = 16, kAreaContainerRows = 17;

// The model of an active object in design, by view kind (0: the kind has
// none, the background's model follows).
uint16_t ActiveObjectModel(int32_t kind) {
    switch (kind) {
    case kViewKindForm:
        return IDR_CONTEXT_FORM_EDIT;
    case kViewKindReport:
        return IDR_CONTEXT_REPORT_EDIT;
    case kViewKindColumns:
        return IDR_CONTEXT_COLUMNS_EDIT;
    case kViewKindMultiPage:
        return IDR_CONTEXT_PAGES_EDIT;
    case kViewKindChart:
        return IDR_CONTEXT_CHART_EDIT;
    case kViewKindLabelSheet:
        return IDR_CONTEXT_LABELS_EDIT;
    default:
        return 0;
    }
}

// The model of the view's selected area: a report's strip, body or panel;
// a form's repeating panel (0: neither).
uint16_t SelectedAreaModel(int32_t kind) {
    uint16_t code = 0;
    bool nested = false;
    if (!Hooks().selectedArea || !Hooks().selectedArea(&code, &nested))
        return 0;
    const bool containerSpace = code == kAreaContainerSpace || code == kAreaContainerRows;
    if (kind == kViewKindReport && !containerSpace)
        return IDR_CONTEXT_REPORT_AREA;
    if (kind == kViewKindForm && containerSpace && nested)
        return IDR_CONTEXT_REPEATING_PANEL;
    return 0;
}

bool SelectionShown(uint16_t id) {
    return id != 26429 && id != 26441 && (ViewMode() & kViewModeDesign) && !(ViewMode() & kViewModeNoTitles) &&
           SelectedCount() > 0;
}

int TitleIdForKind(int kind, uint32_t flags) {
    switch (kind) {
    case ObjText:
    case ObjRect:
    case ObjEllipse:
    case ObjRoundRect:
    case ObjLine:
        return 9870 + (kind - ObjText);
    case ObjChart:
        return 9875;
    case ObjField:
        return 9876;
    case ObjCheckBox:
        return (flags & 0x01) ? 9877 : 9879;
    case ObjPictPlus:
        return 9878;
    case ObjButton:
        return 9880;
    case ObjRadioTool:
        return 9879;
    case ObjGroup:
        return (flags & 0x06) ? 9883 : 9837;
    default:
        return kDefaultObjectTitle;
    }
}

int LabelIdForKind(int kind, uint32_t flags) {
    static constexpr struct {
        int kind, id;
    } kLabels[] = {{ObjText, 9885},     {ObjRect, 9886},   {ObjEllipse, 9887},   {ObjRoundRect, 9888},
                   {ObjLine, 9889},     {ObjChart, 9890},  {ObjField, 9891},     {ObjCheckBox, 9892},
                   {ObjPictPlus, 9893}, {ObjButton, 9895}, {ObjRadioTool, 9894}, {ObjCheckGroup, 9896}};
    if (kind == ObjGroup)
        return (flags & 0x02) ? 9896 : (flags & 0x06) ? 9884 : 9836;
    for (const auto &l : kLabels)
        if (l.kind == kind)
            return l.id;
    return 0;
}

} // namespace

int InvalidateMenuBar(int) {
    AApplication *app = GetApplication();
    app->RequestViewBarUpdate();
    app->RequestIconStateUpdate();
    return 0;
}

bool IsMenuBarRebuildPending() { return GetApplication()->IsMenuBarRebuildPending(); }

void ActivateViewWindow(HWND window, int redraw, int force) {
    AppStateBlock &st = AppState();
    if (window && IsWindow(window)) {
        HWND parent = GetParent(window);
        if (parent != st.mdiClient && parent != st.mainFrame)
            window = HWND::FromValue(GetPropA(window, kOwnerWindowProperty).Value());
    }
    if (window && !IsWindow(window))
        window = HWND();
    st.activeViewWindow = window;
    const ChromeHooks &h = Hooks();
    if (window) {
        if (WindowHooks().activateDocumentWindow)
            WindowHooks().activateDocumentWindow(window);
        SetFocus(window);
        InvalidateMenuBar();
        if (st.currentJoin != st.activeJoin || force)
            st.activeJoin = st.currentJoin;
        GetApplication()->RequestPaletteRefresh();
        if (h.selectIconSet)
            h.selectIconSet(ViewMode());
        auto *join = static_cast<AJoin *>(st.currentJoin);
        if (h.showStatusBar)
            h.showStatusBar(join && (join->optionWord & kJoinStatusBarShown) ? 1 : 0);
        if (h.showActionBar)
            h.showActionBar(0); // the join's option double word has no action-bar bit set yet
    } else {
        InvalidateMenuBar();
        st.activeJoin = nullptr;
    }
    if (redraw && st.mainFrame)
        DrawMenuBar(st.mainFrame);
}

LRESULT RestoreMainMenuAfterPrompt() {
    const ChromeState &c = Chrome();
    HWND client = AppState().mdiClient;
    if (!client)
        return 0;
    return SendMessageA(client, WM_MDISETMENU, WPARAM(c.savedFrameMenu.Value()), LPARAM(c.savedWindowMenu.Value()));
}

void RebuildMenuBar() {
    AppStateBlock &st = AppState();
    const ChromeHooks &h = Hooks();
    if (!(h.inPlaceHoldsFrame && h.inPlaceHoldsFrame())) {
        if (st.activeViewWindow && WindowHooks().activateDocumentWindow)
            WindowHooks().activateDocumentWindow(st.activeViewWindow);
        if (h.forgetVerbItem)
            h.forgetVerbItem();
        if (st.installedMenu)
            RestoreMainMenuAfterPrompt();
        if (AMenuList *list = GetViewMenuList()) {
            HMENU bar = list->BuildMenu(true);
            // The recent files of the File popup.
            RefreshRecentFileEntries(bar);
            // A maximized document window's system menu goes first in the
            // bar: the list's entries then start one place later.
            UINT first = 0;
            if (st.mdiClient) {
                SendMessageA(st.mdiClient, WM_MDISETMENU, WPARAM(bar.Value()), 0);
                BOOL maximized = FALSE;
                SendMessageA(st.mdiClient, WM_MDIGETACTIVE, 0, LPARAM(&maximized));
                if (maximized && GetMenuItemCount(bar) > int(list->GetCount()))
                    first = 1;
            }
            st.installedMenu = bar.Value();
            list->UpdateMenuStates(first);
        }
        if (st.mainFrame)
            DrawMenuBar(st.mainFrame);
    }
    GetApplication()->ClearMenuBarRequest();
}

uint16_t ContextMenuIdForView() {
    int32_t k = ViewKind();
    if (k < 0)
        return IDR_CONTEXT_NO_VIEW;
    if (k == kViewKindWorksheet)
        return IDR_CONTEXT_GRID;
    if (k == kViewGridKinds)
        return IDR_CONTEXT_WORKSHEET;
    uint32_t mode = ViewMode();
    if (!(mode & kViewModeDesign))
        return (mode & kViewModeForm) && ActiveObjectKind() == ObjPictPlus ? IDR_CONTEXT_FORM_OBJECT
                                                                           : IDR_CONTEXT_NO_VIEW;
    if (SelectedCount() > 0) {
        if (SelectedCount() == 1 && SelectedKind() == ObjChart && (k == kViewKindChart || k == kViewKindReport))
            return 26423;
        switch (k) {
        case kViewKindReport:
            return SelectionInContainerArea() ? IDR_CONTEXT_PANEL_SELECTION : IDR_CONTEXT_REPORT_SELECTION;
        case kViewKindColumns:
            return 26439;
        case kViewKindMultiPage:
            return 26428;
        case kViewKindChart:
            return 26434;
        case kViewKindLabelSheet:
            return 26426;
        default:
            return 26447;
        }
    }
    if (ActiveObjectTakesPalette())
        if (uint16_t model = ActiveObjectModel(k))
            return model;
    if (uint16_t model = SelectedAreaModel(k))
        return model;
    switch (k) {
    case kViewKindForm:
        return 26448;
    case kViewKindColumns:
        return 26440;
    case kViewKindMultiPage:
        return 26437;
    case kViewKindChart:
        return 26435;
    case kViewKindLabelSheet:
        return 26427;
    default:
        return 26444;
    }
}

int ContextMenuTitle(char *buffer, size_t size, uint16_t id) {
    if (!buffer || size == 0 || ViewKind() < 0)
        return 0;
    buffer[0] = '\0';
    if (!SelectionShown(id))
        return 0;
    int textId = SelectedCount() >= 2 ? IDS_CONTEXT_MANY_TITLE : TitleIdForKind(SelectedKind(), SelectedFlags());
    std::string text = LoadTextString(textId);
    std::snprintf(buffer, size, "%s", text.c_str());
    return int(std::strlen(buffer));
}

int SelectionEntryLabel(std::string *label, uint16_t id) {
    if (!label || ViewKind() < 0)
        return 0;
    label->clear();
    if (!SelectionShown(id))
        return 0;
    int textId = SelectedCount() >= 2 ? IDS_CONTEXT_MANY_LABEL : LabelIdForKind(SelectedKind(), SelectedFlags());
    if (textId)
        *label = LoadTextString(textId);
    return int(label->size());
}

AMenuList *BuildViewContextMenuList(bool rename) {
    uint16_t id = ContextMenuIdForView();
    char title[kContextTitleRoom] = {};
    ContextMenuTitle(title, sizeof title, id);
    AMenuList *cached = CachedContextMenuList(id);
    if (title[0])
        cached->name = title;
    std::string label;
    SelectionEntryLabel(&label, id);
    int entry = cached->FindSelectionEntry();
    if (entry >= 0 && !label.empty()) {
        AMenuItem *item = cached->FindIndex(size_t(entry));
        if (rename)
            item->name = label;
        else
            item->name = LoadTextString(kSelectionRenameText);
    }
    return new AMenuList(*cached);
}

int AppendFieldBoxContextEntries(HMENU popup) {
    if (!popup || ViewKind() < 0 || !(ViewMode() & kViewModeDesign) || SelectedCount() != 1)
        return 0;
    // The entries of a field box, a check box and a button group.
    struct Entry {
        int kind;
        UINT command;
        int text;
    };
    static const Entry kEntries[] = {
        {ObjField, IDM_VALUE_LIST, IDS_CONTEXT_VALUE_LIST},
        {ObjField, IDM_CHECK_BOXES, IDS_CONTEXT_CHECK_BOXES},
        {ObjField, IDM_RADIO_BUTTONS, IDS_CONTEXT_RADIO_BUTTONS},
        {ObjCheckBox, IDM_CHECK_BOXES, IDS_CONTEXT_CHECK_BOXES},
        {ObjCheckBox, IDM_RADIO_BUTTONS, IDS_CONTEXT_RADIO_BUTTONS},
        {ObjCheckBox, IDM_FIELD_BOX, IDS_CONTEXT_FIELD_BOX},
        {ObjGroup, IDM_CHECK_BOXES, IDS_CONTEXT_CHECK_BOXES},
        {ObjGroup, IDM_RADIO_BUTTONS, IDS_CONTEXT_RADIO_BUTTONS},
        {ObjGroup, IDM_FIELD_BOX, IDS_CONTEXT_FIELD_BOX},
    };
    const int kind = SelectedKind();
    int added = 0;
    for (const Entry &e : kEntries) {
        if (e.kind != kind)
            continue;
        if (!added) {
            AppendMenuA(popup, MF_SEPARATOR, 0, nullptr);
            ++added;
        }
        const std::string text = LoadTextString(e.text);
        AppendMenuA(popup, MF_STRING | MF_ENABLED, e.command, text.c_str());
        ++added;
    }
    return added;
}

void ShowViewContextMenu() {
    const ChromeHooks &h = Hooks();
    if (ViewKind() >= 0 && h.viewDataReady && !h.viewDataReady(0))
        return;
    std::unique_ptr<AMenuList> list(BuildViewContextMenuList(true));
    HMENU popup = list->BuildMenu(false);
    list->UpdateMenuStates(0);
    int pos = list->ContextInsertPosition();
    if (pos < 0)
        pos = 0;
    InsertMenuA(popup, UINT(pos), MF_BYPOSITION | MF_SEPARATOR, 0, nullptr);
    for (int i = 0; i < 3; ++i) {
        std::string text = LoadTextString(IDS_CONTEXT_ENTRY_FIRST + 2 - i);
        if (text.size() > size_t(kContextEntryTextRoom))
            text.resize(kContextEntryTextRoom);
        UINT command = UINT(IDM_CUT + 2 - i);
        InsertMenuA(popup, UINT(pos), MF_BYPOSITION | (IsCommandEnabled(command) ? MF_ENABLED : MF_GRAYED), command,
                    text.c_str());
    }
    AppendFieldBoxContextEntries(popup);
    if (h.appendOleVerbEntries && ViewKind() >= 0 && (ViewMode() & kViewModeDesign) && SelectedCount() == 1)
        h.appendOleVerbEntries(popup);
    POINT cursor{};
    GetCursorPos(&cursor);
    MSG msg;
    for (int i = 0; i < kMaxMessagesBeforeTrack && PeekMessageA(&msg, HWND(), 0, 0, PM_REMOVE); ++i) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    TrackPopupMenu(popup, TPM_RIGHTBUTTON, cursor.x, cursor.y, 0, AppState().mainFrame, nullptr);
}
