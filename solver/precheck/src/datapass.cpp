/*
 * Runs the data pass over the input: it supplies the keyword table with its section codes, hands
 * each line to the model or the control parser by that code, and afterwards checks what no single
 * line can show. The parsers leave their findings in the shared state, which is cleared before the
 * pass and read by the three checks after it. The checks also use the analysis options and the
 * degree-of-freedom counts, so both must be settled before this pass.
 */
#include "precheck/datapass.h"

#include <algorithm>

#include "precheck/controlsections.h"
#include "precheck/inputlines.h"
#include "precheck/report.h"
#include "solvercore/constants.h"
#include "solvercore/recordstore.h"

namespace precheck {

namespace {

// clang-format off
constexpr Keyword kDataKeywords[] = {
    // Titles and names.
    {"*Titl", 101}, {"*FlorName", 102}, {"*FlElName", 103}, {"*FramName", 104}, {"*FrElName", 105},
    {"*SwayName", 106}, {"*RockName", 107}, {"*VertName", 108}, {"*MuSSName", 109}, {"*BMSSName", 110},
    {"*FlToName", 111}, {"*BaToName", 112}, {"*RestName", 113}, {"*GropName", 114}, {"*CaseName", 115},
    // Given matrices.
    {"*MassMatr", 121}, {"*DampMatr", 122}, {"*StifMatr", 123}, {"*FrStMatr", 124}, {"*FrDmMatr", 125},
    // Model data.
    {"*FramRank", 141},
    {"*FlElData", 151}, {"*FrMaData", 152}, {"*FrElData", 153}, {"*MuSSData", 154}, {"*PanlData", 155},
    {"*GridLeng", 161}, {"*FlorHeig", 166},
    {"*FlorCord", 171}, {"*BaseCord", 172}, {"*PanlCord", 173}, {"*FlMoCord", 174}, {"*BaMoCord", 175},
    {"*FlPoCord", 176}, {"*FrMaCord", 181}, {"*FrBaCord", 182}, {"*SwayCord", 183}, {"*RockCord", 184},
    {"*VertCord", 185}, {"*MuSSCord", 186}, {"*BMSSCord", 187},
    {"*FlorWeig", 201}, {"*BaseWeig", 202}, {"*PanlWeig", 203}, {"*FlElWeig", 206},
    {"*FramModl", 221}, {"*FrElModl", 222},
    // Element properties by family.
    {"*FrElRest", 231}, {"*SwayRest", 232}, {"*RockRest", 233}, {"*VertRest", 234}, {"*MuSSRest", 235},
    {"*BMSSRest", 236}, {"*FlToRest", 237}, {"*BaToRest", 238},
    {"*FrElType", 241}, {"*SwayType", 242}, {"*RockType", 243}, {"*VertType", 244}, {"*MuSSType", 245},
    {"*BMSSType", 246}, {"*FlToType", 247}, {"*BaToType", 248},
    {"*FrElStif", 261}, {"*SwayStif", 262}, {"*RockStif", 263}, {"*VertStif", 264}, {"*MuSSStif", 265},
    {"*BMSSStif", 266}, {"*FlToStif", 267}, {"*BaToStif", 268}, {"*FrEBStif", 269}, {"*FrESStif", 270},
    {"*FrElEnlr1", 281}, {"*SwayEnlr1", 282}, {"*RockEnlr1", 283}, {"*VertEnlr1", 284}, {"*MuSSEnlr1", 285},
    {"*BMSSEnlr1", 286}, {"*FlToEnlr1", 287}, {"*BaToEnlr1", 288}, {"*FrEBEnlr1", 289}, {"*FrESEnlr1", 290},
    {"*FrElYild", 301}, {"*SwayYild", 302}, {"*RockYild", 303}, {"*VertYild", 304}, {"*MuSSYild", 305},
    {"*BMSSYild", 306}, {"*FlToYild", 307}, {"*BaToYild", 308},
    {"*FrElEnlr2", 321}, {"*SwayEnlr2", 322}, {"*RockEnlr2", 323}, {"*VertEnlr2", 324}, {"*MuSSEnlr2", 325},
    {"*BMSSEnlr2", 326}, {"*FlToEnlr2", 327}, {"*BaToEnlr2", 328},
    {"*FrElDisp", 341}, {"*SwayDisp", 342}, {"*RockDisp", 343}, {"*VertDisp", 344}, {"*MuSSDisp", 345},
    {"*BMSSDisp", 346}, {"*FlToDisp", 347}, {"*BaToDisp", 348}, {"*FrESDisp", 349},
    {"*FrElPlas", 361}, {"*SwayPlas", 362}, {"*RockPlas", 363}, {"*VertPlas", 364}, {"*MuSSPlas", 365},
    {"*BMSSPlas", 366}, {"*FlToPlas", 367}, {"*BaToPlas", 368}, {"*FrESPlas", 369},
    {"*RestData", 381},
    {"*FrElInDi", 401}, {"*SwayInDi", 402}, {"*RockInDi", 403}, {"*VertInDi", 404}, {"*MuSSInDi", 405},
    {"*BMSSInDi", 406}, {"*FlToInDi", 407}, {"*BaToInDi", 408}, {"*FrESInDi", 409},
    // Damping.
    {"*ModeDamp1", 421}, {"*MatrDamp2", 426}, {"*FlorDamp3", 431}, {"*BaseDamp3", 432},
    {"*FrElDamp4", 441}, {"*SwayDamp4", 442}, {"*RockDamp4", 443}, {"*VertDamp4", 444}, {"*MuSSDamp4", 445},
    {"*BMSSDamp4", 446}, {"*FlToDamp4", 447}, {"*BaToDamp4", 448},
    {"*FrElDamp5", 461}, {"*SwayDamp5", 462}, {"*RockDamp5", 463}, {"*VertDamp5", 464}, {"*MuSSDamp5", 465},
    {"*BMSSDamp5", 466}, {"*FlToDamp5", 467}, {"*BaToDamp5", 468}, {"*FrEBDamp5", 469}, {"*FrESDamp5", 470},
    {"*BaseDamp6", 481}, {"*BaseDamp7", 491},
    // Control and run sections.
    {"*FrElDuct", 501}, {"*SwayDuct", 502}, {"*RockDuct", 503}, {"*VertDuct", 504}, {"*MuSSDuct", 505},
    {"*BMSSDuct", 506}, {"*FlToDuct", 507}, {"*BaToDuct", 508}, {"*FrESDuct", 509},
    {"*AcclEnlr", 521}, {"*AcclAngl", 522}, {"*WaveData", 523}, {"*WaveTime", 524}, {"*CaseWave", 525},
    {"*SeisData", 531},
    {"*DataWrit2", 541}, {"*DataWrit4", 542}, {"*DataWrit8", 543}, {"*MatrWrit8", 544},
    {"*FrElInFo", 561}, {"*SwayInFo", 562}, {"*RockInFo", 563}, {"*VertInFo", 564}, {"*MuSSInFo", 565},
    {"*BMSSInFo", 566}, {"*FlToInFo", 567}, {"*BaToInFo", 568},
    {"*FrElVkFa", 581}, {"*SwayVkFa", 582}, {"*RockVkFa", 583}, {"*VertVkFa", 584}, {"*MuSSVkFa", 585},
    {"*BMSSVkFa", 586}, {"*FlToVkFa", 587}, {"*BaToVkFa", 588},
    {"*FrElPDlt", 601}, {"*SwayPDlt", 602}, {"*MuSSPDlt", 605}, {"*BMSSPDlt", 606},
};
// clang-format on

}  // namespace

std::span<const Keyword> DataKeywords() { return kDataKeywords; }

void ReadDataSections(PreCheckState& state) {
  // The parsers append to these lists or set marks in them, so anything left from an earlier run
  // would count as typed in this one.
  state.wavesNamed.clear();
  state.caseWaves.clear();
  state.givenMatrices = {};
  state.modeRatioLine = PreCheckState::SizeLine{};
  state.modeRatiosTyped.clear();
  ReadInputPass(state.core, DataKeywords(), [&](PassPosition& pos, const std::string& line) {
    // The section codes are split by one limit: a new keyword goes to the model or the control
    // parser purely by the number it gets in the table.
    if (pos.sectionCode <= LAST_MODEL_SECTION_CODE) {
      ParseModelSection(state, pos, line);
    } else {
      ParseControlSection(state, pos, line);
    }
  });
  // These wait for the end of the pass because the lines they compare may come in either order,
  // for example a case line ahead of the line that names its wave.
  CheckCaseWaves(state);
  CheckGivenMatrices(state);
  CheckModeDampingRatios(state);
}

// A matrix is demanded only where its source option is 1. It must then have been written, and if
// it came from its own section its order must equal that of the whole structure: a matrix of order
// 12 for a structure of order 15 is reported at its line.
void CheckGivenMatrices(PreCheckState& state) {
  // The field is the matrix's number in the store and the index into givenMatrices. Stiffness is 2
  // and damping 3, which differs from the order of the rows here.
  const struct {
    int word, field;
    const char* keyword;
  } matrices[] = {{core::OPTION_MASS_SOURCE, 1, "*MassMatr"},
                  {core::OPTION_DAMPING_SOURCE, 3, "*DampMatr"},
                  {core::OPTION_STIFFNESS_SOURCE, 2, "*StifMatr"}};
  for (const auto& m : matrices) {
    if (state.core.options(m.word) != 1) continue;
    // Elements written one by one through *MatrWrit8 set only the written mark. Such a matrix has
    // no line number and no order to compare, so the size test below passes it by.
    const PreCheckState::GivenMatrix& given = state.givenMatrices[size_t(m.field)];
    if (!given.written)
      WriteErrorLine(state.report, 0, core::Message::kMissingSection, KeywordField(m.keyword));
    else if (given.lineNumber > 0 && given.order != state.core.dofs.wholeOrder)
      WriteErrorLine(state.report, given.lineNumber, core::Message::kValueOutOfRange, given.keywordField);
  }
}

// Reports an error when none of the modes that the damping type uses has a ratio. A single ratio
// is enough to pass, whether typed in this run or found nonzero in the store.
void CheckModeDampingRatios(PreCheckState& state) {
  const core::AnalysisOptions& w = state.core.options;
  // Ratios matter only when the damping matrix is built; with another source there is nothing to
  // check.
  if (w(core::OPTION_DAMPING_SOURCE) != 0) return;
  // The modes whose ratios the damping type takes: mass- and stiffness-proportional the first,
  // Rayleigh the first two, modal every mode of the damping's eigen analysis (that of the whole
  // structure when the base is damped through its elements).
  const core::DofGroups& dofs = state.core.dofs;
  // The eigen analysis covers the whole structure only if the base has degrees of freedom of its
  // own and its damping type is 1. Otherwise the modes are those of the superstructure.
  const bool whole = dofs.baseOrder >= 1 && w(core::OPTION_BASE_DAMPING_TYPE) == 1;
  int used = 0;
  switch (w(core::OPTION_DAMPING_TYPE)) {
    case 1:
    case 2: used = 1; break;
    case 3: used = 2; break;
    case 11: used = whole ? dofs.wholeOrder : dofs.superstructureOrder; break;
    default: return;
  }
  // Capped at the size of the mode table so that the loop does not read past it: Rayleigh damping
  // asks for two modes, but with a table of one only that one is looked at.
  used = std::min<int>(used, state.core.store.TableItemCounts[core::TABLE_MODE]);
  for (int mode = 1; mode <= used; ++mode) {
    // A typed ratio counts even if it is 0. The store alone could not tell an intended zero from a
    // mode that was never given.
    if (state.modeRatiosTyped.count(mode) != 0) return;
    if (core::RecordStoreGetReal(state.core, core::UNIT_MODEL_REAL, core::TABLE_MODE, 1, mode, 1, 1) != 0.0) return;
  }
  // Line number 0 means there was no *ModeDamp1 line, so the section is reported as missing.
  // Otherwise the error points at the last such line.
  const PreCheckState::SizeLine& last = state.modeRatioLine;
  if (last.lineNumber == 0)
    WriteErrorLine(state.report, 0, core::Message::kMissingSection, KeywordField("*ModeDamp1"));
  else
    WriteErrorLine(state.report, last.lineNumber, core::Message::kValueOutOfRange, last.keywordField);
}

}  // namespace precheck
