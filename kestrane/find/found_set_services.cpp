// The find subsystem's services to the record display (see
// found_set_services.h).
#include "kestrane/find/found_set_services.h"

#include <vector>

#include "kestrane/dbcore/found_set.h"
#include "kestrane/find/changed_records.h"
#include "kestrane/find/crosstab_services.h"
#include "kestrane/find/display_formats.h"
#include "kestrane/find/field_options.h"
#include "kestrane/find/field_values.h"
#include "kestrane/find/find_mode.h"
#include "kestrane/find/owner_refs.h"
#include "kestrane/find/stored_finds.h"
#include "kestrane/find/findsort_state.h"
#include "kestrane/find/perform_find.h"
#include "kestrane/find/record_cache.h"
#include "kestrane/find/report_pages.h"
#include "kestrane/find/panel_context.h"
#include "kestrane/objects/containers.h"
#include "kestrane/objects/hooks.h"
#include "kestrane/find/summary_compute.h"
#include "kestrane/find/summary_fields.h"
#include "kestrane/find/summary_plan.h"
#include "kestrane/find/value_lists.h"
#include "kestrane/formview/objtable.h"
#include "kestrane/formview/record_view_hooks.h"
#include "kestrane/formview/recordview.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/viewsvc/docdata.h"

bool CurrentViewSummarySource(SummaryPlanSource *source, std::vector<FieldID> *fields,
                              std::vector<SummaryFieldPlace> *places, CrosstabPlanLists *crosstab) {
    auto *d = Doc();
    auto *v = View();
    if (!v || !d || !d->foundSet || !d->join)
        return false;
    fields->clear();
    places->clear();
    if (ObjectTableDescriptor *t = CurrentObjectTable())
        for (uint16_t i = 1; i <= t->highestIndex; ++i)
            if (DesignObject *o = ObjectAt(i); o && o->proc)
                if (const auto field = FieldID(SendObjectMessage(o, ObjMsgFieldRef, kMsgQuery, 0)); field != 0) {
                    try {
                        fields->push_back(field);
                        places->push_back(SummaryFieldPlace{field, o->area.code, o->area.container});
                    } catch (...) {
                        return false;
                    }
                }
    if (crosstab && !CollectViewCrosstabPlans(d->join, fields, crosstab))
        return false;
    *source = SummaryPlanSource{};
    source->join = d->join;
    source->mainTable = ViewMainTable();
    source->root = static_cast<PanelContainer *>(v->rootContainer);
    source->fields = fields->data();
    source->fieldCount = fields->size();
    source->places = places->data();
    source->placeCount = places->size();
    source->findMode = d->modeWord & kModeFind;
    source->answerSortQuestion = d->modeWord & kModeNoMacroRecording;
    if (crosstab) {
        source->breakLists = crosstab->lists.data();
        source->breakListCount = crosstab->lists.size();
    }
    return true;
}

int RebuildFoundSet() {
    auto *d = Doc();
    auto *set = d ? static_cast<AFoundSet *>(d->foundSet) : nullptr;
    SummaryPlanSource source{};
    std::vector<FieldID> fields;
    std::vector<SummaryFieldPlace> places;
    CrosstabPlanLists crosstab;
    if (!set || !CurrentViewSummarySource(&source, &fields, &places, &crosstab))
        return 0;
    FindSortState *state = FindSortStateOf(set, true);
    if (!state)
        return 0;
    FreeRecordCaches(state); // made again, empty, on the next read
    const int built = RebuildSummaryPlan(state, source);
    // Summaries that one pass over the found set can compute are computed
    // now, in that pass (others as their records are shown).
    if (built && CanPrecomputeSummaries(set))
        ScanFoundSetForSummaries(set);
    return built;
}

int SyncFoundSetToView() {
    auto *d = Doc();
    auto *set = d ? static_cast<AFoundSet *>(d->foundSet) : nullptr;
    if (!set || !View() || set->mainTable != ViewMainTable())
        return 0;
    return RebuildFoundSet();
}

void InstallFindServices() {
    InstallRecordCaches();
    InstallDisplayFormatTable();
    InstallStoredFinds();
    InstallFieldValues();
    InstallChangedRecords();
    InstallFieldOptions();
    InstallValueListCursor();
    InstallOwnerRefStreams();
    // The bands of a report row stand in the order their groups nest.
    ObjectServices().comparePanelLevels = [](PanelContainer *container, uint16_t a, uint16_t b) {
        auto *d = Doc();
        return ComparePanelGroups(d ? static_cast<AFoundSet *>(d->foundSet) : nullptr, container,
                                  FindPanelEntry(container, a), container, FindPanelEntry(container, b));
    };
    RecordViewHooks &h = RecordViewServices();
    h.cachePosition = RecordCachePosition;
    h.cacheReload = [](AJoinRecord *record) { RecordCacheReload(record); };
    h.releaseCachedBefore = ReleaseCachedBefore;
    h.releaseCachedAfter = ReleaseCachedAfter;
    h.cacheKeepRecords = [](AJoinRecord *record, AJoinRecord *last, uint16_t table, bool release) {
        RecordCacheOnChange(record, last, table, release ? kCacheChangeRelease : 0);
    };
    h.discardRecordCache = [](DocumentData *d) { ResetRecordCaches(static_cast<AFoundSet *>(d->foundSet)); };
    h.rebuildFoundSet = [] { RebuildFoundSet(); };
    h.syncFoundSetToView = [] { SyncFoundSetToView(); };
    h.computeSummaries = ComputeSummaries;
    // A negative row index (the display's flags as a signed word) shows no
    // record of the main table's groups.
    h.needsSummaryPass = [](int32_t flags) {
        const DocumentData *d = Doc();
        return d && NeedsSummaryPass(static_cast<AFoundSet *>(d->foundSet), int16_t(flags));
    };
    h.makeSummaryField = [](uint32_t command, uint32_t field) -> uint32_t {
        return FindOrMakeSummaryField(static_cast<AJoin *>(AppState().currentJoin), command, FieldID(field), 0);
    };
    h.openReportPages = [] { return OpenReportPages(Doc()) != nullptr; };
    h.panelRecord = [](AJoinRecord *record, PanelContainer *container, uint16_t panel) -> AJoinRecord * {
        return container && panel < container->panelCount ? MakeWorkRecord(record, &container->panels[panel], container)
                                                          : nullptr;
    };
    h.freePanelRecord = FreeWorkRecord;
    InstallFindMode();
    InstallPerformFind();
}
