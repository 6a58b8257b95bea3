/*
 * Checks the text that WriteDocument makes of a tree, and the node operations for copying and
 * searching. Trees are built by hand where one output form is wanted, and parsed from text where
 * the round trip or the links between nodes matter. WriteDocument gives plain LF line ends here.
 */
#include <gtest/gtest.h>

#include <string>

#include "dump.h"
#include "xmlnode.h"

namespace {

// With parsed_kind false only the name is set, without what SetElementName adds, and the writer
// then leaves out the end tag.
HWElement* MakeElement(const char* name, bool parsed_kind = true) {
  auto* e = new HWElement;
  if (parsed_kind)
    e->SetElementName(name);
  else
    e->set_name(name);
  return e;
}

HWAttribute* MakeAttribute(const char* name, const char* value) {
  auto* a = new HWAttribute;
  a->set_name(name);
  a->SetValue(value);
  return a;
}

TEST(XmlWriter, ElementForms) {
  // A line break follows the start tag of an ordinary element only when it has attributes. The
  // self-closing form still writes its child, ahead of the " />".
  struct {
    const char* what;
    HWElement* element;
    const char* text;
  } cases[] = {
      {"ordinary element with an attribute and text", MakeElement("P"), "\n<P K='1'>\nx</P>\n"},
      {"ordinary element without attributes", MakeElement("A"), "\n<A>x</A>\n"},
      {"inline element", MakeElement("span"), "<span K='1'>x</span>"},
      {"element built by hand has no end tag", MakeElement("A", false), "\n<A>x"},
      {"self-closing element", MakeElement("B"), "\n<B K='1'>\nx />\n"},
  };
  // Attributes are added by index, so these lines must follow any change in the order of the
  // cases.
  cases[0].element->AddAttribute(MakeAttribute("K", "1"));
  cases[2].element->AddAttribute(MakeAttribute("K", "1"));
  cases[4].element->AddAttribute(MakeAttribute("K", "1"));
  cases[4].element->set_kind(HWElement::kSelfClosing);
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.element->AddChild(new HWText("x"));
    EXPECT_EQ(WriteDocument(*c.element), c.text);
    delete c.element;
  }
}

TEST(XmlWriter, ValuesAreWrittenAsTheyStand) {
  HWElement root;
  root.SetElementName("R");
  root.AddAttribute(MakeAttribute("A", "a&b"));
  root.AddAttribute(MakeAttribute("B", "2"));
  HWElement* child = MakeElement("C");
  child->AddChild(new HWText("<t>"));
  root.AddChild(child);
  // Neither '&' nor '<' is escaped on the way out.
  EXPECT_EQ(WriteDocument(root), "\n<R A='a&b' B='2'>\n\n<C><t></C>\n</R>\n");
}

TEST(XmlWriter, ParsedTreeWritesBackItsElements) {
  HWElement root;
  ParseDocument(root, "<R V=\"1\">\r\n<S N=\"a\">t</S>\r\n</R>", "R");
  const std::string text = WriteDocument(root);
  EXPECT_EQ(text, "\n<R V='1'>\n\n<S N='a'>\nt</S>\n</R>\n");
  HWElement again;
  ParseDocument(again, text, "R");
  // The written text differs from the source in quotes and line breaks, so the trees are compared
  // instead. The breaks the writer added must not come back as text.
  EXPECT_EQ(Dump(&again), Dump(&root));
}

TEST(XmlNodes, CloneCopiesTheWholeSubtree) {
  HWElement root;
  ParseDocument(root, "<R V=\"1\"><S N=\"a\">t</S></R>", "R");
  HtmlWriter* copy = root.Clone();
  EXPECT_EQ(Dump(copy), Dump(&root));
  auto* e = static_cast<HWElement*>(copy);
  // The dump does not show parents. A link left pointing at the original would outlive it or lead
  // searches into the wrong tree.
  EXPECT_EQ(e->children()[0]->parent(), copy);
  EXPECT_EQ(e->attributes()[0]->parent(), copy);
  delete copy;
}

TEST(XmlNodes, SearchesRecordHitsUpToTheRoot) {
  HWElement root;
  ParseDocument(root, "<R><S N=\"a\"><T N=\"b\">hello</T></S><S/></R>", "R");
  auto* s = static_cast<HWElement*>(root.children()[0]);
  auto* t = static_cast<HWElement*>(s->children()[0]);
  // Match looks at attributes, then children, then the node itself.
  root.Match("N");
  ASSERT_EQ(root.Work.size(), 2u);
  EXPECT_EQ(root.Work[0], s->attributes()[0]);
  EXPECT_EQ(root.Work[1], t->attributes()[0]);
  EXPECT_EQ(t->FindUp("S"), s);
  EXPECT_EQ(t->FindUp("nothing"), nullptr);
  // Hits are appended, so the two from Match must go before the next count.
  root.Work.clear();
  // The result speaks for the root's own value only, while the hit in the text "hello" two levels
  // down is still recorded in the root's list.
  EXPECT_EQ(root.SearchValue("ll", 0), -1);  // the root's own value is empty
  ASSERT_EQ(root.Work.size(), 1u);
  EXPECT_EQ(root.Work[0]->GetValue(), "hello");
}

}  // namespace
