// A number's plain text with its field's declared decimals.
#include "kestrane/viewsvc/numbertext.h"

#include <cstring>
#include <string>

#include "kstrexpr/kstrexpr.h"
#include "zvsqry01/join.h"

void ShowFieldDecimals(AJoin *join, char *text, size_t room, FieldID field) {
    const AFieldEntry *e = join ? JoinGetField(join, field) : nullptr;
    if (!text || !e || e->desc.type != kFieldNumber || e->desc.decimals <= 0 || !*text || std::strpbrk(text, "eE"))
        return;
    char half[8] = "";
    doubletoa(0.5, sizeof half - 1, half);
    const char separator = half[0] == '0' && half[1] ? half[1] : '.';
    std::string s = text;
    size_t at = s.find(separator);
    if (at == std::string::npos) {
        s += separator;
        at = s.size() - 1;
    }
    const size_t have = s.size() - at - 1;
    if (have < size_t(e->desc.decimals))
        s.append(size_t(e->desc.decimals) - have, '0');
    if (s.size() < room)
        std::memcpy(text, s.c_str(), s.size() + 1);
}
