// IString's 1-based operations.
#include "outside/zvoco30/zvoco30.h"

IString &IString::overlayWith(const IString &text, uint32_t position, char pad) {
    if (position < 1)
        return *this;
    size_t at = position - 1;
    if (s_.size() < at)
        s_.append(at - s_.size(), pad);
    if (s_.size() < at + text.s_.size())
        s_.resize(at + text.s_.size(), pad);
    s_.replace(at, text.s_.size(), text.s_);
    return *this;
}

uint32_t IString::lastIndexOf(char c) const {
    size_t at = s_.rfind(c);
    return at == std::string::npos ? 0 : static_cast<uint32_t>(at + 1);
}

IString &IString::remove(uint32_t position) {
    if (position >= 1 && position <= s_.size())
        s_.erase(position - 1);
    return *this;
}

IString IString::upperCase() const {
    std::string u = s_;
    for (char &c : u) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return IString(u);
}
