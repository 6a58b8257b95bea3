#include "TreeImages.h"

#include <wx/bitmap.h>
#include <wx/imaglist.h>

#include "../res/tree_images.xpm"

wxImageList* CreateTreeImageList() {
  wxBitmap strip(kTreeImagesXpm);
  if (!strip.IsOk()) return nullptr;
  auto* list = new wxImageList(16, strip.GetHeight(), true, 3);
  // The strip's red background is the mask, as the pictures were drawn.
  for (int x = 0; x + 16 <= strip.GetWidth(); x += 16)
    list->Add(strip.GetSubBitmap(wxRect(x, 0, 16, strip.GetHeight())), *wxRED);
  return list;
}
