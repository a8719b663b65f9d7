// The document part of the program's join: its password.
#include "kestrane/dbcore/join_document.h"

#include <cstring>

int32_t SetJoinPassword(AJoin *join, int32_t length, const char *bytes) {
    JoinDocumentPart *doc = JoinDocument(join);
    if (!doc || length < 0 || (length && !bytes))
        return -1;
    const int32_t rc = HashPassword(bytes, static_cast<size_t>(length), &doc->password);
    if (rc == 0) {
        doc->passwordChanged = true;
        join->changed = 1;
    }
    return rc;
}

bool CheckJoinPassword(AJoin *join, const char *text) {
    JoinDocumentPart *doc = JoinDocument(join);
    if (!doc)
        return false;
    return CheckPassword(doc->password, text, text ? std::strlen(text) : 0);
}
