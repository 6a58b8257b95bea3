// Solver input format library: the solver input text (.mav) in memory as one command per
// keyword, its reader and writer, the two solver control files, the panel data file and
// the record builders that append one data line from values.
//
// Every text is a zero-terminated CP932 string. Functions that give an int give 0 for
// success and a negative code for failure; the builders give nothing.
#pragma once

#if defined(PALLIX_API_BUILD)
#define PALLIX_API __attribute__((visibility("default")))
#else
#define PALLIX_API
#endif

class CPallixMavData;
class CData2;
class CData2Ext;

// Flags of GetCPallixCommand.
#define MAV_COMMAND_CREATE 1
#define MAV_COMMAND_REPLACE 2

// An optional integer column left empty ("*FrElData" columns 7 to 9): the value its line record
// holds for an empty column and the value a builder is given for one. Every other value, a
// negative one included, is a value the line states.
#define MAV_EMPTY_INT (-2147483647 - 1)

extern "C" {

// ---- The file object ----
PALLIX_API CPallixMavData* CreateCPallixMavData();
PALLIX_API void DeleteCPallixMavData(CPallixMavData* mav);
PALLIX_API int ReadCPallixMavFile(CPallixMavData* mav, const char* path);
PALLIX_API int ReadCPallixMavFileModeler(CPallixMavData* mav, const char* path);
PALLIX_API int WriteCPallixMavFile(CPallixMavData* mav, const char* path, int withEnd);
PALLIX_API int AddCPallixMavFile(const char* destination, const char* source);
PALLIX_API int AddCPallixMavFileString(const char* path, const char* text);
PALLIX_API int ComposeCPallixMavBivane(CPallixMavData* first, CPallixMavData* second);
PALLIX_API int ComposeCPallixMavOrrisk(CPallixMavData* first, CPallixMavData* second);
PALLIX_API CData2Ext* GetCPallixCommand(CPallixMavData* mav, int reserved, const char* keyword, int flags);
PALLIX_API void ClearCPallixAllCommandData(CPallixMavData* mav);
PALLIX_API void ClearCPallixCommandData(CPallixMavData* mav, const char* keyword);
PALLIX_API CData2* SearchCPallixCommandRecord(CPallixMavData* mav, const char* keyword, int number);
// A command's lines one at a time, without the command making a record of every line (its line
// list, GetCPallixCommand, holds one per line): the number of lines (0 when the object lacks the
// command), and line `index` parsed into the caller's record as the list would hold it, 0, or -1
// when there is no such line.
PALLIX_API int GetCPallixCommandLineNum(CPallixMavData* mav, const char* keyword);
PALLIX_API int GetCPallixCommandLine(CPallixMavData* mav, const char* keyword, int index, CData2* line);
// Blocks of keywords the solvers read beyond the library's own, which the object carries as
// read: their line count, line `index` as a record whose string 0 is the line (0, or -1 when
// there is none), and a line added to the block, made at the end of them when missing (0; -1
// for a keyword of the library's own or a line that would not read back as one line).
// ClearCPallixCommandData drops such a block.
PALLIX_API int GetCPallixCarriedLineNum(CPallixMavData* mav, const char* keyword);
PALLIX_API int GetCPallixCarriedLine(CPallixMavData* mav, const char* keyword, int index, CData2* line);
PALLIX_API int AddCPallixMavCarriedLine(CPallixMavData* mav, const char* keyword, const char* line);

// ---- Control files ----
PALLIX_API int WriteCPallixVelkora5File(const char* path, const char* dataFolder, const char* workFolder,
                                        const char* inputName);
PALLIX_API int WriteCPallixVelkWaveFile(const char* path, const char* wave, const char* dataFolder,
                                        const char* workFolder, const char* list);

// ---- Panel data file ----
PALLIX_API int WriteCPallixPanlDataBinaryFile(CPallixMavData* mav, const char* path);
PALLIX_API int ReadCPallixPanlDataBinaryFile(CData2Ext* list, const char* path);

// ---- Record builders: title, grid, floor, base and panel ----
PALLIX_API void AddCPallixMavFlorRecord(CPallixMavData* mav, int count);
PALLIX_API void AddCPallixMavGridRecord(CPallixMavData* mav, int x, int y, int z);
PALLIX_API void AddCPallixMavPanlRecord(CPallixMavData* mav, int count);
PALLIX_API void AddCPallixMavFlorPontRecord(CPallixMavData* mav, int first, int last, int points);
PALLIX_API void AddCPallixMavTitlRecord(CPallixMavData* mav, int line, const char* title);
PALLIX_API void AddCPallixMavFlorNameRecord(CPallixMavData* mav, int first, int last, const char* name);
PALLIX_API void AddCPallixMavPanlDataRecord(CPallixMavData* mav, int first, int last, int i1);
PALLIX_API void AddCPallixMavGridLengRecord(CPallixMavData* mav, int axis, int first, int last, double length);
PALLIX_API void AddCPallixMavPanlCordRecord(CPallixMavData* mav, int first, int last, int i1, int i2, double d1,
                                            double d2);
PALLIX_API void AddCPallixMavFlPoCordaRecord(CPallixMavData* mav, int first, int last, int pointFirst,
                                             int pointLast, int i1, int i2, double d1, double d2);
PALLIX_API void AddCPallixMavFlorWeigRecord(CPallixMavData* mav, int first, int last, double w1, double w2,
                                            double w3);
PALLIX_API void AddCPallixMavBaseWeigRecord(CPallixMavData* mav, double weight);
PALLIX_API void AddCPallixMavPanlWeigRecord(CPallixMavData* mav, int first, int last, double d1, double d2,
                                            double d3, double d4, double d5, int i1, double d6, double d7,
                                            double d8, double d9, double d10);
PALLIX_API void AddCPallixMavFlorCordRecord(CPallixMavData* mav, int first, int last, int i1, int i2, double x,
                                            double y);
PALLIX_API void AddCPallixMavBaseCordRecord(CPallixMavData* mav, int first, int last, double x, double y);
PALLIX_API void AddCPallixMavFlorHeigRecord(CPallixMavData* mav, int first, int last, int position,
                                            double height);
PALLIX_API void AddCPallixMavFlorDamp3Record(CPallixMavData* mav, int first, int last, double d1, double d2,
                                             double d3, int emptyFlags);
PALLIX_API void AddCPallixMavFlorStepRecord(CPallixMavData* mav, int first, int last, int output);
PALLIX_API void AddCPallixMavFlorElemRecord(CPallixMavData* mav, int count);
PALLIX_API void AddCPallixMavFlElData(CPallixMavData* mav, int first, int last, int i1, int i2, int i3);
PALLIX_API void AddCPallixMavGridNameRecord(CPallixMavData* mav, int axis, int first, int last, const char* name);
PALLIX_API void AddCPallixMavBaseStepRecord(CPallixMavData* mav, int output);
PALLIX_API void AddCPallixMavFlElStep(CPallixMavData* mav, int first, int last, int output);

// ---- Record builders: frames, frame members and frame elements ----
PALLIX_API void AddCPallixMavFramRecord(CPallixMavData* mav, int countX, int countY);
PALLIX_API void AddCPallixMavFramMaElRecord(CPallixMavData* mav, int dir, int first, int last, int points,
                                            int elements);
PALLIX_API void AddCPallixMavFrMaCordRecord(CPallixMavData* mav, int dir, int first, int last, int pointFirst,
                                            int pointLast, int i1, double d1, int i2, int i3, double d2,
                                            double d3, int i4, int i5, double d4, double d5);
PALLIX_API void AddCPallixMavFramNameRecord(CPallixMavData* mav, int dir, int first, int last, const char* name);
PALLIX_API void AddCPallixMavFrMaDataRecord(CPallixMavData* mav, int dir, int first, int last, int pointFirst,
                                            int pointLast, int floor);
// opt1 to opt3: the nodes of the element's ends and the code of the way it stands, each
// MAV_EMPTY_INT for an empty column.
PALLIX_API void AddCPallixMavFrElDataRecord(CPallixMavData* mav, int dir, int first, int last, int elemFirst,
                                            int elemLast, int group, int opt1, int opt2, int opt3);
PALLIX_API void AddCPallixMavFrElNameRecord(CPallixMavData* mav, int dir, int first, int last, int elemFirst,
                                            int elemLast, const char* name);
PALLIX_API void AddCPallixMavFrElModlRecord(CPallixMavData* mav, int dir, int first, int last, int elemFirst,
                                            int elemLast, int model, int i1);
PALLIX_API void AddCPallixMavFrElDamp4Record(CPallixMavData* mav, int dir, int first, int last, int elemFirst,
                                             int elemLast, double d1, double d2);
PALLIX_API void AddCPallixMavFrElDamp5Record(CPallixMavData* mav, int dir, int first, int last, int elemFirst,
                                             int elemLast, double d1);
PALLIX_API void AddCPallixMavFrElDuctRecord(CPallixMavData* mav, int dir, int first, int last, int elemFirst,
                                            int elemLast, int code, double ductility);
PALLIX_API void AddCPallixMavFrElStepRecord(CPallixMavData* mav, int dir, int first, int last, int elemFirst,
                                            int elemLast, int output);
PALLIX_API void AddCPallixMavFrElRest(CPallixMavData* mav, int dir, int first, int last, int elemFirst,
                                      int elemLast, int rest, double value);
PALLIX_API void AddCPallixMavFramModlRecord(CPallixMavData* mav, int dir, int first, int last, int model, int i1);
PALLIX_API void AddCPallixMavFrElTypeRecord(CPallixMavData* mav, int dir, int first, int last, int elemFirst,
                                            int elemLast, int type1, int type2);
PALLIX_API void AddCPallixMavFrElStifRecord(CPallixMavData* mav, int dir, int first, int last, int elemFirst,
                                            int elemLast, double d1, double d2, double d3, double d4);
PALLIX_API void AddCPallixMavFrElYildRecord(CPallixMavData* mav, int dir, int first, int last, int elemFirst,
                                            int elemLast, double d1, double d2, double d3, double d4, int mask);
PALLIX_API void AddCPallixMavFrElPlasRecord(CPallixMavData* mav, int dir, int first, int last, int elemFirst,
                                            int elemLast, double d1, double d2, double d3);
PALLIX_API void AddCPallixMavFrESPlasRecord(CPallixMavData* mav, int dir, int first, int last, int elemFirst,
                                            int elemLast, double d1, double d2, double d3);
PALLIX_API void AddCPallixMavFrEBStifRecord(CPallixMavData* mav, int dir, int first, int last, int elemFirst,
                                            int elemLast, double d1, double d2);
PALLIX_API void AddCPallixMavFrESStifRecord(CPallixMavData* mav, int dir, int first, int last, int elemFirst,
                                            int elemLast, double d1, double d2, double d3, double d4, int mask);

// ---- Record builders: multi-shear springs ----
PALLIX_API void AddCPallixMavMuSSRecord(CPallixMavData* mav, int count);
PALLIX_API void AddCPallixMavBaseMuSSRecord(CPallixMavData* mav, int count);
PALLIX_API void AddCPallixMavBMSSCordRecord(CPallixMavData* mav, int first, int last, double d1, int i1, int i2,
                                            double d2, double d3);
PALLIX_API void AddCPallixMavBMSSRestRecord(CPallixMavData* mav, int first, int last, int rest, double value);
PALLIX_API void AddCPallixMavBMSSStepRecord(CPallixMavData* mav, int first, int last, int output);
PALLIX_API void AddCPallixMavBMSSNameRecord(CPallixMavData* mav, int first, int last, const char* name);
PALLIX_API void AddCPallixMavMuSSStep(CPallixMavData* mav, int first, int last, int output);
PALLIX_API void AddCPallixMavMuSSName(CPallixMavData* mav, int first, int last, const char* name);
PALLIX_API void AddCPallixMavMuSSData(CPallixMavData* mav, int first, int last, int i1, int i2, int i3, int i4);
PALLIX_API void AddCPallixMavMuSSCord(CPallixMavData* mav, int first, int last, double d1, int i1, int i2,
                                      double d2, double d3);
PALLIX_API void AddCPallixMavMuSSType(CPallixMavData* mav, int first, int last, int type1, int type2);
PALLIX_API void AddCPallixMavMuSSStif(CPallixMavData* mav, int first, int last, double d1, double d2, double d3);
PALLIX_API void AddCPallixMavMuSSYild(CPallixMavData* mav, int first, int last, double d1, double d2, double d3,
                                      double d4);
PALLIX_API void AddCPallixMavMuSSPlas(CPallixMavData* mav, int first, int last, double d1, double d2, double d3);
PALLIX_API void AddCPallixMavMuSSDamp4(CPallixMavData* mav, int first, int last, double d1, double d2);
PALLIX_API void AddCPallixMavMuSSDamp5(CPallixMavData* mav, int first, int last, double d1);
PALLIX_API void AddCPallixMavMuSSDuct(CPallixMavData* mav, int first, int last, int code, double ductility);

// ---- Record builders: sway and rocking springs ----
PALLIX_API void AddCPallixMavSwayRecord(CPallixMavData* mav, int countX, int countY);
// The X count first: the solvers read the line as (count X, count Y).
PALLIX_API void AddCPallixMavRockRecord(CPallixMavData* mav, int countX, int countY);
PALLIX_API void AddCPallixMavSwayCord(CPallixMavData* mav, int dir, int first, int last, int i1, double d1,
                                      int i2, int i3, double d2, double d3, int i4, int i5, double d4, double d5);
PALLIX_API void AddCPallixMavSwayName(CPallixMavData* mav, int dir, int first, int last, const char* name);
PALLIX_API void AddCPallixMavSwayStep(CPallixMavData* mav, int dir, int first, int last, int output);
// value: the real after the definition number; a line of 0 is written without it.
PALLIX_API void AddCPallixMavSwayRest(CPallixMavData* mav, int dir, int first, int last, int rest, double value);
PALLIX_API void AddCPallixMavSwayDamp4(CPallixMavData* mav, int dir, int first, int last, double d1, double d2);
PALLIX_API void AddCPallixMavSwayDamp5(CPallixMavData* mav, int dir, int first, int last, double d1);
PALLIX_API void AddCPallixMavSwayStif(CPallixMavData* mav, int dir, int first, int last, double d1, double d2,
                                      double d3);

// ---- Record builders: analysis conditions, waves, groups and cases ----
PALLIX_API void AddCPallixMavDispRecord(CPallixMavData* mav, int i1, int i2, int i3, int i4, int i5, int i6, int i7,
                                        int i8);
PALLIX_API void AddCPallixMavWeigRecord(CPallixMavData* mav, int i1, int i2, int i3);
PALLIX_API void AddCPallixMavModlRecord(CPallixMavData* mav, int i1, int i2, int i3);
PALLIX_API void AddCPallixMavEignRecord(CPallixMavData* mav, int i1);
PALLIX_API void AddCPallixMavDampRecord(CPallixMavData* mav, int dampingType, int i2);
PALLIX_API void AddCPallixMavRespRecord(CPallixMavData* mav, int analysisKind, int integrator, int i3, int i4,
                                        int i5, int i6, int i7, int i8);
PALLIX_API void AddCPallixMavWaveGropCaseWaveStepRecord(CPallixMavData* mav, int wave, int group, int caseCount,
                                                        int waveStep);
PALLIX_API void AddCPallixMavCaseRecord(CPallixMavData* mav, int first, int last, int cases);
PALLIX_API void AddCPallixMavModeDamp1Record(CPallixMavData* mav, int first, int last, double damping);
PALLIX_API void AddCPallixMavGropNameRecord(CPallixMavData* mav, int first, int last, const char* name);
PALLIX_API void AddCPallixMavCaseNameRecord(CPallixMavData* mav, int groupFirst, int groupLast, int caseFirst,
                                            int caseLast, const char* name);
PALLIX_API void AddCPallixMavWaveDataRecord(CPallixMavData* mav, int wave, int dir, const char* name, int kind,
                                            double d1, double d2, double d3, double d4, double d5);
PALLIX_API void AddCPallixMavWaveTimeRecord(CPallixMavData* mav, int wave, double t1, double t2, double t3,
                                            int flag, double t4, double t5, double t6);
PALLIX_API void AddCPallixMavCaseWaveRecord(CPallixMavData* mav, int group, int caseNo, int wave);

// ---- Record builders: restoring-force definitions ----
PALLIX_API void AddCPallixMavRestRecord(CPallixMavData* mav, int count);
PALLIX_API void AddCPallixMavRestNameRecord(CPallixMavData* mav, int first, int last, const char* name);
PALLIX_API void AddCPallixMavRestData(CPallixMavData* mav, const char* line);
PALLIX_API void GetCPallixMavRestDataFmt(CPallixMavData* mav, int modelCode, char* buffer, int size);
// The line format of a keyword ("*RestData": its first three columns; an empty text for the
// keywords kept as read): 0, -1 for a keyword none of the library's, -2 for a buffer too small.
PALLIX_API int GetCPallixMavLineFormat(const char* keyword, char* buffer, int size);

}  // extern "C"
