// Report pages over the current document's found set: the record walker
// that moves the page cache's composite records (the document's found set,
// its summaries, the panels whose groups open or close at a record) and the
// page cache made with it.
#pragma once

#include "kestrane/objects/page_cache.h"

struct AJoinRecord;
struct DocumentData;

PageRecordWalker ReportPageWalker();
// The document's page cache over full composite records of the current
// join; null when none can be made.
PageCache *OpenReportPages(DocumentData *d);
