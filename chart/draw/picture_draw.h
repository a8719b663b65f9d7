// Pictures drawn: the plot's background picture and bars drawn as pictures,
// stretched over the bar or stacked along it as copies that stand for a
// number of value units each. Drawing goes straight to the native context of
// the current chart's drawing context, inside a bracket that saves and
// restores its state.
//
// A series' picture settings live in its kept record body: the layout
// byte (1 stretched, 2 stacked copies of the picture units' length, 4
// stacked copies keeping the bitmap's proportions), the picture units
// (value units per copy) and the picture number.
#pragma once

#include <cstdint>

#include "chart/core/instance.h"

constexpr uint8_t CHT_PICTURE_STRETCHED = 1;
constexpr uint8_t CHT_PICTURE_ISO_STACKED = 2;
constexpr uint8_t CHT_PICTURE_STACKED = 4;

// Picture n stretched over a rectangle of the chart's coordinates; 0, or
// 333 when there is no memory for a metafile's bits. A missing picture, one
// without bytes and one whose bytes the platform cannot draw draw nothing.
int32_t chDrawPicture(uint32_t number, const ChtRect32 &rect);
// A bar of a series that shows a picture: stretched, or stacked.
int32_t chDrawSeriesPicture(const ChtRect32 &rect, const ChtSeriesRecord *series);
// The bar as stacked copies; 0, 333, or 777 when the host asks to stop.
int32_t chDrawStackedPicture(const ChtRect32 &rect, const ChtSeriesRecord *series);
// The length in the chart's coordinates that the series' picture units take
// on its value axis from a start value (from 1 on a logarithmic axis); at
// least 1.
int32_t chPictureUnitLength(double start, const ChtSeriesRecord *series, bool horizontal);
// Whether a bar of the series is drawn as its picture: a flat chart and a
// series that names a picture.
bool chBarShowsPicture(ChtInstance *chart, const ChtSeriesRecord *series);
