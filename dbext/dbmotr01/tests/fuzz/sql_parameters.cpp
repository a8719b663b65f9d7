// The parameter scan of SQL texts over any text: it ends, every part lies in
// the text, and filling the parameters with their own names between marks
// gives the text back.
#include <cstddef>
#include <cstdint>
#include <string>

#include "dbext/dbmotr01/sql_parameters.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string text(reinterpret_cast<const char *>(data), size);
    dbmotr::SqlParameters p;
    p.Scan(text);
    for (const dbmotr::SqlPart &part : p.parts) {
        if (part.start > text.size() || (part.paramId && (part.end < part.start || part.end >= text.size())))
            __builtin_trap();
        if (part.paramId > p.params.size())
            __builtin_trap();
    }
    // Names compare ignoring case, so each place gets back the first spelling;
    // lengths stay as they were.
    for (dbmotr::ParamValue &v : p.params)
        v.value = "?" + v.name + "?";
    if (p.Substitute(text).size() != text.size())
        __builtin_trap();
    dbmotr::ParameterNameOf(text);
    return 0;
}
