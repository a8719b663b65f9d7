// Double-byte-aware text searches of the SQL, query-context and path code.
#include "dataobj/services/strsearch.h"

#include <cstring>
#include <string>

#include "platform/base/codepage.h"
#include "platform/base/lstr.h"

namespace dataobj {

namespace {
bool Lead(const char *p) { return IsDBCSLeadByte(static_cast<BYTE>(*p)) && p[1] != 0; }
const char *Next(const char *p) { return p + (Lead(p) ? 2 : 1); }
} // namespace

const char *StrFindNoCase(const char *text, const char *word) {
    std::string t(text), w(word);
    CharUpperA(t.data());
    CharUpperA(w.data());
    for (const char *p = t.c_str(); *p; p = Next(p))
        if (std::strncmp(p, w.c_str(), w.size()) == 0)
            return text + (p - t.c_str());
    return w.empty() ? text : nullptr;
}

const char *StrFindLastOf(const char *text, char c) {
    const char *found = nullptr;
    for (const char *p = text; *p; p = Next(p))
        if (*p == c && !Lead(p))
            found = p;
    return found;
}

const char *StrFindLastOutsideQuotes(const char *text, char c) {
    const char *p = text + std::strlen(text);
    while (p > text) {
        p = CharPrevA(text, p);
        if (p == text)
            break; // the first character is not examined
        if (*p == '"') {
            // Jump back over the quoted stretch to its opening quote.
            do {
                if (p == text)
                    return nullptr;
                p = CharPrevA(text, p);
            } while (*p != '"');
            continue;
        }
        if (*p == c)
            return p;
    }
    return nullptr;
}

const char *StrFindOutsideQuotes(const char *text, char c) {
    bool quoted = false;
    for (const char *p = text; *p; p = Next(p)) {
        if (*p == '"') {
            quoted = !quoted;
            continue;
        }
        if (!quoted && *p == c && !Lead(p))
            return p;
    }
    return nullptr;
}

const char *StrFindChar(const char *text, char c) {
    for (const char *p = text; *p; p = Next(p))
        if (*p == c && !Lead(p))
            return p;
    return nullptr;
}

const char *StrFindLastChar(const char *text, char c) { return StrFindLastOf(text, c); }

const char *StrFindLastStr(const char *text, const char *word) {
    const char *found = nullptr;
    for (const char *p = std::strstr(text, word); p; p = *p ? std::strstr(p + 1, word) : nullptr)
        found = p;
    return found;
}

const char *StrFindAnyOf(const char *text, const char *set) {
    for (const char *p = text; *p; p = Next(p)) {
        for (const char *s = set; *s; s = Next(s)) {
            if (Lead(p)) {
                if (Lead(s) && p[0] == s[0] && p[1] == s[1])
                    return p;
            } else if (!Lead(s) && *p == *s) {
                return p;
            }
        }
    }
    return nullptr;
}

int32_t HasCharOfClass40(const char *text) {
    // Class 0x40 of the runtime's character table is the blank.
    for (const char *p = text; *p; p = Next(p))
        if (*p == ' ')
            return 1;
    return 0;
}

} // namespace dataobj
