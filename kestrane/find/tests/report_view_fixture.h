// A report view over a found set, current (with its document and join)
// while the object lives: its body bodyHeight units high, one page of that
// height; the page cache and the shown record go with it.
#pragma once

#include "kestrane/dbcore/records/join_record.h"
#include "kestrane/objects/page_cache.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/viewsvc/docdata.h"

namespace report_test {

struct ReportViewScope {
    ReportViewScope(PanelContainer *root, AFoundSet *set, AJoin *join, int32_t bodyHeight) {
        view.viewFlags = kViewKindReport;
        view.rootContainer = root;
        view.bodyRect = RECT{0, 0, 1000, bodyHeight};
        view.areaRect[1] = RECT{0, bodyHeight, 1000, bodyHeight};
        doc.foundSet = set;
        AppStateBlock &st = AppState();
        savedJoin = st.currentJoin;
        st.currentJoin = join;
        st.currentViewData = &view;
        st.currentDocumentData = &doc;
    }
    ~ReportViewScope() {
        DiscardRecordCache(&doc);
        FreeIfSet(static_cast<AJoinRecord *>(doc.editState.record));
        AppStateBlock &st = AppState();
        st.currentViewData = nullptr;
        st.currentDocumentData = nullptr;
        st.currentJoin = savedJoin;
    }
    ReportViewScope(const ReportViewScope &) = delete;
    ReportViewScope &operator=(const ReportViewScope &) = delete;
    ViewData view{};
    DocumentData doc{};
    void *savedJoin = nullptr;
};

} // namespace report_test
