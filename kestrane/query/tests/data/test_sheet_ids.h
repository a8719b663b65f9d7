// Template ids of the test sheet (test_sheet.rc).
#pragma once

#define IDD_TEST_SHEET 100
#define IDD_TEST_CHOOSER 101
#define IDD_TEST_ICON_CHOOSER 102 // the chosen list an icon list (0x4009: report view, no headings)
