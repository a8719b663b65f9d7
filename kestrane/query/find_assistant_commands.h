// The commands that open the find assistant, apart from the sheet itself
// (callers need not see its pages).
#pragma once

#include <cstdint>

// Command 4445: the assistant over the active view, performing at once.
int32_t FindAssistantCommand();
// Command 4414 of the view windows: a find the assistant made is changed
// on a copy in the assistant (2), another one as requests in find mode (1);
// 0 when refused.
int32_t EditViewFind();
// Gives the view windows' 4414 its way to the assistant.
void InstallFindAssistant();
