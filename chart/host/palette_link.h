// The properties palette link: the chart registered with the palette (the
// "INFO" interface's request entry, the host's or the engine's own object
// over the chart user-interface library), the requests the engine sends it,
// the client callback that answers the palette's requests, and the close
// timer that delays the unregistration at LibClose.
//
// A chart is registered while its registration id is not -1. The requests
// and the refresh and change notices: chart/core/palette_requests.h.
#pragma once

#include <cstdint>

#include "chart/core/instance.h"
#include "chart/core/palette_requests.h"
#include "zvcher22/chart_palette.h"

// Registers the chart when it is not registered, then shows the palette
// (request 1 and, when that answers nonzero, request 2).
void chPaletteShow(ChtInstance *chart);
// Registers the chart when it is not registered (nothing shown).
void chPaletteEnsureRegistered(ChtInstance *chart);
// Request 3 and, when that answers nonzero, request 4.
void chPaletteHide(ChtInstance *chart);
// The close timer's exported procedure (chart/host/lib_entries.cpp): the
// timer message unregisters the chart the timer waited for.
KST_API uint32_t chCloseOpenTimerProc(uint32_t window, uint32_t message, uintptr_t timer, uint32_t time);
// LibOpen in mode 0: a pending close timer is killed, the registration of
// the chart it waited for kept.
void chPaletteKillCloseTimer(void);
// The client callback the palette calls: 1, or 0 for a help request
// without a help file.
int32_t chPaletteCallback(uintptr_t link, int32_t request, intptr_t argument);
// The style dialog's callback: the requests of the palette page a style
// dialog hosts, for a link block of marker 200 (others are left alone): 1
// the dialog closed (WM_CLOSE to the chart's dialog window), 4 help, 5 and
// 6 a property of the chart itself read or set, 8 reset, 9 the style files
// (UTF-16 texts one after another, an empty one last) put into the
// dialog's style list. Always 1.
constexpr uint32_t CHT_STYLE_PAGE_MARKER = 200;
constexpr uint32_t CHT_PALETTE_STYLE_NAME_BYTES = 260;
KST_API int32_t chStyleDialogPaletteCallback(uintptr_t link, int32_t request, intptr_t argument);
// The link block a style dialog hands the palette with its page: the
// chart's memory and host value, how to lock it, marker 200; in moveable
// global memory (its handle value, 0 when it cannot be made), the caller's
// to free.
KST_API uintptr_t chMakeStylePageBlock(ChtInstance *chart);

// The option list of the font size (1281) or face name (1282) property
// into the property's buffer; the state written (2, or 7 with the size
// needed when the buffer is too small). False for other properties.
bool chPaletteOptionList(ChtInstance *chart, ChtPaletteProperty *property);

// The chart's palette registration ended: delayed by the close timer when
// delayed is nonzero; a null chart is the timer firing.
void chPaletteUnregister(ChtInstance *chart, int32_t delayed);
