/*
 * These tests use the library as a foreign program would, through its exported C functions and an
 * opaque record pointer. They compare the exported names with a fixed set, then create a record,
 * fill it from a wave file, query it by numeric kind and write a solver file from it. Files live
 * in scratch folders, and a recorder catches message boxes so that their text and caption can be
 * compared. Each record made here is given back through the matching delete function.
 */
#include <dlfcn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "Ondrel.h"
#include "testsupport.h"

namespace {

TEST(OndrelExports, AllNamesAreExported) {
  const std::set<std::string> expected = {
      "CreateCSeismicWaveInfo", "DeleteCSeismicWaveInfo", "GetCSeismicWaveInfoDoubletData",
      "GetCSeismicWaveInfoLongData", "GetCSeismicWaveInfoStrData", "ReadCSeismicWaveInfoFile",
      "SetOndrelHelpID", "SetOndrelMessageDlgTitle", "WriteCSeismicWaveKX5File",
      "ShowOndrelDlgAddWave"};
  // Comparing whole sets makes an extra exported function fail the test just as a missing one
  // does.
  EXPECT_EQ(testsupport::ExportedFunctions(ONDREL_LIBRARY_FILE), expected);
  void* lib = dlopen(ONDREL_LIBRARY_FILE, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(lib, nullptr) << dlerror();
  for (const std::string& name : expected) EXPECT_NE(dlsym(lib, name.c_str()), nullptr) << name;
  dlclose(lib);
}

// The library links the toolkit for its dialogs, yet a program without a display (the wave
// import of the example run) reads and writes waves through it; asking for the dialog there
// shows nothing.
TEST(OndrelExports, WorksWithoutADisplay) {
  testsupport::ScratchDir dir;
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  // The child reports only through its exit status and leaves by _exit, so the test framework
  // state copied by fork is not run down a second time.
  if (child == 0) {
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    CSeismicWaveInfo* w = CreateCSeismicWaveInfo();
    ShowOndrelDlgAddWave(nullptr, nullptr, 0, w, 0, "", "", "", "", 7, 0);
    // The child counts a result of 0 as success: the record was never given samples, and no solver
    // file is written without them.
    const bool ok = w != nullptr && WriteCSeismicWaveKX5File(w, (dir.path() + "/w.kx5").c_str()) == 0;
    DeleteCSeismicWaveInfo(w);
    _exit(ok ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

std::string Str(CSeismicWaveInfo* w, int kind, int size = 1024) {
  // Filling the buffer with 'x' means that an empty result proves the getter wrote a terminator
  // itself.
  std::vector<char> buf(size, 'x');
  GetCSeismicWaveInfoStrData(w, kind, buf.data(), size);
  return std::string(buf.data());
}

TEST(OndrelExports, NewRecordAndUnknownKinds) {
  CSeismicWaveInfo* w = CreateCSeismicWaveInfo();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(Str(w, 0), "");
  EXPECT_EQ(Str(w, 8), "");
  EXPECT_EQ(Str(w, 9), "");
  EXPECT_EQ(GetCSeismicWaveInfoLongData(w, 2), 1);
  EXPECT_EQ(GetCSeismicWaveInfoLongData(w, 7), 0);
  EXPECT_EQ(GetCSeismicWaveInfoDoubletData(w, 2), 1.0);
  EXPECT_EQ(GetCSeismicWaveInfoDoubletData(w, 1), 0.0);
  EXPECT_EQ(GetCSeismicWaveInfoDoubletData(w, 6), 0.0);
  DeleteCSeismicWaveInfo(w);
  DeleteCSeismicWaveInfo(nullptr);
}

// A wave file laid out byte by byte: name, source name, three samples.
std::string WaveFileBytes(const std::string& name, const std::string& source) {
  std::string b(2048 + 3 * 8, '\0');
  auto put = [&](size_t off, const void* v, size_t n) { std::memcpy(b.data() + off, v, n); };  // host is little-endian
  put(0, "Trembrix-SeismicWave", 20);
  // Each text is a 16-bit byte length followed by its bytes, without a terminator. The converted
  // path after the source name keeps length zero from the initial fill.
  int16_t n = static_cast<int16_t>(name.size());
  put(28, &n, 2);
  put(30, name.data(), name.size());
  int32_t count = 3;
  put(1056, &count, 4);
  // In order: time step, read scale, then peak acceleration, velocity and displacement.
  const double reals[5] = {0.5, 2.0, 4.0, 3.0, 1.0};
  put(1120, reals, sizeof reals);
  int16_t m = static_cast<int16_t>(source.size());
  put(1280, &m, 2);
  put(1282, source.data(), source.size());
  const double samples[3] = {1.0, -2.0, 0.25};
  put(2048, samples, sizeof samples);
  return b;
}

TEST(OndrelExports, ReadWaveFileThenWriteSolverFile) {
  testsupport::ScratchDir dir;
  testsupport::MessageRecorder rec;
  // 0x95 0x5C: a two-byte character whose second byte is a backslash.
  const std::string name = "\x95\x5C"
                           "EW";
  testsupport::WriteBytes(dir.file("w.vkwv"), WaveFileBytes(name, "/src/ew.txt"));

  CSeismicWaveInfo* w = CreateCSeismicWaveInfo();
  ASSERT_EQ(ReadCSeismicWaveInfoFile(w, dir.file("w.vkwv").c_str()), 1);
  EXPECT_EQ(Str(w, 0), name);
  EXPECT_EQ(Str(w, 2), "/src/ew.txt");
  EXPECT_EQ(Str(w, 3), "/src/ew.txt");
  EXPECT_EQ(Str(w, 8), dir.file("w.vkwv"));
  EXPECT_EQ(Str(w, 1), "w.vkwv");
  EXPECT_EQ(GetCSeismicWaveInfoLongData(w, 6), 3);
  // The duration counts intervals, not samples: (3 - 1) * 0.5 s = 1.0 s.
  EXPECT_DOUBLE_EQ(GetCSeismicWaveInfoDoubletData(w, 1), 1.0);
  EXPECT_EQ(GetCSeismicWaveInfoDoubletData(w, 3), 4.0);
  EXPECT_EQ(GetCSeismicWaveInfoDoubletData(w, 4), 3.0);

  // Bounded copies never split a character.
  EXPECT_EQ(Str(w, 0, 2), "");
  // The size includes the terminator. Size 3 holds both bytes of the character, while size 2 has
  // room for one byte, half a character, and so gives an empty text.
  EXPECT_EQ(Str(w, 0, 3), "\x95\x5C");
  EXPECT_EQ(Str(w, 0, 4), "\x95\x5C"
                          "E");

  ASSERT_EQ(WriteCSeismicWaveKX5File(w, dir.file("w.kx5").c_str()), 1);
  const std::string kx5 = testsupport::ReadBytes(dir.file("w.kx5"));
  // The header takes 1340 bytes and the three samples 4 bytes each.
  ASSERT_EQ(kx5.size(), 1340u + 12u);
  int32_t first;
  std::memcpy(&first, kx5.data() + 1340, 4);
  EXPECT_EQ(first, 20000);  // scale 2.0 applied
  EXPECT_TRUE(rec.boxes.empty());
  DeleteCSeismicWaveInfo(w);
}

TEST(OndrelExports, CaptionAndHelp) {
  testsupport::MessageRecorder rec;
  CSeismicWaveInfo* w = CreateCSeismicWaveInfo();
  SetOndrelMessageDlgTitle(w, "Velkora");
  EXPECT_EQ(ReadCSeismicWaveInfoFile(w, "/nonexistent/none.vkwv"), 0);
  ASSERT_EQ(rec.boxes.size(), 1u);
  EXPECT_EQ(rec.boxes[0].text, "地震波ファイルが存在しません。");
  EXPECT_EQ(rec.boxes[0].caption, "Velkora");
  // Clearing the title keeps this caption from showing up in later tests.
  SetOndrelMessageDlgTitle(nullptr, "");

  std::vector<int> ids(100, 7);
  // The length of the array is not passed, so the caller has to supply all 100 entries.
  EXPECT_EQ(SetOndrelHelpID(w, ids.data(), "Velkora2013.chm"), 100);
  DeleteCSeismicWaveInfo(w);
}

}  // namespace
