// The model work files as the pre-check makes them: VlkCal00.KX5 (the header image) and the six
// store files VlkCal01.KX5 to VlkCal06.KX5 in the work folder.
#pragma once

#include "precheck/state.h"

namespace precheck {

// Mode -1 removes the seven files of an earlier run. Mode 0 creates them and pre-writes every
// record (zero, or blank for the text files; the small stores in memory) and clears the header
// image; it needs the store layout (ComputeRecordStoreOffsets). Mode 1 writes the header image
// and the in-memory stores and closes the files, which stay on disk. Other modes do nothing.
void ManageModelFiles(PreCheckState& state, int mode);

// Fills the header image (held as the record store's position map, so that the data pass can
// address items through it): the header words, the five count tables at the lengths of the
// limits, the item counts, the first positions and the output numbers. The first positions of
// the multi-shear springs also go straight to the header file.
void WriteModelHeader(PreCheckState& state);

}  // namespace precheck
