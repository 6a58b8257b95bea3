// The values the solver programs can work with, held where the engineer types them: each check
// gives the text that says what the field accepts (empty when the value is accepted), and the
// model as a whole is checked once more before any solver program runs, for values that came
// from a file or that no cell holds yet (a new row's element group).
#pragma once

#include <string>
#include <vector>

class CData2;
class CVK08Data;

// The times of a wave case: item 0 the analysis time, 1 the response step, 2 the history
// interval. Why `item` is refused with the case's times as given; empty when accepted.
std::string CaseTimeRefusal(int item, double time, double step, double interval);
// The same for a case record of the model taking `value` as item `item`: the analysis time is
// the typed one or, when the case takes its waves' durations, the longest of them.
std::string CaseRecordTimeRefusal(const CData2* caseRecord, int item, double value);

// A frame's element count.
std::string FrameElementCountRefusal(double count);
// An element group number where the model has `groups` element groups.
std::string ElementGroupRefusal(double number, int groups);
// The row (from 1) of the model's element group whose record number is `record`, 0 when there is
// none: an element names its group by record number, and groups cut and made again leave a gap
// between the record numbers and the rows.
int ElementGroupRow(CVK08Data* model, double record);

// A device of the model's device list chosen for a restoring-force entry: refused when the
// solvers have no device model for its type (they read its values but would run without it).
std::string DeviceChoiceRefusal(CVK08Data* model, int device);

// Each value of the model the pre-check would refuse that the editors can tell, naming the
// editor, its row and what it accepts; empty when the model may be analysed.
std::vector<std::string> ModelRefusals(CVK08Data* model);
