#include "kestrane/shell/foundation.h"

#include <cstring>

#include "kestrane/res/kestrane_ids.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/messages.h"
#include "kestrane/shell/propatoms.h"
#include "kestrane/shell/resources.h"
#include "kestrane/shell/settings.h"

bool StartShellFoundation() {
    AppStateBlock &st = AppState();
    LoadEmergencyTexts();
    bool atoms = CreatePropertyAtoms();
    for (int i = 0; i < 3; ++i)
        LoadTextQuiet(IDS_MARKER_DATE + i, st.markerNames[i], sizeof st.markerNames[i]);
    LoadTextQuiet(IDS_MARKER_PAGE, st.pageMarkerName, sizeof st.pageMarkerName);
    st.defaultLineWidth = ReadIniInt(IDK_DEFAULT_LINE_WIDTH, kDefaultLineWidth);
    st.userControl = 1;
    return atoms;
}

void StopShellFoundation() {
    DestroyPropertyAtoms();
    CloseSettings();
}
