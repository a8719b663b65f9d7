// Telephone numbers in text: the number characters of a text, the list of
// numbers found in it, and a number split into country code, area code and
// local number. Pure text work over caller buffers (the fuzz target
// book_dial_numbers runs it over random texts).
#include <cstring>

#include "alm32b/dial.h"
#include "vyiso32/vyiso32.h"

namespace {

constexpr char kNumberChars[] = "0123456789 ,-()+";
// Bytes of a list buffer kept back for the list's end.
constexpr int32_t kListReserve = 3;

bool IsNumberChar(char c) { return c != '\0' && std::strchr(kNumberChars, c) != nullptr; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Appends c to a buffer of size bytes holding *length characters; dropped
// when it does not fit.
void Append(char *buffer, uint32_t size, uint32_t *length, char c) {
    if (!buffer || *length + 1 >= size)
        return;
    buffer[(*length)++] = c;
    buffer[*length] = '\0';
}

} // namespace

int32_t Dial_ExtractNumber(LPCSTR text, LPSTR out, int32_t size) {
    if (!out || size <= 0)
        return 1;
    int32_t n = 0;
    for (const char *p = text ? text : ""; *p && n < size - 1; ++p)
        if (IsNumberChar(*p))
            out[n++] = *p;
    out[n] = '\0';
    return 1;
}

int32_t Dial_BuildNumberList(LPCSTR text, LPSTR list, int32_t size, BOOL append) {
    if (!list || size <= 0)
        return 1;
    int32_t usable = size - kListReserve;
    char *out = list;
    if (append) {
        // The first string already there stays; a buffer without room after
        // it is left as it is.
        int32_t kept = static_cast<int32_t>(strnlen(list, static_cast<size_t>(size)));
        if (kept >= size || usable - (kept + 1) <= 0)
            return 1;
        usable -= kept + 1;
        out = list + kept + 1;
    } else if (usable <= 0) {
        list[0] = '\0';
        return 1;
    }
    char run[DIAL_MAX_RUN + 1];
    int32_t runLength = 0;
    for (const char *p = text ? text : ""; usable > 0; ++p) {
        char c = *p;
        if (IsNumberChar(c) && runLength < DIAL_MAX_RUN) {
            run[runLength++] = c;
            continue;
        }
        // Anything else closes the run (an 81st number character is dropped).
        run[runLength] = '\0';
        if (runLength >= DIAL_MIN_NUMBER) {
            char *trimmed = const_cast<char *>(PlSkipBlanks(run));
            int32_t length = PlTrimRight(trimmed);
            if (length >= DIAL_MIN_NUMBER) {
                if (length >= usable - 2)
                    break;
                std::memcpy(out, trimmed, static_cast<size_t>(length) + 1);
                out += length + 1;
                usable -= length + 1;
            }
        }
        runLength = 0;
        if (c == '\0')
            break;
    }
    out[0] = '\0';
    return 1;
}

void Dial_SplitNumber(LPCSTR number, LPSTR country, uint32_t countrySize, LPSTR area, uint32_t areaSize, LPSTR local,
                      uint32_t localSize) {
    uint32_t nCountry = 0, nArea = 0, nLocal = 0;
    if (country && countrySize)
        country[0] = '\0';
    if (area && areaSize)
        area[0] = '\0';
    if (local && localSize)
        local[0] = '\0';
    if (!number)
        return;
    const unsigned char *p = reinterpret_cast<const unsigned char *>(number);
    while (*p && *p <= ' ')
        ++p;
    while (*p) {
        char c = static_cast<char>(*p);
        if (c == '+') {
            ++p;
            while (IsBlank(static_cast<char>(*p)))
                ++p;
            while (*p && !IsBlank(static_cast<char>(*p)) && *p != '(') {
                if (IsDigit(static_cast<char>(*p)))
                    Append(country, countrySize, &nCountry, static_cast<char>(*p));
                ++p;
            }
            // The blank that ends the country code belongs to it; a "(" is
            // read next as the area code.
            if (IsBlank(static_cast<char>(*p)))
                ++p;
        } else if (c == '(') {
            ++p;
            while (*p && *p != ')' && *p >= ' ') {
                if (IsDigit(static_cast<char>(*p)))
                    Append(area, areaSize, &nArea, static_cast<char>(*p));
                ++p;
            }
            if (*p == ')') {
                ++p;
                while (IsBlank(static_cast<char>(*p)))
                    ++p;
            }
        } else {
            if (IsDigit(c) || c == '-' || c == ' ')
                Append(local, localSize, &nLocal, c);
            ++p;
        }
    }
}
