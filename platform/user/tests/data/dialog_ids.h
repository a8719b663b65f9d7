// Ids of the test dialogs (dialogs.rc), shared with the tests.
#pragma once

#define IDD_ALL 100
#define IDD_SMALL 101
#define IDD_CUSTOM 102

#define IDC_NAME_LABEL 200
#define IDC_NAME 201
#define IDC_SIZE_GROUP 202
#define IDC_SMALL 203
#define IDC_MEDIUM 204
#define IDC_LARGE 205
#define IDC_BOLD 206
#define IDC_ITALIC 207
#define IDC_LIST 208
#define IDC_COMBO 209
#define IDC_SCROLL 210
#define IDC_NOTES_LABEL 211
#define IDC_NOTES 212
#define IDC_COUNT 213

#define IDD_FILECUSTOM 103
#define IDD_FONT_PAGE 104
#define IDC_FILE_EXTRA 300
