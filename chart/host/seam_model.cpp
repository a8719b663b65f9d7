// Neutral answers of the object model and persistence (seam_model.h).
#include "chart/host/seam_model.h"

#include <cstring>

#include "chart/host/engine.h"
#include "chart/host/paint.h"

int32_t chPropertyGet(ChtInstance *, ChtPropertyRecord *record, uint32_t) {
    record->state = CHT_STATE_UNKNOWN;
    return 0;
}

int32_t chPropertySet(ChtInstance *, ChtPropertyRecord *record, uint32_t, int32_t) {
    record->state = CHT_STATE_UNKNOWN;
    return 0;
}

int32_t chPropertyType(uint16_t) { return -1; }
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

// Of the general-purpose requests only the picture render is here so far:
// request 4 with the picture format's name renders the chart as a metafile
// picture onto the clipboard (the first record: the output's device record).
int32_t chGenPurpose(ChtInstance *chart, void *records[3], int32_t code, const intptr_t args[5], intptr_t *result) {
    constexpr int32_t kRenderFormat = 4;
    const char *format = args ? reinterpret_cast<const char *>(args[0]) : nullptr;
    if (code != kRenderFormat || !chart || !format || std::strcmp(format, chModule().picture_format_name) != 0)
        return 0;
    const int32_t rendered =
        chRenderMetafile(chart, records ? static_cast<const ChtDeviceInfo *>(records[0]) : nullptr);
    if (result)
        *result = rendered;
    return 0;
}
int32_t chClassGenPurpose(int32_t, const intptr_t[5]) { return CHT_LIB_UNKNOWN_REQUEST; }

void chFreeTextPairs(ChtInstance *) {}
void chCloseHelpWindow(void) {}
void chFreeFontList(void) {}
intptr_t chCommandHook(uintptr_t, uint32_t, intptr_t) { return 0; }
