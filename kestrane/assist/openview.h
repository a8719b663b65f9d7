// The entry of the assistants: a new view of a kind made by the kind's
// assistant, and the document switched to it.
#pragma once

#include <cstdint>

struct AJoin;

// Runs the assistant of kind (view kind code) for join (null: the current
// join). True only when the user pressed Done and the view was made; on
// Cancel nothing of the document changes and the main frame's cancel
// marker is set. Kinds without an assistant here answer false at once.
// A missing description resource is reported and changes nothing.
bool OpenViewOfKind(AJoin *join, uint16_t kind);

// Registers the assistants' window classes and fills the view windows' New
// View hook.
void InstallAssistants();
