// A section library for the book's tests: its start entry sets up a type of
// number 768 and leaves the rest to the book.
#include "alm32b/section.h"

namespace {
constexpr uint32_t kTestType = 768;
constexpr uint32_t kTestBitmap = 121;
} // namespace

extern "C" KST_EXPORT int32_t CALLBACK SectionStart(HWND, PSECTIONTYPE type) {
    type->dwSectionType = kTestType;
    type->newEntryBitmap = kTestBitmap;
    return 1;
}
