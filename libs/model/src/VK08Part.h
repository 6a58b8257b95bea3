// Model tables: every part of the building is one table object owning a record list, handing
// out record numbers from its own counter and storing itself as a block of the project file.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Lodric.h"
#include "Morrant.h"
#include "platform/message.h"

// Small helpers over the data tree's exported functions.
namespace vk08 {
std::string GetStr(const CData2* data, int index);
std::string GetName(const CData2* data);
std::string FormatInt(const std::string& format, int value);
void SetStr(CData2* data, int index, const std::string& text);
// A real as a text that reads back as the same number: six decimals where they do, otherwise the
// fewest decimals that do.
std::string ExactText(double value);
// Raw little-endian words on the project file; a short read throws the end-of-file error.
int32_t ReadInt32(CDataFile* file);
void WriteInt32(CDataFile* file, int32_t value);
// A count read from the file, refused when negative.
int32_t ReadCount(CDataFile* file);
inline bool Loading(int direction) { return direction == 1; }
// Cell i of a record: its double (D) or long (L), read and set.
inline double D(const CData2* r, int i) { return GetCData2DoubleData(r, i); }
inline int L(const CData2* r, int i) { return GetCData2LongData(r, i); }
inline void SetD(CData2* r, int i, double v) { SetCData2DoubleData(r, i, v); }
inline void SetL(CData2* r, int i, int v) { SetCData2LongData(r, i, v); }
}  // namespace vk08

class CVK08Part {
 public:
  CVK08Part();
  virtual ~CVK08Part();
  CVK08Part(const CVK08Part&) = delete;
  CVK08Part& operator=(const CVK08Part&) = delete;

  virtual void Serialize(CDataFile* file, int direction);
  virtual void CopyFrom(const CVK08Part& source);
  virtual void SerializeHeader(CDataFile* file, int direction);
  virtual void SerializeList(CDataFile* file, int direction);
  virtual void CopyCounter(const CVK08Part& source);
  virtual void CopyList(const CVK08Part& source);
  virtual void SetOwner(CVK08Data* owner) { owner_ = owner; }
  virtual CVK08Data* GetOwner() const { return owner_; }
  virtual int32_t GetRecordNo(int index) const;
  virtual CData2* AddItem(plat::WindowHandle parent);
  virtual int DeleteItem(int index);
  virtual CData2* InsertItem(int index, plat::WindowHandle parent);
  virtual int SetItemNum(int n, plat::WindowHandle parent);

  CData2Ext* List() const { return list_; }
  CData2* ListHeader() const { return AsCData2(list_); }
  int Count() const { return GetCData2ExtSize(list_); }
  CData2* At(int index) const { return GetCData2ExtData(list_, index); }
  int IndexOfNo(int32_t no) const;
  void ResizeRecords() { SetCData2ExtCData2Array(list_, doubleCount, longCount, strCount); }

  int32_t counter = 0;
  int doubleCount = 20;
  int longCount = 100;
  int strCount = 10;
  int32_t settings[10] = {};

 protected:
  void SetDimensions(int d, int l, int s) { doubleCount = d, longCount = l, strCount = s; }
  // The common steps of adding and inserting: sized record, number from the counter, and the
  // record-limit message to the parent window.
  CData2* AppendRecord(plat::WindowHandle parent);
  CData2* InsertRecord(int index, plat::WindowHandle parent);
  void Number(CData2* record, plat::WindowHandle parent);
  void NewList();

  CVK08Data* owner_ = nullptr;
  CData2Ext* list_ = nullptr;
};

// Record number -> sub-table, owned. Buckets and order within a bucket follow the stored file
// order: buckets ascending, newest entry first.
class CVK08MapParts : public CVK08Part {
 public:
  static constexpr int kBuckets = 17;
  CVK08MapParts();
  ~CVK08MapParts() override;
  virtual CVK08Part* Lookup(int32_t no) const;
  virtual CVK08Part* SetAt(int32_t no, CVK08Part* table, int copy);
  virtual void RemoveAt(int32_t no);
  void RemoveAll();
  int Size() const;
  // Entries in iteration order.
  std::vector<std::pair<int32_t, CVK08Part*>> Entries() const;

 private:
  static int Bucket(int32_t no) { return static_cast<int>((static_cast<uint32_t>(no) / 16) % kBuckets); }
  std::vector<std::pair<int32_t, std::unique_ptr<CVK08Part>>> buckets_[kBuckets];
};

class CVK08Base : public CVK08Part {
 public:
  CVK08Base();
  void Serialize(CDataFile* file, int direction) override;

 private:
  void Build();
};

class CVK08Kai : public CVK08Part {
 public:
  CVK08Kai();
  CData2* AddItem(plat::WindowHandle parent) override;
};

class CVK08Grid : public CVK08Part {
 public:
  CVK08Grid();
};

class CVK08ElmGroup : public CVK08Part {
 public:
  CVK08ElmGroup();
  void CopyFrom(const CVK08Part& source) override;
  CData2* AddItem(plat::WindowHandle parent) override;
  int SetItemNumWithValue(int value, int n);
  int32_t defaultValue = 0;
};

// Values of an element group's "*FlElData" line that its grid does not show but the solvers
// read, kept from the solver input: long 5 the code of the way the group stands (column 5),
// longs 7 and 8 the floors of its ends as the line gave them (columns 3 and 4), long 6 which of
// them the line gave (bit 1 the code, bit 2 the ends).
constexpr int kGroupStanceLong = 5;
constexpr int kGroupGivenLong = 6;
constexpr int kGroupEndLongs = 7;
// Long 9: the group's "*FlElStep" switch as given (bit 4 of long 6), written while it still says
// what the group's switch (long 4) says: 0 and other values "on", as -1 "off".
constexpr int kGroupStepLong = 9;

class CVK08Mode : public CVK08Part {
 public:
  CVK08Mode();
};

// Doubles 10 to 13 of a panel row: the values after the weight in "*PanlWeig" that the solvers
// read, kept from the solver input they were read from.
constexpr int kPanelWeightValues = 10;

// The first row of the X and Y grid tables keeps in double 1 the spacing that "*GridLeng" gives
// before the first line (the solvers place every line of the axis after it), long 1 being 1 then;
// the rows' spacings to the next line are their doubles 0.
constexpr int kGridFirstSpacingDouble = 1;
constexpr int kGridFirstSpacingGivenLong = 1;

// Strings 7 and 8 of the base data's own record: title lines 4 and 5 of "*Titl", which the
// solvers read beside the three the data shows.
constexpr int kBaseMoreTitleStrings = 7;
// Longs 61 and 62 of the base data's own record: which condition values the solver input gave as
// the solvers read them alike to the values the data writes (kBaseGiven…), and the "*WaveStep"
// switch it gave.
constexpr int kBaseGivenLong = 61;
constexpr int kBaseWaveStepLong = 62;
constexpr int kBaseGivenEigen = 1;       // "*Eign" column 1 of 0
constexpr int kBaseGivenKind = 2;        // "*Resp" column 1 of 0
constexpr int kBaseGivenIntegrator = 4;  // "*Resp" column 2 of 0
constexpr int kBaseGivenWaveStep = 8;

class CVK08Setten : public CVK08Part {
 public:
  CVK08Setten();
};

class CVK08Rest : public CVK08Part {
 public:
  CVK08Rest();
};

class CVK08OutInfo1 : public CVK08Part {
 public:
  CVK08OutInfo1();
};

class CVK08Haten : public CVK08Part {
 public:
  CVK08Haten();
};
