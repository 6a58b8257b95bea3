#include "platform/ui/wrap.h"

#include <wx/window.h>

namespace plat::ui {

namespace {

bool Blank(wxUniChar c) { return c == ' ' || c == '\t' || c == wxUniChar(0x3000); }

bool Wide(wxUniChar c) { return c.GetValue() > 0x7F; }

// Characters that must not begin a line.
bool Closing(wxUniChar c) {
  static const wxString set(L"、。，．・：；？！）」』】〕｝〉》”’ー～ァィゥェォッャュョヮヵヶぁぃぅぇぉっゃゅょゎ,.:;!?)]}%");
  return set.Find(c) != wxNOT_FOUND;
}

// Characters that must not end a line.
bool Opening(wxUniChar c) {
  static const wxString set(L"（「『【〔｛〈《“‘([{");
  return set.Find(c) != wxNOT_FOUND;
}

// Whether a line may break between `before` and `after`.
bool MayBreak(wxUniChar before, wxUniChar after) {
  if (Blank(after)) return true;  // the blanks go with the break
  if (Closing(after) || Opening(before)) return false;
  if (Blank(before) || before == '/' || before == '\\') return true;
  return Wide(before) || Wide(after);
}

void WrapLine(const wxString& line, int width, const std::function<int(const wxString&)>& measure, wxString& out) {
  size_t start = 0;
  const size_t n = line.length();
  while (start < n) {
    size_t end = start + 1;
    while (end < n && measure(line.Mid(start, end + 1 - start)) <= width) ++end;
    size_t cut = end;
    if (end < n) {
      // Back to the last place where the line may break; failing that, break where it overflows.
      size_t p = end;
      while (p > start + 1 && !MayBreak(line[p - 1], line[p])) --p;
      if (p > start + 1) cut = p;
    }
    wxString part = line.Mid(start, cut - start);
    while (!part.empty() && Blank(part.Last())) part.RemoveLast();
    if (start > 0) out += '\n';
    out += part;
    start = cut;
    while (start < n && Blank(line[start])) ++start;
  }
}

}  // namespace

wxString WrapToWidth(const wxString& text, int width, const std::function<int(const wxString&)>& measure) {
  wxString out;
  size_t from = 0;
  bool first = true;
  while (true) {
    const size_t nl = text.find('\n', from);
    const wxString line = text.substr(from, nl == wxString::npos ? wxString::npos : nl - from);
    wxString wrapped;
    WrapLine(line, width, measure, wrapped);
    if (!first) out += '\n';
    out += wrapped;
    first = false;
    if (nl == wxString::npos) break;
    from = nl + 1;
  }
  return out;
}

void WrapLabel(wxWindow* label, int width) {
  const wxString text = WrapToWidth(label->GetLabel(), width, [label](const wxString& s) { return label->GetTextExtent(s).x; });
  label->SetLabel(text);
  label->InvalidateBestSize();
  label->SetMinSize(wxDefaultSize);
  label->SetMinSize(label->GetBestSize());
}

}  // namespace plat::ui
