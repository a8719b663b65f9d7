// Ids of the resource test module (restest.rc), also included by the tests.
#pragma once

#define IDS_HELLO 1
#define IDS_SEVENTEEN 17
#define IDS_ACCENTED 416
#define IDS_JOINED 417
#define IDS_LAST 65535
#define IDR_WORDS 25110
#define IDR_BITCOUNT 26996
#define RT_TABLE 500
#define IDC_BOX 40
#define IDC_PLUS 41
