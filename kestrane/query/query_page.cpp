// The shared parts of the query and find pages (see query_page.h).
#include "kestrane/query/query_page.h"

#include <cstring>

#include "kestrane/query/condition_page.h"
#include "kestrane/query/sql_names.h"
#include "kstrexpr/kstrexpr.h"

namespace {
constexpr int32_t kDriverFieldName = 1; // field property: the driver's name of the field
} // namespace

char *NewTextBlock(const std::string &text) {
    auto *block = static_cast<char *>(dallocGFixed(uint32_t(text.size() + 1)));
    if (block)
        std::memcpy(block, text.c_str(), text.size() + 1);
    return block;
}

void FreeTextBlock(void *text) {
    if (text)
        dfreeGFixed(text);
}

std::string SqlFieldName(AJoin *join, const std::string &displayName, FieldID field) {
    ATableDescriptor *table = join ? JoinGetTable(join, FieldTable(field)) : nullptr;
    if (!table)
        return displayName;
    std::string name = displayName;
    if (DriverHasProperty1(table))
        if (const AFieldEntry *entry = JoinGetField(join, field))
            MakeTableDriver(table)->RewriteText(kDriverFieldName, entry->driverFieldNumber, name);
    return SqlName(table, name.c_str());
}

std::string SheetPageText(ASheetPage *page, int32_t kind) {
    if (!page)
        return {};
    auto *text = static_cast<char *>(page->GetText(kind));
    std::string out = text ? text : "";
    page->FreeText(text);
    return out;
}
