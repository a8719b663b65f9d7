// Where the user is, in the document window's title: the document and view,
// the mode (a find request looks like a blank record otherwise), and the
// record shown with the size of the found set. While the status bar shows
// the mode and the record, the title keeps only what the panes do not say.
#include <cstdio>
#include <string>

#include "kestrane/dbcore/found_set.h"
#include "kestrane/dbcore/records/join_record.h"
#include "kestrane/formview/pagemetrics.h"
#include "kestrane/formview/recordview.h"
#include "kestrane/formview/viewdata.h"
#include "kestrane/res/kestrane_ids.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/resources.h"
#include "kestrane/viewsvc/docdata.h"
#include "platform/user/user.h"
#include "zvsqry01/join.h"

namespace {

// The title's texts: "%s" the mode; "%d" numbers.
std::string Text(int32_t id, const char *fallback) {
    std::string text = LoadTextString(id);
    return text.empty() ? fallback : text;
}

std::string Format(int32_t id, const char *fallback, int32_t a, int32_t b = 0) {
    char out[128];
    std::snprintf(out, sizeof out, Text(id, fallback).c_str(), a, b);
    return out;
}

// The record's number in its found set when the set lists its records (a
// look in memory, no record read); -1 otherwise. Kept as the shown number.
int32_t PlaceInListedSet(AJoinRecord *record) {
    AFoundSet *set = record ? record->foundSet : nullptr;
    const JoinRecordPartHead *part = record ? JoinRecordPart(record, ViewMainTable()) : nullptr;
    if (!set || !set->listed || !part || part->state != kPartLoaded)
        return -1;
    const int32_t at = FoundSetIndexOf(set, part->recordId);
    if (at < 0)
        return -1;
    if (DocumentData *d = Doc())
        d->shownRecordNumber = at + 1;
    return at + 1;
}

} // namespace

void ViewRecordCounts(int32_t *shown, int32_t *found, int32_t *tableCount) {
    *shown = *found = *tableCount = -1;
    DocumentData *d = Doc();
    if (!d || !View())
        return;
    // A document whose table names no file yet (File > New) has no
    // records: none found, none shown.
    const ATableDescriptor *t = d->join ? JoinGetTable(d->join, ViewMainTable()) : nullptr;
    if (t && !t->name[0]) {
        *shown = *found = 0;
        return;
    }
    AJoinRecord *current = CurrentRecord();
    GetFoundSetCount(current ? current->foundSet : static_cast<AFoundSet *>(d->foundSet), found, 0);
    *shown = d->shownRecordNumber == -1 ? PlaceInListedSet(current) : d->shownRecordNumber;
    // No record found: there is none to be at.
    if (*found == 0)
        *shown = 0;
    if (t && t->recordCount >= 0)
        *tableCount = t->recordCount;
}

namespace {

bool (*g_placeShownElsewhere)() = nullptr;

// part after text, with the separator when both say something.
std::string JoinedPlace(const std::string &text, const char *separator, const std::string &part) {
    return text.empty() ? part : text + separator + part;
}

// Where the user is; without the mode and the record number and counts
// (full false) only what the status panes do not say: a find request's
// number, a new record, the marked records.
std::string TitlePlaceText(bool full) {
    const DocumentData *d = Doc();
    const ViewData *v = View();
    if (!d || !v)
        return "";
    if (d->modeWord & kModeDesign)
        return full ? Text(IDS_MODE_DESIGN, "Design") : "";
    AJoinRecord *current = CurrentRecord();
    if (d->modeWord & kModeFind) {
        std::string text = full ? Text(IDS_MODE_FIND, "Find") : "";
        if (current && current->requestNumber > 0)
            text = JoinedPlace(text, " - ", Format(IDS_PLACE_REQUEST, "Request %d", current->requestNumber));
        return text;
    }
    std::string text = full ? Text(IDS_MODE_BROWSE, "Browse") : "";
    if (!IsFormView(v))
        return text; // a worksheet shows its rows itself
    int32_t n = -1, found = -1, tableCount = -1;
    ViewRecordCounts(&n, &found, &tableCount);
    if (!current || found == 0)
        return full ? JoinedPlace(text, " - ", Text(IDS_PLACE_NO_RECORDS, "No records")) : text;
    if (JoinRecordIsNew(current))
        text = JoinedPlace(text, " - ", Text(IDS_PLACE_NEW_RECORD, "New record"));
    else if (full && n > 0 && found > 0)
        text += " - " + Format(IDS_PLACE_RECORD_OF, "Record %d of %d", n, found);
    else if (full && n > 0)
        text += " - " + Format(IDS_PLACE_RECORD, "Record %d", n);
    // A found set smaller than the table: how many it holds of how many.
    if (full && tableCount >= 0 && found >= 0 && found < tableCount)
        text += " " + Format(IDS_PLACE_FOUND, "(found %d of %d)", found, tableCount);
    // A form shows one record: the marks are said here.
    if (d->markedRecords)
        if (const int32_t marked = CountMarkedRecords(); marked > 0)
            text = JoinedPlace(text, " ", Format(IDS_PLACE_MARKED, "(%d marked)", marked));
    return text;
}

} // namespace

std::string ViewPlaceText() { return TitlePlaceText(true); }

void SetViewPlaceShownElsewhere(bool (*shown)()) { g_placeShownElsewhere = shown; }

void RefreshViewTitle(HWND frame, HGLOBAL view) {
    if (!frame || !IsWindow(frame))
        return;
    std::string title = GetViewCaption(view, "", 1);
    const std::string place = TitlePlaceText(!(g_placeShownElsewhere && g_placeShownElsewhere()));
    if (!place.empty())
        title += " - " + place;
    char shown[512] = "";
    GetWindowTextA(frame, shown, sizeof shown);
    if (title != shown)
        SetWindowTextA(frame, title.c_str());
}
