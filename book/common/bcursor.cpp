// The book's cursors: two sets in the resource modules, the user's choice
// of set kept in the setting "Cursor State".
#include "alm32b/book.h"
#include "alm32b/globals.h"
#include "book/common/common.h"
#include "platform/user/input.h"

namespace {

constexpr char kCursorStateValue[] = "Cursor State";
constexpr int32_t kDefaultCursorState = 1;
constexpr uint32_t kUserSetupWhere = 1;
// Set n of a cursor id lies at id + n * this.
constexpr uint32_t kCursorSetStride = 1000;

} // namespace

HCURSOR AlmeronLoadCursor(HINSTANCE module, uint32_t id) {
    int32_t state = BookGetProfileInt(BookUserSetupKey(), kCursorStateValue, kDefaultCursorState, kUserSetupWhere);
    // The setting is a 16-bit value and resource ids are 16 bits wide.
    uint32_t resource = (id + kCursorSetStride * static_cast<uint16_t>(state)) & 0xFFFFu;
    if (!resource)
        return HCURSOR();
    return LoadCursorA(module, MAKEINTRESOURCEA(resource));
}
