// The library's exported functions over handles and node pointers.
#include <algorithm>
#include <cstring>
#include <string>

#include "Wrenlow.h"
#include "helper.h"

namespace {

// The tag set by the constructors is checked before the cast, so an attribute or text node gives
// null and callers treat it like a missing element.
HWElement* AsElement(HtmlWriter* node) {
  if (node == nullptr || node->type_tag() != "HW_ELEMENT") return nullptr;
  return static_cast<HWElement*>(node);
}

// The size is checked first because size - 1 would wrap for 0. With size 4, "quake" is copied as
// "qua" plus the terminator.
void CopyOut(const std::string& text, char* buffer, int size) {
  if (buffer == nullptr || size < 1) return;
  const size_t n = std::min(text.size(), static_cast<size_t>(size) - 1);
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
}

// Later searches on this node or below it change the list, so fetch the entries before searching
// again.
HtmlWriter* FromWork(HtmlWriter* node, int index) {
  if (node == nullptr || index < 0 || static_cast<size_t>(index) >= node->Work.size()) return nullptr;
  return node->Work[static_cast<size_t>(index)];
}

}  // namespace

extern "C" {

CWrenlowHelper* CreateCWrenlowHelper() { return new CWrenlowHelper; }

// Frees the whole tree too, so node pointers taken from this handle end with it.
void DeleteCWrenlowHelper(CWrenlowHelper* helper) { delete helper; }

int ReadKxmlFile(CWrenlowHelper* helper, const char* path, const char* root_name, int report, int keep_root) {
  if (helper == nullptr || path == nullptr) return 0;
  // A null root name becomes "" because std::string cannot be built from null.
  return helper->Read(path, root_name ? root_name : "", report != 0, keep_root != 0);
}

int WriteKxmlFile(CWrenlowHelper* helper, const char* path) {
  if (helper == nullptr || path == nullptr) return 0;
  return helper->Write(path);
}

HtmlWriter* GetKxmlElementFromHelper(CWrenlowHelper* helper) { return helper ? helper->root() : nullptr; }

HtmlWriter* GetKxmlElementFromElement(HtmlWriter* element, int index) {
  HWElement* e = AsElement(element);
  // The cast also rejects negative indexes: -1 becomes the largest unsigned value and fails the
  // bound.
  if (e == nullptr || static_cast<unsigned>(index) >= e->children().size()) return nullptr;
  return e->children()[static_cast<unsigned>(index)];
}

int FindKxmlElement1(HtmlWriter* element, const char* name) {
  HWElement* e = AsElement(element);
  if (e == nullptr || name == nullptr) return 0;
  return e->FindChildElements(name);
}

HtmlWriter* FindKxmlAttributeFromElement(HtmlWriter* element, const char* name) {
  HWElement* e = AsElement(element);
  if (e == nullptr || name == nullptr) return nullptr;
  return e->FindAttributes(name);
}

HtmlWriter* GetKxmlElementFromWork(HtmlWriter* node, int index) { return FromWork(node, index); }

HtmlWriter* GetKxmlAttributeFromWork(HtmlWriter* node, int index) { return FromWork(node, index); }

void GetKxmlElementText(HtmlWriter* node, char* buffer, int size) {
  // The parser keeps an element's content in text children and does not set the element's own
  // value, so for a parsed element ask its text child instead.
  CopyOut(node ? node->GetValue() : std::string(), buffer, size);
}

void GetKxmlAttributeText(HtmlWriter* node, char* buffer, int size) { GetKxmlElementText(node, buffer, size); }

void GetKxmlElementName(HtmlWriter* node, char* buffer, int size) {
  CopyOut(node ? node->name() : std::string(), buffer, size);
}

void GetKxmlAttributeName(HtmlWriter* node, char* buffer, int size) { GetKxmlElementName(node, buffer, size); }

}  // extern "C"
