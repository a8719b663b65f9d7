// Stored finds and key expressions in the document stream (see
// stored_find_stream.h).
#include "kestrane/find/stored_find_stream.h"

#include "kestrane/dbcore/docfile/docstream.h"
#include "kstrexpr/kstrexpr.h"

KeyExpression *CopyKeyExpression(const KeyExpression *key) {
    if (!key)
        return nullptr;
    KeyExpression *copy = nullptr;
    if (exprLoadS(reinterpret_cast<const uint8_t *>(key), exprBlockSizeS(key), &copy) != 0)
        return nullptr;
    return copy;
}

void InstallStoredFindRecords() {}
