/*
 * Checks the parser by turning parsed trees into Dump's one-line text and comparing that with the
 * expected form. A table covers the tag, attribute and content rules, including what becomes of
 * irregular markup. The remaining tests look at what the dump does not show, such as byte
 * positions and the inline flag, and at malformed, very deep and very long input. ParseDocument is
 * given the name of the wanted root, while ParseElement starts at a byte offset.
 */
#include <gtest/gtest.h>

#include <string>

#include "dump.h"
#include "xmlnode.h"

namespace {

std::string ParseDump(const std::string& bytes, const char* root = "ROOT") {
  HWElement e;
  ParseDocument(e, bytes, root);
  return Dump(&e);
}

struct Case {
  const char* what;
  const char* xml;  // CR LF line ends; every case is also run with LF only
  const char* root;
  // Dump's notation. The digit after '#' is the kind: in these cases 0 is an ordinary element with
  // its end tag, 1 one without, 2 a self-closed one and 3 an inline name with its end tag.
  const char* tree;
};

// The trees record what the parser does with each input, which is not always what strict XML would
// give. In the first case the name is read as "B/", the element is dropped and reading goes on at
// its '>', so the next text is ">u". A line break in content vanishes ("onetwo"), while one inside
// a quoted value stays as a bare LF.
const Case kCases[] = {
    {"name ending in '/' drops the element and its '>' becomes text",
     "<A X=\"1\" Y='2'>t<B/>u</A>", "A", "A#0[X=1,Y=2](\"t\" \">u\")"},
    {"blank before '/' gives a self-closing child", "<A X=\"1\" Y='2'>t<B />u</A>", "A",
     "A#0[X=1,Y=2](\"t\" B#2[]() \"u\")"},
    {"self-closing items with quoted attributes, one per line",
     "<LNGDATA>\r\n<ITEM INDEX=\"0\" DATA=\"5\"/>\r\n<ITEM INDEX=\"2\" DATA=\"7\"/>\r\n</LNGDATA>", "LNGDATA",
     "LNGDATA#0[](ITEM#2[INDEX=0,DATA=5]() ITEM#2[INDEX=2,DATA=7]())"},
    {"content over two lines is one text", "<A>one\r\ntwo</A>", "A", "A#0[](\"onetwo\")"},
    {"one blank before '='", "<A X =\"1\"></A>", "A", "A#0[X=1]()"},
    {"element nested in one of the same name", "<A><A>x</A>y</A>", "A", "A#0[](A#0[](\"x\") \"y\")"},
    {"start tag without end tag: what follows belongs to the parent",
     "<R><A k=\"1\"><B>b</B></R>", "R", "R#0[](A#1[k=1]() B#0[](\"b\"))"},
    {"comment kept whole, empty comment dropped", "<A><!-- note --><!----></A>", "A",
     "A#0[](\"<!-- note -->\")"},
    {"references are not decoded", "<A X=\"a&amp;b&#65;\">&lt;</A>", "A", "A#0[X=a&amp;b&#65;](\"&lt;\")"},
    {"section kept up to its first '>'", "<A><![CDATA[x]]></A>", "A", "A#0[](\"<![CDATA[x]]>\")"},
    {"quoted value keeps its line break", "<A X=\"1\r\n2\"></A>", "A", "A#0[X=1\n2]()"},
    {"unquoted values", "<A X=1 Y=a\"b c\"d Z='q'/>", "A", "A#2[X=1,Y=a\"b c\"d,Z=q]()"},
    {"unquoted value ended by '>' swallows the tag end", "<A X=1>text</A>", "A", "A#0[X=1]()"},
    {"attribute without '=' is dropped", "<A B C=\"1\"></A>", "A", "A#0[C=1]()"},
    {"'/' in content kept, '/>' ends the content", "<A>a/b</A>", "A", "A#0[](\"a/b\")"},
    {"declaration leaves its attributes on the root",
     "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\r\n<ROOT VERSION=\"3\">\r\n<C />\r\n</ROOT>", "ROOT",
     "ROOT#0[version=1.0,encoding=Shift_JIS,VERSION=3](C#2[]())"},
    {"top-level element of another name: read to the end of the file",
     "<OTHER a=\"1\"><C>c</C></OTHER>", "ROOT", "OTHER#0[a=1](C#0[](\"c\"))"},
    {"end tags and '< ' before the first element are passed over", "</Z> < x <A>y</A>", "A",
     "A#0[](\"y\")"},
    {"inline element names", "<R><p>a</p><br></R>", "R", "R#0[](p#3[](\"a\") br#1[]())"},
    {"blanks in content are kept", "<A> a  b </A>", "A", "A#0[](\" a  b \")"},
    {"blank after '=' takes the value after the next '='", "<A X= Y=\"2\"></A>", "A", "A#0[X=2]()"},
    {"'>' right after '=' gives no value and ends the tag", "<A X=>t</A>", "A", "A#0[X=](\"t\")"},
    {"'?' before an attribute is dropped", "<A ?X=\"1\">t</A>", "A", "A#0[X=1](\"t\")"},
    {"'?>' ends the start tag", "<A ?>t</A>", "A", "A#0[](\"t\")"},
    {"'/' as the last byte of the content is kept", "<A>a/</A>", "A", "A#0[](\"a/\")"},
    {"'<!' of neither comment nor section: text again after the '!'", "<A><!x>y</A>", "A", "A#0[](\"x>y\")"},
    {"'<!-' without a second '-'", "<A><!-x>y</A>", "A", "A#0[](\"-x>y\")"},
};

TEST(XmlParser, ElementRules) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ParseDump(c.xml, c.root), c.tree);
    // One expected tree serves both runs, so a carriage return may not leave a trace in names,
    // values or text.
    EXPECT_EQ(ParseDump(LfOnly(c.xml), c.root), c.tree) << "LF only";
  }
}

TEST(XmlParser, PositionsAreByteOffsetsWithEitherLineEnd) {
  // The start is the offset of the element's '<' and the end that of its end tag's '<'. With CR
  // LF, <R> takes bytes 0 to 2 and the breaks 3 to 6, so <A> starts at 7, x is at 10 and </A> at
  // 11. Without the two CRs both numbers are 2 lower.
  struct {
    std::string xml;
    int32_t start, end;
  } cases[] = {
      {"<R>\r\n\r\n<A>x</A></R>", 7, 11},
      {"<R>\n\n<A>x</A></R>", 5, 9},
  };
  for (auto& c : cases) {
    HWElement r;
    ParseElement(r, c.xml, 0);
    ASSERT_EQ(r.children().size(), 1u) << Dump(&r);
    EXPECT_EQ(r.children()[0]->start_position(), c.start);
    EXPECT_EQ(r.children()[0]->end_position(), c.end);
    // The last 4 bytes are "</R>", so the root ends where its own end tag begins.
    EXPECT_EQ(r.end_position(), static_cast<int32_t>(c.xml.size()) - 4);
  }
}

TEST(XmlParser, NameEndingWithLineBreakMarksInline) {
  HWElement r;
  ParseElement(r, "<R><A\r\nX=\"1\">y</A></R>", 0);
  // The dump shows kind 0 for both elements, so the inline flag has to be asked for separately. It
  // also proves that the first child is an element, which the cast below relies on.
  ASSERT_EQ(Dump(&r), "R#0[](A#0[X=1](\"y\"))");
  EXPECT_TRUE(static_cast<HWElement*>(r.children()[0])->is_inline());
  EXPECT_TRUE(r.is_inline());
}

TEST(XmlParser, MalformedInputEndsWithoutCrashing) {
  // clang-format off
  const std::string inputs[] = {
      "", "<", "<A", "<A X", "<A X=", "<A X=\"unterminated", "<A><!--", "<A><![", "<A>text",
      "<A>/", "<<<>>>", "<A X=1 Y", "</A></A>", "<?x?", std::string(5000, '<'),
  };
  // clang-format on
  for (const std::string& in : inputs) {
    HWElement r;
    ParseDocument(r, in, "ROOT");
    ParseDocument(r, LfOnly(in), "A");
  }
  // Very deep nesting is cut off instead of exhausting the stack.
  std::string deep;
  for (int i = 0; i < 3000; ++i) deep += "<A>";
  for (int i = 0; i < 3000; ++i) deep += "</A>";
  HWElement r;
  ParseDocument(r, deep, "A");
  int depth = 0;
  // Follows first children down to an element without any, counting the root as level 1.
  for (const HtmlWriter* e = &r; e->type_tag() == "HW_ELEMENT";) {
    auto& children = static_cast<const HWElement*>(e)->children();
    ++depth;
    if (children.empty()) break;
    e = children.front();
  }
  // The bounds are loose on purpose of not fixing the exact limit: of 3000 levels, more than 100
  // must survive and fewer than 1000.
  EXPECT_GT(depth, 100);
  EXPECT_LT(depth, 1000);
}

TEST(XmlParser, ManyUnclosedElementsEachEndAtTheirOwnTag) {
  // Each start tag without an end tag ends at its own '>': the elements become siblings of
  // kind 1, and the parse reads the file once (it once scanned to the end for every tag).
  const int n = 32000;
  // This root tag is 18 bytes long and each <a> takes 3, so the <a> of index i starts at 18 + 3 *
  // i.
  std::string xml = "<ROOT VERSION=\"1\">";
  for (int i = 0; i < n; ++i) xml += "<a>";
  xml += "<b k=\"v\">x</b></ROOT>";
  HWElement root;
  ParseDocument(root, xml, "ROOT");
  ASSERT_EQ(root.name(), "ROOT");
  ASSERT_EQ(root.children().size(), static_cast<size_t>(n) + 1);
  const auto* last_a = static_cast<const HWElement*>(root.children()[n - 1]);
  EXPECT_EQ(Dump(last_a), "a#1[]()");
  EXPECT_EQ(last_a->start_position(), 18 + 3 * (n - 1));
  // The end is the offset just after the tag's own '>': the last <a> starts at 96015 and ends at
  // 96018.
  EXPECT_EQ(last_a->end_position(), 18 + 3 * n);
  EXPECT_EQ(Dump(root.children()[n]), "b#0[k=v](\"x\")");

  // The same tags with nothing after them: the root has no end tag either.
  HWElement open_root;
  // The cut falls right after the last <a>, which removes both <b> and </ROOT>. Without its end
  // tag the root becomes kind 1 itself and keeps its attribute but none of the elements after it.
  ParseDocument(open_root, xml.substr(0, 18 + 3 * n), "ROOT");
  EXPECT_EQ(Dump(&open_root), "ROOT#1[VERSION=1]()");
}

}  // namespace
