// The layer's ordinal table: the book binds these entries by number.
#include "platform/kernel/module.h"
#include "vyiso32/vyiso32.h"
#include "vyiso32/vyiso32_picture.h"

#define PL_ORDINAL(n, name)                                                                                            \
    { n, #name, reinterpret_cast<void *>(&name) }

KST_MODULE_ORDINALS(
    PL_ORDINAL(1000, PlCopyBytes), PL_ORDINAL(1002, PlMessageBox), PL_ORDINAL(1300, PlReportError),
    PL_ORDINAL(1301, PlGetPendingError), PL_ORDINAL(1302, PlClearError), PL_ORDINAL(1303, PlGetErrorRecord),
    PL_ORDINAL(1304, PlSetReportMode), PL_ORDINAL(1308, PlReportFailedOperation), PL_ORDINAL(1315, PlIsErrorPending),
    PL_ORDINAL(2103, PlShowPendingError), PL_ORDINAL(2104, PlShowDialogError), PL_ORDINAL(2110, PlBeginWait),
    PL_ORDINAL(2111, PlStepWait), PL_ORDINAL(2112, PlEndWait), PL_ORDINAL(2115, PlDeleteFile),
    PL_ORDINAL(2155, PlIsDateValid), PL_ORDINAL(2156, PlAddToDate), PL_ORDINAL(2157, PlFormatDate),
    PL_ORDINAL(2160, PlGetNow), PL_ORDINAL(2164, PlGetWeekday), PL_ORDINAL(2167, PlGetWeekdayName),
    PL_ORDINAL(2168, PlGetDaysInMonth), PL_ORDINAL(2171, PlIsWeekend), PL_ORDINAL(2173, PlGetLatestDate),
    PL_ORDINAL(2174, PlGetEarliestDate), PL_ORDINAL(2178, PlCompareDates), PL_ORDINAL(2180, PlWalkMonthGrid),
    PL_ORDINAL(2193, PlReadSetting), PL_ORDINAL(2195, PlWriteSetting), PL_ORDINAL(2197, PlGetListSeparator),
    PL_ORDINAL(2198, PlGetLocaleText), PL_ORDINAL(2200, PlGetMeasureSystem), PL_ORDINAL(2202, PlGetCodePage),
    PL_ORDINAL(2207, PlGetIntlSettings), PL_ORDINAL(2208, PlShowDialogHelp), PL_ORDINAL(2211, PlParseDate),
    PL_ORDINAL(2218, PlFormatText), PL_ORDINAL(2219, PlFormatTextN), PL_ORDINAL(2220, PlGetMeasureSystem),
    PL_ORDINAL(2221, PlGetLanguageCode), PL_ORDINAL(2225, PlGetDecimalSeparator),
    PL_ORDINAL(2226, PlGetThousandSeparator), PL_ORDINAL(2227, PlGetNegativeFormat), PL_ORDINAL(2229, PlMatchText),
    PL_ORDINAL(2230, PlComparePrefix), PL_ORDINAL(3218, PlOpenProgress), PL_ORDINAL(3219, PlCloseProgress),
    PL_ORDINAL(3220, PlSetProgress), PL_ORDINAL(3226, PlTextToLong), PL_ORDINAL(3229, PlTextToUnsigned),
    PL_ORDINAL(3232, PlTidyText), PL_ORDINAL(3268, PlGetMetricField), PL_ORDINAL(3269, PlSetMetricField),
    PL_ORDINAL(3270, PlGetCheckedRadio), PL_ORDINAL(3275, PlDrawTransparentBitmap), PL_ORDINAL(3290, PlBitmapFromField),
    PL_ORDINAL(3291, PlMetafileFromField), PL_ORDINAL(3292, PlGetBitmapSize), PL_ORDINAL(3293, PlGetMetafileSize),
    PL_ORDINAL(3294, PlCreateBitmapPalette), PL_ORDINAL(3295, PlPlayMetafile), PL_ORDINAL(3296, PlStretchBitmap),
    PL_ORDINAL(3297, PlFreeMetafile), PL_ORDINAL(3298, PlFreeBitmap), PL_ORDINAL(3310, PlParseNumber),
    PL_ORDINAL(7000, PlScanText), PL_ORDINAL(7101, PlShowHelpTopic), PL_ORDINAL(7102, PlShowContextHelp),
    PL_ORDINAL(7112, PlGetLanguageModule), PL_ORDINAL(7113, PlLoadBitmap), PL_ORDINAL(7211, PlReadProfileString),
    PL_ORDINAL(7212, PlGetOdbcIniPath));
