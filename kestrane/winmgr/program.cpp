// The program's assembly.
#include "kestrane/winmgr/program.h"

#include "kestrane/shell/messages.h"
#include "kestrane/viewsvc/current.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/hooks.h"
#include "kestrane/viewsvc/waitcursor.h"
#include "kestrane/winmgr/docopen.h"
#include "kestrane/winmgr/winhooks.h"

namespace {

void WaitOn() { WaitCursorOn(); }
void WaitOff() { WaitCursorOff(); }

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
}
