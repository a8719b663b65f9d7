// Parameters of an SQL text (sql_parameters.h).
#include "sql_parameters.h"

#include "platform/base/collate.h"

namespace dbmotr {

namespace {

// Whole names, NUL bytes included: a name cut at a NUL would match a longer
// one and hand its value to the wrong place.
bool SameName(const std::string &a, const std::string &b) {
    return kst::CollateCompare(a.data(), a.size(), b.data(), b.size(), NORM_IGNORECASE) == 0;
}

} // namespace

uint32_t SqlParameters::Find(const std::string &name) const {
    for (size_t i = 0; i < params.size(); ++i) {
        if (SameName(params[i].name, name))
            return static_cast<uint32_t>(i + 1);
    }
    return 0;
}

void SqlParameters::Scan(const std::string &text) {
    size_t start = 0;
    for (;;) {
        const size_t open = text.find('?', start);
        if (open == std::string::npos)
            break;
        const size_t close = text.find('?', open + 1);
        if (close == std::string::npos)
            break; // an unmatched mark: the rest stays literal
        const std::string name = text.substr(open + 1, close - open - 1);
        uint32_t id = Find(name);
        if (id == 0) {
            params.push_back(ParamValue{name, std::string()});
            id = static_cast<uint32_t>(params.size());
        }
        parts.push_back(SqlPart{start, open, id});
        start = close + 1;
    }
    if (start < text.size())
        parts.push_back(SqlPart{start, 0, 0});
}

std::string SqlParameters::Substitute(const std::string &text) const {
    if (parts.empty())
        return text;
    std::string out;
    for (const SqlPart &p : parts) {
        if (p.start > text.size())
            break;
        if (p.paramId == 0) {
            out.append(text, p.start, std::string::npos);
            continue;
        }
        if (p.end < p.start || p.end > text.size())
            break;
        out.append(text, p.start, p.end - p.start);
        if (p.paramId <= params.size())
            out += params[p.paramId - 1].value;
    }
    return out;
}

std::string ParameterNameOf(const std::string &given) {
    std::string name = given;
    if (name.size() >= 2 && name.front() == '?' && name.find('?', 1) == name.size() - 1)
        name = name.substr(1, name.size() - 2);
    if (name.find('?') != std::string::npos)
        return std::string();
    return name;
}

} // namespace dbmotr
