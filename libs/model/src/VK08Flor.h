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

class CVK08Kiso : public CVK08Flor {
 public:
  CVK08Kiso();
};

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
