// Floor and foundation tables with one point table per record; wave groups with one case
// table per group.
#pragma once

#include "VK08Part.h"

class CVK08Flor : public CVK08Part {
 public:
  CVK08Flor();
  void Serialize(CDataFile* file, int direction) override;
  CData2* AddItem(plat::WindowHandle parent) override;
  int DeleteItem(int index) override;
  CData2* InsertItem(int index, plat::WindowHandle parent) override;
  virtual void CopyFloorFrom(const CVK08Flor& source);
  virtual CVK08Part* CreatePointTable(int32_t no, CVK08Part* table);
  virtual CVK08Part* GetPointTable(int32_t no) const;
  virtual int UpdatePointCounts();
  virtual void UpdatePointCount(CData2* floor);

  CVK08MapParts& Points() { return points_; }

 private:
  CVK08MapParts points_;
};

// Doubles 50 to 53 of a foundation row: the values after the weight in "*BaseWeig" (a
// sway-rocking foundation), kept for the solvers.
constexpr int kFoundationWeightValues = 50;

// Values of a floor or the foundation that the grids do not show but the solvers read, kept from
// the solver input they were read from and written back (0 for a row made in the program).
// Longs 10 and 11: the grid lines (by record number) the centre of "*FlorCord" or "*BaseCord" is
// placed on; long 12 is 1 when the solver input gave them (otherwise they are lines 1 and 1), and
// longs 16 and 17 the numbers it gave, written for a line the axis does not have.
constexpr int kCentreGridLongs = 10;
constexpr int kCentreGridGivenLong = 12;
constexpr int kCentreGridNumberLongs = 16;
// Doubles 20 and 21: the second and third damping values of "*FlorDamp3"; long 13 says which of
// the two a line gave (bit 1 the second, bit 2 the third).
constexpr int kFloorDampingDoubles = 20;
constexpr int kFloorDampingGivenLong = 13;
// Long 14: the output switch of "*FlorStep" or "*BaseStep" as given, written while it still says
// what the row's switch (long 3) says; long 15 is 1 then.
constexpr int kStepGivenLongs = 14;

class CVK08Kiso : public CVK08Flor {
 public:
  CVK08Kiso();
};

// Values of a case's "*WaveData" and "*WaveTime" lines that the case does not hold otherwise,
// kept from the solver input it was read from and written back:
// - per direction d, doubles 10d+7 to 10d+10 the four value columns of its "*WaveData" line and
//   long 10d+8 its kind column, as given, written while the kind and the value of the kind are
//   still the case's; long 10d+7 is 1 then;
// - doubles 3 to 5 the start time and the fourth and fifth time values of "*WaveTime" (columns
//   2, 6 and 7), long 3 its switch column and long 4 its sign (-1 for a negative wave number), as
//   given; long 2 is 1 then, 2 when double 6 holds the end time the line gave (column 3).
// - doubles 41 to 43 (40 + d): the duration a wave file gave a direction whose solver input line
//   gave 0, the record's whole length to the solvers; 0 otherwise.
constexpr int kCaseWaveValuesDouble = 7;       // + 10d
constexpr int kCaseFilledDurationDouble = 40;  // + d
constexpr int kCaseWaveGivenLong = 7;          // + 10d
constexpr int kCaseWaveKindLong = 8;           // + 10d
constexpr int kCaseTimeDoubles = 3;
constexpr int kCaseTimeGivenLong = 2;
constexpr int kCaseTimeGivenWithEnd = 2;  // the value of long 2 with the end kept
constexpr int kCaseTimeGivenEndDouble = 6;
constexpr int kCaseTimeSwitchLong = 3;
constexpr int kCaseTimeSignLong = 4;

class CVK08WaveCase : public CVK08Part {
 public:
  CVK08WaveCase();
  void Serialize(CDataFile* file, int direction) override;
  CData2* AddItem(plat::WindowHandle parent) override;
  CData2* InsertItem(int index, plat::WindowHandle parent) override;
  virtual int CopyCaseFrom(const CVK08WaveCase& source);
  virtual void SetCaseDefaults(CData2* record);
  virtual int GetCount() const { return Count(); }
  void NormalizeWaveNames();

  std::string nameFormat = "Case-%d";
};

class CVK08WaveGroup : public CVK08Part {
 public:
  CVK08WaveGroup();
  void Serialize(CDataFile* file, int direction) override;
  CData2* AddItem(plat::WindowHandle parent) override;
  int DeleteItem(int index) override;
  CData2* InsertItem(int index, plat::WindowHandle parent) override;
  virtual void CopyGroupFrom(const CVK08WaveGroup& source);
  virtual CVK08WaveCase* CreateCaseTable(int32_t no, CVK08WaveCase* table);
  virtual CVK08WaveCase* GetCaseTable(int32_t no) const;
  virtual int ResizeAllCaseTables();
  virtual void ResizeCaseTable(CData2* group);
  virtual int MakeMissingCaseTables();
  int32_t GetGroupNo(int index) const;

  CVK08MapParts& Cases() { return cases_; }

 private:
  CVK08MapParts cases_;
};
