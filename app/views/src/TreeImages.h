// The pictures of the model trees, made once per build of a tree.
#pragma once

class wxImageList;

// Image 0 a data item, 1 an open folder, 2 a folder, 16 pixels square. Null when the pictures
// cannot be made. The caller owns the list (a tree takes it with AssignImageList).
wxImageList* CreateTreeImageList();
