// The upper hooks filled (upper_hooks.h).
#include "chart/host/upper_hooks.h"

#include "chart/core/upper_hooks.h"
#include "chart/host/dialogs.h"
#include "chart/host/menus.h"
#include "chart/host/seam_model.h"
#include "chart/host/text_edit.h"
#include "chart/props/own_props.h"
#include "chart/props/prop_dispatch.h"

void chInstallUpperHooks(void) {
    ChtUpperHooks &h = chUpperHooks();
    h.property_get = &chPropertyGet;
    h.property_set = &chPropertySet;
    h.update_chart_menu = &chUpdateChartMenu;
    h.commit_text_edit = &chCommitTextEdit;
    h.refresh_edit_font = &chRefreshInPlaceEditFont;
    h.range_options_dialog = &chRunRangeOptionsDialog;
    h.make_another_style = &chMakeAnotherStyle;
    h.help_for_chart = &chHelpForChart;
    h.paste_sheet_data = &chPasteSheetData;
    h.load_sheet_data = &chLoadSheetData;
    h.set_visible = &fv_visible;
}
