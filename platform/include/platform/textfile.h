// Text files in the formats' own form: bytes as they stand, lines ending in CR LF on
// writing; reading accepts CR LF and LF. Numbers in the "C" locale whatever the program set.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

class FileReplacement;

class TextWriter {
 public:
  TextWriter() = default;
  ~TextWriter();
  TextWriter(const TextWriter&) = delete;
  TextWriter& operator=(const TextWriter&) = delete;

  bool Open(std::string_view path, bool append = false);
  // Opens an existing file to be written over from its start, its length cut to what was
  // written at Close: the pages the system holds of it serve again, where replacing it would
  // free them and take new ones. Only a regular file of one name (not a link, not linked
  // elsewhere) that can be written; false otherwise, with nothing opened and the file untouched.
  bool OpenOver(std::string_view path);
  // Writes the temporary file of a begun replacement, through a copy of the replacement's own
  // descriptor rather than a second open of its name; false, with errno set, when it cannot.
  bool Open(const FileReplacement& replacement);
  bool IsOpen() const { return fp_ != nullptr; }
  // Writes the text, each "\n" turned into CR LF (a "\r\n" already present stays as it is).
  void Write(std::string_view text);
  // Writes the text and CR LF.
  void WriteLine(std::string_view text);
  // Writes the bytes as they stand: for text whose every "\n" follows a "\r" already, which
  // Write would write unchanged after a pass over it. A large block goes to the file in one
  // call, after what the stream holds.
  void WriteBytes(std::string_view bytes);
  // False when any write failed.
  bool Close();
  // The system's error number of the first write, flush or close that failed since the open
  // (ENOSPC on a full disk); 0 when none did.
  int Error() const { return error_; }

 private:
  // Writes through the stream, counting what was written.
  void Put(const char* data, size_t size);
  // Marks the writer failed, keeping the first failure's error number.
  void Failed(int error);
  // Gives the stream just opened the writer's buffer (the stream would ask the file's block size
  // of the system for one of its own, a call per file).
  void UseBuffer();
  static constexpr size_t kBufferBytes = size_t(4) << 10;
  std::unique_ptr<char[]> buffer_;  // kept from one file to the next
  std::FILE* fp_ = nullptr;
  bool failed_ = false;
  int error_ = 0;
  bool over_ = false;     // opened by OpenOver: the length is cut at Close
  int64_t written_ = 0;   // bytes written since the open: where an OpenOver file ends
  int64_t overSize_ = 0;  // the OpenOver file's length when it was opened
  std::string path_;      // the file written, for the thread's last write problem
};

// What one text file may hold. A text file the system reads may be named by data (a merge file,
// the solver input beside an import, a wave text): the bounds keep such a name from making a
// reader take the whole memory. Each lies well beyond any real file: a solver input of a
// building at the format's limits (every table at its record limit) is some tens of MB, its
// longest line a few hundred bytes, a wave text's line (values of a whole record on one line)
// below a megabyte.
constexpr size_t kMaxTextLineBytes = size_t(4) << 20;
constexpr int64_t kMaxTextFileBytes = int64_t(512) << 20;

struct TextLimits {
  size_t maxLineBytes = kMaxTextLineBytes;
  int64_t maxFileBytes = kMaxTextFileBytes;
};

// Reads a regular file only: a pipe, a device or a folder under the name is refused at once,
// never waited on. Within cancellable work (plat::CancellableWork) a read stops, failed, once
// the engineer cancelled. A refusal, a line or a file past the limits, or a read error is kept as a
// message naming the file (Problem), also as the calling thread's last problem
// (LastTextReadProblem) for callers that reach the reader through a library.
class TextReader {
 public:
  TextReader() = default;
  ~TextReader();
  TextReader(const TextReader&) = delete;
  TextReader& operator=(const TextReader&) = delete;

  bool Open(std::string_view path, const TextLimits& limits = {});
  bool IsOpen() const { return fp_ != nullptr; }
  // Next line without its line end (CR LF, LF or a CR alone); false at the end of the file,
  // and at a line or file past the limits or a read error (then Failed).
  bool ReadLine(std::string& line);
  // True when the file could not be opened or was not read to its end: what was read is not
  // the whole file.
  bool Failed() const { return !problem_.empty(); }
  const std::string& Problem() const { return problem_; }
  void Close();

 private:
  void Fail(std::string problem);
  std::string TooLarge() const;
  // Reads the next piece of the file into the buffer; false at its end or a read error.
  bool Fill();
  static constexpr size_t kBufferBytes = 65536;
  std::FILE* fp_ = nullptr;
  // Read ahead of the lines taken: buffer_[pos_, end_).
  std::unique_ptr<char[]> buffer_;
  size_t pos_ = 0;
  size_t end_ = 0;
  std::string path_;
  TextLimits limits_;
  int64_t read_ = 0;  // bytes taken from the file
  int64_t nextCancelCheck_ = 0;
  long lineNo_ = 0;
  std::string problem_;
};

// The message of the last text file that the calling thread could not open or read whole
// through a TextReader; "" when the last one opened read without a problem so far.
std::string LastTextReadProblem();
void ClearTextReadProblem();

bool ReadFileBytes(std::string_view path, std::string& bytes);
// Writes `text` with every "\n" as CR LF in place of the file (FileReplacement: a failed write
// leaves the old file as it was). A failure is shown with the standard error report and gives
// false.
bool WriteTextFileReportingErrors(std::string_view path, std::string_view text);
// The bytes in place of the file, as FileReplacement replaces it.
bool WriteFileBytes(std::string_view path, std::string_view bytes);
// All lines of a text file (CR LF or LF), false when it cannot be opened or read whole.
bool ReadTextLines(std::string_view path, std::vector<std::string>& lines);

// printf-style formatting in the "C" locale.
std::string Format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string FormatV(const char* fmt, va_list args);

// Whole-string parses in the "C" locale; leading and trailing blanks are allowed.
bool ParseDouble(std::string_view text, double& value);
bool ParseInt(std::string_view text, long& value);
// Leading-prefix parses in the manner of atof / atoi: 0 when nothing can be read.
double AtoF(std::string_view text);
long AtoI(std::string_view text);

}  // namespace plat
