// Neutral answers of the object model and persistence (seam_model.h).
#include "chart/host/seam_model.h"

int32_t chPropertyOptions(ChtInstance *, void *) { return 0; }

int32_t chClassText(uint16_t, ChtPropertyRecord *record, const char *) {
    record->state = CHT_STATE_UNKNOWN;
    return 0;
}

// No undo record has been handed out yet: the set of live records is empty.
bool chUndoIsLive(const void *) { return false; }
int32_t chApplyUndo(ChtInstance *, void *) { return CHT_LIB_WRONG_STATE; }
int32_t chFreeUndoRecord(ChtInstance *, void *) { return CHT_LIB_WRONG_STATE; }

int32_t chHandleMessage(ChtInstance *, const ChtMessageRecord *, const ChtDeviceInfo *, const ChtGeometry *) {
    return 0;
}

void chCommitTextEdit(ChtInstance *) {}
void chCancelTextEdit(ChtInstance *) {}
void chWithdrawMenus(ChtInstance *) {}
void chPaletteUnregister(ChtInstance *, int32_t) {}
int32_t chDataChanged(ChtInstance *, const void *, int32_t) { return 0; }

void chFreeTextPairs(ChtInstance *) {}
void chCloseHelpWindow(void) {}
void chFreeFontList(void) {}
intptr_t chCommandHook(uintptr_t, uint32_t, intptr_t) { return 0; }
