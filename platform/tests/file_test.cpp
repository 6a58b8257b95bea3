#include "platform/file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <set>
#include <vector>

#include <string>
#include <thread>

#include "platform/path.h"
#include "platform/textfile.h"
#include "testsupport.h"

namespace {

using testsupport::Hex;

// Writes through a storing archive and gives the file's bytes.
template <typename F>
std::string Store(const std::string& path, F fill) {
  plat::BinaryFile f;
  EXPECT_TRUE(f.Open(path, plat::kModeCreate | plat::kModeWrite));
  plat::Archive ar(f, plat::Archive::kStore);
  fill(ar);
  ar.Close();
  f.Close();
  return testsupport::ReadBytes(path);
}

TEST(Archive, LittleEndianValues) {
  testsupport::ScratchDir dir;
  std::string bytes = Store(dir.file("v.bin"), [](plat::Archive& ar) {
    ar.WriteInt32(7);
    ar.WriteInt32(-2);
    ar.WriteUInt16(0x1234);
    ar.WriteDouble(1.5);
  });
  EXPECT_EQ(Hex(bytes), "07 00 00 00 FE FF FF FF 34 12 00 00 00 00 00 00 F8 3F");
}

TEST(Archive, StringLengthPrefixes) {
  struct Case {
    size_t length;
    std::string prefix;
  };
  const Case cases[] = {
      {0, "00"},
      {5, "05"},
      {254, "FE"},
      {255, "FF FF 00"},
      {300, "FF 2C 01"},
      {65533, "FF FD FF"},
      {65534, "FF FF FF FE FF 00 00"},
      {70000, "FF FF FF 70 11 01 00"},
  };
  testsupport::ScratchDir dir;
  for (const auto& c : cases) {
    std::string text(c.length, 'x');
    std::string bytes = Store(dir.file("s.bin"), [&](plat::Archive& ar) { ar.WriteString(text); });
    size_t prefix_length = (c.prefix.size() + 1) / 3;
    ASSERT_EQ(bytes.size(), prefix_length + c.length) << c.length;
    EXPECT_EQ(Hex(bytes.substr(0, prefix_length)), c.prefix) << c.length;

    plat::BinaryFile f;
    ASSERT_TRUE(f.Open(dir.file("s.bin"), plat::kModeRead));
    plat::Archive ar(f, plat::Archive::kLoad);
    EXPECT_EQ(ar.ReadString(), text) << c.length;
  }
}

TEST(Archive, ReadsTheUtf16Form) {
  testsupport::ScratchDir dir;
  // FF FE FF, then 2 units: 表 (U+8868) and 'A'.
  testsupport::WriteBytes(dir.file("u.bin"), std::string("\xFF\xFE\xFF\x02\x68\x88\x41\x00", 8));
  plat::BinaryFile f;
  ASSERT_TRUE(f.Open(dir.file("u.bin"), plat::kModeRead));
  plat::Archive ar(f, plat::Archive::kLoad);
  EXPECT_EQ(ar.ReadString(), "表A");
}

TEST(Archive, DamagedInputRaisesEndOfFileWithoutAllocating) {
  const std::string cases[] = {
      std::string("\x05"
                  "ab",
                  3),                                  // shorter than its prefix says
      std::string("\xFF\xFF\xFF\xFF\xFF\xFF\x7F", 7),  // 2 GiB claimed
      std::string("\xFF\xFE\xFF\xFF\xFF\xFF", 6),      // truncated UTF-16 prefix
      std::string("\x01\x00", 1 + 0),                  // nothing after a prefix of one
  };
  testsupport::ScratchDir dir;
  for (const auto& bytes : cases) {
    testsupport::WriteBytes(dir.file("d.bin"), bytes);
    plat::BinaryFile f;
    ASSERT_TRUE(f.Open(dir.file("d.bin"), plat::kModeRead));
    plat::Archive ar(f, plat::Archive::kLoad);
    try {
      ar.ReadString();
      ADD_FAILURE() << Hex(bytes);
    } catch (const plat::ArchiveError& e) {
      EXPECT_EQ(e.cause(), plat::ArchiveError::kEndOfFile);
    }
  }
}

TEST(Archive, ClosingALoadingArchiveLeavesTheFileAfterTheLastConsumedByte) {
  testsupport::ScratchDir dir;
  std::string path = dir.file("mid.bin");
  std::string bytes = "HEAD";
  bytes += std::string("\x03"
                       "abc",
                       4);
  bytes += "TAIL";
  testsupport::WriteBytes(path, bytes);

  plat::BinaryFile f;
  ASSERT_TRUE(f.Open(path, plat::kModeRead));
  char head[4];
  ASSERT_EQ(f.Read(head, 4), 4u);
  {
    plat::Archive ar(f, plat::Archive::kLoad);
    EXPECT_EQ(ar.ReadString(), "abc");
    ar.Close();
  }
  EXPECT_EQ(f.Position(), 8u);
  char tail[5] = {};
  EXPECT_EQ(f.Read(tail, 4), 4u);
  EXPECT_STREQ(tail, "TAIL");
}

TEST(Archive, ShortRawReadKeepsWhatWasThere) {
  testsupport::ScratchDir dir;
  testsupport::WriteBytes(dir.file("r.bin"), "abc");
  plat::BinaryFile f;
  ASSERT_TRUE(f.Open(dir.file("r.bin"), plat::kModeRead));
  plat::Archive ar(f, plat::Archive::kLoad);
  char buf[8] = "xxxxxxx";
  EXPECT_EQ(ar.Read(buf, 6), 3u);
  EXPECT_EQ(std::string(buf, 6), "abcxxx");
  EXPECT_EQ(ar.Remaining(), 0u);
  EXPECT_THROW(ar.ReadInt32(), plat::ArchiveError);
}

TEST(Archive, LargeBlocksPassTheBuffer) {
  testsupport::ScratchDir dir;
  std::string big(10000, '\0');
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7);
  std::string bytes = Store(dir.file("big.bin"), [&](plat::Archive& ar) {
    ar.WriteInt32(1);
    ar.Write(big.data(), big.size());
    ar.WriteInt32(2);
  });
  ASSERT_EQ(bytes.size(), big.size() + 8);
  plat::BinaryFile f;
  ASSERT_TRUE(f.Open(dir.file("big.bin"), plat::kModeRead));
  plat::Archive ar(f, plat::Archive::kLoad);
  EXPECT_EQ(ar.ReadInt32(), 1);
  std::string back(big.size(), '\0');
  EXPECT_EQ(ar.Read(back.data(), back.size()), big.size());
  EXPECT_EQ(back, big);
  EXPECT_EQ(ar.ReadInt32(), 2);
}

// What remains is counted by the archive once it has asked the file: through buffered reads,
// refills of the buffer and large blocks read past it, from an archive opened mid-file.
TEST(Archive, RemainingFollowsEveryKindOfRead) {
  testsupport::ScratchDir dir;
  const std::string bytes(3 * 4096 + 100, 'x');
  testsupport::WriteBytes(dir.file("r.bin"), bytes);
  plat::BinaryFile f;
  ASSERT_TRUE(f.Open(dir.file("r.bin"), plat::kModeRead));
  std::string skip(10, '\0');
  ASSERT_EQ(f.Read(skip.data(), skip.size()), skip.size());
  plat::Archive ar(f, plat::Archive::kLoad, 64);
  uint64_t left = bytes.size() - skip.size();
  EXPECT_EQ(ar.Remaining(), left);
  std::string buffer(5000, '\0');
  for (size_t n : {1u, 63u, 2u, 100u, 4000u, 30u, 5000u}) {
    ASSERT_EQ(ar.Read(buffer.data(), n), n) << n;
    left -= n;
    EXPECT_EQ(ar.Remaining(), left) << "after " << n;
  }
  EXPECT_EQ(ar.Read(buffer.data(), buffer.size()), left);
  EXPECT_EQ(ar.Remaining(), 0u);
  EXPECT_THROW(ar.ReadUInt8(), plat::ArchiveError);
}

// A file with a buffer answers every call as one without: the same sequence of reads, writes,
// seeks, positions, lengths, positioned transfers and archives over them (buffers smaller and
// larger than the pieces) gives the same results and leaves the same bytes.
TEST(BinaryFile, ABufferChangesNothingButTheSystemCalls) {
  for (size_t bufferBytes : {size_t(5), size_t(64), size_t(4096)}) {
    SCOPED_TRACE(bufferBytes);
    testsupport::ScratchDir dir;
    testsupport::WriteBytes(dir.file("plain.bin"), std::string(300, 'a'));
    testsupport::WriteBytes(dir.file("buffered.bin"), std::string(300, 'a'));
    plat::BinaryFile plain, buffered;
    ASSERT_TRUE(plain.Open(dir.file("plain.bin"), plat::kModeReadWrite));
    ASSERT_TRUE(buffered.Open(dir.file("buffered.bin"), plat::kModeReadWrite));
    buffered.UseBuffer(bufferBytes);
    std::mt19937 random(7);
    auto upTo = [&](unsigned n) { return static_cast<unsigned>(random() % (n + 1)); };
    for (int step = 0; step < 2000; ++step) {
      SCOPED_TRACE(step);
      const unsigned op = upTo(8);
      if (op <= 2) {  // write
        std::string bytes(upTo(20), '\0');
        for (char& c : bytes) c = static_cast<char>('A' + upTo(25));
        plain.Write(bytes.data(), bytes.size());
        buffered.Write(bytes.data(), bytes.size());
      } else if (op <= 4) {  // read
        std::string a(upTo(20), '\0'), b(a.size(), '\0');
        ASSERT_EQ(plain.Read(a.data(), a.size()), buffered.Read(b.data(), b.size()));
        ASSERT_EQ(a, b);
      } else if (op == 5) {  // seek
        const auto origin = static_cast<plat::BinaryFile::SeekOrigin>(upTo(2));
        const uint64_t position = plain.Position();
        int64_t offset = static_cast<int64_t>(upTo(40)) - 20;
        if (origin == plat::BinaryFile::kBegin) offset = upTo(350);
        if (origin == plat::BinaryFile::kCurrent && static_cast<int64_t>(position) + offset < 0) offset = 0;
        if (origin == plat::BinaryFile::kEnd) offset = -static_cast<int64_t>(upTo(20));
        ASSERT_EQ(plain.Seek(offset, origin), buffered.Seek(offset, origin));
      } else if (op == 6) {  // where
        ASSERT_EQ(plain.Position(), buffered.Position());
        ASSERT_EQ(plain.Length(), buffered.Length());
      } else if (op == 7) {  // positioned
        const uint64_t at = upTo(320);
        if (upTo(1) == 0) {
          const std::string bytes(upTo(10), static_cast<char>('a' + upTo(25)));
          plain.WriteAt(bytes.data(), bytes.size(), at);
          buffered.WriteAt(bytes.data(), bytes.size(), at);
        } else {
          std::string a(upTo(10), '\0'), b(a.size(), '\0');
          ASSERT_EQ(plain.ReadAt(a.data(), a.size(), at), buffered.ReadAt(b.data(), b.size(), at));
          ASSERT_EQ(a, b);
        }
      } else {  // an archive reading on from here, closed after a few values
        plat::Archive a(plain, plat::Archive::kLoad, 16), b(buffered, plat::Archive::kLoad, 16);
        ASSERT_EQ(a.Remaining(), b.Remaining());
        for (unsigned k = upTo(3); k > 0 && a.Remaining() >= 4; --k) ASSERT_EQ(a.ReadInt32(), b.ReadInt32());
        a.Close();
        b.Close();
        ASSERT_EQ(plain.Position(), buffered.Position());
      }
    }
    plain.Close();
    buffered.Close();
    EXPECT_EQ(testsupport::ReadBytes(dir.file("plain.bin")), testsupport::ReadBytes(dir.file("buffered.bin")));
  }
}

// Bytes a buffer still holds that cannot be written make the close fail, not vanish.
TEST(BinaryFile, ABufferThatCannotBeWrittenFailsTheClose) {
  testsupport::ScratchDir dir;
  plat::BinaryFile file;
  ASSERT_TRUE(file.Open(dir.file("full.bin"), plat::kModeCreate | plat::kModeWrite));
  file.UseBuffer(4096);
  const std::string bytes(3000, 'x');
  {
    testsupport::FileSizeLimit limit(2000);
    file.Write(bytes.data(), bytes.size());
    EXPECT_THROW(file.Close(), plat::FileError);
  }
  EXPECT_FALSE(file.IsOpen());
}

TEST(BinaryFile, OpenFlagsAndFailures) {
  testsupport::ScratchDir dir;
  plat::BinaryFile f;
  plat::FileError::Cause cause{};
  EXPECT_FALSE(f.Open(dir.file("missing.bin"), plat::kModeRead, &cause));
  EXPECT_EQ(cause, plat::FileError::kFileNotFound);
  EXPECT_FALSE(f.Open(dir.file("no/such/folder.bin"), 0x1001, &cause));
  EXPECT_FALSE(f.Open(dir.path(), plat::kModeRead, &cause));  // a folder is no file

  ASSERT_TRUE(f.Open(dir.file("t.bin"), 0x1001));
  f.Write("123456", 6);
  EXPECT_EQ(f.Length(), 6u);
  EXPECT_EQ(f.Seek(2, plat::BinaryFile::kBegin), 2u);
  f.Write("x", 1);
  f.Close();
  EXPECT_EQ(testsupport::ReadBytes(dir.file("t.bin")), "12x456");
  ASSERT_TRUE(f.Open(dir.file("t.bin"), 0x1001));  // create truncates
  f.Close();
  EXPECT_EQ(testsupport::ReadBytes(dir.file("t.bin")), "");
}

TEST(FileReplacement, NewContentReplacesTheOldFileWhole) {
  testsupport::ScratchDir dir;
  const std::string path = dir.file("model.mav");
  testsupport::WriteBytes(path, "old content");
  std::string native;
  ASSERT_TRUE(plat::ToNativePath(path, native));
  ASSERT_EQ(::chmod(native.c_str(), 0640), 0);
  ASSERT_TRUE(plat::ReplaceFileBytes(path, "new"));
  EXPECT_EQ(testsupport::ReadBytes(path), "new");
  struct stat st {};
  ASSERT_EQ(::stat(native.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);  // the engineer's permissions stay
  EXPECT_TRUE(testsupport::LeftOver(dir.path(), {"model.mav"}).empty());

  // A link keeps leading to the replaced file.
  ASSERT_EQ(::symlink("model.mav", (native + ".lnk").c_str()), 0);
  ASSERT_TRUE(plat::ReplaceFileBytes(path + ".lnk", "through the link"));
  EXPECT_EQ(testsupport::ReadBytes(path), "through the link");
  EXPECT_TRUE(std::filesystem::is_symlink(native + ".lnk"));
}

TEST(FileReplacement, AFailedWriteLeavesTheOldFileAndNoTemporaryFile) {
  testsupport::ScratchDir dir;
  const std::string path = dir.file("wave.kx5");
  const std::string old(3000, 'o');
  testsupport::WriteBytes(path, old);
  {
    testsupport::FileSizeLimit limit(1000);
    plat::FileError::Cause cause{};
    EXPECT_FALSE(plat::ReplaceFileBytes(path, std::string(5000, 'n'), &cause));
    EXPECT_EQ(cause, plat::FileError::kDiskFull);
  }
  EXPECT_EQ(testsupport::ReadBytes(path), old);
  EXPECT_TRUE(testsupport::LeftOver(dir.path(), {"wave.kx5"}).empty());

  // Written but never committed: the same.
  {
    plat::FileReplacement replacement;
    ASSERT_TRUE(replacement.Begin(path));
    plat::BinaryFile f;
    ASSERT_TRUE(f.Open(replacement.TempPath(), plat::kModeWrite));
    f.Write("half", 4);
  }
  EXPECT_EQ(testsupport::ReadBytes(path), old);
  EXPECT_TRUE(testsupport::LeftOver(dir.path(), {"wave.kx5"}).empty());

  plat::FileError::Cause cause{};
  EXPECT_FALSE(plat::ReplaceFileBytes(dir.file("no/such/folder.kx5"), "x", &cause));
  EXPECT_FALSE(plat::ReplaceFileBytes(dir.path(), "x", &cause));  // a folder is no file
}

// The writers write the replacement's temporary file through its own descriptor: the old file
// stays until the commit, and a replacement not begun (or already committed) gives no file.
TEST(FileReplacement, WritersWriteThroughTheReplacementsOwnFile) {
  testsupport::ScratchDir dir;
  const std::string path = dir.file("Fl-01.csv");
  struct Writer {
    const char* name;
    std::function<bool(const plat::FileReplacement&, std::string_view)> write;
  } writers[] = {
      {"text", [](const plat::FileReplacement& r, std::string_view text) {
         plat::TextWriter w;
         if (!w.Open(r)) return false;
         w.Write(text);
         return w.Close();
       }},
      {"binary", [](const plat::FileReplacement& r, std::string_view bytes) {
         plat::BinaryFile f;
         if (!f.Open(r)) return false;
         f.Write(bytes.data(), bytes.size());
         f.Close();
         return true;
       }},
  };
  for (const Writer& w : writers) {
    SCOPED_TRACE(w.name);
    testsupport::WriteBytes(path, "last export");
    plat::FileReplacement replacement;
    EXPECT_FALSE(w.write(replacement, "x"));
    ASSERT_TRUE(replacement.Begin(path));
    ASSERT_TRUE(w.write(replacement, "this export\r\n"));
    EXPECT_EQ(testsupport::ReadBytes(path), "last export");
    ASSERT_TRUE(replacement.CommitWritten());
    EXPECT_EQ(testsupport::ReadBytes(path), "this export\r\n");
    EXPECT_FALSE(w.write(replacement, "x"));
    EXPECT_TRUE(testsupport::LeftOver(dir.path(), {"Fl-01.csv"}).empty());
  }
}

// Without the wait for the disk the file still takes its name only whole; a rename that fails
// leaves the old file and no temporary file.
TEST(FileReplacement, CommittedWithoutWaitingForTheDisk) {
  testsupport::ScratchDir dir;
  const std::string path = dir.file("Fl-01.csv");
  testsupport::WriteBytes(path, "last export");
  plat::FileReplacement replacement;
  ASSERT_TRUE(replacement.Begin(path));
  testsupport::WriteBytes(replacement.TempPath(), "this export");
  EXPECT_EQ(testsupport::ReadBytes(path), "last export");
  ASSERT_TRUE(replacement.CommitWritten());
  EXPECT_EQ(testsupport::ReadBytes(path), "this export");
  EXPECT_TRUE(testsupport::LeftOver(dir.path(), {"Fl-01.csv"}).empty());

  // A folder put where the file goes after the start refuses the rename.
  const std::string later = dir.file("Fl-02.csv");
  ASSERT_TRUE(replacement.Begin(later));
  testsupport::WriteBytes(replacement.TempPath(), "this export");
  ASSERT_TRUE(plat::CreateDirectories(later + "/inside"));
  plat::FileError::Cause cause{};
  EXPECT_FALSE(replacement.CommitWritten(&cause));
  EXPECT_TRUE(plat::DirectoryExists(later + "/inside"));
  EXPECT_TRUE(testsupport::LeftOver(dir.path(), {"Fl-01.csv", "Fl-02.csv"}).empty());
}

// A set of replacements waits for its folders once, at its end, but every file takes its name at
// its own commit: what is saved next may read the file just put in place. A set belongs to its
// thread, and a nested one gives the outer one back when it ends.
TEST(FileReplacement, ASetOfReplacementsPutsEachFileInPlaceAtItsCommit) {
  testsupport::ScratchDir dir;
  const std::string mav = dir.file("data.mav"), copy = dir.file("data.mav13"), log = dir.file("data.log");
  testsupport::WriteBytes(mav, "old input");
  testsupport::WriteBytes(copy, "old copy");
  {
    plat::FolderFlushes set;
    EXPECT_EQ(plat::FolderFlushes::Current(), &set);
    ASSERT_TRUE(plat::ReplaceFileBytes(mav, "new input"));
    EXPECT_EQ(testsupport::ReadBytes(mav), "new input");
    ASSERT_TRUE(plat::CopyFileWhole(mav, copy));
    EXPECT_EQ(testsupport::ReadBytes(copy), "new input");
    {
      plat::FolderFlushes inner;
      EXPECT_EQ(plat::FolderFlushes::Current(), &inner);
      ASSERT_TRUE(plat::ReplaceFileBytes(log, "log"));
      EXPECT_EQ(testsupport::ReadBytes(log), "log");
    }
    EXPECT_EQ(plat::FolderFlushes::Current(), &set);
    plat::FolderFlushes* elsewhere = &set;
    std::thread([&] { elsewhere = plat::FolderFlushes::Current(); }).join();
    EXPECT_EQ(elsewhere, nullptr);
  }
  EXPECT_EQ(plat::FolderFlushes::Current(), nullptr);
  EXPECT_TRUE(testsupport::LeftOver(dir.path(), {"data.mav", "data.mav13", "data.log"}).empty());
}

// Only a file is replaced: a link that leads to a device or a pipe is refused, and nothing is
// made beside what it leads to.
TEST(FileReplacement, ALinkToWhatIsNoFileIsRefused) {
  testsupport::ScratchDir dir;
  const std::string fifo = dir.file("pipe");
  std::string nativeFifo, nativeLink;
  ASSERT_TRUE(plat::ToNativePath(fifo, nativeFifo));
  ASSERT_EQ(::mkfifo(nativeFifo.c_str(), 0600), 0);
  for (const std::string& target : {std::string("/dev/null"), nativeFifo}) {
    SCOPED_TRACE(target);
    const std::string link = dir.file("model.mav");
    ASSERT_TRUE(plat::ToNativePath(link, nativeLink));
    ::unlink(nativeLink.c_str());
    ASSERT_EQ(::symlink(target.c_str(), nativeLink.c_str()), 0);
    plat::FileError::Cause cause{};
    EXPECT_FALSE(plat::ReplaceFileBytes(link, "x", &cause));
    EXPECT_EQ(cause, plat::FileError::kAccessDenied);
  }
  EXPECT_TRUE(testsupport::LeftOver(dir.path(), {"pipe", "model.mav"}).empty());
}

// A replacement cut off with its process (killed during a save) leaves its temporary file; it
// goes when the folder is cleaned, while those of savers still at work and other files stay.
TEST(FileReplacement, TemporaryFilesOfEndedSaversAreRemoved) {
  testsupport::ScratchDir dir;
  const std::string gone = testsupport::LeaveInterruptedReplacement(dir.file("model.vkpd"));
  plat::FileReplacement mine;
  ASSERT_TRUE(mine.Begin(dir.file("model.mav")));
  const std::string mineName = mine.TempPath().substr(mine.TempPath().rfind('/') + 1);
  testsupport::WriteBytes(dir.file("keep.tmp"), "not ours");
  testsupport::WriteBytes(dir.file(".replace-x-1.tmp"), "no replacement's name");
  // A folder is left alone, whatever its name.
  plat::CreateDirectories(dir.file(gone.substr(0, gone.size() - 4) + "9.tmp"));

  EXPECT_EQ(plat::RemoveStaleReplacements(dir.path()), 1);
  EXPECT_FALSE(plat::FileExists(dir.file(gone)));
  EXPECT_TRUE(plat::FileExists(dir.file(mineName)));
  EXPECT_TRUE(plat::FileExists(dir.file("keep.tmp")));
  EXPECT_TRUE(plat::FileExists(dir.file(".replace-x-1.tmp")));
  EXPECT_TRUE(plat::DirectoryExists(dir.file(gone.substr(0, gone.size() - 4) + "9.tmp")));
  EXPECT_EQ(plat::RemoveStaleReplacements(dir.file("no such folder")), 0);
}

// A child that holds an open file with its lock taken, until the returned pipe is closed.
struct LockHolder {
  pid_t pid = -1;
  int release = -1;
  LockHolder(const std::string& native) {
    int ready[2], hold[2];
    EXPECT_EQ(::pipe(ready), 0);
    EXPECT_EQ(::pipe(hold), 0);
    pid = ::fork();
    if (pid == 0) {
      ::close(ready[0]);
      ::close(hold[1]);
      const int fd = ::open(native.c_str(), O_RDWR);
      struct flock lock {};
      lock.l_type = F_WRLCK;
      const char ok = fd >= 0 && ::fcntl(fd, F_OFD_SETLK, &lock) == 0 ? 'y' : 'n';
      if (::write(ready[1], &ok, 1) != 1) ::_exit(2);
      char c;
      while (::read(hold[0], &c, 1) > 0) {
      }
      ::_exit(0);
    }
    ::close(ready[1]);
    ::close(hold[0]);
    release = hold[1];
    char ok = 'n';
    EXPECT_EQ(::read(ready[0], &ok, 1), 1);
    EXPECT_EQ(ok, 'y');
    ::close(ready[0]);
  }
  ~LockHolder() {
    ::close(release);
    ::waitpid(pid, nullptr, 0);
  }
};

// The folder may be shared with savers in other containers or on other machines, whose process
// ids mean nothing here: their temporary files stay unless they are very old and unlocked. Names
// of the older form, which do not tell where their saver ran, are judged the same way.
TEST(FileReplacement, TemporaryFilesOfSaversElsewhereStayUnlessVeryOld) {
  testsupport::ScratchDir dir;
  // A process id that no process of this system has (above the kernel's largest).
  const std::string nobodyHere = "4194305";
  struct Case {
    std::string name;
    int64_t ageSeconds;
    bool locked;
    bool removed;
  } cases[] = {
      {".replace-0123456789abcdef-" + nobodyHere + "-0.tmp", 60, false, false},
      {".replace-0123456789abcdef-" + nobodyHere + "-1.tmp", 3 * 24 * 3600, false, true},
      {".replace-0123456789abcdef-" + nobodyHere + "-2.tmp", 3 * 24 * 3600, true, false},
      {".replace-" + nobodyHere + "-3.tmp", 60, false, false},
      {".replace-" + nobodyHere + "-4.tmp", 3 * 24 * 3600, false, true},
  };
  std::vector<std::unique_ptr<LockHolder>> holders;
  for (const Case& c : cases) {
    testsupport::WriteBytes(dir.file(c.name), "half a project");
    std::string native;
    ASSERT_TRUE(plat::ToNativePath(dir.file(c.name), native));
    if (c.locked) holders.push_back(std::make_unique<LockHolder>(native));
    ASSERT_TRUE(plat::SetFileModifiedTime(dir.file(c.name), static_cast<int64_t>(::time(nullptr)) - c.ageSeconds));
  }
  EXPECT_EQ(plat::RemoveStaleReplacements(dir.path()), 2);
  for (const Case& c : cases) EXPECT_EQ(plat::FileExists(dir.file(c.name)), !c.removed) << c.name;
}

// A saver in another process-id namespace (a container on this machine) is at work under a
// process id that no process here has: its file stays.
TEST(FileReplacement, ASaverInAnotherNamespaceKeepsItsTemporaryFile) {
  testsupport::ScratchDir dir;
  pid_t free = 4194000;
  while (free > 1000 && !(::kill(free, 0) != 0 && errno == ESRCH)) --free;
  int ready[2], hold[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(hold), 0);
  const pid_t outer = ::fork();
  ASSERT_GE(outer, 0);
  if (outer == 0) {
    ::close(ready[0]);
    ::close(hold[1]);
    // Unprivileged where the system allows it: with a user namespace of its own.
    if (::unshare(CLONE_NEWPID) != 0 && ::unshare(CLONE_NEWUSER | CLONE_NEWPID) != 0) {
      if (::write(ready[1], "-", 1) != 1) ::_exit(2);
      ::_exit(0);
    }
    const pid_t init = ::fork();
    if (init == 0) {
      // The namespace's first process: the saver it starts takes the process id chosen above.
      if (FILE* last = std::fopen("/proc/sys/kernel/ns_last_pid", "w")) {
        std::fprintf(last, "%d", static_cast<int>(free - 1));
        std::fclose(last);
      }
      const pid_t saver = ::fork();
      if (saver == 0) {
        plat::FileReplacement replacement;
        const bool begun = replacement.Begin(dir.file("model.vkpd"));
        if (::write(ready[1], begun ? "y" : "n", 1) != 1) ::_exit(2);
        char c;
        while (::read(hold[0], &c, 1) > 0) {
        }
        ::_exit(0);
      }
      ::waitpid(saver, nullptr, 0);
      ::_exit(0);
    }
    ::waitpid(init, nullptr, 0);
    ::_exit(0);
  }
  ::close(ready[1]);
  ::close(hold[0]);
  char state = 'n';
  ASSERT_EQ(::read(ready[0], &state, 1), 1);
  ::close(ready[0]);
  struct Release {
    int fd;
    pid_t child;
    ~Release() {
      ::close(fd);
      ::waitpid(child, nullptr, 0);
    }
  } release{hold[1], outer};
  if (state == '-') GTEST_SKIP() << "no process-id namespace can be made here";
  ASSERT_EQ(state, 'y');
  const std::vector<std::string> files = plat::ListDirectory(dir.path());
  ASSERT_EQ(files.size(), 1u);
  EXPECT_NE(files[0].find("-" + std::to_string(free) + "-"), std::string::npos)
      << files[0] << ": the saver's process id, which no process here has";
  EXPECT_EQ(plat::RemoveStaleReplacements(dir.path()), 0);
  EXPECT_TRUE(plat::FileExists(dir.file(files[0])));
}

// A copy is whole or nothing: a disk that fills leaves the destination as it was and no
// temporary file; the failure names the file that could not be written, or the source that
// could not be read.
TEST(CopyFileWhole, CopiesWholeOrLeavesTheDestination) {
  testsupport::ScratchDir dir;
  const std::string big(3 << 20, 'b');
  testsupport::WriteBytes(dir.file("big.mavorg"), big);
  ASSERT_TRUE(plat::CopyFileWhole(dir.file("big.mavorg"), dir.file("copy.mavorg")));
  EXPECT_EQ(testsupport::ReadBytes(dir.file("copy.mavorg")), big);

  testsupport::WriteBytes(dir.file("old.mavorg"), "old");
  {
    testsupport::FileSizeLimit limit(1 << 20);
    plat::CopyFailure failure;
    EXPECT_FALSE(plat::CopyFileWhole(dir.file("big.mavorg"), dir.file("old.mavorg"), &failure));
    EXPECT_EQ(failure.path, dir.file("old.mavorg"));
    EXPECT_EQ(failure.cause, plat::FileError::kDiskFull);
    EXPECT_FALSE(plat::CopyFileWhole(dir.file("big.mavorg"), dir.file("new.mavorg"), &failure));
  }
  EXPECT_EQ(testsupport::ReadBytes(dir.file("old.mavorg")), "old");
  EXPECT_FALSE(plat::FileExists(dir.file("new.mavorg")));
  EXPECT_TRUE(testsupport::LeftOver(dir.path(), {"big.mavorg", "copy.mavorg", "old.mavorg"}).empty());

  plat::CopyFailure failure;
  EXPECT_FALSE(plat::CopyFileWhole(dir.file("none.mavorg"), dir.file("old.mavorg"), &failure));
  EXPECT_EQ(failure.path, dir.file("none.mavorg"));
  EXPECT_EQ(failure.cause, plat::FileError::kFileNotFound);
  testsupport::MessageRecorder boxes;
  plat::ReportCopyFailure(failure);
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].text, dir.file("none.mavorg") + " が見つかりませんでした。");
}

// A failed write reached through a library is told by the writer's thread: the file (the one a
// replacement replaces, never its temporary file) and why.
TEST(FileWriteProblem, NamesTheFileWrittenAndWhy) {
  testsupport::ScratchDir dir;
  const std::string path = dir.file("bldg.mav");
  struct Case {
    const char* what;
    plat::FileCall call;
    int error;
    plat::FileError::Cause cause;
  } cases[] = {
      {"a full disk while the text is written", plat::FileCall::kWrite, ENOSPC, plat::FileError::kDiskFull},
      {"a full disk as the file is flushed", plat::FileCall::kFlush, ENOSPC, plat::FileError::kDiskFull},
      {"a read-only folder", plat::FileCall::kCreate, EROFS, plat::FileError::kAccessDenied},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    plat::ClearFileWriteProblem();
    bool written = false;
    {
      testsupport::FileCallFailure failure(c.call, c.error);
      plat::FileReplacement replacement;
      plat::TextWriter text;
      if (replacement.Begin(path) && text.Open(replacement.TempPath())) {
        text.Write(std::string(100000, 'x') + "\n");
        written = text.Close() && replacement.Commit();
      }
      EXPECT_GE(failure.failed(), 1);
    }
    EXPECT_FALSE(written);
    EXPECT_EQ(plat::LastFileWriteProblem(), plat::FileErrorText(c.cause, path));
    EXPECT_FALSE(plat::FileExists(path));
    EXPECT_TRUE(testsupport::LeftOver(dir.path(), {}).empty());
  }
  plat::ClearFileWriteProblem();
  EXPECT_TRUE(plat::WriteFileBytes(path, "whole"));
  EXPECT_EQ(plat::LastFileWriteProblem(), "");
}

// One holder at a time; the others are told who it is. A holder that ended without letting go (a
// crash, a kill) leaves the lock free, though its file stays.
TEST(FolderLock, OneHolderAtATimeAndTheOthersAreToldWho) {
  testsupport::ScratchDir dir;
  const std::string file = dir.file(".lock");
  plat::FolderLock first, second;
  plat::FolderLockHolder holder;
  ASSERT_EQ(first.Take(dir.path(), ".lock", "first"), plat::FolderLock::kTaken);
  EXPECT_TRUE(first.Held());
  EXPECT_EQ(first.Folder(), dir.path());
  EXPECT_EQ(second.Take(dir.path(), ".lock", "second", &holder), plat::FolderLock::kInUse);
  EXPECT_FALSE(second.Held());
  EXPECT_EQ(holder.program, "first");
  EXPECT_EQ(holder.pid, static_cast<long>(::getpid()));
  EXPECT_FALSE(holder.user.empty());
  char host[256] = {};
  ::gethostname(host, sizeof host - 1);
  EXPECT_EQ(holder.host, host);
  EXPECT_EQ(holder.since.size(), 19u) << holder.since;

  // Moved, it is still held; released, its file goes and the next one takes it.
  plat::FolderLock moved = std::move(first);
  EXPECT_FALSE(first.Held());
  EXPECT_EQ(second.Take(dir.path(), ".lock", "second"), plat::FolderLock::kInUse);
  moved.Release();
  EXPECT_FALSE(plat::PathExists(file));
  EXPECT_EQ(second.Take(dir.path(), ".lock", "second"), plat::FolderLock::kTaken);
  second.Release();

  // Held by another process, then that process killed.
  int ready[2], hold[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(hold), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    plat::FolderLock lock;
    const char taken = lock.Take(dir.path(), ".lock", "child") == plat::FolderLock::kTaken ? 'y' : 'n';
    if (::write(ready[1], &taken, 1) != 1) ::_exit(2);
    char any;
    if (::read(hold[0], &any, 1) < 0) ::_exit(3);
    ::_exit(0);
  }
  char taken = 0;
  ASSERT_EQ(::read(ready[0], &taken, 1), 1);
  EXPECT_EQ(taken, 'y');
  plat::FolderLock mine;
  EXPECT_EQ(mine.Take(dir.path(), ".lock", "parent", &holder), plat::FolderLock::kInUse);
  EXPECT_EQ(holder.pid, static_cast<long>(child));
  EXPECT_EQ(holder.program, "child");
  ::kill(child, SIGKILL);
  ASSERT_EQ(::waitpid(child, nullptr, 0), child);
  EXPECT_TRUE(plat::FileExists(file)) << "a killed holder leaves its file";
  EXPECT_EQ(mine.Take(dir.path(), ".lock", "parent"), plat::FolderLock::kTaken);
  EXPECT_EQ(second.Take(dir.path(), ".lock", "second", &holder), plat::FolderLock::kInUse);
  EXPECT_EQ(holder.program, "parent") << "the file names its new holder";
  for (int fd : {ready[0], ready[1], hold[0], hold[1]}) ::close(fd);
}

TEST(FolderLock, AFolderThatCannotHoldItsFileIsAFailureNotAHolder) {
  testsupport::ScratchDir dir;
  plat::FolderLock lock;
  plat::FileError::Cause cause = plat::FileError::kGeneric;
  EXPECT_EQ(lock.Take(dir.file("missing"), ".lock", "p", nullptr, &cause), plat::FolderLock::kFailed);
  EXPECT_EQ(cause, plat::FileError::kFileNotFound);
  {
    testsupport::FileCallFailure readOnly(plat::FileCall::kCreate, EROFS);
    EXPECT_EQ(lock.Take(dir.path(), ".lock", "p", nullptr, &cause), plat::FolderLock::kFailed);
    EXPECT_EQ(cause, plat::FileError::kAccessDenied);
  }
  ASSERT_TRUE(plat::CreateDirectories(dir.file(".lock")));
  EXPECT_EQ(lock.Take(dir.path(), ".lock", "p", nullptr, &cause), plat::FolderLock::kFailed);
  EXPECT_FALSE(lock.Held());
}

TEST(ReportError, ShowsAJapaneseMessageBox) {
  testsupport::MessageRecorder rec;
  std::string text = plat::ReportError(plat::FileError(plat::FileError::kFileNotFound, "a.dat", ""));
  ASSERT_EQ(rec.boxes.size(), 1u);
  EXPECT_EQ(rec.boxes[0].text, text);
  EXPECT_NE(text.find("a.dat"), std::string::npos);
  plat::ReportError(plat::ArchiveError(plat::ArchiveError::kEndOfFile));
  EXPECT_EQ(rec.boxes.size(), 2u);
}

}  // namespace
