// The exported face of the building model library.
#include "Morrant.h"

#include <new>

#include "VK08Data.h"
#include "VK08Services.h"
#include "platform/file.h"
#include "platform/textfile.h"

namespace {

// Hands out the table's own list, not a copy, so edits made through the returned pointer change
// the model directly. A table that does not exist gives null, which lets a caller tell it from an
// empty one.
template <class T>
CData2Ext* ListOf(const std::unique_ptr<T>& table) {
  return table ? table->List() : nullptr;
}

// A missing table counts as 0 rows, the same as an empty one; only the list getter built on ListOf
// shows the difference.
template <class T>
int NumOf(const std::unique_ptr<T>& table) {
  return table ? table->Count() : 0;
}

using vk08svc::SolverTexts;

// The list becomes a deep copy of the source list; handing a list its own content changes nothing.
// With `texts`, a source holding a text the solver input cannot take is refused (null, logged).
CData2Ext* SetList(CVK08Part* table, CData2Ext* source, CVK08Data* model = nullptr,
                   const SolverTexts* texts = nullptr, bool header = false) {
  // Tables are not created on the way in: setting a list into a model without that table returns
  // null and leaves the model as it was.
  if (!table || !source) return nullptr;
  // This test stands before the text check, so a caller that edited the list it got from a getter
  // and hands it back gets it returned as it is, with no check of its texts and no copy of a list
  // onto itself.
  if (source == table->List()) return source;
  // Checked before the first change, so a refused source leaves the table's list whole. The check
  // needs both the model and the texts; setters that pass neither, such as those of the stories,
  // grid lines and element groups, copy unchecked.
  if (model && texts && !vk08svc::SolverTextsFit(*model, source, *texts, header)) return nullptr;
  return CopyCData2Ext(source, table->List());
}

// The same for one record: a refused record leaves the row as it was.
void SetItem(CVK08Part* table, CData2* record, int index, CVK08Data* model = nullptr,
             const SolverTexts* texts = nullptr, const std::string& where = std::string()) {
  if (!table || !record) return;
  CData2* target = table->At(index);
  // An index without a row ends here silently: a single record is copied over an existing row and
  // does not add one. A record that already is the row needs no copy.
  if (!target || target == record) return;
  // The row is passed on counted from 1, so index 0 is row 1 for the check.
  if (model && texts && !vk08svc::SolverTextsFit(*model, record, *texts, where, index + 1)) return;
  CopyCData2(record, target);
}

// The model is dereferenced as soon as the table exists, so callers test the model for null before
// they come here. The new row is returned, or null when there is no table to hold it.
CData2* Add(CVK08Data* model, CVK08Part* table) { return table ? table->AddItem(model->parentWnd) : nullptr; }

CData2* Insert(CVK08Data* model, CVK08Part* table, int index) {
  return table ? table->InsertItem(index, model->parentWnd) : nullptr;
}

// The result is 1 even when the table is missing, so it does not tell a caller whether a row went
// away.
int Delete(CVK08Part* table, int index) {
  if (table) table->DeleteItem(index);
  return 1;
}

// The flag is not itself an array slot: ElmType below takes the X tables from slot 0 and the Y
// tables from slot 1, so indexing the two-element arrays with isX directly would not do.
int Dir(int isX) { return CVK08Data::Dir(isX); }

CVK08Fram* Frames(CVK08Data* model, int isX) { return model ? model->fram[Dir(isX)].get() : nullptr; }

// An axis outside 0 to 2 is treated like a missing table, which keeps the callers from reading
// past the three grid slots.
CVK08Grid* Lines(CVK08Data* model, int axis) {
  return model && axis >= 0 && axis <= 2 ? model->grid[axis].get() : nullptr;
}

// A code is a family plus a part in its last decimal digit. The digit is cut off before the
// switch, so the code of a family, of its rows and of its devices all find the same table. This
// works while the family codes are multiples of 10 and the part codes stay below 10.
CVK08ElmType* ElmType(CVK08Data* model, int code) {
  // A last digit above the devices part belongs to no known part and finds no table, even where
  // the family in front of it is valid.
  if (!model || code % 10 > UPDATE_PART_DEVICES) return nullptr;
  switch (code - code % 10) {
    case UPDATE_MSS: return model->mss.get();
    case UPDATE_BASE_MSS: return model->baseMss.get();
    case UPDATE_SWAY_X: return model->sway[0].get();
    case UPDATE_SWAY_Y: return model->sway[1].get();
    case UPDATE_ROCK_X: return model->rock[0].get();
    case UPDATE_ROCK_Y: return model->rock[1].get();
    default: return nullptr;
  }
}

// The index is a row position, while element tables are filed under the frame's record number.
// Going through the number keeps the elements with their frame when rows before it are inserted or
// deleted.
CVK08Element* FrameElements(CVK08Data* model, int isX, int index) {
  CVK08Fram* frames = Frames(model, isX);
  return frames ? frames->GetElementTable(frames->GetFrameNo(index)) : nullptr;
}

// As with the frames, the group's position is turned into its record number, under which the case
// table is kept. Null comes back for a missing model, table, group or case table alike.
CVK08WaveCase* Cases(CVK08Data* model, int groupIndex) {
  if (!model || !model->waveGroup) return nullptr;
  CData2* group = model->waveGroup->At(groupIndex);
  return group ? model->waveGroup->GetCaseTable(GetCData2No(group)) : nullptr;
}

// One floor (or foundation) record and its point table, from source to destination.
template <class T>
void FloorItem(CVK08Data* s, CVK08Data* d, std::unique_ptr<T> CVK08Data::*member, int index,
               void (*rule)(const CVK08Data&, CVK08Data&)) {
  // The model header travels with the item, before it is known whether the source has the table or
  // the row at all.
  vk08copy::CopyHeader(*s, *d);
  const std::unique_ptr<T>& from = s->*member;
  std::unique_ptr<T>& to = d->*member;
  if (!from) {
    // Without a source table there is no item to copy, so the whole-table copy of the family
    // decides what becomes of the destination's table.
    rule(*s, *d);
    return;
  }
  if (!to) to = std::make_unique<T>();
  CopyCData2(from->ListHeader(), to->ListHeader());
  // Both rows are looked up by position, so the copy of one item assumes that the two tables keep
  // their rows in the same order.
  CData2* source = from->At(index);
  CData2* target = to->At(index);
  if (source && target) {
    // With the row present on both sides just this row is replaced; the other rows of the
    // destination keep what they hold.
    CopyCData2(source, target);
  } else {
    // A missing row on either side means that the tables differ in length, and copying one record
    // cannot mend that, so the whole list is taken. The target has to be looked up again
    // afterwards, as the earlier pointer was fetched before the list changed.
    CopyCData2Ext(from->List(), to->List());
    target = to->At(index);
  }
  // Reached with no source when the index lies beyond the source's rows: the lists are then equal,
  // but there is no record whose points could be copied.
  if (!source || !target) return;
  int32_t no = GetCData2No(source);
  CVK08Part* points = to->GetPointTable(no);
  if (!points) points = to->CreatePointTable(no, nullptr);
  // The counter comes with the points, so points added later in the destination are numbered on
  // from where the source stood.
  if (const CVK08Part* fromPoints = from->GetPointTable(no)) {
    points->CopyCounter(*fromPoints);
    points->CopyList(*fromPoints);
  }
  // Long 1 of the record is the number of points. It is set from the table really held, so that
  // record and table agree also where the source had no point table and the destination's own one
  // stayed.
  SetCData2LongData(target, 1, points->Count());
}

// A frame table made in the destination from the source's frame records only.
void FramesFromRecords(const CVK08Fram& source, std::unique_ptr<CVK08Fram>& target, CVK08Data* owner) {
  // Whatever table the target held is dropped. The element tables are not brought along; a caller
  // that needs the elements of a frame creates and fills that table itself. The owner may be null.
  target = std::make_unique<CVK08Fram>();
  target->SetOwner(owner);
  target->CopyCounter(source);
  target->CopyList(source);
}

// A row's name: its string 0, with the record name beside it.
struct RowName {
  std::string text;
  std::string name;
};

// The texts are copied into strings, so they outlive the overwriting of the rows they came from.
// RestoreRowNames puts them back.
std::vector<RowName> RowNames(const CVK08Part& table) {
  std::vector<RowName> names;
  for (int i = 0; i < table.Count(); ++i) names.push_back({vk08::GetStr(table.At(i), 0), vk08::GetName(table.At(i))});
  return names;
}

// Names go back by row position, up to the shorter of the two lengths. With five names saved and
// three rows after the copy, the first three are used; with three names and five rows, rows 4 and
// 5 keep the names they were copied with.
void RestoreRowNames(CVK08Part& table, const std::vector<RowName>& names) {
  for (int i = 0; i < table.Count() && i < static_cast<int>(names.size()); ++i) {
    vk08::SetStr(table.At(i), 0, names[i].text);
    SetCData2Name(table.At(i), names[i].name.c_str());
  }
}

// Copies a record but keeps the target's record number and, when asked, its name.
void CopyKeeping(CData2* source, CData2* target, bool keepNumber, bool keepName) {
  // Number and name are saved before the copy, which overwrites both. String 0, where tables keep
  // the visible name, is not covered here: callers that keep names save and restore it themselves
  // around this call.
  int32_t no = GetCData2No(target);
  std::string name = vk08::GetName(target);
  CopyCData2(source, target);
  if (keepNumber) SetCData2No(target, no);
  if (keepName) SetCData2Name(target, name.c_str());
}

// Counts are set in an existing table; without one the answer is 0 and no table is made, unlike
// the setters of the grid lines and element groups.
int SetCount(CVK08Part* table, int n, plat::WindowHandle parent) { return table ? table->SetItemNum(n, parent) : 0; }

}  // namespace

extern "C" {

// ---- model lifecycle and header ----

CVK08Data* CreateVK08Data(int flag) { return new CVK08Data(flag); }
// Ends the life of a model made by CreateVK08Data, which the caller owns. Null is accepted, and
// lists or records fetched from the model must not be used afterwards.
void DeleteVK08Data(CVK08Data* model) { delete model; }

// The window stored here is passed on when rows are added or inserted, and is the parent of the
// question CopyDataVK08DataFramItem asks.
int SetVK08DataParentWnd(CVK08Data* model, plat::WindowHandle parent) {
  if (!model) return 0;
  model->parentWnd = parent;
  return 1;
}

int32_t GetVK08DataVersion(CVK08Data* model) { return model ? GetCData2LongData(model->header, 0) : 0; }
CData2* GetMorrantData(CVK08Data* model) { return model ? model->header : nullptr; }

// The listed exceptions end here as a reported message and a 0, since callers of the C interface
// cannot be expected to catch them. Nothing is rolled back: after a failed read the model holds
// whatever had been read by then.
int SerializeVK08Data(CVK08Data* model, CDataFile* file, int direction) {
  if (!model || !file) return 0;
  try {
    model->Serialize(file, direction);
    return 1;
  } catch (const plat::FileError& e) {
    plat::ReportError(e);
  } catch (const plat::ArchiveError& e) {
    plat::ReportError(e);
  } catch (const std::bad_alloc& e) {
    plat::ReportError(e);
  }
  return 0;
}

void CopyVK08Data(CVK08Data* source, CVK08Data* destination) {
  if (source && destination) destination->CopyFrom(*source);
}

// Answers 1 as soon as one table or device list exists in both models; contents and row counts are
// not compared. Two models that have no kind of table in common give 0.
int CheckUpdateVK08DataBase(CVK08Data* a, CVK08Data* b) {
  if (!a || !b) return 0;
  // Taking plain pointers lets one test serve the raw device lists and every table type.
  auto both = [](const void* x, const void* y) { return x && y; };
  bool shared = both(a->deviceList, b->deviceList) || both(a->deviceInitList, b->deviceInitList) ||
                both(a->base.get(), b->base.get()) || both(a->kai.get(), b->kai.get()) ||
                both(a->flor.get(), b->flor.get()) || both(a->mss.get(), b->mss.get()) ||
                both(a->baseMss.get(), b->baseMss.get()) || both(a->kiso.get(), b->kiso.get()) ||
                both(a->elmGroup.get(), b->elmGroup.get()) || both(a->waveGroup.get(), b->waveGroup.get()) ||
                both(a->mode.get(), b->mode.get()) || both(a->setten.get(), b->setten.get()) ||
                both(a->rest.get(), b->rest.get()) || both(a->outInfo1.get(), b->outInfo1.get());
  // Directions and axes are compared slot by slot: X frames in one model and Y frames in the other
  // are no common table.
  for (int d = 0; d < 2; ++d)
    shared = shared || both(a->fram[d].get(), b->fram[d].get()) || both(a->sway[d].get(), b->sway[d].get()) ||
             both(a->rock[d].get(), b->rock[d].get());
  for (int axis = 0; axis < 3; ++axis) shared = shared || both(a->grid[axis].get(), b->grid[axis].get());
  return shared ? 1 : 0;
}

// Copies the part a code names from s to d, along with tables that part depends on, and returns
// the list to work on. That list belongs to d, except for the rows and devices of the element-type
// families, which come from s. The index is a row position and matters to the frame element,
// device and wave case codes; the last argument is not read.
CData2Ext* GetVK08Lodric(CVK08Data* s, CVK08Data* d, int code, int index, int) {
  if (!s || !d) return nullptr;
  switch (code) {
    case UPDATE_RELOAD:
      CopyVK08Data(s, d);
      return ListOf(d->base);
    case UPDATE_BASE: vk08copy::Base(*s, *d); return ListOf(d->base);
    case UPDATE_KAI: vk08copy::Kai(*s, *d); return ListOf(d->kai);
    case UPDATE_FLOR: vk08copy::Flor(*s, *d); return ListOf(d->flor);
    case UPDATE_FRAM_X:
    case UPDATE_FRAM_Y: {
      int isX = code == UPDATE_FRAM_X;
      vk08copy::Fram(*s, *d, isX);
      return ListOf(d->fram[Dir(isX)]);
    }
    case UPDATE_FRAM_ELEMENT_X:
    case UPDATE_FRAM_ELEMENT_Y: {
      // Tested before the first copy, so a negative index leaves the destination untouched.
      if (index < 0) return nullptr;
      int isX = code == UPDATE_FRAM_ELEMENT_X;
      // The elements name restoring-force definitions, so the definitions are brought over with
      // them.
      vk08copy::Rest(*s, *d);
      vk08copy::Fram(*s, *d, isX);
      CopyVK08DataFramElement(s, d, isX, index);
      CVK08Fram* from = Frames(s, isX);
      CVK08Fram* to = Frames(d, isX);
      if (!from || !to) return nullptr;
      // The number is taken from the source's frame at this index, so the right elements are found
      // in the destination even if its frames stood in another order.
      CVK08Element* elements = to->GetElementTable(from->GetFrameNo(index));
      return elements ? elements->List() : nullptr;
    }
    case UPDATE_FRAM_ELM_DEVICE_X:
    case UPDATE_FRAM_ELM_DEVICE_Y: {
      // As for the elements, a negative index is turned away before the destination is changed.
      if (index < 0) return nullptr;
      int isX = code == UPDATE_FRAM_ELM_DEVICE_X;
      vk08copy::Fram(*s, *d, isX);
      CopyVK08DataFramElement(s, d, isX, index);
      CopyVK08DataFramElmDevice(s, d, isX, 0);
      CVK08Fram* from = Frames(s, isX);
      CVK08Fram* to = Frames(d, isX);
      if (!from || !to) return nullptr;
      CVK08ElmDevice* devices = to->GetElmDeviceTable(from->GetFrameNo(index));
      return devices ? devices->List() : nullptr;
    }
    case UPDATE_MSS:
    case UPDATE_MSS + UPDATE_PART_ROWS:
    case UPDATE_MSS + UPDATE_PART_DEVICES:
    case UPDATE_BASE_MSS:
    case UPDATE_BASE_MSS + UPDATE_PART_ROWS:
    case UPDATE_BASE_MSS + UPDATE_PART_DEVICES:
    case UPDATE_SWAY_X:
    case UPDATE_SWAY_X + UPDATE_PART_ROWS:
    case UPDATE_SWAY_X + UPDATE_PART_DEVICES:
    case UPDATE_SWAY_Y:
    case UPDATE_SWAY_Y + UPDATE_PART_ROWS:
    case UPDATE_SWAY_Y + UPDATE_PART_DEVICES:
    case UPDATE_ROCK_X:
    case UPDATE_ROCK_X + UPDATE_PART_ROWS:
    case UPDATE_ROCK_X + UPDATE_PART_DEVICES:
    case UPDATE_ROCK_Y:
    case UPDATE_ROCK_Y + UPDATE_PART_ROWS:
    case UPDATE_ROCK_Y + UPDATE_PART_DEVICES: {
      // The last digit is the part wanted and the rest is the family, the same split ElmType
      // makes: the code UPDATE_MSS + UPDATE_PART_ROWS gives the part UPDATE_PART_ROWS and the
      // family UPDATE_MSS.
      const int part = code % 10;
      const int whole = code - part;
      // The element rows and their devices are edited in the source itself.
      if ((whole == UPDATE_MSS || whole == UPDATE_BASE_MSS) && part != 0 && index < 0) return nullptr;
      // The family is copied even when a list of the source is returned below, so the destination
      // then holds the state from before the caller's edits.
      switch (whole) {
        case UPDATE_MSS: vk08copy::Mss(*s, *d); break;
        case UPDATE_BASE_MSS: vk08copy::BaseMss(*s, *d); break;
        case UPDATE_SWAY_X: vk08copy::Sway(*s, *d, 1); break;
        case UPDATE_SWAY_Y: vk08copy::Sway(*s, *d, 0); break;
        case UPDATE_ROCK_X: vk08copy::Rock(*s, *d, 1); break;
        case UPDATE_ROCK_Y: vk08copy::Rock(*s, *d, 0); break;
      }
      // The family as a whole is handed out from the destination's copy; its rows or devices alone
      // come from the source.
      if (part == 0) {
        CVK08ElmType* table = ElmType(d, code);
        return table ? table->List() : nullptr;
      }
      CVK08ElmType* table = ElmType(s, code);
      // An empty table gives null here rather than an empty list, so callers have to expect null
      // although the table exists.
      if (!table || table->Count() == 0) return nullptr;
      return part == UPDATE_PART_ROWS ? table->List() : table->Devices().List();
    }
    case UPDATE_GRID_X:
    case UPDATE_GRID_Y:
    case UPDATE_GRID_Z: {
      // The three grid codes must be evenly spaced: X gives 0, Y gives 1, and Z gives 2 as long as
      // it lies as far from Y as Y does from X.
      int axis = (code - UPDATE_GRID_X) / (UPDATE_GRID_Y - UPDATE_GRID_X);
      vk08copy::Grid(*s, *d, axis);
      return ListOf(d->grid[axis]);
    }
    case UPDATE_ELM_GROUP: vk08copy::ElmGroup(*s, *d); return ListOf(d->elmGroup);
    case UPDATE_KISO: vk08copy::Kiso(*s, *d); return ListOf(d->kiso);
    case UPDATE_WAVE_GROUP: vk08copy::WaveGroup(*s, *d); return ListOf(d->waveGroup);
    case UPDATE_WAVE_CASE:
    case UPDATE_WAVE_CASE + 1: {
      // The copy brings over the whole list of groups before the cases of this one, so the same
      // index finds the same group in the destination on the next line.
      CopyVK08DataWaveCase(s, d, index);
      CVK08WaveCase* cases = Cases(d, index);
      return cases ? cases->List() : nullptr;
    }
    case UPDATE_MODE: vk08copy::Mode(*s, *d); return ListOf(d->mode);
    case UPDATE_SETTEN: vk08copy::Setten(*s, *d); return ListOf(d->setten);
    case UPDATE_REST:
      // Definitions are named by position from element rows, so the families whose rows can name
      // one travel with the list, the frames and springs in both directions.
      vk08copy::Rest(*s, *d);
      vk08copy::Fram(*s, *d, 1);
      vk08copy::Fram(*s, *d, 0);
      vk08copy::Mss(*s, *d);
      vk08copy::BaseMss(*s, *d);
      vk08copy::Sway(*s, *d, 1);
      vk08copy::Sway(*s, *d, 0);
      // The rocking springs name the definitions as the other elements do: a copy without them
      // could neither renumber them nor see that they use a definition.
      vk08copy::Rock(*s, *d, 1);
      vk08copy::Rock(*s, *d, 0);
      return ListOf(d->rest);
    case UPDATE_OUT_INFO1: vk08copy::OutInfo1(*s, *d); return ListOf(d->outInfo1);
    default:
      // A code not known above falls back to copying the whole model, so the destination is
      // complete whatever part was meant.
      d->CopyFrom(*s);
      return ListOf(d->base);
  }
}

// ---- base data ----

CData2Ext* GetVK08BaseData(CVK08Data* m) { return m ? ListOf(m->base) : nullptr; }
// Unlike the other list setters this one passes true for the header: the base settings are kept in
// the header record of the list and not in its rows.
CData2Ext* SetVK08BaseData(CVK08Data* m, CData2Ext* src) {
  return m ? SetList(m->base.get(), src, m, &vk08svc::kTitleTexts, true) : nullptr;
}
void CopyVK08DataBase(CVK08Data* s, CVK08Data* d) {
  if (s && d) vk08copy::Base(*s, *d);
}

// ---- stories ----

CData2Ext* GetVK08KaiData(CVK08Data* m) { return m ? ListOf(m->kai) : nullptr; }
int GetVK08KaiDataNum(CVK08Data* m) { return m ? NumOf(m->kai) : 0; }
CData2Ext* SetVK08KaiData(CVK08Data* m, CData2Ext* src) { return m ? SetList(m->kai.get(), src) : nullptr; }
void SetVK08KaiDataItem(CVK08Data* m, CData2* r, int i) {
  if (m) SetItem(m->kai.get(), r, i);
}
CData2* AddVK08KaiDataItem(CVK08Data* m) { return m ? Add(m, m->kai.get()) : nullptr; }
int DeleteVK08KaiDataItem(CVK08Data* m, int i) { return Delete(m ? m->kai.get() : nullptr, i); }
int SetVK08KaiDataItemNum(CVK08Data* m, int n) { return m ? SetCount(m->kai.get(), n, m->parentWnd) : 0; }
void CopyVK08DataKai(CVK08Data* s, CVK08Data* d) {
  if (s && d) vk08copy::Kai(*s, *d);
}

// ---- floors ----

CData2Ext* GetVK08FlorData(CVK08Data* m) { return m ? ListOf(m->flor) : nullptr; }
int GetVK08FlorDataNum(CVK08Data* m) { return m ? NumOf(m->flor) : 0; }
CData2Ext* SetVK08FlorData(CVK08Data* m, CData2Ext* src) {
  return m ? SetList(m->flor.get(), src, m, &vk08svc::kFloorTexts) : nullptr;
}
void SetVK08FlorDataItem(CVK08Data* m, CData2* r, int i) {
  if (m) SetItem(m->flor.get(), r, i, m, &vk08svc::kFloorTexts);
}
CData2* AddVK08FlorDataItem(CVK08Data* m) { return m ? Add(m, m->flor.get()) : nullptr; }
CData2* InsertVK08FlorDataItem(CVK08Data* m, int i) { return m ? Insert(m, m->flor.get(), i) : nullptr; }
int DeleteVK08FlorDataItem(CVK08Data* m, int i) { return Delete(m ? m->flor.get() : nullptr, i); }
int SetVK08FlorDataItemNum(CVK08Data* m, int n) {
  if (!m || !m->flor) return 0;
  m->flor->SetOwner(m);
  return m->flor->SetItemNum(n, nullptr);
}
void CopyVK08DataFlor(CVK08Data* s, CVK08Data* d) {
  if (s && d) vk08copy::Flor(*s, *d);
}
// The pointer to the table member and the copy rule are what tell floors from foundations;
// FloorItem does the same work for both.
void CopyVK08DataFlorItem(CVK08Data* s, CVK08Data* d, int index) {
  if (s && d) FloorItem(s, d, &CVK08Data::flor, index, &vk08copy::Flor);
}

CData2Ext* GetVK08HatenData(CVK08Data* m, int32_t no, int code) {
  if (!m) return nullptr;
  // Only floors and foundations have point tables, so other codes find none. The cast gives both
  // branches one type, as a foundation table is also a floor table.
  CVK08Flor* floors = code == UPDATE_FLOR ? m->flor.get() : code == UPDATE_KISO ? static_cast<CVK08Flor*>(m->kiso.get())
                                                                                : nullptr;
  CVK08Part* points = floors ? floors->GetPointTable(no) : nullptr;
  return points ? points->List() : nullptr;
}

// The floors are named by record number, not by row position. The destination's point table must
// already exist: it is not created, and if either table is missing nothing is copied. Source and
// destination may be the same model, to copy points from one floor to another.
void CopyDataVK08DataHatenData(CVK08Data* s, CVK08Data* d, int32_t sourceNo, int32_t destinationNo, int) {
  if (!s || !d || !s->flor || !d->flor) return;
  CVK08Part* to = d->flor->GetPointTable(destinationNo);
  CVK08Part* from = s->flor->GetPointTable(sourceNo);
  if (to && from) to->CopyFrom(*from);
}

// ---- frames ----

CData2Ext* GetVK08FramData(CVK08Data* m, int isX) {
  CVK08Fram* f = Frames(m, isX);
  return f ? f->List() : nullptr;
}
int GetVK08FramDataNum(CVK08Data* m, int isX) {
  CVK08Fram* f = Frames(m, isX);
  return f ? f->Count() : 0;
}
CData2Ext* SetVK08FramData(CVK08Data* m, CData2Ext* src, int isX) {
  // A null model needs no test here: Frames then gives a null table, and SetList returns before it
  // looks at the model.
  return SetList(Frames(m, isX), src, m, &vk08svc::kFrameTexts);
}
void SetVK08FramDataItem(CVK08Data* m, int isX, CData2* r, int i) {
  SetItem(Frames(m, isX), r, i, m, &vk08svc::kFrameTexts);
}
CData2* AddVK08FramDataItem(CVK08Data* m, int isX) { return m ? Add(m, Frames(m, isX)) : nullptr; }
CData2* InsertVK08FramDataItem(CVK08Data* m, int isX, int i) { return m ? Insert(m, Frames(m, isX), i) : nullptr; }
int DeleteVK08FramDataItem(CVK08Data* m, int isX, int i) { return Delete(Frames(m, isX), i); }
int SetVK08FramDataItemNum(CVK08Data* m, int isX, int n) {
  CVK08Fram* f = Frames(m, isX);
  if (!f) return 0;
  f->SetOwner(m);
  return f->SetItemNum(n, nullptr);
}
void CopyVK08DataFram(CVK08Data* s, CVK08Data* d, int isX) {
  if (s && d) vk08copy::Fram(*s, *d, isX);
}

CData2Ext* GetVK08FramElement(CVK08Data* m, int isX, int index) {
  CVK08Element* e = FrameElements(m, isX, index);
  return e ? e->List() : nullptr;
}
int GetVK08FramElementNum(CVK08Data* m, int isX, int index) {
  CVK08Element* e = FrameElements(m, isX, index);
  return e ? e->Count() : 0;
}
CData2Ext* GetVK08FramElmDevice(CVK08Data* m, int isX, int index) {
  CVK08Element* e = FrameElements(m, isX, index);
  return e ? e->Devices().List() : nullptr;
}
// Counts the device records of one frame whose long 0 is the given device. A frame whose four
// device records hold 3, 1, 3 and 2 gives 2 for device 3. A missing frame or element table gives
// 0.
int GetVK08FramElmDeviceNum(CVK08Data* m, int isX, int index, int32_t device) {
  CVK08Element* e = FrameElements(m, isX, index);
  if (!e) return 0;
  int n = 0;
  for (int i = 0; i < e->Devices().Count(); ++i)
    if (GetCData2LongData(e->Devices().At(i), 0) == device) ++n;
  return n;
}

void SetVK08FramDataItemElementNum(CVK08Data* m, int isX, int index, int n) {
  CVK08Fram* f = Frames(m, isX);
  CData2* frame = f ? f->At(index) : nullptr;
  if (!frame) return;
  // Sized as the frame's own count would size it; the frame record keeps its count.
  int32_t kept = GetCData2LongData(frame, 3);
  // ResizeElementTables takes the wanted size from the frame record, so the new count is lent to
  // long 3 for the call and the old one put back after it. Both writes must stay around the call.
  SetCData2LongData(frame, 3, n);
  f->ResizeElementTables(frame);
  SetCData2LongData(frame, 3, kept);
}

void SetVK08FramDataSetDefData(CVK08Data* m, int isX) {
  CVK08Fram* f = Frames(m, isX);
  if (!f) return;
  f->SetOwner(m);
  f->SetDefaultGridRefs();
}

// Merges the records of one device into another list. Records of other devices are passed over,
// and records the destination has beyond the source's are left in place, so the destination can
// grow but does not shrink.
void UpdateVK08DataFramElmDevice(CData2Ext* source, CData2Ext* destination, int32_t device) {
  if (!source || !destination || source == destination) return;
  for (int i = 0; i < GetCData2ExtSize(source); ++i) {
    CData2* record = GetCData2ExtData(source, i);
    if (GetCData2LongData(record, 0) != device) continue;
    // A record found in the destination by its position and number is overwritten; one that is not
    // found is appended.
    if (CData2* target = FindCData2ExtData(destination, i, GetCData2No(record))) CopyCData2(record, target);
    else AddCData2ExtDataType1(destination, record);
  }
}

// All frame records are copied, but the elements of just the frame at the index. The result is 1
// when that frame exists; with 0 for a bad index the records have already been copied, and with 0
// for a missing source table the destination's table is gone.
int CopyVK08DataFramItem(CVK08Data* s, CVK08Data* d, int isX, int index) {
  if (!s || !d) return 0;
  vk08copy::CopyHeader(*s, *d);
  int dir = Dir(isX);
  CVK08Fram* from = s->fram[dir].get();
  if (!from) {
    d->fram[dir].reset();
    return 0;
  }
  if (!d->fram[dir]) d->fram[dir] = std::make_unique<CVK08Fram>();
  CVK08Fram* to = d->fram[dir].get();
  CopyCData2Ext(from->List(), to->List());
  // The records come with the counter that numbered them: a frame added in the source keeps a
  // number the next frame added here cannot take again, and its elements stay its own.
  to->CopyCounter(*from);
  // A frame whose adding was undone leaves with its elements: kept under a number the counter
  // gives out again, they would stay in the saved data, and the data undone to where they stood
  // would not be written as they were.
  for (const auto& entry : to->Elements().Entries())
    if (entry.first >= to->counter && to->IndexOfNo(entry.first) < 0) to->Elements().RemoveAt(entry.first);
  CData2* frame = from->At(index);
  if (!frame) return 0;
  // From here on the frame is followed by its record number, which both lists share after the
  // copy.
  int32_t no = GetCData2No(frame);
  CVK08Element* target = to->GetElementTable(no);
  if (!target) target = to->CreateElementTable(no, nullptr);
  if (CVK08Element* source = from->GetElementTable(no)) target->CopyElementFrom(*source);
  // The element table is first brought to the count its frame record states, and the devices are
  // matched to the elements after that. In the other order the devices would be matched to a row
  // count that still changes.
  to->ResizeElementTables(to->At(to->IndexOfNo(no)));
  target->SyncDevices();
  return 1;
}

// Copies one frame with its elements over another, also between the X and Y frames or within one
// model. In flags, 1 copies the elements row by row onto the existing ones and 2 keeps the
// destination's names; 3 does both. The destination frame must exist and keeps its record number
// in every case.
void CopyDataVK08DataFramItem(CVK08Data* s, CVK08Data* d, int srcIsX, int dstIsX, int sourceIndex,
                              int destinationIndex, int flags) {
  if (!s || !d) return;
  CVK08Fram* from = s->fram[Dir(srcIsX)].get();
  if (!from) {
    d->fram[Dir(dstIsX)].reset();
    return;
  }
  CVK08Fram* to = d->fram[Dir(dstIsX)].get();
  if (!to) return;
  CData2* S = from->At(sourceIndex);
  CData2* D = to->At(destinationIndex);
  if (!S || !D) return;
  // Long 3 of a frame record is its number of elements.
  int32_t sCount = GetCData2LongData(S, 3);
  int32_t dCount = GetCData2LongData(D, 3);
  // The question comes before the first change, so an answer other than yes leaves the destination
  // frame as it was.
  if (sCount != dCount) {
    std::string text = plat::Format("コピー元：%s[要素数:%d]\nコピー先：%s[要素数:%d]\n要素数が違います。コピーしますか？",
                                    vk08::GetStr(S, 0).c_str(), sCount, vk08::GetStr(D, 0).c_str(), dCount);
    if (plat::MessageBox(d->parentWnd, text, "", plat::kMbYesNo | plat::kMbIconQuestion) != plat::kIdYes) return;
  }
  bool oneByOne = flags & 1;
  bool keepNames = flags & 2;
  // Names live in string 0 and, for the table rows, in the record name.
  std::string dName = vk08::GetStr(D, 0);
  // This also overwrites the destination's element count with the source's, which is why both
  // counts were read beforehand and why the row-by-row branch sets the count again.
  CopyKeeping(S, D, true, keepNames);
  if (keepNames) vk08::SetStr(D, 0, dName);

  CVK08Element* Es = from->GetElementTable(GetCData2No(S));
  int32_t dNo = GetCData2No(D);
  CVK08Element* Ed = to->GetElementTable(dNo);
  if (!Ed) Ed = to->CreateElementTable(dNo, nullptr);
  if (Es) {
    CVK08ElmDevice& Vs = Es->Devices();
    CVK08ElmDevice& Vd = Ed->Devices();
    if (oneByOne) {
      // Stops at the first row missing in any of the four lists, so surplus rows on either side
      // are neither copied nor removed. Each element is copied together with the device record at
      // its own index, which keeps the two lists paired.
      for (int i = 0; Es->At(i) && Ed->At(i) && Vs.At(i) && Vd.At(i); ++i) {
        std::string rowName = vk08::GetStr(Ed->At(i), 0);
        // The element rows take the source's record numbers, unlike the frame record above.
        CopyKeeping(Es->At(i), Ed->At(i), false, keepNames);
        if (keepNames) vk08::SetStr(Ed->At(i), 0, rowName);
        CopyCData2(Vs.At(i), Vd.At(i));
      }
      // No rows were added or removed, so the count goes back to the rows really there. Copying a
      // frame of 5 elements onto one of 3 changes three rows; without this line the record would
      // still say 5, and the resize below would add two elements.
      SetCData2LongData(D, 3, Ed->Count());
    } else if (keepNames) {
      // Here the whole table is replaced, so the names have to be saved before the copy and set
      // again by position after it.
      std::vector<RowName> rowNames = RowNames(*Ed);
      Ed->CopyElementFrom(*Es);
      RestoreRowNames(*Ed, rowNames);
    } else {
      Ed->CopyElementFrom(*Es);
    }
  }
  // Follows the count now in the destination's record: the source's after a whole copy, the
  // destination's own after a row-by-row one. The devices are matched last, to the final rows.
  to->ResizeElementTables(D);
  Ed->SyncDevices();
}

void CopyVK08DataFramElement(CVK08Data* s, CVK08Data* d, int isX, int index) {
  if (!s || !d) return;
  vk08copy::CopyHeader(*s, *d);
  int dir = Dir(isX);
  CVK08Fram* from = s->fram[dir].get();
  if (!from) {
    d->fram[dir].reset();
    return;
  }
  // The frame records are copied just when the destination has no frame table yet. An existing
  // table keeps its own records, and only the elements of the one frame are replaced.
  if (!d->fram[dir]) FramesFromRecords(*from, d->fram[dir], d);
  CVK08Fram* to = d->fram[dir].get();
  CData2* frame = from->At(index);
  if (!frame) return;
  int32_t no = GetCData2No(frame);
  CVK08Element* target = to->GetElementTable(no);
  if (!target) target = to->CreateElementTable(no, nullptr);
  if (CVK08Element* source = from->GetElementTable(no)) target->CopyElementFrom(*source);
  target->SetOwner(d);
  target->Devices().SetOwner(d);
}

// Makes sure that the destination has the header and a frame table, or has none when the source
// has none. It copies no elements or devices itself, and the index is not read.
void CopyVK08DataFramElmDevice(CVK08Data* s, CVK08Data* d, int isX, int) {
  if (!s || !d) return;
  vk08copy::CopyHeader(*s, *d);
  int dir = Dir(isX);
  if (!s->fram[dir]) {
    d->fram[dir].reset();
    return;
  }
  if (!d->fram[dir]) FramesFromRecords(*s->fram[dir], d->fram[dir], nullptr);
}

// ---- element-type tables ----

#define VK08_ELEMENT_FAMILY(Name, member, texts)                                                           \
  CData2Ext* GetVK08##Name##Data(CVK08Data* m) { return m ? ListOf(m->member) : nullptr; }                 \
  int GetVK08##Name##DataNum(CVK08Data* m) { return m ? NumOf(m->member) : 0; }                            \
  CData2Ext* SetVK08##Name##Data(CVK08Data* m, CData2Ext* src) {                                           \
    return m ? SetList(m->member.get(), src, m, texts) : nullptr;                                          \
  }                                                                                                        \
  void SetVK08##Name##DataItem(CVK08Data* m, CData2* r, int i) {                                           \
    if (m) SetItem(m->member.get(), r, i, m, texts);                                                       \
  }                                                                                                        \
  CData2* AddVK08##Name##DataItem(CVK08Data* m) { return m ? Add(m, m->member.get()) : nullptr; }          \
  CData2* InsertVK08##Name##DataItem(CVK08Data* m, int i) {                                                \
    return m ? Insert(m, m->member.get(), i) : nullptr;                                                    \
  }                                                                                                        \
  int DeleteVK08##Name##DataItem(CVK08Data* m, int i) { return Delete(m ? m->member.get() : nullptr, i); } \
  int SetVK08##Name##DataItemNum(CVK08Data* m, int n) {                                                    \
    return m ? SetCount(m->member.get(), n, nullptr) : 0;                                                  \
  }                                                                                                        \
  CData2Ext* GetVK08##Name##DataElmDevice(CVK08Data* m) {                                                  \
    return m && m->member ? m->member->Devices().List() : nullptr;                                         \
  }

// Each use of the macro defines the getters, setters, row functions and device getter of one
// family, so a change to the macro changes both families at once. Adding and inserting pass the
// model's window, while setting the count passes none.
VK08_ELEMENT_FAMILY(Mss, mss, &vk08svc::kMssTexts)
VK08_ELEMENT_FAMILY(BaseMss, baseMss, &vk08svc::kBaseMssTexts)

void CopyVK08DataMss(CVK08Data* s, CVK08Data* d) {
  if (s && d) vk08copy::Mss(*s, *d);
}
void CopyVK08DataBaseMss(CVK08Data* s, CVK08Data* d) {
  if (s && d) vk08copy::BaseMss(*s, *d);
}

// The families with an X and a Y table. The place of isX differs among the generated functions: it
// follows the list in the setter of the whole list, but comes before the record or index in the
// row functions.
#define VK08_DIRECTED_FAMILY(Name, member, texts)                                                  \
  CData2Ext* GetVK08##Name##Data(CVK08Data* m, int isX) {                                          \
    return m ? ListOf(m->member[Dir(isX)]) : nullptr;                                              \
  }                                                                                                \
  int GetVK08##Name##DataNum(CVK08Data* m, int isX) { return m ? NumOf(m->member[Dir(isX)]) : 0; } \
  CData2Ext* SetVK08##Name##Data(CVK08Data* m, CData2Ext* src, int isX) {                          \
    return m ? SetList(m->member[Dir(isX)].get(), src, m, texts) : nullptr;                        \
  }                                                                                                \
  void SetVK08##Name##DataItem(CVK08Data* m, int isX, CData2* r, int i) {                          \
    if (m) SetItem(m->member[Dir(isX)].get(), r, i, m, texts);                                     \
  }                                                                                                \
  CData2* AddVK08##Name##DataItem(CVK08Data* m, int isX) {                                         \
    return m ? Add(m, m->member[Dir(isX)].get()) : nullptr;                                        \
  }                                                                                                \
  CData2* InsertVK08##Name##DataItem(CVK08Data* m, int isX, int i) {                               \
    return m ? Insert(m, m->member[Dir(isX)].get(), i) : nullptr;                                  \
  }                                                                                                \
  int DeleteVK08##Name##DataItem(CVK08Data* m, int isX, int i) {                                   \
    return Delete(m ? m->member[Dir(isX)].get() : nullptr, i);                                     \
  }                                                                                                \
  int SetVK08##Name##DataItemNum(CVK08Data* m, int isX, int n) {                                   \
    return m ? SetCount(m->member[Dir(isX)].get(), n, nullptr) : 0;                                \
  }                                                                                                \
  CData2Ext* GetVK08##Name##DataElmDevice(CVK08Data* m, int isX) {                                 \
    return m && m->member[Dir(isX)] ? m->member[Dir(isX)]->Devices().List() : nullptr;             \
  }

// The rocking springs pass no texts, so their setters do not refuse a row for its name. A comma in
// a name is caught later, when WriteRocking logs an error and leaves out the name line.
VK08_DIRECTED_FAMILY(Sway, sway, &vk08svc::kSwayTexts)
VK08_DIRECTED_FAMILY(Rock, rock, nullptr)

void CopyVK08DataSway(CVK08Data* s, CVK08Data* d, int isX) {
  if (s && d) vk08copy::Sway(*s, *d, isX);
}
void CopyVK08DataRock(CVK08Data* s, CVK08Data* d, int isX) {
  if (s && d) vk08copy::Rock(*s, *d, isX);
}

CVK08ElmType* GetVK08ElmTypeData(CVK08Data* m, int code) { return ElmType(m, code); }

// Changes nothing in the model: the result is the row count of the family, or 0 for an unknown
// code or a missing table.
int UpdateVK08DataElmTypeAll(CVK08Data* m, int code) {
  CVK08ElmType* table = ElmType(m, code);
  return table ? table->Count() : 0;
}

int UpdateVK08DataElmTypeRow(int, int, int, int) { return 1; }

int GetVK08ElmTypeDeviceNum(CVK08Data* m, int code, int32_t device) {
  CVK08ElmType* table = ElmType(m, code);
  if (!table) return 0;
  int n = 0;
  // Goes by the element rows and looks up the device record at the same index, so a row without a
  // device record is not counted, nor is a device record beyond the last row.
  for (int i = 0; i < table->Count(); ++i) {
    CData2* row = table->Devices().At(i);
    if (row && GetCData2LongData(row, 0) == device) ++n;
  }
  return n;
}

// ---- grid lines ----

CData2Ext* GetVK08GridData(CVK08Data* m, int axis) {
  CVK08Grid* g = Lines(m, axis);
  return g ? g->List() : nullptr;
}
int GetVK08GridDataNum(CVK08Data* m, int axis) {
  CVK08Grid* g = Lines(m, axis);
  return g ? g->Count() : 0;
}
CData2Ext* SetVK08GridData(CVK08Data* m, CData2Ext* src, int axis) { return SetList(Lines(m, axis), src); }
void SetVK08GridDataItem(CVK08Data* m, int axis, CData2* r, int i) { SetItem(Lines(m, axis), r, i); }
CData2* AddVK08GridDataItem(CVK08Data* m, int axis) { return m ? Add(m, Lines(m, axis)) : nullptr; }
int DeleteVK08GridDataItem(CVK08Data* m, int axis, int i) { return Delete(Lines(m, axis), i); }
int SetVK08GridDataItemNum(CVK08Data* m, int axis, int n) {
  // The axis is tested here and not through Lines, which gives null both for a bad axis and for a
  // missing table; here the missing table is created instead.
  if (!m || axis < 0 || axis > 2) return 0;
  if (!m->grid[axis]) m->grid[axis] = std::make_unique<CVK08Grid>();
  return m->grid[axis]->SetItemNum(n, nullptr);
}
void CopyVK08DataGrid(CVK08Data* s, CVK08Data* d, int axis) {
  if (s && d) vk08copy::Grid(*s, *d, axis);
}

// ---- element groups ----

CData2Ext* GetVK08ElmGroupData(CVK08Data* m) { return m ? ListOf(m->elmGroup) : nullptr; }
int GetVK08ElmGroupDataNum(CVK08Data* m) { return m ? NumOf(m->elmGroup) : 0; }
CData2Ext* SetVK08ElmGroupData(CVK08Data* m, CData2Ext* src) { return m ? SetList(m->elmGroup.get(), src) : nullptr; }
void SetVK08ElmGroupDataItem(CVK08Data* m, CData2* r, int i) {
  if (m) SetItem(m->elmGroup.get(), r, i);
}
CData2* AddVK08ElmGroupDataItem(CVK08Data* m) { return m ? Add(m, m->elmGroup.get()) : nullptr; }
int DeleteVK08ElmGroupDataItem(CVK08Data* m, int i) { return Delete(m ? m->elmGroup.get() : nullptr, i); }
int SetVK08ElmGroupDataItemNum(CVK08Data* m, int n, int value) {
  if (!m) return 0;
  // The table is made on demand, so this setter also works on a model that had no groups. Note the
  // order of the next call: the value comes first and the count second.
  if (!m->elmGroup) m->elmGroup = std::make_unique<CVK08ElmGroup>();
  return m->elmGroup->SetItemNumWithValue(value, n);
}
void CopyVK08DataElmGroup(CVK08Data* s, CVK08Data* d) {
  if (s && d) vk08copy::ElmGroup(*s, *d);
}

// ---- foundation ----

CData2Ext* GetVK08KisoData(CVK08Data* m) { return m ? ListOf(m->kiso) : nullptr; }
int GetVK08KisoDataNum(CVK08Data* m) { return m ? NumOf(m->kiso) : 0; }
CData2Ext* SetVK08KisoData(CVK08Data* m, CData2Ext* src) { return m ? SetList(m->kiso.get(), src) : nullptr; }
void SetVK08KisoDataItem(CVK08Data* m, CData2* r, int i) {
  if (m) SetItem(m->kiso.get(), r, i);
}
CData2* AddVK08KisoDataItem(CVK08Data* m) { return m ? Add(m, m->kiso.get()) : nullptr; }
CData2* InsertVK08KisoDataItem(CVK08Data* m, int i) { return m ? Insert(m, m->kiso.get(), i) : nullptr; }
int DeleteVK08KisoDataItem(CVK08Data* m, int i) { return Delete(m ? m->kiso.get() : nullptr, i); }
int SetVK08KisoDataItemNum(CVK08Data* m, int n) {
  if (!m || !m->kiso) return 0;
  m->kiso->SetOwner(m);
  return m->kiso->SetItemNum(n, nullptr);
}
void CopyVK08DataKiso(CVK08Data* s, CVK08Data* d) {
  if (s && d) vk08copy::Kiso(*s, *d);
}
void CopyVK08DataKisoItem(CVK08Data* s, CVK08Data* d, int index) {
  if (s && d) FloorItem(s, d, &CVK08Data::kiso, index, &vk08copy::Kiso);
}
CData2Ext* GetVK08KisoHatenData(CVK08Data* m, int32_t no) { return GetVK08HatenData(m, no, UPDATE_KISO); }

// ---- wave groups and cases ----

CData2Ext* GetVK08WaveGroupData(CVK08Data* m) { return m ? ListOf(m->waveGroup) : nullptr; }
int GetVK08WaveGroupDataNum(CVK08Data* m) { return m ? NumOf(m->waveGroup) : 0; }
CData2Ext* SetVK08WaveGroupData(CVK08Data* m, CData2Ext* src) {
  return m ? SetList(m->waveGroup.get(), src, m, &vk08svc::kGroupTexts) : nullptr;
}
void SetVK08WaveGroupDataItem(CVK08Data* m, CData2* r, int i) {
  if (m) SetItem(m->waveGroup.get(), r, i, m, &vk08svc::kGroupTexts);
}
CData2* AddVK08WaveGroupDataItem(CVK08Data* m) { return m ? Add(m, m->waveGroup.get()) : nullptr; }
CData2* InsertVK08WaveGroupDataItem(CVK08Data* m, int i) { return m ? Insert(m, m->waveGroup.get(), i) : nullptr; }
// Unlike the deletions that go through Delete, this one passes on the table's own result; a
// missing table still counts as 1.
int DeleteVK08WaveGroupDataItem(CVK08Data* m, int i) {
  if (!m || !m->waveGroup) return 1;
  return m->waveGroup->DeleteItem(i);
}
void CopyVK08DataWaveGroup(CVK08Data* s, CVK08Data* d) {
  if (s && d) vk08copy::WaveGroup(*s, *d);
}
CData2* GetVK08WaveGroupDataItem(CVK08Data* m, int i) { return m && m->waveGroup ? m->waveGroup->At(i) : nullptr; }
int ChcekVK08WaveGroupMakeCase(CVK08Data* m) { return m && m->waveGroup ? m->waveGroup->MakeMissingCaseTables() : 0; }

namespace {
// The group's case table copied into the destination; the destination's case count, or -1
// when the source has no group at the index.
CVK08WaveCase* CopyGroupCases(CVK08Data* s, CVK08Data* d, int groupIndex, CData2** destinationGroup) {
  // Returns the destination's case table itself, or null when the source has no groups or none at
  // the index. The pointer to the destination's group is set on success alone, so callers test the
  // returned table first.
  vk08copy::CopyHeader(*s, *d);
  if (!s->waveGroup) {
    d->waveGroup.reset();
    return nullptr;
  }
  if (!d->waveGroup) d->waveGroup = std::make_unique<CVK08WaveGroup>();
  // All group records are copied, but the cases of one group only. With a bad index the records
  // have been replaced nevertheless, although null is returned.
  CopyCData2Ext(s->waveGroup->List(), d->waveGroup->List());
  CData2* group = s->waveGroup->At(groupIndex);
  if (!group) return nullptr;
  int32_t no = GetCData2No(group);
  CVK08WaveCase* target = d->waveGroup->GetCaseTable(no);
  // A group new to the destination has no case table yet. The table is filed under the record
  // number the group has in both models.
  if (!target) target = d->waveGroup->CreateCaseTable(no, nullptr);
  if (CVK08WaveCase* source = s->waveGroup->GetCaseTable(no)) target->CopyCaseFrom(*source);
  *destinationGroup = d->waveGroup->At(d->waveGroup->IndexOfNo(no));
  return target;
}
}  // namespace

int CopyVK08DataWaveGroupItem(CVK08Data* s, CVK08Data* d, int groupIndex) {
  if (!s || !d) return 0;
  CData2* group = nullptr;
  CVK08WaveCase* cases = CopyGroupCases(s, d, groupIndex, &group);
  if (!cases) return 0;
  // Brings the case table in line with the copied group record before the count is taken, so the
  // result is the count after resizing. CopyVK08DataWaveCase leaves this step out and gives the
  // cases just as copied.
  d->waveGroup->ResizeCaseTable(group);
  return cases->Count();
}

int CopyVK08DataWaveCase(CVK08Data* s, CVK08Data* d, int groupIndex) {
  if (!s || !d) return 0;
  CData2* group = nullptr;
  CVK08WaveCase* cases = CopyGroupCases(s, d, groupIndex, &group);
  return cases ? cases->Count() : 0;
}

// The counterpart of CopyDataVK08DataFramItem for wave groups, with the same flags: 1 copies case
// by case, 2 keeps the destination's names. It does not ask when the numbers of cases differ, and
// it does not copy the model header.
void CopyVK08DataWaveGroupItem2(CVK08Data* s, CVK08Data* d, int sourceIndex, int destinationIndex, int flags) {
  if (!s || !d) return;
  if (!s->waveGroup) {
    d->waveGroup.reset();
    return;
  }
  if (!d->waveGroup) d->waveGroup = std::make_unique<CVK08WaveGroup>();
  CData2* S = s->waveGroup->At(sourceIndex);
  CData2* D = d->waveGroup->At(destinationIndex);
  // A table created just above has no groups, so the call ends here in that case too: the
  // destination group must already exist.
  if (!S || !D) return;
  bool keepNames = flags & 2;
  std::string dName = vk08::GetStr(D, 0);
  CopyKeeping(S, D, true, keepNames);
  if (keepNames) vk08::SetStr(D, 0, dName);
  CVK08WaveCase* Cs = s->waveGroup->GetCaseTable(GetCData2No(S));
  CVK08WaveCase* Cd = d->waveGroup->GetCaseTable(GetCData2No(D));
  if (!Cd) Cd = d->waveGroup->CreateCaseTable(GetCData2No(D), nullptr);
  // A source group without a case table leaves the destination's cases as they were, though the
  // group record has been copied by now.
  if (!Cs) return;
  if (flags & 1) {
    // Ends with the shorter of the two tables: 4 source cases onto 2 replace two, and 2 onto 4
    // leave the last two alone. The cases take the source's record numbers.
    for (int i = 0; Cs->At(i) && Cd->At(i); ++i) {
      std::string name = vk08::GetStr(Cd->At(i), 0);
      CopyKeeping(Cs->At(i), Cd->At(i), false, keepNames);
      if (keepNames) vk08::SetStr(Cd->At(i), 0, name);
    }
  } else if (keepNames) {
    // Names are saved by position before the table is replaced; cases beyond the saved ones keep
    // the source's names.
    std::vector<RowName> names = RowNames(*Cd);
    Cd->CopyCaseFrom(*Cs);
    RestoreRowNames(*Cd, names);
  } else {
    Cd->CopyCaseFrom(*Cs);
  }
}

void CopyVK08DataWaveCaseItem2(CVK08Data* s, CVK08Data* d, int sourceGroup, int sourceCase, int destinationGroup,
                               int destinationCase, int flags) {
  if (!s || !d) return;
  if (!s->waveGroup) {
    d->waveGroup.reset();
    return;
  }
  if (!d->waveGroup) d->waveGroup = std::make_unique<CVK08WaveGroup>();
  CData2* group = d->waveGroup->At(destinationGroup);
  if (!group) return;
  CVK08WaveCase* Cd = d->waveGroup->GetCaseTable(GetCData2No(group));
  if (!Cd) Cd = d->waveGroup->CreateCaseTable(GetCData2No(group), nullptr);
  if (flags & 1) return;
  CVK08WaveCase* Cs = Cases(s, sourceGroup);
  CData2* from = Cs ? Cs->At(sourceCase) : nullptr;
  CData2* to = Cd->At(destinationCase);
  if (!from || !to) return;
  std::string name = vk08::GetStr(to, 0);
  // The case takes over the source's record number. With flag 2 the record name stays here, and
  // string 0 is put back by the next line.
  CopyKeeping(from, to, false, flags & 2);
  if (flags & 2) vk08::SetStr(to, 0, name);
}

int GetVK08WaveCaseDataNum(CVK08Data* m, int g) {
  CVK08WaveCase* c = Cases(m, g);
  return c ? c->Count() : 0;
}
CData2Ext* GetVK08WaveCaseData(CVK08Data* m, int g) {
  CVK08WaveCase* c = Cases(m, g);
  return c ? c->List() : nullptr;
}
CData2* GetVK08WaveCaseDataItem(CVK08Data* m, int g, int i) {
  CVK08WaveCase* c = Cases(m, g);
  return c ? c->At(i) : nullptr;
}
// Nothing is returned, so a list refused for its texts shows in the log alone.
void SetVK08WaveCaseData(CVK08Data* m, int g, CData2Ext* src) { SetList(Cases(m, g), src, m, &vk08svc::kCaseTexts); }
void SetVK08WaveCaseDataItem(CVK08Data* m, CData2* r, int g, int i) {
  // The extra text tells the check which group the case is in, counted from 1 like the row: g = 0
  // is given as group 1.
  SetItem(Cases(m, g), r, i, m, &vk08svc::kCaseTexts, plat::Format("地震波グループ %d の", g + 1));
}
void AddVK08WaveCaseDataItem(CVK08Data* m, int g) {
  if (CVK08WaveCase* c = Cases(m, g)) c->AddItem(nullptr);
}
CData2* InsertVK08WaveCaseDataItem(CVK08Data* m, int g, int i) {
  CVK08WaveCase* c = Cases(m, g);
  return c ? c->InsertItem(i, nullptr) : nullptr;
}
int DeleteVK08WaveCaseDataItem(CVK08Data* m, int g, int i) {
  CVK08WaveCase* c = Cases(m, g);
  // Tests for the case first, so 0 means that nothing was deleted. Most other row deletions in
  // this interface answer 1 in that situation.
  if (!c || !c->At(i)) return 0;
  c->DeleteItem(i);
  return 1;
}

void InitVK08WaveCaseItem(CData2* record) {
  if (!record) return;
  // The defaults are set through a method of the case table, so an empty table is made for the
  // call. It has no model as its owner here, and the record need not belong to a table.
  CVK08WaveCase empty;
  empty.SetCaseDefaults(record);
}

// ---- modes, nodes, restoring-force definitions, output settings ----

CData2Ext* GetVK08ModeData(CVK08Data* m) { return m ? ListOf(m->mode) : nullptr; }
int GetVK08ModeDataNum(CVK08Data* m) { return m ? NumOf(m->mode) : 0; }
CData2Ext* SetVK08ModeData(CVK08Data* m, CData2Ext* src) { return m ? SetList(m->mode.get(), src) : nullptr; }
int SetVK08ModeDataNum(CVK08Data* m, int n) { return m ? SetCount(m->mode.get(), n, m->parentWnd) : 0; }
// Three rows for each floor and five more: 10 floors give 35 rows, and 0 floors still give 5.
int SetVK08ModeDataFlorNum(CVK08Data* m, int floors) { return SetVK08ModeDataNum(m, 3 * floors + 5); }
void CopyVK08DataMode(CVK08Data* s, CVK08Data* d) {
  if (s && d) vk08copy::Mode(*s, *d);
}

CData2Ext* GetVK08SettenData(CVK08Data* m) { return m ? ListOf(m->setten) : nullptr; }
int GetVK08SettenDataNum(CVK08Data* m) { return m ? NumOf(m->setten) : 0; }
CData2Ext* SetVK08SettenData(CVK08Data* m, CData2Ext* src) { return m ? SetList(m->setten.get(), src) : nullptr; }
int SetVK08SettenDataNum(CVK08Data* m, int n) { return m ? SetCount(m->setten.get(), n, m->parentWnd) : 0; }
// Uses the same formula as the mode table, so for one number of floors both tables get the same
// number of rows. A change to one has to be made to the other as well.
int SetVK08SettenDataFlorNum(CVK08Data* m, int floors) { return SetVK08SettenDataNum(m, 3 * floors + 5); }
void CopyVK08DataSetten(CVK08Data* s, CVK08Data* d) {
  if (s && d) vk08copy::Setten(*s, *d);
}

CData2Ext* GetVK08RestData(CVK08Data* m) { return m ? ListOf(m->rest) : nullptr; }
int GetVK08RestDataNum(CVK08Data* m) { return m ? NumOf(m->rest) : 0; }
CData2Ext* SetVK08RestData(CVK08Data* m, CData2Ext* src) {
  return m ? SetList(m->rest.get(), src, m, &vk08svc::kRestTexts) : nullptr;
}
void SetVK08RestDataItem(CVK08Data* m, CData2* r, int i) {
  if (m) SetItem(m->rest.get(), r, i, m, &vk08svc::kRestTexts);
}
CData2* AddVK08RestDataItem(CVK08Data* m) { return m ? Add(m, m->rest.get()) : nullptr; }
CData2* InsertVK08RestDataItem(CVK08Data* m, int i) { return m ? Insert(m, m->rest.get(), i) : nullptr; }
int DeleteVK08RestDataItem(CVK08Data* m, int i) { return Delete(m ? m->rest.get() : nullptr, i); }
int SetVK08RestDataItemNum(CVK08Data* m, int n) {
  // The table must exist, as for floors, frames and foundations; the owner is set again before the
  // count changes.
  if (!m || !m->rest) return 0;
  m->rest->SetOwner(m);
  return m->rest->SetItemNum(n, nullptr);
}
void CopyVK08DataRest(CVK08Data* s, CVK08Data* d) {
  if (s && d) vk08copy::Rest(*s, *d);
}

CData2Ext* GetVK08OutInfo1Data(CVK08Data* m) { return m ? ListOf(m->outInfo1) : nullptr; }
CData2Ext* SetVK08OutInfo1Data(CVK08Data* m, CData2Ext* src) { return m ? SetList(m->outInfo1.get(), src) : nullptr; }
void CopyVK08DataOutInfo1(CVK08Data* s, CVK08Data* d) {
  if (s && d) vk08copy::OutInfo1(*s, *d);
}

// ---- device lists ----

CData2Ext* GetVK08DeviceListData(CVK08Data* m) { return m ? m->deviceList : nullptr; }
CData2Ext* SetVK08DeviceListData(CVK08Data* m, CData2Ext* src) {
  // The device list is a plain list in the model and not a table, so SetList cannot be used. The
  // rules are the same: a missing list is not created, and handing the list its own content
  // returns it unchanged.
  if (!m || !m->deviceList || !src) return nullptr;
  if (src != m->deviceList) CopyCData2Ext(src, m->deviceList);
  return m->deviceList;
}
CData2Ext* GetVK08DeviceInitList(CVK08Data* m) { return m ? m->deviceInitList : nullptr; }
void CopyVK08DataDeviceList(CVK08Data* s, CVK08Data* d) {
  if (s && d) vk08copy::DeviceList(*s, *d);
}

}  // extern "C"
