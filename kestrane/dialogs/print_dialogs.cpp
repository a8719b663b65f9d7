// The dialog framework's part in printing: the print and file dialogs run
// inside the modal state, the progress window and its cancel, OLE's modal
// count.
#include "kestrane/dialogs/hooks.h"
#include "kestrane/dialogs/modal_state.h"
#include "kestrane/dialogs/progress.h"
#include "kestrane/viewsvc/print.h"

void InstallPrintDialogServices() {
    PrintServiceHooks &p = PrintServices();
    p.runPrintDialog = RunPrintDialog;
    p.runSaveFileDialog = RunSaveFileDialog;
    p.createProgressDialog = CreatePrintProgressDialog;
    p.pumpProgress = PumpProgressWindowMessages;
    p.endProgressDialog = EnableMainFrameForPrint;
    p.baseProgressProc = ProgressDialogProc;
    p.cancelRequested = ProgressCancelRequested;
    p.oleModalState = OleSetModalState;
}
