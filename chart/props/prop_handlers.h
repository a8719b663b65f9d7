// Every property handler the dispatchers reach: the handler table's entries
// (ChtPropHandler, chart/props/prop_request.h), the pie pair, the element
// style pair and the selection's font setter, and the dispatchers' own
// switches that decide what no handler took. Handlers not built yet decline
// (chart/props/prop_pending.cpp).
#pragma once

#include <cstdint>

#include "chart/model/prop_request.h"

// Chart type and chart-level properties (groups 0xA0, 0xA2 0x00, 0xA5, 0xB2 0x00).
ChtPropStatus chPropChartType(ChtInstance *chart, uint32_t designator, ChtPropRequest *request, int32_t undo,
                              int32_t reading);
ChtPropStatus chPropChartOrientation(ChtInstance *chart, uint32_t designator, ChtPropRequest *request, int32_t undo,
                                     int32_t reading);
ChtPropStatus chPropChartFlags(ChtInstance *chart, uint32_t designator, ChtPropRequest *request, int32_t undo,
                               int32_t reading);
ChtPropStatus chPropLinkUpdate(ChtInstance *chart, uint32_t designator, ChtPropRequest *request, int32_t undo,
                               int32_t reading);
ChtPropStatus chPropSeparateX(ChtInstance *chart, uint32_t designator, ChtPropRequest *request, int32_t undo,
                              int32_t reading);
ChtPropStatus chPropStackedTotalsAngle(ChtInstance *chart, uint32_t designator, ChtPropRequest *request, int32_t undo,
                                       int32_t reading);
ChtPropStatus chPropChartStyle(ChtInstance *chart, uint32_t designator, ChtPropRequest *request, int32_t undo,
                               int32_t reading);
ChtPropStatus chPropSelectionName(ChtInstance *chart, uint32_t designator, ChtPropRequest *request, int32_t undo,
                                  int32_t reading);
ChtPropStatus chPropPreset(ChtInstance *chart, uint32_t designator, ChtPropRequest *request, int32_t undo,
                           int32_t reading); // chart/props/presets.cpp
ChtPropStatus chPropStyleGallery(ChtInstance *chart, uint32_t designator, ChtPropRequest *request, int32_t undo,
                                 int32_t reading);

// Series, object index, boxes, 3D, radar, pictures, tables, series sources
// and parsing.
ChtPropStatus chPropObjectIndex(ChtInstance *chart, uint32_t designator, ChtPropRequest *request, int32_t undo,
                                int32_t reading);
ChtPropStatus chPropSeries(ChtInstance *chart, uint32_t designator, ChtPropRequest *request, int32_t undo,
                           int32_t reading);
ChtPropStatus chPropBoxFlags(ChtInstance *chart, uint32_t designator, ChtPropRequest *request, int32_t undo,
                             int32_t reading);
ChtPropStatus chPropThreeD(ChtInstance *chart, uint32_t designator, ChtPropRequest *request, int32_t undo,
                           int32_t reading);
ChtPropStatus chPropRadar(ChtInstance *chart, uint32_t designator, ChtPropRequest *request, int32_t undo,
                          int32_t reading);
ChtPropStatus chPropPicture(ChtInstance *chart, uint32_t designator, ChtPropRequest *request, int32_t undo,
                            int32_t reading);
ChtPropStatus chPropTableGrid(ChtInstance *chart, uint32_t designator, ChtPropRequest *request, int32_t undo,
                              int32_t reading);
ChtPropStatus chPropSeriesSource(ChtInstance *chart, uint32_t designator, ChtPropRequest *request, int32_t undo,
                                 int32_t reading);
ChtPropStatus chPropSeriesParse(ChtInstance *chart, uint32_t designator, ChtPropRequest *request, int32_t undo,
                                int32_t reading);

// Axis scales, tick labels and marks, gridlines, axis titles, title placement.
ChtPropStatus chPropScaleType(ChtInstance *chart, uint32_t designator, ChtPropRequest *request, int32_t undo,
                              int32_t reading);
ChtPropStatus chPropCrossPoint(ChtInstance *chart, uint32_t designator, ChtPropRequest *request, int32_t undo,
                               int32_t reading);
ChtPropStatus chPropScaleAscending(ChtInstance *chart, uint32_t designator, ChtPropRequest *request, int32_t undo,
                                   int32_t reading);
ChtPropStatus chPropScaleExponent(ChtInstance *chart, uint32_t designator, ChtPropRequest *request, int32_t undo,
                                  int32_t reading);
ChtPropStatus chPropScaleLimits(ChtInstance *chart, uint32_t designator, ChtPropRequest *request, int32_t undo,
                                int32_t reading);
ChtPropStatus chPropScaleUnits(ChtInstance *chart, uint32_t designator, ChtPropRequest *request, int32_t undo,
                               int32_t reading);
ChtPropStatus chPropTickLabelWidth(ChtInstance *chart, uint32_t designator, ChtPropRequest *request, int32_t undo,
                                   int32_t reading);
ChtPropStatus chPropTickLabels(ChtInstance *chart, uint32_t designator, ChtPropRequest *request, int32_t undo,
                               int32_t reading);
ChtPropStatus chPropTickmarks(ChtInstance *chart, uint32_t designator, ChtPropRequest *request, int32_t undo,
                              int32_t reading);
ChtPropStatus chPropGridlines(ChtInstance *chart, uint32_t designator, ChtPropRequest *request, int32_t undo,
                              int32_t reading);
ChtPropStatus chPropAxisTitle(ChtInstance *chart, uint32_t designator, ChtPropRequest *request, int32_t undo,
                              int32_t reading);
ChtPropStatus chPropTitlePlacement(ChtInstance *chart, uint32_t designator, ChtPropRequest *request, int32_t undo,
                                   int32_t reading);

// Regression lines (group 0xB2 0x01-0x08).
ChtPropStatus chPropRegressionResult(ChtInstance *chart, uint32_t designator, ChtPropRequest *request, int32_t undo,
                                     int32_t reading);
ChtPropStatus chPropRegressionPoints(ChtInstance *chart, uint32_t designator, ChtPropRequest *request, int32_t undo,
                                     int32_t reading);
ChtPropStatus chPropRegressionRange(ChtInstance *chart, uint32_t designator, ChtPropRequest *request, int32_t undo,
                                    int32_t reading);
ChtPropStatus chPropRegressionNote(ChtInstance *chart, uint32_t designator, ChtPropRequest *request, int32_t undo,
                                   int32_t reading);

// Pie charts (kind 4): groups 0xA3, 0xA6, 0xAB, 0xC0, 0xC1, 0xC2 and, for the
// setter, Visible (0x4804). The setter adjusts the request's notify, record
// undo, modified and refresh flags (refresh: 1 refresh the host's view, 2 also
// re-check the selection).
ChtPropStatus chSetPieProperty(ChtInstance *chart, uint32_t designator, ChtPropRequest *request, int32_t undo,
                               ChtSetFlags *flags);
ChtPropStatus chGetPieProperty(ChtInstance *chart, uint32_t designator, ChtPropRequest *request);

// Element style: line, fill, font and frame (groups 3-6, 0x59A = font size).
// element_redraw: 1 when only the element needs repainting; refresh as in
// ChtSetFlags.
ChtPropStatus chSetStyleProperty(ChtInstance *chart, uint32_t designator, ChtPropRequest *request, int32_t undo,
                                 int32_t *element_redraw, int32_t *refresh);
ChtPropStatus chGetStyleProperty(ChtInstance *chart, uint32_t designator, ChtPropRequest *request);
// A font property (group 5, 0x59A) of the selection and its linked
// elements; sets flags->element_redraw and flags->refresh.
ChtPropStatus chSetSelectionFont(ChtInstance *chart, uint32_t designator, ChtPropRequest *request, int32_t undo,
                                 ChtSetFlags *flags);

// The dispatchers' own switches: what no handler took (component-level ids
// 1-50, Visible, Text, number format, position and size, rotation, state
// queries, declined class properties). An id the switch does not know
// answers CHT_PROP_NOT_MINE and sends nothing.
ChtPropStatus chSetOwnProperty(ChtInstance *chart, const ChtPropTarget *target, ChtPropRequest *request, int32_t undo,
                               ChtSetFlags *flags);
// The getter's switch: a number answer goes into *number and the dispatcher
// writes it as 16 bits, zero-extended; a case that wrote into the caller's
// buffer (or keeps the full value) sets *keep_value. *number starts as the
// request's value (a declining handler's number is kept).
ChtPropStatus chGetOwnProperty(ChtInstance *chart, const ChtPropTarget *target, ChtPropRequest *request,
                               int32_t *number, int32_t *keep_value);
