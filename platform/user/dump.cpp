// The window tree as text, for tests that fail and for debugging.
#include <cstdio>

#include "platform/user/user_private.h"

using namespace kst::user;

namespace {

void DumpOne(HWND h, int depth, std::string *out) {
    auto w = W(h);
    if (!w)
        return;
    char line[512];
    RECT r = ScreenWindowRect(*w);
    std::snprintf(line, sizeof line, "%*s%08x \"%s\" class \"%s\" style %08x ex %08x (%d,%d)-(%d,%d)%s%s%s%s\n",
                  depth * 2, "", h.Value(), w->text.substr(0, 60).c_str(), w->cls->name.c_str(), w->style, w->exstyle,
                  r.left, r.top, r.right, r.bottom, (w->style & WS_VISIBLE) ? " visible" : " hidden",
                  S().active == h ? " active" : "", S().focus == h ? " focus" : "", S().capture == h ? " capture" : "");
    *out += line;
    for (HWND k : w->children)
        DumpOne(k, depth + 1, out);
}

} // namespace

std::string KstUserDumpWindowTree() {
    HWND d = GetDesktopWindow();
    Lock lock = Locked();
    std::string out;
    for (HWND k : W(d)->children)
        DumpOne(k, 0, &out);
    if (out.empty())
        out = "(no windows)\n";
    return out;
}
