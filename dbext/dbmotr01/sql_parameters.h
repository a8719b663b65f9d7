// Parameters of an SQL text: each written as its name between two question
// marks, everything else literal. The scan splits the text into parts, each
// ending where a parameter's opening mark stands, and collects the distinct
// names (compared ignoring case) in the order they first appear.
//
// No fixed capacities: names, values and the number of parameters and parts
// are bounded only by memory. An opening mark without a closing one ends the
// scan; the text from that mark on stays literal (the trailing part).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace dbmotr {

struct SqlPart {
    size_t start = 0;     // where the part's text begins
    size_t end = 0;       // the opening "?" of its parameter (trailing part: unused)
    uint32_t paramId = 0; // 1-based parameter, 0 for the trailing part
};

struct ParamValue {
    std::string name;
    std::string value;
};

struct SqlParameters {
    std::vector<ParamValue> params;
    std::vector<SqlPart> parts;

    void Clear() {
        params.clear();
        parts.clear();
    }
    // Scans text (the parameters found so far are kept and matched).
    void Scan(const std::string &text);
    // The 1-based number of the parameter named name (ignoring case), 0 if none.
    uint32_t Find(const std::string &name) const;
    // text with every parameter replaced by its value as it stands; text
    // itself when there are no parts.
    std::string Substitute(const std::string &text) const;
};

// A parameter name given by a script: a surrounding pair of "?" is taken off
// when the text starts with "?" and its next "?" is its last character. The
// name, or an empty text when one "?" still remains (no parameter's name
// holds one).
std::string ParameterNameOf(const std::string &given);

} // namespace dbmotr
