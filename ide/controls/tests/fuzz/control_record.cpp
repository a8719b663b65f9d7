// Fuzz target: a control's record (fixed, version, extent, stock-property
// with the font record, component blocks) read from arbitrary bytes, and
// the whole records of a label, a list box and a combo box (with their item
// lists).
#include <cstddef>
#include <cstdint>

#include "ide/controls/classes.h"
#include "ide/controls/control.h"
#include "ide/controls/stream.h"
#include "zvscto31/zvscto31.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static SOMClass *label = ZorvaLabelNewClass(0, 8);
    static SOMClass *stream_class = ZorvaStreamNewClass(1, 0);
    SOMObject *s = somNewObject(stream_class);
    SOMObject *o = somNewObject(label);
    Environment *ev = SOM_CreateLocalEnvironment();
    uint32_t written = 0;
    zorva::StreamWrite(s, ev, data, static_cast<uint32_t>(size), &written);
    zorva::StreamSeek(s, ev, 0, ZORVA_SEEK_SET, nullptr);
    zorva::ZorvaControlObject *c = zorva::AsControl(o);
    // Each block only while the previous one succeeded, as a control loads.
    int32_t (*const blocks[])(zorva::ZorvaControlObject *, SOMObject *, Environment *) = {
        &zorva::LoadControlFixed, &zorva::LoadControlVersion, &zorva::LoadControlExtent, &zorva::LoadControlStock,
        &zorva::LoadControlComponent};
    for (auto *block : blocks)
        if (block(c, s, ev) != ZORVA_STREAM_OK)
            break;
    somFree(o);
    for (SOMClass *cls : {label, ZorvaListBoxNewClass(0, 8), ZorvaComboBoxNewClass(0, 8)}) {
        SOMObject *kind = somNewObject(cls);
        zorva::StreamSeek(s, ev, 0, ZORVA_SEEK_SET, nullptr);
        SomArgWriter w;
        w.AppendTargetAndEnvironment(kind, ev);
        uint32_t handle = s->somHandle();
        w.Append(tk_objref, &handle);
        int32_t status = 0;
        somDispatch(kind, somIdFromString("Load"), &status, w.data(), w.size());
        somExceptionFree(ev);
        somFree(kind);
    }
    somFree(s);
    SOM_DestroyLocalEnvironment(ev);
    return 0;
}
