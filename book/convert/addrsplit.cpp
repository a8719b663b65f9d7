// The split of an older address block (see addrsplit.h): first the country,
// then the state with the city before it, the rest the street. Every index
// stays inside the block.
#include "book/convert/addrsplit.h"

#include <cstring>

namespace convert {
namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t'; }
bool IsSeparator(char c) { return c == ',' || c == '\r' || c == '\n'; }
// What may follow a name: a separator, a full stop, or the end.
bool EndsName(const std::string &upper, size_t end) {
    while (end < upper.size() && IsSpace(upper[end]))
        ++end;
    return end == upper.size() || IsSeparator(upper[end]) || upper[end] == '.';
}

void TrimEnd(std::string *text, bool keepStop) {
    while (!text->empty() && (IsSpace(text->back()) || IsSeparator(text->back()) || (!keepStop && text->back() == '.')))
        text->pop_back();
}

bool FindCountry(std::string *block, const std::string &upper, const std::string &name, AddressParts *parts) {
    for (size_t pos = upper.find(name); pos != std::string::npos; pos = upper.find(name, pos + 1)) {
        size_t before = pos;
        while (before > 0 && IsSpace(upper[before - 1]))
            --before;
        if (!(before == 0 || IsSeparator(upper[before - 1])) || !EndsName(upper, pos + name.size()))
            continue;
        parts->country = block->substr(pos, name.size());
        TrimEnd(&parts->country, true);
        parts->hasCountry = true;
        size_t cut = name.size() + (pos + name.size() < block->size() ? 1 : 0);
        block->erase(pos, cut);
        return true;
    }
    return false;
}

bool FindState(std::string *block, const std::string &upper, const std::string &spelling, AddressParts *parts) {
    for (size_t pos = upper.find(spelling); pos != std::string::npos; pos = upper.find(spelling, pos + 1)) {
        bool starts = pos == 0 || pos == 1 || IsSeparator(upper[pos - 1]) || IsSpace(upper[pos - 1]);
        if (!starts || !EndsName(upper, pos + spelling.size()))
            continue;
        size_t end = pos + spelling.size();
        while (end < block->size() && (IsSeparator((*block)[end]) || (*block)[end] == '.'))
            ++end;
        parts->state = block->substr(pos, end - pos);
        TrimEnd(&parts->state, true);
        parts->hasState = true;
        block->erase(pos);
        // The city: back over separators and spaces, then to the separator
        // before it (or the start).
        size_t cityEnd = pos;
        while (cityEnd > 0 && (IsSeparator((*block)[cityEnd - 1]) || IsSpace((*block)[cityEnd - 1])))
            --cityEnd;
        size_t after = cityEnd; // just after the separator before the city
        while (after > 0 && !IsSeparator((*block)[after - 1]))
            --after;
        size_t cityStart = after;
        while (cityStart < cityEnd && (IsSeparator((*block)[cityStart]) || IsSpace((*block)[cityStart])))
            ++cityStart;
        parts->city = block->substr(cityStart, cityEnd - cityStart);
        TrimEnd(&parts->city, true);
        block->erase(after > 0 ? after - 1 : 0);
        return true;
    }
    return false;
}

} // namespace

std::string UpperText(const std::string &text) {
    std::string out = text;
    for (char &c : out) {
        auto u = static_cast<unsigned char>(c);
        if (u >= 'a' && u <= 'z')
            u = static_cast<unsigned char>(u - 0x20);
        else if (u >= 0xE0 && u <= 0xFE && u != 0xF7)
            u = static_cast<unsigned char>(u - 0x20);
        else if (u == 0x9A || u == 0x9C || u == 0x9E)
            u = static_cast<unsigned char>(u - 0x10);
        else if (u == 0xFF)
            u = 0x9F;
        c = static_cast<char>(u);
    }
    return out;
}

void SplitAddress(const std::string &text, const std::vector<std::string> &countries,
                  const std::vector<std::string> &states, AddressParts *parts) {
    *parts = AddressParts{};
    std::string block = text.substr(0, text.find('\0'));
    std::string upper = UpperText(block);
    for (const std::string &name : countries)
        if (!name.empty() && FindCountry(&block, upper, name, parts))
            break;
    upper = UpperText(block);
    for (const std::string &slot : states) {
        bool found = false;
        for (size_t from = 0; from <= slot.size() && !found;) {
            size_t bar = slot.find('|', from);
            std::string spelling = slot.substr(from, bar == std::string::npos ? std::string::npos : bar - from);
            found = !spelling.empty() && FindState(&block, upper, spelling, parts);
            if (bar == std::string::npos)
                break;
            from = bar + 1;
        }
        if (found)
            break;
    }
    size_t start = 0;
    while (start < block.size() && (IsSeparator(block[start]) || IsSpace(block[start])))
        ++start;
    parts->street = block.substr(start);
    TrimEnd(&parts->street, true);
}

} // namespace convert
