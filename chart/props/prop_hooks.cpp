// Undo groups and records and the property-change notice to the script
// layer: nothing to do until undo recording and scripting exist. The
// dispatchers and handlers call them where those will act.
#include "chart/props/prop_dispatch.h"

void chBeginUndoGroup(ChtInstance *) {}
void chEndUndoGroup(ChtInstance *) {}
int32_t chRecordPropertyUndo(ChtInstance *, int32_t, uint32_t, const ChtPropRequest *) { return 0; }
void chNotifyPropertyChange(ChtInstance *, uint32_t, uint16_t) {}
