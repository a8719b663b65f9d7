// Locking an entry for editing and focusing entries and objects: the
// services that the delete and edit handlers and the section libraries use.
#include "alm32b/general.h"
#include "alm32b/file.h"
#include "alm32b/foundation.h"
#include "alm32b/shell.h"
#include "book/shell/file_private.h"
#include "platform/user/dialog.h"
#include "platform/user/input.h"
#include "vyback32/vyback32.h"
#include "vyiso32/vyiso32.h"

namespace {

// What the record store's lock answers.
constexpr int32_t kLockRefused = 0, kLocked = 1, kLockedByOther = 2, kInOtherEdit = 3;
constexpr UINT kMsgLockedByOther = 15100, kMsgInOtherEdit = 15101;
constexpr uint32_t kErrCancelled = 10;

bool KeyHeld(int key) { return GetKeyState(key) < 0; }

BOOL Refuse(int32_t *code, int32_t why) {
    if (code)
        *code = why;
    return FALSE;
}

} // namespace

BOOL Book_LockRecord2(HWND window, MEMREC *record, int32_t *code) {
    if (code)
        *code = BOOK_LOCK_REFUSED;
    if (!RsIsRecordStored(record))
        return TRUE;
    for (;;) {
        switch (RsLockRecord(record)) {
        case kLocked:
            return TRUE;
        case kInOtherEdit:
            if (!Book_FindEditingRecord(window, reinterpret_cast<uintptr_t>(record)))
                ShellMessage(window, kMsgInOtherEdit, MB_ICONINFORMATION, nullptr);
            return Refuse(code, BOOK_LOCK_EDITING);
        case kLockedByOther:
            if (ShellMessage(window, kMsgLockedByOther, MB_RETRYCANCEL | MB_ICONINFORMATION, nullptr) == IDRETRY)
                continue;
            PlReportError(kErrCancelled);
            return Refuse(code, BOOK_LOCK_OTHER);
        case kLockRefused:
        default:
            return Refuse(code, BOOK_LOCK_REFUSED);
        }
    }
}

BOOL Book_FocusObjectEx(HWND window, POBJECTTREE node, BOOL useKeys) {
    POBJECTDATA data = node ? PumpObjectAttributes(node) : nullptr;
    if (node && (!data || !(data->flags & OBJ_FOCUSABLE)))
        return TRUE;
    BOOL shift = useKeys && KeyHeld(VK_SHIFT), ctrl = useKeys && KeyHeld(VK_CONTROL);
    return PumpFMFocusObject(window, node, shift, ctrl) ? TRUE : FALSE;
}

BOOL Book_FocusObject(HWND window, POBJECTTREE node) { return Book_FocusObjectEx(window, node, FALSE); }

BOOL Book_FocusRecord(HWND window, MEMREC *record) {
    if (POBJECTTREE shown =
            PumpGetObjectFromRecord(window, reinterpret_cast<uintptr_t>(record), OBJ_FOCUSABLE, OBJ_HEADINGBOUND))
        return Book_FocusObject(window, shown);
    PSECTIONINST section = Book_GetSectionFromRecord(window, record);
    return PumpFocusRecord(window, record) && PumpObjectSelectFlush(window, nullptr) &&
           PumpSelectRecord(window, record, reinterpret_cast<uintptr_t>(section));
}
