// The field edit control (see fieldedit.h).
//
// A formatted edit keeps its FieldEditState in a movable block under the
// window property kStateProperty. The window's own text is always the shown
// text of the mask; FieldEditProc answers WM_GETTEXT with the plain value
// instead, so callers never see the mask.
#include "kestrane/viewsvc/fieldedit.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "kestrane/shell/appstate.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/hooks.h"
#include "platform/kernel/memory.h"
#include "platform/user/controls/controls.h"
#include "platform/user/user.h"
#include "zvsqry01/join.h"

namespace {

constexpr const char *kStateProperty = "FSEditState";
// Typing a date or time separator does not fill the part with today's value
// while the window carries this property.
constexpr const char *kFormatOffProperty = "FormatOff";
constexpr uint16_t kFormatNumberBits = 0x7FFF;
constexpr uint16_t kDefaultKindBits = 0x6000;
constexpr UINT kMsgReplaceSelection = EM_REPLACESEL;
constexpr WPARAM kCharDeleteAtCaret = 12;
constexpr LPARAM kExtendedKeyFlag = 1 << 24;

// The replaced procedure of each window lives in its state.
struct Held {
    HGLOBAL block;
    FieldEditState *state;
};

Held Hold(HWND window) {
    HGLOBAL block = HGLOBAL::FromValue(GetPropA(window, kStateProperty).Value());
    if (!block)
        return {HGLOBAL(), nullptr};
    return {block, static_cast<FieldEditState *>(GlobalLock(block))};
}
void Let(const Held &h) {
    if (h.block)
        GlobalUnlock(h.block);
}

WNDPROC ReplacedOf(const FieldEditState *s) {
    WNDPROC proc;
    std::memcpy(&proc, s->replaced, sizeof proc);
    return proc;
}

LRESULT Base(const FieldEditState *s, UINT message, WPARAM wParam, LPARAM lParam) {
    return CallWindowProcA(ReplacedOf(s), s->window, message, wParam, lParam);
}

void Beep(const FieldEditState *s) {
    if (!(s->mode & kEditModeFeeding))
        MessageBeep(0xFFFFFFFFu);
}

bool IsNumberMode(const FieldEditState *s) { return s->mode & kEditModeNumber; }

void Selection(const FieldEditState *s, uint16_t *start, uint16_t *end) {
    DWORD a = 0, b = 0;
    Base(s, EM_GETSEL, WPARAM(&a), LPARAM(&b));
    *start = uint16_t(std::min<DWORD>(a, b));
    *end = uint16_t(std::max<DWORD>(a, b));
}

// The shown text anew from value, set through the replaced procedure, the
// caret at state->caret.
void Redisplay(FieldEditState *s) {
    RebuildShownText(s);
    Base(s, WM_SETTEXT, 0, LPARAM(s->shown));
    Base(s, EM_SETSEL, s->caret, s->caret);
    InvalidateRect(s->window, nullptr, TRUE);
    UpdateWindow(s->window);
}

void Modified(FieldEditState *s) {
    Redisplay(s);
    Base(s, EM_SETMODIFY, 1, 0);
}

bool HasPoint(const FieldEditState *s) {
    return std::memchr(s->value, s->intl.decimalSeparator, s->valueLength) != nullptr;
}
// The value's sign section begins with the decimal separator.
bool SectionAtPoint(const FieldEditState *s) {
    const bool negative = s->valueLength && s->value[0] == '-';
    return (s->mode & (negative ? kEditModeNegativeAtPoint : kEditModePositiveAtPoint)) != 0;
}

void InsertAt(FieldEditState *s, size_t at, char ch) {
    if (size_t(s->valueLength) + 1 >= kEditValueRoom || at > s->valueLength)
        return;
    std::memmove(s->value + at + 1, s->value + at, s->valueLength - at + 1);
    s->value[at] = ch;
    ++s->valueLength;
}
void RemoveRange(FieldEditState *s, size_t from, size_t to) {
    to = std::min<size_t>(to, s->valueLength);
    if (from >= to)
        return;
    std::memmove(s->value + from, s->value + to, s->valueLength - to + 1);
    s->valueLength = uint16_t(s->valueLength - (to - from));
}
void SetSign(FieldEditState *s) {
    if (IsNumberMode(s) && s->valueLength && s->value[0] == '-')
        s->mode |= kEditModeNegative;
    else
        s->mode &= uint16_t(~kEditModeNegative);
}

// The value indices of the insertion run holding position, or false.
bool RunOf(const FieldEditState *s, uint16_t position, size_t *from, size_t *to) {
    uint16_t a, b;
    const int part = PartOfPosition(s, position);
    if (!part || !PartRange(s, part, &a, &b))
        return false;
    *from = ValueIndexOfPosition(s, a);
    *to = ValueIndexOfPosition(s, b);
    return true;
}

// Removes the shown positions [a, b) from value.
void DeleteShown(FieldEditState *s, uint16_t a, uint16_t b, bool backspace, bool selection) {
    const size_t va = ValueIndexOfPosition(s, a), vb = ValueIndexOfPosition(s, b);
    const bool integerPart = IsNumberMode(s) && a < s->decimalPosition;
    size_t runFrom, runTo;
    if ((s->attributes[a] & kPosInsertion) && RunOf(s, a, &runFrom, &runTo) && vb <= runTo) {
        // The run's later characters move left; the run ends in '_'.
        const size_t n = vb - va;
        std::memmove(s->value + va, s->value + vb, runTo - vb);
        std::memset(s->value + runTo - n, '_', n);
    } else {
        RemoveRange(s, va, vb);
    }
    if (IsNumberMode(s) && SectionAtPoint(s) && !HasPoint(s))
        InsertAt(s, s->valueLength, s->intl.decimalSeparator);
    SetSign(s);
    RebuildShownText(s);
    if (selection)
        s->caret = a;
    else if (backspace && integerPart)
        s->caret = uint16_t(std::min<size_t>(b, s->decimalPosition));
    else
        s->caret = a;
    if (IsNumberMode(s) && s->valueDigits == 0)
        s->caret = s->decimalPosition;
    if (IsNumberMode(s) && s->caret > 0 && s->attributes[s->caret - 1] == kPosDecimal && s->valueLength &&
        s->value[s->valueLength - 1] == s->intl.decimalSeparator && !SectionAtPoint(s))
        RemoveRange(s, s->valueLength - 1, s->valueLength);
}

// Deletes the selection, or without one the character before (backspace)
// or at the caret. False when there was nothing to delete.
bool DeleteCharacters(FieldEditState *s, bool backspace) {
    uint16_t a, b;
    Selection(s, &a, &b);
    if (a != b) {
        DeleteShown(s, a, b, backspace, true);
        return true;
    }
    s->caret = a;
    if (s->mode & kEditModeCase) {
        if (backspace ? a == 0 : a >= s->valueLength)
            return false;
        const uint16_t at = backspace ? uint16_t(a - 1) : a;
        RemoveRange(s, at, at + 1u);
        s->caret = at;
        return true;
    }
    int p = backspace ? a - 1 : a;
    const int step = backspace ? -1 : 1;
    while (p >= 0 && s->attributes[p] && !(s->attributes[p] & kPosFilled))
        p += step;
    if (p < 0 || !s->attributes[p])
        return false;
    DeleteShown(s, uint16_t(p), uint16_t(p + 1), backspace, false);
    if (!backspace)
        s->caret = NearestEditablePosition(s, s->caret, 1);
    return true;
}

// A date or time separator: the part at the caret, when still empty, takes
// the current value; the caret goes to the next part.
void JumpToNextPart(FieldEditState *s) {
    int part = PartOfPosition(s, s->caret);
    if (!part)
        part = 1;
    uint16_t a, b;
    if (!PartRange(s, part, &a, &b)) {
        Beep(s);
        return;
    }
    const size_t va = ValueIndexOfPosition(s, a), vb = std::min<size_t>(ValueIndexOfPosition(s, b), s->valueLength);
    bool empty = vb > va;
    for (size_t i = va; i < vb; ++i)
        empty = empty && s->value[i] == '_';
    if (empty && !GetPropA(s->window, kFormatOffProperty)) {
        uint32_t v = CurrentPartValue(s, part);
        const bool hours12 = (s->mode & kEditModeTime) && part == 1 && !s->twentyFourHour;
        const char *suffix = nullptr;
        if (hours12) {
            suffix = v >= 12 ? s->pmText : s->amText;
            v %= 12;
            if (v == 0)
                v = 12;
        }
        char text[8];
        std::snprintf(text, sizeof text, (vb - va) == 4 ? "%04u" : "%02u", v % ((vb - va) == 4 ? 10000 : 100));
        std::memcpy(s->value + va, text, vb - va);
        if (suffix && s->anyPlaces) {
            // The suffix places follow the digits of the value.
            const size_t at = s->digitPlaces;
            for (size_t i = 0; i < s->anyPlaces && at + i < s->valueLength; ++i)
                s->value[at + i] = suffix[i] ? suffix[i] : ' ';
        }
    }
    uint16_t na, nb;
    s->caret = PartRange(s, part + 1, &na, &nb) ? na : NearestEditablePosition(s, b, 1);
}

// Types one character at the caret (the selection deleted first).
void TypeCharacter(FieldEditState *s, uint8_t ch) {
    if (s->mode & kEditModeCase) {
        if (s->formatKind == kFormatKindUpper)
            ch = uint8_t(std::toupper(ch));
        else if (s->formatKind == kFormatKindLower)
            ch = uint8_t(std::tolower(ch));
    }
    uint16_t a, b;
    Selection(s, &a, &b);
    if (a != b)
        DeleteShown(s, a, b, false, true);
    else
        s->caret = a;
    if (s->mode & kEditModeCase) {
        if (s->valueLength >= s->maxLength) {
            Beep(s);
            return;
        }
        InsertAt(s, std::min<size_t>(s->caret, s->valueLength), char(ch));
        ++s->caret;
        return;
    }
    RebuildShownText(s);
    uint32_t kind = ClassifyCharacter(s, ch);
    if ((kind & kCharTaken) && (kind & kCharFull) && s->attributes[s->caret] == kPosDecimal) {
        ++s->caret;
        kind = ClassifyCharacter(s, ch);
    }
    const char point = s->intl.decimalSeparator;
    if (IsNumberMode(s)) {
        if (ch == '-') {
            if (s->valueLength && s->value[0] == '-')
                RemoveRange(s, 0, 1);
            else
                InsertAt(s, 0, '-');
            SetSign(s);
            RebuildShownText(s);
            s->caret = s->decimalPosition;
            return;
        }
        if (ch == uint8_t(point)) {
            if (s->caret == s->decimalPosition && s->attributes[s->caret] == kPosDecimal)
                s->caret = uint16_t(s->decimalPosition + 1);
            else
                Beep(s);
            return;
        }
        if ((kind & kCharTaken) && s->caret > 0 && s->attributes[s->caret - 1] == kPosDecimal && !HasPoint(s)) {
            if (!(kind & kCharFull) || (s->lastPlace >= s->caret && s->valueLength + 1 < s->maxLength)) {
                InsertAt(s, s->valueLength, point);
                InsertAt(s, s->valueLength, char(ch));
                ++s->caret;
            } else {
                Beep(s);
            }
            return;
        }
    }
    if (kind & kCharSeparator) {
        JumpToNextPart(s);
        return;
    }
    if (!(kind & kCharTaken)) {
        Beep(s);
        return;
    }
    const bool full = kind & kCharFull;
    const bool integerRoom = IsNumberMode(s) && !full && s->caret <= s->decimalPosition;
    const size_t at = ValueIndexOfPosition(s, s->caret);
    size_t runFrom, runTo;
    if (at < s->valueLength) {
        if ((s->attributes[s->caret] & kPosInsertion) && RunOf(s, s->caret, &runFrom, &runTo)) {
            const char *gap = static_cast<const char *>(std::memchr(s->value + at, '_', runTo - at));
            if (gap) {
                const size_t g = size_t(gap - s->value);
                std::memmove(s->value + at + 1, s->value + at, g - at);
            }
            s->value[at] = char(ch);
        } else if (!full) {
            InsertAt(s, at, char(ch));
        } else {
            s->value[at] = char(ch);
        }
    } else if (!full || (IsNumberMode(s) && (kind & kCharFractionDigit) && s->fractionDigits < s->fractionPlaces &&
                         s->valueLength < s->maxLength)) {
        InsertAt(s, s->valueLength, char(ch));
    } else {
        Beep(s);
        return;
    }
    SetSign(s);
    RebuildShownText(s);
    if (!integerRoom)
        s->caret = NearestEditablePosition(s, uint16_t(s->caret + 1), 1);
}

// Feeds text in as typed characters, without beeps.
void FeedText(HWND window, const char *text, size_t length) {
    Held h = Hold(window);
    if (!h.state)
        return;
    h.state->mode |= kEditModeFeeding;
    Let(h);
    for (size_t i = 0; i < length; ++i) {
        h = Hold(window);
        const bool room = h.state && h.state->valueLength < kEditValueRoom;
        Let(h);
        if (!room)
            break;
        SendMessageA(window, WM_CHAR, uint8_t(text[i]), 1);
    }
    h = Hold(window);
    if (h.state)
        h.state->mode &= uint16_t(~kEditModeFeeding);
    Let(h);
}

// Takes a new value from a caller (WM_SETTEXT).
void SetValueText(FieldEditState *s, const char *text) {
    const char point = s->intl.decimalSeparator;
    if (IsNumberMode(s) && std::memchr(s->maskCode, 2 /* percent */, s->maskCodeLength)) {
        char copy[kEditValueRoom];
        std::snprintf(copy, sizeof copy, "%s", text ? text : "");
        int32_t error = 0;
        const double d = copy[0] ? atodouble(copy, int32_t(std::strlen(copy)), -1, &error) : 0;
        if (!copy[0] || error) {
            s->value[0] = 0;
        } else {
            const int32_t places = int32_t(std::strlen(copy)) + 3;
            doubletoa(d * 100, std::min<int32_t>(places, int32_t(kEditValueRoom)), s->value);
        }
    } else {
        size_t limit = s->maxLength;
        if (IsNumberMode(s) && text && std::strchr(text, point)) {
            ++limit;
            if (s->fieldDecimals != 0xFFFF && int16_t(s->fieldDecimals) > 0)
                limit += s->fieldDecimals;
        }
        limit = std::min(limit, kEditValueRoom - 1);
        std::snprintf(s->value, limit + 1, "%s", text ? text : "");
    }
    s->valueLength = uint16_t(std::strlen(s->value));
    SetSign(s);
    if (!(s->mode & kEditModeCase)) {
        if (IsNumberMode(s)) {
            if (SectionAtPoint(s) && !HasPoint(s))
                InsertAt(s, s->valueLength, point);
        } else if (s->mode & (kEditModeDate | kEditModeTime)) {
            // A date or time is taken from the text when it reads as one, else
            // from the record.
            const uint16_t n = (s->mode & kEditModeDate) ? DateToValueText(s, text) : TimeToValueText(s, text);
            if (!text || !text[0] || std::memchr(s->value, '_', n) == s->value)
                NormaliseValue(s);
        } else {
            NormaliseValue(s);
        }
    }
    s->valueLength = uint16_t(std::strlen(s->value));
    RebuildShownText(s);
    s->caret = s->decimalPosition;
}

void CaretKey(FieldEditState *s, WPARAM key) {
    uint16_t a, b;
    Selection(s, &a, &b);
    uint16_t caret = b;
    switch (key) {
    case VK_HOME:
        caret = NearestEditablePosition(s, s->firstEditable, -1);
        break;
    case VK_END:
        caret = (s->mode & kEditModeCase) ? s->valueLength : NearestEditablePosition(s, uint16_t(s->lastPlace + 1), 1);
        break;
    default: {
        Base(s, WM_KEYDOWN, key, 0);
        DWORD x = 0, y = 0;
        Base(s, EM_GETSEL, WPARAM(&x), LPARAM(&y));
        caret = NearestEditablePosition(s, uint16_t(y), key == VK_LEFT ? -1 : 1);
        break;
    }
    }
    s->caret = caret;
    Base(s, EM_SETSEL, caret, caret);
}

FieldEditState *NewState(HGLOBAL *block) {
    *block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(FieldEditState));
    if (!*block)
        return nullptr;
    auto *s = static_cast<FieldEditState *>(GlobalLock(*block));
    if (!s) {
        GlobalFree(*block);
        *block = HGLOBAL();
    }
    return s;
}

} // namespace

void InitFieldEditState(FieldEditState *s, uint16_t fieldType, uint16_t width, uint16_t decimals, const uint8_t *format,
                        const EditMaskIntl *intl) {
    s->fieldType = fieldType;
    s->fieldDecimals = decimals;
    // The field's own width (at most 255): a number with floating decimals
    // is no longer than its field either.
    s->maxLength = uint16_t(std::clamp<int>(width ? width : 255, 1, int(kEditValueRoom) - 1));
    s->format = format;
    s->fittingPlaces = -1;
    s->nowTime = 0xFFFFFFFFu;
    s->intl = intl ? *intl : EditMaskIntlFromSettings();
    PrepareEditFormat(s);
}

HWND CreateFieldEditControl(uint32_t style, const RECT &rect, HWND parent, int controlId, HINSTANCE instance,
                            uint32_t fieldId, uint16_t formatWord) {
    auto *d = Doc();
    AJoin *join = d ? d->join : nullptr;
    AFieldEntry *entry = join ? JoinGetField(join, fieldId) : nullptr;
    const uint16_t type = entry ? uint16_t(entry->desc.type) : 0xFFFF;
    const uint16_t number = formatWord & kFormatNumberBits;
    const bool formatted =
        entry && (formatWord & kFormatWordUsesFormat) &&
        ((number && (type == kFieldNumber || type == kFieldText)) || type == kFieldDate || type == kFieldTime);
    const uint8_t *format = nullptr;
    if (formatted && number && ViewServices().displayFormatRecord) {
        const uint16_t word = (number & kDefaultKindBits) ? uint16_t(number & kDefaultKindBits) : number;
        format = ViewServices().displayFormatRecord(word);
    }
    const char *cls = kFieldEditClass;
    if (controlId == kCellEditorControlId && !GetPropA(parent, "FRTEST"))
        cls = kOutsideEditClass;
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    const HMENU id = HMENU::FromValue(uint32_t(controlId));
    HWND window = CreateWindowExA(0, cls, "", style, rect.left, rect.top, width, height, parent, id, instance, nullptr);
    // The outside edit class may be missing, and a bare test has no field
    // window class: the window system's edit takes their place.
    if (!window)
        window =
            CreateWindowExA(0, "Edit", "", style, rect.left, rect.top, width, height, parent, id, instance, nullptr);
    if (!window)
        return HWND();
    SetWindowLongA(window, GWL_STYLE, LONG(uint32_t(GetWindowLongA(window, GWL_STYLE)) | style));
    if (formatted) {
        if (!AttachFieldEditState(window, type, uint16_t(std::max(entry->desc.width, 0)),
                                  uint16_t(entry->desc.decimals), format)) {
            DestroyWindow(window);
            return HWND();
        }
        FieldEditState *s = LockFieldEditState(window);
        s->join = join;
        s->fieldId = fieldId;
        s->fieldEntry = entry;
        s->formatNumber = number;
        // A number format shows its value right-aligned.
        if (s->mode & kEditModeNumber)
            SetWindowLongA(window, GWL_STYLE, LONG(uint32_t(GetWindowLongA(window, GWL_STYLE)) | ES_RIGHT));
        SetValueText(s, "");
        ReleaseFieldEditState(window);
        ShowWindow(window, SW_SHOW);
    }
    return window;
}

bool AttachFieldEditState(HWND window, uint16_t fieldType, uint16_t width, uint16_t decimals, const uint8_t *format,
                          const EditMaskIntl *intl) {
    HGLOBAL block;
    FieldEditState *s = NewState(&block);
    if (!s)
        return false;
    InitFieldEditState(s, fieldType, width, decimals, format, intl);
    s->window = window;
    SetPropA(window, kStateProperty, HANDLE::FromValue(block.Value()));
    const auto replaced = WNDPROC(GetWindowLongPtrA(window, GWL_WNDPROC));
    std::memcpy(s->replaced, &replaced, sizeof replaced);
    SetWindowLongPtrA(window, GWL_WNDPROC, LONG_PTR(&FieldEditProc));
    GlobalUnlock(block);
    return true;
}

FieldEditState *LockFieldEditState(HWND window) { return Hold(window).state; }
void ReleaseFieldEditState(HWND window) {
    HGLOBAL block = HGLOBAL::FromValue(GetPropA(window, kStateProperty).Value());
    if (block)
        GlobalUnlock(block);
}
bool IsFormattedFieldEdit(HWND window) { return window && GetPropA(window, kStateProperty); }

LRESULT CALLBACK FieldEditProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Held h = Hold(window);
    FieldEditState *s = h.state;
    if (!s)
        return DefWindowProcA(window, message, wParam, lParam);
    const WNDPROC replaced = ReplacedOf(s);
    auto pass = [&]() {
        Let(h);
        return CallWindowProcA(replaced, window, message, wParam, lParam);
    };
    switch (message) {
    case WM_DESTROY:
        Let(h);
        RemovePropA(window, kStateProperty);
        GlobalFree(h.block);
        SetWindowLongPtrA(window, GWL_WNDPROC, LONG_PTR(replaced));
        return CallWindowProcA(replaced, window, message, wParam, lParam);
    case WM_SETTEXT:
        SetValueText(s, reinterpret_cast<const char *>(lParam));
        Redisplay(s);
        Let(h);
        return 1;
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH: {
        if (s->mode & kEditModeCase) {
            if (message == WM_GETTEXTLENGTH) {
                const LRESULT n = s->valueLength;
                Let(h);
                return n;
            }
            return pass();
        }
        bool digits = false;
        for (size_t i = 0; i < s->valueLength; ++i)
            digits = digits || (s->value[i] >= '0' && s->value[i] <= '9');
        if (!digits && !(s->mode & kEditModePositions)) {
            digits = s->valueLength > 0 && !(s->mode & kEditModeNumber);
        }
        if (!digits) {
            Let(h);
            return 0;
        }
        char plain[kEditShownRoom];
        const size_t n = GetPlainValue(s, plain);
        Let(h);
        if (message == WM_GETTEXTLENGTH)
            return LRESULT(n);
        char *out = reinterpret_cast<char *>(lParam);
        const size_t room = size_t(wParam);
        if (!out || room == 0)
            return 0;
        const size_t copied = std::min(n, room - 1);
        std::memcpy(out, plain, copied);
        std::memset(out + copied, 0, room - copied);
        return LRESULT(copied);
    }
    case WM_KEYDOWN:
    case WM_KEYUP:
        if (wParam == VK_INSERT) {
            Let(h);
            return 0;
        }
        if (message == WM_KEYDOWN && GetKeyState(VK_SHIFT) >= 0) {
            if (wParam == VK_DELETE) {
                if (DeleteCharacters(s, false))
                    Modified(s);
                Let(h);
                return 0;
            }
            if (wParam == VK_HOME || wParam == VK_END || wParam == VK_LEFT || wParam == VK_RIGHT) {
                CaretKey(s, wParam);
                Let(h);
                return 0;
            }
        }
        return pass();
    case WM_CHAR:
        // Tab, Escape and Enter take the field window's own hand-over.
        if (wParam == '\t' || wParam == 27 || wParam == '\r' || wParam == '\n')
            return pass();
        if (wParam == '\b' || wParam == kCharDeleteAtCaret ||
            (wParam == '.' && (lParam & kExtendedKeyFlag) && !(GetKeyState(VK_NUMLOCK) & 1))) {
            if (DeleteCharacters(s, wParam == '\b'))
                Modified(s);
            Let(h);
            return 0;
        }
        TypeCharacter(s, uint8_t(wParam));
        Modified(s);
        Let(h);
        return 0;
    case kMsgReplaceSelection: {
        uint16_t a, b;
        Selection(s, &a, &b);
        if (a != b)
            DeleteShown(s, a, b, false, true);
        const char *text = reinterpret_cast<const char *>(lParam);
        if (s->mode & (kEditModeDate | kEditModeTime)) {
            if (s->mode & kEditModeDate)
                DateToValueText(s, text);
            else
                TimeToValueText(s, text);
            RebuildShownText(s);
            s->caret = s->decimalPosition;
            Modified(s);
            Let(h);
            return 0;
        }
        Redisplay(s);
        Let(h);
        if (text)
            FeedText(window, text, std::strlen(text));
        h = Hold(window);
        if (h.state)
            Modified(h.state);
        Let(h);
        return 0;
    }
    case WM_CUT:
        Let(h);
        SendMessageA(window, WM_COPY, 0, 0);
        SendMessageA(window, WM_CLEAR, 0, 0);
        return 0;
    case WM_CLEAR: {
        uint16_t a, b;
        Selection(s, &a, &b);
        if (a != b) {
            DeleteShown(s, a, b, false, true);
            Modified(s);
        }
        Let(h);
        return 0;
    }
    case WM_PASTE: {
        Let(h);
        if (!OpenClipboard(window))
            return 0;
        LRESULT pasted = 0;
        if (IsClipboardFormatAvailable(CF_TEXT)) {
            HGLOBAL data = HGLOBAL::FromValue(GetClipboardData(CF_TEXT).Value());
            const char *text = data ? static_cast<const char *>(GlobalLock(data)) : nullptr;
            if (text) {
                const size_t size = GlobalSize(data);
                const size_t n = strnlen(text, size);
                std::string copy(text, n);
                GlobalUnlock(data);
                h = Hold(window);
                if (h.state) {
                    uint16_t a, b;
                    Selection(h.state, &a, &b);
                    if (a != b)
                        DeleteShown(h.state, a, b, false, true);
                    Redisplay(h.state);
                }
                Let(h);
                FeedText(window, copy.c_str(), copy.size());
                h = Hold(window);
                if (h.state)
                    Modified(h.state);
                Let(h);
                pasted = 1;
            }
        }
        CloseClipboard();
        return pasted;
    }
    case WM_LBUTTONDOWN: {
        if (!IsNumberMode(s))
            return pass();
        Let(h);
        const LRESULT r = CallWindowProcA(replaced, window, message, wParam, lParam);
        h = Hold(window);
        if (!h.state)
            return r;
        uint16_t a, b;
        Selection(h.state, &a, &b);
        const uint16_t caret = NearestEditablePosition(h.state, b, -1);
        if (caret != b) {
            h.state->caret = caret;
            Base(h.state, EM_SETSEL, caret, caret);
            MSG up;
            PeekMessageA(&up, window, WM_LBUTTONUP, WM_LBUTTONUP, PM_REMOVE);
        }
        Let(h);
        return r;
    }
    default:
        return pass();
    }
}
