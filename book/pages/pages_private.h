// What the built-in section types share and nothing outside them needs.
#pragma once

#include "alm32b/section.h"

// Binds a section to a descriptor (the shell's add-section step: the
// per-section handlers and the divider before it), inside the caller's
// state change.
int32_t ShellBindSection(HWND window, PSECTIONINST section, PSECTIONTYPE type);

// Registers one built-in type: allocates its zero-filled descriptor, lets
// fill set its words, and inside one state change registers what register
// asks (with the descriptor as context word 5), the purge ahead of the
// others, and appends the descriptor. A failure undoes the registrations
// and frees the descriptor.
typedef bool (*PAGESFILLPROC)(HWND window, PSECTIONTYPE type);
typedef bool (*PAGESREGISTERPROC)(HWND window, const STATICEVENTDATA *context);
int32_t PagesStartType(HWND window, PAGESFILLPROC fill, PAGESREGISTERPROC registerHandlers);

// A handler that answers "go on" and does nothing else.
int32_t CALLBACK PagesGoOn(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);

// The section an object of a page shows (its object data's section word).
inline PSECTIONINST PagesObjectSection(POBJECTDATA data) { return reinterpret_cast<PSECTIONINST>(data->owner17); }

// The fallback type's handlers.
int32_t CALLBACK Cronk_OnAddSection(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
BOOL CALLBACK CronkPaint(HWND window, HDC dc, POBJECTTREE node, POBJECTDATA data);
