// The split of an older address block into its country, state, city and
// street, by the country and state names of the language module.
//
// The names are upper-cased; a state's slot may hold several spellings
// separated by "|", tried in their order. Separators are comma, carriage
// return and line feed; spaces are blanks and tabs. A block that matches no
// country and no state is kept whole as the street.
#pragma once

#include <string>
#include <vector>

namespace convert {

struct AddressParts {
    std::string street, city, state, country;
    bool hasCountry = false, hasState = false;
};

// Upper-cases a code-page-1252 text (letters with accents too).
std::string UpperText(const std::string &text);
void SplitAddress(const std::string &block, const std::vector<std::string> &countries,
                  const std::vector<std::string> &states, AddressParts *parts);

} // namespace convert
