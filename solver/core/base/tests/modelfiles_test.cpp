#include "solvercore/modelfiles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <utility>

#include "solvercore/filenames.h"
#include "solvercore/fileunits.h"
#include "solvercore/recordstore.h"
#include "testmodel.h"

namespace {

using core::CoreState;
using core::FatalError;

TEST(ModelFiles, HeaderAndStoreWrittenByTheBuilderReadBackEqual) {
  testsupport::ScratchDir dir;
  core::ModelCountTables written;
  {
    CoreState state;
    coretest::InitState(state, dir.path());
    core::HeaderImage image = coretest::SmallModel(state.limits, written);
    core::CreateModelWorkFiles(state, image, written);
    state.options(61) = 3;
    state.options(96) = 1;
    core::TransferAnalysisOptions(state, 2);
    core::RecordStorePutShort(state, 23, core::TABLE_BUILDING, core::ERROR_COUNT_FIELD, 1, 0, 0, 2);
    core::RecordStorePutShort(state, 23, core::TABLE_FREL, 21, 1, 1, 4, 3011);
    core::RecordStorePutReal(state, 25, core::TABLE_FLOR, 21, 10, 0, 0, 123.5);
    core::RecordStorePutPairReal(state, 26, 33, 1, 1, 1, 0, 3, 2, -7.0);
    core::RecordStorePutName(state, 21, core::TABLE_WAVE, 2, 1, 0, 0, "EL CENTRO NS");
    core::RecordStorePutLabel(state, 22, core::TABLE_FLOR, 1, 3, 0, 0, " 3FL ");
    core::RecordStorePutLong(state, 24, 0, 7, 2, 4, 0, 20000000);
    core::CloseModelWorkFiles(state);
  }
  CoreState state;
  coretest::InitState(state, dir.path());
  core::ModelCountTables counts;
  core::LoadModelHeader(state, counts);
  int16_t errors = -1;
  core::OpenModelFiles(state, 0, errors);
  EXPECT_EQ(errors, 2);
  core::TransferAnalysisOptions(state, 1);
  EXPECT_EQ(state.options(61), 3);
  EXPECT_EQ(state.options(96), 1);
  EXPECT_EQ(state.header(core::HEADER_FLOORS), 10);
  EXPECT_EQ(counts.MssSpringCounts(2), 8);
  EXPECT_EQ(counts.FrameSizeTable(1, 1, 2), 4);
  EXPECT_EQ(counts.GroupCaseCounts(1), 2);
  EXPECT_EQ(counts.FloorItemCounts(7, 2), 4);
  EXPECT_EQ(core::RecordStoreGetShort(state, 23, core::TABLE_FREL, 21, 1, 1, 4), 3011);
  EXPECT_EQ(core::RecordStoreReadShort(state, 23, core::TABLE_FREL, 21, 1, 1, 4), 3011);
  EXPECT_EQ(core::RecordStoreGetReal(state, 25, core::TABLE_FLOR, 21, 10, 0, 0), 123.5);
  EXPECT_EQ(core::RecordStoreGetPairReal(state, 26, 33, 1, 1, 1, 0, 2, 3), -7.0);
  EXPECT_EQ(core::RecordStoreGetName(state, 21, core::TABLE_WAVE, 2, 1, 0, 0),
            "EL CENTRO NS" + std::string(48, ' '));
  EXPECT_EQ(core::RecordStoreGetLong(state, 24, 0, 7, 2, 4, 0), 20000000);
  core::OpenModelFiles(state, 1, errors);
  EXPECT_FALSE(state.files.IsOpen(23));
  // Unit 22 is not opened by the response program; read it directly.
  state.files.OpenDirect(22, dir.file("VlkCal02.KX5"), 5, core::OpenStatus::kOld);
  EXPECT_EQ(core::RecordStoreGetLabel(state, 22, core::TABLE_FLOR, 1, 3, 0, 0), " 3FL ");
}

// A reader that reads the units through their files asks for the model shorts' copy alone: the
// layout must be the full load's, only the copies asked for sized, and a unit without its copy
// must answer from its file, not from an empty or cleared copy.
TEST(ModelFiles, HeaderLoadSizesOnlyTheCopiesAskedFor) {
  testsupport::ScratchDir dir;
  {
    CoreState state;
    coretest::InitState(state, dir.path());
    core::ModelCountTables written;
    core::HeaderImage image = coretest::SmallModel(state.limits, written);
    core::CreateModelWorkFiles(state, image, written);
    core::RecordStorePutShort(state, 23, core::TABLE_FREL, 21, 1, 1, 4, 3011);
    core::RecordStorePutReal(state, 25, core::TABLE_FLOR, 21, 10, 0, 0, 123.5);
    core::CloseModelWorkFiles(state);
  }
  CoreState full;
  coretest::InitState(full, dir.path());
  core::ModelCountTables full_counts;
  core::LoadModelHeader(full, full_counts);
  struct Case {
    const char* name;
    uint32_t copies;
  };
  const Case cases[] = {{"every copy", core::kEveryStoreCopy},
                        {"model shorts", core::StoreCopyBit(core::UNIT_MODEL_SHORT)},
                        {"none", 0}};
  for (const Case& c : cases) {
    CoreState state;
    coretest::InitState(state, dir.path());
    core::ModelCountTables counts;
    core::LoadModelHeader(state, counts, c.copies);
    EXPECT_EQ(state.store.UnitSize, full.store.UnitSize) << c.name;
    EXPECT_EQ(state.store.TableStartRecords, full.store.TableStartRecords) << c.name;
    const core::RecordStore& s = state.store;
    const std::pair<int, size_t> copies[] = {
        {23, s.copy23.size()},
        {25, s.copy25.size()},
        {26, s.copy26.size()},
        {31, s.copy31.size()},
        {32, s.copy32.size()},
        {33, s.copy33.size()},
        {34, s.copy34.size()},
    };
    for (const auto& [unit, size] : copies) {
      const bool held = (c.copies & core::StoreCopyBit(unit)) != 0 && core::UnitIsCached(s, unit);
      EXPECT_EQ(size, held ? size_t(core::UnitRecordCount(s, unit)) : 0u) << c.name << ", unit " << unit;
    }
    if ((c.copies & core::StoreCopyBit(25)) != 0) continue;  // a held copy answers once preloaded
    core::OpenStoreUnit(state, 25, core::OpenStatus::kOld);
    EXPECT_EQ(core::RecordStoreGetReal(state, 25, core::TABLE_FLOR, 21, 10, 0, 0), 123.5) << c.name;
    core::OpenStoreUnit(state, 23, core::OpenStatus::kOld);
    core::PreloadUnit(state, 23);
    EXPECT_EQ(core::RecordStoreGetShort(state, 23, core::TABLE_FREL, 21, 1, 1, 4), 3011) << c.name;
  }
}

// The copies come as untouched zero pages and the first clearing of one leaves it to them; every
// later clearing (the next case's) must clear what the run wrote there, a negative zero included.
TEST(ModelFiles, HeldCopiesAreZeroAtEveryClearing) {
  testsupport::ScratchDir dir;
  {
    CoreState state;
    coretest::InitState(state, dir.path());
    core::ModelCountTables written;
    core::HeaderImage image = coretest::SmallModel(state.limits, written);
    core::CreateModelWorkFiles(state, image, written);
    core::CloseModelWorkFiles(state);
  }
  CoreState state;
  coretest::InitState(state, dir.path());
  core::ModelCountTables counts;
  core::LoadModelHeader(state, counts);
  core::RecordStore& s = state.store;
  auto bits = [](const auto& copy) {
    std::vector<unsigned char> b(copy.size() * sizeof(copy[0]));
    if (!b.empty()) std::memcpy(b.data(), copy.data(), b.size());
    return b;
  };
  auto check = [&](int unit, auto& copy, auto value) {
    ASSERT_FALSE(copy.empty()) << "unit " << unit;
    const std::vector<unsigned char> zeros(copy.size() * sizeof(copy[0]), 0);
    for (int clearing = 1; clearing <= 3; ++clearing) {
      core::ZeroFillUnit(state, unit);
      EXPECT_EQ(bits(copy), zeros) << "unit " << unit << ", clearing " << clearing;
      copy.front() = value;
      copy.back() = value;
      copy[copy.size() / 2] = value;
    }
  };
  check(23, s.copy23, int16_t(-3));
  check(25, s.copy25, -0.0);
  check(26, s.copy26, 2.5);
  check(31, s.copy31, int16_t(7));
  check(32, s.copy32, int32_t(-9));
  check(33, s.copy33, -0.0);
  check(34, s.copy34, 1e300);
}

// A symmetric matrix goes to and from a unit held in memory and one read through its file alike,
// row by row of the packed triangle: the file ends up with the same bytes and the read gives
// both triangles as the entry gets do.
TEST(ModelFiles, SymmetricMatrixThroughTheFileAsThroughTheCopy) {
  testsupport::ScratchDir dir;
  {
    CoreState state;
    coretest::InitState(state, dir.path());
    core::ModelCountTables written;
    core::HeaderImage image = coretest::SmallModel(state.limits, written);
    core::CreateModelWorkFiles(state, image, written);
    core::CloseModelWorkFiles(state);
  }
  const int ld = 30, order = 22;
  std::vector<double> k(ld * ld, 0.0);
  for (int c = 1; c <= order; ++c)
    for (int r = 1; r <= order; ++r) k[size_t((r - 1) + (c - 1) * ld)] = r >= c ? r * 100 + c + 0.25 : -1.0;
  std::vector<std::string> files;
  std::vector<std::vector<double>> reads;
  for (const uint32_t copies : {core::kEveryStoreCopy, uint32_t(0)}) {
    CoreState state;
    coretest::InitState(state, dir.path());
    core::ModelCountTables counts;
    core::LoadModelHeader(state, counts, copies);
    ASSERT_EQ(state.store.copy26.empty(), copies == 0);
    core::OpenStoreUnit(state, 26, core::OpenStatus::kOld);
    core::PreloadUnit(state, 26);
    core::RecordStoreTransferSymmetricMatrix(state, ld, 2, 26, 44, 2, 0, 0, 0, 1, order, k.data());
    std::vector<double> back(ld * ld, -7.0);
    core::RecordStoreTransferSymmetricMatrix(state, ld, 1, 26, 44, 2, 0, 0, 0, 1, order, back.data());
    for (int c = 1; c <= order; ++c)
      for (int r = 1; r <= order; ++r)
        EXPECT_EQ(back[size_t((r - 1) + (c - 1) * ld)], core::RecordStoreGetPairReal(state, 26, 44, 2, 0, 0, 0, r, c))
            << copies << ": " << r << ", " << c;
    reads.push_back(back);
    core::WriteBackUnit(state, 26);
    state.files.Close(26);
    files.push_back(testsupport::ReadBytes(dir.file("VlkCal06.KX5")));
  }
  EXPECT_EQ(reads[0], reads[1]);
  EXPECT_EQ(files[0], files[1]);
}

TEST(ModelFiles, HeaderRecordsAreLow16BitsForWords) {
  testsupport::ScratchDir dir;
  CoreState state;
  coretest::InitState(state, dir.path());
  core::ModelCountTables counts;
  core::HeaderImage image = coretest::SmallModel(state.limits, counts);
  image.SetWord(30, 65537);  // an unused word: its 16-bit value is 1
  core::WriteHeaderImage(state, image);
  core::LoadModelHeader(state, counts);
  EXPECT_EQ(state.header(30), 1);
}

using HeaderSpoiler = std::function<void(core::HeaderImage&, core::ModelCountTables&)>;

// The message of the fatal error that loading a small model's header gives once `spoil` has
// changed it; empty when the header is accepted.
std::string HeaderRefusal(const HeaderSpoiler& spoil) {
  testsupport::ScratchDir dir;
  CoreState state;
  coretest::InitState(state, dir.path());
  core::ModelCountTables counts;
  core::HeaderImage image = coretest::SmallModel(state.limits, counts);
  spoil(image, counts);
  core::WriteHeaderImage(state, image);
  try {
    core::LoadModelHeader(state, counts);
  } catch (const FatalError& e) {
    return e.what();
  }
  return {};
}

TEST(ModelFiles, HeaderCountsBeyondTheLimitsAreRefused) {
  struct Case {
    int word;
    int32_t value;
  };
  const Case cases[] = {{11, 201}, {1, 2}, {32, 251}, {21, 51}, {40, 21}, {11, 120}};  // 120 floors: order 242 > 215
  for (const Case& c : cases) {
    const std::string refusal =
        HeaderRefusal([&](core::HeaderImage& image, core::ModelCountTables&) { image.SetWord(c.word, c.value); });
    EXPECT_FALSE(refusal.empty()) << "word " << c.word;
  }
  // A header file too short for its layout.
  testsupport::ScratchDir dir;
  CoreState state;
  coretest::InitState(state, dir.path());
  testsupport::WriteBytes(dir.file("VlkCal00.KX5"), std::string(400, '\0'));
  core::ModelCountTables counts;
  EXPECT_THROW(core::LoadModelHeader(state, counts), FatalError);
}

// Each refused count is named in the message, with its index where it has one, and a negative
// position in the map is named with its place.
TEST(ModelFiles, RefusedHeaderValuesAreNamed) {
  struct Case {
    const char* expected;
    HeaderSpoiler spoil;
  };
  const Case cases[] = {
      {"model header: floor count (word 11) is 201, outside 0-200",
       [](core::HeaderImage& image, core::ModelCountTables&) { image.SetWord(core::HEADER_FLOORS, 201); }},
      {"model header: switch word 3 is 2, outside 0-1",
       [](core::HeaderImage& image, core::ModelCountTables&) { image.SetWord(core::HEADER_DOF_THETA, 2); }},
      {"model header: spring count (word 24) is -1, outside 0-",
       [](core::HeaderImage& image, core::ModelCountTables&) { image.SetWord(core::HEADER_SWAY_Y, -1); }},
      {"model header: points of floor 7 is -4, outside 0-32767",
       [](core::HeaderImage& image, core::ModelCountTables& counts) {
         counts.FloorItemCounts(7, 2) = -4;
         image.SetCounts(counts);
       }},
      {"model header: elements of frame 3 is -2, outside 0-",
       [](core::HeaderImage& image, core::ModelCountTables& counts) {
         counts.FrameSizeTable(2, 3, 2) = -2;
         image.SetCounts(counts);
       }},
      {"model header: cases of group 1 is -1, outside 0-32767",
       [](core::HeaderImage& image, core::ModelCountTables& counts) {
         counts.GroupCaseCounts(1) = -1;
         image.SetCounts(counts);
       }},
      {"negative position -5 at map index ",
       [](core::HeaderImage& image, core::ModelCountTables&) { image.SetMapEntry(core::TABLE_FLTO, 2, -5); }},
  };
  for (const Case& c : cases) {
    const std::string refusal = HeaderRefusal(c.spoil);
    EXPECT_NE(refusal.find(c.expected), std::string::npos) << "refused with \"" << refusal << "\"";
  }
}

TEST(ModelFiles, DegreeOfFreedomExample) {
  CoreState state;
  const int words[] = {1, 1, 0, 1, 1, 0, 0, 0};
  for (int w = 1; w <= 8; ++w) state.header(w) = static_cast<int16_t>(words[w - 1]);
  state.header(core::HEADER_FLOORS) = 10;
  state.header(core::HEADER_FRAMES_Y) = 3;
  core::DeriveModelSizes(state);
  const int counts[] = {10, 10, 0, 1, 1, 0, 0, 0};
  const int firsts[] = {1, 11, 0, 21, 22, 0, 0, 0};
  for (int g = 1; g <= 8; ++g) {
    EXPECT_EQ(state.dofs.count[g], counts[g - 1]) << g;
    EXPECT_EQ(state.dofs.first[g], firsts[g - 1]) << g;
  }
  EXPECT_EQ(state.dofs.superstructureOrder, 20);
  EXPECT_EQ(state.dofs.baseOrder, 2);
  EXPECT_EQ(state.dofs.wholeOrder, 22);
  EXPECT_EQ(state.dofs.frameFirst, 2);
  EXPECT_EQ(state.dofs.frameLast, 2);
  EXPECT_EQ(state.dofs.rockFirst, 2);
  EXPECT_EQ(state.dofs.rockLast, 1);
}

// A model whose unit 23 has `rest` restoring-force definitions of 10 fields besides the
// building's 120: 7488 definitions give exactly 75,000 records.
void MakeLargeUnit23(const std::string& work, int32_t rest) {
  CoreState state;
  coretest::InitState(state, work);
  core::HeaderImage image(state.limits);
  core::ModelCountTables counts(state.limits);
  image.SetItemCount(1, 1);
  image.SetItemCount(16, rest);
  image.SetItemCount(41, 1);
  core::CreateModelWorkFiles(state, image, counts);
  core::CloseModelWorkFiles(state);
}

// A put reaches the file at the close: from the in-memory copy when the unit is held in memory,
// from the file unit's own buffer when it is too large for that. Mode 2 writes unit 26 back to
// its file while the files stay open.
TEST(ModelFiles, UnitHeldInMemoryReachesItsFileOnlyAtTheClose) {
  for (int32_t rest : {7488, 7489}) {
    testsupport::ScratchDir dir;
    MakeLargeUnit23(dir.path(), rest);
    CoreState state;
    coretest::InitState(state, dir.path());
    core::ModelCountTables counts;
    core::LoadModelHeader(state, counts);
    bool cached = core::UnitRecordCount(state.store, 23) <= 75000;
    EXPECT_EQ(cached, rest == 7488);
    int16_t errors;
    core::OpenEigenModelFiles(state, 0, errors);
    core::RecordStorePutShort(state, 23, core::TABLE_BUILDING, core::RUN_STAGE_FIELD, 1, 0, 0, 2);
    core::RecordStorePutPairReal(state, 26, 41, 1, 0, 0, 0, 1, 1, 4.5);
    core::OpenEigenModelFiles(state, 2, errors);
    auto onDisk = [&](int unit, int length, int record) {
      core::FileUnits reader;
      reader.OpenDirect(unit, dir.file(unit == 23 ? "VlkCal03.KX5" : "VlkCal06.KX5"), length, core::OpenStatus::kOld);
      return length == 2 ? double(reader.ReadShort(unit, record)) : reader.ReadReal(unit, record);
    };
    EXPECT_EQ(onDisk(26, 8, 1), 4.5);  // mode 2 wrote unit 26 back
    EXPECT_EQ(onDisk(23, 2, core::RUN_STAGE_FIELD), 0) << rest;
    // Reads through the store see the put before it reaches the file.
    EXPECT_EQ(core::RecordStoreGetShort(state, 23, core::TABLE_BUILDING, core::RUN_STAGE_FIELD, 1, 0, 0), 2);
    core::OpenEigenModelFiles(state, 1, errors);
    EXPECT_EQ(onDisk(23, 2, core::RUN_STAGE_FIELD), 2) << rest;
  }
}

// A held copy goes back to its file only where the file holds other bytes, in runs: the file
// must end up byte for byte the copy, whatever the run a change falls in, for a change the values
// compare equal across (+0 to -0), and for a file that is shorter than the copy.
TEST(ModelFiles, HeldCopyWrittenBackIsTheCopyByteForByte) {
  constexpr int64_t kRecords = 10000;  // three runs of 32 KiB reals, the last one short
  struct Case {
    const char* name;
    int64_t onFile;  // records the file holds before the write-back
    std::function<void(core::StoreCopy<double>&)> change;
  };
  const Case cases[] = {
      {"unchanged", kRecords, [](core::StoreCopy<double>&) {}},
      {"one value in the second run", kRecords, [](core::StoreCopy<double>& c) { c[5000] = 1.5; }},
      {"first and last records", kRecords,
       [](core::StoreCopy<double>& c) {
         c[0] = -2.0;
         c[kRecords - 1] = 3.0;
       }},
      {"positive zero to negative zero", kRecords, [](core::StoreCopy<double>& c) { c[9000] = -0.0; }},
      {"file shorter than the copy, zeros past its end", 3000, [](core::StoreCopy<double>&) {}},
      {"empty file", 0, [](core::StoreCopy<double>& c) { c[42] = 7.0; }},
  };
  for (const Case& k : cases) {
    testsupport::ScratchDir dir;
    CoreState state;
    coretest::InitState(state, dir.path());
    state.store.UnitSize[25 - 20] = static_cast<int32_t>(kRecords);
    ASSERT_TRUE(core::UnitIsCached(state.store, 25));
    std::vector<double> initial(static_cast<size_t>(kRecords), 0.0);
    for (int64_t r = 0; r < k.onFile && r < 2000; ++r) initial[static_cast<size_t>(r)] = 0.25 * double(r);
    const std::string path = dir.file("VlkCal05.KX5");
    {
      core::FileUnits writer;
      writer.OpenDirect(25, path, 8, core::OpenStatus::kNew);
      if (k.onFile > 0) writer.WriteRecords(25, 1, k.onFile, initial.data());
      writer.Close(25);
    }
    state.files.OpenDirect(25, path, 8, core::OpenStatus::kOld);
    state.store.copy25 = initial;
    core::PreloadUnit(state, 25);
    EXPECT_EQ(state.store.copy25, initial) << k.name;
    k.change(state.store.copy25);
    core::WriteBackUnit(state, 25);
    state.files.Close(25);

    core::FileUnits reader;
    reader.OpenDirect(25, path, 8, core::OpenStatus::kOld);
    ASSERT_EQ(reader.RecordCount(25), kRecords) << k.name;
    std::vector<double> onDisk(static_cast<size_t>(kRecords));
    reader.ReadRecords(25, 1, kRecords, onDisk.data());
    EXPECT_EQ(std::memcmp(onDisk.data(), state.store.copy25.data(), sizeof(double) * size_t(kRecords)), 0) << k.name;
  }
}

TEST(IncidenceMatrix, FloorElementsBetweenFloorsAndTheGround) {
  testsupport::ScratchDir dir;
  CoreState state;
  coretest::InitState(state, dir.path());
  core::ModelCountTables counts;
  core::HeaderImage image(state.limits);
  image.SetWord(core::HEADER_DOF_X, 1);
  image.SetWord(core::HEADER_FLOORS, 3);
  image.SetWord(core::HEADER_FLOOR_ELEMENTS, 4);
  image.SetCounts(counts = core::ModelCountTables(state.limits));
  image.DeriveItemCounts(counts);
  core::CreateModelWorkFiles(state, image, counts);
  // Element e joins floors a and b with a direction code: 1 from the ground to floor 1, 2 floor
  // 1 to floor 2, 3 (reversed) floor 3 over floor 2; element 4 has no valid code.
  const int elements[4][3] = {{0, 1, 1}, {1, 2, 2}, {3, 2, 3}, {2, 3, 7}};
  for (int e = 1; e <= 4; ++e) {
    for (int f = 1; f <= 3; ++f) {
      core::RecordStorePutShort(state, 23, core::TABLE_FLEL, f, e, 0, 0, static_cast<int16_t>(elements[e - 1][f - 1]));
    }
  }
  std::vector<double> q(200 * 200, 9.0);
  auto at = [&](int i, int j) { return q[static_cast<size_t>((i - 1) + (j - 1) * 200)]; };
  core::BuildIncidenceMatrix(state, 1, q.data());
  const double rows[4][4] = {{1, 0, 0, 0}, {-1, 1, 0, 0}, {0, -1, 1, 0}, {0, 0, 0, 0}};
  for (int i = 1; i <= 4; ++i) {
    for (int j = 1; j <= 4; ++j) EXPECT_EQ(at(i, j), rows[i - 1][j - 1]) << i << "," << j;
  }
  core::BuildIncidenceMatrix(state, 4, q.data());  // columns per element, inverted over 3 floors
  const double inverse[3][3] = {{1, 1, 1}, {0, 1, 1}, {0, 0, 1}};
  for (int i = 1; i <= 3; ++i) {
    for (int j = 1; j <= 3; ++j) EXPECT_DOUBLE_EQ(at(i, j), inverse[i - 1][j - 1]) << i << "," << j;
  }
  state.files.CloseAll();
}

}  // namespace
