#include "kestrane/shell/propatoms.h"

#include "kestrane/shell/appstate.h"
#include "platform/base/atom.h"

namespace {
ShellSettingsRecord g_settings{};
}

bool CreatePropertyAtoms() {
    ShellSettingsRecord record{};
    for (int k = 1; k <= kPropertyAtomCount; ++k) {
        ATOM atom = GlobalAddAtomA(MAKEINTATOM(k));
        if (atom == 0)
            return false;
        record.propertyAtoms[k - 1] = atom;
    }
    g_settings = record;
    AppState().settings = &g_settings;
    return true;
}

void DestroyPropertyAtoms() {
    if (AppState().settings == &g_settings)
        AppState().settings = nullptr;
    g_settings = ShellSettingsRecord{};
}

ATOM PropertyAtom(int entryIndex) {
    const ShellSettingsRecord *s = AppState().settings;
    if (!s || entryIndex < 0 || entryIndex >= kPropertyAtomCount)
        return 0;
    return s->propertyAtoms[entryIndex];
}

ATOM PropertyAtomByValue(int value) { return PropertyAtom(value - 1); }
