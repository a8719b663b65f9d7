// The window-property atoms: 35 integer atoms 1..35 made at start-up and
// kept in the settings record of word 215, entry k - 1 holding atom k.
//
// Callers count in two ways; each says which it means:
//   PropertyAtom(entry)      by entry index 0..34 (entry 33 = atom 34)
//   PropertyAtomByValue(k)   by atom value 1..35
// Both answer 0 when the atoms have not been made (or the number is out of
// range); a caller then neither reads nor writes that property.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

// Makes the atoms and the settings record. False when an atom could not be
// made (the record is then not installed).
bool CreatePropertyAtoms();
void DestroyPropertyAtoms();

ATOM PropertyAtom(int entryIndex);
ATOM PropertyAtomByValue(int value);
