// The question asked before data is deleted from the structure tree or the floor grid: what goes
// and what goes with it, answered Yes or No.
#pragma once

#include <string>
#include <vector>

class CVK08Data;

// True when the engineer says Yes to deleting `what`; `detail` tells what else goes.
bool ConfirmDelete(const std::string& what, const std::string& detail = {});

// The element groups that name any of the floors at `indexes` (from the bottom) leave with them,
// and their elements with them: the text names them, empty when there are none.
std::string GroupsOnFloorsText(CVK08Data* model, const std::vector<int>& indexes);

// The nodes that stand on any of the floors at `indexes` leave with them: the text names them by
// their numbers in the node grid, empty when there are none.
std::string NodesOnFloorsText(CVK08Data* model, const std::vector<int>& indexes);

// What goes with the floors at `indexes`: their element groups and their nodes, empty when
// nothing does.
std::string StoreyDependentsText(CVK08Data* model, const std::vector<int>& indexes);

// Asks before the floors at `indexes` go, naming them (in the order given), their groups and
// their nodes.
bool ConfirmStoreyDelete(CVK08Data* model, const std::vector<int>& indexes);
