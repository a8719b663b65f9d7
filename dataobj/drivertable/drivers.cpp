// The driver table, the vector area, loading a plug-in driver on first use,
// and what a driver offers (XIsSupported).
#include "dataobj/drivertable/drivers.h"

#include <cstring>
#include <string>

#include "dataobj/drivertable/module_dir.h"
#include "zvsqry01/dbplugin.h"
#include "platform/base/error.h"
#include "platform/kernel/module.h"
#include "zvsqry01/xapi.h"

namespace dataobj {

bool DriverKind(int32_t driver, uint32_t *kind) {
    LibraryState &s = State();
    if (driver < 0 || static_cast<size_t>(driver) >= s.drivers.size())
        return false;
    *kind = s.drivers[driver].kind;
    return true;
}

const DriverVector *VectorAt(uint32_t vectorIndex) {
    LibraryState &s = State();
    if (vectorIndex >= s.vectors.size())
        return nullptr;
    return &s.vectors[vectorIndex]->entries;
}

uint32_t NewVectorRecord() {
    LibraryState &s = State();
    s.vectors.push_back(std::make_unique<VectorRecord>());
    return static_cast<uint32_t>(s.vectors.size() - 1);
}

DriverVector &VectorRecordAt(uint32_t vectorIndex) { return State().vectors[vectorIndex]->entries; }

void SetCapabilityBits(DriverInfo *info, const DriverVector &vector) {
    void *const *entries = reinterpret_cast<void *const *>(&vector);
    std::memset(info->capabilities, 0, sizeof info->capabilities);
    for (unsigned i = 0; i < kDriverSlotCount; ++i)
        if (entries[i] != nullptr)
            info->capabilities[i / 8] |= static_cast<uint8_t>(0x80u >> (i % 8));
}

namespace {

// Collects a module's entry points: GetFuncVec when exported (never the
// names then), else each entry by its name.
void FillDriverVector(HMODULE module, DriverVector *vector) {
    auto getFuncVec = reinterpret_cast<GetFuncVecFn>(GetProcAddress(module, "GetFuncVec"));
    if (getFuncVec != nullptr) {
        const DriverVector *v = getFuncVec();
        if (v != nullptr)
            *vector = *v;
        return;
    }
    void **entries = reinterpret_cast<void **>(vector);
    for (unsigned i = 0; i < kDriverSlotCount; ++i)
        entries[i] =
            kDriverEntryNames[i] ? reinterpret_cast<void *>(GetProcAddress(module, kDriverEntryNames[i])) : nullptr;
}

} // namespace

int32_t LoadDriver(int32_t driver) {
    LibraryState &s = State();
    if (driver < 0 || static_cast<size_t>(driver) >= s.drivers.size())
        return kDbNotOffered;
    if (s.drivers[driver].moduleName[0] == 0) {
        uint32_t first = s.drivers[driver].module;
        if (first >= s.drivers.size() || first == static_cast<uint32_t>(driver))
            return kDbLoadFailed;
        driver = static_cast<int32_t>(first);
    }
    ProgramDirScope inProgramDir;
    HMODULE module = LoadLibraryA(s.drivers[driver].moduleName);
    if (!module) {
        DWORD e = GetLastError();
        return e == ERROR_NOT_ENOUGH_MEMORY || e == ERROR_OUTOFMEMORY ? kDbNoMemory : kDbLoadFailed;
    }
    auto fail = [&](int32_t code) {
        FreeLibrary(module);
        s.drivers[driver].module = 0;
        return code;
    };
    auto dbInfo = reinterpret_cast<DBInfoFn>(GetProcAddress(module, "DBInfo"));
    if (dbInfo == nullptr)
        return fail(kDbLoadFailed);
    int32_t count = 1;
    int32_t r = dbInfo(nullptr, s.resourceLibrary, &s.host, 1, &count, s.language);
    if (r != 0)
        return fail(r);
    uint32_t index = NewVectorRecord();
    DriverVector &vector = VectorRecordAt(index);
    FillDriverVector(module, &vector);
    if (vector.InitDB != nullptr) {
        r = vector.InitDB();
        if (r != 0)
            return fail(r);
    }
    s.drivers[driver].module = module.Value();
    for (size_t i = static_cast<size_t>(driver); i < s.drivers.size(); ++i) {
        if (i != static_cast<size_t>(driver) && s.drivers[i].moduleName[0] != 0)
            break;
        s.drivers[i].vectorIndex = index;
        s.drivers[i].openCount = 0;
        SetCapabilityBits(&s.drivers[i], vector);
    }
    return 0;
}

int32_t FindDriverByKind(uint32_t kind, int32_t *driver) {
    LibraryState &s = State();
    for (size_t i = 0; i < s.drivers.size(); ++i)
        if (s.drivers[i].kind == kind) {
            *driver = static_cast<int32_t>(i);
            return 0;
        }
    *driver = static_cast<int32_t>(s.drivers.size());
    return -1;
}

int32_t DriverVectorFor(int32_t driver, bool load, const DriverVector **vector) {
    LibraryState &s = State();
    if (driver < 0 || static_cast<size_t>(driver) >= s.drivers.size())
        return kDbNotOffered;
    if (s.drivers[driver].vectorIndex == kDriverNotLoaded) {
        if (!load)
            return kDbNotOffered;
        int32_t r = LoadDriver(driver);
        if (r != 0)
            return r;
    }
    *vector = VectorAt(s.drivers[driver].vectorIndex);
    return *vector ? 0 : kDbNotOffered;
}

namespace {
std::unique_ptr<char[]> CopyText(const char *text) {
    if (text == nullptr || text[0] == 0)
        return nullptr;
    size_t n = strnlen(text, 255);
    auto copy = std::make_unique<char[]>(n + 1);
    std::memcpy(copy.get(), text, n);
    copy[n] = 0;
    return copy;
}
} // namespace

void AdoptDriverTexts(size_t entry) {
    LibraryState &s = State();
    DriverInfo &d = s.drivers[entry];
    DriverTexts &t = s.driverTexts[entry];
    t.extensionsInline = d.extensionList == d.inlineExtension ||
                         (d.extensionList && std::memchr(d.inlineExtension, 0, sizeof d.inlineExtension) &&
                          std::strcmp(d.extensionList, d.inlineExtension) == 0);
    if (t.extensionsInline)
        t.extensions.reset();
    else
        t.extensions = CopyText(d.extensionList);
    t.second = CopyText(d.secondText);
    t.third = CopyText(d.thirdText);
    RepointTexts();
}

void RepointTexts() {
    LibraryState &s = State();
    for (size_t i = 0; i < s.drivers.size(); ++i) {
        DriverInfo &d = s.drivers[i];
        DriverTexts &t = s.driverTexts[i];
        d.extensionList = t.extensionsInline ? d.inlineExtension : t.extensions.get();
        d.secondText = t.second.get();
        d.thirdText = t.third.get();
    }
}

void GrowDriverTable(size_t n) {
    LibraryState &s = State();
    s.drivers.resize(s.drivers.size() + n);
    s.driverTexts.resize(s.drivers.size());
    RepointTexts();
}

void DropDriverEntries(size_t from) {
    LibraryState &s = State();
    if (from < s.drivers.size()) {
        s.drivers.resize(from);
        s.driverTexts.resize(from);
    }
    RepointTexts();
}

} // namespace dataobj

using namespace dataobj;

// Whether the driver offers an entry (capability = slot number); a driver
// without table structures offers none of the structure changes.
KST_API int32_t XIsSupported(int32_t driver, int32_t capability) {
    const DriverVector *v = nullptr;
    if (DriverVectorFor(driver, true, &v) != 0)
        return 0;
    const DriverInfo &d = State().drivers[driver];
    if (d.kind == kDriverKindNoStructure &&
        (capability == kSlotAlterTable || capability == kSlotCreateTable || capability == kSlotDeleteTable))
        return 0;
    if (capability < 0 || capability >= 8 * kDriverCapabilityBytes)
        return 0;
    return d.capabilities[capability / 8] & (0x80u >> (capability % 8));
}
