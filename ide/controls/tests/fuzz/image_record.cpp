// Fuzz target: an image control's whole record read from arbitrary bytes
// (the control's blocks, file name, Stretch, picture header and size, the
// picture as a bitmap file or a metafile, the version-3 fields), then saved
// again.
#include <cstddef>
#include <cstdint>

#include "ide/controls/classes.h"
#include "ide/controls/stream.h"
#include "zvscto31/zvscto31.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static SOMClass *image = ZorvaImageNewClass(0, 8);
    static SOMClass *stream_class = ZorvaStreamNewClass(1, 0);
    SOMObject *s = somNewObject(stream_class);
    SOMObject *o = somNewObject(image);
    Environment *ev = SOM_CreateLocalEnvironment();
    uint32_t written = 0;
    zorva::StreamWrite(s, ev, data, static_cast<uint32_t>(size), &written);
    zorva::StreamSeek(s, ev, 0, ZORVA_SEEK_SET, nullptr);
    auto call = [&](const char *method, SOMObject *stream, bool with_flag) {
        SomArgWriter w;
        w.AppendTargetAndEnvironment(o, ev);
        uint32_t handle = stream->somHandle();
        w.Append(tk_objref, &handle);
        uint8_t flag = 1;
        if (with_flag)
            w.Append(tk_boolean, &flag);
        int32_t status = 0;
        somDispatch(o, somIdFromString(method), &status, w.data(), w.size());
        somExceptionFree(ev);
        return status;
    };
    if (call("Load", s, false) == ZORVA_STREAM_OK) {
        SOMObject *out = somNewObject(stream_class);
        call("Save", out, true);
        somFree(out);
    }
    somFree(o);
    somFree(s);
    SOM_DestroyLocalEnvironment(ev);
    return 0;
}
