// The file-type lists of the file dialogs.
#include "kestrane/datadlg/filetypes.h"

#include <cstring>
#include <map>

#include "kestrane/datadlg/tablesource.h"
#include "kestrane/shell/messages.h"
#include "kestrane/shell/resources.h"
#include "kestrane/shell/settings.h"
#include "platform/base/lstr.h"
#include "zvsqry01/driverinfo.h"
#include "zvsqry01/xapi.h"

namespace {

constexpr uint32_t kTypeCodeServerCopy = 10;
constexpr uint32_t kTypeCodeNeverOffered = 16;
constexpr uint32_t kTypeCodeSpecial = 350;
constexpr uint32_t kTypeCodePartner = 206;
constexpr uint32_t kClassServer = 2;
constexpr uint32_t kTypesNamingOrCreating = 0x18000000u;
constexpr uint32_t kTypesServerCopyAllowed = 0x300000u;
constexpr int32_t kCapabilityCreate = 4;
constexpr int32_t kCapabilityName = 6;
constexpr int kAllFilesText = 256;
constexpr int kNameMax = 260;

// The driver's class word: the classes of file dialogs that offer it.
uint32_t ClassWord(const DriverInfo &d) { return d.hostWords[0]; }

std::string FilterText(const DriverInfo &d) {
    return std::string(reinterpret_cast<const char *>(d.filter),
                       strnlen(reinterpret_cast<const char *>(d.filter), sizeof d.filter));
}

// A filter text names a type only with its two separators.
bool HasTwoSeparators(const std::string &text) {
    if (text.empty())
        return false;
    const char sep = text.back();
    size_t n = 0;
    for (char c : text)
        n += c == sep;
    return n >= 2;
}

bool Offered(const DriverInfo *drivers, int32_t count, int32_t i, uint32_t flags, int32_t preselect) {
    const DriverInfo &d = drivers[i];
    if (d.kind == kTypeCodeNeverOffered || !DriverAcceptedForFlags(d, i, flags, preselect))
        return false;
    if (flags & kTypesNotServerClass) {
        bool partner = false;
        for (int32_t k = 0; k < count; ++k)
            partner = partner || drivers[k].kind == kTypeCodePartner;
        const bool special = d.kind == kTypeCodeSpecial && partner;
        if (!special && (ClassWord(d) == kClassServer || d.kind == kTypeCodeServerCopy))
            return false;
    }
    return true;
}

} // namespace

uint32_t DriverExclusionMark(const DriverInfo &driver) { return driver.hostWords[3]; }

bool DriverAcceptedForFlags(const DriverInfo &d, int32_t index, uint32_t flags, int32_t ownDriver) {
    if (!(flags & ClassWord(d)))
        return false;
    const bool namingOrCreating = (flags & kTypesNamingOrCreating) != 0;
    if (d.kind == kTypeCodeServerCopy &&
        (index == ownDriver || (namingOrCreating && !(flags & kTypesServerCopyAllowed))))
        return false;
    if (namingOrCreating && DriverExclusionMark(d) != 0)
        return false;
    if ((flags & kTypesCreate) && !XIsSupported(index, kCapabilityCreate))
        return false;
    return !(flags & kTypesName) || XIsSupported(index, kCapabilityName);
}

std::string GetDriverTypeName(const DriverInfo &driver) {
    std::string text = FilterText(driver);
    size_t cut = text.find(" (");
    if (cut == std::string::npos)
        cut = text.find('|');
    if (cut != std::string::npos)
        text.resize(cut);
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

int OrderFileTypes(const DriverInfo *drivers, int32_t driverCount, std::vector<int32_t> *order) {
    order->assign(size_t(driverCount > 0 ? driverCount : 0), 0);
    std::vector<int32_t> wished(order->size(), 0);
    std::vector<std::string> names(order->size());
    for (size_t i = 0; i < names.size(); ++i)
        names[i] = GetDriverTypeName(drivers[i]);
    char name[kNameMax + 1];
    int32_t value = 0;
    // The last value read for a name counts.
    for (int k = 0; EnumSettingValues(kSectionFileTypeOrder, k, name, sizeof name, &value) >= 0; ++k)
        for (size_t i = 0; i < names.size(); ++i)
            if (!names[i].empty() && lstrcmpiA(names[i].c_str(), name) == 0)
                wished[i] = value;
    std::vector<bool> hidden(order->size(), false);
    for (int k = 0; EnumSettingValues(kSectionHiddenFileTypes, k, name, sizeof name, &value) >= 0; ++k)
        for (size_t i = 0; i < names.size(); ++i)
            if (!names[i].empty() && lstrcmpiA(names[i].c_str(), name) == 0)
                hidden[i] = true;
    int32_t next = 0;
    for (int32_t v = 1; v <= driverCount; ++v)
        for (size_t i = 0; i < names.size(); ++i)
            if (!hidden[i] && wished[i] == v)
                (*order)[i] = next++;
    for (size_t i = 0; i < names.size(); ++i) {
        if (hidden[i])
            (*order)[i] = -1;
        else if (wished[i] < 1 || wished[i] > driverCount)
            (*order)[i] = next++;
    }
    return 1;
}

int32_t FindFileTypeEntry(const FileTypeEntry &entry, const std::vector<FileTypeEntry> &table) {
    for (size_t i = 0; i < table.size(); ++i)
        if (table[i].kind == entry.kind && table[i].data == entry.data)
            return int32_t(i);
    return -1;
}

int32_t BuildFileTypeFilter(uint32_t flags, const OwnFileKind *ownKinds, const DriverInfo *drivers, int32_t driverCount,
                            std::string *filter, std::vector<FileTypeEntry> *table, int32_t preselectDriver,
                            int32_t *separatorCount) {
    std::vector<FileTypeEntry> added;
    if (flags & kTypesAllFiles) {
        *filter += LoadTextString(kAllFilesText);
        added.push_back(FileTypeEntry{kTypeAllFiles, 0, 0});
    }
    int32_t preselectedOwn = -1, running = 0;
    const std::string plain = LoadTextString(162), script = LoadTextString(9583), mapping = LoadTextString(9584);
    for (uint32_t k = 0; ownKinds && ownKinds[k].filter; ++k) {
        const OwnFileKind &o = ownKinds[k];
        *filter += o.filter;
        const char *d = o.description ? o.description : "";
        if (plain == d) {
        } else if (script == d) {
            running += 1;
        } else if (mapping == d) {
            running += 2;
        } else {
            running = -1;
        }
        added.push_back(FileTypeEntry{kTypeOwnKind, k, running});
        if (o.isDefault == 1)
            preselectedOwn = int32_t(added.size());
    }
    std::vector<int32_t> order;
    OrderFileTypes(drivers, drivers ? driverCount : 0, &order);
    std::vector<int32_t> byPosition(order.size(), -1);
    for (size_t i = 0; i < order.size(); ++i)
        if (order[i] >= 0 && size_t(order[i]) < byPosition.size())
            byPosition[size_t(order[i])] = int32_t(i);
    const bool settingsDefault = !ownKinds || !ownKinds[0].filter || (flags & kTypesSettingsDefault);
    const int32_t defaultCode = ReadIniInt(kSettingDefaultFileType, kDefaultFileTypeCode);
    int32_t preselectedPosition = -1, settingsPosition = -1;
    for (int32_t i : byPosition) {
        if (i < 0 || !Offered(drivers, driverCount, i, flags, preselectDriver))
            continue;
        const std::string text = FilterText(drivers[i]);
        if (!HasTwoSeparators(text))
            continue;
        *filter += text;
        const uint8_t kind = drivers[i].kind == kTypeCodeServerCopy ? kTypeServerCopyDriver : kTypeDriver;
        added.push_back(FileTypeEntry{kind, uint32_t(i), 0});
        if (settingsDefault) {
            if (int32_t(drivers[i].kind) == defaultCode && settingsPosition < 0)
                settingsPosition = int32_t(added.size());
            if (i == preselectDriver)
                preselectedPosition = int32_t(added.size());
        }
    }
    int32_t index = preselectedPosition > 0    ? preselectedPosition
                    : settingsPosition > 0     ? settingsPosition
                    : preselectedOwn > 0       ? preselectedOwn
                    : (flags & kTypesAllFiles) ? 2
                                               : 1;
    if (index > int32_t(added.size()))
        index = added.empty() ? 1 : int32_t(added.size());
    // Each text ends with its separator: that character ends every part.
    int32_t separators = 0;
    if (!filter->empty()) {
        const char sep = filter->back();
        for (char &c : *filter)
            if (c == sep) {
                c = 0;
                ++separators;
            }
    }
    filter->push_back(0); // the list's closing NUL
    if (separatorCount)
        *separatorCount = separators;
    table->clear();
    table->push_back(FileTypeEntry{kTypeAllFiles, 0, 0});
    table->insert(table->end(), added.begin(), added.end());
    return index;
}
