// ZVCLRR22 stand-in (zvclrr22.h).
#include "outside/zvclrr22/zvclrr22.h"

int32_t ZVCLRVerifyZorvaWk1File(HFILE *) { return ZVCLR_KIND_NO; }
int32_t ZVCLRVerifyZorvaWk3File(HFILE *) { return ZVCLR_KIND_NO; }
int32_t ZVCLRVerifyZorvaWk4File(HFILE *) { return ZVCLR_KIND_NO; }
int32_t ZVCLRVerifyZorvaRel6File(HFILE *) { return ZVCLR_KIND_NO; }

int32_t ZVCLRReadZorvaWk1Range(void *, const CellRange *, ZvclrCellFn, void *) { return ZVCLR_KIND_NO; }
int32_t ZVCLRReadZorvaWk3Range(void *, const CellRange *, ZvclrCellFn, void *) { return ZVCLR_KIND_NO; }
int32_t ZVCLRReadZorvaWk1NamedRanges(void *, ZvclrCellFn, void *) { return ZVCLR_KIND_NO; }
int32_t ZVCLRReadZorvaWk3NamedRanges(void *, ZvclrCellFn, void *) { return ZVCLR_KIND_NO; }
int32_t ZVCLRReadZorvaWk4NamedSheets(void *, ZvclrCellFn, void *) { return ZVCLR_KIND_NO; }
int32_t ZVCLRReadZorvaRel6NamedSheets(void *, ZvclrCellFn, void *) { return ZVCLR_KIND_NO; }

int32_t ZVCLRCreateZorvaItem(const CellRange *, char *text) {
    if (text)
        text[0] = 0;
    return 1;
}
