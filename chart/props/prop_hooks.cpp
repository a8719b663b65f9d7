// Undo groups and records: nothing to do until undo recording exists. The
// dispatchers and handlers call them where it will act.
#include "chart/props/prop_dispatch.h"

void chBeginUndoGroup(ChtInstance *) {}
void chEndUndoGroup(ChtInstance *) {}
int32_t chRecordPropertyUndo(ChtInstance *, int32_t, uint32_t, const ChtPropRequest *) { return 0; }
