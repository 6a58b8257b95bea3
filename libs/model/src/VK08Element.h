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

// Values of frames and frame elements that the grids do not show but the solvers read, kept the
// same way. A frame element's long 3 names, for a spring of a frame of flexural-shear members,
// the member it belongs to by the member's record number (-1 none).
constexpr int kFramePlacementLong = 10;               // frame long: the second "*FramModl" value
constexpr int kFrameStiffnessDoubles = 24;            // element doubles 24, 25: "*FrElStif" values 3 and 4
constexpr int kFrameYieldDoubles = kMssYieldDoubles;  // device doubles: "*FrElYild" values 3 and 4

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
