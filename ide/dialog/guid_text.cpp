// GUID text and profile access (guid_text.h).
#include "ide/dialog/guid_text.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "outside/zvoco30/zvoco30.h"
#include "platform/user/dialog.h"
#include "platform/user/input.h"

namespace zsdo {

namespace {

// A GUID's text: the braces 36 characters apart, hyphens at the 10th, 15th
// and 20th character.
constexpr size_t kGuidTextLength = 37;
constexpr size_t kCloseOffset = 36;

bool AllHex(const std::string &s) {
    for (char c : s) {
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return false;
    }
    return !s.empty();
}

uint32_t Hex(const std::string &s) { return static_cast<uint32_t>(std::strtoul(s.c_str(), nullptr, 16)); }

} // namespace

std::string guidText(const ZsClassId &g) {
    char text[64];
    std::snprintf(text, sizeof text, "{%8.8X-%4.4X-%4.4X-%2.2X%2.2X%2.2X%2.2X%2.2X%2.2X%2.2X%2.2X}", g.data1, g.data2,
                  g.data3, g.data4[0], g.data4[1], g.data4[2], g.data4[3], g.data4[4], g.data4[5], g.data4[6],
                  g.data4[7]);
    return text;
}

std::vector<ZsClassId> parseGuidList(const std::string &text) {
    std::vector<ZsClassId> list;
    if (text.size() < kGuidTextLength)
        return list;
    size_t from = 0;
    for (;;) {
        const size_t open = text.find('{', from);
        if (open == std::string::npos)
            break;
        const size_t close = text.find('}', open);
        if (close == std::string::npos)
            break;
        // Characters are counted from 1 at the "{".
        if (close - open == kCloseOffset && text[open + 9] == '-' && text[open + 14] == '-' && text[open + 19] == '-') {
            const std::string a = text.substr(open + 1, 8), b = text.substr(open + 10, 4),
                              c = text.substr(open + 15, 4), d = text.substr(open + 20, 16);
            if (AllHex(a) && AllHex(b) && AllHex(c) && AllHex(d)) {
                ZsClassId g{};
                g.data1 = Hex(a);
                g.data2 = static_cast<uint16_t>(Hex(b));
                g.data3 = static_cast<uint16_t>(Hex(c));
                for (size_t i = 0; i < 8; ++i)
                    g.data4[i] = static_cast<uint8_t>(Hex(d.substr(2 * i, 2)));
                list.push_back(g);
            }
        }
        from = close;
    }
    return list;
}

bool sameGuid(const ZsClassId &a, const ZsClassId &b) {
    return a.data1 == b.data1 && a.data2 == b.data2 && a.data3 == b.data3 &&
           std::memcmp(a.data4, b.data4, sizeof a.data4) == 0;
}

bool isNilGuid(const ZsClassId &g) { return sameGuid(g, ZsClassId{}); }

int32_t readText(const char *application, const char *key, const std::string &fallback, std::string *text) {
    try {
        IProfile profile(kEditorProfileFile);
        *text = profile.elementWithKey(key, application).str();
    } catch (const IException &) {
        *text = fallback;
    }
    return 1;
}

int32_t writeText(const char *application, const char *key, const std::string &text) {
    try {
        IProfile profile(kEditorProfileFile);
        profile.addOrReplaceElementWithKey(key, text.c_str(), application);
    } catch (const IException &e) {
        IMessageBox box(nullptr);
        box.show(e.text(), MB_OK);
    }
    return 1;
}

int32_t readInteger(const char *application, const char *key, int32_t fallback) {
    std::string text;
    readText(application, key, std::to_string(fallback), &text);
    return static_cast<int32_t>(std::strtol(text.c_str(), nullptr, 10));
}

int16_t writeInteger(const char *application, const char *key, int32_t value) {
    return static_cast<int16_t>(writeText(application, key, std::to_string(value)));
}

bool readGuidList(const char *application, const char *key, std::vector<ZsClassId> *list) {
    list->clear();
    std::string text;
    readText(application, key, std::string(), &text);
    *list = parseGuidList(text);
    return !list->empty();
}

void writeGuidList(const char *application, const char *key, const std::vector<ZsClassId> &list) {
    std::string text;
    for (const ZsClassId &g : list)
        text += guidText(g);
    writeText(application, key, text);
}

} // namespace zsdo
