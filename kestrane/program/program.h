// The program's assembly: connects the shell's windowed half to the view
// services (and, as they come, the later subsystems) by filling the hook
// tables. This is the one place where the shell meets the subsystems above
// it; main and the tests call it before the start.
#pragma once

void InstallProgramHooks();
// The stored finds as the action bar's named-find box asks them (part of
// the above).
void InstallNamedFindServices();
// The OLE server: its hooks, the view copies (ole_server_wiring.cpp).
void InstallOleServerWiring();
// The chart assistant as the chart host's and the chart view's.
void InstallChartAssistantWiring();
// Edit > Copy copies the view: a document outside design and find, no
// field focused, not a worksheet.
bool ViewCopyEnabled();
