// The services the book asks of the library by name: whether it takes over
// a record, the labels of a section's fields and the overwrite question.
#include "alm32b/globals.h"
#include "book/alm32s/alm32s.h"
#include "book/alm32s/alslist.h"
#include "platform/res/resource.h"
#include "platform/user/dialog.h"
#include "platform/user/input.h"
#include "vyiso32/vyiso32.h"

namespace {
constexpr UINT kStrOverwrite = 1010;
} // namespace

BOOL AlsCanHandleRecord(HWND, PSECTIONINST, MEMREC *) { return FALSE; }

int32_t AlsGetFieldLabel(PSECTIONINST section, uint32_t index, LPSTR buffer, uint32_t size) {
    const AlsListType *type = AlsTypeOfSection(section);
    if (!type || !buffer || !size || index > type->lastField)
        return 0;
    buffer[0] = '\0';
    if (UINT id = type->labels[index]; id && LoadStringA(AlsModule(), id, buffer, static_cast<int>(size)) <= 0)
        buffer[0] = '\0';
    return 1;
}

BOOL AlsConfirmOverwrite(HWND window, LPCSTR destination, int32_t *declined, int32_t *other) {
    if (declined)
        *declined = 0;
    if (other)
        *other = 0;
    int32_t answer =
        PlMessageBox(window, AlsModule(), g.pszAppName, kStrOverwrite, MB_YESNO | MB_ICONQUESTION, destination);
    if (answer == 0)
        return FALSE;
    if (declined)
        *declined = answer == IDNO ? 1 : 0;
    return TRUE;
}
