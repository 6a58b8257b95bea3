// The building model: header record, device lists, one table per part of the building.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "VK08Element.h"
#include "VK08Flor.h"
#include "VK08Part.h"

class CVK08Data {
 public:
  explicit CVK08Data(int flag);
  virtual ~CVK08Data();
  CVK08Data(const CVK08Data&) = delete;
  CVK08Data& operator=(const CVK08Data&) = delete;

  virtual void Serialize(CDataFile* file, int direction);
  virtual void CopyFrom(const CVK08Data& source);

  // X is 0, Y is 1, from the exported isX argument.
  static int Dir(int isX) { return isX ? 0 : 1; }

  CData2* header = nullptr;
  CData2Ext* deviceList = nullptr;
  CData2Ext* deviceInitList = nullptr;
  std::unique_ptr<CVK08Base> base;
  std::unique_ptr<CVK08Kai> kai;
  std::unique_ptr<CVK08Flor> flor;
  std::unique_ptr<CVK08Fram> fram[2];
  std::unique_ptr<CVK08Mss> mss;
  std::unique_ptr<CVK08BaseMss> baseMss;
  std::unique_ptr<CVK08Sway> sway[2];
  std::unique_ptr<CVK08Rock> rock[2];
  std::unique_ptr<CVK08Kiso> kiso;
  std::unique_ptr<CVK08Grid> grid[3];
  std::unique_ptr<CVK08ElmGroup> elmGroup;
  std::unique_ptr<CVK08WaveGroup> waveGroup;
  std::unique_ptr<CVK08Mode> mode;
  std::unique_ptr<CVK08Setten> setten;
  std::unique_ptr<CVK08Rest> rest;
  CData2Ext* logList = nullptr;
  std::unique_ptr<CVK08OutInfo1> outInfo1;
  std::vector<std::string> waveNames;
  // What the last read of a solver input could not keep, one text per line of the file; kept in
  // memory only, for the engineer's report.
  std::vector<std::string> mavNotKept;

  // The window that receives the record-limit message. It lives with this object only: it is
  // never stored in the header, so files and copies never carry it.
  plat::WindowHandle parentWnd = nullptr;

 private:
  void ReadMembers(CDataFile* file);
  void WriteMembers(CDataFile* file);
  void UpgradeOldKinds();
};

// Copies between models (source first); each follows the rule of its part.
namespace vk08copy {
void CopyHeader(const CVK08Data& source, CVK08Data& destination);
void Base(const CVK08Data& s, CVK08Data& d);
void Kai(const CVK08Data& s, CVK08Data& d);
void Flor(const CVK08Data& s, CVK08Data& d);
void Fram(const CVK08Data& s, CVK08Data& d, int isX);
void Mss(const CVK08Data& s, CVK08Data& d);
void BaseMss(const CVK08Data& s, CVK08Data& d);
void Sway(const CVK08Data& s, CVK08Data& d, int isX);
void Rock(const CVK08Data& s, CVK08Data& d, int isX);
void Grid(const CVK08Data& s, CVK08Data& d, int axis);
void ElmGroup(const CVK08Data& s, CVK08Data& d);
void Kiso(const CVK08Data& s, CVK08Data& d);
void WaveGroup(const CVK08Data& s, CVK08Data& d);
void Mode(const CVK08Data& s, CVK08Data& d);
void Setten(const CVK08Data& s, CVK08Data& d);
void OutInfo1(const CVK08Data& s, CVK08Data& d);
void Rest(const CVK08Data& s, CVK08Data& d);
void DeviceList(const CVK08Data& s, CVK08Data& d);
void DeviceInitList(const CVK08Data& s, CVK08Data& d);
}  // namespace vk08copy
