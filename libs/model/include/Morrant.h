// Morrant: the building model library. A model is an opaque handle holding one table per part
// of the building; tables come out as data-tree tables (CData2Ext) and records as CData2, read
// and edited with the functions of Lodric.h. The lists handed out stay owned by the model.
// Copy functions take the source model first and the destination second. isX nonzero means
// the X direction, 0 the Y direction; axis 0, 1, 2 names the X, Y, Z grid lines; indexes count
// from 0; code is an update kind.
#pragma once

#include <cstdint>

#include "Lodric.h"
#include "platform/message.h"

#if defined(MORRANT_API_BUILD)
#define MORRANT_API __attribute__((visibility("default")))
#else
#define MORRANT_API
#endif

class CVK08Data;
class CVK08ElmType;

// Posted with wParam 0 and lParam 1 to the parent window when a table passes the record limit.
constexpr int MODEL_RECORD_LIMIT = 30000;
constexpr unsigned MODEL_RECORD_LIMIT_MESSAGE = plat::kWmUser + 1;
constexpr int32_t MODEL_DATA_VERSION = 210;

// The unit system the data set says it is in: long MODEL_BASE_UNIT_SLOT of the base data's own
// record. The solver input's "*Unit" is written from it: 0 for kN, 1 for tf. Data that says
// nothing keeps the "*Unit" lines its solver input has. Reading every family of a solver input
// (ReadVK08MavFile, mode 0) sets it from the input's last "*Unit" line, the one the solvers go by:
// not said without one.
constexpr int MODEL_BASE_UNIT_SLOT = 60;
constexpr int32_t MODEL_UNIT_NOT_SAID = 0;
constexpr int32_t MODEL_UNIT_KN = 1;
constexpr int32_t MODEL_UNIT_TF = 2;

// Update kinds: what part of the model an edit changed, the code of GetVK08Lodric. The kind is
// also the hint every view of the desktop receives and the data kind of a grid definition file,
// so the values are fixed.
constexpr int UPDATE_RELOAD = 0;         // whole model, views reload
constexpr int UPDATE_UNDO = 1;           // the command passed along was undone
constexpr int UPDATE_REDO = 2;           // the command passed along was redone
constexpr int UPDATE_WINDOW_CLOSED = 3;  // an editor window closes
constexpr int UPDATE_VIEWS = 4;          // views refresh their display only
constexpr int UPDATE_NEW = 8;            // whole model after New or Open
constexpr int UPDATE_RESET = 9;          // whole model, data closing
constexpr int UPDATE_BASE = 10;
constexpr int UPDATE_KAI = 20;    // stories
constexpr int UPDATE_KAI2 = 21;   // stories with the parts that depend on them
constexpr int UPDATE_FLOR = 30;   // floors, or one floor
constexpr int UPDATE_FLOR2 = 31;  // floors with element groups and modes
constexpr int UPDATE_FRAM_X = 40;
constexpr int UPDATE_FRAM_ELEMENT_X = 41;
constexpr int UPDATE_FRAM_ELM_DEVICE_X = 42;
constexpr int UPDATE_FRAM2_X = 44;  // X frames with base data and grid
constexpr int UPDATE_FRAM_Y = 50;
constexpr int UPDATE_FRAM_ELEMENT_Y = 51;
constexpr int UPDATE_FRAM_ELM_DEVICE_Y = 52;
constexpr int UPDATE_FRAM2_Y = 54;
constexpr int UPDATE_MSS = 60;       // 61, 62 select sub-tables, same command
constexpr int UPDATE_BASE_MSS = 70;  // 71, 72 likewise
constexpr int UPDATE_GRID_X = 80;
constexpr int UPDATE_GRID_Y = 90;
constexpr int UPDATE_GRID_Z = 100;
constexpr int UPDATE_ELM_GROUP = 110;
constexpr int UPDATE_SWAY_X = 120;      // 120-122
constexpr int UPDATE_SWAY_Y = 130;      // 130-132
constexpr int UPDATE_ROCK_X = 140;      // 140-142
constexpr int UPDATE_ROCK_Y = 150;      // 150-152
constexpr int UPDATE_KISO = 160;        // foundation
constexpr int UPDATE_WAVE_GROUP = 170;  // wave groups with their cases
constexpr int UPDATE_WAVE_CASE = 175;   // the cases of one wave group (also 176)
constexpr int UPDATE_MODE = 180;
constexpr int UPDATE_SETTEN = 190;     // nodes
constexpr int UPDATE_REST = 211;       // special restoring-force table and its users
constexpr int UPDATE_OUT_INFO1 = 510;  // the items the output-data tree lists
// Added to an element-type kind (UPDATE_MSS, UPDATE_BASE_MSS, UPDATE_SWAY_*, UPDATE_ROCK_*): the
// element rows, or their devices, rather than the whole table.
constexpr int UPDATE_PART_ROWS = 1;
constexpr int UPDATE_PART_DEVICES = 2;

// Results of CheckVK08MavFile.
constexpr int MAV_FILE_UNCHANGED = 0;
constexpr int MAV_FILE_NOT_OPENED = 101;
constexpr int MAV_FILE_CHANGED = 201;

extern "C" {

// ---- model lifecycle and header ----
// flag 0 makes a full model, any other value a model with the header only.
MORRANT_API CVK08Data* CreateVK08Data(int flag);
MORRANT_API void DeleteVK08Data(CVK08Data* model);
MORRANT_API int SetVK08DataParentWnd(CVK08Data* model, plat::WindowHandle parent);
MORRANT_API int32_t GetVK08DataVersion(CVK08Data* model);
MORRANT_API CData2* GetMorrantData(CVK08Data* model);
// direction 1 reads the model block from the open file, any other value writes it.
// 1 on success; 0 after the failure was shown in a message box.
MORRANT_API int SerializeVK08Data(CVK08Data* model, CDataFile* file, int direction);
MORRANT_API void CopyVK08Data(CVK08Data* source, CVK08Data* destination);
MORRANT_API int CheckUpdateVK08DataBase(CVK08Data* a, CVK08Data* b);
MORRANT_API CData2Ext* GetVK08Lodric(CVK08Data* source, CVK08Data* destination, int code, int index, int unused);

// ---- base data ----
MORRANT_API CData2Ext* GetVK08BaseData(CVK08Data* model);
MORRANT_API CData2Ext* SetVK08BaseData(CVK08Data* model, CData2Ext* source);
MORRANT_API void CopyVK08DataBase(CVK08Data* source, CVK08Data* destination);

// ---- stories ----
MORRANT_API CData2Ext* GetVK08KaiData(CVK08Data* model);
MORRANT_API int GetVK08KaiDataNum(CVK08Data* model);
MORRANT_API CData2Ext* SetVK08KaiData(CVK08Data* model, CData2Ext* source);
MORRANT_API void SetVK08KaiDataItem(CVK08Data* model, CData2* record, int index);
MORRANT_API CData2* AddVK08KaiDataItem(CVK08Data* model);
MORRANT_API int DeleteVK08KaiDataItem(CVK08Data* model, int index);
MORRANT_API int SetVK08KaiDataItemNum(CVK08Data* model, int n);
MORRANT_API void CopyVK08DataKai(CVK08Data* source, CVK08Data* destination);

// ---- floors and their points ----
MORRANT_API CData2Ext* GetVK08FlorData(CVK08Data* model);
MORRANT_API int GetVK08FlorDataNum(CVK08Data* model);
MORRANT_API CData2Ext* SetVK08FlorData(CVK08Data* model, CData2Ext* source);
MORRANT_API void SetVK08FlorDataItem(CVK08Data* model, CData2* record, int index);
MORRANT_API CData2* AddVK08FlorDataItem(CVK08Data* model);
MORRANT_API CData2* InsertVK08FlorDataItem(CVK08Data* model, int index);
MORRANT_API int DeleteVK08FlorDataItem(CVK08Data* model, int index);
MORRANT_API int SetVK08FlorDataItemNum(CVK08Data* model, int n);
MORRANT_API void CopyVK08DataFlor(CVK08Data* source, CVK08Data* destination);
MORRANT_API void CopyVK08DataFlorItem(CVK08Data* source, CVK08Data* destination, int index);
// A floor inserted before the index or deleted, with every table that names floors by position
// kept in step: element groups, multi-shear springs and panels follow their floors; a group or
// panel that names a deleted floor goes, and with a group its frame elements and springs; the stories and the modes
// follow while their counts are the ones the floors give (stories one per floor, modes 3n + 5).
MORRANT_API CData2* InsertVK08Storey(CVK08Data* model, int index);
MORRANT_API int DeleteVK08Storey(CVK08Data* model, int index);
// The tables a storey inserted or deleted changes besides the floors (stories, element groups,
// modes, multi-shear springs, panels and both directions' frames), copied as they stand.
MORRANT_API void CopyVK08DataStoreyTables(CVK08Data* source, CVK08Data* destination);
// code UPDATE_FLOR the floor table, UPDATE_KISO the foundation table.
MORRANT_API CData2Ext* GetVK08HatenData(CVK08Data* model, int32_t floorNo, int code);
MORRANT_API void CopyDataVK08DataHatenData(CVK08Data* source, CVK08Data* destination, int32_t sourceNo,
                                           int32_t destinationNo, int unused);

// ---- frames ----
MORRANT_API CData2Ext* GetVK08FramData(CVK08Data* model, int isX);
MORRANT_API int GetVK08FramDataNum(CVK08Data* model, int isX);
MORRANT_API CData2Ext* SetVK08FramData(CVK08Data* model, CData2Ext* source, int isX);
MORRANT_API void SetVK08FramDataItem(CVK08Data* model, int isX, CData2* record, int index);
MORRANT_API CData2* AddVK08FramDataItem(CVK08Data* model, int isX);
MORRANT_API CData2* InsertVK08FramDataItem(CVK08Data* model, int isX, int index);
MORRANT_API int DeleteVK08FramDataItem(CVK08Data* model, int isX, int index);
MORRANT_API int SetVK08FramDataItemNum(CVK08Data* model, int isX, int n);
MORRANT_API void CopyVK08DataFram(CVK08Data* source, CVK08Data* destination, int isX);
MORRANT_API CData2Ext* GetVK08FramElement(CVK08Data* model, int isX, int frameIndex);
MORRANT_API int GetVK08FramElementNum(CVK08Data* model, int isX, int frameIndex);
MORRANT_API CData2Ext* GetVK08FramElmDevice(CVK08Data* model, int isX, int frameIndex);
MORRANT_API int GetVK08FramElmDeviceNum(CVK08Data* model, int isX, int frameIndex, int32_t device);
MORRANT_API void SetVK08FramDataItemElementNum(CVK08Data* model, int isX, int frameIndex, int n);
MORRANT_API void SetVK08FramDataSetDefData(CVK08Data* model, int isX);
MORRANT_API void UpdateVK08DataFramElmDevice(CData2Ext* source, CData2Ext* destination, int32_t device);
// 1 when a frame was copied, 0 when the index has none.
MORRANT_API int CopyVK08DataFramItem(CVK08Data* source, CVK08Data* destination, int isX, int frameIndex);
// flags: 1 copy element rows one by one, 2 keep the destination's names.
MORRANT_API void CopyDataVK08DataFramItem(CVK08Data* source, CVK08Data* destination, int srcIsX, int dstIsX,
                                          int sourceIndex, int destinationIndex, int flags);
MORRANT_API void CopyVK08DataFramElement(CVK08Data* source, CVK08Data* destination, int isX, int frameIndex);
MORRANT_API void CopyVK08DataFramElmDevice(CVK08Data* source, CVK08Data* destination, int isX, int unused);

// ---- MSS, base MSS, sway and rocking elements ----
MORRANT_API CData2Ext* GetVK08MssData(CVK08Data* model);
MORRANT_API int GetVK08MssDataNum(CVK08Data* model);
MORRANT_API CData2Ext* SetVK08MssData(CVK08Data* model, CData2Ext* source);
MORRANT_API void SetVK08MssDataItem(CVK08Data* model, CData2* record, int index);
MORRANT_API CData2* AddVK08MssDataItem(CVK08Data* model);
MORRANT_API CData2* InsertVK08MssDataItem(CVK08Data* model, int index);
MORRANT_API int DeleteVK08MssDataItem(CVK08Data* model, int index);
MORRANT_API int SetVK08MssDataItemNum(CVK08Data* model, int n);
MORRANT_API void CopyVK08DataMss(CVK08Data* source, CVK08Data* destination);
MORRANT_API CData2Ext* GetVK08MssDataElmDevice(CVK08Data* model);

MORRANT_API CData2Ext* GetVK08BaseMssData(CVK08Data* model);
MORRANT_API int GetVK08BaseMssDataNum(CVK08Data* model);
MORRANT_API CData2Ext* SetVK08BaseMssData(CVK08Data* model, CData2Ext* source);
MORRANT_API void SetVK08BaseMssDataItem(CVK08Data* model, CData2* record, int index);
MORRANT_API CData2* AddVK08BaseMssDataItem(CVK08Data* model);
MORRANT_API CData2* InsertVK08BaseMssDataItem(CVK08Data* model, int index);
MORRANT_API int DeleteVK08BaseMssDataItem(CVK08Data* model, int index);
MORRANT_API int SetVK08BaseMssDataItemNum(CVK08Data* model, int n);
MORRANT_API void CopyVK08DataBaseMss(CVK08Data* source, CVK08Data* destination);
MORRANT_API CData2Ext* GetVK08BaseMssDataElmDevice(CVK08Data* model);

MORRANT_API CData2Ext* GetVK08SwayData(CVK08Data* model, int isX);
MORRANT_API int GetVK08SwayDataNum(CVK08Data* model, int isX);
MORRANT_API CData2Ext* SetVK08SwayData(CVK08Data* model, CData2Ext* source, int isX);
MORRANT_API void SetVK08SwayDataItem(CVK08Data* model, int isX, CData2* record, int index);
MORRANT_API CData2* AddVK08SwayDataItem(CVK08Data* model, int isX);
MORRANT_API CData2* InsertVK08SwayDataItem(CVK08Data* model, int isX, int index);
MORRANT_API int DeleteVK08SwayDataItem(CVK08Data* model, int isX, int index);
MORRANT_API int SetVK08SwayDataItemNum(CVK08Data* model, int isX, int n);
MORRANT_API void CopyVK08DataSway(CVK08Data* source, CVK08Data* destination, int isX);
MORRANT_API CData2Ext* GetVK08SwayDataElmDevice(CVK08Data* model, int isX);

MORRANT_API CData2Ext* GetVK08RockData(CVK08Data* model, int isX);
MORRANT_API int GetVK08RockDataNum(CVK08Data* model, int isX);
MORRANT_API CData2Ext* SetVK08RockData(CVK08Data* model, CData2Ext* source, int isX);
MORRANT_API void SetVK08RockDataItem(CVK08Data* model, int isX, CData2* record, int index);
MORRANT_API CData2* AddVK08RockDataItem(CVK08Data* model, int isX);
MORRANT_API CData2* InsertVK08RockDataItem(CVK08Data* model, int isX, int index);
MORRANT_API int DeleteVK08RockDataItem(CVK08Data* model, int isX, int index);
MORRANT_API int SetVK08RockDataItemNum(CVK08Data* model, int isX, int n);
MORRANT_API void CopyVK08DataRock(CVK08Data* source, CVK08Data* destination, int isX);
MORRANT_API CData2Ext* GetVK08RockDataElmDevice(CVK08Data* model, int isX);

// Element-type tables by code: 60-62 MSS, 70-72 base MSS, 120-122 X sway, 130-132 Y sway,
// 140-142 X rocking, 150-152 Y rocking.
MORRANT_API CVK08ElmType* GetVK08ElmTypeData(CVK08Data* model, int code);
MORRANT_API int UpdateVK08DataElmTypeAll(CVK08Data* model, int code);
MORRANT_API int UpdateVK08DataElmTypeRow(int a, int b, int c, int d);
MORRANT_API int GetVK08ElmTypeDeviceNum(CVK08Data* model, int code, int32_t device);

// ---- grid lines ----
MORRANT_API CData2Ext* GetVK08GridData(CVK08Data* model, int axis);
MORRANT_API int GetVK08GridDataNum(CVK08Data* model, int axis);
MORRANT_API CData2Ext* SetVK08GridData(CVK08Data* model, CData2Ext* source, int axis);
MORRANT_API void SetVK08GridDataItem(CVK08Data* model, int axis, CData2* record, int index);
MORRANT_API CData2* AddVK08GridDataItem(CVK08Data* model, int axis);
MORRANT_API int DeleteVK08GridDataItem(CVK08Data* model, int axis, int index);
MORRANT_API int SetVK08GridDataItemNum(CVK08Data* model, int axis, int n);
MORRANT_API void CopyVK08DataGrid(CVK08Data* source, CVK08Data* destination, int axis);

// ---- element groups ----
MORRANT_API CData2Ext* GetVK08ElmGroupData(CVK08Data* model);
MORRANT_API int GetVK08ElmGroupDataNum(CVK08Data* model);
MORRANT_API CData2Ext* SetVK08ElmGroupData(CVK08Data* model, CData2Ext* source);
MORRANT_API void SetVK08ElmGroupDataItem(CVK08Data* model, CData2* record, int index);
MORRANT_API CData2* AddVK08ElmGroupDataItem(CVK08Data* model);
MORRANT_API int DeleteVK08ElmGroupDataItem(CVK08Data* model, int index);
MORRANT_API int SetVK08ElmGroupDataItemNum(CVK08Data* model, int n, int value);
MORRANT_API void CopyVK08DataElmGroup(CVK08Data* source, CVK08Data* destination);

// ---- foundation ----
MORRANT_API CData2Ext* GetVK08KisoData(CVK08Data* model);
MORRANT_API int GetVK08KisoDataNum(CVK08Data* model);
MORRANT_API CData2Ext* SetVK08KisoData(CVK08Data* model, CData2Ext* source);
MORRANT_API void SetVK08KisoDataItem(CVK08Data* model, CData2* record, int index);
MORRANT_API CData2* AddVK08KisoDataItem(CVK08Data* model);
MORRANT_API CData2* InsertVK08KisoDataItem(CVK08Data* model, int index);
MORRANT_API int DeleteVK08KisoDataItem(CVK08Data* model, int index);
MORRANT_API int SetVK08KisoDataItemNum(CVK08Data* model, int n);
MORRANT_API void CopyVK08DataKiso(CVK08Data* source, CVK08Data* destination);
MORRANT_API void CopyVK08DataKisoItem(CVK08Data* source, CVK08Data* destination, int index);
MORRANT_API CData2Ext* GetVK08KisoHatenData(CVK08Data* model, int32_t recordNo);

// ---- wave groups and cases ----
MORRANT_API CData2Ext* GetVK08WaveGroupData(CVK08Data* model);
MORRANT_API int GetVK08WaveGroupDataNum(CVK08Data* model);
MORRANT_API CData2Ext* SetVK08WaveGroupData(CVK08Data* model, CData2Ext* source);
MORRANT_API void SetVK08WaveGroupDataItem(CVK08Data* model, CData2* record, int index);
MORRANT_API CData2* AddVK08WaveGroupDataItem(CVK08Data* model);
MORRANT_API CData2* InsertVK08WaveGroupDataItem(CVK08Data* model, int index);
MORRANT_API int DeleteVK08WaveGroupDataItem(CVK08Data* model, int index);
MORRANT_API void CopyVK08DataWaveGroup(CVK08Data* source, CVK08Data* destination);
MORRANT_API CData2* GetVK08WaveGroupDataItem(CVK08Data* model, int groupIndex);
MORRANT_API int ChcekVK08WaveGroupMakeCase(CVK08Data* model);
MORRANT_API int CopyVK08DataWaveGroupItem(CVK08Data* source, CVK08Data* destination, int groupIndex);
MORRANT_API void CopyVK08DataWaveGroupItem2(CVK08Data* source, CVK08Data* destination, int sourceIndex,
                                            int destinationIndex, int flags);
MORRANT_API int GetVK08WaveCaseDataNum(CVK08Data* model, int groupIndex);
MORRANT_API CData2Ext* GetVK08WaveCaseData(CVK08Data* model, int groupIndex);
MORRANT_API CData2* GetVK08WaveCaseDataItem(CVK08Data* model, int groupIndex, int caseIndex);
MORRANT_API void SetVK08WaveCaseData(CVK08Data* model, int groupIndex, CData2Ext* source);
MORRANT_API void SetVK08WaveCaseDataItem(CVK08Data* model, CData2* record, int groupIndex, int caseIndex);
MORRANT_API void AddVK08WaveCaseDataItem(CVK08Data* model, int groupIndex);
MORRANT_API CData2* InsertVK08WaveCaseDataItem(CVK08Data* model, int groupIndex, int caseIndex);
MORRANT_API int DeleteVK08WaveCaseDataItem(CVK08Data* model, int groupIndex, int caseIndex);
MORRANT_API int CopyVK08DataWaveCase(CVK08Data* source, CVK08Data* destination, int groupIndex);
MORRANT_API void CopyVK08DataWaveCaseItem2(CVK08Data* source, CVK08Data* destination, int sourceGroup,
                                           int sourceCase, int destinationGroup, int destinationCase, int flags);
MORRANT_API void InitVK08WaveCaseItem(CData2* record);

// ---- modes, nodes, restoring-force definitions, output settings ----
MORRANT_API CData2Ext* GetVK08ModeData(CVK08Data* model);
MORRANT_API int GetVK08ModeDataNum(CVK08Data* model);
MORRANT_API CData2Ext* SetVK08ModeData(CVK08Data* model, CData2Ext* source);
MORRANT_API int SetVK08ModeDataNum(CVK08Data* model, int n);
MORRANT_API int SetVK08ModeDataFlorNum(CVK08Data* model, int floors);
MORRANT_API void CopyVK08DataMode(CVK08Data* source, CVK08Data* destination);

MORRANT_API CData2Ext* GetVK08SettenData(CVK08Data* model);
MORRANT_API int GetVK08SettenDataNum(CVK08Data* model);
MORRANT_API CData2Ext* SetVK08SettenData(CVK08Data* model, CData2Ext* source);
MORRANT_API int SetVK08SettenDataNum(CVK08Data* model, int n);
MORRANT_API int SetVK08SettenDataFlorNum(CVK08Data* model, int floors);
MORRANT_API void CopyVK08DataSetten(CVK08Data* source, CVK08Data* destination);

MORRANT_API CData2Ext* GetVK08RestData(CVK08Data* model);
MORRANT_API int GetVK08RestDataNum(CVK08Data* model);
MORRANT_API CData2Ext* SetVK08RestData(CVK08Data* model, CData2Ext* source);
MORRANT_API void SetVK08RestDataItem(CVK08Data* model, CData2* record, int index);
MORRANT_API CData2* AddVK08RestDataItem(CVK08Data* model);
MORRANT_API CData2* InsertVK08RestDataItem(CVK08Data* model, int index);
MORRANT_API int DeleteVK08RestDataItem(CVK08Data* model, int index);
MORRANT_API int SetVK08RestDataItemNum(CVK08Data* model, int n);
MORRANT_API void CopyVK08DataRest(CVK08Data* source, CVK08Data* destination);

MORRANT_API CData2Ext* GetVK08OutInfo1Data(CVK08Data* model);
MORRANT_API CData2Ext* SetVK08OutInfo1Data(CVK08Data* model, CData2Ext* source);
MORRANT_API void CopyVK08DataOutInfo1(CVK08Data* source, CVK08Data* destination);

// ---- device lists ----
MORRANT_API CData2Ext* GetVK08DeviceListData(CVK08Data* model);
MORRANT_API CData2Ext* SetVK08DeviceListData(CVK08Data* model, CData2Ext* source);
MORRANT_API CData2Ext* GetVK08DeviceInitList(CVK08Data* model);
MORRANT_API void CopyVK08DataDeviceList(CVK08Data* source, CVK08Data* destination);

// ---- model services ----
// 0 when the file's last-write time (to the second) equals the time in header string 3
// ("YYYY/MM/DD hh:mm:ss.mmm", local time), 201 when it differs, 101 when the file cannot be opened.
MORRANT_API int CheckVK08MavFile(CVK08Data* model, const char* path);
// Removes the solvers' "*.kx5" work files (any case) of the folder; always 1.
MORRANT_API int DeleteVK08CalcFile(const char* folder);
// kind 0 LOG, 1 ERROR, 2 WARNING, 3 ETC; message 0 takes the text, 1 the fixed text.
MORRANT_API void AddVK08LogData(CVK08Data* model, int kind, int n1, int n2, int n3, int n4, int message,
                                const char* text);
// Writes the records not yet written (all: every record) and marks them written; 1 / 0.
MORRANT_API int WriteVK08LogFile(CVK08Data* model, const char* path, int all);
MORRANT_API void AddVK08WaveName(CVK08Data* model, const char* name);
MORRANT_API void GetVK08WaveName(CVK08Data* model, int index, char* buffer, int size);
MORRANT_API void DeleteAllVK08WaveName(CVK08Data* model);
// What the last read of a solver input into the model could not keep: one text per line
// ("*keyword line : why"); the text goes whole into the buffer or the buffer is left empty.
MORRANT_API int GetVK08MavNotKeptNum(CVK08Data* model);
MORRANT_API void GetVK08MavNotKept(CVK08Data* model, int index, char* buffer, int size);
MORRANT_API int GetVK08WaveCalcNum(CVK08Data* model);
MORRANT_API CData2* GetVK08WaveCalcData(CVK08Data* model, int index);
MORRANT_API int GetVK08WaveItemNum(CVK08Data* model, int kind);
// Finds each case wave as "<folder>/<name>.vkwv", folder 1 first, and fills its path and values.
MORRANT_API void ReSetVK08WaveData(CVK08Data* model, const char* folder1, const char* folder2, const char* folder3);
MORRANT_API void InitVK08ModelerData(CVK08Data* model);
MORRANT_API int IsVK08RestNo(CVK08Data* model, int n);
MORRANT_API void InsertUpNoVK08RestNo(CVK08Data* model, int index, int count);
// 0 when deleted; otherwise the first of the numbers index+1 .. index+count still referenced.
MORRANT_API int DeleteUpNoVK08RestNo(CVK08Data* model, int index, int count);
MORRANT_API int GetVK08DeviceListDataSelect(CVK08Data* model, CData2Ext* destination, const char* numbers);
MORRANT_API CData2* FindDeviceDataFromRestData(CVK08Data* model, int n);
MORRANT_API int FindDeviceNoFromRestTypeNo(CVK08Data* model, int type);
MORRANT_API CData2* FindDeviceNoFromRestTypeNoData(CVK08Data* model, int device);
MORRANT_API int FindDeviceNoFromRestNo(CVK08Data* model, int device);
// row 0 or less: every row of the frame; otherwise the row at that 1-based position.
MORRANT_API int UpdateVK08DataFramElementRow(CVK08Data* model, int isX, int frameIndex, int row);
MORRANT_API int UpdateVK08DataFramElementAll(CVK08Data* model, int isX);
MORRANT_API int WriteVK08Velkora5File(const char* path, const char* folder, const char* input);
MORRANT_API int WriteWK08VelkWaveFile(const char* path, const char* folder, const char* list);
MORRANT_API int AddVK08MavFile(const char* destination, const char* source);
MORRANT_API int AddVK08MavFileString(const char* destination, const char* text);

// ---- model -> solver input ----
// Rewrites the model's commands of the solver input at the path, keeping every other command
// as it stood; withEnd nonzero ends the file with "*End". 1 written, 0 failed.
MORRANT_API int WriteVK08MavFile(CVK08Data* model, const char* path, int withEnd);
// A copy of the input file with one more "*RestData" line (code 82) after the table's rows.
MORRANT_API int WriteVK08MavFileRestData82(CVK08Data* model, const char* output, const char* input);
MORRANT_API int WriteVK08MavRestFile(CVK08Data* model, const char* path);
// ---- solver input -> model ----
// Reading modes of ReadVK08MavFile: 0 reads every family; a mode with bit 0 set only the frames.
constexpr int MAV_READ_ALL = 0;
constexpr int MAV_READ_FRAMES = 1;
// Flags: 0x10 keeps the elements' stiffness, yield, data, plastic and type values and the frames'
// modeller flag; 0x20 keeps the frames (counts, names, placements, element counts, ductility);
// 0x40 keeps the modeller numbers, the third plastic value, the first type code and the ductility.
constexpr int MAV_READ_KEEP_ELEMENT_VALUES = 0x10;
constexpr int MAV_READ_KEEP_FRAMES = 0x20;
constexpr int MAV_READ_KEEP_MODELLER = 0x40;
// Reads the solver input into the model; problems go to "error.log" in the input's folder (the
// current folder when the path has none). 0 when the file could not be read (the model is then
// unchanged), otherwise 1.
MORRANT_API int ReadVK08MavFile(CVK08Data* model, const char* path, int mode, int flags);
// Reads only the "*RestData" lines into the existing restoring-force rows; the log is
// "errorRest.log". The third argument is not used. 1 read, 0 not read.
MORRANT_API int ReadVK08MavRestFile(CVK08Data* model, const char* path, int reserved);

}  // extern "C"
