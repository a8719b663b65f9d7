// The split of older address blocks into country, state, city and street.
#include <gtest/gtest.h>

#include "book/convert/addrsplit.h"

namespace {

using convert::AddressParts;
using convert::SplitAddress;

const std::vector<std::string> kCountries = {"USA", "CANADA", "GERMANY"};
const std::vector<std::string> kStates = {"CALIFORNIA|CA", "ILLINOIS|IL", "NEW YORK|NY"};

struct Case {
    const char *block, *street, *city, *state, *country;
};

TEST(AddressSplit, SplitsByCountryAndStateNames) {
    const Case cases[] = {
        {"12 Main St, Springfield, IL", "12 Main St", "Springfield", "IL", ""},
        {"12 Main St\r\nSpringfield, IL\r\nUSA", "12 Main St", "Springfield", "IL", "USA"},
        // A country is matched in any case and keeps the block's letters.
        {"5 Elm Road, Toronto, Canada", "5 Elm Road, Toronto", "", "", "Canada"},
        // A country followed by more letters of its word is not taken.
        {"1 Usable Lane, Canadaville", "1 Usable Lane, Canadaville", "", "", ""},
        // Nothing matches: the block is the street.
        {"Somewhere 7", "Somewhere 7", "", "", ""},
        {"9 Pine, Albany, New York.", "9 Pine", "Albany", "New York.", ""},
        {"", "", "", "", ""},
    };
    for (const Case &c : cases) {
        AddressParts parts;
        SplitAddress(c.block, kCountries, kStates, &parts);
        EXPECT_EQ(parts.street, c.street) << c.block;
        EXPECT_EQ(parts.city, c.city) << c.block;
        EXPECT_EQ(parts.state, c.state) << c.block;
        EXPECT_EQ(parts.country, c.country) << c.block;
    }
}

TEST(AddressSplit, UpperCasesAccentedLetters) {
    EXPECT_EQ(convert::UpperText("stra\xdf"
                                 "e \xe9t\xe9"),
              "STRA\xdf"
              "E \xc9T\xc9");
}

} // namespace
