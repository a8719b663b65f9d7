// The scripting runtime's services inside ZVSSO31 (zscript/services.h).
//
// VKEServiceInit answers the service objects of the scripting services when
// they are part of the module: script_services.cpp installs them when it is
// loaded. Built without them (as some fuzz targets compile the services),
// VKEServiceInit answers null, which its older callers never look at.
#pragma once

#include <cstdint>

struct VKEInterface;

namespace zvsso31 {

typedef VKEInterface *(*ServiceObjectFn)(uint32_t code);
void InstallServiceObjects(ServiceObjectFn objects);

} // namespace zvsso31
