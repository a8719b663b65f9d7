// Whether the call journal is written at all (zscript/engine.h), so that
// callers build its lines only then.
#pragma once

namespace zs {

bool JournalOn();

} // namespace zs
