// The program's assembly.
#include "kestrane/winmgr/program.h"

#include "kestrane/chrome/menu_bar.h"
#include "kestrane/chrome/menu_list.h"
#include "kestrane/dialogs/dialog_procs.h"
#include "kestrane/dialogs/help.h"
#include "kestrane/dialogs/message_box.h"
#include "kestrane/formview/services.h"
#include "kestrane/render/griddata/grid_data.h"
#include "kestrane/shell/messages.h"
#include "kestrane/styles/style_object.h"
#include "kestrane/styles/style_store.h"
#include "kestrane/viewsvc/current.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/hooks.h"
#include "kestrane/viewsvc/waitcursor.h"
#include "kestrane/winmgr/app.h"
#include "kestrane/winmgr/docopen.h"
#include "kestrane/winmgr/startup.h"
#include "kestrane/winmgr/winhooks.h"

namespace {

void WaitOn() { WaitCursorOn(); }
void WaitOff() { WaitCursorOff(); }

// The framework's part of the menu system's start: the help command and
// the outside combo class the dialogs know.
void InitMenuSystemHook() {
    InitMenuSystem();
    RegisterDocumentMenuRecords();
    RegisterStyleRecords();
    // Grids stored in documents (table grids and their parts).
    RegisterGridDataRecords();
    RegisterHelpCommand();
    RegisterForeignComboClass();
    // The first idle moment installs the menu bar of "no view".
    GetApplication()->RequestViewBarUpdate();
}

void ExitMenuSystemHook() {
    UnregisterStyleRecords();
    UnregisterDocumentMenuRecords();
    ExitMenuSystem();
    ReleaseHelpModule();
}

void ShowContextMenuHook() { ShowViewContextMenu(); }

} // namespace

void InstallProgramHooks() {
    ShellWindowHooks &w = WindowHooks();
    w.createDocumentFrame = CreateDocumentFrame;
    w.createDocumentData = CreateDocumentData;
    w.bindDocumentData = BindDocumentData;
    w.windowDocumentData = GetWindowDocumentData;
    w.activateDocumentWindow = ActivateDocumentWindow;
    w.resetCurrentState = ResetCurrentState;
    w.stopViewServices = StopViewServices;
    w.viewHostWindow = GetViewHostWindow;
    w.waitCursorOn = WaitOn;
    w.waitCursorOff = WaitOff;
    w.setWaitCursorDepth = SetWaitCursorDepth;
    MessageHooks().setWaitCursorDepth = SetWaitCursorDepth;
    ViewServices().documentWindowClosed = DocumentWindowClosed;
    w.messageBox = ShowAppMessageBox;
    StartHooks().initMenuSystem = InitMenuSystemHook;
    StartHooks().exitMenuSystem = ExitMenuSystemHook;
    IdleHooks().serve[0] = RebuildMenuBar; // kIdleMenuBar
    ViewServices().rebuildMenuBar = RebuildMenuBar;
    w.activateViewWindow = ActivateViewWindow;
    w.showViewContextMenu = ShowContextMenuHook;
    InstallFormViewServices();
    // Design objects take their styles through the style records.
    InstallStyleObjectServices();
}
