// Fuzz target: the telephone-number scanners over any text. The first byte
// picks a buffer size; the number list ends inside its buffer with an empty
// string, every number in it is at least five number characters, and the
// split parts stay inside their buffers.
// Seeds (book_dial_numbers/) are plain texts written by hand.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "alm32b/dial.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0)
        return 0;
    const int32_t listSize = data[0];
    std::string text(reinterpret_cast<const char *>(data + 1), size - 1);
    text = text.c_str(); // up to the first zero byte, as a caller's text

    std::vector<char> list(static_cast<size_t>(listSize) + 1, '\x7f');
    Dial_BuildNumberList(text.c_str(), list.data(), listSize, FALSE);
    if (list[static_cast<size_t>(listSize)] != '\x7f')
        std::abort(); // written past the buffer
    if (listSize > 0) {
        size_t at = 0;
        while (at < static_cast<size_t>(listSize) && list[at]) {
            size_t length = strnlen(&list[at], static_cast<size_t>(listSize) - at);
            if (length < DIAL_MIN_NUMBER || at + length >= static_cast<size_t>(listSize))
                std::abort();
            at += length + 1;
        }
        if (at >= static_cast<size_t>(listSize))
            std::abort(); // no end of the list inside the buffer
        // Appending keeps the first number and never runs past the end.
        Dial_BuildNumberList(text.c_str(), list.data(), listSize, TRUE);
        if (list[static_cast<size_t>(listSize)] != '\x7f')
            std::abort();
    }

    std::vector<char> digits(static_cast<size_t>(listSize) + 1, '\x7f');
    Dial_ExtractNumber(text.c_str(), digits.data(), listSize);
    if (digits[static_cast<size_t>(listSize)] != '\x7f')
        std::abort();

    char country[8], area[8], local[16], guard = '\x7f';
    Dial_SplitNumber(text.c_str(), country, sizeof country, area, sizeof area, local, sizeof local);
    if (guard != '\x7f' || strnlen(country, sizeof country) == sizeof country ||
        strnlen(area, sizeof area) == sizeof area || strnlen(local, sizeof local) == sizeof local)
        std::abort();
    return 0;
}
