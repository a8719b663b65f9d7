// The two property dispatchers of the current chart and what they, and every
// handler, use around a change: the handler table, repaint and refresh
// requests, the palette notices, and the undo and property-change hooks.
#pragma once

#include <cstdint>

#include "chart/core/palette_requests.h"
#include "chart/model/undo.h"
#include "chart/model/prop_request.h"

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
// For the designator 255: the selection's outline rebuilt from the selected
// element. Other designators: nothing.
void chRefreshSelection(ChtInstance *chart, uint32_t designator);

// Undo groups and records: chart/host/undo.h.

// The property-change notice of a property changed without a request of its
// own (a chart style's settings), with the value read back.
void chNotifyPropertyChange(ChtInstance *chart, uint32_t designator, uint16_t id);

// The host's entries: one property record got or set for a designator
// through the dispatchers, each writing the record's state (undo nonzero
// asks for undo recording; chart/props/prop_entry.cpp), and the type code
// of a property id (low 11 bits), or -1 when no property has it
// (chart/props/prop_types.cpp).
int32_t chPropertyGet(ChtInstance *chart, ChtPropertyRecord *record, uint32_t designator);
int32_t chPropertySet(ChtInstance *chart, ChtPropertyRecord *record, uint32_t designator, int32_t undo);
int32_t chPropertyType(uint16_t id);

// A property's current value on the designator (a number, or a double when
// real) read through the get dispatcher and recorded as by
// chRecordPropertyUndo: 0, also when it cannot be read (nothing recorded),
// or 3.
int32_t chRecordCurrentValue(ChtInstance *chart, int32_t action, uint32_t designator, uint16_t id, bool real = false);
