#include "platform/textfile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <clocale>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/path.h"
#include "platform/timefmt.h"
#include "testsupport.h"

namespace {

TEST(TextFile, WritesCrLfAndReadsBothLineEnds) {
  testsupport::ScratchDir dir;
  plat::TextWriter w;
  ASSERT_TRUE(w.Open(dir.file("t.txt")));
  w.Write("a\nb\r\n");
  w.WriteLine("解析");
  ASSERT_TRUE(w.Close());
  EXPECT_EQ(testsupport::ReadBytes(dir.file("t.txt")), "a\r\nb\r\n解析\r\n");

  testsupport::WriteBytes(dir.file("lf.txt"), "x\ny\r\n\nlast");
  std::vector<std::string> lines;
  ASSERT_TRUE(plat::ReadTextLines(dir.file("lf.txt"), lines));
  EXPECT_EQ(lines, (std::vector<std::string>{"x", "y", "", "last"}));
  // A CR alone ends a line too, also the last one and before an empty line.
  testsupport::WriteBytes(dir.file("cr.txt"), "*Flor\r2\r\r\n解析\rend\r");
  ASSERT_TRUE(plat::ReadTextLines(dir.file("cr.txt"), lines));
  EXPECT_EQ(lines, (std::vector<std::string>{"*Flor", "2", "", "解析", "end"}));
  EXPECT_FALSE(plat::ReadTextLines(dir.file("none.txt"), lines));
}

// Files far longer than what the reader takes from the disk at once: lines across each piece's
// edge, and a CR LF split by it, read as the line ends say.
TEST(TextFile, LinesAcrossTheReadersPiecesOfTheFile) {
  const size_t piece = 65536;
  struct Case {
    const char* what;
    size_t crAt;  // where a CR LF starts
  };
  const Case cases[] = {{"CR LF split by a piece's edge", piece - 1},
                        {"CR LF at a piece's start", piece},
                        {"CR LF before a piece's edge", piece - 2},
                        {"line across the edge", piece - 40}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string bytes;
    std::vector<std::string> expected;
    std::string line;
    // Lines of growing length (never empty: a CR and an empty line's LF would be one line end)
    // with each kind of line end, and the CR LF where the case puts it.
    for (int n = 0; bytes.size() < 3 * piece; ++n) {
      if (bytes.size() < c.crAt && bytes.size() + 100 >= c.crAt) {
        line = std::string(c.crAt - bytes.size(), 'k');
        bytes += line + "\r\n";
      } else {
        line = std::string(static_cast<size_t>(n % 97 + 1), static_cast<char>('a' + n % 26));
        bytes += line + (n % 3 == 0 ? "\n" : (n % 3 == 1 ? "\r\n" : "\r"));
      }
      expected.push_back(line);
    }
    bytes += "tail";
    expected.push_back("tail");
    testsupport::ScratchDir dir;
    testsupport::WriteBytes(dir.file("long.txt"), bytes);
    std::vector<std::string> lines;
    ASSERT_TRUE(plat::ReadTextLines(dir.file("long.txt"), lines));
    EXPECT_EQ(lines, expected);
  }
}

// Long texts are checked in blocks of 64 bytes for a bare "\n": one anywhere, at the first
// byte, or on either side of a block's edge must still become CR LF, and the lines already in
// CR LF stay as they are.
TEST(TextFile, LongTextsTurnEveryBareLineFeed) {
  const std::string rows = [] {
    std::string text;
    for (int i = 0; i < 40; ++i) text += "0.1234E-02,-5.6789E+01\r\n";
    return text;
  }();
  struct Case {
    size_t at;  // where a bare "\n" goes in; npos: none
  };
  const Case cases[] = {{std::string::npos}, {0}, {1}, {63}, {64}, {65}, {127}, {128}, {129}, {rows.size()}};
  for (const Case& c : cases) {
    std::string text = rows, expected = rows;
    if (c.at != std::string::npos) {
      text.insert(c.at, "\n");
      expected.insert(c.at, "\r\n");
    }
    testsupport::ScratchDir dir;
    plat::TextWriter w;
    ASSERT_TRUE(w.Open(dir.file("rows.txt")));
    w.Write(text);
    ASSERT_TRUE(w.Close());
    EXPECT_EQ(testsupport::ReadBytes(dir.file("rows.txt")), expected) << "bare line feed at " << c.at;
  }
}

TEST(TextFile, AppendKeepsWhatWasThere) {
  testsupport::ScratchDir dir;
  plat::WriteFileBytes(dir.file("log.txt"), "one\r\n");
  plat::TextWriter w;
  ASSERT_TRUE(w.Open(dir.file("log.txt"), true));
  w.WriteLine("two");
  w.Close();
  EXPECT_EQ(testsupport::ReadBytes(dir.file("log.txt")), "one\r\ntwo\r\n");
}

// Writing over a file in place: the text replaces it whole, shorter or longer; anything but a
// writable regular file of one name is declined untouched, so that the caller replaces it.
TEST(TextFile, WritingOverAFileLeavesOnlyTheNewText) {
  enum class Kind {
    kFile,
    kHardLinked,
    kSymlink,
    kFolder,
    kMissing,
    kPipe
  };
  struct Case {
    const char* what;
    Kind kind;
    std::string before;
    bool opens;
  };
  const Case cases[] = {
      {"longer before", Kind::kFile, "0123456789\r\n0123456789\r\n", true},
      {"shorter before", Kind::kFile, "x", true},
      {"empty before", Kind::kFile, "", true},
      {"linked under another name", Kind::kHardLinked, "old\r\n", false},
      {"a link to a file", Kind::kSymlink, "old\r\n", false},
      {"a folder", Kind::kFolder, "", false},
      {"missing", Kind::kMissing, "", false},
      {"a pipe", Kind::kPipe, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testsupport::ScratchDir dir;
    const std::string path = dir.file("t.csv"), other = dir.file("other.csv");
    std::string native, native_other;
    ASSERT_TRUE(plat::ToNativePath(path, native));
    ASSERT_TRUE(plat::ToNativePath(other, native_other));
    switch (c.kind) {
      case Kind::kFile: testsupport::WriteBytes(path, c.before); break;
      case Kind::kHardLinked:
        testsupport::WriteBytes(path, c.before);
        ASSERT_EQ(::link(native.c_str(), native_other.c_str()), 0);
        break;
      case Kind::kSymlink:
        testsupport::WriteBytes(other, c.before);
        ASSERT_EQ(::symlink(native_other.c_str(), native.c_str()), 0);
        break;
      case Kind::kFolder: ASSERT_TRUE(plat::CreateDirectories(path)); break;
      case Kind::kMissing: break;
      case Kind::kPipe: ASSERT_EQ(::mkfifo(native.c_str(), 0600), 0); break;
    }
    plat::TextWriter w;
    ASSERT_EQ(w.OpenOver(path), c.opens);
    EXPECT_EQ(w.IsOpen(), c.opens);
    if (c.opens) {
      w.Write("ab\n");
      w.WriteLine("解析");
      ASSERT_TRUE(w.Close());
      EXPECT_EQ(testsupport::ReadBytes(path), "ab\r\n解析\r\n");
    } else if (c.kind == Kind::kHardLinked || c.kind == Kind::kSymlink) {
      EXPECT_EQ(testsupport::ReadBytes(other), c.before);
      EXPECT_EQ(testsupport::ReadBytes(path), c.before);
    } else if (c.kind == Kind::kMissing) {
      EXPECT_FALSE(plat::FileExists(path));
    }
  }
}

// A write that fails on a full disk is told, with the system's reason of the first failure,
// whether the text went through the stream's buffer or straight to the file.
TEST(TextFile, AFailedWriteKeepsItsReason) {
  for (size_t bytes : {size_t(100), size_t(1) << 20}) {
    SCOPED_TRACE(bytes);
    testsupport::ScratchDir dir;
    plat::TextWriter w;
    ASSERT_TRUE(w.Open(dir.file("t.csv")));
    EXPECT_EQ(w.Error(), 0);
    {
      testsupport::FileSizeLimit limit(10);
      w.WriteBytes(std::string(bytes, 'x'));
      EXPECT_FALSE(w.Close());
    }
    EXPECT_EQ(w.Error(), EFBIG);
    ASSERT_TRUE(w.Open(dir.file("t.csv")));
    EXPECT_EQ(w.Error(), 0) << "a new file starts without one";
    EXPECT_TRUE(w.Close());
  }
}

// A name that data gave may stand for anything: only a regular file is read, and what stands
// there instead is refused at once (a pipe without a writer must not hold the reader), with a
// message naming the file, kept as the thread's last problem too.
TEST(TextFile, OnlyARegularFileIsRead) {
  enum class Kind {
    kFile,
    kDeviceLink,
    kPipe,
    kFolder,
    kMissing
  };
  struct Case {
    const char* what;
    Kind kind;
    const char* problem;  // "" when it opens
  };
  const Case cases[] = {
      {"a file", Kind::kFile, ""},
      {"a link to /dev/zero", Kind::kDeviceLink, " は通常のファイルではありません。"},
      {"a pipe", Kind::kPipe, " は通常のファイルではありません。"},
      {"a folder", Kind::kFolder, " は通常のファイルではありません。"},
      {"missing", Kind::kMissing, " が見つかりませんでした。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testsupport::ScratchDir dir;
    const std::string path = dir.file("合成.mav");
    std::string native;
    ASSERT_TRUE(plat::ToNativePath(path, native));
    switch (c.kind) {
      case Kind::kFile: testsupport::WriteBytes(path, "*End\r\n"); break;
      case Kind::kDeviceLink: ASSERT_EQ(::symlink("/dev/zero", native.c_str()), 0); break;
      case Kind::kPipe: ASSERT_EQ(::mkfifo(native.c_str(), 0600), 0); break;
      case Kind::kFolder: ASSERT_TRUE(plat::CreateDirectories(path)); break;
      case Kind::kMissing: break;
    }
    plat::TextReader reader;
    const bool opens = *c.problem == '\0';
    ASSERT_EQ(reader.Open(path), opens);
    EXPECT_EQ(reader.Failed(), !opens);
    EXPECT_EQ(reader.Problem(), opens ? "" : path + c.problem);
    EXPECT_EQ(plat::LastTextReadProblem(), reader.Problem());
    std::string line;
    EXPECT_EQ(reader.ReadLine(line), opens);
    std::vector<std::string> lines;
    EXPECT_EQ(plat::ReadTextLines(path, lines), opens);
  }
}

// A line or a file past the reader's limits stops the reading with a message naming the file
// (and the line); up to the limits, line ends counted, the file reads whole.
TEST(TextFile, ReadingStopsAtTheLimits) {
  struct Case {
    const char* what;
    std::string bytes;
    bool opens;
    std::vector<std::string> lines;  // read before the end or the stop
    std::string problem;             // after the file's path; "" when read whole
  };
  const plat::TextLimits limits{8, 20};
  const Case cases[] = {
      // clang-format off
      {"lines at the line limit", "12345678\r\nabcdefgh\n", true, {"12345678", "abcdefgh"}, ""},
      {"a longer line", "1234\r\n123456789\r\nx\r\n", true, {"1234"},
       " の 2 行目が長すぎます。1 行に読み込めるのは 8 バイトまでです。"},
      {"a longer last line without its end", "123456789", true, {}, " の 1 行目が長すぎます。1 行に読み込めるのは 8 バイトまでです。"},
      {"a file at the size limit", "12345678\r\n12345678\r\n", true, {"12345678", "12345678"}, ""},
      {"a larger file", "12345678\r\n12345678\r\n1", false, {},
       " は大きすぎます。読み込めるのは 20 バイトまでです。"},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testsupport::ScratchDir dir;
    const std::string path = dir.file("wave.txt");
    testsupport::WriteBytes(path, c.bytes);
    plat::TextReader reader;
    ASSERT_EQ(reader.Open(path, limits), c.opens);
    std::vector<std::string> lines;
    std::string line;
    while (reader.ReadLine(line)) lines.push_back(line);
    EXPECT_EQ(lines, c.lines);
    EXPECT_EQ(reader.Problem(), c.problem.empty() ? "" : path + c.problem);
    EXPECT_EQ(plat::LastTextReadProblem(), reader.Problem());
  }
  // A file that grows past its limit while it is read stops there as well.
  testsupport::ScratchDir dir;
  const std::string path = dir.file("growing.txt");
  testsupport::WriteBytes(path, "1234567\r\n");
  plat::TextReader reader;
  ASSERT_TRUE(reader.Open(path, limits));
  std::string line;
  ASSERT_TRUE(reader.ReadLine(line));
  testsupport::WriteBytes(path, "1234567\r\n12345678\r\n12345678\r\n");
  while (reader.ReadLine(line)) {
  }
  EXPECT_EQ(reader.Problem(), path + " は大きすぎます。読み込めるのは 20 バイトまでです。");
}

// Blocks written as they stand, small ones through the stream and large ones past it, keep
// their order with the turned text around them, in a new file, an appended one and one written
// over (cut to what was written, however long it was before).
TEST(TextFile, BlocksAsTheyStandKeepTheirPlaceAmongTheText) {
  const std::string large = [] {
    std::string text;
    while (text.size() < (size_t(200) << 10)) text += "7F,0.0100,1.2509E-02,-3.0766\r\n";
    return text;
  }();
  enum class Opening {
    kNew,
    kAppend,
    kOverLonger,
    kOverShorter
  };
  const struct {
    const char* what;
    Opening opening;
  } cases[] = {{"new", Opening::kNew},
               {"appended", Opening::kAppend},
               {"over a longer file", Opening::kOverLonger},
               {"over a shorter file", Opening::kOverShorter}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testsupport::ScratchDir dir;
    const std::string path = dir.file("t.csv");
    std::string expected;
    if (c.opening == Opening::kAppend) {
      testsupport::WriteBytes(path, "kept\r\n");
      expected = "kept\r\n";
    }
    if (c.opening == Opening::kOverLonger) testsupport::WriteBytes(path, std::string(3 * large.size(), 'x'));
    if (c.opening == Opening::kOverShorter) testsupport::WriteBytes(path, "old\r\n");
    plat::TextWriter w;
    ASSERT_TRUE(c.opening == Opening::kNew || c.opening == Opening::kAppend
                    ? w.Open(path, c.opening == Opening::kAppend)
                    : w.OpenOver(path));
    w.WriteLine("head");
    w.WriteBytes(large);
    w.WriteBytes("small\r\n");
    w.Write("turned\n");
    w.WriteBytes(large);
    w.WriteBytes(large.substr(0, 100));
    ASSERT_TRUE(w.Close());
    expected += "head\r\n" + large + "small\r\nturned\r\n" + large + large.substr(0, 100);
    EXPECT_TRUE(testsupport::ReadBytes(path) == expected) << testsupport::ReadBytes(path).size() << " bytes";
  }
}

TEST(Numbers, FormatAndParseIgnoreTheProgramLocale) {
  // A locale with a decimal comma, when the machine has one, must not leak into the formats.
  const char* old = std::setlocale(LC_ALL, nullptr);
  std::string saved = old ? old : "C";
  std::setlocale(LC_ALL, "de_DE.UTF-8");
  EXPECT_EQ(plat::Format("%.3f,%d", 1.5, 2), "1.500,2");
  double v = 0;
  EXPECT_TRUE(plat::ParseDouble(" 2.25 ", v));
  EXPECT_DOUBLE_EQ(v, 2.25);
  EXPECT_DOUBLE_EQ(plat::AtoF("3.5abc"), 3.5);
  std::setlocale(LC_ALL, saved.c_str());

  struct Case {
    const char* text;
    bool ok;
    double value;
  };
  const Case cases[] = {
      {"1e3", true, 1000},
      {"+4", true, 4},
      {"", false, 0},
      {"1.2.3", false, 0},
      {"-0.5", true, -0.5},
      {"abc", false, 0},
  };
  for (const auto& c : cases) {
    double d = 0;
    EXPECT_EQ(plat::ParseDouble(c.text, d), c.ok) << c.text;
    if (c.ok) {
      EXPECT_DOUBLE_EQ(d, c.value) << c.text;
    }
  }
  long n = 0;
  EXPECT_TRUE(plat::ParseInt("-12", n));
  EXPECT_EQ(n, -12);
  EXPECT_FALSE(plat::ParseInt("12x", n));
  EXPECT_EQ(plat::AtoI("42 rest"), 42);
}

TEST(Time, FormatsLocalTime) {
  setenv("TZ", "UTC", 1);
  tzset();
  EXPECT_EQ(plat::FormatLocalTime("%Y/%m/%d %H:%M:%S", 86400 + 3661), "1970/01/02 01:01:01");
}

}  // namespace
