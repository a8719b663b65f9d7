// An object's common part read from outside bytes: the first byte chooses
// the form (even: the document stream at one of the format versions, odd:
// the transfer form; its high bits the kind's procedure: the default, a
// shape or a picture); the rest is the stored object. The picture seeds are
// made by object_read_picture_seeds.py. The seed stored_line is
// stored_current with its first byte or-ed with 0x40 (the line's
// procedure), made once by
//   python3 -c "d=bytearray(open('stored_current','rb').read()); d[0]|=0x40; open('stored_line','wb').write(d)"
#include <cstddef>
#include <cstdint>

#include "kestrane/dbcore/docfile/docstream.h"
#include "kestrane/objects/memstream.h"
#include "kestrane/objects/defproc.h"
#include "kestrane/objects/picture_object.h"
#include "kestrane/objects/shape_objects.h"

namespace {

constexpr uint32_t kVersions[] = {0x80000009,      kFormatFlags2, kFormatStyleRefIgnored,
                                  kFormatStyleRef, kFormatNames,  kDocFormatCurrent};

constexpr ObjectProc kProcs[] = {DefaultObjectProc,   RectObjectProc, EllipseObjectProc,
                                 RoundRectObjectProc, LineObjectProc, PictureObjectProc};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1)
        return 0;
    DesignObject object{};
    object.proc = kProcs[(data[0] >> 4) % (sizeof kProcs / sizeof kProcs[0])];
    if (data[0] & 1) {
        MemStream m(data + 1, size - 1);
        object.proc(&object, ObjMsgRead, 0, reinterpret_cast<uintptr_t>(&m));
    } else {
        DocStream *ds = DocStreamOpenMemory(data + 1, size - 1);
        uint32_t length = 0;
        uint16_t tag = 0;
        if (ds && StreamReadRecordHeader(ds, &length, &tag) == kDocOk && length) {
            ObjectLoadContext ctx{ds, kVersions[(data[0] >> 1) % (sizeof kVersions / sizeof kVersions[0])], -1};
            object.proc(&object, ObjMsgLoad, 0, reinterpret_cast<uintptr_t>(&ctx));
        }
        DocStreamFree(ds);
    }
    object.proc(&object, ObjMsgDestroy, 0, 0);
    return 0;
}
