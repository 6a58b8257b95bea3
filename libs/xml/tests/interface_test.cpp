/*
 * Drives the C entry points through real files: a test writes bytes into a scratch folder, has a
 * helper read them, then walks the tree from the helper's root. A find call fills the searched
 * node's work list and the FromWork calls index into that list, so a find must come before the
 * fetch that reads its hits. Text and names come back through caller buffers, which the tests fill
 * beforehand or keep small to see where copying stops. Failed reads and writes are checked by
 * their return value and by the message boxes recorded.
 */
#include <gtest/gtest.h>

#include <string>

#include "Wrenlow.h"
#include "platform/file.h"
#include "testsupport.h"

namespace {

using testsupport::MessageRecorder;
using testsupport::ScratchDir;

// The buffer starts full of 'x', so a call that wrote nothing would give a long run of 'x' and not
// pass for an empty value.
std::string Text(HtmlWriter* node, int size = 1024) {
  std::string buffer(static_cast<size_t>(size), 'x');
  GetKxmlAttributeText(node, buffer.data(), size);
  return buffer.c_str();
}

std::string Name(HtmlWriter* node) {
  char buffer[50];
  GetKxmlElementName(node, buffer, sizeof buffer);
  return buffer;
}

// The helper lives as long as the Doc, so nodes fetched from it are used only inside the same
// scope.
struct Doc {
  CWrenlowHelper* h = CreateCWrenlowHelper();
  ~Doc() { DeleteCWrenlowHelper(h); }
  // Reads with messages on (1) and without keeping an earlier root (0). The check is EXPECT
  // because ASSERT cannot be used in a function that returns a value.
  HtmlWriter* Read(const ScratchDir& dir, const std::string& bytes, const char* root = "ROOT") {
    testsupport::WriteBytes(dir.file("doc.xml"), bytes);
    EXPECT_EQ(ReadKxmlFile(h, dir.file("doc.xml").c_str(), root, 1, 0), 1);
    return GetKxmlElementFromHelper(h);
  }
};

// The MENU named "deep" sits inside GROUP, so a search of the root that went below direct children
// would count 3 instead of 2.
const char kMenu[] =
    "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\r\n"
    "<ROOT VERSION=\"1\">\r\n"
    "<MENU NAME=\"a\" ID=\"1\">\r\n<ITEM NAME=\"a1\"/>\r\n<GROUP><MENU NAME=\"deep\"/></GROUP>\r\n</MENU>\r\n"
    "<MENU NAME=\"b\">text</MENU>\r\n"
    "</ROOT>\r\n";

TEST(WrenlowInterface, CallersWalkTheTreeByFindAndWork) {
  ScratchDir dir;
  Doc doc;
  HtmlWriter* root = doc.Read(dir, kMenu);
  EXPECT_EQ(Name(root), "ROOT");
  ASSERT_NE(FindKxmlAttributeFromElement(root, "VERSION"), nullptr);
  EXPECT_EQ(Text(FindKxmlAttributeFromElement(root, "VERSION")), "1");

  ASSERT_EQ(FindKxmlElement1(root, "MENU"), 2);
  HtmlWriter* a = GetKxmlElementFromWork(root, 0);
  HtmlWriter* b = GetKxmlElementFromWork(root, 1);
  EXPECT_EQ(GetKxmlElementFromWork(root, 2), nullptr);
  EXPECT_EQ(GetKxmlElementFromWork(root, -1), nullptr);
  // The inner find runs first, as an argument, and puts NAME at entry 0 of a's list before the
  // outer call reads that entry.
  EXPECT_EQ(Text(GetKxmlAttributeFromWork(FindKxmlAttributeFromElement(a, "NAME") ? a : nullptr, 0)), "a");
  EXPECT_EQ(Text(FindKxmlAttributeFromElement(b, "NAME")), "b");
  // An element's text sits in a text child, not in its own value.
  EXPECT_EQ(Text(b), "");
  EXPECT_EQ(Text(GetKxmlElementFromElement(b, 0)), "text");
  EXPECT_EQ(GetKxmlElementFromElement(b, 1), nullptr);
  EXPECT_EQ(GetKxmlElementFromElement(b, -1), nullptr);

  // Only direct children count; a second search replaces the first one's hits.
  EXPECT_EQ(FindKxmlElement1(a, "MENU"), 0);
  EXPECT_EQ(FindKxmlElement1(a, "ITEM"), 1);
  EXPECT_EQ(FindKxmlElement1(a, "GROUP"), 1);
  EXPECT_EQ(Name(GetKxmlElementFromWork(a, 0)), "GROUP");
  EXPECT_EQ(GetKxmlElementFromWork(a, 1), nullptr);
}

TEST(WrenlowInterface, SearchBelowAddsHitsToTheAncestors) {
  ScratchDir dir;
  Doc doc;
  HtmlWriter* root = doc.Read(dir, kMenu);
  // The two MENU hits take entries 0 and 1, so the ID found below lands at entry 2.
  ASSERT_EQ(FindKxmlElement1(root, "MENU"), 2);
  HtmlWriter* a = GetKxmlElementFromWork(root, 0);
  ASSERT_NE(FindKxmlAttributeFromElement(a, "ID"), nullptr);
  // The attribute hit is appended to the root's list as well.
  EXPECT_EQ(Name(GetKxmlElementFromWork(root, 2)), "ID");
}

TEST(WrenlowInterface, CopiesAreCutToTheBuffer) {
  ScratchDir dir;
  Doc doc;
  const std::string value(60, 'v');
  HtmlWriter* root = doc.Read(dir, "<ROOT VERSION=\"" + value + "\"></ROOT>");
  HtmlWriter* attr = FindKxmlAttributeFromElement(root, "VERSION");
  // The length is the smaller of size - 1 and 60: size 50 leaves 49 characters and the zero, 61
  // just holds the whole value, 1 holds the zero alone. Size 99 is the largest that keeps the byte
  // checked after it inside the 100-byte buffer.
  struct {
    int size;
    size_t length;
  } cases[] = {{50, 49}, {61, 60}, {1, 0}, {99, 60}};
  for (auto& c : cases) {
    std::string buffer(100, 'x');
    GetKxmlAttributeText(attr, buffer.data(), c.size);
    EXPECT_EQ(std::string(buffer.c_str()), value.substr(0, c.length)) << c.size;
    EXPECT_EQ(buffer[static_cast<size_t>(c.size)], 'x') << "wrote past the buffer";
  }
  char name[4];
  GetKxmlAttributeName(attr, name, sizeof name);
  EXPECT_STREQ(name, "VER");
}

TEST(WrenlowInterface, ReadFailuresAndRootNames) {
  ScratchDir dir;
  {
    MessageRecorder rec;
    Doc doc;
    EXPECT_EQ(ReadKxmlFile(doc.h, dir.file("missing.xml").c_str(), "ROOT", 1, 0), 0);
    ASSERT_EQ(rec.boxes.size(), 1u);
    EXPECT_EQ(rec.boxes[0].text, plat::FileErrorText(plat::FileError::kFileNotFound, dir.file("missing.xml")));
    // With the message argument 0 the same failure stays silent, so the count remains at 1.
    EXPECT_EQ(ReadKxmlFile(doc.h, dir.file("missing.xml").c_str(), "ROOT", 0, 0), 0);
    EXPECT_EQ(rec.boxes.size(), 1u);
  }
  {
    // No top-level element of the asked name: still read, the root carries what was found.
    Doc doc;
    HtmlWriter* root = doc.Read(dir, "<OTHER A=\"1\"><C/></OTHER>");
    EXPECT_EQ(Name(root), "OTHER");
    EXPECT_EQ(Text(FindKxmlAttributeFromElement(root, "A")), "1");
  }
  {
    // Keeping the root adds a second file's content to the first.
    Doc doc;
    doc.Read(dir, "<ROOT A=\"1\"></ROOT>");
    testsupport::WriteBytes(dir.file("two.xml"), "<ROOT A=\"2\"></ROOT>");
    ASSERT_EQ(ReadKxmlFile(doc.h, dir.file("two.xml").c_str(), "ROOT", 1, 1), 1);
    HtmlWriter* root = GetKxmlElementFromHelper(doc.h);
    ASSERT_NE(FindKxmlAttributeFromElement(root, "A"), nullptr);
    // Both files' A attributes are now on the root, so the find recorded two hits: entry 0 is "1"
    // and entry 1 is "2".
    EXPECT_EQ(Text(GetKxmlAttributeFromWork(root, 1)), "2");
    ASSERT_EQ(ReadKxmlFile(doc.h, dir.file("two.xml").c_str(), "ROOT", 1, 0), 1);
    // The root is asked for again after the read, so the test does not depend on it keeping its
    // address.
    root = GetKxmlElementFromHelper(doc.h);
    FindKxmlAttributeFromElement(root, "A");
    EXPECT_EQ(GetKxmlAttributeFromWork(root, 1), nullptr);
  }
  DeleteCWrenlowHelper(nullptr);
}

TEST(WrenlowInterface, WriteGivesCrLfText) {
  ScratchDir dir;
  Doc doc;
  doc.Read(dir, "<ROOT V=\"1\"><S>t</S></ROOT>");
  ASSERT_EQ(WriteKxmlFile(doc.h, dir.file("out.xml").c_str()), 1);
  EXPECT_EQ(testsupport::ReadBytes(dir.file("out.xml")), "\r\n<ROOT V='1'>\r\n\r\n<S>t</S>\r\n</ROOT>\r\n");
  // The recorder starts after the good write, so its one box belongs to the write into the missing
  // folder.
  MessageRecorder rec;
  EXPECT_EQ(WriteKxmlFile(doc.h, dir.file("no/such/folder/out.xml").c_str()), 0);
  EXPECT_EQ(rec.boxes.size(), 1u);
}

}  // namespace
