// An object's common part read from outside bytes: the first byte chooses
// the form (even: the document stream at one of the format versions, odd:
// the transfer form; its high bits the kind's procedure: the default, a
// shape, a group, a picture or a button); the rest is the stored object.
// Each input reads into a sub-heap of its own, freed after it. A group
// reads its member list into a small table of slots (members of the shapes,
// of kinds 102 and 103 and of pictures). The picture seeds are made by
// object_read_picture_seeds.py. The seed stored_line is stored_current with
// its first byte or-ed with 0x40 (the line's procedure), made once by
//   python3 -c "d=bytearray(open('stored_current','rb').read()); d[0]|=0x40; open('stored_line','wb').write(d)"
// The group seeds (stored_group, stored_check_group, transfer_group) are
// written by the objects tests:
//   KST_OBJECTS_WRITE_SEEDS=<this directory>/object_read kestrane_objects_tests --gtest_filter='*GroupSeeds*'
// and the button seed (stored_button) the same way with
//   --gtest_filter='ButtonTest.TheLabelSurvivesTheStoredAndTheTransferForm'
#include <cstddef>
#include <cstdint>

#include "kestrane/dbcore/docfile/docstream.h"
#include "kestrane/objects/button_object.h"
#include "kestrane/objects/defproc.h"
#include "kestrane/objects/group_objects.h"
#include "kestrane/objects/hooks.h"
#include "kestrane/objects/memstream.h"
#include "kestrane/objects/object_kinds.h"
#include "kestrane/objects/picture_object.h"
#include "kestrane/objects/shape_objects.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/heap.h"
#include "zvsqry01/join.h"
#include "zvsqry01/services.h"

namespace {

constexpr uint32_t kVersions[] = {0x80000009,      kFormatFlags2, kFormatStyleRefIgnored,
                                  kFormatStyleRef, kFormatNames,  kDocFormatCurrent};

constexpr ObjectProc kProcs[] = {DefaultObjectProc, RectObjectProc,  EllipseObjectProc, RoundRectObjectProc,
                                 LineObjectProc,    GroupObjectProc, PictureObjectProc, ButtonObjectProc};

// The object read stands in slot 1; its members take the others.
constexpr uint16_t kSlots = 24;
DesignObject g_slots[kSlots];

ObjectProc FuzzKindProc(uint16_t kind) {
    switch (kind) {
    case ObjRect:
        return RectObjectProc;
    case ObjEllipse:
        return EllipseObjectProc;
    case ObjRoundRect:
        return RoundRectObjectProc;
    case ObjLine:
        return LineObjectProc;
    case ObjGroup:
    case ObjCheckGroup:
        return GroupObjectProc;
    case ObjPicture:
        return PictureObjectProc;
    case ObjButton:
        return ButtonObjectProc;
    default:
        return DefaultObjectProc;
    }
}

void InstallSlots() {
    ObjectServiceHooks &h = ObjectServices();
    h.kindProc = FuzzKindProc;
    h.objectAt = [](uint16_t i) { return i && i < kSlots ? &g_slots[i] : nullptr; };
    h.nextLoadSlot = [](uint16_t *i) {
        if (*i + 1u >= kSlots)
            return 0;
        ++*i;
        return 1;
    };
    h.claimObjectSlot = [](uint16_t wanted) -> uint16_t {
        for (uint16_t i = 2; i < kSlots; ++i)
            if ((wanted == 0 || wanted == i) && !g_slots[i].proc)
                return i;
        return 0;
    };
    h.releaseObjectSlot = [](uint16_t i) {
        if (i && i < kSlots)
            g_slots[i] = DesignObject{};
    };
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1)
        return 0;
    InstallSlots();
    AJoin join{};
    join.subHeap = AllocSubSeg(1, 0);
    if (!join.subHeap)
        return 0;
    AppState().currentJoin = &join;
    DesignObject &object = g_slots[1];
    object = DesignObject{};
    object.proc = kProcs[(data[0] >> 4) % (sizeof kProcs / sizeof kProcs[0])];
    if (data[0] & 1) {
        MemStream m(data + 1, size - 1);
        object.proc(&object, ObjMsgRead, (data[0] >> 1) & 3, reinterpret_cast<uintptr_t>(&m));
    } else {
        DocStream *ds = DocStreamOpenMemory(data + 1, size - 1);
        uint32_t length = 0;
        uint16_t tag = 0;
        if (ds && StreamReadRecordHeader(ds, &length, &tag) == kDocOk && length) {
            uint16_t slot = 1;
            ObjectLoadContext ctx{ds, kVersions[(data[0] >> 1) % (sizeof kVersions / sizeof kVersions[0])], -1, &slot,
                                  nullptr};
            object.proc(&object, ObjMsgLoad, 0, reinterpret_cast<uintptr_t>(&ctx));
        }
        DocStreamFree(ds);
    }
    // A group destroys the members it holds; anything else left in a slot
    // is freed after it.
    object.proc(&object, ObjMsgDestroy, kGroupKeepTabOrder, 0);
    for (DesignObject &o : g_slots) {
        FreeHeapBlock(o.name);
        o = DesignObject{};
    }
    AppState().currentJoin = nullptr;
    DisposeSubSeg(join.subHeap);
    return 0;
}
