// The book's command line, read without side effects.
#include "book/shell/cmdline.h"

#include <cstring>

namespace {

constexpr size_t kRestartDigits = 32; // the number fits 33 bytes with its end

struct Switch {
    const char *text;
    size_t length;
    BookSwitch kind;
};
constexpr Switch kSwitches[] = {
    {"-ADDIN", 6, BookSwitch::AddIn},
    {"-addin", 6, BookSwitch::AddIn},
    {"-alxtoqkf", 9, BookSwitch::Administrator},
    {"-nosplash", 9, BookSwitch::NoSplash},
    {"-print", 6, BookSwitch::Print},
    {"-PRINT", 6, BookSwitch::Print},
    {"-restart:", 9, BookSwitch::Restart},
};

const char *FindLanguage(const char *text) {
    const char *at = std::strstr(text, "/L");
    return at ? at : std::strstr(text, "/l");
}

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

} // namespace

BookCommandLine BookReadCommandLine(const char *line) {
    BookCommandLine r;
    if (!line || *line != '-')
        return r;
    for (const Switch &s : kSwitches) {
        if (std::strncmp(line, s.text, s.length) != 0)
            continue;
        r.kind = s.kind;
        size_t at = s.length;
        if (s.kind == BookSwitch::Restart) {
            size_t n = 0;
            int64_t number = 0;
            bool negative = line[at] == '-';
            size_t digits = negative ? 1 : 0;
            while (line[at + n] && line[at + n] != ' ') {
                if (n == kRestartDigits) {
                    r.refused = true;
                    return r;
                }
                ++n;
            }
            // The number: its leading digits, as the layer's conversion reads
            // them; a value beyond 32 bits is none.
            for (size_t i = digits; i < n && line[at + i] >= '0' && line[at + i] <= '9'; ++i) {
                number = number * 10 + (line[at + i] - '0');
                if (number > INT32_MAX) {
                    number = 0;
                    break;
                }
            }
            r.restart = static_cast<int32_t>(negative ? -number : number);
            at += n;
        }
        while (line[at] == ' ')
            ++at;
        r.tailOffset = at;
        break;
    }
    return r;
}

bool BookCommandLineLanguage(const char *line, char out[3]) {
    out[0] = out[1] = out[2] = '\0';
    const char *at = line ? FindLanguage(line) : nullptr;
    if (!at)
        return false;
    at += 2;
    for (int i = 0; i < 2 && at[i] && at[i] != ' '; ++i)
        out[i] = Upper(at[i]);
    return true;
}

bool BookStartupName(const char *tail, char *out, size_t size) {
    if (!out || size == 0)
        return false;
    out[0] = '\0';
    if (!tail)
        return true;
    const char *language = FindLanguage(tail);
    if (!*tail || language == tail)
        return true;
    size_t length = language ? static_cast<size_t>(language - tail) : std::strlen(tail);
    if (language && length > 0)
        --length; // the blank before "/L"
    if (length > size - 1)
        length = size - 1;
    std::memcpy(out, tail, length);
    out[length] = '\0';
    return true;
}
