// Reading dialog templates (layout in dialog_template.h).
#include "platform/user/dialog_template.h"

#include "platform/base/byteio.h"
#include "platform/base/codepage.h"

namespace kst::user {
namespace {

// Longest string the reader accepts, in UTF-16 units.
constexpr size_t kMaxString = 0x8000;

bool ReadString(ByteReader &r, std::string *out) {
    std::vector<WCHAR> wide;
    for (;;) {
        uint16_t c;
        if (!r.U16(&c))
            return false;
        if (c == 0)
            break;
        if (wide.size() >= kMaxString)
            return false;
        wide.push_back(c);
    }
    out->clear();
    if (wide.empty())
        return true;
    int n = WideCharToMultiByte(1252, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    if (n <= 0)
        return false;
    out->resize(static_cast<size_t>(n));
    WideCharToMultiByte(1252, 0, wide.data(), static_cast<int>(wide.size()), out->data(), n, nullptr, nullptr);
    return true;
}

bool ReadNameOrOrdinal(ByteReader &r, DlgNameOrOrdinal *out) {
    size_t at = r.pos();
    uint16_t first;
    if (!r.U16(&first))
        return false;
    if (first == 0xFFFF) {
        out->is_name = false;
        out->name.clear();
        return r.U16(&out->ordinal);
    }
    out->is_name = true;
    out->ordinal = 0;
    if (first == 0) {
        out->name.clear();
        return true;
    }
    r.Seek(at);
    return ReadString(r, &out->name);
}

bool Align4(ByteReader &r) {
    size_t pad = (4 - r.pos() % 4) % 4;
    if (pad > r.remaining()) // a last item may end the bytes exactly
        return false;
    return r.Skip(pad);
}

bool ReadItem(ByteReader &r, bool ex, DlgItem *it) {
    if (!Align4(r))
        return false;
    if (ex) {
        r.U32(&it->help_id);
        r.U32(&it->ex_style);
        r.U32(&it->style);
    } else {
        r.U32(&it->style);
        r.U32(&it->ex_style);
    }
    r.I16(&it->x);
    r.I16(&it->y);
    r.I16(&it->cx);
    r.I16(&it->cy);
    if (ex) {
        r.U32(&it->id);
    } else {
        uint16_t id = 0;
        r.U16(&id);
        it->id = id;
    }
    if (!r.ok() || !ReadNameOrOrdinal(r, &it->cls) || !ReadNameOrOrdinal(r, &it->title))
        return false;
    uint16_t extra = 0;
    if (!r.U16(&extra))
        return false;
    if (extra) {
        // In the older layout the count includes its own two bytes.
        size_t n = ex ? extra : (extra >= 2 ? extra - 2u : 0u);
        const uint8_t *p = r.View(n);
        if (!p && n)
            return false;
        if (n)
            it->data.assign(p, p + n);
    }
    return r.ok();
}

} // namespace

const char *DialogClassName(uint16_t ordinal) {
    switch (ordinal) {
    case 0x80:
        return "Button";
    case 0x81:
        return "Edit";
    case 0x82:
        return "Static";
    case 0x83:
        return "ListBox";
    case 0x84:
        return "ScrollBar";
    case 0x85:
        return "ComboBox";
    default:
        return nullptr;
    }
}

int ReadDialogTemplate(const uint8_t *data, size_t size, DlgTemplate *out) {
    *out = DlgTemplate();
    if (!data)
        return -1;
    ByteReader r(data, size);
    uint16_t version = 0, signature = 0;
    r.U16(&version);
    r.U16(&signature);
    if (!r.ok())
        return -1;
    uint16_t count = 0;
    if (signature == 0xFFFF) {
        if (version != 1)
            return -1;
        out->extended = true;
        r.U32(&out->help_id);
        r.U32(&out->ex_style);
        r.U32(&out->style);
    } else {
        r.Seek(0);
        r.U32(&out->style);
        r.U32(&out->ex_style);
    }
    r.U16(&count);
    r.I16(&out->x);
    r.I16(&out->y);
    r.I16(&out->cx);
    r.I16(&out->cy);
    if (!r.ok() || !ReadNameOrOrdinal(r, &out->menu) || !ReadNameOrOrdinal(r, &out->cls) || !ReadString(r, &out->title))
        return -1;
    if (out->style & 0x40) { // DS_SETFONT
        out->has_font = true;
        r.U16(&out->point_size);
        if (out->extended) {
            uint8_t italic = 0;
            r.U16(&out->weight);
            r.U8(&italic);
            r.U8(&out->charset);
            out->italic = italic != 0;
        }
        if (!r.ok() || !ReadString(r, &out->face))
            return -1;
    }
    // Each item takes at least 18 bytes: a count beyond what the bytes can
    // hold is refused before anything is reserved for it.
    if (count > r.remaining() / 18 + 1)
        return -1;
    out->items.resize(count);
    for (DlgItem &it : out->items)
        if (!ReadItem(r, out->extended, &it))
            return -1;
    return 0;
}

} // namespace kst::user
