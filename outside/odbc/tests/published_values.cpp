// The names of odbc_names.inc as unixODBC's headers declare them. This file
// sees only those headers; shim_test.cpp only ours.
#include <odbcinst.h>
#include <sql.h>
#include <sqlext.h>

#include <type_traits>
#include <typeinfo>

#include "outside/odbc/tests/published_values.h"

namespace odbckit {

std::vector<Declaration> UnixOdbcDeclarations() {
    return {
#define ODBC_VALUE(n) {#n, static_cast<long long>(n), ""},
#define ODBC_TYPE(t) {#t, static_cast<long long>(sizeof(t) * 2 + std::is_signed_v<t>), ""},
#define ODBC_PROC(f, proc) {#f, 0, typeid(decltype(&::f)).name()},
#include "outside/odbc/tests/odbc_names.inc"
#undef ODBC_VALUE
#undef ODBC_TYPE
#undef ODBC_PROC
    };
}

} // namespace odbckit
