// The one function through which the palette component reaches the
// program: property values, panel sets and pages, help, texts and state.
#pragma once

#include <cstdint>

#include "kestrane/palette/request.h"

// Callback codes and their answers as the component fixes them; 1 except
// on the chart-client path, which answers what the chart's callback does.
intptr_t PaletteCallback(intptr_t userValue, int32_t code, intptr_t argument);

// Sets word 10 (the page) of a describe record from word 6 (the panel set)
// where the table names one; clears the open-on-page flag.
void MapPanelSetToPage(uint32_t *describe);
// The status bar's request to open the palette on its panel's page.
bool &OpenPaletteOnPageFlag();
