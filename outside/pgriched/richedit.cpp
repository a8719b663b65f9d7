// The window procedure of the rich-edit control: selection, typing, the
// keyboard and the mouse, the clipboard (text and RTF), one level of undo,
// the modified flag, the text limit, streams in and out, formats of the
// selection, painting into its window and formatting into a caller's
// device context, and the selection-change notification.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>

#include "outside/pgriched/richedit_private.h"
#include "outside/rtfcore/rtf_lexer.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/memory.h"
#include "platform/user/clipboard.h"
#include "platform/user/dialog.h"
#include "platform/user/input.h"
#include "platform/user/paint.h"
#include "platform/user/sysmetrics.h"

namespace pgriched {

namespace {

constexpr size_t kStreamChunk = 4096;
// A stream in stops taking bytes here: far past any text the limit lets in,
// and RTF spends few bytes per character.
constexpr size_t kMaxStreamBytes = 64u << 20;
constexpr size_t kHardLimit = 0x7FFFFFFF;
constexpr DWORD kMultiLineBits = ES_MULTILINE;

struct Snapshot {
    Document doc;
    size_t anchor = 0, caret = 0;
};

struct Control {
    HWND window;
    Document doc;
    size_t anchor = 0, caret = 0;
    bool hasInsertion = false; // a format set on an empty selection, for what is typed next
    CharFormat insertion;
    bool modified = false;
    size_t limit = RICHEDIT_DEFAULT_LIMIT;
    DWORD eventMask = 0;
    COLORREF background = 0;
    bool systemBackground = true;
    bool wrap = true;
    bool multiLine = true;
    bool rectSet = false;
    RECT rect{};
    size_t firstLine = 0;
    bool focused = false, tracking = false;
    // Undo: the state before the last change; typing extends one change
    // while the caret stays where the last typed character went.
    bool canUndo = false;
    Snapshot undo;
    bool typing = false;
    size_t typingAt = 0;
    // Layout of the window, made again after every change.
    FontCache fonts;
    std::vector<LineBox> lines;
    bool laidOut = false;
    IRichEditOle *ole = nullptr;
    IRichEditOleCallback *callback = nullptr; // the container's, when it gave one
    CHARRANGE notified{-1, -1};
};

std::map<uint32_t, std::unique_ptr<Control>> &Controls() {
    static std::map<uint32_t, std::unique_ptr<Control>> controls;
    return controls;
}

Control *Find(HWND h) {
    auto it = Controls().find(h.Value());
    return it == Controls().end() ? nullptr : it->second.get();
}

size_t SelFrom(const Control &c) { return std::min(c.anchor, c.caret); }
size_t SelTo(const Control &c) { return std::max(c.anchor, c.caret); }

int ScreenDpi(HDC dc, int index) {
    const int d = GetDeviceCaps(dc, index);
    return d > 0 ? d : 96;
}

RECT FormatRect(const Control &c) {
    if (c.rectSet)
        return c.rect;
    RECT r{};
    GetClientRect(c.window, &r);
    return r;
}

LayoutArea Area(const Control &c, HDC dc) {
    const RECT r = FormatRect(c);
    LayoutArea a;
    a.left = r.left;
    a.width = std::max<int>(1, r.right - r.left);
    a.dpiX = ScreenDpi(dc, LOGPIXELSX);
    a.dpiY = ScreenDpi(dc, LOGPIXELSY);
    a.wrap = c.wrap && c.multiLine;
    return a;
}

void EnsureLayout(Control &c) {
    if (c.laidOut)
        return;
    HDC dc = GetDC(c.window);
    c.lines = Layout(dc, c.fonts, c.doc, Area(c, dc));
    ReleaseDC(c.window, dc);
    c.laidOut = true;
}

// Where character pos stands in the window: its left edge and line top.
POINT PosOf(Control &c, size_t pos) {
    EnsureLayout(c);
    const size_t n = LineOf(c.lines, pos);
    const LineBox &l = c.lines[n];
    const RECT r = FormatRect(c);
    const size_t k = std::min(pos, l.end) - l.start;
    const int top = c.lines[std::min(c.firstLine, c.lines.size() - 1)].top;
    return POINT{l.x[k], r.top + l.top - top};
}

void PlaceCaret(Control &c) {
    if (!c.focused)
        return;
    EnsureLayout(c);
    const POINT p = PosOf(c, c.caret);
    SetCaretPos(p.x, p.y);
}

void ShowCaretLine(Control &c) {
    EnsureLayout(c);
    const size_t n = LineOf(c.lines, c.caret);
    const RECT r = FormatRect(c);
    size_t first = std::min(c.firstLine, c.lines.size() - 1);
    if (n < first) {
        first = n;
    } else {
        while (first < n && c.lines[n].top + c.lines[n].height - c.lines[first].top > r.bottom - r.top)
            first++;
    }
    if (first != c.firstLine) {
        c.firstLine = first;
        InvalidateRect(c.window, nullptr, TRUE);
    }
    PlaceCaret(c);
}

void NotifySelection(Control &c) {
    const CHARRANGE now{static_cast<LONG>(SelFrom(c)), static_cast<LONG>(SelTo(c))};
    if (now.cpMin == c.notified.cpMin && now.cpMax == c.notified.cpMax)
        return;
    c.notified = now;
    if (!(c.eventMask & ENM_SELCHANGE))
        return;
    SELCHANGE s{};
    s.nmhdr.hwndFrom = c.window;
    s.nmhdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(c.window));
    s.nmhdr.code = EN_SELCHANGE;
    s.chrg = now;
    const LONG n = now.cpMax - now.cpMin;
    s.seltyp = n == 0 ? SEL_EMPTY : n == 1 ? SEL_TEXT : SEL_TEXT | SEL_MULTICHAR;
    if (HWND parent = GetParent(c.window))
        SendMessageA(parent, WM_NOTIFY, s.nmhdr.idFrom, reinterpret_cast<LPARAM>(&s));
}

void Changed(Control &c, bool notify) {
    c.laidOut = false;
    c.firstLine = std::min(c.firstLine, c.doc.Length());
    InvalidateRect(c.window, nullptr, TRUE);
    ShowCaretLine(c);
    if (notify && (c.eventMask & ENM_CHANGE))
        if (HWND parent = GetParent(c.window))
            SendMessageA(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(c.window), EN_CHANGE),
                         static_cast<LPARAM>(c.window.Value()));
    NotifySelection(c);
}

void SetSel(Control &c, size_t anchor, size_t caret) {
    anchor = std::min(anchor, c.doc.Length());
    caret = std::min(caret, c.doc.Length());
    if (anchor == c.anchor && caret == c.caret)
        return;
    c.anchor = anchor;
    c.caret = caret;
    c.typing = false;
    c.hasInsertion = false;
    InvalidateRect(c.window, nullptr, TRUE);
    ShowCaretLine(c);
    NotifySelection(c);
}

void SaveUndo(Control &c) {
    c.undo.doc = c.doc;
    c.undo.anchor = c.anchor;
    c.undo.caret = c.caret;
    c.canUndo = true;
}

// The format what is typed at the caret takes.
CharFormat TypingFormat(const Control &c) {
    if (c.hasInsertion)
        return c.insertion;
    const size_t from = SelFrom(c);
    return c.doc.CharAt(from > 0 && from == SelTo(c) ? from - 1 : from);
}

size_t Room(const Control &c) {
    const size_t kept = c.doc.Length() - (SelTo(c) - SelFrom(c));
    return c.limit > kept ? c.limit - kept : 0;
}

// Replaces the selection with text, as much of it as the limit lets in.
void Replace(Control &c, std::string text, bool undoable, bool typed) {
    if (!c.multiLine) {
        const size_t br = text.find_first_of("\r\n");
        if (br != std::string::npos)
            text.resize(br);
    }
    const size_t from = SelFrom(c), to = SelTo(c);
    if (undoable && !(typed && c.typing && c.typingAt == from && from == to))
        SaveUndo(c);
    const CharFormat f = TypingFormat(c);
    const size_t room = Room(c);
    const size_t n = c.doc.Replace(from, to, text, f, room);
    c.anchor = c.caret = from + n;
    c.typing = typed;
    c.typingAt = c.caret;
    c.hasInsertion = false;
    c.modified = true;
    Changed(c, true);
}

// Puts RTF in place of the selection. False when the bytes are no RTF.
bool ReplaceRtf(Control &c, const uint8_t *data, size_t size, bool undoable) {
    if (!rtfcore::Lexer::IsRtf(data, size))
        return false;
    if (undoable)
        SaveUndo(c);
    const size_t from = SelFrom(c), before = c.doc.Length() - (SelTo(c) - from);
    if (!c.doc.InsertRtf(from, SelTo(c), data, size, Room(c)))
        return false;
    c.anchor = c.caret = from + (c.doc.Length() - before);
    c.typing = false;
    c.hasInsertion = false;
    c.modified = true;
    Changed(c, true);
    return true;
}

UINT RtfFormat() {
    static UINT format = RegisterClipboardFormatA(CF_RTF);
    return format;
}

void PutOnClipboard(HWND owner, const std::vector<std::pair<UINT, std::string>> &items) {
    if (!OpenClipboard(owner))
        return;
    EmptyClipboard();
    for (const auto &[format, bytes] : items) {
        HGLOBAL g = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, bytes.size() + 1);
        char *p = g ? static_cast<char *>(GlobalLock(g)) : nullptr;
        if (!p) {
            if (g)
                GlobalFree(g);
            continue;
        }
        std::memcpy(p, bytes.c_str(), bytes.size() + 1);
        GlobalUnlock(g);
        SetClipboardData(format, HANDLE::FromValue(g.Value()));
    }
    CloseClipboard();
}

void Copy(Control &c) {
    const size_t from = SelFrom(c), to = SelTo(c);
    if (from == to)
        return;
    PutOnClipboard(c.window, {{CF_TEXT, c.doc.PlainText(from, to)}, {RtfFormat(), c.doc.ToRtf(from, to)}});
}

// Pastes the clipboard's data of format (RTF or text; 0: RTF when offered,
// else text), when the container's callback, if any, lets the control
// insert it. False when nothing was inserted.
bool Paste(Control &c, UINT format) {
    if (!OpenClipboard(c.window))
        return false;
    if (!format)
        format = IsClipboardFormatAvailable(RtfFormat()) ? RtfFormat() : CF_TEXT;
    // The container decides first: it may refuse the data, or take it itself.
    if (c.callback && c.callback->QueryAcceptData(nullptr, &format, RECO_PASTE, TRUE, HGLOBAL()) != S_OK) {
        CloseClipboard();
        return false;
    }
    if (format != CF_TEXT && format != RtfFormat()) {
        CloseClipboard();
        return false;
    }
    std::string bytes;
    HGLOBAL g = HGLOBAL::FromValue(GetClipboardData(format).Value());
    if (const char *p = g ? static_cast<const char *>(GlobalLock(g)) : nullptr) {
        bytes.assign(p, strnlen(p, GlobalSize(g)));
        GlobalUnlock(g);
    }
    CloseClipboard();
    if (bytes.empty())
        return false;
    const auto *data = reinterpret_cast<const uint8_t *>(bytes.data());
    if (format == RtfFormat() && ReplaceRtf(c, data, bytes.size(), true))
        return true;
    Replace(c, bytes, true, false);
    return true;
}

void Undo(Control &c) {
    if (!c.canUndo)
        return;
    std::swap(c.doc, c.undo.doc);
    std::swap(c.anchor, c.undo.anchor);
    std::swap(c.caret, c.undo.caret);
    c.typing = false;
    c.hasInsertion = false;
    c.modified = true;
    Changed(c, true);
}

// ---- formats as the messages carry them ----

CharFormat FromMessage(const CHARFORMATA &m, CharFormat f) {
    if (m.dwMask & CFM_FACE) {
        f.face.assign(m.szFaceName, strnlen(m.szFaceName, sizeof m.szFaceName));
        f.pitchFamily = m.bPitchAndFamily;
    }
    if (m.dwMask & CFM_CHARSET)
        f.charset = m.bCharSet;
    if (m.dwMask & CFM_SIZE)
        f.height = std::clamp<LONG>(m.yHeight, 1, kMaxHeight);
    if (m.dwMask & CFM_OFFSET)
        f.offset = std::clamp<LONG>(m.yOffset, -kMaxMeasure, kMaxMeasure);
    if (m.dwMask & CFM_COLOR) {
        f.autoColour = (m.dwEffects & CFE_AUTOCOLOR) != 0;
        f.colour = f.autoColour ? 0 : m.crTextColor & 0xFFFFFF;
    }
    if (m.dwMask & CFM_BOLD)
        f.bold = (m.dwEffects & CFE_BOLD) != 0;
    if (m.dwMask & CFM_ITALIC)
        f.italic = (m.dwEffects & CFE_ITALIC) != 0;
    if (m.dwMask & CFM_UNDERLINE)
        f.underline = (m.dwEffects & CFE_UNDERLINE) != 0;
    if (m.dwMask & CFM_STRIKEOUT)
        f.strike = (m.dwEffects & CFE_STRIKEOUT) != 0;
    return f;
}

void ToMessage(const CharFormat &f, uint32_t mask, CHARFORMATA *m) {
    const UINT size = m->cbSize;
    std::memset(m, 0, sizeof *m);
    m->cbSize = size;
    m->dwMask = mask & ~static_cast<uint32_t>(CFM_PROTECTED);
    m->dwEffects = (f.bold ? CFE_BOLD : 0) | (f.italic ? CFE_ITALIC : 0) | (f.underline ? CFE_UNDERLINE : 0) |
                   (f.strike ? CFE_STRIKEOUT : 0) | (f.autoColour ? CFE_AUTOCOLOR : 0);
    m->yHeight = f.height;
    m->yOffset = f.offset;
    m->crTextColor = f.colour;
    m->bCharSet = f.charset;
    m->bPitchAndFamily = f.pitchFamily;
    std::strncpy(m->szFaceName, f.face.c_str(), sizeof m->szFaceName - 1);
}

ParaFormat FromMessage(const PARAFORMAT &m) {
    ParaFormat p;
    p.numbering = m.wNumbering == PFN_BULLET ? PFN_BULLET : 0;
    p.start = std::clamp<LONG>(m.dxStartIndent, -kMaxMeasure, kMaxMeasure);
    p.right = std::clamp<LONG>(m.dxRightIndent, -kMaxMeasure, kMaxMeasure);
    p.offset = std::clamp<LONG>(m.dxOffset, -kMaxMeasure, kMaxMeasure);
    p.align = m.wAlignment == PFA_RIGHT ? kAlignRight : m.wAlignment == PFA_CENTER ? kAlignCentre : kAlignLeft;
    const int count = std::clamp<int>(m.cTabCount, 0, MAX_TAB_STOPS);
    for (int i = 0; i < count; i++)
        p.tabs.push_back(std::clamp<LONG>(m.rgxTabs[i], 0, kMaxMeasure));
    std::sort(p.tabs.begin(), p.tabs.end());
    p.tabs.erase(std::unique(p.tabs.begin(), p.tabs.end()), p.tabs.end());
    return p;
}

void ToMessage(const ParaFormat &p, uint32_t mask, PARAFORMAT *m) {
    const UINT size = m->cbSize;
    std::memset(m, 0, sizeof *m);
    m->cbSize = size;
    m->dwMask = mask;
    m->wNumbering = p.numbering;
    m->dxStartIndent = p.start;
    m->dxRightIndent = p.right;
    m->dxOffset = p.offset;
    m->wAlignment = p.align;
    m->cTabCount = static_cast<SHORT>(std::min(p.tabs.size(), kMaxTabs));
    for (size_t i = 0; i < static_cast<size_t>(m->cTabCount); i++)
        m->rgxTabs[i] = p.tabs[i];
}

void SetCharFormat(Control &c, WPARAM which, const CHARFORMATA &m) {
    if (!(which & SCF_SELECTION)) {
        const bool empty = c.doc.Length() == 0;
        c.doc.SetDefault(FromMessage(m, c.doc.Default()));
        if (empty)
            c.hasInsertion = false;
        Changed(c, false);
        return;
    }
    const size_t from = SelFrom(c), to = SelTo(c);
    if (from == to) {
        c.insertion = FromMessage(m, TypingFormat(c));
        c.hasInsertion = true;
        return;
    }
    SaveUndo(c);
    c.doc.ApplyChar(from, to, m.dwMask, FromMessage(m, c.doc.CharAt(from)));
    c.typing = false;
    c.modified = true;
    Changed(c, true);
}

// ---- streams ----

LRESULT StreamIn(Control &c, WPARAM format, EDITSTREAM *stream) {
    if (!stream || !stream->pfnCallback)
        return 0;
    std::string bytes;
    std::vector<uint8_t> buffer(kStreamChunk);
    stream->dwError = 0;
    while (bytes.size() < kMaxStreamBytes) {
        LONG got = 0;
        const DWORD error =
            stream->pfnCallback(stream->dwCookie, buffer.data(), static_cast<LONG>(buffer.size()), &got);
        if (error) {
            stream->dwError = error;
            break;
        }
        if (got <= 0)
            break;
        bytes.append(reinterpret_cast<const char *>(buffer.data()),
                     std::min<size_t>(static_cast<size_t>(got), buffer.size()));
    }
    const bool selection = (format & SFF_SELECTION) != 0;
    const size_t before = c.doc.Length();
    if (!selection) {
        // The whole text goes: what comes in is the control's new content.
        c.doc.Clear();
        c.anchor = c.caret = 0;
        c.canUndo = false;
        c.firstLine = 0;
    }
    const auto *data = reinterpret_cast<const uint8_t *>(bytes.data());
    const size_t from = SelFrom(c);
    const size_t kept = c.doc.Length() - (SelTo(c) - from);
    if ((format & 0xFF) == SF_RTF && c.doc.InsertRtf(from, SelTo(c), data, bytes.size(), Room(c))) {
        c.anchor = c.caret = from + (c.doc.Length() - kept);
    } else {
        c.doc.Replace(from, SelTo(c), bytes, TypingFormat(c), Room(c));
        c.anchor = c.caret = from + (c.doc.Length() - kept);
    }
    if (!selection)
        c.anchor = c.caret = 0;
    c.hasInsertion = false;
    c.typing = false;
    c.modified = selection || before != 0 ? true : c.modified;
    Changed(c, true);
    return static_cast<LRESULT>(c.doc.Length() - kept);
}

LRESULT StreamOut(Control &c, WPARAM format, EDITSTREAM *stream) {
    if (!stream || !stream->pfnCallback)
        return 0;
    const bool selection = (format & SFF_SELECTION) != 0;
    const size_t from = selection ? SelFrom(c) : 0, to = selection ? SelTo(c) : c.doc.Length();
    const WPARAM kind = format & 0xFF;
    const std::string out = kind == SF_TEXT ? c.doc.PlainText(from, to) : c.doc.ToRtf(from, to);
    stream->dwError = 0;
    size_t done = 0;
    while (done < out.size()) {
        std::vector<uint8_t> chunk(out.begin() + static_cast<std::ptrdiff_t>(done),
                                   out.begin() +
                                       static_cast<std::ptrdiff_t>(std::min(out.size(), done + kStreamChunk)));
        LONG wrote = 0;
        const DWORD error =
            stream->pfnCallback(stream->dwCookie, chunk.data(), static_cast<LONG>(chunk.size()), &wrote);
        if (error) {
            stream->dwError = error;
            break;
        }
        if (wrote <= 0)
            break;
        done += std::min(chunk.size(), static_cast<size_t>(wrote));
    }
    return static_cast<LRESULT>(done);
}

// ---- formatting into a device context ----

LRESULT FormatRange(Control &c, bool render, FORMATRANGE *range) {
    if (!range)
        return 0; // nothing is cached between calls
    HDC dc = range->hdc ? range->hdc : range->hdcTarget;
    if (!dc)
        return 0;
    // A metafile records in the units of the device it is made for: the
    // target's resolution lays the text out.
    const bool recording = range->hdcTarget && GetDeviceCaps(dc, TECHNOLOGY) == DT_METAFILE;
    HDC metrics = recording ? range->hdcTarget : dc;
    const int dpiX = ScreenDpi(metrics, LOGPIXELSX), dpiY = ScreenDpi(metrics, LOGPIXELSY);
    auto px = [](LONG t, int d) { return MulDiv(t, d, kTwipsPerInch); };
    LayoutArea area;
    area.left = px(range->rc.left, dpiX);
    area.width = std::max(1, px(range->rc.right, dpiX) - area.left);
    area.dpiX = dpiX;
    area.dpiY = dpiY;
    area.wrap = c.wrap && c.multiLine;
    FontCache fonts;
    const std::vector<LineBox> lines = Layout(metrics, fonts, c.doc, area);
    const size_t length = c.doc.Length();
    const size_t cpMin = static_cast<size_t>(std::clamp<LONG>(range->chrg.cpMin, 0, static_cast<LONG>(length)));
    const size_t cpMax = range->chrg.cpMax < 0
                             ? length
                             : static_cast<size_t>(std::min<LONG>(range->chrg.cpMax, static_cast<LONG>(length)));
    size_t first = LineOf(lines, cpMin);
    const int top = px(range->rc.top, dpiY), bottom = px(range->rc.bottom, dpiY);
    size_t last = first;
    int y = top;
    while (last < lines.size() && lines[last].start <= cpMax && (lines[last].start < cpMax || cpMax == cpMin)) {
        if (y + lines[last].height > bottom)
            break;
        y += lines[last].height;
        last++;
        if (lines[last - 1].next > cpMax)
            break;
    }
    if (render && last > first)
        Draw(dc, fonts, c.doc, area, lines, first, last, top, 0, 0);
    range->rc.bottom = MulDiv(y, kTwipsPerInch, dpiY);
    return static_cast<LRESULT>(last < lines.size() ? std::min(lines[last].start, cpMax) : cpMax);
}

// ---- keyboard ----

bool Shift() { return GetKeyState(VK_SHIFT) < 0; }
bool Ctrl() { return GetKeyState(VK_CONTROL) < 0; }

bool IsWordChar(char ch) {
    const unsigned char u = static_cast<unsigned char>(ch);
    return std::isalnum(u) || u == '_' || u >= 0xC0;
}

size_t WordLeft(const Control &c, size_t p) {
    const std::string &t = c.doc.Text();
    while (p > 0 && !IsWordChar(t[p - 1]))
        --p;
    while (p > 0 && IsWordChar(t[p - 1]))
        --p;
    return p;
}

size_t WordRight(const Control &c, size_t p) {
    const std::string &t = c.doc.Text();
    while (p < t.size() && IsWordChar(t[p]))
        ++p;
    while (p < t.size() && !IsWordChar(t[p]) && t[p] != '\r')
        ++p;
    return p;
}

size_t Vertical(Control &c, int lines) {
    EnsureLayout(c);
    const size_t n = LineOf(c.lines, c.caret);
    const long to = std::clamp<long>(static_cast<long>(n) + lines, 0, static_cast<long>(c.lines.size()) - 1);
    const LineBox &target = c.lines[static_cast<size_t>(to)];
    return CharAt(c.lines, PosOf(c, c.caret).x, target.top);
}

bool KeyDown(Control &c, WPARAM vk) {
    const bool shift = Shift(), ctrl = Ctrl();
    EnsureLayout(c);
    const LineBox &line = c.lines[LineOf(c.lines, c.caret)];
    size_t to = c.caret;
    switch (vk) {
    case VK_LEFT:
        to = ctrl ? WordLeft(c, c.caret) : !shift && c.anchor != c.caret ? SelFrom(c) : c.caret ? c.caret - 1 : 0;
        break;
    case VK_RIGHT:
        to = ctrl                            ? WordRight(c, c.caret)
             : !shift && c.anchor != c.caret ? SelTo(c)
                                             : std::min(c.caret + 1, c.doc.Length());
        break;
    case VK_HOME:
        to = ctrl ? 0 : line.start;
        break;
    case VK_END:
        to = ctrl ? c.doc.Length() : line.end;
        break;
    case VK_UP:
        to = Vertical(c, -1);
        break;
    case VK_DOWN:
        to = Vertical(c, 1);
        break;
    case VK_PRIOR:
    case VK_NEXT: {
        const RECT r = FormatRect(c);
        const int page = std::max(1, (r.bottom - r.top) / std::max(1, line.height));
        to = Vertical(c, vk == VK_PRIOR ? -page : page);
        break;
    }
    case VK_DELETE:
        if (shift) {
            Copy(c);
            Replace(c, "", true, false);
            return true;
        }
        if (c.anchor == c.caret) {
            if (c.caret >= c.doc.Length())
                return true;
            c.anchor = c.caret + 1;
        }
        Replace(c, "", true, false);
        return true;
    case VK_INSERT:
        if (ctrl)
            Copy(c);
        else if (shift)
            Paste(c, 0);
        return true;
    default:
        return false;
    }
    SetSel(c, shift ? c.anchor : to, to);
    return true;
}

void Char(Control &c, WPARAM wp) {
    const unsigned char ch = static_cast<unsigned char>(wp);
    switch (ch) {
    case 0x03: // ^C
        Copy(c);
        return;
    case 0x16: // ^V
        Paste(c, 0);
        return;
    case 0x18: // ^X
        Copy(c);
        Replace(c, "", true, false);
        return;
    case 0x1A: // ^Z
        Undo(c);
        return;
    case 0x08:
        if (c.anchor == c.caret) {
            if (c.caret == 0)
                return;
            c.anchor = c.caret - 1;
        }
        Replace(c, "", true, false);
        return;
    case '\r':
    case '\n':
        if (c.multiLine)
            Replace(c, "\r", true, false);
        return;
    case '\t':
        if (c.multiLine)
            Replace(c, "\t", true, true);
        return;
    default:
        break;
    }
    if (ch < 0x20 || ch == 0x7F)
        return;
    if (Room(c) == 0) {
        MessageBeep(0);
        return;
    }
    Replace(c, std::string(1, static_cast<char>(ch)), true, true);
}

// ---- painting ----

void Paint(Control &c, HDC dc) {
    RECT client{};
    GetClientRect(c.window, &client);
    HBRUSH brush = CreateSolidBrush(c.systemBackground ? GetSysColor(COLOR_WINDOW) : c.background);
    FillRect(dc, &client, brush);
    DeleteObject(brush);
    EnsureLayout(c);
    const RECT r = FormatRect(c);
    const size_t first = std::min(c.firstLine, c.lines.size() - 1);
    size_t last = first;
    while (last < c.lines.size() && c.lines[last].top - c.lines[first].top < r.bottom - r.top)
        last++;
    HRGN clip = CreateRectRgn(r.left, r.top, r.right, r.bottom);
    SaveDC(dc);
    SelectClipRgn(dc, clip);
    DeleteObject(clip);
    HDC layoutDc = GetDC(c.window);
    Draw(dc, c.fonts, c.doc, Area(c, layoutDc), c.lines, first, last, r.top, SelFrom(c), SelTo(c));
    ReleaseDC(c.window, layoutDc);
    RestoreDC(dc, -1);
}

void SetText(Control &c, const char *text) {
    c.doc.Clear();
    c.doc.Replace(0, 0, text ? text : "", c.doc.Default(), c.limit);
    c.anchor = c.caret = 0;
    c.canUndo = false;
    c.typing = false;
    c.hasInsertion = false;
    c.modified = false;
    c.firstLine = 0;
    Changed(c, true);
}

} // namespace

LRESULT CALLBACK RichEditProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_NCCREATE) {
        auto c = std::make_unique<Control>();
        c->window = h;
        const auto *cs = reinterpret_cast<const CREATESTRUCTA *>(lp);
        DWORD bits = static_cast<DWORD>(GetWindowLongA(h, GWL_STYLE));
        if (cs && cs->lpCreateParams)
            bits |= *static_cast<const DWORD *>(cs->lpCreateParams);
        c->multiLine = (bits & kMultiLineBits) != 0;
        c->ole = NewRichEditOle();
        Controls()[h.Value()] = std::move(c);
        return DefWindowProcA(h, msg, wp, lp);
    }
    Control *found = Find(h);
    if (!found)
        return DefWindowProcA(h, msg, wp, lp);
    Control &c = *found;
    switch (msg) {
    case WM_NCDESTROY: {
        if (c.ole)
            c.ole->Release();
        if (c.callback)
            c.callback->Release();
        Controls().erase(h.Value());
        return DefWindowProcA(h, msg, wp, lp);
    }
    case WM_GETDLGCODE: {
        // Tab moves on to the dialog's next control, even from many lines.
        const auto *m = reinterpret_cast<const MSG *>(lp);
        const bool tab = m && m->message == WM_KEYDOWN && m->wParam == VK_TAB;
        return DLGC_WANTARROWS | DLGC_WANTCHARS | DLGC_HASSETSEL | (c.multiLine && !tab ? DLGC_WANTALLKEYS : 0);
    }
    case WM_SIZE:
        c.laidOut = false;
        InvalidateRect(h, nullptr, TRUE);
        return 0;
    case WM_SETTEXT:
        SetText(c, reinterpret_cast<const char *>(lp));
        return TRUE;
    case WM_GETTEXT: {
        if (!lp || wp == 0)
            return 0;
        const std::string t = c.doc.PlainText();
        const size_t n = std::min(t.size(), static_cast<size_t>(wp) - 1);
        std::memcpy(reinterpret_cast<char *>(lp), t.data(), n);
        reinterpret_cast<char *>(lp)[n] = 0;
        return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(c.doc.PlainText().size());
    case WM_SETFONT: {
        LOGFONTA lf{};
        if (!wp || !GetObjectA(HGDIOBJ::FromValue(static_cast<uint32_t>(wp)), sizeof lf, &lf))
            return 0;
        CHARFORMATA m{};
        m.cbSize = sizeof m;
        m.dwMask = CFM_FACE | CFM_SIZE | CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT | CFM_CHARSET;
        HDC dc = GetDC(h);
        m.yHeight = MulDiv(std::abs(lf.lfHeight), kTwipsPerInch, ScreenDpi(dc, LOGPIXELSY));
        ReleaseDC(h, dc);
        m.dwEffects = (lf.lfWeight > 500 ? CFE_BOLD : 0) | (lf.lfItalic ? CFE_ITALIC : 0) |
                      (lf.lfUnderline ? CFE_UNDERLINE : 0) | (lf.lfStrikeOut ? CFE_STRIKEOUT : 0);
        m.bCharSet = lf.lfCharSet;
        m.bPitchAndFamily = lf.lfPitchAndFamily;
        std::strncpy(m.szFaceName, lf.lfFaceName, sizeof m.szFaceName - 1);
        SetCharFormat(c, SCF_DEFAULT, m);
        return 0;
    }
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(h, &ps);
        Paint(c, dc);
        EndPaint(h, &ps);
        return 0;
    }
    case WM_SETFOCUS: {
        c.focused = true;
        EnsureLayout(c);
        const LineBox &l = c.lines[LineOf(c.lines, c.caret)];
        CreateCaret(h, HBITMAP(), 1, std::max(1, l.height));
        PlaceCaret(c);
        ShowCaret(h);
        return 0;
    }
    case WM_KILLFOCUS:
        c.focused = false;
        DestroyCaret();
        return 0;
    case WM_KEYDOWN:
        if (KeyDown(c, wp))
            return 0;
        return DefWindowProcA(h, msg, wp, lp);
    case WM_CHAR:
        Char(c, wp);
        return 0;
    case WM_LBUTTONDOWN: {
        SetFocus(h);
        EnsureLayout(c);
        const RECT r = FormatRect(c);
        const int top = c.lines[std::min(c.firstLine, c.lines.size() - 1)].top;
        const size_t at =
            CharAt(c.lines, static_cast<int16_t>(LOWORD(lp)), static_cast<int16_t>(HIWORD(lp)) - r.top + top);
        SetSel(c, (wp & MK_SHIFT) ? c.anchor : at, at);
        c.tracking = true;
        SetCapture(h);
        return 0;
    }
    case WM_MOUSEMOVE:
        if (c.tracking) {
            EnsureLayout(c);
            const RECT r = FormatRect(c);
            const int top = c.lines[std::min(c.firstLine, c.lines.size() - 1)].top;
            SetSel(c, c.anchor,
                   CharAt(c.lines, static_cast<int16_t>(LOWORD(lp)), static_cast<int16_t>(HIWORD(lp)) - r.top + top));
        }
        return 0;
    case WM_LBUTTONUP:
        if (c.tracking) {
            c.tracking = false;
            ReleaseCapture();
        }
        return 0;
    case WM_CAPTURECHANGED:
        c.tracking = false;
        return 0;
    case WM_LBUTTONDBLCLK:
        SetSel(c, WordLeft(c, c.caret), WordRight(c, c.caret));
        return 0;
    case WM_CUT:
        Copy(c);
        Replace(c, "", true, false);
        return 0;
    case WM_COPY:
        Copy(c);
        return 0;
    case WM_PASTE:
        Paste(c, 0);
        return 0;
    case WM_CLEAR:
        Replace(c, "", true, false);
        return 0;
    case WM_UNDO:
    case EM_UNDO:
        Undo(c);
        return c.canUndo;
    case EM_CANUNDO:
        return c.canUndo;
    case EM_GETMODIFY:
        return c.modified;
    case EM_SETMODIFY:
        c.modified = wp != 0;
        return 0;
    case EM_GETSEL:
        if (wp)
            *reinterpret_cast<DWORD *>(wp) = static_cast<DWORD>(SelFrom(c));
        if (lp)
            *reinterpret_cast<DWORD *>(lp) = static_cast<DWORD>(SelTo(c));
        return MAKELONG(std::min<size_t>(SelFrom(c), 0xFFFF), std::min<size_t>(SelTo(c), 0xFFFF));
    case EM_SETSEL: {
        const long a = static_cast<long>(static_cast<int32_t>(wp)), b = static_cast<long>(static_cast<int32_t>(lp));
        if (a < 0)
            SetSel(c, c.caret, c.caret);
        else
            SetSel(c, static_cast<size_t>(a), b < 0 ? c.doc.Length() : static_cast<size_t>(b));
        return 0;
    }
    case EM_EXGETSEL:
        if (auto *r = reinterpret_cast<CHARRANGE *>(lp)) {
            r->cpMin = static_cast<LONG>(SelFrom(c));
            r->cpMax = static_cast<LONG>(SelTo(c));
        }
        return 0;
    case EM_EXSETSEL: {
        const auto *r = reinterpret_cast<const CHARRANGE *>(lp);
        if (!r)
            return static_cast<LRESULT>(SelTo(c));
        if (r->cpMin < 0)
            SetSel(c, c.caret, c.caret);
        else
            SetSel(c, static_cast<size_t>(r->cpMin), r->cpMax < 0 ? c.doc.Length() : static_cast<size_t>(r->cpMax));
        return static_cast<LRESULT>(SelTo(c));
    }
    case EM_REPLACESEL:
        Replace(c, lp ? reinterpret_cast<const char *>(lp) : "", wp != 0, false);
        return 0;
    case EM_SETRECT:
    case EM_SETRECTNP:
        if (lp) {
            c.rect = *reinterpret_cast<const RECT *>(lp);
            c.rectSet = true;
        } else {
            c.rectSet = false;
        }
        c.laidOut = false;
        if (msg == EM_SETRECT)
            InvalidateRect(h, nullptr, TRUE);
        return 0;
    case EM_GETRECT:
        if (lp)
            *reinterpret_cast<RECT *>(lp) = FormatRect(c);
        return 0;
    case EM_LINELENGTH: {
        EnsureLayout(c);
        const long at = static_cast<long>(static_cast<int32_t>(wp));
        const LineBox &l = c.lines[LineOf(c.lines, at < 0 ? c.caret : static_cast<size_t>(at))];
        return static_cast<LRESULT>(l.end - l.start);
    }
    case EM_GETCHARFORMAT: {
        auto *m = reinterpret_cast<CHARFORMATA *>(lp);
        if (!m || m->cbSize != sizeof(CHARFORMATA))
            return 0;
        CharFormat f;
        uint32_t mask = CFM_ALL;
        if (wp & SCF_SELECTION) {
            mask = c.hasInsertion && SelFrom(c) == SelTo(c) ? CFM_ALL : c.doc.CharSettled(SelFrom(c), SelTo(c), &f);
            if (c.hasInsertion && SelFrom(c) == SelTo(c))
                f = c.insertion;
        } else {
            f = c.doc.Default();
        }
        ToMessage(f, mask, m);
        return static_cast<LRESULT>(m->dwMask);
    }
    case EM_SETCHARFORMAT: {
        const auto *m = reinterpret_cast<const CHARFORMATA *>(lp);
        if (!m || m->cbSize != sizeof(CHARFORMATA))
            return 0;
        SetCharFormat(c, wp, *m);
        return 1;
    }
    case EM_GETPARAFORMAT: {
        auto *m = reinterpret_cast<PARAFORMAT *>(lp);
        if (!m || m->cbSize != sizeof(PARAFORMAT))
            return 0;
        ParaFormat p;
        const uint32_t mask = c.doc.ParaSettled(SelFrom(c), SelTo(c), &p);
        ToMessage(p, mask, m);
        return static_cast<LRESULT>(mask);
    }
    case EM_SETPARAFORMAT: {
        const auto *m = reinterpret_cast<const PARAFORMAT *>(lp);
        if (!m || m->cbSize != sizeof(PARAFORMAT))
            return 0;
        SaveUndo(c);
        c.doc.ApplyPara(SelFrom(c), SelTo(c), m->dwMask, FromMessage(*m));
        c.typing = false;
        c.modified = true;
        Changed(c, true);
        return 1;
    }
    case EM_SETBKGNDCOLOR: {
        const COLORREF old = c.systemBackground ? GetSysColor(COLOR_WINDOW) : c.background;
        c.systemBackground = wp != 0;
        c.background = static_cast<COLORREF>(lp) & 0xFFFFFF;
        InvalidateRect(h, nullptr, TRUE);
        return static_cast<LRESULT>(old);
    }
    case EM_STREAMIN:
        return StreamIn(c, wp, reinterpret_cast<EDITSTREAM *>(lp));
    case EM_STREAMOUT:
        return StreamOut(c, wp, reinterpret_cast<EDITSTREAM *>(lp));
    case EM_EXLIMITTEXT:
        c.limit = lp > 0 ? std::min(static_cast<size_t>(lp), kHardLimit) : RICHEDIT_DEFAULT_LIMIT;
        return 0;
    case EM_LIMITTEXT:
        c.limit = wp > 0 ? std::min(static_cast<size_t>(wp), kHardLimit) : RICHEDIT_DEFAULT_LIMIT;
        return 0;
    case EM_FORMATRANGE:
        return FormatRange(c, wp != 0, reinterpret_cast<FORMATRANGE *>(lp));
    case EM_SETEVENTMASK: {
        const DWORD old = c.eventMask;
        c.eventMask = static_cast<DWORD>(lp);
        return static_cast<LRESULT>(old);
    }
    case EM_GETEVENTMASK:
        return static_cast<LRESULT>(c.eventMask);
    case EM_SETTARGETDEVICE:
        c.wrap = lp == 0;
        c.laidOut = false;
        InvalidateRect(h, nullptr, TRUE);
        return 1;
    case EM_RICHPOSFROMCHAR:
        if (auto *p = reinterpret_cast<POINT *>(wp))
            *p = PosOf(c, std::min(static_cast<size_t>(std::max<LPARAM>(lp, 0)), c.doc.Length()));
        return 0;
    case EM_PASTESPECIAL:
        return Paste(c, static_cast<UINT>(wp)) ? 1 : 0;
    case EM_SETOLECALLBACK: {
        auto *given = reinterpret_cast<IRichEditOleCallback *>(lp);
        if (given)
            given->AddRef();
        if (c.callback)
            c.callback->Release();
        c.callback = given;
        return 1;
    }
    case EM_GETOLEINTERFACE:
        if (auto **out = reinterpret_cast<IRichEditOle **>(lp)) {
            *out = c.ole;
            c.ole->AddRef();
            return 1;
        }
        return 0;
    default:
        return DefWindowProcA(h, msg, wp, lp);
    }
}

} // namespace pgriched
