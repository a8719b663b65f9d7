// Wiring of the macro dialogs into lower subsystems (see install.h).
#include "kestrane/macro/dialogs/install.h"

#include "kestrane/datadlg/driveropts.h"
#include "kestrane/datadlg/joindlg.h"
#include "kestrane/macro/dialogs/alignment_picker.h"
#include "kestrane/macro/dialogs/driver_logins.h"
#include "kestrane/macro/dialogs/relational_options.h"
#include "kestrane/palette/state.h"

void InstallMacroDialogs() {
    JoinHooksOfDialog().linkOptions = RunLinkOptionsForJoinDialog;
    DriverLoginHooksTable().login = RunDriverLoginDialog;
    DriverLoginHooksTable().versionedLogin = RunVersionedDriverLoginDialog;
    DefaultSecondPanelProc() = AlignmentPickerProc;
}
