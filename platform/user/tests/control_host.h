// A parent window for control tests: records the notifications, owner-draw
// requests and deletions its controls send, and answers measuring and
// comparing of owner-drawn items (an item's height is its data).
#pragma once

#include <string>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/gdi/text.h"
#include "platform/kernel/memory.h"
#include "platform/user/controls/commctrl.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/user.h"

namespace usertest {

struct HostLog {
    std::vector<std::pair<int, int>> commands; // control id, notification
    std::vector<DRAWITEMSTRUCT> draws;
    std::vector<MEASUREITEMSTRUCT> measures;
    std::vector<DELETEITEMSTRUCT> deletes;
    int compares = 0;
    // WM_NOTIFY: the code and, for list-view item notifications, the record.
    std::vector<UINT> notify_codes;
    std::vector<NMLISTVIEW> list_notes;

    // The notification codes control id sent, in order.
    std::vector<int> Codes(int id) const;
    void Clear() { *this = HostLog(); }
};

HostLog &Host();
// A visible top-level host window (class "CtlHost").
HWND MakeHost(int w = 400, int h = 300);
HWND MakeControl(HWND host, const char *cls, const char *text, DWORD style, int id, int x, int y, int w, int h);

} // namespace usertest
