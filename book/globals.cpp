// The module's process-wide record. Start-up fills it; until then the paint
// mode is the one the settings give by default.
#include "alm32b/globals.h"

BOOKGLOBALS g = [] {
    BOOKGLOBALS globals{};
    globals.paintMode = BOOK_DEFAULT_PAINT_MODE;
    return globals;
}();
