// Sample building models for the tests of the tree and the forms.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "Lodric.h"
#include "Morrant.h"
#include "doc_spies.h"

namespace modelsample {

using doctest::Str;
CData2* Row(CData2Ext* t, int i);
void Name(CData2* record, const char* name);
// MSS and rocking elements take the hand-typed device (the model keeps the device rows in step
// with the element rows on every copy).
void HandTyped(CVK08Data* m);
// Three floors, grid lines 3/1/3, two X frames (the second without the hand-typed device), one Y
// frame, two MSS elements, one X sway, one base MSS, one Y rocking, three restoring-force entries
// of the types 1100, 0 and 3, and device 100 "直接入力" in the device list.
void MakeSample(CVK08Data* m);
// The element groups' floors (lower, upper), in the table's order.
std::vector<std::pair<int, int>> GroupEnds(CVK08Data* m);
// Bit 0 of base long 3: data of the isolation-design mode.
void SetIsolation(CVK08Data* m);
int Isolation(CVK08Data* m);

}  // namespace modelsample
