// The module-wide state of the extension: the first-call word, the module's
// own resource library and the language resource library.
#pragma once

#include <memory>
#include <vector>

#include "outside/zvoco30/zvoco30.h"

namespace zorva {

struct ModuleState {
    uint32_t first_call = 1; // non-zero until SOMInitModule made the classes
    HMODULE handle = nullptr;
    std::unique_ptr<IDynamicLibrary> module_library;
    IDynamicLibrary *language = nullptr;
    // Language libraries replaced by a later SetInternational: they stay
    // loaded until the module unloads.
    std::vector<std::unique_ptr<IDynamicLibrary>> languages;
    // The control a dialog's getADTMember found last: overwritten by the next
    // lookup, so its reader copies it out at once.
    SOMObject *member_holder = nullptr;
};

ModuleState &Module();

// The language resource library, or null.
inline IResourceLibrary *LanguageLibrary() { return Module().language; }

} // namespace zorva
