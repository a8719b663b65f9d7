// The upper hooks (chart/core/upper_hooks.h) filled with the parts above
// the engine's foundation: run once when the module starts, and by tests
// that compile the engine's parts after they reset the module state.
#pragma once

void chInstallUpperHooks(void);
