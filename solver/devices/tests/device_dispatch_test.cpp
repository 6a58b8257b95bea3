/*
 * Checks the table that maps a device code and a calling stage to an action and a routine.
 * SelectDeviceEntry gives the entry, DeviceEntryBuilt and RequireDeviceRoutine decide whether it
 * can run, and the Run functions carry it out or throw core::FatalError. Conversions have a table
 * of their own, keyed by the input code, and further rules say which element kinds a code may sit
 * on. The tests need no model files: they use default-constructed states and watch that refused or
 * empty calls leave the caller's values alone.
 */
#include "devices/DeviceDispatch.h"

#include <gtest/gtest.h>

#include <string>

#include "solvercore/fileunits.h"

namespace {

using devices::DeviceAction;
using devices::DeviceCaller;

constexpr DeviceCaller kSetup = DeviceCaller::kPrecheckSetup;
constexpr DeviceCaller kInit = DeviceCaller::kWaveInit;
constexpr DeviceCaller kAsm = DeviceCaller::kAssemblyStiffness;
constexpr DeviceCaller kFreq = DeviceCaller::kFrequencyStiffness;
constexpr DeviceCaller kStep = DeviceCaller::kStep;

TEST(DeviceDispatch, EveryCodeAndCallerSelectsItsRoutine) {
  struct Case {
    int code;
    DeviceCaller caller;
    DeviceAction action;
    const char* routine;
  };
  // One code can change action from stage to stage. For 1032 the initialisation and frequency
  // stages run a family routine, the assembly stage is not listed here, and the step combines the
  // family routine with the kernels. Codes such as 0, 90, 3000 and 3014 must come back as kNone
  // rather than fail.
  const Case cases[] = {
      {91, kSetup, DeviceAction::kFamilyRoutine, "InitDevice91"},
      {91, kInit, DeviceAction::kFamilyRoutine, "InitDevice91"},
      {91, kAsm, DeviceAction::kElementStiffness, ""},
      {91, kFreq, DeviceAction::kNone, ""},
      {91, kStep, DeviceAction::kFamilyRoutine, "UpdateDevice91"},
      {92, kStep, DeviceAction::kFamilyRoutine, "UpdateDevice92"},
      {300, kSetup, DeviceAction::kFamilyRoutine, "PrepareDevice300"},
      {301, kStep, DeviceAction::kFamilyRoutine, "UpdateDevice300"},
      {305, kSetup, DeviceAction::kFamilyRoutine, "ExpandDevice300Springs"},
      {305, kInit, DeviceAction::kFamilyRoutine, "InitDevice300"},
      {305, kStep, DeviceAction::kNone, ""},
      {1031, kSetup, DeviceAction::kNone, ""},
      {1031, kInit, DeviceAction::kSpringStateReset, "InitSpringState"},
      {1031, kAsm, DeviceAction::kMultiShearKernels, ""},
      {1031, kFreq, DeviceAction::kFamilyRoutine, "ViscoelasticFractionalProperties"},
      {1031, kStep, DeviceAction::kFamilyThenKernels, "ViscoelasticFractionalProperties"},
      {1032, kInit, DeviceAction::kFamilyRoutine, "InitDevice1032"},
      {1032, kFreq, DeviceAction::kFamilyRoutine, "UpdateMssDevice"},
      {1032, kStep, DeviceAction::kFamilyThenKernels, "UpdateMssDevice"},
      {1035, kInit, DeviceAction::kSpringStateReset, "InitSpringState"},
      {1035, kStep, DeviceAction::kMultiShearKernels, ""},
      {1135, kFreq, DeviceAction::kNone, ""},
      {1005, kAsm, DeviceAction::kMultiShearKernels, ""},
      {1005, kStep, DeviceAction::kNone, ""},
      {2050, kAsm, DeviceAction::kMultiShearKernels, ""},
      {3001, kSetup, DeviceAction::kFamilyRoutine, "InitDevice3001"},
      {3001, kAsm, DeviceAction::kFamilyRoutine, "Device3001Stiffness"},
      {3001, kFreq, DeviceAction::kNone, ""},
      {3011, kAsm, DeviceAction::kFamilyRoutine, "Device3011Stiffness"},
      {3012, kSetup, DeviceAction::kNone, ""},
      {3012, kFreq, DeviceAction::kFamilyRoutine, "Device3012FrequencyStiffness"},
      {3013, kFreq, DeviceAction::kFamilyRoutine, "Device3013FrequencyStiffness"},
      {3013, kStep, DeviceAction::kFamilyRoutine, "UpdateDevice3013"},
      {4000, kAsm, DeviceAction::kStoredStiffness, ""},
      {4000, kFreq, DeviceAction::kStoredStiffness, ""},
      {4000, kSetup, DeviceAction::kFamilyRoutine, "ExpandDevice4000Springs"},
      {4005, kStep, DeviceAction::kFamilyRoutine, "UpdateDevice4005"},
      {4007, kAsm, DeviceAction::kStoredStiffness, ""},
      {4007, kFreq, DeviceAction::kStoredStiffness, ""},
      {4007, kStep, DeviceAction::kNone, ""},
      {4010, kAsm, DeviceAction::kNone, ""},
      {5001, kAsm, DeviceAction::kStoredStiffness, ""},
      {5001, kFreq, DeviceAction::kNone, ""},
      {5002, kAsm, DeviceAction::kFamilyThenStored, "InitDevice5002"},
      {5002, kFreq, DeviceAction::kFamilyRoutine, "Device5002FrequencyStiffness"},
      {0, kStep, DeviceAction::kNone, ""},
      {90, kInit, DeviceAction::kNone, ""},
      {3000, kAsm, DeviceAction::kNone, ""},
      {3014, kFreq, DeviceAction::kNone, ""},
  };
  for (const Case& c : cases) {
    const devices::DeviceEntry& e = devices::SelectDeviceEntry(c.caller, c.code);
    EXPECT_EQ(e.action, c.action) << c.code << " " << devices::DeviceCallerName(c.caller);
    // The name is looked for as a substring, so the table's text may hold more than the routine
    // name.
    EXPECT_NE(std::string(e.routine).find(c.routine), std::string::npos)
        << c.code << " " << devices::DeviceCallerName(c.caller) << ": " << e.routine;
  }
}

TEST(DeviceDispatch, RowsDoNotHideOneAnother) {
  // Every row must be reachable: its first code selects it.
  for (int i = 0; i < devices::DeviceCodeRowCount(); ++i) {
    const devices::DeviceCodeRow& row = devices::DeviceCodeRowAt(i);
    EXPECT_LE(row.first, row.last);
    // Addresses are compared, not contents: if a different row also covered this code and were
    // found instead, the check would fail even when both rows held the same values.
    EXPECT_EQ(devices::FindDeviceCodeRow(row.first), &row) << row.first;
  }
}

TEST(DeviceDispatch, FamiliesNotBuiltAreRefusedByName) {
  try {
    devices::RequireDeviceRoutine(kSetup, 300);
    // Without this line a call that returned normally would skip the catch block and the test
    // would pass.
    ADD_FAILURE() << "300 was not refused";
  } catch (const core::FatalError& e) {
    const std::string text = e.what();
    EXPECT_NE(text.find("300"), std::string::npos) << text;
    EXPECT_NE(text.find("PrepareDevice300"), std::string::npos) << text;
  }
  core::CoreState state;
  // The run function must refuse the code in the same way as the explicit check above.
  EXPECT_THROW(devices::RunDeviceSetup(state, {core::TABLE_SWAY, 1, 1, 0}, 300), core::FatalError);
  // Code 1032's frequency routine evaluates the VED1 catalogue: without it the call is refused.
  double k = 1.5, c = 2.5;
  try {
    devices::RunDeviceStiffness(kFreq, state, {core::TABLE_SWAY, 1, 1, 0}, 1032, 0, 6.0, k, c);
    ADD_FAILURE() << "1032 without its catalogue was not refused";
  } catch (const core::FatalError& e) {
    EXPECT_NE(std::string(e.what()).find("VED1"), std::string::npos) << e.what();
  }
  // A refused call must not leave a half-written result, so k still holds its starting 1.5.
  EXPECT_EQ(k, 1.5);
}

// The element update's multi-shear path runs 1031 and 1032 and then the kernels itself; the
// table names them but neither refuses nor runs anything for the step.
TEST(DeviceDispatch, ViscoelasticStepsBelongToTheElementUpdate) {
  core::CoreState state;
  devices::DeviceStepArgs args;  // no hysteresis words: nothing may be touched
  for (int code : {1031, 1032}) {
    // Both entries are kFamilyThenKernels, yet they count as built for the step, because the
    // element update does the work and the table has nothing to call.
    EXPECT_TRUE(devices::DeviceEntryBuilt(kStep, devices::SelectDeviceEntry(kStep, code))) << code;
    EXPECT_NO_THROW(devices::RequireDeviceRoutine(kStep, code)) << code;
    EXPECT_NO_THROW(devices::RunDeviceStep(state, {core::TABLE_SWAY, 1, 1, 0}, code, args)) << code;
  }
}

// Gives the entry below a non-null setup pointer; only its presence matters, since the test never
// runs the entry.
void NoSetup(core::CoreState&, const devices::ElementAddress&) {}

TEST(DeviceDispatch, AnEntryIsBuiltOnlyWithTheRoutineOfItsCaller) {
  // The entry starts with a routine name but no function, and a name alone does not make it built.
  // Setting setup satisfies the setup stage only; assembly and step still find nothing of their
  // own. A stored-stiffness entry needs no function at all.
  devices::DeviceEntry e{DeviceAction::kFamilyRoutine, "InitDevice91"};
  EXPECT_FALSE(devices::DeviceEntryBuilt(kSetup, e));
  e.setup = NoSetup;
  EXPECT_TRUE(devices::DeviceEntryBuilt(kSetup, e));
  EXPECT_FALSE(devices::DeviceEntryBuilt(kAsm, e));
  EXPECT_FALSE(devices::DeviceEntryBuilt(kStep, e));
  EXPECT_TRUE(devices::DeviceEntryBuilt(kStep, devices::DeviceEntry{DeviceAction::kStoredStiffness, "stored"}));
}

TEST(DeviceDispatch, CodesWithoutFamilyRoutineRunNothing) {
  core::CoreState state;
  // Recognisable starting values: any write by the stiffness calls below would show in the checks
  // at the end.
  double k = 1.5, r = 2.5;
  // No row, a core rule and an empty column: nothing is refused and nothing changes.
  for (int code : {0, 95, 4007, 1035}) {
    EXPECT_NO_THROW(devices::RunDeviceStiffness(kAsm, state, {core::TABLE_SWAY, 1, 1, 0}, code, 1, 0.01, k, r));
    EXPECT_NO_THROW(devices::RunDeviceWaveInit(state, {core::TABLE_SWAY, 1, 1, 0}, code, 0.0));
  }
  EXPECT_EQ(k, 1.5);
  EXPECT_EQ(r, 2.5);
}

TEST(DeviceDispatch, ConversionsAreKeyedByTheInputCode) {
  struct Case {
    int source, result;
    const char* routine;
    bool built;
  };
  // The result code may differ from the key: 93 becomes 92, 10911 becomes 91 and 13001 becomes
  // 3001, while 3012, 1031 and 1032 keep their own code. The row for 1032 exists but is not built,
  // so requiring it throws.
  const Case cases[] = {{90, 0, "PrepareDevice90", true},
                        {93, 92, "SetDevice92FromCode93", true},
                        {10911, 91, "SetDevice91FromCatalogue", true},
                        {13001, 3001, "SetDevice3001FromCatalogue", true},
                        {3012, 3012, "PrepareDevice3012", true},
                        {1031, 1031, "ViscoelasticFractionalProperties", true},
                        {1032, 1032, "UpdateMssDevice", false}};
  for (const Case& c : cases) {
    const devices::DeviceConversionRow* row = devices::FindDeviceConversion(c.source);
    // ASSERT ends the test here on a missing row; EXPECT would go on and dereference the null
    // pointer.
    ASSERT_NE(row, nullptr) << c.source;
    EXPECT_EQ(row->resultCode, c.result);
    EXPECT_STREQ(row->routine, c.routine);
    if (c.built) {
      EXPECT_NO_THROW(devices::RequireDeviceConversion(c.source)) << c.source;
    } else {
      EXPECT_THROW(devices::RequireDeviceConversion(c.source), core::FatalError) << c.source;
    }
  }
  EXPECT_EQ(devices::FindDeviceConversion(92), nullptr);
  // Having no row means that there is nothing to convert, which is accepted and not treated as an
  // error.
  EXPECT_NO_THROW(devices::RequireDeviceConversion(92));
}

TEST(DeviceDispatch, CodesSitOnTheirKindsOnly) {
  using namespace core;
  // clang-format off
  struct Case { int code, kind; bool allowed; };
  // Permission depends on the pair, not on the code alone: 91 may sit on TABLE_SWAY but not on
  // TABLE_MUSS, and 5002 on TABLE_FREL but not on TABLE_SWAY.
  const Case cases[] = {
      {91, TABLE_SWAY, true},       {91, TABLE_MUSS, false},      {92, TABLE_VERT, true},
      {300, TABLE_MUSS, true},      {300, TABLE_BMSS_SPRING, true}, {300, TABLE_FREL, true},
      {3001, TABLE_FREL, true},     {3001, TABLE_MUSS_SPRING, false}, {5001, TABLE_BATO, true},
      {5001, TABLE_FLTO, false},    {5002, TABLE_FREL, true},     {5002, TABLE_SWAY, false},
      {4000, TABLE_MUSS, true},     {4005, TABLE_BMSS_SPRING, true}, {4000, TABLE_FLOR, false},
  };
  // clang-format on
  for (const Case& c : cases)
    EXPECT_EQ(devices::DeviceCodeAllowedOnKind(c.code, c.kind), c.allowed) << c.code << " on " << c.kind;
  // Only this combination is turned down. Each of the next three lines changes one argument, the
  // code, the last number or the kind, and that is enough to make the initialisation apply.
  EXPECT_FALSE(devices::DeviceWaveInitApplies(3001, TABLE_FREL, 1));
  EXPECT_TRUE(devices::DeviceWaveInitApplies(1032, TABLE_FREL, 1));
  EXPECT_TRUE(devices::DeviceWaveInitApplies(3001, TABLE_FREL, 0));
  EXPECT_TRUE(devices::DeviceWaveInitApplies(3001, TABLE_SWAY, 1));
}

}  // namespace
