// The chart design object (kind 12): a chart on a form or report whose
// picture belongs to the chart engine. Its kind data is its host record
// (ChartObjectRecord): the engine's instance, the chart's data (AChartData)
// and, while no instance exists, the engine's saved state.
#pragma once

#include <cstdint>
#include <vector>

#include "kestrane/objects/object.h"
#include "kestrane/ole/chart/chart_host.h"
#include "kestrane/ole/chart/object/chart_data.h"
#include "platform/user/messages.h"

struct CreateRecord;
struct DocStream;
class MemStream;

// Message 1 with kChartCreateWithData: the data is a ChartCreate (the
// create record and the chart's data, taken over); otherwise the data is
// the create record alone.
constexpr uint32_t kChartCreateWithData = 0x0800;
struct ChartCreate {
    const CreateRecord *record;
    AChartData *chart;
};

// Messages of the kind beside the common ones.
constexpr uint16_t kChartMsgNotifyData1 = 70;
constexpr uint16_t kChartMsgNotifyData2 = 73;
constexpr uint16_t kChartMsgOpen = 92;
constexpr uint16_t kChartMsgForward = 94;
constexpr uint16_t kChartMsgEditData = 100;
constexpr uint16_t kChartMsgReadTransfer = 101;
constexpr uint16_t kChartMsgNotifyData100 = 126;

// Message 94's data: a window message for the engine, as the design view
// hands it on (the platform's message record; its window and time unused).
using ChartWindowMessage = MSG;

ObjectResult ChartDesignObjectProc(DesignObject *object, uint16_t message, uint32_t flags, uintptr_t data);
// The record of a chart object (null for any other object).
ChartHostRecord *ChartRecordOf(DesignObject *object);
AChartData *ChartDataOf(DesignObject *object);

// A new chart object's part: a record for the chart data (taken over), a
// new instance of its type, its legend and titles; false after a message.
bool MakeNewChart(DesignObject *object, AChartData *chart);
// The chart data of a chart drawn with the tool: the first text field of
// the view's table by the total of its first number field (null without a
// number field).
AChartData *ChartDataFromView();
// The chart view's design: a chart of the data (taken over, deleted when
// refused) in the current view's body, which grows to hold it. The
// object's number, 0 when refused.
uint16_t PlaceChartInBody(AChartData *chart);
// The legend and the titles from the chart's data.
void SetChartLegendFromData(ChartHostRecord *record);
void SetChartTitlesFromData(ChartHostRecord *record);

// Opens the chart for editing in place (1), closes it.
bool OpenChartForEditing(DesignObject *object);
void CloseOpenChart(ChartHostRecord *record);
// The chart-open flag: set while a chart is open for editing.
bool IsChartOpenForEditing();
// The chart's data computed again (now: the flag clear) or at its next
// paint (the flag set).
void SetChartRecomputePending(DesignObject *object, bool pending);
// A window message given to the open chart's engine; its answer.
intptr_t ForwardMessageToChart(DesignObject *object, const ChartWindowMessage &message);
// Whether the chart reports a selection of its own (property 0xAE01).
bool IsChartInstanceFlagSet(DesignObject *object);

// Word 271 of the application state set when one of the current view's
// selected objects is a chart (the caller clears it before).
void MarkChartSelection();
// The application's command state of the commands the open chart's
// component carries out itself (its icon bar's 10301, 10312, 10316, 10317,
// 10319, 10321, 10328, 10330): 0, unavailable to the program; 1 for any
// other command.
int ChartCommandState(uint32_t command);
// The chart element selected in the engine (property 0xAE02): its type
// (6 a series, 23 a category), its first index and its second (-1: none).
struct ChartSelectedElement {
    int32_t type = 0;
    int32_t first = 0;
    int32_t second = -1;
};
ChartSelectedElement DecodeChartSelectedElement(intptr_t value);
// Whether the found set can be narrowed to the records of the selected
// chart element: the current view has exactly one selected object, a chart,
// whose element is a category, or a series that names a category too or
// whose data has at least two column levels.
bool CanFindRecordsFromChartSelection();

// The chart's own part in the document after the common part, its size,
// and the transfer block of copies (over the stream of the copy).
bool SaveChartToDocument(DesignObject *object, DocStream *stream);
bool LoadChartFromDocument(DesignObject *object, DocStream *stream, uint32_t version);
intptr_t ChartStoredSize(DesignObject *object);
bool WriteChartTransferBlock(DesignObject *object, MemStream *stream);
bool ReadChartTransferBlock(DesignObject *object, MemStream *stream);
// Message 100: the chart's data edited with the assistant (0 without one).
intptr_t EditChartDataDefinition(DesignObject *object);

// Kind 12 gets this procedure; the crosstab services see the charts'
// grids; the form view asks whether a chart is locked.
void InstallChartObjects();
// Every chart instance destroyed and the session ended (program exit).
void ShutDownChartObjects();
