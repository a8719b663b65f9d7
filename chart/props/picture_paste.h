// Pictures pasted from the clipboard into the chart's picture store for a
// bar series or the plot, and taken away again; the script methods and the
// properties that ask for either.
#pragma once

#include <cstdint>

#include "chart/core/instance.h"

// Takes the clipboard's bitmap as the picture of the series (null: of the
// plot): the object's old picture is deleted, a free slot of the store is
// reused (or one appended) and the object names it; a series shows it
// stacked, its units the major interval of its value axis. Without a
// bitmap on the clipboard (or memory for it) the chart reports error 9 and
// the object keeps its picture. 0, or 333 when memory ran out.
int32_t chPastePicture(ChtInstance *chart, ChtSeriesRecord *series);
// The series' (null: the plot's) picture named no more and its bytes freed;
// its slot stays, free for the next paste. 0, or 1 when the number named
// lies beyond the store.
int32_t chDeletePicture(ChtInstance *chart, ChtSeriesRecord *series);

// The picture number the series (null: the plot) names; 0 for none.
uint32_t chPictureNumberOf(ChtInstance *chart, const ChtSeriesRecord *series);

// The objects that take pictures: a series drawn as bars and the plot.
// The series of a designator (null for the plot); false for other objects.
bool chPictureTarget(ChtInstance *chart, uint32_t designator, ChtSeriesRecord **series);
