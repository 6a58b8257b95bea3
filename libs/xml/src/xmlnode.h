// Document nodes: elements, attributes and text, with the search lists the node walk reads.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class HWElement;

// Base of every node. `Work` holds the hits of the last searches on this node or below it
// (not owned).
class HtmlWriter {
 public:
  HtmlWriter() : type_tag_("HTML_WRITER") {}
  virtual ~HtmlWriter() = default;
  HtmlWriter(const HtmlWriter&) = delete;
  HtmlWriter& operator=(const HtmlWriter&) = delete;

  // The node itself when its name matches, else the first ancestor whose name matches.
  virtual HtmlWriter* FindUp(std::string_view name);
  virtual HtmlWriter* Match(std::string_view name);
  virtual HtmlWriter* Clone() const;
  // Offset of `text` in the value from `from`, -1 when absent.
  virtual int SearchValue(std::string_view text, int from);
  virtual void Write(std::string& out, const std::string& prefix);
  virtual void SetValue(std::string_view) {}
  virtual std::string GetValue() const { return std::string(); }

  const std::string& name() const { return name_; }
  void set_name(std::string_view name) { name_ = name; }
  const std::string& type_tag() const { return type_tag_; }
  HtmlWriter* parent() const { return parent_; }
  void set_parent(HtmlWriter* parent) { parent_ = parent; }
  int32_t start_position() const { return start_; }
  int32_t end_position() const { return end_; }
  void set_positions(int32_t start, int32_t end) {
    start_ = start;
    end_ = end;
  }

  std::vector<HtmlWriter*> Work;

 protected:
  // Adds `hit` to the search list of this node and of every ancestor.
  void Record(HtmlWriter* hit);
  int SearchOwnValue(std::string_view text, int from);

  std::string name_;
  std::string type_tag_;
  int32_t start_ = 0;
  int32_t end_ = 0;
  HtmlWriter* parent_ = nullptr;
};

class HWAttribute : public HtmlWriter {
 public:
  HWAttribute() { type_tag_ = "HW_ATTRIBUTE"; }
  HtmlWriter* Clone() const override;
  void Write(std::string& out, const std::string& prefix) override;
  void SetValue(std::string_view v) override { value_ = v; }
  std::string GetValue() const override { return value_; }

 private:
  std::string value_;
};

class HWText : public HtmlWriter {
 public:
  HWText() { type_tag_ = "HW_TEXT"; }
  explicit HWText(std::string value) : value_(std::move(value)) { type_tag_ = "HW_TEXT"; }
  HtmlWriter* Clone() const override;
  void Write(std::string& out, const std::string& prefix) override;
  void SetValue(std::string_view v) override { value_ = v; }
  std::string GetValue() const override { return value_; }

 private:
  std::string value_;
};

class HWElement : public HtmlWriter {
 public:
  enum Kind : int32_t {
    kOrdinary = 0,
    kNoEndTag = 1,
    kSelfClosing = 2,
    kInline = 3,
    kProcessing = 4
  };

  HWElement() { type_tag_ = "HW_ELEMENT"; }
  ~HWElement() override;

  HtmlWriter* Match(std::string_view name) override;
  HtmlWriter* Clone() const override;
  int SearchValue(std::string_view text, int from) override;
  void Write(std::string& out, const std::string& prefix) override;
  void SetValue(std::string_view v) override { value_ = v; }
  std::string GetValue() const override { return value_; }

  void AddChild(HtmlWriter* node);
  void AddAttribute(HWAttribute* attribute);
  // Sets the name and the kind that goes with it.
  void SetElementName(std::string_view name);
  // Deletes every attribute and child and resets the element to its state at creation.
  void Clear();

  // Direct child elements named `name` into Work; gives their number.
  int FindChildElements(std::string_view name);
  // Attributes named `name` into Work; gives the first or null.
  HtmlWriter* FindAttributes(std::string_view name);

  const std::vector<HtmlWriter*>& children() const { return children_; }
  const std::vector<HWAttribute*>& attributes() const { return attributes_; }
  int32_t kind() const { return kind_; }
  void set_kind(int32_t kind) { kind_ = kind; }
  bool is_inline() const { return inline_ != 0; }
  void set_inline(bool on) { inline_ = on ? 1 : 0; }

 private:
  std::vector<HtmlWriter*> children_;
  std::vector<HWAttribute*> attributes_;
  std::string value_;
  int32_t kind_ = kNoEndTag;
  int32_t inline_ = 0;
};

// Builds the tree of `bytes` into `element` from `start`: gives the position where reading
// goes on. Line ends may be CR LF or LF; positions are byte offsets into `bytes`.
int64_t ParseElement(HWElement& element, std::string_view bytes, int64_t start);

// Fills `root` from a whole document: parses top-level elements into it until one is named
// `root_name` or the bytes are used up.
void ParseDocument(HWElement& root, std::string_view bytes, std::string_view root_name);

// The text of an element and everything below it, with "\n" line ends.
std::string WriteDocument(HWElement& root);
