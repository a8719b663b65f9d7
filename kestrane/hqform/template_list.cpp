// Reading the template list file and the field lines of its templates.
#include "kestrane/hqform/template_list.h"

#include <cstring>
#include <new>

#include "kestrane/res/kestrane_ids.h"
#include "kestrane/shell/messages.h"
#include "kestrane/shell/resources.h"
#include "kestrane/shell/textutil.h"
#include "platform/kernel/file.h"
#include "platform/kernel/memory.h"
#include "platform/user/controls/controls.h"

namespace {

constexpr int32_t kDamagedMessage = 32770;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

const char *SkipBlanks(const char *p) {
    while (IsBlank(*p))
        ++p;
    return p;
}

// The start of the quoted text of a line WORD, any blanks, a double quote
// and the text (the closing quote may be missing at the line's end); null
// when the line is not of that form. *len receives the text's length.
const char *FindQuoted(const char *p, const char *word, size_t *len) {
    const size_t n = std::strlen(word);
    if (std::strncmp(p, word, n) != 0)
        return nullptr;
    p = SkipBlanks(p + n);
    if (*p != '"')
        return nullptr;
    ++p;
    *len = 0;
    while (p[*len] && p[*len] != '"')
        ++*len;
    return p;
}

// Matches a line of FindQuoted's form with a text of 1..max characters,
// which goes to out; the position behind the closing quote, or null.
const char *MatchQuoted(const char *p, const char *word, char *out, size_t max) {
    size_t len = 0;
    p = FindQuoted(p, word, &len);
    if (!p || len == 0 || len > max)
        return nullptr;
    std::memcpy(out, p, len);
    out[len] = '\0';
    p += len;
    return *p == '"' ? p + 1 : p;
}

// A decimal number with an optional sign after blanks; null when there is
// none or it does not fit 0..0xFFFE.
const char *MatchNumber(const char *p, uint16_t *value) {
    p = SkipBlanks(p);
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    if (*p < '0' || *p > '9')
        return nullptr;
    long v = 0;
    while (*p >= '0' && *p <= '9') {
        v = v * 10 + (*p++ - '0');
        if (v > 0xFFFE)
            return nullptr;
    }
    if (negative && v != 0)
        return nullptr;
    *value = static_cast<uint16_t>(v);
    return p;
}

uint16_t LetterToTypeId(char c) {
    static const char kLetters[] = "NSDTBMCPV";
    static const uint16_t kIds[] = {IDS_TYPE_NUMBER,  IDS_TYPE_TEXT,    IDS_TYPE_DATE,
                                    IDS_TYPE_TIME,    IDS_TYPE_BOOLEAN, IDS_TYPE_MEMO,
                                    IDS_TYPE_FORMULA, IDS_TYPE_PICTURE, IDS_TYPE_VARIABLE};
    if (c >= 'a' && c <= 'z')
        c = static_cast<char>(c - 'a' + 'A');
    const char *hit = c ? std::strchr(kLetters, c) : nullptr;
    return hit ? kIds[hit - kLetters] : kTemplateNone;
}

const char *NextLine(const char *p) { return p + std::strlen(p) + 1; }

void FreeChain(ATemplateEntry **head) {
    while (*head) {
        ATemplateEntry *next = (*head)->next;
        delete *head;
        *head = next;
    }
}

// Checks the field lines of a block against the format's limits and
// returns the start of the line after the block, null when a line breaks
// them.
const char *CheckFieldBlock(const char *p) {
    for (;;) {
        if (std::strlen(p) > kTemplateLineMax)
            return nullptr;
        const char *q = SkipBlanks(p);
        if (!*q)
            return q + 1;
        size_t len = 0;
        if (FindQuoted(q, "FIELD", &len) && len > kTemplateFieldNameMax)
            return nullptr;
        p = NextLine(p);
    }
}

} // namespace

const char *SkipTemplateLine(const char *line) {
    const char *p = SkipBlanks(line);
    return *p ? NextLine(p) : p;
}

const char *SkipTemplateFieldBlock(const char *line) {
    const char *p = line;
    for (;;) {
        p = SkipBlanks(p);
        if (!*p)
            return p + 1;
        p = NextLine(p);
    }
}

const char *ParseTemplateFieldLine(const char *line, char *name, uint16_t *type, uint16_t *length, uint16_t *decimals) {
    name[0] = '\0';
    *type = *length = *decimals = kTemplateNone;
    const char *p = SkipBlanks(line);
    if (!*p)
        return p;
    const char *q = MatchQuoted(p, "FIELD", name, kTemplateFieldNameMax);
    // Each value follows a comma that stands right behind the value before.
    if (q && *q == ',') {
        q = SkipBlanks(q + 1);
        if (*q) {
            *type = LetterToTypeId(*q);
            ++q;
            if (*q == ',' && (q = MatchNumber(q + 1, length)) != nullptr && *q == ',')
                MatchNumber(q + 1, decimals);
        }
    }
    return SkipBlanks(NextLine(p));
}

int32_t BuildTemplateChain(const char *text, size_t size, const char *keyword, ATemplateEntry **head) {
    *head = nullptr;
    ATemplateEntry **tail = head;
    const char *const end = text + size;
    const char *p = SkipBlanks(text);
    // Blank lines at the start are blanks too.
    while (p < end && !*p)
        p = SkipBlanks(p + 1);
    bool damaged = false;
    while (!damaged && p < end && *p) {
        damaged = true; // until the block is read whole
        auto *entry = new (std::nothrow) ATemplateEntry{};
        if (!entry) {
            FreeChain(head);
            return kTemplateListNoMemory;
        }
        *tail = entry;
        tail = &entry->next;
        if (std::strlen(p) > kTemplateLineMax || !MatchQuoted(p, "TEMPLATE", entry->name, kTemplateNameMax))
            break;
        p = NextLine(p);
        if (p >= end || std::strlen(p) > kTemplateLineMax ||
            !MatchQuoted(p, "FILENAME", entry->fileName, kTemplateFileNameMax))
            break;
        p = NextLine(p);
        if (p < end && *keyword && std::strstr(p, keyword)) {
            if (std::strlen(p) > kTemplateLineMax)
                break;
            if (!MatchQuoted(p, "DESCRIPTION", entry->description, kTemplateDescriptionMax))
                entry->description[0] = '\0';
            p = NextLine(p);
        }
        if (p >= end) {
            entry->fieldLines = end; // the text's closing NUL: no fields
            return kTemplateListOk;
        }
        p = SkipBlanks(p);
        entry->fieldLines = p;
        p = CheckFieldBlock(p);
        if (!p)
            break;
        if (p >= end)
            return kTemplateListOk;
        p = SkipBlanks(p);
        damaged = false;
    }
    if (!damaged)
        return kTemplateListOk;
    FreeChain(head);
    return kTemplateListDamaged;
}

void PrepareTemplateText(char *text, size_t size) {
    for (size_t i = 0; i < size; ++i) {
        if (text[i] == '\n')
            text[i] = '\0';
        else if (text[i] == '\r')
            text[i] = ' ';
    }
}

void TemplateListPath(char *buffer, size_t size) {
    char dir[MAX_PATH];
    GetProgramDirectory(dir, sizeof dir);
    const int n = std::snprintf(buffer, size, "%sKSTMPL%s.DAT", dir, ProgramLanguageCode());
    if (n < 0 || static_cast<size_t>(n) >= size)
        buffer[0] = '\0';
}

void FreeTemplateList(HGLOBAL *list, ATemplateEntry **head) {
    FreeChain(head);
    if (*list) {
        GlobalFree(*list);
        *list = HGLOBAL{};
    }
}

int32_t ReadTemplateListFile(const char *path, HGLOBAL *list, ATemplateEntry **head) {
    *list = HGLOBAL{};
    *head = nullptr;
    HANDLE file = CreateFileA(path, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, HANDLE{});
    int32_t result = kTemplateListDamaged;
    if (file != INVALID_HANDLE_VALUE) {
        DWORD high = 0;
        const DWORD size = GetFileSize(file, &high);
        // Two NULs more than the text: the last line always ends and an
        // empty line follows it, so a template's field lines end inside it.
        if (size != INVALID_FILE_SIZE && high == 0 && size < kKstMaxBlockSize - 2) {
            HGLOBAL block = GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, size + 2);
            char *text = block ? static_cast<char *>(GlobalLock(block)) : nullptr;
            DWORD got = 0;
            if (text && ReadFile(file, text, size, &got, nullptr) && got == size) {
                PrepareTemplateText(text, size);
                char keyword[51];
                if (LoadLanguageString(IDS_TEMPLATE_DESCRIPTION_KEY, keyword, sizeof keyword) <= 0)
                    keyword[0] = '\0';
                result = BuildTemplateChain(text, size, keyword, head);
                if (result == kTemplateListOk)
                    *list = block;
            }
            if (result != kTemplateListOk && block)
                GlobalFree(block);
        }
        CloseHandle(file);
    }
    if (result == kTemplateListNoMemory) {
        HandleEmergencyMessages(3);
        return 0;
    }
    if (result != kTemplateListOk) {
        ShowMessageById(kDamagedMessage, MB_ICONSTOP);
        return 0;
    }
    return 1;
}

int32_t ReadTemplateList(HGLOBAL *list, ATemplateEntry **head) {
    char path[MAX_PATH];
    TemplateListPath(path, sizeof path);
    return ReadTemplateListFile(path, list, head);
}

int32_t FillTemplateCombo(HWND combo, HGLOBAL *list, ATemplateEntry **head) {
    const int32_t ok = ReadTemplateList(list, head);
    for (const ATemplateEntry *t = *head; t; t = t->next)
        SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t->name));
    return ok;
}

const ATemplateEntry *TemplateAt(const ATemplateEntry *head, int32_t index) {
    for (; head && index > 0; --index)
        head = head->next;
    return index == 0 ? head : nullptr;
}
