// Where file handles publish their access and share modes.
//
// Every opener of a file holds shared open-file-description locks on single
// bytes at the far end of the lock space: "has read", "has write", "denies
// read", "denies write", "denies delete", as its mode says. An opener whose
// mode clashes with a byte another opener holds is refused. The file layer
// and the compound-file layer both keep their modes here, so a file handle
// and a storage on the same file see each other. LockFile ranges end below
// kShareLockBase.
#pragma once

#include <cstdint>

namespace kst::files {

constexpr int64_t kShareLockBase = INT64_MAX - 15;
enum ShareByte : int64_t {
    kHasRead = 0,    // held by handles with read access
    kHasWrite = 1,   // held by handles with write access
    kDenyRead = 2,   // held by handles that do not share reading
    kDenyWrite = 3,  // held by handles that do not share writing
    kDenyDelete = 4, // held by handles that do not share deleting
    kUpdateByte = 8, // held while a settings file is updated (atomicfile.h)
};

} // namespace kst::files
