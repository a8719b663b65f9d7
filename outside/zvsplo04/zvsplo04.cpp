// ZVSPLO04 stand-in: a spell engine over word files. The main dictionary of
// a language is the file "<identifier>.dic" in the directory the program
// gives, one word a line; a user dictionary is a word file of the same kind
// whose first line may name its language ("#language 2057"). A word is
// known when either file holds it as written, or holds it in lower case
// while the word is capitalised or all upper case. Suggestions are the
// known words within two edits (insert, delete, change, swap of two
// neighbours), nearest first. Skip-all and replace-all lists, and the word
// before (for repeated words), live in the engine's state until
// MainDictTerm.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <new>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/base/api.h"
#include "platform/kernel/file.h"
#include "zvsplo04/zvsplo04.h"

namespace {

struct UserDictionary {
    std::string path;
    std::string languageLine; // kept as it was when the file is written again
    std::vector<std::string> words;
    size_t readPosition = 0;
};

struct Engine {
    std::unordered_set<std::string> main;
    std::vector<std::string> mainOrder; // for suggestions, in file order
    UserDictionary *user = nullptr;
    std::string previous;
    std::set<std::string> skipAll;
    std::map<std::string, std::string> replaceAll;
};

// The areas hold the address of the engine's own object.
Engine *&EngineOf(void *ic) { return *static_cast<Engine **>(ic); }
UserDictionary *&UserOf(void *pd) { return *static_cast<UserDictionary **>(pd); }

bool ReadWholeFile(const std::string &path, std::string *out) {
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, HANDLE());
    if (h == INVALID_HANDLE_VALUE)
        return false;
    out->clear();
    char buffer[65536];
    DWORD got = 0;
    bool ok = true;
    for (;;) {
        if (!ReadFile(h, buffer, sizeof buffer, &got, nullptr)) {
            ok = false;
            break;
        }
        if (got == 0)
            break;
        out->append(buffer, got);
    }
    CloseHandle(h);
    return ok;
}

bool WriteWholeFile(const std::string &path, const std::string &data) {
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, HANDLE());
    if (h == INVALID_HANDLE_VALUE)
        return false;
    DWORD put = 0;
    const bool ok =
        data.empty() || (WriteFile(h, data.data(), DWORD(data.size()), &put, nullptr) && put == data.size());
    CloseHandle(h);
    return ok;
}

std::vector<std::string> Lines(const std::string &text) {
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(at, end - at);
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
            line.pop_back();
        if (!line.empty())
            lines.push_back(line.substr(0, kSpellWordBytes));
        at = end + 1;
    }
    return lines;
}

bool IsLanguageLine(const std::string &line) {
    return line.compare(0, strlen(kSpellLanguageLine), kSpellLanguageLine) == 0;
}

std::string Lower(std::string s) {
    for (char &c : s)
        c = char(tolower(static_cast<unsigned char>(c)));
    return s;
}

bool IsUpper(char c) { return isupper(static_cast<unsigned char>(c)) != 0; }

// Capitalised ("Word") or all upper case ("WORD").
bool HasCapitals(const std::string &w) { return !w.empty() && IsUpper(w[0]); }

bool AllUpper(const std::string &w) {
    bool any = false;
    for (char c : w) {
        if (islower(static_cast<unsigned char>(c)))
            return false;
        any = any || IsUpper(c);
    }
    return any;
}

bool HoldsUser(const Engine *e, const std::string &w) {
    return e->user && std::find(e->user->words.begin(), e->user->words.end(), w) != e->user->words.end();
}

bool Holds(const Engine *e, const std::string &w) { return e->main.count(w) != 0 || HoldsUser(e, w); }

bool Known(const Engine *e, const std::string &word) {
    if (Holds(e, word))
        return true;
    if (!HasCapitals(word))
        return false;
    const std::string lower = Lower(word);
    if (Holds(e, lower))
        return true;
    // "PARIS" as "Paris".
    if (AllUpper(word) && word.size() > 1) {
        std::string capital = lower;
        capital[0] = word[0];
        return Holds(e, capital);
    }
    return false;
}

// Edits between a and b, counting a swap of neighbours as one; any value
// above limit answers limit + 1.
int Distance(const std::string &a, const std::string &b, int limit) {
    const int n = int(a.size()), m = int(b.size());
    if (std::abs(n - m) > limit)
        return limit + 1;
    std::vector<std::vector<int>> d(size_t(n + 1), std::vector<int>(size_t(m + 1)));
    for (int i = 0; i <= n; ++i)
        d[size_t(i)][0] = i;
    for (int j = 0; j <= m; ++j)
        d[0][size_t(j)] = j;
    for (int i = 1; i <= n; ++i) {
        int rowBest = limit + 1;
        for (int j = 1; j <= m; ++j) {
            const int cost = a[size_t(i - 1)] == b[size_t(j - 1)] ? 0 : 1;
            int v = std::min({d[size_t(i - 1)][size_t(j)] + 1, d[size_t(i)][size_t(j - 1)] + 1,
                              d[size_t(i - 1)][size_t(j - 1)] + cost});
            if (i > 1 && j > 1 && a[size_t(i - 1)] == b[size_t(j - 2)] && a[size_t(i - 2)] == b[size_t(j - 1)])
                v = std::min(v, d[size_t(i - 2)][size_t(j - 2)] + 1);
            d[size_t(i)][size_t(j)] = v;
            rowBest = std::min(rowBest, v);
        }
        if (rowBest > limit)
            return limit + 1;
    }
    return std::min(d[size_t(n)][size_t(m)], limit + 1);
}

void CopyWord(char *to, const std::string &word) {
    const size_t n = std::min(word.size(), size_t(kSpellWordBytes));
    memcpy(to, word.data(), n);
    to[n] = 0;
}

std::string WordArg(const char *word) {
    return word ? std::string(word, strnlen(word, kSpellWordBytes)) : std::string();
}

bool WriteUser(const UserDictionary *u) {
    std::string data;
    if (!u->languageLine.empty())
        data += u->languageLine + "\n";
    for (const std::string &w : u->words)
        data += w + "\n";
    return WriteWholeFile(u->path, data);
}

std::string DictionaryPath(const char *directory, unsigned language) {
    std::string path = directory ? directory : "";
    if (!path.empty() && path.back() != '\\' && path.back() != '/')
        path += '/';
    return path + std::to_string(language) + kSpellDictionaryExtension;
}

} // namespace

KST_API int32_t ICBuffSize() { return int32_t(sizeof(Engine *)); }
KST_API int32_t PDBuffSize() { return int32_t(sizeof(UserDictionary *)); }

KST_API int32_t MainDictInit(void *ic, const char *directory, uint16_t language) {
    if (!ic || EngineOf(ic))
        return 0;
    std::string text;
    if (!ReadWholeFile(DictionaryPath(directory, language), &text))
        return 0;
    auto *e = new (std::nothrow) Engine();
    if (!e)
        return 0;
    e->mainOrder = Lines(text);
    e->main.insert(e->mainOrder.begin(), e->mainOrder.end());
    EngineOf(ic) = e;
    return 1;
}

KST_API void MainDictTerm(void *ic) {
    if (!ic)
        return;
    delete EngineOf(ic);
    EngineOf(ic) = nullptr;
}

KST_API int32_t UserDictType(const char *path) {
    std::string text;
    if (!path || !ReadWholeFile(path, &text))
        return -1;
    const std::vector<std::string> lines = Lines(text);
    if (lines.empty() || !IsLanguageLine(lines[0]))
        return 0;
    return int32_t(strtol(lines[0].c_str() + strlen(kSpellLanguageLine), nullptr, 10));
}

// The engine's language codes are the language identifiers themselves.
KST_API uint16_t SLtoLISDB(int16_t code) { return uint16_t(code); }
KST_API uint16_t LISDBtoHM(int16_t code) { return uint16_t(code); }

KST_API int32_t UserDictInit(void *ic, void *pd, const char *path, int32_t, const char *) {
    if (!ic || !pd || !path || !*path || !EngineOf(ic) || UserOf(pd))
        return 0;
    std::string text;
    if (!ReadWholeFile(path, &text)) {
        // A user dictionary that does not exist yet starts empty.
        if (!WriteWholeFile(path, std::string()))
            return 0;
        text.clear();
    }
    auto *u = new (std::nothrow) UserDictionary();
    if (!u)
        return 0;
    u->path = path;
    u->words = Lines(text);
    if (!u->words.empty() && IsLanguageLine(u->words[0])) {
        u->languageLine = u->words[0];
        u->words.erase(u->words.begin());
    }
    UserOf(pd) = u;
    EngineOf(ic)->user = u;
    return 1;
}

KST_API void UserDictTerm(void *ic, void *pd) {
    if (!pd)
        return;
    if (ic && EngineOf(ic) && EngineOf(ic)->user == UserOf(pd))
        EngineOf(ic)->user = nullptr;
    delete UserOf(pd);
    UserOf(pd) = nullptr;
}

KST_API int32_t UserDictChangeLang() { return 0; }
KST_API int32_t ParseWord() { return 0; }

KST_API void ClearPrevious(void *ic, int32_t) {
    if (ic && EngineOf(ic))
        EngineOf(ic)->previous.clear();
}

KST_API int32_t QuickVerify(void *ic, const char *word, int32_t, int32_t, char *replacement) {
    Engine *e = ic ? EngineOf(ic) : nullptr;
    if (!e || !word)
        return 0;
    const std::string w = WordArg(word);
    const std::string before = e->previous;
    e->previous = w;
    const auto replace = e->replaceAll.find(w);
    if (replace != e->replaceAll.end() && replacement) {
        CopyWord(replacement, replace->second);
        return 4;
    }
    if (!before.empty() && Lower(before) == Lower(w))
        return 2;
    if (e->skipAll.count(w) || Known(e, w))
        return 1;
    return 0;
}

KST_API int32_t NewCorrect(void *ic, const char *word, int32_t, char *suggestions, int32_t count, int32_t) {
    Engine *e = ic ? EngineOf(ic) : nullptr;
    if (!e || !word || !suggestions || count <= 0)
        return 0;
    count = std::min(count, int32_t(kSpellMaxSuggestions));
    const std::string w = WordArg(word);
    const bool capital = HasCapitals(w);
    const bool upper = AllUpper(w) && w.size() > 1;
    const std::string lw = Lower(w);
    struct Found {
        int distance;
        size_t order;
        std::string word;
    };
    std::vector<Found> found;
    std::set<std::string> seen;
    auto consider = [&](const std::string &candidate, size_t order) {
        int d = Distance(w, candidate, 2);
        if (capital)
            d = std::min(d, Distance(lw, Lower(candidate), 2));
        if (d > 2 || d == 0 || !seen.insert(candidate).second)
            return;
        found.push_back({d, order, candidate});
    };
    size_t order = 0;
    for (const std::string &candidate : e->mainOrder)
        consider(candidate, order++);
    if (e->user)
        for (const std::string &candidate : e->user->words)
            consider(candidate, order++);
    std::stable_sort(found.begin(), found.end(), [](const Found &a, const Found &b) {
        return a.distance != b.distance ? a.distance < b.distance : a.order < b.order;
    });
    int32_t n = 0;
    for (const Found &f : found) {
        if (n >= count)
            break;
        std::string shown = f.word;
        if (upper)
            for (char &c : shown)
                c = char(toupper(static_cast<unsigned char>(c)));
        else if (capital && !shown.empty())
            shown[0] = char(toupper(static_cast<unsigned char>(shown[0])));
        CopyWord(suggestions + size_t(n + 1) * kSpellSlotBytes, shown);
        ++n;
    }
    return n;
}

KST_API void ClearSkipAll(void *ic) {
    if (ic && EngineOf(ic))
        EngineOf(ic)->skipAll.clear();
}

KST_API int32_t NewSkipAll(void *ic, const char *, const char *word, int32_t) {
    Engine *e = ic ? EngineOf(ic) : nullptr;
    if (!e || !word)
        return 0;
    e->skipAll.insert(WordArg(word));
    return 1;
}

KST_API int32_t NewReplaceAll(void *ic, const char *, const char *word, int32_t, const char *replacement) {
    Engine *e = ic ? EngineOf(ic) : nullptr;
    if (!e || !word)
        return 0;
    e->replaceAll[WordArg(word)] = WordArg(replacement);
    return 1;
}

KST_API int32_t AddUser(void *ic, void *pd, const char *word, int32_t, int32_t, int32_t) {
    UserDictionary *u = pd ? UserOf(pd) : nullptr;
    const std::string w = WordArg(word);
    if (!ic || !u || w.empty())
        return 2;
    if (std::find(u->words.begin(), u->words.end(), w) != u->words.end())
        return 1;
    u->words.push_back(w);
    if (!WriteUser(u)) {
        u->words.pop_back();
        return 2;
    }
    return 1;
}

KST_API int32_t DeleteUser(void *ic, void *pd, const char *word, int32_t) {
    UserDictionary *u = pd ? UserOf(pd) : nullptr;
    const std::string w = WordArg(word);
    if (!ic || !u)
        return 2;
    const auto at = std::find(u->words.begin(), u->words.end(), w);
    if (at == u->words.end())
        return 2;
    const std::vector<std::string> before = u->words;
    u->words.erase(at);
    if (!WriteUser(u)) {
        u->words = before;
        return 2;
    }
    return 1;
}

KST_API int32_t QueryLanguages(uint16_t *languages, const char *directory) {
    if (!languages)
        return 0;
    languages[0] = 0;
    std::string pattern = directory ? directory : "";
    if (!pattern.empty() && pattern.back() != '\\' && pattern.back() != '/')
        pattern += '/';
    pattern += std::string("*") + kSpellDictionaryExtension;
    WIN32_FIND_DATAA found{};
    HANDLE h = FindFirstFileA(pattern.c_str(), &found);
    if (h == INVALID_HANDLE_VALUE)
        return 0;
    std::set<uint16_t> ids;
    do {
        const char *name = found.cFileName;
        char *end = nullptr;
        const long id = strtol(name, &end, 10);
        if (end != name && id > 0 && id <= 0xFFFF && strcasecmp(end, kSpellDictionaryExtension) == 0)
            ids.insert(uint16_t(id));
    } while (FindNextFileA(h, &found));
    FindClose(h);
    uint16_t n = 0;
    for (uint16_t id : ids) {
        if (n >= kSpellMaxLanguages)
            break;
        languages[1 + n++] = id;
    }
    languages[0] = n;
    return n;
}

KST_API int32_t InitReadUserDict(void *, void *pd) {
    if (!pd || !UserOf(pd))
        return 0;
    UserOf(pd)->readPosition = 0;
    return 1;
}

KST_API int32_t ReadUserDict(void *, void *pd, char *word, uint16_t *position) {
    UserDictionary *u = pd ? UserOf(pd) : nullptr;
    if (!u || !word || u->readPosition >= u->words.size())
        return 0;
    CopyWord(word, u->words[u->readPosition++]);
    if (position)
        *position = uint16_t(u->readPosition);
    return 1;
}
