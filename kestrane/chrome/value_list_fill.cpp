// Lists of values filled from blocks and fields (value_list_fill.h).
#include "kestrane/chrome/value_list_fill.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "kestrane/formview/string_block.h"
#include "kestrane/res/kestrane_messages.h"
#include "kestrane/shell/messages.h"
#include "kestrane/viewsvc/field_list.h"
#include "kestrane/viewsvc/waitcursor.h"
#include "platform/kernel/memory.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/user.h"

namespace {

constexpr WORD kNotifySelectionChange = 1;
constexpr uint32_t kNoListField = 0xAAAAAAAAu;

std::vector<std::string> ListEntries(HWND list) {
    std::vector<std::string> entries;
    const LRESULT n = SendMessageA(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i) {
        const LRESULT length = SendMessageA(list, LB_GETTEXTLEN, WPARAM(i), 0);
        std::string text(size_t(std::max<LRESULT>(length, 0)) + 1, '\0');
        if (length > 0)
            SendMessageA(list, LB_GETTEXT, WPARAM(i), reinterpret_cast<LPARAM>(text.data()));
        text.resize(std::strlen(text.c_str()));
        entries.push_back(text);
    }
    return entries;
}

// The empty last entry, chosen, and the parent told.
void EndWithEmptyEntry(HWND list) {
    const LRESULT at = SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(""));
    SendMessageA(list, LB_SETCURSEL, WPARAM(at), 0);
    if (HWND parent = GetParent(list))
        SendMessageA(parent, kMsgProgramCommand, MAKELONG(kValueListBoxId, kNotifySelectionChange),
                     LPARAM(GetDlgItem(parent, kValueListBoxId).Value()));
}

} // namespace

void FillListFromStringBlock(HWND list, HGLOBAL block) {
    for (const std::string &v : StringBlockValues(block))
        SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(v.c_str()));
    EndWithEmptyEntry(list);
}

HGLOBAL BuildStringBlock(HGLOBAL block, HWND list) {
    std::vector<std::string> values;
    for (const std::string &e : ListEntries(list)) {
        if (e.empty())
            break;
        values.push_back(e);
    }
    return PackStringBlock(block, values);
}

HGLOBAL StringBlockFromListBox(HGLOBAL block, HWND list) { return PackStringBlock(block, ListEntries(list)); }

int32_t FillListFromFieldValues(HWND list, uint32_t field, int32_t messageId) {
    // The field's distinct values through the value-list cursor.
    const FieldListServices &h = FieldListHooks();
    const uint32_t ids[4] = {field, kNoListField, kNoListField, kNoListField};
    void *cursor = h.buildCursor && h.fetch ? h.buildCursor(ids, nullptr) : nullptr;
    HGLOBAL saved = BuildStringBlock(HGLOBAL(), list);
    SendMessageA(list, WM_SETREDRAW, FALSE, 0);
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    WaitCursorOn();
    int32_t added = 0;
    bool failed = cursor == nullptr, tooMany = false;
    std::string last;
    while (!failed && !tooMany) {
        // Each batch after the first starts at the last value read, which
        // comes back first and is passed over.
        const bool first = added == 0;
        int32_t count = kFieldValuesBatch + (first ? 0 : 1), position = 0;
        HGLOBAL batch = h.fetch(cursor, ids, &count, true, first ? nullptr : last.c_str(), &position);
        if (!batch)
            break; // nothing more
        const char *p = static_cast<const char *>(GlobalLock(batch));
        const char *end = p ? p + GlobalSize(batch) : p;
        int32_t fresh = 0;
        for (int32_t i = 0; p && i < count && p < end; ++i) {
            const size_t length = strnlen(p, size_t(end - p));
            if (first || i > 0) {
                const LRESULT r = SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(p));
                if (r == LB_ERR || r == LB_ERRSPACE) {
                    failed = true;
                    break;
                }
                ++added;
                ++fresh;
                last.assign(p, length);
            }
            p += length + 1;
        }
        GlobalUnlock(batch);
        GlobalFree(batch);
        if (fresh == 0)
            break;
        tooMany = added > kFieldValuesLimit;
    }
    WaitCursorOff();
    if (failed && cursor) {
        SendMessageA(list, LB_RESETCONTENT, 0, 0);
        for (const std::string &v : StringBlockValues(saved))
            SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(v.c_str()));
    }
    if ((failed && cursor) || tooMany)
        ShowMessageById(messageId, MB_ICONEXCLAMATION);
    if (!failed || !cursor) {
        EndWithEmptyEntry(list);
        SendMessageA(list, LB_SETTOPINDEX, 0, 0);
    }
    SendMessageA(list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list, nullptr, TRUE);
    if (saved)
        GlobalFree(saved);
    if (cursor && h.freeCursor)
        h.freeCursor(cursor);
    return failed && cursor ? -1 : added;
}
