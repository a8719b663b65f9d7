// Lists of values filled from blocks and fields (value_list_fill.h).
#include "kestrane/chrome/value_list_fill.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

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
constexpr size_t kBlockHead = 4;
constexpr uint32_t kNoListField = 0xAAAAAAAAu;

std::vector<std::string> BlockValues(HGLOBAL block) {
    std::vector<std::string> values;
    const auto *p = block ? static_cast<const uint8_t *>(GlobalLock(block)) : nullptr;
    if (!p)
        return values;
    const SIZE_T size = GlobalSize(block);
    const uint32_t count = size >= kBlockHead ? uint32_t(p[0] | p[1] << 8) : 0;
    const uint32_t stride = size >= kBlockHead ? uint32_t(p[2] | p[3] << 8) : 0;
    for (uint32_t i = 0; stride && i < count && kBlockHead + uint64_t(i + 1) * stride <= size; ++i) {
        const char *v = reinterpret_cast<const char *>(p + kBlockHead + size_t(i) * stride);
        values.emplace_back(v, strnlen(v, stride));
    }
    GlobalUnlock(block);
    return values;
}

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
    for (const std::string &v : BlockValues(block))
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
    size_t longest = 0;
    for (const std::string &v : values)
        longest = std::max(longest, v.size());
    const size_t stride = values.empty() ? 0 : longest + 1;
    if (values.size() > 0xFFFF || stride > 0xFFFF)
        return HGLOBAL();
    const size_t size = kBlockHead + values.size() * stride;
    HGLOBAL h = block ? GlobalReAlloc(block, size, GMEM_MOVEABLE | GMEM_ZEROINIT) : GlobalAlloc(GHND, size);
    auto *p = h ? static_cast<uint8_t *>(GlobalLock(h)) : nullptr;
    if (!p)
        return HGLOBAL();
    std::memset(p, 0, size);
    p[0] = uint8_t(values.size()), p[1] = uint8_t(values.size() >> 8);
    p[2] = uint8_t(stride), p[3] = uint8_t(stride >> 8);
    for (size_t i = 0; i < values.size(); ++i)
        std::memcpy(p + kBlockHead + i * stride, values[i].data(), values[i].size());
    GlobalUnlock(h);
    return h;
}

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
        for (const std::string &v : BlockValues(saved))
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
