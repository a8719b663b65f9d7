// Resource ids of the layer's own resources (res/vyiso32.rc).
#pragma once

#define IDD_VY_PROGRESS 100
#define IDC_VY_PROGRESS_PERCENT 101
