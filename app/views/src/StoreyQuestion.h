// The question asked before data is deleted from the structure tree or the floor grid: what goes
// and what goes with it, answered Yes or No.
#pragma once

#include <string>
#include <vector>

class CVK08Data;

// True when the engineer says Yes to deleting `what`; `detail` tells what else goes.
bool ConfirmDelete(const std::string& what, const std::string& detail = {});

// What goes with the floors at `indexes` (from the bottom): the element groups that name any of
// them, with their elements, and the nodes on them, named; empty when nothing does.
std::string StoreyDependentsText(CVK08Data* model, const std::vector<int>& indexes);

// Asks before the floors at `indexes` go, naming them (in the order given), their groups and
// their nodes.
bool ConfirmStoreyDelete(CVK08Data* model, const std::vector<int>& indexes);
