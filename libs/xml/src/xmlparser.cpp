// The element parser. It walks the document bytes with its own position and seeks back and
// forth: an element's extent is found by a forward scan for its end tag before its attributes
// and content are read. Positions are real byte offsets, so LF-only files read like CR LF ones.
#include <string>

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

 private:
  std::string_view bytes_;
  int64_t pos_ = 0;
};

bool IsBlank(int c) { return c == ' ' || c == '\t'; }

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

// Scans forward from the start tag for the end tag that closes `e`, counting nested tags of the
// same name. Sets the kind for self-closing tags, processing instructions and unclosed elements.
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
    int level = 1;
    for (;;) {
      int c = src_.Get();
      if (c == kEof) goto no_end;
      if (c != '<') continue;
      const int64_t tag = src_.Pos() - 1;
      c = src_.Get();
      const bool closing = c == '/';
      if (closing) c = src_.Get();
      std::string name;
      while (c != kEof && !IsBlank(c) && c != '\n' && c != '>') {
        name += static_cast<char>(c);
        c = src_.Get();
      }
      if (name != n) {
        if (c == kEof) goto no_end;
        continue;
      }
      if (closing) {
        if (--level == 0) {
          end = tag;
          return;
        }
        continue;
      }
      ++level;
      // A tag of the same name that closes itself does not open a level.
      int prev = 0;
      while (c != '>' && c != kEof) {
        prev = c;
        c = src_.Get();
      }
      if (c == kEof) goto no_end;
      if (prev == '/') --level;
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
  while (IsBlank(c) || c == '\n') c = src_.Get();
  for (;;) {
    if (c == kEof) return attr;
    if (c == '=') break;
    if (IsBlank(c)) {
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
    if (IsBlank(c)) {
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
    if (quote == 0 && (IsBlank(c) || c == '/' || c == '>')) break;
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
    if (IsBlank(c) || c == '/') continue;
    if (c == '!') {
      Comment(e, src_.Pos());
      continue;
    }
    break;
  }

  std::string name;
  while (c != kEof && !IsBlank(c) && c != '\n' && c != '>' && c != '/') {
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
    if (IsBlank(c) || c == '\n') continue;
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
