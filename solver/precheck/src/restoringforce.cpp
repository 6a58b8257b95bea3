/*
 * Turns the restoring force definition an element refers to into the values its own record needs.
 * A Conversion loads the definition into a working record, converts the typed code to the one the
 * solvers run, stores the result in the element and then prepares the device behind it. Some
 * computed values also go back into the definition, and some devices raise the model's reanalysis
 * level. Refusals are written to the report and do not throw, so the remaining elements can still
 * be checked. The catalogues must have been read before.
 */
#include "precheck/restoringforce.h"

#include <cmath>
#include <string>

#include "DeviceParameters.h"
#include "definitionstore.h"
#include "devices/Device1031_1032.h"
#include "devices/Device3001.h"
#include "devices/Device3011.h"
#include "devices/Device3012.h"
#include "devices/Device3013.h"
#include "devices/Device4000.h"
#include "devices/Device5001_5002.h"
#include "devices/Device90_93.h"
#include "devices/DeviceDispatch.h"
#include "hysteresis/ModelCodes.h"
#include "platform/textfile.h"
#include "precheck/analysisdefaults.h"
#include "precheck/definitionconverters.h"
#include "solvercore/constants.h"
#include "solvercore/elementfields.h"
#include "solvercore/fileunits.h"
#include "solvercore/recordstore.h"

namespace precheck {

// The table at position i belongs to the code at position i of NUMBERED_CATALOGUE_ORDER, so tables
// must be filled in that order. A code outside the list gives null.
core::NumberedCatalogueTable* NumberedCatalogues::Find(int32_t code) {
  for (int i = 0; i < NUMBERED_CATALOGUE_COUNT; ++i)
    if (core::NUMBERED_CATALOGUE_ORDER[i] == code) return &tables[static_cast<size_t>(i)];
  return nullptr;
}

const core::NumberedCatalogueTable* NumberedCatalogues::Find(int32_t code) const {
  for (int i = 0; i < NUMBERED_CATALOGUE_COUNT; ++i)
    if (core::NUMBERED_CATALOGUE_ORDER[i] == code) return &tables[static_cast<size_t>(i)];
  return nullptr;
}

// The position of a code in CATALOGUE_READING_ORDER is also the index of its set: 217 is looked up
// as 117, and the place of 117 in the list selects the set. Null means an unlisted code or a list
// longer than the loaded sets.
const core::CatalogueTableSet* FindFamilySet(const core::DeviceCatalogueTables& tables, int32_t code) {
  // Hysteresis codes 100 apart share the set of the lower one (200-217 read 100-117).
  const int32_t reading = code >= 200 && code <= 217 ? code - 100 : code;
  int index = 0;
  for (int32_t c : core::CATALOGUE_READING_ORDER) {
    if (c == reading) return static_cast<size_t>(index) < tables.sets.size() ? &tables.sets[static_cast<size_t>(index)] : nullptr;
    ++index;
  }
  return nullptr;
}

// The level can rise but not fall, whatever the order of the elements: a stored 2 stays 2 when a
// later device asks for 1. The stored field and the options word are compared separately, so each
// keeps its own maximum.
void RaiseReanalysisLevel(core::CoreState& core, int16_t level) {
  const int16_t stored =
      core::RecordStoreGetShort(core, core::UNIT_MODEL_SHORT, core::TABLE_BUILDING, REANALYSIS_LEVEL_FIELD, 1, 1, 1);
  if (stored <= level)
    core::RecordStorePutShort(core, core::UNIT_MODEL_SHORT, core::TABLE_BUILDING, REANALYSIS_LEVEL_FIELD, 1, 1, 1,
                              level);
  // The options words are stored back over the table at the end of the run: keep them in step.
  if (core.options(REANALYSIS_LEVEL_FIELD) <= level) core.options(REANALYSIS_LEVEL_FIELD) = level;
}

namespace {

using devices::RestoringForceRecord;

// Of the devices the shear springs step 4000 and 4005 alone; codes 91 and 92 stand on springs and
// frame elements only.
bool ShearSpringsCarry(int code) {
  if (devices::DeviceElementFlag(code) != 0) return code == 4000 || code == 4005;
  return code != 91 && code != 92;
}

// Converts one definition for one element. It keeps references to the state and the catalogues, so
// it must not outlive them, and it is meant for a single Run, since the working record and the
// codes carry over from step to step.
class Conversion {
 public:
  Conversion(PreCheckState& state, int kind, int item, int sub1, int sub2, int16_t rest,
             const core::DeviceCatalogueTables& families, const NumberedCatalogues& numbered)
      : s_(state),
        c_(state.core),
        el_(state, kind, item, sub1, sub2),
        def_(state, core::TABLE_REST, rest, 1, 1),
        address_{kind, item, sub1, sub2},
        rest_(rest),
        families_(families),
        numbered_(numbered) {}

  // The order is load, convert, check the converted code, store in the element, add the skeleton,
  // initialise the device. The early refusals return code 0 and flag 0 before the definition's
  // values reach the element.
  void Run(int16_t& convertedCode, int16_t& deviceFlag) {
    // A number beyond the definitions would address another table's records.
    if (!core::RecordStoreAddressValid(c_, core::UNIT_MODEL_SHORT, core::TABLE_REST, 1, rest_, 1, 1)) {
      // The stored flag is cleared together with the two outputs, so that the element's record and
      // the caller agree that there is no device.
      Error(core::Message::kDefinitionNotFound);
      convertedCode = deviceFlag = 0;
      el_.PutS(core::DEVICE_ELEMENT_FLAG_FIELD, 0);
      return;
    }
    for (int n = 1; n <= devices::REST_INTEGER_COUNT; ++n) I(n) = def_.S(n);
    for (int n = 1; n <= devices::REST_REAL_COUNT; ++n) R(n) = def_.R(n);
    // The typed code is kept apart because the conversion may overwrite I(1), while messages and
    // catalogue lookups still need what was typed.
    input_ = I(1);
    // An element would otherwise run with no restoring force at all, and nothing would say so.
    if (input_ == 0) {
      Error(core::Message::kDefinitionWithoutCode);
      convertedCode = deviceFlag = 0;
      el_.PutS(core::DEVICE_ELEMENT_FLAG_FIELD, 0);
      return;
    }
    // A code the solvers read without a model for it would run as no device at all.
    if (const pallix::DeviceDeclaration* d = pallix::FindDeviceDeclaration(input_); d != nullptr && !d->modelled) {
      Error(core::Message::kDeviceWithoutModel, {input_});
      convertedCode = deviceFlag = 0;
      el_.PutS(core::DEVICE_ELEMENT_FLAG_FIELD, 0);
      return;
    }
    // The typed code is the starting value; branches of Convert that do not set code_ leave it in
    // force.
    code_ = input_;
    unit_ = UnitSwitch();
    // Kinds other than frame elements get 0, which makes the skeleton functions use the plain
    // spring fields.
    frameSwitch_ = el_.kind == core::TABLE_FREL ? el_.S(core::FRAME_ELEMENT_FORM) : 0;

    Convert();
    // Code 13001 passes through Convert unchanged and becomes 3001 here, so that InitialiseDevice
    // takes the 3001 branch. I(1) must change too, because it is what the loop below stores in the
    // element.
    if (input_ == 13001) I(1) = code_ = 3001;
    // A device the shear springs of a multi-shear-spring element cannot step would run there as no
    // device at all (codes 91 and 92 would stop the response program).
    // The response program steps no device on a floor or base torsion, rocking or vertical spring:
    // the spring would print no deformation and no force at every step.
    const bool stepsNoDevice = el_.kind == core::TABLE_FLTO || el_.kind == core::TABLE_BATO ||
                               el_.kind == core::TABLE_ROCK || el_.kind == core::TABLE_VERT;
    // The test needs the converted code and so follows Convert: a typed 93 has become 92 by now
    // and is refused on a shear spring. The message still names the typed code.
    if (((el_.kind == core::TABLE_MUSS || el_.kind == core::TABLE_BMSS) && !ShearSpringsCarry(code_)) ||
        (stepsNoDevice && devices::DeviceElementFlag(code_) != 0)) {
      Error(core::Message::kDeviceWithoutModel, {input_});
      convertedCode = deviceFlag = 0;
      el_.PutS(core::DEVICE_ELEMENT_FLAG_FIELD, 0);
      return;
    }

    // The element's record must be complete before InitialiseDevice, because several device checks
    // there receive the element's address and not the working record.
    for (int n = 1; n <= devices::REST_INTEGER_COUNT; ++n) el_.PutS(devices::RestIntegerField(n), I(n));
    for (int n = 1; n <= devices::REST_REAL_COUNT; ++n) el_.PutR(devices::RestRealField(n), R(n));
    // Code 10051 leaves code_ at 0, so elementSkeleton_ is what still tells which skeleton to
    // store.
    if (elementSkeleton_ == 90) Skeleton90();
    if (elementSkeleton_ == 10051) Skeleton10051();

    InitialiseDevice();

    deviceFlag = devices::DeviceElementFlag(code_);
    el_.PutS(core::DEVICE_ELEMENT_FLAG_FIELD, deviceFlag);
    convertedCode = code_;
  }

 private:
  // Integers and reals are numbered from 1 as in the definition: I(1) is array element 0 and holds
  // the code.
  int16_t& I(int n) { return r_.integers.at(static_cast<size_t>(n - 1)); }
  double& R(int n) { return r_.reals.at(static_cast<size_t>(n - 1)); }

  int UnitSwitch() {
    return core::RecordStoreGetShort(c_, core::UNIT_MODEL_SHORT, core::TABLE_BUILDING, core::OPTION_UNIT_SWITCH, 1, 1,
                                     1);
  }

  // Reports against both the element and its definition. It does not end the conversion; the
  // caller has to return where going on makes no sense.
  void Error(core::Message message, const core::MessageValues& values = {}) {
    WriteDefinitionError(s_.report, message, {el_.kind, el_.item, el_.sub1, el_.sub2}, rest_, values);
  }
  void EntryMissing(int32_t catalogue, int entry) { Error(core::Message::kCatalogueEntryNotFound, {catalogue, entry}); }
  // A device routine's refusal of the record; true when there was one.
  bool Refused(const std::string& refusal) {
    if (refusal.empty()) return false;
    Error(core::Message::kDefinitionRefused, {refusal});
    return true;
  }

  // Codes 80 and 81 run on a skeleton of one to three segments: with any other count the model
  // never runs and the spring would stay on its first slope, whatever skeleton was typed.
  void RefuseSegmentCount() {
    const int n = I(2);
    if (n < 1 || n > 3)
      Refused("復元力特性(" + std::to_string(input_) + ")の骨格の線分数 " + std::to_string(n) + " は指定できません");
  }

  // Definition write-backs: reals R(first..last) into the definition's fields from `field` on.
  void WriteBack(int field, int first, int last) {
    // R(first) lands in field itself: WriteBack(11, 1, 4) fills fields 11 to 14 from R(1) to R(4),
    // and WriteBack(11, 11, 20) keeps the numbers equal.
    for (int n = first; n <= last; ++n) def_.PutR(field + n - first, R(n));
  }
  // Layout shared by the 1100 and 1020 groups and catalogue 11121: R(1) to R(4) go to fields 11 to
  // 14, and R(11) closes up behind them in field 15.
  void WriteBackCatalogue() {
    WriteBack(11, 1, 4);
    def_.PutR(15, R(11));
  }

  // A code without a table gets the empty one, so the converters can take a reference without a
  // null test.
  const core::NumberedCatalogueTable& Numbered(int32_t code) {
    const core::NumberedCatalogueTable* t = numbered_.Find(code);
    return t != nullptr ? *t : empty_;
  }
  const core::CatalogueTableSet* Family(int32_t code) { return FindFamilySet(families_, code); }

  void Convert();
  void ConvertNumbered(CatalogueResult (*converter)(int, RestoringForceRecord&, const core::NumberedCatalogueTable&));
  void Skeleton90();
  void Skeleton10051();
  void InitialiseDevice();

  PreCheckState& s_;
  core::CoreState& c_;
  CheckedItem el_, def_;
  devices::ElementAddress address_;
  int16_t rest_;
  const core::DeviceCatalogueTables& families_;
  const NumberedCatalogues& numbered_;
  core::NumberedCatalogueTable empty_;

  // Working copy of the definition. Converters change it in place, and both the element's fields
  // and the write-backs are taken from it.
  RestoringForceRecord r_;
  // input_ is the code as typed, code_ the one handed back to the caller.
  int16_t input_ = 0, code_ = 0;
  int unit_ = 0;
  int16_t frameSwitch_ = 0;
  // Code whose skeleton goes into the element's own fields, 90 or 10051; 0 for none.
  int elementSkeleton_ = 0;
};

// Common path of the numbered catalogues: the typed code selects the table, and the converter
// leaves the resulting code in I(1).
void Conversion::ConvertNumbered(
    CatalogueResult (*converter)(int, RestoringForceRecord&, const core::NumberedCatalogueTable&)) {
  // Read before the call, because the converter works on the record itself and the message must
  // name the entry that was typed.
  const int16_t entry = I(2);
  if (converter(unit_, r_, Numbered(input_)) == CatalogueResult::kEntryMissing) EntryMissing(input_, entry);
  code_ = I(1);
}

// Converts the working record in place according to the typed code. A branch sets code_ to a fixed
// code, takes it from I(1) after the conversion, or leaves the typed one. A refusal here is
// reported but does not stop Run, which still stores the record.
void Conversion::Convert() {
  const double x = el_.R(core::ELEMENT_REST_FACTOR);
  switch (input_) {
    case 11:
      // The result runs as code 10. Besides the four reals, integer 2 is written back to the
      // definition, in field 6.
      ConvertCode11(unit_, r_);
      def_.PutS(6, I(2));
      WriteBack(11, 1, 4);
      code_ = 10;
      return;
    case 31:
      ConvertCode31(unit_, r_);
      WriteBack(11, 1, 4);
      code_ = 30;
      return;
    case 82:
      // The result runs as code 80, so the segment count is checked after the conversion, on the
      // count that code will use.
      ConvertCode82(c_, el_.kind, el_.item, el_.sub1, el_.sub2, frameSwitch_, r_);
      code_ = 80;
      RefuseSegmentCount();
      return;
    case 80:
    case 81:
      RefuseSegmentCount();
      return;
    case 90:
      // A refused record returns before elementSkeleton_ is set, so no skeleton is written to the
      // element from values that were not prepared.
      if (Refused(devices::CheckDevice90Record(r_))) return;
      devices::PrepareDevice90(r_, x);
      WriteBack(11, 11, 20);
      elementSkeleton_ = 90;
      code_ = I(1);
      return;
    case hyst::kModel96Code:
      ConvertCode96(r_);
      return;
    case 117:
    case 217:
      ConvertCode117(unit_, r_);
      return;
    case 151:
      ConvertCode151(unit_, r_);
      return;
    case 1101:
      ConvertCode1101(r_);
      WriteBackCatalogue();
      return;
    case 1102:
      ConvertCode1102(r_);
      WriteBackCatalogue();
      return;
    case 1021:
      // R(1) to R(9) go to definition fields 11 to 19 and R(11) to field 20; R(10) is not written
      // back.
      ConvertCode1021(unit_, r_);
      WriteBack(11, 1, 9);
      def_.PutR(20, R(11));
      return;
    case 1022:
      ConvertCode1022(r_);
      WriteBackCatalogue();
      return;
    case 1031:
      // When the properties cannot be evaluated, the record check supplies the text of the refusal
      // and the definition keeps its values. Otherwise R(1), R(2) and R(11) go to fields 11, 12
      // and 13. The reanalysis level is raised in both cases.
      if (!devices::ViscoelasticFractionalProperties(unit_, 0.0, 0.0, r_)) {
        Refused(devices::CheckViscoelasticFractionalRecord(r_));
      } else {
        WriteBack(11, 1, 2);
        def_.PutR(13, R(11));
      }
      code_ = I(1);
      RaiseReanalysisLevel(c_, 1);
      return;
    case 1032: {
      const core::CatalogueTableSet* set = Family(core::VED1_CATALOGUE_CODE);
      // Needed for the call alone; the state is dropped when the branch ends.
      devices::Mss1032State motion;
      const devices::Ved1Catalogue view = set != nullptr
                                              ? devices::Ved1Catalogue{set->integers.data(), set->integers.size(),
                                                                       set->values.data(), set->values.size()}
                                              : devices::Ved1Catalogue{};
      // A missing set is tested first, so the update does not run with the empty view. As with
      // code 1031, the definition is written back on success alone.
      if (set == nullptr || !devices::UpdateMssDevice(unit_, 0, 0, 0.0, 0.0, 0.0, motion, r_, view)) {
        Refused(devices::CheckMssDeviceRecord(r_));
      } else {
        WriteBack(11, 1, 2);
        def_.PutR(13, R(11));
      }
      code_ = I(1);
      RaiseReanalysisLevel(c_, 2);
      return;
    }
    case 93:
      // Runs as code 92 from here on; InitialiseDevice then sets up that device.
      devices::SetDevice92FromCode93(unit_, r_, x);
      code_ = 92;
      return;
    case 2001:
    case 2002: {
      const core::CatalogueTableSet* set = Family(input_);
      // These codes keep the catalogue entry in integer 3, where the numbered catalogues use
      // integer 2.
      const int16_t entry = I(3);
      if (set == nullptr || !ConvertVed1Code(unit_, input_, r_, *set)) EntryMissing(input_, entry);
      return;
    }
    case 3012: {
      // Raised before the check, so a refused record raises the level as well.
      RaiseReanalysisLevel(c_, 1);
      // A material type without constants would end the run inside the conversion.
      if (Refused(devices::CheckDevice3012Record(r_))) return;
      const devices::DeviceConversionRow* row = devices::FindDeviceConversion(3012);
      if (row == nullptr || row->convert == nullptr) return;
      // The conversion ends the run on a record it cannot evaluate: that is an input error here.
      const RestoringForceRecord input = r_;
      try {
        row->convert(unit_, r_, 0.0, nullptr);
      } catch (const core::FatalError& refusal) {
        r_ = input;
        Refused(refusal.what());
      }
      return;
    }
    case 10911: {
      const int16_t entry = I(2);
      if (!devices::SetDevice91FromCatalogue(unit_, r_, Numbered(10911))) EntryMissing(10911, entry);
      code_ = I(1);
      return;
    }
    case 10051: {
      const int16_t entry = I(2);
      // Two failures are told apart: an entry that is not in the catalogue, and one that is there
      // with a type the conversion does not know. For the second the entry is looked up again, so
      // that the message can show its type from integer 2.
      const CatalogueResult result = ConvertCatalogue10051(unit_, r_, Numbered(10051));
      if (result == CatalogueResult::kEntryMissing) EntryMissing(10051, entry);
      if (result == CatalogueResult::kEntryTypeUnknown) {
        const core::NumberedCatalogueTable& t = Numbered(10051);
        Error(core::Message::kCatalogueEntryType, {10051, entry, t.Integer(FindCatalogueEntry(t, entry), 2)});
      }
      WriteBack(11, 11, 20);
      elementSkeleton_ = 10051;
      // No solver code remains: the behaviour is carried by the skeleton fields that Skeleton10051
      // writes.
      code_ = 0;
      return;
    }
    case 11101:
    case 11102:
    case 11103:
    case 11104:
    case 11105:
      // The five codes differ in the table that input_ selects; converter and write-back are the
      // same.
      ConvertNumbered(&ConvertCatalogue1100);
      WriteBackCatalogue();
      return;
    case 11011:
    case 11012:
      ConvertNumbered(&ConvertCatalogue1010);
      // Same write-back layout as code 1021.
      WriteBack(11, 1, 9);
      def_.PutR(20, R(11));
      return;
    case 11021:
      ConvertNumbered(&ConvertCatalogue1020);
      WriteBackCatalogue();
      return;
    case 11121:
      ConvertNumbered(&ConvertCatalogue1120);
      WriteBackCatalogue();
      return;
    default:
      return;  // model codes and the devices set up below keep their code
  }
}

// Spreads the prepared values of code 90 over the element's own skeleton fields. With switch 0
// they go to the spring fields, with 1 to the second set of frame fields as well as the spring
// stiffnesses. With another switch just the types and the two break forces are stored.
void Conversion::Skeleton90() {
  el_.PutS(core::ELEMENT_RULE_TYPE, I(8));
  el_.PutS(core::ELEMENT_SKELETON_TYPE, I(9));
  el_.PutS(core::ELEMENT_DUCTILITY, I(10));
  if (frameSwitch_ == 0) {
    el_.PutR(core::ELEMENT_FIRST_BREAK_DEFORMATION, R(14));
    el_.PutR(core::ELEMENT_SECOND_BREAK_DEFORMATION, R(17));
    el_.PutR(core::ELEMENT_STIFFNESS_RATIOS, R(13));
    el_.PutR(core::ELEMENT_STIFFNESS_RATIOS + 1, R(16));
    el_.PutR(core::ELEMENT_INITIAL_STIFFNESS, R(11));
    el_.PutR(core::ELEMENT_SECOND_STIFFNESS, R(18));
    el_.PutR(core::ELEMENT_THIRD_STIFFNESS, R(19));
  } else if (frameSwitch_ == 1) {
    // The frame fields take a stiffness as length x K / shear modulus, the inverse of K = G x A /
    // L. With a length of 4, K of 300 and a modulus of 60 the stored value is 20. Ratios and break
    // deformations are stored unscaled.
    const double A = el_.R(core::FRAME_ELEMENT_LENGTH), B = el_.R(core::FRAME_ELEMENT_SHEAR_MODULUS);
    el_.PutR(core::FRAME_ELEMENT_SECOND_BREAK_DEFORMATIONS, R(14));
    el_.PutR(core::FRAME_ELEMENT_SECOND_BREAK_DEFORMATIONS + 1, R(17));
    el_.PutR(core::FRAME_ELEMENT_SECOND_STIFFNESS_RATIOS, R(13));
    el_.PutR(core::FRAME_ELEMENT_SECOND_STIFFNESS_RATIOS + 1, R(16));
    el_.PutR(core::FRAME_ELEMENT_SECOND_REFERENCE_STIFFNESS, A * R(11) / B);
    el_.PutR(core::FRAME_ELEMENT_SECOND_STIFFNESSES, A * R(18) / B);
    el_.PutR(core::FRAME_ELEMENT_SECOND_STIFFNESSES + 1, A * R(19) / B);
    // The shear spring's own stiffnesses, as a member without definition gets them from its
    // input: the rule runs on K1 (without it the member unloads at zero stiffness).
    el_.PutR(core::ELEMENT_INITIAL_STIFFNESS, R(11));
    el_.PutR(core::ELEMENT_SECOND_STIFFNESS, R(18));
    el_.PutR(core::ELEMENT_THIRD_STIFFNESS, R(19));
  }
  el_.PutR(core::ELEMENT_FIRST_BREAK_FORCE, R(12));
  el_.PutR(core::ELEMENT_SECOND_BREAK_FORCE, R(15));
}

// This skeleton has a single break, so the second break and the third stiffness are not written,
// and rule, skeleton type and ductility field are fixed at 1. The reals are numbered differently
// from code 90: the initial stiffness is R(12) and the break force R(14), against R(11) and R(12)
// there.
void Conversion::Skeleton10051() {
  el_.PutS(core::ELEMENT_RULE_TYPE, 1);
  el_.PutS(core::ELEMENT_SKELETON_TYPE, 1);
  el_.PutS(core::ELEMENT_DUCTILITY, 1);
  if (frameSwitch_ == 0) {
    el_.PutR(core::ELEMENT_FIRST_BREAK_DEFORMATION, R(15));
    el_.PutR(core::ELEMENT_STIFFNESS_RATIOS, R(16));
    el_.PutR(core::ELEMENT_INITIAL_STIFFNESS, R(12));
    el_.PutR(core::ELEMENT_SECOND_STIFFNESS, R(13));
  } else if (frameSwitch_ == 1) {
    // Same scaling as for code 90, length x K / shear modulus.
    const double A = el_.R(core::FRAME_ELEMENT_LENGTH), B = el_.R(core::FRAME_ELEMENT_SHEAR_MODULUS);
    el_.PutR(core::FRAME_ELEMENT_SECOND_BREAK_DEFORMATIONS, R(15));
    el_.PutR(core::FRAME_ELEMENT_SECOND_STIFFNESS_RATIOS, R(16));
    el_.PutR(core::FRAME_ELEMENT_SECOND_REFERENCE_STIFFNESS, A * R(12) / B);
    el_.PutR(core::FRAME_ELEMENT_SECOND_STIFFNESSES, A * R(13) / B);
    // The shear spring's own stiffnesses, as for code 90.
    el_.PutR(core::ELEMENT_INITIAL_STIFFNESS, R(12));
    el_.PutR(core::ELEMENT_SECOND_STIFFNESS, R(13));
  }
  el_.PutR(core::ELEMENT_FIRST_BREAK_FORCE, R(14));
}

// Prepares the device for the converted code, working on the element's stored record through its
// address. A refused record is reported and its initialisation skipped, yet Run still returns the
// code and its flag; the error in the report marks the model. Codes without a branch need no
// preparation here.
void Conversion::InitialiseDevice() {
  const devices::ElementAddress& e = address_;
  switch (code_) {
    case 91:
      // This check reads the working record, while those of 3001, 3011, 3013, 5001 and 5002 read
      // the stored element.
      if (!Refused(devices::CheckDevice91Record(r_))) devices::InitDevice91(c_, e, devices::DEVICE_INIT_PRECHECK);
      return;
    case 92:
      devices::InitDevice92(c_, e, devices::DEVICE_INIT_PRECHECK);
      return;
    case 3001: {
      // The entry is kept for the message before the catalogue routine gets the record to change.
      const int16_t entry = I(2);
      if (!devices::SetDevice3001FromCatalogue(r_, Numbered(13001))) EntryMissing(13001, entry);
      for (int n = 1; n <= devices::REST_REAL_COUNT; ++n) el_.PutR(n, R(n));
      // The catalogue routine receives the whole record, so the code is tested again; a record
      // that no longer carries 3001 is not initialised.
      if (I(1) != 3001) return;
      if (!Refused(devices::CheckDevice3001Record(c_, e)))
        devices::InitDevice3001(c_, e, unit_, devices::DEVICE_INIT_PRECHECK);
      return;
    }
    case 3011:
      if (!Refused(devices::CheckDevice3011Record(c_, e)))
        devices::InitDevice3011(c_, e, unit_, devices::DEVICE_INIT_PRECHECK);
      return;
    case 3013:
      // The level is raised after this whether or not the record was refused.
      if (!Refused(devices::CheckDevice3013Record(c_, e)))
        devices::InitDevice3013(c_, e, unit_, devices::DEVICE_INIT_PRECHECK);
      RaiseReanalysisLevel(c_, 1);
      return;
    case 4000:
      devices::InitDevice4000(c_, e, devices::DEVICE_INIT_PRECHECK, 0.0);
      RaiseReanalysisLevel(c_, 1);
      return;
    case 4005:
      devices::InitDevice4005(c_, e, devices::DEVICE_INIT_PRECHECK, 0.0);
      RaiseReanalysisLevel(c_, 1);
      return;
    case 5001:
      // The record is checked, then prepared, then initialised. Code 5002 below has the first two
      // steps alone and raises the reanalysis level in addition.
      if (!Refused(devices::CheckDevice5001Record(c_, e))) {
        devices::PrepareDevice5001(c_, e);
        devices::InitDevice5001(c_, e, devices::DEVICE_INIT_PRECHECK, 0.0);
      }
      return;
    case 5002:
      if (!Refused(devices::CheckDevice5002Record(c_, e))) devices::PrepareDevice5002(c_, e);
      RaiseReanalysisLevel(c_, 1);
      return;
    default:
      return;
  }
}

}  // namespace

// Runs one conversion on a temporary object. Both outputs are set on every normal return, to 0
// when the definition was refused early.
void ApplyRestoringForceDefinition(PreCheckState& state, int kind, int item, int sub1, int sub2, int16_t restNumber,
                                   const core::DeviceCatalogueTables& families, const NumberedCatalogues& numbered,
                                   int16_t& convertedCode, int16_t& deviceFlag) {
  Conversion(state, kind, item, sub1, sub2, restNumber, families, numbered).Run(convertedCode, deviceFlag);
}

}  // namespace precheck
