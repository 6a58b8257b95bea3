#include "platform/textfile.h"

#include <fcntl.h>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/blanks.h"
#include "platform/faults.h"
#include "platform/file.h"
#include "platform/path.h"
#include "platform/uiservices.h"

namespace plat {

namespace {

std::FILE* OpenNative(std::string_view path, const char* mode) {
  std::string native;
  if (!ToNativePath(path, native) || native.empty()) return nullptr;
  return std::fopen(native.c_str(), mode);
}

locale_t CLocale() {
  static locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  return c;
}

// Runs f with the calling thread switched to the "C" locale.
template <typename F>
auto InCLocale(F f) {
  locale_t old = uselocale(CLocale());
  struct Restore {
    locale_t old;
    ~Restore() { uselocale(old); }
  } restore{old};
  return f();
}

// Blanks before a number; blanks or the end of its line after it.
std::string_view TrimNumber(std::string_view s) {
  return Trim(Trim(s, Blanks::SpacesTabs, Ends::Front), Blanks::LineWhite, Ends::Back);
}

// True when every "\n" of the text follows a "\r", so that Write has nothing to turn. A search
// call per line cost more than this one pass, the lines being short: 64 bytes a round, each byte
// compared with "\n" and the one before it with "\r", one test a round.
bool LinesEndInCrLf(std::string_view text) {
  const char* const p = text.data();
  const size_t n = text.size();
  if (n == 0) return true;
  if (p[0] == '\n') return false;
  size_t i = 1;
#if defined(__SSE2__)
  const __m128i lf = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r');
  for (; i + 64 <= n; i += 64) {
    __m128i bare = _mm_setzero_si128();
    for (size_t k = 0; k < 64; k += 16) {
      const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + k));
      const __m128i before = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + k - 1));
      bare = _mm_or_si128(bare, _mm_andnot_si128(_mm_cmpeq_epi8(before, cr), _mm_cmpeq_epi8(here, lf)));
    }
    if (_mm_movemask_epi8(bare) != 0) return false;
  }
#endif
  for (; i < n; ++i) {
    if (p[i] == '\n' && p[i - 1] != '\r') return false;
  }
  return true;
}

}  // namespace

TextWriter::~TextWriter() { Close(); }

bool TextWriter::Open(std::string_view path, bool append) {
  Close();
  failed_ = false;
  error_ = 0;
  written_ = 0;
  path_.assign(path);
  std::string native;
  if (!ToNativePath(path, native) || native.empty()) {
    NoteFileWriteProblem(FileError::kBadPath, path_);
    return false;
  }
  fp_ = FileCallFault(FileCall::kCreate, native) != 0 ? nullptr : std::fopen(native.c_str(), append ? "ab" : "wb");
  if (fp_ == nullptr) {
    NoteFileWriteProblem(CauseOfErrno(errno), path_);
    return false;
  }
  UseBuffer();
  return true;
}

bool TextWriter::Open(const FileReplacement& replacement) {
  Close();
  failed_ = false;
  error_ = 0;
  written_ = 0;
  path_ = replacement.Path();
  const int fd = replacement.DuplicateDescriptor();
  if (fd < 0) {
    NoteFileWriteProblem(CauseOfErrno(errno), path_);
    return false;
  }
  fp_ = ::fdopen(fd, "wb");  // "w" of an open descriptor does not cut the file
  if (fp_ == nullptr) {
    const int error = errno;
    ::close(fd);
    NoteFileWriteProblem(CauseOfErrno(error), path_);
    errno = error;
    return false;
  }
  UseBuffer();
  return true;
}

void TextWriter::UseBuffer() {
  if (!buffer_) buffer_ = std::make_unique_for_overwrite<char[]>(kBufferBytes);
  std::setvbuf(fp_, buffer_.get(), _IOFBF, kBufferBytes);  // if refused, the stream makes its own
}

bool TextWriter::OpenOver(std::string_view path) {
  Close();
  failed_ = false;
  error_ = 0;
  written_ = 0;
  path_.assign(path);
  std::string native;
  if (!ToNativePath(path, native) || native.empty()) return false;
  // Not through a link (its target is not the file at this name), and without waiting on a
  // pipe; a file with other names must keep its bytes there.
  const int fd = ::open(native.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_nlink != 1) {
    ::close(fd);
    return false;
  }
  fp_ = ::fdopen(fd, "wb");  // "w" of an open descriptor does not cut the file
  if (fp_ == nullptr) {
    ::close(fd);
    return false;
  }
  over_ = true;
  overSize_ = static_cast<int64_t>(info.st_size);
  UseBuffer();
  return true;
}

void TextWriter::Put(const char* data, size_t size) {
  if (FileCallFault(FileCall::kWrite, path_) != 0) {
    Failed(errno);
    return;
  }
  const size_t done = std::fwrite(data, 1, size, fp_);
  written_ += static_cast<int64_t>(done);
  if (done != size) Failed(errno);
}

void TextWriter::Failed(int error) {
  if (!failed_) {
    error_ = error != 0 ? error : EIO;
    NoteFileWriteProblem(CauseOfErrno(error_), path_);
  }
  failed_ = true;
}

void TextWriter::WriteBytes(std::string_view bytes) {
  if (!fp_ || bytes.empty()) return;
  // Through the stream's buffer a large block would go out in three calls or more: the buffer's
  // rest, its whole buffers, its tail.
  constexpr size_t kDirectBytes = size_t(64) << 10;
  if (bytes.size() < kDirectBytes) {
    Put(bytes.data(), bytes.size());
    return;
  }
  // After what the stream holds; the stream then goes on from the file's new end, as its writes
  // only append at the descriptor's offset.
  if (std::fflush(fp_) != 0) {
    Failed(errno);
    return;
  }
  const int fd = ::fileno(fp_);
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = FileCallFault(FileCall::kWrite, path_) != 0 ? -1 : ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      Failed(n < 0 ? errno : ENOSPC);
      break;
    }
    done += static_cast<size_t>(n);
  }
  written_ += static_cast<int64_t>(done);
}

void TextWriter::Write(std::string_view text) {
  if (!fp_) return;
  if (LinesEndInCrLf(text)) {
    WriteBytes(text);  // nothing to turn: one write (a block of rows ends its lines itself)
    return;
  }
  size_t start = 0;
  for (size_t i = text.find('\n'); i != std::string_view::npos; i = text.find('\n', i + 1)) {
    if (i == 0 || text[i - 1] != '\r') {
      Put(text.data() + start, i - start);
      Put("\r\n", 2);
      start = i + 1;
    }
  }
  if (start < text.size()) Put(text.data() + start, text.size() - start);
}

void TextWriter::WriteLine(std::string_view text) {
  Write(text);
  Write("\n");
}

bool TextWriter::Close() {
  if (!fp_) return !failed_;
  if (over_) {
    // What lay beyond the new end is the old text's: it goes. The file was written from its
    // start, so that it ends after the bytes written, or where it ended before when that lies
    // further (then only it needs cutting).
    if (std::fflush(fp_) != 0 ||
        (written_ < overSize_ && ::ftruncate(::fileno(fp_), static_cast<off_t>(written_)) != 0)) {
      Failed(errno);
    }
    over_ = false;
  }
  if (std::fclose(fp_) != 0) Failed(errno);
  fp_ = nullptr;
  return !failed_;
}

TextReader::~TextReader() { Close(); }

namespace {
thread_local std::string lastProblem;
}  // namespace

std::string LastTextReadProblem() { return lastProblem; }

void ClearTextReadProblem() { lastProblem.clear(); }

void TextReader::Fail(std::string problem) {
  problem_ = std::move(problem);
  lastProblem = problem_;
  if (fp_) std::fclose(fp_);
  fp_ = nullptr;
  pos_ = end_ = 0;
}

bool TextReader::Open(std::string_view path, const TextLimits& limits) {
  Close();
  path_.assign(path);
  limits_ = limits;
  read_ = 0;
  nextCancelCheck_ = 0;
  lineNo_ = 0;
  problem_.clear();
  lastProblem.clear();
  std::string native;
  if (!ToNativePath(path, native) || native.empty()) {
    Fail(FileErrorText(FileError::kBadPath, path));
    return false;
  }
  // Without waiting: opening a pipe for reading blocks until a writer comes.
  const int fd = ::open(native.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    Fail(FileErrorText(CauseOfErrno(errno), path));
    return false;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    Fail(path_ + " は通常のファイルではありません。");
    return false;
  }
  if (info.st_size > limits_.maxFileBytes) {
    ::close(fd);
    Fail(TooLarge());
    return false;
  }
  if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0 || (fp_ = ::fdopen(fd, "rb")) == nullptr) {
    ::close(fd);
    Fail(FileErrorText(FileError::kGeneric, path));
    return false;
  }
  return true;
}

std::string TextReader::TooLarge() const {
  return Format("%s は大きすぎます。読み込めるのは %lld バイトまでです。", path_.c_str(),
                static_cast<long long>(limits_.maxFileBytes));
}

bool TextReader::Fill() {
  if (!buffer_) buffer_ = std::make_unique_for_overwrite<char[]>(kBufferBytes);
  pos_ = 0;
  end_ = std::fread(buffer_.get(), 1, kBufferBytes, fp_);
  // The end of the file is asked for again at the next read, as a file that grows is read on.
  if (std::feof(fp_) && !std::ferror(fp_)) std::clearerr(fp_);
  return end_ > 0;
}

bool TextReader::ReadLine(std::string& line) {
  line.clear();
  if (!fp_) return false;
  if (read_ >= nextCancelCheck_) {
    // A few MB at a time the engineer's Cancel is looked at.
    nextCancelCheck_ = read_ + (int64_t(1) << 20);
    if (CancellableWork::UnderWay() && CancellableWork::Cancelled()) {
      Fail(path_ + " の読み込みを中止しました。");
      return false;
    }
  }
  ++lineNo_;
  bool any = false;
  // The bytes of the line are taken a run at a time up to its end, each counted against the
  // limits as it is taken: the file's first, then the line's.
  while (pos_ < end_ || Fill()) {
    any = true;
    const char* run = buffer_.get() + pos_;
    const size_t available = end_ - pos_;
    // The line's end: the first LF, or a CR before it.
    const void* lf = std::memchr(run, '\n', available);
    size_t length = lf ? static_cast<size_t>(static_cast<const char*>(lf) - run) : available;
    if (const void* cr = std::memchr(run, '\r', length))
      length = static_cast<size_t>(static_cast<const char*>(cr) - run);
    const uint64_t fileRoom = read_ < limits_.maxFileBytes ? static_cast<uint64_t>(limits_.maxFileBytes - read_) : 0;
    const uint64_t lineRoom = line.size() < limits_.maxLineBytes ? limits_.maxLineBytes - line.size() : 0;
    if (length > fileRoom || length > lineRoom) {
      if (fileRoom <= lineRoom) {
        Fail(TooLarge());
      } else {
        Fail(Format("%s の %ld 行目が長すぎます。1 行に読み込めるのは %zu バイトまでです。", path_.c_str(), lineNo_,
                    limits_.maxLineBytes));
      }
      return false;
    }
    line.append(run, length);
    read_ += static_cast<int64_t>(length);
    pos_ += length;
    if (length == available) continue;
    // The line's end.
    if (++read_ > limits_.maxFileBytes) {
      Fail(TooLarge());
      return false;
    }
    const char end = buffer_[pos_++];
    if (end == '\r' && (pos_ < end_ || Fill()) && buffer_[pos_] == '\n') {
      // A CR alone ends a line as well (no CP932 trail byte is a CR).
      ++read_;
      ++pos_;
    }
    break;
  }
  if (std::ferror(fp_)) {
    Fail(FileErrorText(FileError::kGeneric, path_));
    return false;
  }
  return any;
}

void TextReader::Close() {
  if (fp_) std::fclose(fp_);
  fp_ = nullptr;
  pos_ = end_ = 0;
}

bool ReadFileBytes(std::string_view path, std::string& bytes) {
  bytes.clear();
  std::FILE* fp = OpenNative(path, "rb");
  if (!fp) return false;
  char buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, fp)) > 0) bytes.append(buf, n);
  bool ok = !std::ferror(fp);
  std::fclose(fp);
  return ok;
}

bool WriteTextFileReportingErrors(std::string_view path, std::string_view text) {
  std::string bytes;
  bytes.reserve(text.size() + text.size() / 8);
  for (char ch : text) {
    if (ch == '\n') bytes += '\r';
    bytes += ch;
  }
  FileError::Cause cause = FileError::kGeneric;
  if (!ReplaceFileBytes(path, bytes, &cause)) {
    ReportError(FileError(cause, std::string(path), FileErrorText(cause, path)));
    return false;
  }
  return true;
}

bool WriteFileBytes(std::string_view path, std::string_view bytes) { return ReplaceFileBytes(path, bytes); }

bool ReadTextLines(std::string_view path, std::vector<std::string>& lines) {
  lines.clear();
  TextReader reader;
  if (!reader.Open(path)) return false;
  std::string line;
  while (reader.ReadLine(line)) lines.push_back(line);
  return !reader.Failed();
}

std::string FormatV(const char* fmt, va_list args) {
  return InCLocale([&] {
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    if (n <= 0) return std::string();
    std::string out(static_cast<size_t>(n) + 1, '\0');
    std::vsnprintf(out.data(), out.size(), fmt, args);
    out.resize(static_cast<size_t>(n));
    return out;
  });
}

std::string Format(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  std::string out = FormatV(fmt, args);
  va_end(args);
  return out;
}

bool ParseDouble(std::string_view text, double& value) {
  text = TrimNumber(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return false;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size();
}

bool ParseInt(std::string_view text, long& value) {
  text = TrimNumber(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return false;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size();
}

double AtoF(std::string_view text) {
  std::string s(text);
  return strtod_l(s.c_str(), nullptr, CLocale());
}

long AtoI(std::string_view text) {
  std::string s(text);
  return std::strtol(s.c_str(), nullptr, 10);
}

}  // namespace plat
