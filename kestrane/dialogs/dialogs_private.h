// The dialog framework's process-wide state, in one place.
#pragma once

#include <cstdint>
#include <map>

#include "kestrane/dialogs/hooks.h"

class BaseDialog;
class AFileDialog;

struct DialogsState {
    DialogHooks hooks{};
    int oleModalDepth = 0;
    // Dialog objects by the number their window property "BaseDialogObject"
    // holds (a window property keeps 32 bits, never a pointer).
    std::map<uint32_t, BaseDialog *> objects;
    uint32_t nextObjectNumber = 1;
    AFileDialog *currentFileDialog = nullptr;
    // The registered common-dialog messages.
    UINT lbSelChangedNotify = 0, shareViolation = 0, fileNameOK = 0, help = 0;
};
DialogsState &Dialogs();

// The dialog object that a window's "BaseDialogObject" property names.
BaseDialog *DialogObjectOfWindow(HWND window);
