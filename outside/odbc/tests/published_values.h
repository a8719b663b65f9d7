// A declaration of the ODBC headers as a comparable record (odbc_names.inc):
// a constant's value, a type's size and signedness, or a function's type as
// the compiler names it (its parameter and result types).
#pragma once

#include <string>
#include <vector>

namespace odbckit {

struct Declaration {
    std::string name;
    long long value;
    std::string type;
};

// As unixODBC's headers declare them (published_values.cpp).
std::vector<Declaration> UnixOdbcDeclarations();

} // namespace odbckit
