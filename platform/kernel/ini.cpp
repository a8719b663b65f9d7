// The INI document: parse, look up, change, serialise.
#include "platform/kernel/ini.h"

#include "platform/base/lstr.h"

namespace kst::ini {

namespace {

std::string_view Trim(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t'))
        ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t'))
        --e;
    return s.substr(b, e - b);
}

} // namespace

// The collation's case-insensitive equality (lstrcmpiA): equal up to case.
bool NameEqual(std::string_view a, std::string_view b) {
    return a.size() == b.size() && lstrcmpiA(std::string(a).c_str(), std::string(b).c_str()) == 0;
}

IniDocument::Line IniDocument::Classify(std::string text) {
    Line line;
    line.text = std::move(text);
    std::string_view t = Trim(line.text);
    if (t.empty()) {
        line.kind = Kind::kBlank;
    } else if (t[0] == ';') {
        line.kind = Kind::kComment;
    } else if (t[0] == '[') {
        line.kind = Kind::kSection;
        std::string_view rest = t.substr(1);
        size_t close = rest.find(']');
        line.name = std::string(Trim(close == std::string_view::npos ? rest : rest.substr(0, close)));
    } else {
        size_t eq = t.find('=');
        std::string_view key = eq == std::string_view::npos ? std::string_view() : Trim(t.substr(0, eq));
        if (!key.empty()) {
            line.kind = Kind::kEntry;
            line.name = std::string(key);
            line.value = std::string(Trim(t.substr(eq + 1)));
        }
    }
    return line;
}

IniDocument IniDocument::Parse(std::string_view bytes) {
    IniDocument doc;
    bool eol_known = false;
    size_t pos = 0;
    while (pos < bytes.size()) {
        size_t nl = bytes.find('\n', pos);
        size_t end = nl == std::string_view::npos ? bytes.size() : nl;
        std::string_view raw = bytes.substr(pos, end - pos);
        bool crlf = !raw.empty() && raw.back() == '\r';
        if (crlf)
            raw.remove_suffix(1);
        if (!eol_known && nl != std::string_view::npos) {
            doc.eol_ = crlf ? "\r\n" : "\n";
            eol_known = true;
        }
        size_t nul = raw.find('\0');
        if (nul != std::string_view::npos)
            raw = raw.substr(0, nul);
        while (!raw.empty() && raw.back() == '\r')
            raw.remove_suffix(1); // a line's text never ends in a carriage return
        doc.lines_.push_back(Classify(std::string(raw)));
        pos = nl == std::string_view::npos ? bytes.size() : nl + 1;
    }
    return doc;
}

std::string IniDocument::Serialize() const {
    std::string out;
    for (const Line &l : lines_) {
        out += l.text;
        out += eol_;
    }
    return out;
}

long IniDocument::FindSection(std::string_view section) const {
    section = Trim(section);
    for (size_t i = 0; i < lines_.size(); ++i)
        if (lines_[i].kind == Kind::kSection && NameEqual(lines_[i].name, section))
            return static_cast<long>(i);
    return -1;
}

size_t IniDocument::BodyEnd(size_t header) const {
    size_t i = header + 1;
    while (i < lines_.size() && lines_[i].kind != Kind::kSection)
        ++i;
    return i;
}

long IniDocument::FindKey(long header, std::string_view key) const {
    if (header < 0)
        return -1;
    key = Trim(key);
    size_t end = BodyEnd(static_cast<size_t>(header));
    for (size_t i = static_cast<size_t>(header) + 1; i < end; ++i)
        if (lines_[i].kind == Kind::kEntry && NameEqual(lines_[i].name, key))
            return static_cast<long>(i);
    return -1;
}

bool IniDocument::Get(std::string_view section, std::string_view key, std::string *value) const {
    long k = FindKey(FindSection(section), key);
    if (k < 0)
        return false;
    std::string v = lines_[static_cast<size_t>(k)].value;
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.substr(1, v.size() - 2);
    *value = std::move(v);
    return true;
}

std::vector<std::string> IniDocument::SectionNames() const {
    std::vector<std::string> names;
    for (const Line &l : lines_) {
        if (l.kind != Kind::kSection)
            continue;
        bool seen = false;
        for (const std::string &n : names)
            seen = seen || NameEqual(n, l.name);
        if (!seen)
            names.push_back(l.name);
    }
    return names;
}

std::vector<std::string> IniDocument::KeyNames(std::string_view section) const {
    std::vector<std::string> names;
    long h = FindSection(section);
    if (h < 0)
        return names;
    size_t end = BodyEnd(static_cast<size_t>(h));
    for (size_t i = static_cast<size_t>(h) + 1; i < end; ++i) {
        if (lines_[i].kind != Kind::kEntry)
            continue;
        bool seen = false;
        for (const std::string &n : names)
            seen = seen || NameEqual(n, lines_[i].name);
        if (!seen)
            names.push_back(lines_[i].name);
    }
    return names;
}

std::vector<std::string> IniDocument::SectionLines(std::string_view section) const {
    std::vector<std::string> out;
    long h = FindSection(section);
    if (h < 0)
        return out;
    size_t end = BodyEnd(static_cast<size_t>(h));
    for (size_t i = static_cast<size_t>(h) + 1; i < end; ++i) {
        const Line &l = lines_[i];
        if (l.kind == Kind::kEntry)
            out.push_back(l.name + "=" + l.value);
        else if (l.kind == Kind::kOther)
            out.emplace_back(Trim(l.text));
    }
    return out;
}

bool IniDocument::SetValue(std::string_view section, std::string_view key, std::string_view value) {
    section = Trim(section);
    key = Trim(key);
    std::string entry = std::string(key) + "=" + std::string(value);
    long h = FindSection(section);
    if (h < 0) {
        if (!lines_.empty() && lines_.back().kind != Kind::kBlank)
            lines_.push_back(Classify(std::string()));
        lines_.push_back(Classify("[" + std::string(section) + "]"));
        lines_.push_back(Classify(entry));
        return true;
    }
    long k = FindKey(h, key);
    if (k >= 0) {
        Line &l = lines_[static_cast<size_t>(k)];
        std::string kept = l.name + "=" + std::string(value);
        if (l.text == kept)
            return false;
        l = Classify(kept);
        return true;
    }
    // After the section's last line that is not blank.
    size_t at = BodyEnd(static_cast<size_t>(h));
    while (at > static_cast<size_t>(h) + 1 && lines_[at - 1].kind == Kind::kBlank)
        --at;
    lines_.insert(lines_.begin() + static_cast<long>(at), Classify(entry));
    return true;
}

bool IniDocument::DeleteKey(std::string_view section, std::string_view key) {
    long k = FindKey(FindSection(section), key);
    if (k < 0)
        return false;
    lines_.erase(lines_.begin() + k);
    return true;
}

bool IniDocument::DeleteSection(std::string_view section) {
    long h = FindSection(section);
    if (h < 0)
        return false;
    size_t end = BodyEnd(static_cast<size_t>(h));
    lines_.erase(lines_.begin() + h, lines_.begin() + static_cast<long>(end));
    return true;
}

bool IniDocument::ValidSection(std::string_view s) {
    return s.find_first_of("\r\n]", 0) == std::string_view::npos && s.find('\0') == std::string_view::npos;
}

bool IniDocument::ValidKey(std::string_view s) {
    std::string_view t = Trim(s);
    return !t.empty() && t[0] != '[' && t[0] != ';' && s.find_first_of("\r\n=") == std::string_view::npos &&
           s.find('\0') == std::string_view::npos;
}

bool IniDocument::ValidValue(std::string_view s) {
    return s.find_first_of("\r\n") == std::string_view::npos && s.find('\0') == std::string_view::npos;
}

} // namespace kst::ini
