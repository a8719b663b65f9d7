// A field box, a check box or a picture field read from outside bytes: the
// first byte chooses the form (bit 0 clear: the document stream at the
// current format version, set: the transfer form) and the kind (bit 1: a
// check box, else bit 2: a picture field); the rest is the stored object.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "kestrane/dbcore/docfile/docstream.h"
#include "kestrane/formview/checkbox.h"
#include "kestrane/formview/fieldbox.h"
#include "kestrane/formview/pictplus.h"
#include "kestrane/objects/memstream.h"
#include "kestrane/objects/defproc.h"
#include "kestrane/shell/appstate.h"
#include "zvsqry01/join.h"
#include "zvsqry01/services.h"

namespace {

AJoin *Join() {
    static AJoin *join = JoinCreate("fuzz", AllocSubSeg(1, 0));
    return join;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1 || !Join())
        return 0;
    AppState().currentJoin = Join();
    DesignObject object{};
    const ObjectProc proc = (data[0] & 2)   ? CheckBoxObjectProc
                            : (data[0] & 4) ? PicturePlusObjectProc
                                            : FieldBoxObjectProc;
    object.proc = proc;
    ObjectResult read = 0;
    if (data[0] & 1) {
        MemStream m(data + 1, size - 1);
        read = proc(&object, ObjMsgRead, 0, reinterpret_cast<uintptr_t>(&m));
    } else {
        DocStream *ds = DocStreamOpenMemory(data + 1, size - 1);
        uint32_t length = 0;
        uint16_t tag = 0;
        if (ds && StreamReadRecordHeader(ds, &length, &tag) == kDocOk && length) {
            ObjectLoadContext ctx{ds, kDocFormatCurrent, -1};
            read = proc(&object, ObjMsgLoad, 0, reinterpret_cast<uintptr_t>(&ctx));
        }
        DocStreamFree(ds);
    }
    if (read && FieldData(&object) && proc == CheckBoxObjectProc) {
        // The texts a loaded check box hands out, and its stored length.
        size_t n = 0;
        for (uint32_t word : {kCbLabelOffset, kCbOnTextOffset, kCbOffTextOffset})
            n += std::strlen(CheckBoxText(&object, word));
        volatile size_t total = n + CheckBoxStoredLength(&object);
        (void)total;
        proc(&object, ObjMsgLabelText, 0, 0);
    } else if (read && FieldData(&object) && proc == PicturePlusObjectProc) {
        // The record's text and the stored form written again.
        proc(&object, ObjMsgRecordText, 0, 0);
        volatile ObjectResult stored = proc(&object, ObjMsgStoredSize, 0, 0);
        (void)stored;
    } else if (read && FieldData(&object)) {
        // What the rest of the program reads of a loaded box.
        volatile size_t n = std::strlen(FieldBoxLabel(&object));
        (void)n;
        FieldBoxObjectProc(&object, ObjMsgFieldRef, kMsgQuery, 0);
        FieldBoxObjectProc(&object, ObjMsgLabelText, 0, 0);
        FieldBoxObjectProc(&object, ObjMsgFlags, 0, 0);
        FieldLabelStyle(&object);
    }
    proc(&object, ObjMsgDestroy, 0, 0);
    AppState().currentJoin = nullptr;
    return 0;
}
