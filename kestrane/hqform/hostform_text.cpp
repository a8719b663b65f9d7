// Text operations of the host form import (see hostform_text.h).
#include "kestrane/hqform/hostform_text.h"

#include <climits>
#include <cstring>

#include "kestrane/shell/appstate.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/text.h"
#include "platform/user/user.h"

namespace {
bool Blank(char c) { return c == ' ' || c == '\t'; }
} // namespace

std::string QcfSubstr(const std::string &text, int32_t p, int32_t n, char pad) {
    if (p < 1 || n <= 0 || size_t(p) > text.size())
        return "";
    std::string out = text.substr(size_t(p - 1), size_t(n));
    out.resize(size_t(n), pad);
    return out;
}

std::string QcfSubstrFrom(const std::string &text, int32_t p) {
    if (p < 1 || size_t(p) > text.size())
        return "";
    return text.substr(size_t(p - 1));
}

int32_t QcfPos(const std::string &text, const std::string &sought, int32_t s) {
    if (sought.empty() || s > int32_t(text.size()))
        return 0;
    const size_t at = text.find(sought, s > 1 ? size_t(s - 1) : 0);
    return at == std::string::npos ? 0 : int32_t(at + 1);
}

int32_t QcfFindAnyOf(const std::string &text, const std::string &set, int32_t s) {
    if (set.empty() || s > int32_t(text.size()))
        return 0;
    const size_t at = text.find_first_of(set, s > 1 ? size_t(s - 1) : 0);
    return at == std::string::npos ? 0 : int32_t(at + 1);
}

int32_t QcfContains(const std::string &text, const std::string &sought) { return QcfPos(text, sought, 1) ? 1 : 0; }

void QcfChangeStr(std::string &text, const std::string &old, const std::string &replacement, int32_t s,
                  int32_t maxCount) {
    std::vector<int32_t> found;
    for (int32_t at = QcfPos(text, old, s); at && int32_t(found.size()) < maxCount;
         at = QcfPos(text, old, at + int32_t(old.size())))
        found.push_back(at);
    if (found.empty())
        return;
    std::string out;
    out.reserve(text.size() + found.size() * replacement.size());
    size_t from = 0;
    for (int32_t at : found) {
        out.append(text, from, size_t(at - 1) - from);
        out += replacement;
        from = size_t(at - 1) + old.size();
    }
    out.append(text, from, std::string::npos);
    text.swap(out);
}

int32_t QcfChangeToken(std::string &text, const std::string &token, const std::string &replacement,
                       const std::string &delimiters) {
    if (token.empty())
        return 0;
    std::string out;
    int32_t count = 0;
    size_t from = 0;
    for (size_t at = text.find(token); at != std::string::npos; at = text.find(token, at)) {
        const size_t after = at + token.size();
        if (after < text.size() && delimiters.find(text[after]) == std::string::npos) {
            ++at;
            continue;
        }
        out.append(text, from, at - from);
        out += replacement;
        from = at = after;
        ++count;
    }
    out.append(text, from, std::string::npos);
    text.swap(out);
    return count;
}

char QcfCharAt(const std::string &text, int32_t p) {
    if (text.empty())
        return 0;
    if (p < 1)
        p = 1;
    return size_t(p) > text.size() ? text.back() : text[size_t(p - 1)];
}

int32_t QcfLength(const std::string &text) { return int32_t(text.size()); }

int32_t QcfIsDigits(const std::string &text) {
    if (text.empty())
        return 0;
    for (char c : text)
        if (c < '0' || c > '9')
            return 0;
    return 1;
}

int32_t QcfToLong(const std::string &text) {
    size_t i = 0;
    while (i < text.size() && Blank(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        if (value <= INT32_MAX)
            value = value * 10 + (text[i] - '0');
    if (value > INT32_MAX)
        value = INT32_MAX;
    return int32_t(negative ? -value : value);
}

std::string QcfFromInt(int32_t value) { return std::to_string(value); }

std::string QcfTrimLeft(const std::string &text) {
    size_t i = 0;
    while (i < text.size() && Blank(text[i]))
        ++i;
    return text.substr(i);
}

std::string QcfTrimRight(const std::string &text) {
    size_t n = text.size();
    while (n > 0 && Blank(text[n - 1]))
        --n;
    return text.substr(0, n);
}

int32_t AQcfVariableList::find(const std::string &name, int32_t *position) const {
    for (size_t i = 0; i < entries_.size(); ++i) {
        const int c = name.compare(entries_[i].name);
        if (c <= 0) {
            if (position)
                *position = int32_t(i + 1);
            return c == 0 ? 1 : 0;
        }
    }
    if (position)
        *position = count() + 1;
    return 0;
}

void AQcfVariableList::set(const std::string &name, const std::string &value, const std::string &third) {
    int32_t at = 0;
    if (find(name, &at)) {
        entries_[size_t(at - 1)].value = value;
        entries_[size_t(at - 1)].third = third;
        return;
    }
    entries_.insert(entries_.begin() + (at - 1), AQcfVariable{name, value, third});
}

AQcfVariable AQcfVariableList::entryAt(int32_t i) const {
    if (i < 1 || i > count())
        return {};
    return entries_[size_t(i - 1)];
}

std::string AQcfVariableList::nameAt(int32_t i) const { return entryAt(i).name; }

void MeasureFormText(int32_t pointSize, const char *face, int32_t weight, const std::string &text, int32_t *width,
                     int32_t *height) {
    constexpr uint8_t kFixedModern = 0x31; // fixed pitch, modern family
    HDC dc = AppState().viewDC;
    const bool own = !dc;
    if (own)
        dc = GetDC(HWND());
    HFONT font = CreateFontA(-20 * pointSize, 0, 0, 0, weight, 0, 0, 0, 0, 0, 0, 0, kFixedModern, face ? face : "");
    HGDIOBJ old = SelectObject(dc, font);
    SIZE size{};
    GetTextExtentPoint32A(dc, text.c_str(), int(text.size()), &size);
    SelectObject(dc, old);
    DeleteObject(font);
    if (own)
        ReleaseDC(HWND(), dc);
    if (width)
        *width = size.cx;
    if (height)
        *height = size.cy;
}
