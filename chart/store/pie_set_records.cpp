// The pie set's records (pie_set_records.h).
#include "chart/store/pie_set_records.h"

ChtPieSet *chPieSetOf(const ChtInstance *chart) {
    return chart ? static_cast<ChtPieSet *>(chart->pie_settings) : nullptr;
}

void chPieSetTextStyles(ChtInstance *chart, ChtPieSet *set) {
    if (!chart || !set)
        return;
    const ChtAxisStyles &x = chart->axes[0].styles;
    set->title_styles[0] = set->title_styles[1] = x.label_text;
    set->label_styles[0] = set->label_styles[1] = set->label_styles[2] = x.subtitle_text;
}
