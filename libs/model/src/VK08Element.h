// Element rows with their device rows, the element-type tables and the frame table.
#pragma once

#include "VK08Part.h"

constexpr int32_t DEVICE_DIRECT = 100;  // values typed in by hand
// The restoring-force reference of an element that takes no special restoring force.
constexpr const char* kStandardRest = "標準";
constexpr int32_t DEVICE_AUTO = 101;  // values computed automatically
constexpr int32_t DEVICE_KEEP = 155;  // the synchronisation leaves the row's values alone

// Values of a multi-shear spring that its grids do not show but the solvers read, kept from the
// solver input the spring was read from and written back (0 for a spring made in the program).
constexpr int kMssOrientationLong = 20;     // element long: the direction code of "*MuSSData"
constexpr int kMssOwnFloorsLong = 21;       // element longs 21, 22: floors that differ from the group's
constexpr int kMssOwnFloorsGroupLong = 23;  // element long: the group they go with; 0 none
constexpr int kMssCordValueDouble = 21;     // element double: the first value of "*MuSSCord"
constexpr int kMssStiffnessDoubles = 22;    // element doubles 22, 23: stiffness values 2 and 3
constexpr int kMssYieldDoubles = 40;        // device doubles 40, 41: yield values 3 and 4
constexpr int kMssRestValueDouble = 20;     // element double: the real of "*MuSSRest"
constexpr int kBmssStiffnessDoubles = 22;   // base MSS element doubles 22, 23: "*BMSSStif" values 2 and 3

// Values of frames and frame elements that the grids do not show but the solvers read, kept the
// same way. A frame element's long 3 names, for a spring of a frame of flexural-shear members,
// the member it belongs to by the member's record number (-1 none).
constexpr int kFramePlacementLong = 10;  // frame long: the second "*FramModl" value
// Frame long 11: the first "*FramModl" value as given (1 and 11, 0 and 10 alike to the solvers),
// written while it still says the frame's form; frame long 12 is 1 then.
constexpr int kFrameFormLong = 11;
constexpr int kFrameFormGivenLong = 12;
// Frame long 13 is 1 when "*FrMaCord" gave the frame's placement: every value of the line is
// then written as given, also those its kind of placement does not use.
constexpr int kFramePlacementGivenLong = 13;
constexpr int kFrameStiffnessDoubles = 24;            // element doubles 24, 25: "*FrElStif" values 3 and 4
constexpr int kFrameYieldDoubles = kMssYieldDoubles;  // device doubles: "*FrElYild" values 3 and 4
// A flexural-shear member's stiffness as its lines gave it: the grids show the products EI
// (element double 0) and GA (double 2); the modulus and the second moment or shear area of
// "*FrEBStif" and "*FrESStif" are kept beside them and written while their product is still the
// member's, the third and fourth values of "*FrESStif" always.
constexpr int kFrameBendingDoubles = 9;  // element doubles 9, 10: "*FrEBStif" E and I
constexpr int kFrameShearDoubles = 11;   // element doubles 11 to 14: "*FrESStif" G, A′ and values 3, 4
constexpr int kFrameGivenLong = 24;      // element long: which of them a line gave (kFrameGiven…)
constexpr int kFrameGivenBending = 1;
constexpr int kFrameGivenShear = 2;
constexpr int kFrameGivenShearMore = 4;   // values 3 and 4 of "*FrESStif"
constexpr int kFrameGivenEnds = 8;        // "*FrElData" columns 7 to 9
constexpr int kFrameGivenModel = 16;      // "*FrElModl" columns 6 and 7 as given (kFrameModelLongs)
constexpr int kFrameGivenStiffness = 32;  // "*FrElStif", written for a member too then
// "*FrElData" columns 7 to 9 as given (the nodes of the ends and the code of the way the element
// stands; MAV_EMPTY_INT for an empty one), written while the element stays in the group it was
// read with (long 28).
constexpr int kFrameEndLongs = 25;
constexpr int kFrameEndsGroupLong = 28;
constexpr int kFrameModelLongs = 16;  // element longs 16, 17: "*FrElModl" columns 6 and 7 as given
// A modulus times the section value it multiplies, as the solvers take them: a modulus of 0 is 1.
inline double StiffnessProduct(double modulus, double section) { return (modulus == 0.0 ? 1.0 : modulus) * section; }
// The ductility code and value of "*FrElDuct" or "*MuSSDuct" as given (device long 41 and double
// 43; 1 and 11, 2 and 12 and the like the solvers read alike), written while the row's ductility
// text (device string 0) is still the one made of them (device string 9); device long 42 is 1 then.
constexpr int kDuctilityCodeLong = 41;
constexpr int kDuctilityValueDouble = 43;
constexpr int kDuctilityGivenLong = 42;
constexpr int kDuctilityTextString = 9;
// Device double 42: the third value of "*FrESPlas" where the line gave it apart from the third of
// "*FrElPlas" (device double 5); device long 40 is 1 then.
constexpr int kFrameShearPlasticThirdDouble = 42;
constexpr int kFrameShearPlasticGivenLong = 40;

// A sway spring's third stiffness of "*SwayStif" (element double 12) is written as given while
// its second (double 11) is the one read with it (double 13); long 24 is 1 then. Otherwise the
// second stands for both, as the data writes a spring.
constexpr int kSwaySecondReadDouble = 13;
// Element double 20 of a sway spring: the real of its "*SwayRest" line after the definition number.
constexpr int kSwayRestValueDouble = 20;
constexpr int kSwayThirdGivenLong = 24;
// A rocking spring's second and third stiffness of "*RockStif" (element doubles 11 and 12) and
// the real of its "*RockRest" line (double 20), kept from the solver input they were read from.
constexpr int kRockStiffnessDoubles = 11;
constexpr int kRockRestValueDouble = 20;
// Element long 25 of a rocking spring: 1 when the row holds its values (a row made or read since
// the model writes the rocking lines). Rows of older data leave those lines to the data set's
// solver input, where they stood.
constexpr int kRockValuesHeldLong = 25;

class CVK08ElmDevice : public CVK08Part {
 public:
  CVK08ElmDevice();
  void Serialize(CDataFile* file, int direction) override;
  CData2* AddItem(plat::WindowHandle parent) override;
  CData2* InsertItem(int index, plat::WindowHandle parent) override;
  void CopyDeviceFrom(const CVK08ElmDevice& source);
  void ResetRow(int position, int32_t device);
  // Tidy texts of a row the device was just reset to; never a value that changes a result.
  static void NormalizeDirectRow(CData2* row);
  static void NormalizeAutoRow(CData2* row);
};

class CVK08Element : public CVK08Part {
 public:
  CVK08Element();
  void Serialize(CDataFile* file, int direction) override;
  CData2* AddItem(plat::WindowHandle parent) override;
  int DeleteItem(int index) override;
  CData2* InsertItem(int index, plat::WindowHandle parent) override;
  virtual void SetDirection(int direction);
  virtual int GetDirection() const;
  virtual void CopyElementFrom(const CVK08Element& source);
  virtual void ReservedHook(int, int) {}
  void SyncDevices();

  CVK08ElmDevice& Devices() { return devices_; }
  const CVK08ElmDevice& Devices() const { return devices_; }
  std::string nameFormat = "%dEL";

 protected:
  // The element steps of adding a row, shared by the element-type tables.
  CData2* AddElementRow(plat::WindowHandle parent);
  CVK08ElmDevice devices_;
};

class CVK08ElmType : public CVK08Element {
 public:
  CVK08ElmType();
};

class CVK08Mss : public CVK08ElmType {
 public:
  CVK08Mss();
  CData2* AddItem(plat::WindowHandle parent) override;
};

class CVK08BaseMss : public CVK08ElmType {
 public:
  CVK08BaseMss();
  CData2* AddItem(plat::WindowHandle parent) override;
};

class CVK08Sway : public CVK08ElmType {
 public:
  CVK08Sway();
  CData2* AddItem(plat::WindowHandle parent) override;
  void SetDirection(int direction) override;
};

class CVK08Rock : public CVK08ElmType {
 public:
  CVK08Rock();
  CData2* AddItem(plat::WindowHandle parent) override;
  void SetDirection(int direction) override;
};

class CVK08Fram : public CVK08Part {
 public:
  CVK08Fram();
  void Serialize(CDataFile* file, int direction) override;
  CData2* AddItem(plat::WindowHandle parent) override;
  int DeleteItem(int index) override;
  CData2* InsertItem(int index, plat::WindowHandle parent) override;
  virtual void SetDirection(int direction);
  virtual int GetDirection() const;
  virtual void CopyFrameFrom(const CVK08Fram& source);
  virtual int32_t GetFrameNo(int index) const;
  virtual CVK08Element* CreateElementTable(int32_t no, CVK08Element* table);
  virtual CVK08Element* GetElementTable(int32_t no) const;
  virtual int UpdateAllElementTables();
  virtual void ResizeElementTables(CData2* frame);
  virtual CVK08ElmDevice* GetElmDeviceTable(int32_t no) const;
  virtual void ResizeElementTableOnly(CData2* frame);
  virtual void SyncElementDevices(CData2* frame);
  virtual void SetDefaultGridRefs();

  CVK08MapParts& Elements() { return elements_; }

 private:
  void NewFrameDefaults(CData2* record);
  CVK08MapParts elements_;
};
