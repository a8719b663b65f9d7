// The fuzz targets' binding of the shared services they compile in: the
// service entry points and the memory manager, then the services a target
// needs started. Each target binds any further entry points itself, since
// the readers behave differently when one is present.
#pragma once

#include <cstdint>

#include "graphics/zgl_state.h"
#include "outside/zvsso31/zvsso31.h"

namespace zgl_fuzz {

inline void BindMemoryServices(zgl::SharedServices &s) {
    s.ServiceInit = VKEServiceInit;
    s.ServiceTerm = VKEServiceTerm;
    s.HeapCreate = VKESAMHeapCreate;
    s.HeapDestroy = VKESAMHeapDestroy;
    s.BlkAlloc = VKESAMBlkAlloc;
    s.BlkSize = VKESAMBlkSize;
    s.BlkResize = VKESAMBlkResize;
    s.BlkFree = VKESAMBlkFree;
    for (uint32_t code : {VKE_SERVICE_MEM, VKE_SERVICE_SAM, VKE_SERVICE_CLS})
        VKEServiceInit(code);
}

} // namespace zgl_fuzz
