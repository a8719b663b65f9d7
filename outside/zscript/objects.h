// Releasing counted object references and For Each states: the last release
// tells the object's class (ZS_MSG_DROP_REF, and ZS_MSG_ENUM_END for a
// collection still being walked).
#pragma once

#include "outside/zscript/value.h"

namespace zs {

void ReleaseObject(ObjRef *o);
void ReleaseIter(Iter *it);

} // namespace zs
