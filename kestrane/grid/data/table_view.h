// The worksheet view that belongs to a view: the one its menus and charts
// open when the user asks for the records as a table.
#pragma once

#include "platform/base/types.h"

// The worksheet view named by the current view (made and named when there
// is none yet, over the fields the current view's grid shows, else every
// field). When the data cannot be used now, the first other view of the
// same table; without one, the user is told and null comes back. chartData
// is the chart data object of a chart view; chart views have none here and
// get null.
HGLOBAL GetOrCreateTableView(void *chartData);
