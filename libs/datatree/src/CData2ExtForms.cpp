// The table's XML form, read through the XML library, and its plain text dump.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "CData.h"
#include "Lodric.h"
#include "Wrenlow.h"
#include "platform/file.h"
#include "platform/textfile.h"

namespace {

// Attribute values are taken through a buffer of this size, so at most 1023 bytes count.
constexpr int kValueBuffer = 1024;

// The value of the element's first attribute `name`; false when it has none.
bool Attribute(HtmlWriter* element, const char* name, std::string& value) {
  HtmlWriter* attr = FindKxmlAttributeFromElement(element, name);
  if (attr == nullptr) return false;
  char buffer[kValueBuffer];
  GetKxmlAttributeText(attr, buffer, kValueBuffer);
  value = buffer;
  return true;
}

// Integers as atol reads them on the files' home platform: leading blanks, a prefix of digits,
// 0 for no number, the 32-bit limits for numbers beyond them.
int32_t ToLong(const std::string& text) {
  const long v = plat::AtoI(text);
  if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(v);
}

int SizeAttribute(HtmlWriter* element, const char* name) {
  std::string text;
  if (!Attribute(element, name, text)) return 0;
  const long v = ToLong(text);
  return static_cast<int>(v < 0 ? 0 : v);
}

// The first child element `name`, or null.
HtmlWriter* FirstChild(HtmlWriter* element, const char* name) {
  return FindKxmlElement1(element, name) > 0 ? GetKxmlElementFromWork(element, 0) : nullptr;
}

// The element's child elements `name`, copied out of its search list before anything below
// them is searched (those searches add to the list).
std::vector<HtmlWriter*> Children(HtmlWriter* element, const char* name) {
  std::vector<HtmlWriter*> list;
  const int n = FindKxmlElement1(element, name);
  for (int i = 0; i < n; ++i) list.push_back(GetKxmlElementFromWork(element, i));
  return list;
}

enum class ItemKind {
  kLong,
  kDouble,
  kStr
};

void ReadItems(HtmlWriter* record_element, const char* array_name, ItemKind kind, CData2& record) {
  HtmlWriter* array = FirstChild(record_element, array_name);
  if (array == nullptr) return;
  for (HtmlWriter* item : Children(array, "ITEM")) {
    std::string index_text, data;
    // An item without a position has nowhere to go.
    if (!Attribute(item, "INDEX", index_text)) continue;
    const int index = ToLong(index_text);
    const bool has_data = Attribute(item, "DATA", data);
    switch (kind) {
      case ItemKind::kLong:
        record.SetLong(index, has_data ? ToLong(data) : 0);
        break;
      case ItemKind::kDouble:
        record.SetDouble(index, has_data ? plat::AtoF(data) : 0.0);
        break;
      case ItemKind::kStr:
        record.SetStr(index, has_data ? data : std::string());
        break;
    }
  }
}

void ReadRecord(HtmlWriter* element, CData2& record) {
  std::string text;
  if (Attribute(element, "NO", text)) record.No = ToLong(text);
  if (Attribute(element, "NAME", text)) record.Name = text;
  record.SetSizes(SizeAttribute(element, "DBLDATASIZE"), SizeAttribute(element, "LNGDATASIZE"),
                  SizeAttribute(element, "STRDATASIZE"));
  ReadItems(element, "LNGDATA", ItemKind::kLong, record);
  ReadItems(element, "DBLDATA", ItemKind::kDouble, record);
  ReadItems(element, "STRDATA", ItemKind::kStr, record);
}

// No installed table comes near this many array elements in all its records together: more is
// a damaged file and must not make us allocate them.
constexpr long long kMaxTableElements = 1LL << 20;

long long DeclaredElements(HtmlWriter* record_element) {
  long long n = 0;
  for (const char* name : {"DBLDATASIZE", "LNGDATASIZE", "STRDATASIZE"}) {
    std::string text;
    if (Attribute(record_element, name, text)) n += std::max<long long>(ToLong(text), 0);
  }
  return n;
}

int ReadXml(CData2Ext& table, const char* path, CWrenlowHelper* doc) {
  if (ReadKxmlFile(doc, path, "ROOT", 1, 0) == 0) return -101;
  // The library reads a file without a ROOT element too; the table must not take it.
  HtmlWriter* root = GetKxmlElementFromHelper(doc);
  char name[8];
  GetKxmlElementName(root, name, sizeof name);
  if (root == nullptr || std::string(name) != "ROOT") return -102;
  if (FindKxmlAttributeFromElement(root, "VERSION") == nullptr) return -103;

  HtmlWriter* ext = FirstChild(root, "CDATA2EXT");
  HtmlWriter* own = ext != nullptr ? FirstChild(ext, "CDATA2") : nullptr;
  HtmlWriter* array = ext != nullptr ? FirstChild(ext, "ARRAY") : nullptr;
  const std::vector<HtmlWriter*> children = array != nullptr ? Children(array, "CDATA2") : std::vector<HtmlWriter*>();

  // The sizes are checked before anything is allocated or the table changed.
  long long declared = own != nullptr ? DeclaredElements(own) : 0;
  for (HtmlWriter* element : children) declared += DeclaredElements(element);
  if (declared > kMaxTableElements) {
    plat::ReportError(plat::FileError(plat::FileError::kInvalidFile, path,
                                      plat::FileErrorText(plat::FileError::kInvalidFile, path)));
    return -101;
  }

  if (own != nullptr) ReadRecord(own, table);
  table.ReleaseAll();
  for (HtmlWriter* element : children) {
    auto* child = new CData2;
    ReadRecord(element, *child);
    table.AppendGiven(child);
  }
  return 0;
}

void AppendArrays(std::string& out, const CData2& r, const char* last_end) {
  for (double v : r.DoubleData()) out += plat::Format("%f,", v);
  out += "\n";
  for (int32_t v : r.LongData()) out += plat::Format("%d,", v);
  out += "\n";
  for (const std::string& s : r.StrData()) {
    out += s;
    out += ",";
  }
  out += last_end;
}

std::string Header(const CData2& r) {
  return plat::Format(",%d,", r.No) + r.Name +
         plat::Format(",%d,%d,%d\n", static_cast<int>(r.DoubleData().size()), static_cast<int>(r.LongData().size()),
                      static_cast<int>(r.StrData().size()));
}

}  // namespace

extern "C" {

int ReadCData2ExtXml(CData2Ext* table, const char* path) {
  if (table == nullptr || path == nullptr) return -101;
  CWrenlowHelper* doc = CreateCWrenlowHelper();
  const int result = ReadXml(*table, path, doc);
  DeleteCWrenlowHelper(doc);
  return result;
}

int WriteCData2ExtTextFile(CData2Ext* table, const char* path) {
  if (table == nullptr || path == nullptr) return 0;
  const CData2Ext& t = *table;
  std::string text = plat::Format("CData2Ext,%d\n", t.Size());
  text += "CData2" + Header(t);
  AppendArrays(text, t, "\n");
  for (int i = 0; i < t.Size(); ++i) {
    const CData2& child = *t.At(i);
    text += plat::Format("*CData2[%d]", i) + Header(child);
    AppendArrays(text, child, "\n\n");
  }
  // Text mode: every line break is CR LF on disk.
  return plat::WriteTextFileReportingErrors(path, text) ? 1 : 0;
}

}  // extern "C"
