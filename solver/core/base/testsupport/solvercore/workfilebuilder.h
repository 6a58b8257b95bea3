// Writing small, consistent model work files through the record store: the header image
// (words, count tables, item counts and position map) and the store files. The tests of every
// solver module use it to set up a model without the pre-check.
#pragma once

#include <cstdint>
#include <vector>

#include "solvercore/state.h"

namespace core {

// The 32-bit records of VlkCal00.KX5, laid out for the limits.
class HeaderImage {
 public:
  explicit HeaderImage(const DimensionLimits& limits);

  // Derives the item counts and the first positions of every parent item from the words and
  // the count tables, the way the pre-check counts them; history counts stay as they are.
  void DeriveItemCounts(const ModelCountTables& counts);

  void SetWord(int w, int32_t value);
  int32_t Word(int w) const;
  void SetCounts(const ModelCountTables& counts);
  void SetItemCount(int k, int32_t value);
  int32_t ItemCount(int k) const;
  // Map entry `index` (1-based inside the section) of a model section (kinds 6-8, 10-14, 18, 19,
  // 23, 31-34) or of a history section.
  void SetMapEntry(int kind, int index, int32_t value);
  // Gives the history item (kind, index inside its section) output number p and raises the
  // kind's history count COUNT(60 + kind) to at least p.
  void SetHistoryOutput(int kind, int index, int32_t p);

  const std::vector<int32_t>& records() const { return records_; }  // element 0 = record 1
  const PositionMapLayout& layout() const { return layout_; }

 private:
  DimensionLimits limits_;
  PositionMapLayout layout_;
  std::vector<int32_t> records_;
};

// Writes the header image to VlkCal00.KX5 of the work folder (slot 2).
void WriteHeaderImage(CoreState& state, const HeaderImage& image);
// Writes the header, loads it back, and creates the six store files empty (zero and blank
// records; the small ones held in memory), ready for the record store's puts.
void CreateModelWorkFiles(CoreState& state, const HeaderImage& image, ModelCountTables& counts);
// Writes the in-memory copies back and closes the six store files.
void CloseModelWorkFiles(CoreState& state);

}  // namespace core
