// The address section's conversion: the older fixed texts into the new
// address fields (the first address for an entry with a company, else the
// second), the address block split into street, city, state and country,
// the category registered, and the group keys that place the entry under
// the section's cut-out tabs.
//
// The new section's tabs are the address book's letter tabs, "A" to "Z",
// then "#" for the rest (its last tab): a text goes under the tab whose key
// starts it (case ignored), else under the last.
#include <cstring>

#include "book/convert/addrsplit.h"
#include "book/convert/convert_private.h"

namespace convert {
namespace {

constexpr uint32_t kFieldCategories = 2, kFieldForm = 6, kFieldFirst = 7, kFieldSurname = 8, kFieldTitle = 9,
                   kFieldJob = 10, kFieldCompany = 11, kFieldStreet = 12, kFieldCity = 13, kFieldState = 14,
                   kFieldPostcode = 15, kFieldCountry = 16;
constexpr uint32_t kSecondForm = 14; // the second address's fields lie this far on
constexpr uint32_t kKeyPostcode = 38, kKeyName = 39, kKeyCompany = 40, kKeyPostcodeTab = 41, kKeyCategories = 42;
constexpr uint32_t kMaxCategory = 128;
constexpr uint32_t kOldAddressBlock = 20, kOldCategory = 30;

// Older bytes and the first address's fields they go to (the second
// address: the field plus kSecondForm).
struct Mapping {
    uint32_t at, field;
};
constexpr Mapping kNames[] = {{10, kFieldTitle}, {12, kFieldFirst}, {14, kFieldSurname}, {18, kFieldCompany}};
constexpr Mapping kFormTexts[] = {{22, kFieldPostcode}, {24, 17}, {26, 18}, {28, 19}, {32, 23}, {36, 21}, {38, 22}};
constexpr uint32_t kOldJob = 16;

// The candidate fields of the two name keys, in order.
constexpr uint32_t AddressFields_LastNameSecondaries[] = {kFieldSurname, kFieldFirst, kFieldCompany, 0};
constexpr uint32_t AddressFields_CompanySecondaries[] = {kFieldCompany, kFieldSurname, kFieldFirst, 0};

// The letter tabs, in order; the last takes what no other does.
std::vector<std::string> Tabs() {
    std::vector<std::string> tabs;
    for (char c = 'A'; c <= 'Z'; ++c)
        tabs.emplace_back(1, c);
    tabs.emplace_back("#");
    return tabs;
}

// The key of the tab a text goes under.
std::string TabOf(const std::string &text) {
    std::vector<std::string> tabs = Tabs();
    if (text.empty())
        return tabs.back();
    for (const std::string &key : tabs)
        if (PlMatchText(key.c_str(), text.c_str(), static_cast<uint32_t>(key.size())) == 0)
            return key;
    return tabs.back();
}

std::string FieldText(MEMREC *entry, uint32_t field) {
    const auto *value = static_cast<const char *>(RsGetField(entry, field));
    int32_t size = RsGetFieldSize(entry, field);
    if (!value || size <= 0)
        return {};
    return std::string(value, strnlen(value, static_cast<size_t>(size)));
}

bool WriteNameKey(MEMREC *entry, const uint32_t *candidates, uint32_t keyField) {
    for (const uint32_t *c = candidates; *c; ++c) {
        std::string text = FieldText(entry, *c);
        std::string key = TabOf(text);
        if (!text.empty() || key != Tabs().back() || c[1] == 0)
            return RsSetField(entry, keyField, key.c_str(), -1) != 0;
    }
    return true;
}

bool WriteGroupKeys(MEMREC *entry, const std::vector<std::string> &categories, uint16_t form) {
    if (!WriteNameKey(entry, AddressFields_LastNameSecondaries, kKeyName) ||
        !WriteNameKey(entry, AddressFields_CompanySecondaries, kKeyCompany))
        return false;
    if (!categories.empty()) {
        std::string keys;
        for (const std::string &c : categories)
            keys += TabOf(c) + '\0';
        keys += '\0';
        if (!RsSetField(entry, kKeyCategories, keys.data(), static_cast<int32_t>(keys.size())))
            return false;
    }
    std::string postcode = FieldText(entry, kFieldPostcode + (form ? kSecondForm : 0));
    return RsSetField(entry, kKeyPostcode, postcode.c_str(), -1) &&
           RsSetField(entry, kKeyPostcodeTab, TabOf(postcode).c_str(), -1);
}

bool WriteIfAny(MEMREC *entry, uint32_t field, bool has, const std::string &text) {
    return !has || text.empty() || RsSetField(entry, field, text.c_str(), -1);
}

bool ConvertAddress(ConvertInfo &state, MEMTABLE *table, const OldRecord &old) {
    MEMREC *entry = RsNewRecord(table);
    if (!entry || entry == RS_FAILED_RECORD)
        return entry ? false : PlReportError(kErrFailed) != 0;
    bool ok = SetConfidential(entry, old);
    for (const Mapping &m : kNames)
        ok = ok && Alm10_to_Alm20_StringField(entry, m.field, old, m.at);
    uint16_t form = ok && FieldText(entry, kFieldCompany).empty() ? 1 : 0;
    uint32_t shift = form ? kSecondForm : 0;
    ok = ok && Alm10_to_Alm20_StringField(entry, kFieldJob + shift, old, kOldJob);
    std::string block;
    if (ok && old.Text(kOldAddressBlock, &block) && !block.empty()) {
        AddressParts parts;
        SplitAddress(block, state.countries, state.states, &parts);
        ok = WriteIfAny(entry, kFieldCountry + shift, parts.hasCountry, parts.country) &&
             WriteIfAny(entry, kFieldState + shift, parts.hasState, parts.state) &&
             WriteIfAny(entry, kFieldCity + shift, parts.hasState, parts.city) &&
             WriteIfAny(entry, kFieldStreet + shift, true, parts.street);
    }
    for (const Mapping &m : kFormTexts)
        ok = ok && Alm10_to_Alm20_StringField(entry, m.field + shift, old, m.at);
    if (ok && form)
        ok = RsSetField(entry, kFieldForm, &form, 1) != 0;
    std::vector<std::string> categories;
    std::string category;
    if (ok && old.Text(kOldCategory, &category) && !category.empty()) {
        if (category.size() > kMaxCategory)
            category.resize(kMaxCategory);
        std::string list = category + '\0' + '\0';
        ok = RsSetField(entry, kFieldCategories, list.data(), static_cast<int32_t>(list.size())) &&
             RegisterCategory(state, category);
        categories.push_back(category);
    }
    ok = ok && WriteGroupKeys(entry, categories, form) && ConverterCommitRecord(state, entry) &&
         HandleLinks(state, old, entry);
    RsReleaseRecord(entry, 0);
    return ok;
}

} // namespace

bool ConvertAddressSection(ConvertInfo &state, const char *name, OLDTABLE *older) {
    if (!state.creators.address(state.window, state.target, state.sections, name, &state.position))
        return false;
    MEMTABLE *table = OpenNewTable(state, name);
    if (!table)
        return false;
    bool ok = SectionLoop(state, older, table, ConvertAddress, true);
    RsCloseTable(table, 0);
    return ok;
}

} // namespace convert
