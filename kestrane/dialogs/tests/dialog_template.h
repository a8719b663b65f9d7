// Dialog templates built in memory, for the tests of dialogs whose
// templates are not in the language module or are made to lack a control.
// The bytes are laid out as the resource compiler lays out a template: the
// dialog's style, item count and rectangle (no menu, no class, no title),
// then each item, aligned to four bytes, with its style, rectangle, id,
// class, text and no creation data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/user/window.h"

namespace dialogs_test {

// A control of the template: a predefined class by its ordinal (0x80
// button, 0x81 entry field, 0x82 static, 0x83 list box, 0x85 combo box)
// or, with ordinal 0, the class called className. WS_CHILD | WS_VISIBLE
// are added to style.
struct TemplateItem {
    uint16_t ordinal;
    std::string text;
    uint16_t id;
    uint32_t style;
    std::string className = {};
    int height = 12;
};

// The dialog's size and where its items stand: one under the other at x 4,
// the first at top, each width wide with gap below it.
struct TemplateLayout {
    int cx = 200, cy = 150;
    int top = 4;
    int width = 80;
    int gap = 4;
};

inline std::vector<uint8_t> DialogTemplateBytes(uint32_t style, const std::vector<TemplateItem> &items,
                                                const TemplateLayout &layout = {}) {
    std::vector<uint8_t> t;
    auto u16 = [&t](uint16_t v) {
        t.push_back(uint8_t(v));
        t.push_back(uint8_t(v >> 8));
    };
    auto u32 = [&](uint32_t v) {
        u16(uint16_t(v));
        u16(uint16_t(v >> 16));
    };
    auto text = [&](const std::string &s) {
        for (char c : s)
            u16(uint8_t(c));
        u16(0);
    };
    u32(style);
    u32(0);
    u16(uint16_t(items.size()));
    for (int v : {0, 0, layout.cx, layout.cy})
        u16(uint16_t(v));
    u16(0);   // no menu
    u16(0);   // no class
    text(""); // no title
    int y = layout.top;
    for (const TemplateItem &item : items) {
        while (t.size() % 4)
            t.push_back(0);
        u32(WS_CHILD | WS_VISIBLE | item.style);
        u32(0);
        for (int v : {4, y, layout.width, item.height})
            u16(uint16_t(v));
        y += item.height + layout.gap;
        u16(item.id);
        if (item.ordinal) {
            u16(0xFFFF);
            u16(item.ordinal);
        } else {
            text(item.className);
        }
        text(item.text);
        u16(0); // no creation data
    }
    return t;
}

} // namespace dialogs_test
