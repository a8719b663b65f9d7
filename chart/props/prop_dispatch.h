// The two property dispatchers of the current chart and what they, and every
// handler, use around a change: the handler table, repaint and refresh
// requests, the palette notices, and the undo and property-change hooks.
#pragma once

#include <cstdint>

#include "chart/host/undo.h"
#include "chart/props/prop_request.h"

// Fills the handler table; run once while the module starts (the table is
// also complete before, as constant data: a second call changes nothing).
void chInitPropHandlers(void);
// The handler of an id of groups 0xA0-0xCA, or null: never reads outside a
// group's members.
ChtPropHandler chPropHandlerFor(uint16_t id);

// Applies each request of the list (ended by id 0) to the current chart;
// every request gets its status. undo nonzero asks for undo recording, which
// happens only while the instance's undo setting is on. Returns 0.
int32_t chSetProperties(uint32_t designator, ChtPropRequest *requests, int32_t undo);
// Reads each request of the list from the current chart. Returns 0.
int32_t chGetProperties(uint32_t designator, ChtPropRequest *requests);

// The declared type of a property id (the type table), with the dispatcher's
// defaults for ids without one: 6 for 49, 0xA507, 0xAD04, 0xAD08, 0xBD06; 4
// for 0xBB01; 2 for all others.
uint32_t chPropValueType(uint16_t id);

// After a handler changed the chart: lay out again and repaint, tell the host
// the chart changed (code 65527) and count the change.
void chPropChartChanged(ChtInstance *chart);
// The host's view of the properties refreshed (code 65526); a registered
// properties palette asked to refresh (request 2 with the id).
void chPaletteRefresh(ChtInstance *chart, uint16_t id = 0);
// A registered properties palette told that one property changed (so it
// reads a refused or adjusted value again), unless the change came from one
// of its own requests (chart/host/palette_link.cpp).
void chPaletteNotify(ChtInstance *chart, uint16_t id);
// For the designator 255: the selection's outline rebuilt from the selected
// element. Other designators: nothing.
void chRefreshSelection(ChtInstance *chart, uint32_t designator);

// Undo groups and records: chart/host/undo.h.

// The property-change notice of a property changed without a request of its
// own (a chart style's settings), with the value read back
// (chart/model/script_notify.cpp).
void chNotifyPropertyChange(ChtInstance *chart, uint32_t designator, uint16_t id);
