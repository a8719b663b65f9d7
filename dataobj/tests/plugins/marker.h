// Leaves a line in "loads.log" in the program directory: the tests see from
// it which modules were loaded.
#pragma once

void LeaveLoadMarker(const char *moduleName);
