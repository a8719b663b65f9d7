#include "platform/fw/string.h"

#include "platform/base/lstr.h"

#include <atomic>
#include <cstring>

#include "platform/res/resource.h"

namespace {
std::atomic<uint32_t> g_resource_module{0};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
} // namespace

FwString::FwString(const char *text) {
    if (text)
        text_ = text;
}

FwString::FwString(char ch, int count) {
    if (count > 0)
        text_.assign(static_cast<size_t>(count), ch);
}

FwString &FwString::operator=(const char *text) {
    if (!text)
        text_.clear();
    else
        text_ = std::string(text); // text may point into this string
    return *this;
}

char FwString::GetAt(int index) const {
    if (index < 0 || index >= GetLength())
        return 0;
    return text_[static_cast<size_t>(index)];
}

FwString &FwString::operator+=(const FwString &other) {
    text_ += other.text_;
    return *this;
}

FwString &FwString::operator+=(const char *text) {
    if (text)
        text_ += std::string(text);
    return *this;
}

FwString &FwString::operator+=(char ch) {
    if (ch)
        text_ += ch;
    return *this;
}

FwString operator+(const FwString &a, const FwString &b) {
    FwString r(a);
    r += b;
    return r;
}

FwString operator+(const FwString &a, const char *b) {
    FwString r(a);
    r += b;
    return r;
}

bool FwString::operator==(const char *text) const { return text_ == (text ? text : ""); }

char *FwString::GetBuffer(int minLength) {
    if (minLength > GetLength())
        text_.resize(static_cast<size_t>(minLength));
    return text_.data();
}

void FwString::ReleaseBuffer() { text_.resize(std::strlen(text_.c_str())); }

FwString FwString::Left(int count) const {
    if (count <= 0)
        return FwString();
    return FwString(text_.substr(0, static_cast<size_t>(count)).c_str());
}

FwString FwString::Mid(int first) const { return Mid(first, GetLength()); }

FwString FwString::Mid(int first, int count) const {
    if (first < 0)
        first = 0;
    if (first >= GetLength() || count <= 0)
        return FwString();
    return FwString(text_.substr(static_cast<size_t>(first), static_cast<size_t>(count)).c_str());
}

int FwString::Find(const char *text, int start) const {
    if (!text || start < 0 || start > GetLength())
        return -1;
    size_t pos = text_.find(text, static_cast<size_t>(start));
    return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

int FwString::Find(char ch, int start) const {
    if (start < 0 || start > GetLength())
        return -1;
    size_t pos = text_.find(ch, static_cast<size_t>(start));
    return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

void FwString::TrimLeft() {
    size_t i = 0;
    while (i < text_.size() && IsBlank(text_[i]))
        ++i;
    text_.erase(0, i);
}

void FwString::TrimRight() {
    size_t n = text_.size();
    while (n > 0 && IsBlank(text_[n - 1]))
        --n;
    text_.resize(n);
}

bool FwString::LoadStringId(UINT id) {
    char buffer[1024];
    int n = LoadStringA(FwGetResourceModule(), id, buffer, sizeof buffer);
    if (n <= 0)
        return false;
    text_.assign(buffer, static_cast<size_t>(n));
    return true;
}

void FwSetResourceModule(HMODULE module) { g_resource_module.store(module.Value()); }

HMODULE FwGetResourceModule() { return HMODULE::FromValue(g_resource_module.load()); }

int FwString::Compare(const char *text) const { return lstrcmpA(text_.c_str(), text ? text : ""); }

int FwString::CompareNoCase(const char *text) const { return lstrcmpiA(text_.c_str(), text ? text : ""); }
