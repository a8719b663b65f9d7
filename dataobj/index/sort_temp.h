// Temporary files of the sort engine and the sort work areas: made with the
// platform's unique names ("KSR" prefix) in the temporary directory.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

namespace dataobj {

// Creates and opens a new temporary file; 0, -5015, -6 or -1016 (the
// half-made file is deleted).
int32_t CreateSortTemp(HANDLE *file, int32_t *number);
// Opens the file of that number again (FILE_SHARE_WRITE); 0, -5015, -1016.
int32_t ReopenSortTemp(int32_t number, HANDLE *file);
void DeleteSortTemp(int32_t number);

} // namespace dataobj
