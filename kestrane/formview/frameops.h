// What the view frame does for its view window: the next or previous view
// (4625, 4626), back to browse from design (4340, 4349), the last step of
// an accepted close, and the object count of the current page.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

void StepView(UINT command);
void BrowseFromDesignCommand();
void ViewChildClosing(HWND window);
int32_t CountPageObjects();
