// Chart data from a grid view: a crosstab's axes as the lists of a chart.
#pragma once

class mmViewWin;
class AChartDataForm;

// The chart data of a crosstab view: its rows' and columns' grouping fields
// (outermost level first), the fields its summary levels summarise (at most
// 30 each) and, for each column summary, its kind (above 7: 62) and its
// heading (cut to 24 characters). Null for other views; the caller's.
AChartDataForm *BuildChartDataFromSelection(mmViewWin *view);
