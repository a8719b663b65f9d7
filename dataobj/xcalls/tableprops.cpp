#include "dataobj/xcalls/tableprops.h"

#include "zvsqry01/xapi.h"

namespace dataobj {

bool TableProperty9Set(TableHandle *table) {
    int32_t value = 0;
    int32_t r = XGetTableProperty(table, kTablePropOemCharset, &value);
    return r == kDbNotOffered || (r == 0 && value == 1);
}

} // namespace dataobj
