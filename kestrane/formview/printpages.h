// Printing the pages of a form view: each chosen record on each chosen
// form page, painted with the same object walk as the screen into the
// printer's device context, which the print job (viewsvc/print.h) has made
// the view's drawing context.
#pragma once

#include <cstdint>

// from, to: record numbers of the found set (swapped when given in reverse;
// both 0: the current record only); firstPage..lastPage: the form pages;
// copies: each page that many times in a row. 1 when printing stopped (a
// cancel, or a page the printer refused), else 0. A report prints its
// pages; a label view prints the whole found set, one label cell per record
// across the sheet's columns and down its rows (across first when the view
// fills across), a new sheet when one is full (record range and copies do
// not apply to labels yet).
int PrintViewPages(int32_t from, int32_t to, uint16_t firstPage, uint16_t lastPage, int32_t copies);
