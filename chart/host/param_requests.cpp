// The parametric requests (param_requests.h).
#include "chart/host/param_requests.h"

#include "chart/core/engine.h"
#include "chart/data/param_props.h"
#include "chart/host/edit_state.h"
#include "chart/host/menus.h"

int32_t chParamProperty(ChtInstance *chart, ChtParamPropertyRecord *record) {
    record->state = CHT_STATE_DONE;
    // Help, language texts, the edit state and the text walk.
    if (record->id >= CHT_PARAM_LANGUAGE_TEXT_FIRST && record->id <= CHT_PARAM_LANGUAGE_TEXT_LAST)
        return chParamLanguageText(record, chModule().host_language);
    switch (record->id) {
    case CHT_PARAM_HELP_INFO:
        return chHelpInfo(chart, record, chModule().host_language);
    case CHT_PARAM_EDIT_STATE:
        return chEditCommandState(chart, record);
    case CHT_PARAM_NEXT_TEXT:
        return chChartTextRequest(chart, record);
    default:
        break;
    }
    return chDataRequest(chart, record);
}

int32_t chParamPropertySet(ChtInstance *chart, ChtParamPropertyRecord *record) {
    return chDataRequestSet(chart, record);
}
