// Compact text form of a parsed tree for table tests:
//   element: NAME#kind[attr=value,...](children separated by blanks), text: "value".
#pragma once

#include <string>

#include "xmlnode.h"

inline std::string Dump(const HtmlWriter* node) {
  std::string out;
  if (node->type_tag() == "HW_TEXT") return out.append("\"").append(node->GetValue()).append("\"");
  if (node->type_tag() != "HW_ELEMENT") return out.append(node->name()).append("=").append(node->GetValue());
  auto* e = static_cast<const HWElement*>(node);
  out.append(e->name()).append("#").append(std::to_string(e->kind())).append("[");
  for (size_t i = 0; i < e->attributes().size(); ++i) {
    if (i > 0) out += ",";
    out += Dump(e->attributes()[i]);
  }
  out += "](";
  for (size_t i = 0; i < e->children().size(); ++i) {
    if (i > 0) out += " ";
    out += Dump(e->children()[i]);
  }
  return out.append(")");
}

// LF-only form of a CR LF text.
inline std::string LfOnly(std::string s) {
  std::string out;
  for (char c : s)
    if (c != '\r') out += c;
  return out;
}
