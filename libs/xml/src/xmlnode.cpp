/*
 * Implements the document tree's nodes: searching, copying and writing them out. Elements own
 * their attributes and children, while parent pointers and Work entries only refer to nodes. A
 * recorded hit goes into the Work list of the recording node and of its ancestors, so a search
 * further down also lengthens the lists above it. FindChildElements and FindAttributes empty their
 * own element's list first; Match, FindUp and SearchValue add to what is there.
 */
#include "xmlnode.h"

void HtmlWriter::Record(HtmlWriter* hit) {
  for (HtmlWriter* node = this; node != nullptr; node = node->parent_) node->Work.push_back(hit);
}

HtmlWriter* HtmlWriter::FindUp(std::string_view name) {
  for (HtmlWriter* node = this; node != nullptr; node = node->parent_) {
    if (node->name_ == name) {
      // Recorded from the node found, so the nodes below it, including the one the search began
      // at, do not list the hit.
      node->Record(node);
      return node;
    }
  }
  return nullptr;
}

HtmlWriter* HtmlWriter::Match(std::string_view name) {
  if (name_ != name) return nullptr;
  Record(this);
  return this;
}

HtmlWriter* HtmlWriter::Clone() const {
  auto* copy = new HtmlWriter;
  copy->name_ = name_;
  copy->parent_ = parent_;
  return copy;
}

int HtmlWriter::SearchOwnValue(std::string_view text, int from) {
  const std::string value = GetValue();
  // The result counts from the value's start, not from `from`: "c" in "abc" from 1 gives 2. A
  // `from` equal to the length is still in range.
  if (from < 0 || static_cast<size_t>(from) > value.size()) return -1;
  const size_t at = value.find(text, static_cast<size_t>(from));
  if (at == std::string::npos) return -1;
  Record(this);
  return static_cast<int>(at);
}

int HtmlWriter::SearchValue(std::string_view text, int from) { return SearchOwnValue(text, from); }

void HtmlWriter::Write(std::string&, const std::string&) {}

HtmlWriter* HWAttribute::Clone() const {
  auto* copy = new HWAttribute;
  copy->name_ = name_;
  copy->parent_ = parent_;
  copy->value_ = value_;
  return copy;
}

void HWAttribute::Write(std::string& out, const std::string& prefix) {
  out += prefix;
  out += ' ';
  out += name_;
  out += "='";
  out += value_;
  out += '\'';
}

HtmlWriter* HWText::Clone() const {
  auto* copy = new HWText(value_);
  copy->parent_ = parent_;
  return copy;
}

void HWText::Write(std::string& out, const std::string& prefix) {
  out += prefix;
  out += value_;
}

HWElement::~HWElement() { Clear(); }

void HWElement::Clear() {
  for (HWAttribute* a : attributes_) delete a;
  attributes_.clear();
  for (HtmlWriter* c : children_) delete c;
  children_.clear();
  Work.clear();
  name_.clear();
  value_.clear();
  kind_ = kNoEndTag;
  inline_ = 0;
  start_ = end_ = 0;
}

void HWElement::AddChild(HtmlWriter* node) {
  node->set_parent(this);
  children_.push_back(node);
}

void HWElement::AddAttribute(HWAttribute* attribute) {
  attribute->set_parent(this);
  attributes_.push_back(attribute);
}

void HWElement::SetElementName(std::string_view name) {
  name_ = name;
  // The comparison is case-sensitive, so "BR" counts as ordinary. The parser calls this before
  // looking for the end tag and may then replace the kind.
  if (name == "p" || name == "span" || name == "sub" || name == "sup" || name == "i" || name == "o:p")
    kind_ = kInline;
  else if (name == "br")
    kind_ = kNoEndTag;
  else
    kind_ = kOrdinary;
}

HtmlWriter* HWElement::Match(std::string_view name) {
  // Hits below come before the element's own in Work. The return value covers only this element,
  // so null does not mean that nothing below matched.
  for (HWAttribute* a : attributes_) a->Match(name);
  for (HtmlWriter* c : children_) c->Match(name);
  return HtmlWriter::Match(name);
}

HtmlWriter* HWElement::Clone() const {
  auto* copy = new HWElement;
  copy->name_ = name_;
  copy->parent_ = parent_;
  copy->value_ = value_;
  copy->kind_ = kind_;
  // AddAttribute and AddChild point the cloned nodes at the copy, replacing the parent taken over
  // from the original. The copy itself keeps the original's parent without being in its child
  // list, so the caller must delete or attach it.
  for (const HWAttribute* a : attributes_) copy->AddAttribute(static_cast<HWAttribute*>(a->Clone()));
  for (const HtmlWriter* c : children_) copy->AddChild(c->Clone());
  return copy;
}

int HWElement::SearchValue(std::string_view text, int from) {
  for (HWAttribute* a : attributes_) a->SearchValue(text, from);
  for (HtmlWriter* c : children_) c->SearchValue(text, from);
  return SearchOwnValue(text, from);
}

int HWElement::FindChildElements(std::string_view name) {
  Work.clear();
  for (HtmlWriter* c : children_) {
    // Recording on this element rather than on the child leaves the child's own list alone.
    if (c->type_tag() == "HW_ELEMENT" && c->parent() == this && c->name() == name) Record(c);
  }
  return static_cast<int>(Work.size());
}

HtmlWriter* HWElement::FindAttributes(std::string_view name) {
  Work.clear();
  for (HWAttribute* a : attributes_) a->Match(name);
  return Work.empty() ? nullptr : Work.front();
}

void HWElement::Write(std::string& out, const std::string& prefix_in) {
  std::string prefix = prefix_in;
  if (name_ == "span" || name_ == "sub" || name_ == "sup" || name_ == "i") inline_ = 1;
  std::string start(inline_ ? "<" : "\n<");
  start += name_;

  // The first attribute carries the opening "<name" as its prefix and the rest get none, so the
  // tag opens once. An ordinary element a with x=1 and y=2 gives "<a x='1' y='2'>" between line
  // breaks.
  for (size_t i = 0; i < attributes_.size(); ++i) attributes_[i]->Write(out, i == 0 ? start : std::string());

  // WriteDocument starts with an empty prefix, which is passed down unchanged, so its whole walk
  // takes this branch.
  if (prefix.empty()) {
    if (!attributes_.empty())
      out += kind_ == kInline ? ">" : ">\n";
    else
      out.append(start).append(">");
  } else {
    prefix.append(start).append(">");
  }

  for (HtmlWriter* c : children_) c->Write(out, prefix);
  if (!value_.empty()) out += value_;

  switch (kind_) {
    case kOrdinary:
      out.append(prefix).append("</").append(name_).append(">\n");
      break;
    case kInline:
      out.append(prefix).append("</").append(name_).append(">");
      break;
    case kSelfClosing:
      out.append(prefix).append(" />\n");
      break;
    case kProcessing:
      out.append(prefix).append(" ?>\n");
      break;
    default:
      break;
  }
}

std::string WriteDocument(HWElement& root) {
  std::string out;
  root.Write(out, std::string());
  return out;
}
