// Copy special: the plain text of one entry, field by field, with labels
// and line breaks as the caller's field list says. Two passes over the same
// rules: the first measures, the second writes into the global block.
#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#include "alm32b/general.h"
#include "alm32b/richtext.h"
#include "platform/kernel/memory.h"
#include "platform/res/resource.h"
#include "platform/user/window.h"
#include "vyiso32/vyiso32.h"

namespace {

constexpr int kLabelSize = 512;
constexpr uint32_t kDateTextSize = 128;
constexpr COLORREF kWhite = 0xFFFFFF;
constexpr UINT kTemporaryId = 1;

// The field's value as text; false when it cannot be read or formatted (a
// field without a value is an empty text).
// A rich-text field's plain text: read through a control made for it for
// the moment, or, without the rich-edit library, straight from the value.
bool RichText(HWND window, MEMREC *record, uint32_t field, const void *value, int32_t size, std::string &out) {
    if (!RTF_IsAvailable()) {
        out = RTF_PlainText(static_cast<const char *>(value), static_cast<size_t>(size));
        return true;
    }
    const RECT none{};
    const COLORREF white = kWhite;
    CTsyRichEdit *control = RTF_ObjectCreate(BookGetBookWindow(window), HWND(), 0, &none, kTemporaryId, record, field,
                                             BOOK_STOCK_FONT_TEXT, nullptr, &white);
    if (!control)
        return false;
    HWND w = RTF_ControlWindow(control);
    std::string text(static_cast<size_t>(std::max(0, GetWindowTextLengthA(w))) + 1, '\0');
    text.resize(static_cast<size_t>(std::max(0, GetWindowTextA(w, text.data(), static_cast<int>(text.size())))));
    RTF_ObjectDestroy(control, record);
    out = text;
    return true;
}

bool FieldText(HWND window, MEMREC *record, const COPYSPECIALFIELD &f, std::string &out) {
    out.clear();
    int32_t type = RsGetFieldType(RsGetRecordTable(record), f.field);
    if (type < 0)
        return false;
    const void *value = RsGetField(record, f.field);
    if (!value)
        return true;
    int32_t size = RsGetFieldSize(record, f.field);
    if (size < 0)
        return false;
    switch (type & 0xff) {
    case RS_FIELD_TEXT: {
        // Several values are zero-separated: each separator between two
        // values becomes the list separator; the ending zeros go.
        const char *text = static_cast<const char *>(value);
        size_t n = static_cast<size_t>(size);
        while (n > 0 && text[n - 1] == '\0')
            --n;
        out.assign(text, n);
        for (char &c : out)
            if (c == '\0')
                c = PlGetListSeparator();
        return true;
    }
    case RS_FIELD_DATETIME: {
        if (size != static_cast<int32_t>(sizeof(DATETIME)))
            return false;
        char buffer[kDateTextSize] = {};
        if (!PlFormatDate(static_cast<const DATETIME *>(value), buffer, nullptr, f.dateFlags, sizeof buffer))
            return false;
        out = buffer;
        return true;
    }
    case RS_FIELD_RICHTEXT:
        return RichText(window, record, f.field, value, size, out);
    default:
        return true; // other types give no text
    }
}

bool HasLabel(const COPYSPECIALFIELD &f) { return f.label != 0; }

std::string LabelText(const COPYSPECIALFIELD &f) {
    if (f.labelModule) {
        char buffer[kLabelSize] = {};
        LoadStringA(static_cast<HINSTANCE>(f.labelModule), static_cast<UINT>(f.label), buffer, kLabelSize);
        return buffer;
    }
    const char *text = reinterpret_cast<const char *>(f.label);
    return std::string(text, strnlen(text, kLabelSize - 1));
}

// The callback's text block, read and freed.
std::string TakeBlockText(HGLOBAL block) {
    std::string text;
    if (!block)
        return text;
    if (const char *at = static_cast<const char *>(GlobalLock(block))) {
        text.assign(at, strnlen(at, GlobalSize(block)));
        GlobalUnlock(block);
    }
    GlobalFree(block);
    return text;
}

// One pass over the fields: the whole text, or false when the copy fails.
bool BuildText(HWND window, uintptr_t callerValue, MEMREC *record, const COPYSPECIALFIELD *fields, int32_t count,
               int32_t pass, std::string &out) {
    out.clear();
    bool lineStart = true;
    for (int32_t i = 0; i < count; ++i) {
        const COPYSPECIALFIELD &f = fields[i];
        std::string value;
        if (!(f.flags & COPYSPECIAL_NOVALUE) && !FieldText(window, record, f, value))
            return false;
        if (f.callback) {
            HGLOBAL text = nullptr;
            const int32_t answer = f.callback(window, callerValue, pass, record, &f, &text);
            std::string given = TakeBlockText(text); // whatever the answer, the block is freed
            if (answer == COPYSPECIAL_FAIL)
                return false;
            if (answer == COPYSPECIAL_SKIP)
                continue;
            if (answer == COPYSPECIAL_REPLACE)
                value = std::move(given);
        }
        std::string label;
        if (HasLabel(f) && (!value.empty() || (f.flags & (COPYSPECIAL_EMPTYLABEL | COPYSPECIAL_NOVALUE))))
            label = LabelText(f);
        bool always = f.flags & COPYSPECIAL_ALWAYSLABEL;
        std::string prefix, suffix;
        if (f.flags & COPYSPECIAL_PREFIX) {
            if (!lineStart || always)
                prefix = label;
        } else {
            // A suffix is dropped while the line is still empty after the value.
            if (!(lineStart && value.empty()) || always)
                suffix = label;
        }
        out += prefix;
        out += value;
        out += suffix;
        if (!prefix.empty() || !value.empty() || !suffix.empty())
            lineStart = false;
        if ((f.flags & COPYSPECIAL_BREAK) && !lineStart) {
            out += "\r\n";
            lineStart = true;
        }
    }
    return true;
}

} // namespace

HGLOBAL Book_CopySpecial(HWND window, uintptr_t callerValue, MEMREC *record, uint32_t *size,
                         const COPYSPECIALFIELD *fields, int32_t count) {
    if (!record || count < 0 || (count > 0 && !fields))
        return nullptr;
    std::string text;
    if (!BuildText(window, callerValue, record, fields, count, 0, text))
        return nullptr;
    const SIZE_T bytes = text.size() + 1;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes);
    if (!block) {
        PlReportError(PL_ERROR_NO_GLOBAL, static_cast<uint32_t>(bytes));
        return nullptr;
    }
    // The writing pass may see other answers from a callback: it writes at
    // most what the first pass measured.
    if (!BuildText(window, callerValue, record, fields, count, 1, text)) {
        GlobalFree(block);
        return nullptr;
    }
    char *at = static_cast<char *>(GlobalLock(block));
    if (!at) {
        GlobalFree(block);
        PlReportError(PL_ERROR_NO_GLOBAL, static_cast<uint32_t>(bytes));
        return nullptr;
    }
    std::memcpy(at, text.data(), std::min(text.size(), bytes - 1));
    GlobalUnlock(block);
    if (size)
        *size = static_cast<uint32_t>(bytes);
    return block;
}
