// ZVUIR21 stand-in: the inert request entry, found by ordinal (zvuir21.h).
#include "outside/zvuir21/zvuir21.h"

#include "platform/kernel/module.h"

KST_API intptr_t ZVUIRequest(uint32_t, intptr_t) { return 0; }

KST_MODULE_ORDINALS({kZvuiRequestOrdinal, "ZVUIRequest", (void *)&ZVUIRequest});
