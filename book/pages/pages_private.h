// What the built-in section types share and nothing outside them needs.
#pragma once

#include "alm32b/section.h"

// What the types call in the shell above them: filled by the shell before it
// starts the built-in types (the book window's creation).
struct PagesHooks {
    // Binds a section to a descriptor (the shell's add-section step: the
    // per-section handlers and the divider before it), inside the caller's
    // state change.
    int32_t (*bindSection)(HWND window, PSECTIONINST section, PSECTIONTYPE type);
};
PagesHooks &PagesHookTable();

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

// Hands the section's name to the portability layer's error context.
void PagesErrorContext(PSECTIONINST s, uint32_t kind);

// The section an object of a page shows (its object data's section word).
inline PSECTIONINST PagesObjectSection(POBJECTDATA data) { return reinterpret_cast<PSECTIONINST>(data->owner17); }

// The fallback type's handlers.
int32_t CALLBACK Cronk_OnAddSection(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
BOOL CALLBACK CronkPaint(HWND window, HDC dc, POBJECTTREE node, POBJECTDATA data);

// ---- Picture pages of the covers and dividers ------------------------------------

// What a picture page adds when it opens (right: the right page).
typedef bool (*PAGESCONTENTPROC)(HWND window, PSECTIONINST section, bool right);

// The page handlers a cover or divider registers when its section opens
// (event 5430 for the context's section): until 5431, the open handlers of
// both pages ahead of the others and the header and footer answer (result
// -1: none; the chain goes on unless endHeaderChain).
struct PagesPictureType {
    PUMPEVENTPROC openLeft, openRight;
    PUMPEVENTPROC header; // null: the type answers no header or footer question
};
int32_t PagesOpenSection(PEVENTPARMBLOCK block, PSTATICEVENTDATA data, const PagesPictureType &type);
int32_t PagesHeaderFooter(PEVENTPARMBLOCK block, PSTATICEVENTDATA data, bool endChain);

// The picture flags of a cover's or divider's page (field 16 or 17); 0 when
// the record has none.
uint32_t PagesPictureFlags(MEMREC *record, uint32_t field);

// Opens a page of the context's section (lParam: the page request): empties
// the client container and what an earlier open left, hides the page's
// dog-ear, registers the page's close until its close event and adds the
// content. 1 for another section's page, 2 done, 0 failure.
int32_t PagesOpenPicturePage(PEVENTPARMBLOCK block, PSTATICEVENTDATA data, bool right, PAGESCONTENTPROC content);
