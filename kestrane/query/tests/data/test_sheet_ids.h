// Template ids of the test sheet (test_sheet.rc).
#pragma once

#define IDD_TEST_SHEET 100
#define IDD_TEST_CHOOSER 101
