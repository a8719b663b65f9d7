// The "Edit" control: single- and multi-line text editing with selection,
// the clipboard, one level of undo, scrolling, password and read-only
// modes, text limits and the formatting rectangle.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

#include "platform/kernel/memory.h"
#include "platform/user/controls/control_common.h"

namespace kst::user::ctl {
namespace {

constexpr size_t kDefaultLimit = 32767;

struct Line {
    size_t start = 0;
    size_t len = 0; // without its line break
};

struct Edit {
    std::string text;
    size_t anchor = 0, caret = 0; // the selection runs between them
    size_t limit = kDefaultLimit;
    bool modified = false;
    bool focused = false;
    bool tracking = false;
    char password = 0;
    HFONT font;
    // Undo: the text and selection before the last change. Typing extends
    // one change while the caret stays where the last typed character went.
    bool can_undo = false;
    std::string undo_text;
    size_t undo_anchor = 0, undo_caret = 0;
    bool typing = false;
    size_t typing_at = 0;
    // Layout
    std::vector<Line> lines;
    bool rect_set = false;
    RECT fmt{};
    int margin_left = 1, margin_right = 1;
    int first_line = 0;    // multi-line: the top line shown
    int x_offset = 0;      // pixels scrolled to the left
    std::vector<int> tabs; // tab stops in dialog units (empty: every 32)
    bool caret_made = false;
};

PerWindow<Edit> g_edits;

bool Multi(HWND h) { return (StyleOf(h) & ES_MULTILINE) != 0; }
bool ReadOnly(HWND h) { return (StyleOf(h) & ES_READONLY) != 0; }

size_t SelStart(const Edit &e) { return std::min(e.anchor, e.caret); }
size_t SelEnd(const Edit &e) { return std::max(e.anchor, e.caret); }

HDC FontDC(HWND h, Edit &e, HGDIOBJ *old) {
    HDC dc = GetDC(h);
    *old = UseFont(dc, e.font);
    return dc;
}
void DoneDC(HWND h, HDC dc, HGDIOBJ old) {
    SelectObject(dc, old);
    ReleaseDC(h, dc);
}

int LineHeight(HWND h, Edit &e) {
    HGDIOBJ old;
    HDC dc = FontDC(h, e, &old);
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    DoneDC(h, dc, old);
    return tm.tmHeight > 0 ? tm.tmHeight : 1;
}

// What is drawn for text[from, to): password characters where set.
std::string Shown(const Edit &e, size_t from, size_t to) {
    if (e.password)
        return std::string(to - from, e.password);
    return e.text.substr(from, to - from);
}

int TabWidth(HDC dc, const Edit &e) {
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    int units = e.tabs.empty() ? 32 : e.tabs[0];
    return std::max(1, units * std::max(1, static_cast<int>(tm.tmAveCharWidth)) / 4);
}

// Width in pixels of text[from, to) of one line, tabs expanded.
int Measure(HDC dc, const Edit &e, size_t from, size_t to) {
    std::string s = Shown(e, from, to);
    int x = 0;
    size_t seg = 0;
    int tab = TabWidth(dc, e);
    for (size_t i = 0; i <= s.size(); ++i) {
        if (i == s.size() || s[i] == '\t') {
            SIZE sz{};
            if (i > seg)
                GetTextExtentPoint32A(dc, s.data() + seg, static_cast<int>(i - seg), &sz);
            x += sz.cx;
            if (i < s.size())
                x = (x / tab + 1) * tab;
            seg = i + 1;
        }
    }
    return x;
}

RECT FormatRect(HWND h, const Edit &e) {
    if (e.rect_set)
        return e.fmt;
    RECT rc;
    GetClientRect(h, &rc);
    rc.left += e.margin_left;
    rc.right -= e.margin_right;
    if (!Multi(h)) {
        rc.top += 1;
    }
    return rc;
}

bool Wraps(HWND h) {
    DWORD s = StyleOf(h);
    return (s & ES_MULTILINE) && !(s & ES_AUTOHSCROLL) && !(s & WS_HSCROLL);
}

void Layout(HWND h, Edit &e) {
    e.lines.clear();
    if (!Multi(h)) {
        e.lines.push_back(Line{0, e.text.size()});
        return;
    }
    HGDIOBJ old;
    HDC dc = FontDC(h, e, &old);
    RECT fr = FormatRect(h, e);
    int width = fr.right - fr.left;
    bool wrap = Wraps(h);
    size_t i = 0, n = e.text.size();
    for (;;) {
        size_t end = i;
        while (end < n && !(e.text[end] == '\r' && end + 1 < n && e.text[end + 1] == '\n'))
            ++end;
        size_t start = i;
        while (wrap && start < end && Measure(dc, e, start, end) > width) {
            // Break after the last blank that fits, else where it fits.
            size_t fit = start + 1;
            while (fit < end && Measure(dc, e, start, fit + 1) <= width)
                ++fit;
            size_t brk = fit;
            for (size_t k = fit; k > start; --k)
                if (e.text[k - 1] == ' ') {
                    brk = k;
                    break;
                }
            e.lines.push_back(Line{start, brk - start});
            start = brk;
        }
        e.lines.push_back(Line{start, end - start});
        if (end >= n)
            break;
        i = end + 2;
    }
    DoneDC(h, dc, old);
}

int LineOf(const Edit &e, size_t pos) {
    int found = 0;
    for (size_t i = 0; i < e.lines.size(); ++i)
        if (e.lines[i].start <= pos)
            found = static_cast<int>(i);
    return found;
}

int VisibleLines(HWND h, Edit &e) {
    RECT fr = FormatRect(h, e);
    return std::max(1, (fr.bottom - fr.top) / LineHeight(h, e));
}

POINT PosOf(HWND h, Edit &e, size_t pos) {
    int li = LineOf(e, pos);
    const Line &l = e.lines[static_cast<size_t>(li)];
    HGDIOBJ old;
    HDC dc = FontDC(h, e, &old);
    int x = Measure(dc, e, l.start, std::min(pos, l.start + l.len));
    int width = Measure(dc, e, l.start, l.start + l.len);
    DoneDC(h, dc, old);
    RECT fr = FormatRect(h, e);
    int left = fr.left;
    DWORD s = StyleOf(h);
    if (s & ES_CENTER)
        left += (fr.right - fr.left - width) / 2;
    else if (s & ES_RIGHT)
        left = fr.right - width;
    return POINT{left + x - e.x_offset, fr.top + (li - e.first_line) * LineHeight(h, e)};
}

size_t CharAt(HWND h, Edit &e, POINT p) {
    RECT fr = FormatRect(h, e);
    int lh = LineHeight(h, e);
    int li = e.first_line + (p.y < fr.top ? -1 : (p.y - fr.top) / lh);
    li = std::clamp(li, 0, static_cast<int>(e.lines.size()) - 1);
    const Line &l = e.lines[static_cast<size_t>(li)];
    POINT origin = PosOf(h, e, l.start);
    HGDIOBJ old;
    HDC dc = FontDC(h, e, &old);
    size_t best = l.start;
    int best_d = 1 << 30;
    for (size_t i = l.start; i <= l.start + l.len; ++i) {
        int d = std::abs(origin.x + Measure(dc, e, l.start, i) - p.x);
        if (d < best_d) {
            best_d = d;
            best = i;
        }
    }
    DoneDC(h, dc, old);
    return best;
}

void UpdateScrollBars(HWND h, Edit &e) {
    DWORD s = StyleOf(h);
    if (s & WS_VSCROLL) {
        SCROLLINFO si{sizeof si,
                      SIF_RANGE | SIF_PAGE | SIF_POS,
                      0,
                      static_cast<int>(e.lines.size()) - 1,
                      static_cast<UINT>(VisibleLines(h, e)),
                      e.first_line,
                      0};
        SetScrollInfo(h, SB_VERT, &si, TRUE);
    }
}

void PlaceCaret(HWND h, Edit &e) {
    if (!e.focused)
        return;
    POINT p = PosOf(h, e, e.caret);
    SetCaretPos(p.x, p.y);
}

// Scrolls so that the caret can be seen.
void ShowCaretPos(HWND h, Edit &e) {
    RECT fr = FormatRect(h, e);
    int li = LineOf(e, e.caret);
    bool moved = false;
    if (Multi(h)) {
        int vis = VisibleLines(h, e);
        if (li < e.first_line) {
            e.first_line = li;
            moved = true;
        } else if (li >= e.first_line + vis) {
            e.first_line = li - vis + 1;
            moved = true;
        }
        if (moved)
            Notify(h, EN_VSCROLL);
    }
    if (!Wraps(h)) {
        POINT p = PosOf(h, e, e.caret);
        int width = fr.right - fr.left;
        if (p.x < fr.left) {
            e.x_offset = std::max(0, e.x_offset - (fr.left - p.x) - width / 4);
            moved = true;
        } else if (p.x >= fr.right) {
            e.x_offset += p.x - fr.right + 1 + width / 4;
            moved = true;
        }
        if (moved)
            Notify(h, EN_HSCROLL);
    }
    if (moved) {
        InvalidateRect(h, nullptr, TRUE);
        UpdateScrollBars(h, e);
    }
    PlaceCaret(h, e);
}

void Changed(HWND h, Edit &e, bool notify) {
    Layout(h, e);
    e.first_line = std::min(e.first_line, std::max(0, static_cast<int>(e.lines.size()) - 1));
    InvalidateRect(h, nullptr, TRUE);
    UpdateScrollBars(h, e);
    ShowCaretPos(h, e);
    if (notify) {
        Notify(h, EN_UPDATE);
        Notify(h, EN_CHANGE);
    }
}

void SetSel(HWND h, Edit &e, size_t anchor, size_t caret) {
    anchor = std::min(anchor, e.text.size());
    caret = std::min(caret, e.text.size());
    if (anchor == e.anchor && caret == e.caret)
        return;
    e.anchor = anchor;
    e.caret = caret;
    e.typing = false;
    InvalidateRect(h, nullptr, TRUE);
    ShowCaretPos(h, e);
}

void SaveUndo(Edit &e) {
    e.undo_text = e.text;
    e.undo_anchor = e.anchor;
    e.undo_caret = e.caret;
    e.can_undo = true;
}

// Replaces the selection with s (line breaks of a single-line control end
// it). False when the limit left no room for any of it.
bool Replace(HWND h, Edit &e, std::string s, bool undoable, bool typed) {
    if (!Multi(h)) {
        size_t br = s.find_first_of("\r\n");
        if (br != std::string::npos)
            s.resize(br);
    }
    size_t a = SelStart(e), b = SelEnd(e);
    size_t room = e.limit > e.text.size() - (b - a) ? e.limit - (e.text.size() - (b - a)) : 0;
    bool cut = s.size() > room;
    if (cut) {
        s.resize(room);
        Notify(h, EN_MAXTEXT);
        if (s.empty() && a == b)
            return false;
    }
    if (undoable && !(typed && e.typing && e.typing_at == a && a == b))
        SaveUndo(e);
    e.text.replace(a, b - a, s);
    e.anchor = e.caret = a + s.size();
    e.typing = typed;
    e.typing_at = e.caret;
    e.modified = true;
    Changed(h, e, true);
    return !cut;
}

void Copy(HWND h, Edit &e) {
    if (e.password || SelStart(e) == SelEnd(e))
        return;
    std::string s = e.text.substr(SelStart(e), SelEnd(e) - SelStart(e));
    HGLOBAL g = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, s.size() + 1);
    if (!g)
        return;
    char *p = static_cast<char *>(GlobalLock(g));
    std::memcpy(p, s.c_str(), s.size() + 1);
    GlobalUnlock(g);
    if (OpenClipboard(h)) {
        EmptyClipboard();
        SetClipboardData(CF_TEXT, g);
        CloseClipboard();
    } else {
        GlobalFree(g);
    }
}

void Paste(HWND h, Edit &e) {
    if (ReadOnly(h) || !OpenClipboard(h))
        return;
    std::string s;
    HANDLE d = GetClipboardData(CF_TEXT);
    HGLOBAL g = HGLOBAL::FromValue(d.Value());
    if (const char *p = g ? static_cast<const char *>(GlobalLock(g)) : nullptr) {
        s.assign(p, strnlen(p, GlobalSize(g)));
        GlobalUnlock(g);
    }
    CloseClipboard();
    if (!s.empty())
        Replace(h, e, s, true, false);
}

void Undo(HWND h, Edit &e) {
    if (!e.can_undo)
        return;
    std::swap(e.text, e.undo_text);
    std::swap(e.anchor, e.undo_anchor);
    std::swap(e.caret, e.undo_caret);
    e.typing = false;
    e.modified = true;
    Changed(h, e, true);
}

bool IsWordChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || static_cast<unsigned char>(c) >= 0xC0;
}

size_t WordLeft(const Edit &e, size_t p) {
    while (p > 0 && !IsWordChar(e.text[p - 1]))
        --p;
    while (p > 0 && IsWordChar(e.text[p - 1]))
        --p;
    return p;
}

size_t WordRight(const Edit &e, size_t p) {
    size_t n = e.text.size();
    while (p < n && IsWordChar(e.text[p]))
        ++p;
    while (p < n && !IsWordChar(e.text[p]) && e.text[p] != '\r')
        ++p;
    return p;
}

// One step left or right, over a line break as a whole.
size_t StepLeft(const Edit &e, size_t p) {
    if (p >= 2 && e.text[p - 1] == '\n' && e.text[p - 2] == '\r')
        return p - 2;
    return p ? p - 1 : 0;
}
size_t StepRight(const Edit &e, size_t p) {
    if (p + 1 < e.text.size() && e.text[p] == '\r' && e.text[p + 1] == '\n')
        return p + 2;
    return std::min(p + 1, e.text.size());
}

size_t Vertical(HWND h, Edit &e, int lines) {
    int li = LineOf(e, e.caret);
    int to = std::clamp(li + lines, 0, static_cast<int>(e.lines.size()) - 1);
    if (to == li)
        return lines < 0 ? e.lines[static_cast<size_t>(li)].start
                         : e.lines[static_cast<size_t>(li)].start + e.lines[static_cast<size_t>(li)].len;
    POINT p = PosOf(h, e, e.caret);
    p.y += (to - li) * LineHeight(h, e);
    int saved = e.first_line;
    // CharAt works in the shown lines; look the target line up as if shown.
    e.first_line = std::min(e.first_line, to);
    p.y = FormatRect(h, e).top + (to - e.first_line) * LineHeight(h, e);
    size_t r = CharAt(h, e, p);
    e.first_line = saved;
    return r;
}

// False for a key the edit does not use (it goes on to DefWindowProcA).
bool KeyDown(HWND h, Edit &e, WPARAM vk) {
    bool shift = GetKeyState(VK_SHIFT) < 0, ctrl = GetKeyState(VK_CONTROL) < 0;
    size_t to = e.caret;
    const Line &l = e.lines[static_cast<size_t>(LineOf(e, e.caret))];
    switch (vk) {
    case VK_LEFT:
        to = ctrl ? WordLeft(e, e.caret) : (!shift && e.anchor != e.caret ? SelStart(e) : StepLeft(e, e.caret));
        break;
    case VK_RIGHT:
        to = ctrl ? WordRight(e, e.caret) : (!shift && e.anchor != e.caret ? SelEnd(e) : StepRight(e, e.caret));
        break;
    case VK_HOME:
        to = ctrl ? 0 : l.start;
        break;
    case VK_END:
        to = ctrl ? e.text.size() : l.start + l.len;
        break;
    case VK_UP:
        if (!Multi(h))
            return KeyDown(h, e, VK_LEFT);
        to = Vertical(h, e, -1);
        break;
    case VK_DOWN:
        if (!Multi(h))
            return KeyDown(h, e, VK_RIGHT);
        to = Vertical(h, e, 1);
        break;
    case VK_PRIOR:
    case VK_NEXT:
        if (!Multi(h))
            return true;
        to = Vertical(h, e, (vk == VK_PRIOR ? -1 : 1) * VisibleLines(h, e));
        break;
    case VK_DELETE:
        if (ReadOnly(h))
            return true;
        if (shift) { // cut
            Copy(h, e);
            Replace(h, e, "", true, false);
            return true;
        }
        if (e.anchor == e.caret) {
            if (e.caret >= e.text.size())
                return true;
            e.anchor = StepRight(e, e.caret);
        }
        Replace(h, e, "", true, false);
        return true;
    case VK_INSERT:
        if (ctrl)
            Copy(h, e);
        else if (shift)
            Paste(h, e);
        return true;
    default:
        return false;
    }
    SetSel(h, e, shift ? e.anchor : to, to);
    return true;
}

void Char(HWND h, Edit &e, WPARAM wp) {
    unsigned char c = static_cast<unsigned char>(wp);
    DWORD style = StyleOf(h);
    switch (c) {
    case 0x03:
        Copy(h, e);
        return; // ^C
    case 0x16:
        Paste(h, e);
        return; // ^V
    case 0x1A:
        Undo(h, e);
        return; // ^Z
    case 0x18:  // ^X
        if (!ReadOnly(h) && !e.password) {
            Copy(h, e);
            Replace(h, e, "", true, false);
        }
        return;
    default:
        break;
    }
    if (ReadOnly(h)) {
        if (c >= 0x20 || c == 8)
            MessageBeep(0);
        return;
    }
    if (c == 8) {
        if (e.anchor == e.caret) {
            if (e.caret == 0)
                return;
            e.anchor = StepLeft(e, e.caret);
        }
        Replace(h, e, "", true, false);
        return;
    }
    if (c == '\r' || c == '\n') {
        if (!Multi(h))
            return;
        Replace(h, e, "\r\n", true, false);
        return;
    }
    if (c == '\t') {
        if (Multi(h))
            Replace(h, e, "\t", true, true);
        return;
    }
    if (c < 0x20 || c == 0x7F)
        return;
    if ((style & ES_NUMBER) && !(c >= '0' && c <= '9')) {
        MessageBeep(0);
        return;
    }
    if (style & ES_UPPERCASE)
        c = static_cast<unsigned char>(std::toupper(c));
    else if (style & ES_LOWERCASE)
        c = static_cast<unsigned char>(std::tolower(c));
    if (!Replace(h, e, std::string(1, static_cast<char>(c)), true, true))
        MessageBeep(0);
}

void Paint(HWND h, Edit &e, HDC dc) {
    RECT rc;
    GetClientRect(h, &rc);
    bool grey = ReadOnly(h) || !IsWindowEnabled(h);
    HBRUSH br = CtlColor(h, dc, grey ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT);
    FillRect(dc, &rc, br ? br : GetSysColorBrush(COLOR_WINDOW));
    if (!IsWindowEnabled(h))
        SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    COLORREF text_color = GetTextColor(dc);
    HGDIOBJ old = UseFont(dc, e.font);
    RECT fr = FormatRect(h, e);
    int lh = LineHeight(h, e);
    size_t s0 = SelStart(e), s1 = SelEnd(e);
    bool show_sel = e.focused || (StyleOf(h) & ES_NOHIDESEL);
    SetBkMode(dc, TRANSPARENT);
    for (size_t i = static_cast<size_t>(e.first_line); i < e.lines.size(); ++i) {
        const Line &l = e.lines[i];
        POINT p = PosOf(h, e, l.start);
        if (p.y >= fr.bottom)
            break;
        // Runs of the line: before, in and after the selection.
        size_t cuts[4] = {l.start, std::clamp(s0, l.start, l.start + l.len), std::clamp(s1, l.start, l.start + l.len),
                          l.start + l.len};
        for (int run = 0; run < 3; ++run) {
            size_t a = cuts[run], b = cuts[run + 1];
            if (a >= b)
                continue;
            int x0 = p.x + Measure(dc, e, l.start, a), x1 = p.x + Measure(dc, e, l.start, b);
            bool sel = run == 1 && show_sel && s0 != s1;
            if (sel) {
                RECT hr{x0, p.y, x1, p.y + lh};
                FillRect(dc, &hr, GetSysColorBrush(COLOR_HIGHLIGHT));
                SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
            } else {
                SetTextColor(dc, text_color);
            }
            std::string s = Shown(e, a, b);
            RECT clip{std::max<int>(x0, fr.left), std::max<int>(p.y, fr.top), std::min<int>(x1, fr.right),
                      std::min<int>(p.y + lh, fr.bottom)};
            size_t seg = 0;
            for (size_t k = 0; k <= s.size(); ++k) {
                if (k == s.size() || s[k] == '\t') {
                    if (k > seg) {
                        int xs = p.x + Measure(dc, e, l.start, a + seg);
                        ExtTextOutA(dc, xs, p.y, ETO_CLIPPED, &clip, s.data() + seg, static_cast<UINT>(k - seg),
                                    nullptr);
                    }
                    seg = k + 1;
                }
            }
        }
    }
    SetTextColor(dc, text_color);
    SelectObject(dc, old);
}

void SetText(HWND h, Edit &e, const char *s) {
    e.text = s ? s : "";
    if (!Multi(h)) {
        size_t br = e.text.find_first_of("\r\n");
        if (br != std::string::npos)
            e.text.resize(br);
    }
    e.anchor = e.caret = 0;
    e.first_line = 0;
    e.x_offset = 0;
    e.can_undo = false;
    e.typing = false;
    e.modified = false;
    Changed(h, e, false);
    if (!Multi(h)) {
        Notify(h, EN_UPDATE);
        Notify(h, EN_CHANGE);
    }
}

} // namespace

LRESULT CALLBACK EditProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_NCCREATE) {
        auto e = g_edits.Make(h);
        if (StyleOf(h) & ES_PASSWORD)
            e->password = '*';
        if (StyleOf(h) & ES_MULTILINE)
            SetWindowLongA(h, GWL_STYLE, static_cast<LONG>(StyleOf(h) & ~static_cast<DWORD>(ES_PASSWORD)));
    }
    auto held = g_edits.Get(h);
    Edit *e = held.get();
    if (!e)
        return DefWindowProcA(h, msg, wp, lp);
    switch (msg) {
    case WM_CREATE: {
        auto *cs = reinterpret_cast<CREATESTRUCTA *>(lp);
        e->text = cs->lpszName ? cs->lpszName : "";
        if (!Multi(h)) {
            size_t br = e->text.find_first_of("\r\n");
            if (br != std::string::npos)
                e->text.resize(br);
        }
        Layout(h, *e);
        return 0;
    }
    case WM_NCDESTROY: {
        LRESULT r = DefWindowProcA(h, msg, wp, lp);
        g_edits.Drop(h);
        return r;
    }
    case WM_GETDLGCODE: {
        LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
        if (Multi(h)) {
            code |= DLGC_WANTALLKEYS;
            if (auto *m = reinterpret_cast<const MSG *>(lp);
                m && m->message == WM_KEYDOWN &&
                ((m->wParam == VK_RETURN && !(StyleOf(h) & ES_WANTRETURN)) || m->wParam == VK_ESCAPE ||
                 m->wParam == VK_TAB))
                code &= ~static_cast<LRESULT>(DLGC_WANTALLKEYS);
        }
        return code;
    }
    case WM_SIZE:
        Layout(h, *e);
        ShowCaretPos(h, *e);
        return 0;
    case WM_SETTEXT:
        SetText(h, *e, reinterpret_cast<LPCSTR>(lp));
        return TRUE;
    case WM_GETTEXT: {
        if (!lp || wp == 0)
            return 0;
        size_t n = std::min(e->text.size(), static_cast<size_t>(wp) - 1);
        std::memcpy(reinterpret_cast<char *>(lp), e->text.data(), n);
        reinterpret_cast<char *>(lp)[n] = 0;
        return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(e->text.size());
    case WM_SETFONT:
        e->font = HFONT::FromValue(static_cast<uint32_t>(wp));
        Layout(h, *e);
        if (e->focused) {
            DestroyCaret();
            CreateCaret(h, HBITMAP(), 1, LineHeight(h, *e));
            ShowCaret(h);
        }
        if (LOWORD(lp))
            InvalidateRect(h, nullptr, TRUE);
        return 0;
    case WM_GETFONT:
        return static_cast<LRESULT>(e->font.Value());
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(h, &ps);
        Paint(h, *e, dc);
        EndPaint(h, &ps);
        return 0;
    }
    case WM_ENABLE:
        InvalidateRect(h, nullptr, TRUE);
        return 0;
    case WM_SETFOCUS:
        e->focused = true;
        CreateCaret(h, HBITMAP(), 1, LineHeight(h, *e));
        ShowCaretPos(h, *e);
        ShowCaret(h);
        InvalidateRect(h, nullptr, TRUE);
        Notify(h, EN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        e->focused = false;
        e->typing = false;
        DestroyCaret();
        InvalidateRect(h, nullptr, TRUE);
        Notify(h, EN_KILLFOCUS);
        return 0;
    case WM_KEYDOWN:
        return KeyDown(h, *e, wp) ? 0 : DefWindowProcA(h, msg, wp, lp);
    case WM_CHAR:
        Char(h, *e, wp);
        return 0;
    case WM_LBUTTONDOWN: {
        if (GetFocus() != h)
            SetFocus(h);
        size_t at = CharAt(h, *e, POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
        SetSel(h, *e, (wp & MK_SHIFT) ? e->anchor : at, at);
        SetCapture(h);
        e->tracking = true;
        return 0;
    }
    case WM_MOUSEMOVE:
        if (e->tracking)
            SetSel(h, *e, e->anchor, CharAt(h, *e, POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)}));
        return 0;
    case WM_LBUTTONUP:
        if (e->tracking) {
            e->tracking = false;
            ReleaseCapture();
        }
        return 0;
    case WM_CAPTURECHANGED:
        e->tracking = false;
        return 0;
    case WM_LBUTTONDBLCLK: {
        size_t at = CharAt(h, *e, POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
        size_t a = at, b = at;
        while (a > 0 && IsWordChar(e->text[a - 1]))
            --a;
        while (b < e->text.size() && IsWordChar(e->text[b]))
            ++b;
        SetSel(h, *e, a, b);
        return 0;
    }
    case WM_CUT:
        if (!ReadOnly(h) && !e->password) {
            Copy(h, *e);
            Replace(h, *e, "", true, false);
        }
        return 0;
    case WM_COPY:
        Copy(h, *e);
        return 0;
    case WM_PASTE:
        Paste(h, *e);
        return 0;
    case WM_CLEAR:
        if (!ReadOnly(h))
            Replace(h, *e, "", true, false);
        return 0;
    case WM_UNDO:
    case EM_UNDO:
        Undo(h, *e);
        return e->can_undo;
    case EM_CANUNDO:
        return e->can_undo;
    case EM_EMPTYUNDOBUFFER:
        e->can_undo = false;
        e->typing = false;
        return 0;
    case EM_GETSEL: {
        DWORD a = static_cast<DWORD>(SelStart(*e)), b = static_cast<DWORD>(SelEnd(*e));
        if (wp)
            *reinterpret_cast<DWORD *>(wp) = a;
        if (lp)
            *reinterpret_cast<DWORD *>(lp) = b;
        return MAKELRESULT(std::min<DWORD>(a, 0xFFFF), std::min<DWORD>(b, 0xFFFF));
    }
    case EM_SETSEL: {
        long a = static_cast<long>(static_cast<int>(wp)), b = static_cast<long>(static_cast<int>(lp));
        size_t n = e->text.size();
        if (a == -1) { // no selection: the caret stays
            SetSel(h, *e, e->caret, e->caret);
            return 0;
        }
        size_t sa = a < 0 ? n : std::min(static_cast<size_t>(a), n);
        size_t sb = b < 0 ? n : std::min(static_cast<size_t>(b), n);
        SetSel(h, *e, sa, sb);
        return 0;
    }
    case EM_REPLACESEL: {
        const char *s = reinterpret_cast<const char *>(lp);
        Replace(h, *e, s ? s : "", wp != 0, false);
        return 0;
    }
    case EM_GETMODIFY:
        return e->modified;
    case EM_SETMODIFY:
        e->modified = wp != 0;
        return 0;
    case EM_SETREADONLY: {
        DWORD s = wp ? (StyleOf(h) | ES_READONLY) : (StyleOf(h) & ~static_cast<DWORD>(ES_READONLY));
        SetWindowLongA(h, GWL_STYLE, static_cast<LONG>(s));
        InvalidateRect(h, nullptr, TRUE);
        return TRUE;
    }
    case EM_SETPASSWORDCHAR:
        if (Multi(h))
            return 0;
        e->password = static_cast<char>(wp);
        InvalidateRect(h, nullptr, TRUE);
        return 0;
    case EM_GETPASSWORDCHAR:
        return static_cast<unsigned char>(e->password);
    case EM_LIMITTEXT:
        e->limit = wp ? static_cast<size_t>(wp) : 0x7FFFFFFE;
        return 0;
    case EM_GETLIMITTEXT:
        return static_cast<LRESULT>(e->limit);
    case EM_GETLINECOUNT:
        return Multi(h) ? static_cast<LRESULT>(e->lines.size()) : 1;
    case EM_LINEINDEX: {
        int li = static_cast<int>(wp) == -1 ? LineOf(*e, e->caret) : static_cast<int>(wp);
        if (li < 0 || li >= static_cast<int>(e->lines.size()))
            return -1;
        return static_cast<LRESULT>(e->lines[static_cast<size_t>(li)].start);
    }
    case EM_LINELENGTH: {
        if (static_cast<int>(wp) == -1) {
            // The characters of the selected lines not selected.
            const Line &a = e->lines[static_cast<size_t>(LineOf(*e, SelStart(*e)))];
            const Line &b = e->lines[static_cast<size_t>(LineOf(*e, SelEnd(*e)))];
            return static_cast<LRESULT>((SelStart(*e) - a.start) + (b.start + b.len - SelEnd(*e)));
        }
        return static_cast<LRESULT>(e->lines[static_cast<size_t>(LineOf(*e, wp))].len);
    }
    case EM_LINEFROMCHAR:
        return LineOf(*e, static_cast<int>(wp) == -1 ? SelStart(*e) : static_cast<size_t>(wp));
    case EM_GETLINE: {
        size_t li = Multi(h) ? static_cast<size_t>(wp) : 0;
        char *buf = reinterpret_cast<char *>(lp);
        if (!buf || li >= e->lines.size())
            return 0;
        WORD max = 0;
        std::memcpy(&max, buf, sizeof max);
        const Line &l = e->lines[li];
        size_t n = std::min<size_t>(l.len, max);
        std::memcpy(buf, e->text.data() + l.start, n); // not terminated, as documented
        return static_cast<LRESULT>(n);
    }
    case EM_GETFIRSTVISIBLELINE:
        return Multi(h) ? e->first_line : static_cast<LRESULT>(CharAt(h, *e, POINT{FormatRect(h, *e).left, 0}));
    case EM_LINESCROLL: {
        if (!Multi(h))
            return FALSE;
        int to =
            std::clamp(e->first_line + static_cast<int>(lp), 0, std::max(0, static_cast<int>(e->lines.size()) - 1));
        e->x_offset = std::max(0, e->x_offset + static_cast<int>(wp) * 8);
        e->first_line = to;
        InvalidateRect(h, nullptr, TRUE);
        UpdateScrollBars(h, *e);
        PlaceCaret(h, *e);
        return TRUE;
    }
    case EM_SCROLL: {
        if (!Multi(h))
            return FALSE;
        int delta = wp == SB_LINEUP     ? -1
                    : wp == SB_LINEDOWN ? 1
                    : wp == SB_PAGEUP   ? -VisibleLines(h, *e)
                    : wp == SB_PAGEDOWN ? VisibleLines(h, *e)
                                        : 0;
        int before = e->first_line;
        SendMessageA(h, EM_LINESCROLL, 0, delta);
        return MAKELRESULT(e->first_line - before, TRUE);
    }
    case WM_VSCROLL: {
        int code = LOWORD(wp);
        if (code == SB_THUMBPOSITION || code == SB_THUMBTRACK)
            SendMessageA(h, EM_LINESCROLL, 0, static_cast<int>(HIWORD(wp)) - e->first_line);
        else if (code == SB_TOP)
            SendMessageA(h, EM_LINESCROLL, 0, -e->first_line);
        else if (code == SB_BOTTOM)
            SendMessageA(h, EM_LINESCROLL, 0, static_cast<LPARAM>(e->lines.size()));
        else
            SendMessageA(h, EM_SCROLL, static_cast<WPARAM>(code), 0);
        Notify(h, EN_VSCROLL);
        return 0;
    }
    case EM_SCROLLCARET:
        ShowCaretPos(h, *e);
        return TRUE;
    case EM_GETRECT:
        if (lp)
            *reinterpret_cast<RECT *>(lp) = FormatRect(h, *e);
        return 0;
    case EM_SETRECT:
    case EM_SETRECTNP:
        if (lp) {
            e->fmt = *reinterpret_cast<const RECT *>(lp);
            e->rect_set = true;
        } else {
            e->rect_set = false;
        }
        Layout(h, *e);
        if (msg == EM_SETRECT)
            InvalidateRect(h, nullptr, TRUE);
        return 0;
    case EM_SETMARGINS:
        if (wp & 1) // EC_LEFTMARGIN
            e->margin_left = LOWORD(lp);
        if (wp & 2) // EC_RIGHTMARGIN
            e->margin_right = HIWORD(lp);
        Layout(h, *e);
        InvalidateRect(h, nullptr, TRUE);
        return 0;
    case EM_GETMARGINS:
        return MAKELRESULT(e->margin_left, e->margin_right);
    case EM_SETTABSTOPS:
        e->tabs.clear();
        if (wp && lp)
            e->tabs.assign(reinterpret_cast<const INT *>(lp), reinterpret_cast<const INT *>(lp) + wp);
        if (!e->tabs.empty() && e->tabs[0] <= 0)
            e->tabs.clear();
        Layout(h, *e);
        return TRUE;
    case EM_POSFROMCHAR: {
        if (wp > e->text.size())
            return -1;
        POINT p = PosOf(h, *e, static_cast<size_t>(wp));
        return MAKELRESULT(p.x, p.y);
    }
    case EM_CHARFROMPOS: {
        POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
        size_t c = CharAt(h, *e, p);
        return MAKELRESULT(c, LineOf(*e, c));
    }
    case EM_FMTLINES:
        return wp != 0;
    default:
        return DefWindowProcA(h, msg, wp, lp);
    }
}

} // namespace kst::user::ctl
