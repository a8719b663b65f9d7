// Built-in resource modules (fallback, see builtin_res.h).
#include "misc/builtin_res.h"

#include <cstring>
#include <map>

namespace kx {

namespace {

struct BuiltinString {
    uint32_t id;
    const char *text;
};

#include "misc/builtin_texts.inc"

constexpr uint32_t kHandleBase = 0x7E000000u;

struct Module {
    std::string name; // upper case, no directory
    std::map<uint32_t, std::string> strings;
    std::vector<BuiltinData> data;
};

std::string BaseNameUpper(const char *name) {
    const char *b = name;
    for (const char *p = name; *p; ++p)
        if (*p == '/' || *p == '\\')
            b = p + 1;
    std::string s(b);
    for (char &c : s)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 32);
    return s;
}

std::vector<Module> &Modules() {
    static std::vector<Module> modules = [] {
        std::vector<Module> m(1);
        m[0].name = "EXPRESEN.DLL";
        for (const BuiltinString &s : kEnglishStrings)
            m[0].strings[s.id] = s.text;
        BuiltinData info{10, 25110, {}};
        for (int32_t w : kEnglishInfo)
            for (int i = 0; i < 4; ++i)
                info.bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(w) >> (8 * i)));
        m[0].data.push_back(std::move(info));
        return m;
    }();
    return modules;
}

Module *Find(uint32_t h) {
    auto &m = Modules();
    if (h < kHandleBase || h - kHandleBase >= m.size())
        return nullptr;
    return &m[h - kHandleBase];
}

} // namespace

void BuiltinModuleRegister(const std::string &name, std::vector<std::pair<uint32_t, std::string>> strings,
                           std::vector<BuiltinData> data) {
    Module mod;
    mod.name = BaseNameUpper(name.c_str());
    for (auto &s : strings)
        mod.strings[s.first] = std::move(s.second);
    mod.data = std::move(data);
    for (Module &m : Modules())
        if (m.name == mod.name) {
            m = std::move(mod);
            return;
        }
    Modules().push_back(std::move(mod));
}

uint32_t BuiltinModuleOpen(const char *name) {
    if (!name)
        return 0;
    std::string n = BaseNameUpper(name);
    auto &m = Modules();
    for (size_t i = 0; i < m.size(); ++i)
        if (m[i].name == n)
            return kHandleBase + static_cast<uint32_t>(i);
    return 0;
}

const char *BuiltinModuleString(uint32_t module, uint32_t id) {
    Module *m = Find(module);
    if (!m)
        return nullptr;
    auto it = m->strings.find(id);
    return it == m->strings.end() ? nullptr : it->second.c_str();
}

const uint8_t *BuiltinModuleData(uint32_t module, uint32_t type, uint32_t id, uint32_t *size) {
    Module *m = Find(module);
    if (!m)
        return nullptr;
    for (const BuiltinData &d : m->data)
        if (d.type == type && d.id == id) {
            *size = static_cast<uint32_t>(d.bytes.size());
            return d.bytes.data();
        }
    return nullptr;
}

} // namespace kx
