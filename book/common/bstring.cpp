// Resource strings as heap copies of their exact size.
#include <cstdlib>
#include <cstring>
#include <string>

#include "alm32b/book.h"
#include "alm32b/globals.h"
#include "book/common/common.h"
#include "platform/res/resource.h"
#include "vyiso32/vyiso32.h"

namespace {

// LoadStringA's buffer: a longer string is cut to fit.
constexpr uint32_t kLoadBuffer = 512;

} // namespace

LPSTR BookLoadString(HINSTANCE module, UINT id) {
    char *buffer = static_cast<char *>(std::calloc(kLoadBuffer, 1));
    if (!buffer) {
        PlReportError(PL_ERROR_NO_MEMORY, kLoadBuffer);
        return nullptr;
    }
    int n = LoadStringA(module, id, buffer, kLoadBuffer);
    if (n <= 0) {
        PlReportError(PL_ERROR_NO_STRING, static_cast<uint32_t>(id));
        std::free(buffer);
        return nullptr;
    }
    size_t length = std::strlen(buffer);
    char *copy = static_cast<char *>(std::malloc(length + 1));
    if (!copy) {
        PlReportError(PL_ERROR_NO_MEMORY, static_cast<uint32_t>(length + 1));
        std::free(buffer);
        return nullptr;
    }
    std::memcpy(copy, buffer, length + 1);
    std::free(buffer);
    return copy;
}

void BookFreeString(LPSTR text) { std::free(text); }

std::string BookLoadText(UINT id) {
    LPSTR text = BookLoadString(g.hResources, id);
    std::string s = text ? text : "";
    BookFreeString(text);
    return s;
}
