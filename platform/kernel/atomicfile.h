// Whole-file replacement that a crash cannot leave half done: the new bytes
// go to a temporary file beside the target, are flushed to the disk, and the
// temporary file is then renamed over the target. A reader sees the old file
// or the new one, never a mix; a crash before the rename leaves the old file
// whole (and a stray temporary file ".NAME.~PID-N" beside it).
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/base/types.h"

namespace kst {

// Replaces (or creates) the file at linux_path. Returns 0, or the errno of
// the step that failed (nothing changed then). A new file gets mode 0666
// less the umask; a replaced one keeps its mode.
KST_EXPORT int WriteFileAtomically(const std::string &linux_path, std::string_view bytes);

// A read-modify-write of the file at linux_path that updates by other
// processes (through this call) cannot interleave with: under an exclusive
// lock it calls change with the file's bytes (null when the file does not
// exist); when change returns true the file is replaced atomically with
// *out. Returns 0, or the errno of the step that failed.
KST_EXPORT int UpdateFileAtomically(const std::string &linux_path,
                                    const std::function<bool(const std::string *old_bytes, std::string *out)> &change);

// Reads a whole file into *bytes; 0 or an errno.
KST_EXPORT int ReadWholeFile(const std::string &linux_path, std::string *bytes);

} // namespace kst

// Tests only: a function called after the temporary file is complete and
// before it is renamed over the target (to stand for a crash at that point).
// Null restores the normal course.
typedef void (*KstAtomicWriteHook)(const char *temp_path, const char *target_path);
KST_EXPORT void KstSetAtomicWriteHook(KstAtomicWriteHook hook);
