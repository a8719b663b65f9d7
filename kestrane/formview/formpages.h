// The pages of the current form: showing one, inserting a page after the
// one shown and deleting the one shown. A form holds at most five pages
// (kViewPageMax); each page is an object table of the view, and a child
// container of the body belongs to the page its page number names.
#pragma once

#include <cstdint>

struct AJoin;
struct DesignObject;
struct ViewData;

// Page n of a view is available: every page of an ordinary view; in a
// form of several pages (view flags 0x0010 and 0x0100) a page within the
// page count, and, when page 1 holds a continued text, only the pages its
// text reaches (its control of that page holds text).
bool IsViewPageAvailable(ViewData *view, uint16_t n);
// Page n of a form whose pages must be ready before they are shown (view
// flags 0x0010 and 0x0100) is ready: false for any other view and for a
// page number of 6 or more.
bool CanShowViewPage(ViewData *view, uint16_t n);
// For the page tabs: page n (below 6) of a view with a continued text that
// is being edited or reaches that page.
bool PageHasText(ViewData *view, uint16_t n);
// The continued-text slots of ObjectServices(): pages found, selected,
// given objects, shown and edited.
void InstallContinuedTextServices();
// The consecutive available pages from page 1 (0: none).
uint16_t CountAvailablePages(ViewData *view);
// The first continued-text object of the view's page, or null.
DesignObject *FindContinuedTextObject(ViewData *view, uint16_t page);

// Shows page n of the current form (the page-change event follows). 1, or
// 0 when n is 0 or above the page count.
int GoToFormPage(uint16_t n);
// The page after or before the one shown; 0 at the last or first page
// (or when the next page is not available).
int GoToNextFormPage();
int GoToPreviousFormPage();
// A new empty page after the one shown, which it becomes. 0 when the form
// has five pages already (or there is no current form).
int InsertFormPage();
// Deletes the page shown, its objects and the containers on it; the page
// that takes its place (the one before when it was the last) is shown. A
// form never has fewer than one page. The current join.
AJoin *DeleteCurrentFormPage();
