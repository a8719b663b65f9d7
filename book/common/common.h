// What the parts of the book share from book/common beyond the book's
// interface (include/alm32b/book.h): nothing here is exported.
#pragma once

#include <cstdint>
#include <string>

#include "platform/base/types.h"

// A string of the book's language module (g.hResources) as text; empty,
// with the error pending, when the module lacks it.
std::string BookLoadText(UINT id);

// The settings key of the user set-up ("Grief", "Cursor State"): the one
// the module's record names, else the product's own.
LPCSTR BookUserSetupKey();

// The device command that opens a wave file on the alias "wav1", for a file
// value from the settings or a book. The value is not ours: a path with
// spaces is stored in double quotes, which are taken off and put back
// around the whole path, so no part of the value can add words of its own
// to the command. A value with a quote or control character inside is
// refused (false). An empty value names no file, which the device refuses.
bool BookWaveOpenCommand(const std::string &stored, std::string *command);
// Plays a wave file value (as above) on "wav1", the completion notice to
// window; FALSE only when no command service is loaded (a file that cannot
// be opened plays nothing, TRUE).
BOOL BookPlayWave(HWND window, const std::string &file);

// The sound events (Bookmgr_PlaySound's numbers): an event's name (null past
// the last), the settings key of its sound file, and that file as stored
// (empty when none is set).
#define BOOK_SOUND_EVENTS 19u
LPCSTR BookSoundEventName(uint32_t index);
std::string BookSoundSchemeKey(uint32_t index);
std::string BookSoundFile(uint32_t index);
