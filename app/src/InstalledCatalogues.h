// Whether the device catalogues that the solver programs read hold the entry a device names: the
// catalogue files installed beside the solver programs, one per catalogue code. The devices whose
// tables the solver input itself carries (the input families 100 to 150, 200, 210 and 300) find
// none in a data set of this program, which does not keep such tables.
#pragma once

#include <cstdint>
#include <string>

// The catalogue entry that a definition of `code` whose entry column holds `typed` names: the
// typed number, or entry 1 for the codes whose column is a type (117, 217, 151).
int CatalogueEntryOf(int32_t code, int typed);

// Why a definition of `code` naming catalogue entry `entry` cannot be analysed, in the words of a
// grid's refusal (the column is named by the grid); empty when the solvers find the entry or the
// code names no catalogue. `solverFolder` holds the installed catalogue files.
std::string CatalogueEntryRefusal(int32_t code, int entry, const std::string& solverFolder);

// The installed catalogue file of a catalogue code ("" for an input family or another code).
std::string CatalogueFileOf(int32_t code);
