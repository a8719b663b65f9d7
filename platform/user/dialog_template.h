// Dialog templates: the bytes of a DIALOG or DIALOGEX resource (as tools/rc
// writes them) or of a template a caller built in memory, read into a
// record the dialog manager creates windows from.
//
// Layout (little-endian; strings NUL-terminated UTF-16; "name or ordinal"
// is 0x0000 for none, 0xFFFF and a 16-bit ordinal, or a string):
//   DLGTEMPLATE:    u32 style, u32 extended style, u16 item count,
//                   i16 x, y, cx, cy, menu (name or ordinal), class (name or
//                   ordinal), title (string); with DS_SETFONT: u16 point size
//                   and the face name.
//   DLGTEMPLATEEX:  u16 version 1, u16 0xFFFF, u32 help id, u32 extended
//                   style, u32 style, u16 item count, i16 x, y, cx, cy, menu,
//                   class, title; with DS_SETFONT: u16 point size, u16 weight,
//                   u8 italic, u8 character set, face name.
//   Each item starts on a 4-byte boundary (counted from the template's
//   first byte):
//     DLGITEMTEMPLATE:   u32 style, u32 extended style, i16 x, y, cx, cy,
//                        u16 id, class (name or ordinal: 0x80 Button, 0x81
//                        Edit, 0x82 Static, 0x83 ListBox, 0x84 ScrollBar,
//                        0x85 ComboBox), title (name or ordinal), u16 size of
//                        the creation data that follows.
//     DLGITEMTEMPLATEEX: u32 help id, u32 extended style, u32 style, i16 x,
//                        y, cx, cy, u32 id, class, title, u16 creation-data
//                        size, the data.
// Text is converted to code page 1252.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/api.h"

namespace kst::user {

// A name (is_name) or an ordinal. An empty name means none.
struct DlgNameOrOrdinal {
    bool is_name = true;
    uint16_t ordinal = 0;
    std::string name;

    bool empty() const { return is_name && name.empty(); }
};

struct DlgItem {
    uint32_t style = 0;
    uint32_t ex_style = 0;
    uint32_t help_id = 0;
    uint32_t id = 0;
    int16_t x = 0, y = 0, cx = 0, cy = 0;
    DlgNameOrOrdinal cls;
    DlgNameOrOrdinal title;
    std::vector<uint8_t> data; // creation data (handed to WM_CREATE when present)
};

struct DlgTemplate {
    bool extended = false;
    uint32_t style = 0;
    uint32_t ex_style = 0;
    uint32_t help_id = 0;
    int16_t x = 0, y = 0, cx = 0, cy = 0;
    DlgNameOrOrdinal menu;
    DlgNameOrOrdinal cls;
    std::string title;
    bool has_font = false;
    uint16_t point_size = 0;
    uint16_t weight = 0;
    bool italic = false;
    uint8_t charset = 1;
    std::string face;
    std::vector<DlgItem> items;
};

// Reads a template from size bytes at data. Returns 0, or -1 when the bytes
// end early, a string runs past the end, or a field is impossible (unknown
// DLGTEMPLATEEX version).
KST_EXPORT int ReadDialogTemplate(const uint8_t *data, size_t size, DlgTemplate *out);

// The standard class name of an item class ordinal (0x80..0x85), or null.
KST_EXPORT const char *DialogClassName(uint16_t ordinal);

} // namespace kst::user
