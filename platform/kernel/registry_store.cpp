// The registry's text file: parse and serialise one root.
#include "platform/kernel/registry_store.h"

#include "platform/kernel/path.h"

#include <cstdio>
#include <cstring>

namespace kst::registry {

namespace {

constexpr const char *kHeader = "KESTRANE REGISTRY 1";
constexpr DWORD kRegSz = 1;
constexpr DWORD kRegDword = 4;

int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool NeedsEscape(unsigned char c) { return c < 0x20 || c > 0x7E || std::strchr("%\"[]\\=", c) != nullptr; }

void Escape(std::string *out, std::string_view s) {
    static const char kHex[] = "0123456789ABCDEF";
    for (unsigned char c : s) {
        if (NeedsEscape(c)) {
            out->push_back('%');
            out->push_back(kHex[c >> 4]);
            out->push_back(kHex[c & 15]);
        } else {
            out->push_back(static_cast<char>(c));
        }
    }
}

// Reads escaped text from s up to (not including) the first byte that is in
// stops or unescaped and not allowed; false on a broken escape.
bool Unescape(std::string_view *s, const char *stops, std::string *out) {
    out->clear();
    size_t i = 0;
    while (i < s->size() && !std::strchr(stops, (*s)[i])) {
        char c = (*s)[i];
        if (c == '%') {
            if (i + 2 >= s->size())
                return false;
            int hi = HexDigit((*s)[i + 1]), lo = HexDigit((*s)[i + 2]);
            if (hi < 0 || lo < 0)
                return false;
            out->push_back(static_cast<char>(hi * 16 + lo));
            i += 3;
        } else if (NeedsEscape(static_cast<unsigned char>(c))) {
            return false;
        } else {
            out->push_back(c);
            ++i;
        }
    }
    s->remove_prefix(i);
    return true;
}

bool Eat(std::string_view *s, std::string_view word) {
    if (s->substr(0, word.size()) != word)
        return false;
    s->remove_prefix(word.size());
    return true;
}

// "[path]" -> the key, made with its parents.
Key *ParseKeyLine(Key *root, std::string_view line) {
    if (!Eat(&line, "[") || line.empty() || line.back() != ']')
        return nullptr;
    line.remove_suffix(1);
    Key *key = root;
    while (!line.empty()) {
        std::string part;
        if (!Unescape(&line, "\\]", &part) || part.empty())
            return nullptr;
        key = key->Child(part, true);
        if (!line.empty() && !Eat(&line, "\\"))
            return nullptr;
    }
    return key;
}

bool ParseValueLine(Key *key, std::string_view line) {
    Value v;
    if (!Eat(&line, "\"") || !Unescape(&line, "\"", &v.name) || !Eat(&line, "\"="))
        return false;
    if (Eat(&line, "dword:")) {
        if (line.size() != 8)
            return false;
        uint32_t x = 0;
        for (char c : line) {
            int d = HexDigit(c);
            if (d < 0)
                return false;
            x = x * 16 + static_cast<uint32_t>(d);
        }
        v.type = kRegDword;
        for (int i = 0; i < 4; ++i)
            v.data.push_back(static_cast<BYTE>(x >> (8 * i)));
    } else if (Eat(&line, "sz:\"")) {
        std::string text;
        if (!Unescape(&line, "\"", &text) || line != "\"")
            return false;
        v.type = kRegSz;
        v.data.assign(text.begin(), text.end());
        v.data.push_back(0);
    } else if (Eat(&line, "hex(")) {
        uint64_t type = 0;
        size_t digits = 0;
        while (!line.empty() && line[0] >= '0' && line[0] <= '9' && digits < 10) {
            type = type * 10 + static_cast<uint64_t>(line[0] - '0');
            line.remove_prefix(1);
            ++digits;
        }
        if (digits == 0 || type > 0xFFFFFFFFu || !Eat(&line, "):"))
            return false;
        v.type = static_cast<DWORD>(type);
        while (!line.empty()) {
            if (line.size() < 2)
                return false;
            int hi = HexDigit(line[0]), lo = HexDigit(line[1]);
            if (hi < 0 || lo < 0)
                return false;
            v.data.push_back(static_cast<BYTE>(hi * 16 + lo));
            line.remove_prefix(2);
            if (!line.empty() && (!Eat(&line, ",") || line.empty()))
                return false;
        }
    } else {
        return false;
    }
    if (Value *old = key->FindValue(v.name))
        *old = std::move(v); // a repeated name: the later line wins
    else
        key->values.push_back(std::move(v));
    return true;
}

void WriteKey(std::string *out, const Key &key, const std::string &path) {
    *out += "[" + path + "]\n";
    for (const Value &v : key.values) {
        *out += '"';
        Escape(out, v.name);
        *out += "\"=";
        bool sz = v.type == kRegSz && !v.data.empty() && v.data.back() == 0 &&
                  std::memchr(v.data.data(), 0, v.data.size() - 1) == nullptr;
        if (v.type == kRegDword && v.data.size() == 4) {
            char buf[16];
            uint32_t x = static_cast<uint32_t>(v.data[0]) | (static_cast<uint32_t>(v.data[1]) << 8) |
                         (static_cast<uint32_t>(v.data[2]) << 16) | (static_cast<uint32_t>(v.data[3]) << 24);
            std::snprintf(buf, sizeof buf, "%08X", x);
            *out += "dword:";
            *out += buf;
        } else if (sz) {
            *out += "sz:\"";
            Escape(out, std::string_view(reinterpret_cast<const char *>(v.data.data()), v.data.size() - 1));
            *out += '"';
        } else {
            *out += "hex(" + std::to_string(v.type) + "):";
            char buf[4];
            for (size_t i = 0; i < v.data.size(); ++i) {
                std::snprintf(buf, sizeof buf, i ? ",%02x" : "%02x", v.data[i]);
                *out += buf;
            }
        }
        *out += '\n';
    }
    for (const auto &kv : key.subkeys) {
        std::string child;
        Escape(&child, kv.second->name);
        WriteKey(out, *kv.second, path.empty() ? child : path + "\\" + child);
    }
}

} // namespace

bool NoCaseLess::operator()(const std::string &a, const std::string &b) const {
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        unsigned char x = KstAnsiFoldCase(static_cast<unsigned char>(a[i]));
        unsigned char y = KstAnsiFoldCase(static_cast<unsigned char>(b[i]));
        if (x != y)
            return x < y;
    }
    return a.size() < b.size();
}

Value *Key::FindValue(std::string_view name) {
    for (Value &v : values)
        if (KstAnsiEqualNoCase(v.name, name))
            return &v;
    return nullptr;
}

Key *Key::Child(const std::string &name, bool make, bool *made) {
    if (made)
        *made = false;
    auto it = subkeys.find(name);
    if (it != subkeys.end())
        return it->second.get();
    if (!make)
        return nullptr;
    auto child = std::make_unique<Key>();
    child->name = name;
    Key *raw = child.get();
    subkeys.emplace(name, std::move(child));
    if (made)
        *made = true;
    return raw;
}

std::unique_ptr<Key> ParseHive(std::string_view bytes) {
    auto root = std::make_unique<Key>();
    Key *current = root.get();
    size_t pos = 0;
    while (pos < bytes.size()) {
        size_t nl = bytes.find('\n', pos);
        if (nl == std::string_view::npos)
            break; // a last line without its end: the file was cut short
        std::string_view line = bytes.substr(pos, nl - pos);
        pos = nl + 1;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty() || line == kHeader)
            continue;
        if (line[0] == '[') {
            Key *k = ParseKeyLine(root.get(), line);
            // A broken key line: its values must not land in the key above.
            current = k;
        } else if (line[0] == '"' && current) {
            ParseValueLine(current, line);
        }
    }
    return root;
}

std::string SerializeHive(const Key &root) {
    std::string out = kHeader;
    out += '\n';
    WriteKey(&out, root, "");
    return out;
}

} // namespace kst::registry
