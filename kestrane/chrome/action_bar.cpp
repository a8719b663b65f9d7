// The action bar of the main frame: its window, contents per view mode,
// visibility and setting, and its docking menu.
#include "kestrane/chrome/action_bar.h"

#include <cstring>

#include "kestrane/chrome/button_bar.h"
#include "kestrane/chrome/command_prompt.h"
#include "kestrane/chrome/menu_list.h"
#include "kestrane/res/kestrane_commands.h"
#include "kestrane/res/kestrane_ids.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/settings.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/winmgr/app.h"
#include "platform/kernel/environment.h"
#include "platform/fw/frame.h"
#include "platform/user/menu.h"
#include "platform/user/user.h"
#include "platform/user/window.h"
#include "zvsqry01/join.h"

namespace {

constexpr const char *kActionBarClass = "ActionBarWndClass";
constexpr DWORD kActionBarStyle = 0x50000121;
constexpr uint32_t kActionBarBarStyle = 0x50000123;
constexpr UINT kActionBarId = 13;
constexpr uint16_t kStartMode = 2;
constexpr uint8_t kJoinActionBarShown = 0x02;
constexpr int kPromptDockingMenu = 2;

struct ModeRow {
    uint16_t mask;
    int32_t bitmap, layout;
};
// The first row whose bits are all set in the view mode wins.
constexpr ModeRow kModeRows[] = {
    {kModeFind | kModeNoMacroRecording, IDB_ACTION_FIND_MACRO, IDR_ACTION_FIND_MACRO},
    {kModeFind, IDB_ACTION_FIND, IDR_ACTION_FIND},
    {kModeTabOrder, IDB_ACTION_TAB_ORDER, IDR_ACTION_TAB_ORDER},
    {0, IDB_ACTION_BROWSE, IDR_ACTION_BROWSE},
};

const ModeRow &RowOf(uint16_t mode) {
    for (const ModeRow &row : kModeRows)
        if ((mode & row.mask) == row.mask)
            return row;
    return kModeRows[3];
}

struct ActionBarState {
    AGlyphButtBar *bar = nullptr;
    FwFrameWnd *frame = nullptr;
};

ActionBarState &A() {
    static ActionBarState a;
    return a;
}

AJoin *ActionBarJoin() { return static_cast<AJoin *>(AppState().currentJoin); }

void RecalcFrame(AGlyphButtBar *bar) {
    if (FwFrameWnd *frame = bar->GetParentFrame())
        frame->RecalcLayout();
}

void SetShown(AGlyphButtBar *bar, bool shown) {
    bar->ShowWindow(shown ? SW_SHOW : SW_HIDE);
    RecalcFrame(bar);
}

} // namespace

AGlyphButtBar *MainActionBar() { return A().bar; }

int CreateActionBarWindow(AGlyphButtBar *bar, FwFrameWnd *parent) {
    bar->style = kActionBarBarStyle;
    bar->barStyle = FW_CBRS_ALIGN_TOP;
    const RECT rect{0, 0, 100, 50};
    return bar->CreateEx(0, kActionBarClass, "", kActionBarStyle, rect, parent, kActionBarId) ? 1 : 0;
}

int SetActionBarMode(AGlyphButtBar *bar, uint16_t viewMode) {
    const ModeRow &row = RowOf(viewMode);
    if (!bar->LoadGlyphBitmap(row.bitmap) || !bar->LoadLayout(row.layout))
        return 0;
    if (auto *combo = dynamic_cast<ANamedFindCombo *>(bar->combo))
        combo->Fill();
    return 1;
}

int32_t GetActionBarLayoutId() {
    const DocumentData *d = Doc();
    return d ? RowOf(d->modeWord).layout : kModeRows[3].layout;
}

bool StartActionBar(FwFrameWnd *frame) {
    auto *bar = new AGlyphButtBar;
    ApplyActionBarSetting(bar);
    if (!CreateActionBarWindow(bar, frame)) {
        delete bar;
        OutputDebugStringA("Failed to create toolbar");
        return false;
    }
    bar->SetAutoDelete(true);
    A().bar = bar;
    A().frame = frame;
    const bool filled = SetActionBarMode(bar, kStartMode) != 0;
    ApplyActionBarSetting(bar);
    frame->RecalcLayout();
    if (!filled)
        OutputDebugStringA("Failed to create toolbar");
    return filled;
}

void StopActionBar() {
    if (A().bar && A().bar->GetSafeHwnd())
        SaveActionBarDocking(A().bar);
    A() = ActionBarState{};
}

int ShowActionBar(int mode) {
    AGlyphButtBar *bar = A().bar;
    if (!bar || !bar->GetSafeHwnd())
        return 1;
    SetShown(bar, mode != 0);
    if (mode) {
        bar->Invalidate(TRUE);
        if (A().frame)
            A().frame->PostMessage(WM_PAINT);
    }
    return 1;
}

// Without a document the bar only shows or hides (the start-up's stored
// setting); with one the document remembers it too.
void ToggleActionBar() {
    AGlyphButtBar *bar = A().bar;
    AJoin *join = ActionBarJoin();
    if (!bar || !join)
        return;
    const bool shown = bar->IsVisible();
    join->optionByte =
        uint8_t(shown ? join->optionByte & ~kJoinActionBarShown : join->optionByte | kJoinActionBarShown);
    SetShown(bar, !shown);
    WriteIniString(IDS_KEY_ACTION_BAR, shown ? "0" : "1");
    GetApplication()->RequestCommandStateUpdate();
    join->settingsChanged = 1;
}

void ApplyActionBarSetting(AGlyphButtBar *bar) {
    char value[11] = "";
    ReadIniString(IDS_KEY_ACTION_BAR, "1", value, sizeof value);
    if (std::strcmp(value, "1") != 0 && bar->GetSafeHwnd() && bar->IsVisible()) {
        if (ActionBarJoin())
            bar->SendMessage(WM_COMMAND, kToggleActionBarCommand);
        else
            SetShown(bar, false);
    }
    ResetNamedFindEdits();
}

void SaveActionBarDocking(AGlyphButtBar *bar) {
    WriteIniString(IDS_KEY_ACTION_DOCK, "TOP");
    WriteIniString(IDS_KEY_ACTION_BAR, bar->IsVisible() ? "1" : "0");
}

void ShowActionBarMenu(AGlyphButtBar *bar, POINT client) {
    if (!bar->IsOutsideButtons(client))
        return;
    AMenuList list;
    if (!list.LoadMenu(IDR_ACTION_BAR_DOCK_MENU))
        return;
    HMENU popup = list.BuildMenu(false);
    if (!popup)
        return;
    list.UpdateMenuStates(0);
    ShowCommandPrompt(kPromptDockingMenu, "Action Bar Docking Menu");
    POINT screen = client;
    ClientToScreen(bar->GetSafeHwnd(), &screen);
    TrackPopupMenu(popup, TPM_RIGHTBUTTON, screen.x, screen.y, 0, bar->GetSafeHwnd(), nullptr);
}

void RefreshNamedFindCombo() {
    if (AGlyphButtBar *bar = A().bar)
        if (auto *combo = dynamic_cast<ANamedFindCombo *>(bar->combo))
            combo->Fill();
}
