// Tab-separated text received from a server: its shape, and its fields
// handed one by one to a client site's data receiver (number_text.h).
//
// Fields end at a tab. A line ends at the end of the text, at carriage
// return and line feed (either order), or at a lone carriage return, line
// feed or form feed. Carriage return, line feed, form feed is a page break,
// and swallows one more carriage-return/line-feed pair after it. A last line
// that holds nothing (text that ends with its line end) is no line.
#include <cstring>
#include <string>

#include "chart/data/number_text.h"

namespace {

enum class Stop { Field, Line, Page, End };

// Reads the field at text[i]: its end, what stopped it, and where the next
// field starts.
struct Field {
    size_t start, end, next;
    Stop stop;
};

bool Pair(const std::string &t, size_t i) { return t.compare(i, 2, "\r\n") == 0 || t.compare(i, 2, "\n\r") == 0; }

Field ReadField(const std::string &t, size_t i) {
    Field f{i, i, i, Stop::End};
    while (f.end < t.size() && t[f.end] != '\t' && t[f.end] != '\r' && t[f.end] != '\n' && t[f.end] != '\f')
        ++f.end;
    size_t p = f.end;
    if (p >= t.size()) {
        f.next = p;
        return f;
    }
    if (t[p] == '\t') {
        f.stop = Stop::Field;
        f.next = p + 1;
    } else if (t.compare(p, 3, "\r\n\f") == 0) {
        f.stop = Stop::Page;
        p += 3;
        if (Pair(t, p))
            p += 2;
        f.next = p;
    } else {
        f.stop = Stop::Line;
        f.next = p + (Pair(t, p) ? 2 : 1);
    }
    return f;
}

} // namespace

int32_t chTextShape(const char *text, uint16_t shape[6]) {
    const std::string t = text ? text : "";
    uint32_t most_fields = 0, lines = 0, pages = 1, fields = 0;
    size_t i = 0;
    while (i < t.size()) {
        const Field f = ReadField(t, i);
        ++fields;
        if (f.stop != Stop::Field) {
            ++lines;
            if (fields > most_fields)
                most_fields = fields;
            fields = 0;
            if (f.stop == Stop::Page)
                ++pages;
        }
        i = f.next;
        // A tab at the very end leaves an empty last field of its line.
        if (i >= t.size() && f.stop == Stop::Field) {
            ++fields;
            ++lines;
            if (fields > most_fields)
                most_fields = fields;
        }
    }
    const auto word = [](uint32_t v) { return uint16_t(v > UINT16_MAX ? UINT16_MAX : v); };
    const uint32_t per_page = lines / pages;
    if (shape) {
        shape[0] = 0;
        shape[1] = word(most_fields);
        shape[2] = 0;
        shape[3] = word(lines);
        shape[4] = 0;
        shape[5] = word(pages);
        if (per_page == 1) {
            shape[1] = word(most_fields * lines);
            shape[3] = 1;
        }
    }
    return int32_t(per_page);
}

int32_t chTextDeliverFields(const ChtFieldReceiver *receiver, const char *text, ChtFieldPosition *position) {
    if (!receiver || !receiver->callback || !position)
        return 0;
    const std::string t = text ? text : "";
    // The field buffer: the text's length plus its terminator.
    std::string buffer;
    buffer.reserve(t.size() + 1);
    position->line = uint16_t(position->line + 1);
    bool first_of_line = true;
    size_t i = 0;
    while (i < t.size()) {
        const Field f = ReadField(t, i);
        buffer.assign(t, f.start, f.end - f.start);
        position->field = uint16_t(position->field + 1);
        position->index = first_of_line ? int32_t(position->line) : position->index + int32_t(position->step);
        first_of_line = false;
        position->text = buffer.c_str();
        receiver->callback(receiver->user, 1, 2, position);
        i = f.next;
        if (f.stop == Stop::Field && i >= t.size()) {
            // The empty last field after a final tab.
            buffer.clear();
            position->field = uint16_t(position->field + 1);
            position->index += int32_t(position->step);
            position->text = buffer.c_str();
            receiver->callback(receiver->user, 1, 2, position);
        }
        if (f.stop != Stop::Field && position->step >= 2) {
            if (i < t.size())
                position->line = uint16_t(position->line + 1);
            position->field = 0;
            first_of_line = true;
        }
    }
    position->text = nullptr;
    return 1;
}
