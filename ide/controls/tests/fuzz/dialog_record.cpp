// Fuzz target: a dialog's record followed by a control's record, read from
// arbitrary bytes as a stored dialog is loaded.
#include <cstddef>
#include <cstdint>

#include "ide/controls/control.h"
#include "ide/controls/dialog.h"
#include "ide/controls/stream.h"
#include "zvscto31/zvscto31.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static SOMClass *dialog_class = ZorvaDialogNewClass(0, 0);
    static SOMClass *label = ZorvaLabelNewClass(0, 8);
    static SOMClass *stream_class = ZorvaStreamNewClass(1, 0);
    SOMObject *s = somNewObject(stream_class);
    SOMObject *d = somNewObject(dialog_class);
    Environment *ev = SOM_CreateLocalEnvironment();
    uint32_t written = 0;
    zorva::StreamWrite(s, ev, data, static_cast<uint32_t>(size), &written);
    zorva::StreamSeek(s, ev, 0, ZORVA_SEEK_SET, nullptr);
    if (zorva::LoadDialog(zorva::AsDialog(d), s, ev) == ZORVA_STREAM_OK) {
        SOMObject *o = somNewObject(label);
        zorva::ZorvaControlObject *c = zorva::AsControl(o);
        if (zorva::LoadControlFixed(c, s, ev) == ZORVA_STREAM_OK &&
            zorva::LoadControlVersion(c, s, ev) == ZORVA_STREAM_OK)
            zorva::LoadControlStock(c, s, ev);
        somFree(o);
    }
    somFree(d);
    somFree(s);
    SOM_DestroyLocalEnvironment(ev);
    return 0;
}
