#include "dataobj/core/tableprops.h"

#include "zvsqry01/xapi.h"

namespace dataobj {

bool TableProperty9Set(TableHandle *table) {
    constexpr int32_t kPropertyOemNames = 9;
    int32_t value = 0;
    int32_t r = XGetTableProperty(table, kPropertyOemNames, &value);
    return r == kDbNotOffered || (r == 0 && value == 1);
}

} // namespace dataobj
