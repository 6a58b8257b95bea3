// The element parser. It walks the document bytes with its own position and seeks back and
// forth: an element's extent is found by a forward scan for its end tag before its attributes
// and content are read. Positions are real byte offsets, so LF-only files read like CR LF ones.
//
// The end scans are answered from one pass over the document's tags (TagIndex), so that a file
// of many unclosed elements is not scanned to its end once for each of them.
#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/blanks.h"
#include "xmlnode.h"

namespace {

constexpr int kEof = -1;
// Deeper nesting than this is kept as text rather than parsed, so that a hostile file cannot
// exhaust the stack.
constexpr int kMaxDepth = 200;

class Source {
 public:
  explicit Source(std::string_view bytes) : bytes_(bytes) {}

  // The next byte; a line break (CR LF or LF) comes as one '\n'. At the end gives kEof and
  // still advances the position by one.
  int Get() {
    if (pos_ < 0 || pos_ >= size()) {
      ++pos_;
      return kEof;
    }
    const unsigned char c = static_cast<unsigned char>(bytes_[static_cast<size_t>(pos_)]);
    if (c == '\r' && pos_ + 1 < size() && bytes_[static_cast<size_t>(pos_ + 1)] == '\n') {
      pos_ += 2;
      return '\n';
    }
    ++pos_;
    return c;
  }
  void Seek(int64_t pos) { pos_ = pos; }
  int64_t Pos() const { return pos_; }
  int64_t size() const { return static_cast<int64_t>(bytes_.size()); }
  std::string_view bytes() const { return bytes_; }

 private:
  std::string_view bytes_;
  int64_t pos_ = 0;
};

// The tags that the end scan of any element visits, found in one pass. The scan looks at every
// '<' that does not lie inside the name of a tag it has read: after a tag whose name differs
// from the element's it goes on right after the name; after a start tag of the element's own
// name it goes on after that tag's '>'. Every '<' such a scan can reach is the first '<' after
// a name's end or after a '>', and so lies on the chain of tags read from the document's first
// '<' on; the scans only differ in the tags of their own name, whose '>' they skip to.
class TagIndex {
 public:
  static constexpr size_t kNone = static_cast<size_t>(-1);

  explicit TagIndex(std::string_view bytes) : bytes_(bytes) {
    const size_t size = bytes.size();
    size_t p = bytes.find('<');
    while (p != std::string_view::npos) {
      Tag t;
      t.lt = p;
      size_t q = p + 1;
      if (q < size && bytes[q] == '/') {
        t.closing = true;
        ++q;
      }
      const size_t name_start = q;
      while (q < size && !EndsName(q)) ++q;
      t.name = bytes.substr(name_start, q - name_start);
      if (q >= size) {
        t.at_end = true;
        tags_.push_back(t);
        break;
      }
      // A start tag of the scanned name ends at its first '>'; "/>" closes it at once.
      const size_t gt = bytes.find('>', q);
      t.gt = gt == std::string_view::npos ? kNone : gt;
      t.self_closing = gt != std::string_view::npos && gt > q && bytes[gt - 1] == '/';
      tags_.push_back(t);
      p = bytes.find('<', q + (bytes[q] == '\r' ? 2 : 1));
    }
    // Where a scan goes on after a start tag of its own name: the first tag past its '>'.
    for (Tag& t : tags_) {
      if (t.gt != kNone) t.after_gt = FirstTagAt(t.gt + 1);
    }
  }

  // The '<' of the end tag that closes an element named `name` for a scan that starts at byte
  // `from` one level deep; -1 when no end tag closes it.
  int64_t FindClose(std::string_view name, size_t from) {
    NameChain& chain = Chain(name);
    const size_t first = FirstTagAt(from);
    auto it = std::lower_bound(chain.tags.begin(), chain.tags.end(), first);
    if (it == chain.tags.end()) return -1;
    const size_t close = chain.close[static_cast<size_t>(it - chain.tags.begin())];
    return close == kNone ? -1 : static_cast<int64_t>(tags_[chain.tags[close]].lt);
  }

 private:
  struct Tag {
    size_t lt = 0;  // its '<'
    std::string_view name;
    bool closing = false;
    bool at_end = false;  // the name runs to the end of the file
    bool self_closing = false;
    size_t gt = kNone;        // the first '>' after the name
    size_t after_gt = kNone;  // the first tag after that '>'
  };
  // The tags of one name on the chain, in order, and for each the one whose end tag closes a
  // scan that reaches it one level deep (an index into `tags`; kNone for none).
  struct NameChain {
    std::vector<size_t> tags;
    std::vector<size_t> close;
  };

  bool EndsName(size_t q) const {
    const char c = bytes_[q];
    if (c == ' ' || c == '\t' || c == '\n' || c == '>') return true;
    return c == '\r' && q + 1 < bytes_.size() && bytes_[q + 1] == '\n';
  }

  size_t FirstTagAt(size_t pos) const {
    auto it = std::lower_bound(tags_.begin(), tags_.end(), pos, [](const Tag& t, size_t p) { return t.lt < p; });
    return static_cast<size_t>(it - tags_.begin());
  }

  NameChain& Chain(std::string_view name) {
    auto found = chains_.find(std::string(name));
    if (found != chains_.end()) return found->second;
    NameChain& chain = chains_.emplace(std::string(name), NameChain()).first->second;
    for (size_t i = 0; i < tags_.size(); ++i)
      if (tags_[i].name == name) chain.tags.push_back(i);
    const size_t n = chain.tags.size();
    // The next tag of the name that a scan visits after each one.
    std::vector<size_t> next(n, kNone);
    for (size_t k = 0; k < n; ++k) {
      const Tag& t = tags_[chain.tags[k]];
      if (t.closing) {
        next[k] = k + 1 < n ? k + 1 : kNone;
      } else if (t.gt != kNone) {
        auto it = std::lower_bound(chain.tags.begin() + static_cast<std::ptrdiff_t>(k) + 1, chain.tags.end(),
                                   t.after_gt);
        next[k] = it == chain.tags.end() ? kNone : static_cast<size_t>(it - chain.tags.begin());
      }
    }
    // Worked out from the last tag back: each answer rests on answers further on.
    chain.close.assign(n, kNone);
    for (size_t k = n; k-- > 0;) {
      const Tag& t = tags_[chain.tags[k]];
      if (t.closing) {
        chain.close[k] = k;
      } else if (t.at_end || t.gt == kNone) {
        chain.close[k] = kNone;  // the file ends inside the start tag
      } else if (t.self_closing) {
        chain.close[k] = next[k] == kNone ? kNone : chain.close[next[k]];
      } else {
        // One level deeper: first the end tag of this one, then the one of the level above.
        const size_t inner = next[k] == kNone ? kNone : chain.close[next[k]];
        const size_t after = inner == kNone ? kNone : next[inner];
        chain.close[k] = after == kNone ? kNone : chain.close[after];
      }
    }
    return chain;
  }

  std::string_view bytes_;
  std::vector<Tag> tags_;
  std::unordered_map<std::string, NameChain> chains_;
};

class Parser {
 public:
  explicit Parser(std::string_view bytes) : src_(bytes) {}
  int64_t Parse(HWElement& e, int64_t start, int depth);

 private:
  void Comment(HWElement& target, int64_t after_bang);
  void FindEnd(HWElement& e, int64_t name_end, int64_t& end);
  HWAttribute* ReadAttribute();
  int64_t NextGreater(int64_t from);

  Source src_;
  std::unique_ptr<TagIndex> tags_;  // built at the first end scan
};

// Position of the first '>' at or after `from`, or the end of the bytes.
int64_t Parser::NextGreater(int64_t from) {
  src_.Seek(from);
  for (;;) {
    const int64_t at = src_.Pos();
    const int c = src_.Get();
    if (c == '>' || c == kEof) return at;
  }
}

// After "<!": a comment or a section becomes one text node of `target`; anything else is
// ordinary text again from just after the '!'.
void Parser::Comment(HWElement& target, int64_t after_bang) {
  int c = src_.Get();
  if (c == '-') {
    if (src_.Get() == '-') {
      std::string body;
      for (;;) {
        c = src_.Get();
        if (c == kEof) break;
        body += static_cast<char>(c);
        if (body.size() >= 3 && body.compare(body.size() - 3, 3, "-->") == 0) {
          body.resize(body.size() - 3);
          break;
        }
      }
      if (!body.empty()) target.AddChild(new HWText("<!--" + body + "-->"));
      return;
    }
  } else if (c == '[') {
    std::string section = "<![";
    for (;;) {
      c = src_.Get();
      if (c == kEof) break;
      section += static_cast<char>(c);
      if (c == '>') break;
    }
    target.AddChild(new HWText(section));
    return;
  }
  src_.Seek(after_bang);
}

// Scans the start tag, then finds the end tag that closes `e`, counting nested tags of the same
// name (TagIndex). Sets the kind for self-closing tags, processing instructions and unclosed
// elements.
void Parser::FindEnd(HWElement& e, int64_t name_end, int64_t& end) {
  const std::string& n = e.name();
  src_.Seek(name_end);
  int quote = 0;
  for (;;) {
    const int c = src_.Get();
    if (c == kEof) goto no_end;
    if (quote != 0) {
      if (c == quote) quote = 0;
      continue;
    }
    if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '/') {
      e.set_kind(HWElement::kSelfClosing);
      end = src_.Pos();
      return;
    } else if (c == '?' && !n.empty() && n[0] == '?') {
      e.set_kind(HWElement::kProcessing);
      end = src_.Pos();
      return;
    } else if (c == '>') {
      break;
    }
  }
  {
    if (!tags_) tags_ = std::make_unique<TagIndex>(src_.bytes());
    const int64_t close = tags_->FindClose(n, static_cast<size_t>(src_.Pos()));
    if (close >= 0) {
      end = close;
      return;
    }
  }
no_end:
  e.set_kind(HWElement::kNoEndTag);
  end = NextGreater(name_end);
  if (end < src_.size()) ++end;  // just after that '>'
}

// One attribute from its first byte. The name runs to '=' (one blank may stand before it);
// a blank followed by anything else ends the attribute without a name.
HWAttribute* Parser::ReadAttribute() {
  auto* attr = new HWAttribute;
  std::string name;
  int c = src_.Get();
  while (plat::IsBlank(c, plat::Blanks::SpacesTabs) || c == '\n') c = src_.Get();
  for (;;) {
    if (c == kEof) return attr;
    if (c == '=') break;
    if (plat::IsBlank(c, plat::Blanks::SpacesTabs)) {
      const int64_t after_blank = src_.Pos();
      if (src_.Get() == '=') break;
      src_.Seek(after_blank);
      return attr;
    }
    if (c != '\n') name += static_cast<char>(c);
    c = src_.Get();
  }
  attr->set_name(name);

  // The byte after '=' decides the kind of value.
  for (;;) {
    const int64_t at = src_.Pos();
    c = src_.Get();
    if (plat::IsBlank(c, plat::Blanks::SpacesTabs)) {
      // A blank after '=': the value is taken after the next '=' in the file.
      do c = src_.Get();
      while (c != '=' && c != kEof);
      if (c == kEof) return attr;
      continue;
    }
    if (c == kEof) return attr;
    if (c == '/' || c == '>') {
      src_.Seek(at);
      return attr;
    }
    if (c == '"' || c == '\'') {
      const int q = c;
      std::string value;
      for (c = src_.Get(); c != q && c != kEof; c = src_.Get()) value += static_cast<char>(c);
      attr->SetValue(value);
      return attr;
    }
    break;
  }
  // Unquoted: up to a blank, '/' or '>' outside quotes; the ending byte is consumed.
  std::string value;
  int quote = 0;
  for (; c != kEof; c = src_.Get()) {
    if (quote == 0 && (plat::IsBlank(c, plat::Blanks::SpacesTabs) || c == '/' || c == '>')) break;
    if (c == '\n') continue;
    if (c == '"' || c == '\'') {
      if (quote == 0)
        quote = c;
      else if (quote == c)
        quote = 0;
    }
    value += static_cast<char>(c);
  }
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
    value = value.substr(1, value.size() - 2);
  attr->SetValue(value);
  return attr;
}

int64_t Parser::Parse(HWElement& e, int64_t start, int depth) {
  if (start > 0) src_.Seek(start);

  // Up to a start tag: end tags and blanks after '<' are passed over, comments kept.
  int c;
  int64_t lt;
  int64_t c_at;
  for (;;) {
    c = src_.Get();
    if (c == kEof) return src_.Pos();
    if (c != '<') continue;
    lt = src_.Pos() - 1;
    c_at = src_.Pos();
    c = src_.Get();
    if (c == kEof) return src_.Pos();
    if (plat::IsBlank(c, plat::Blanks::SpacesTabs) || c == '/') continue;
    if (c == '!') {
      Comment(e, src_.Pos());
      continue;
    }
    break;
  }

  std::string name;
  while (c != kEof && !plat::IsBlank(c, plat::Blanks::SpacesTabs) && c != '\n' && c != '>' && c != '/') {
    name += static_cast<char>(c);
    c_at = src_.Pos();
    c = src_.Get();
  }
  int64_t name_end = c_at;
  if (c == '/') {
    // "<name/>" is dropped; its '>' is read again by the caller.
    e.set_name("");
    return NextGreater(src_.Pos());
  }
  if (c == '\n') e.set_inline(true);
  e.SetElementName(name);
  if (name_end > src_.size()) name_end = src_.size();

  int64_t end = 0;
  FindEnd(e, name_end, end);
  e.set_positions(static_cast<int32_t>(lt), static_cast<int32_t>(end));

  // Attributes of the start tag.
  src_.Seek(name_end);
  bool tag_ended = false;
  while (src_.Pos() < end) {
    const int64_t at = src_.Pos();
    c = src_.Get();
    if (c == kEof) break;
    if (plat::IsBlank(c, plat::Blanks::SpacesTabs) || c == '\n') continue;
    if (c == '>') {
      tag_ended = true;
      break;
    }
    if (c == '/' || c == '?') {
      if (src_.Pos() >= end) break;
      const int64_t next = src_.Pos();
      if (src_.Get() == '>') {
        tag_ended = true;
        break;
      }
      src_.Seek(next);
      continue;
    }
    src_.Seek(at);
    HWAttribute* attr = ReadAttribute();
    if (attr->name().empty())
      delete attr;
    else
      e.AddAttribute(attr);
  }

  if (tag_ended) {
    std::string text;
    auto flush = [&] {
      if (!text.empty()) e.AddChild(new HWText(text));
      text.clear();
    };
    while (src_.Pos() < end) {
      c = src_.Get();
      if (c == kEof) break;
      if (c == '\n') continue;
      if (c == '/') {
        if (src_.Pos() >= end) {
          text += '/';
          break;
        }
        const int64_t next = src_.Pos();
        const int d = src_.Get();
        if (d == '>') break;
        if (d == '\n') continue;
        text += '/';
        src_.Seek(next);
        continue;
      }
      if (c == '<') {
        const int64_t child_lt = src_.Pos() - 1;
        const int64_t after_lt = src_.Pos();
        const int d = src_.Get();
        if (d == '!') {
          Comment(e, src_.Pos());
          continue;
        }
        if (depth >= kMaxDepth) {
          text += '<';
          src_.Seek(after_lt);
          continue;
        }
        flush();
        auto* child = new HWElement;
        const int64_t reached = Parse(*child, child_lt, depth + 1);
        int64_t resume = reached;
        if (child->kind() != HWElement::kNoEndTag) {
          resume = NextGreater(reached);
          ++resume;
        }
        // Every child moves the reading on, whatever the input.
        src_.Seek(resume > after_lt ? resume : after_lt);
        if (child->name().empty()) {
          delete child;
        } else {
          if (child->is_inline()) e.set_inline(true);
          e.AddChild(child);
        }
        continue;
      }
      text += static_cast<char>(c);
    }
    flush();
  }
  return src_.Pos();
}

}  // namespace

int64_t ParseElement(HWElement& element, std::string_view bytes, int64_t start) {
  Parser parser(bytes);
  return parser.Parse(element, start, 0);
}

void ParseDocument(HWElement& root, std::string_view bytes, std::string_view root_name) {
  Parser parser(bytes);
  const int64_t size = static_cast<int64_t>(bytes.size());
  int64_t pos = parser.Parse(root, 0, 0);
  while (root.name() != root_name && pos < size) {
    const int64_t next = parser.Parse(root, pos, 0);
    if (next <= pos) break;
    pos = next;
  }
}
