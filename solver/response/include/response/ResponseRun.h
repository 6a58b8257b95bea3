#pragma once
// Everything one run of the response program works on, sized once at set-up: nothing is
// allocated during the analysis cases.

#include <cstdint>
#include <string>
#include <vector>

#include "devices/DeviceHistoryStore.h"
#include "devicestiffness/FrequencyStiffness.h"
#include "hysteresis/ElementUpdate.h"
#include "hysteresis/RootSearch.h"
#include "integration/ElementForces.h"
#include "integration/GroundMotion.h"
#include "integration/TimeIntegration.h"
#include "integration/WaveInit.h"
#include "linalg/EigenAnalysis.h"
#include "solvercore/catalogue.h"
#include "solvercore/elementhistoryfile.h"
#include "solvercore/factortables.h"
#include "solvercore/resultfiles.h"
#include "solvercore/state.h"
#include "solvercore/zeroedmemory.h"
#include "structure/StiffnessAssembly.h"

namespace response {

using Vector = std::vector<double>;
// Square work arrays sized by the limits: memory only where the model's order reaches.
using Matrix = core::ZeroedVector<double>;

struct ResponseRun {
  explicit ResponseRun(core::CoreState& s);

  core::CoreState& state;
  int ld;  // leading dimension of the structure matrices
  core::ModelCountTables counts;
  int16_t errorCount = 0;

  // structure matrices and their work space; Ce the element-wise damping terms, kept apart from
  // C, which is completed from them
  Matrix M, C, Ce, K, K0, Kf, Kp, Cd, Phi, PhiD, S, P, Q, W;
  // where the nonzero entries of the matrices the step multiplies lie, worked out at each rebuild
  core::ColumnSpans spansM, spansC, spansK, spansKp, spansCd, spansS, spansP, spansQ;
  dynamics::StepMatrixSpans stepSpans;
  // the Newmark effective matrix as band factors, where its band pays (S then keeps the matrix)
  dynamics::EffectiveBand band;
  Vector lambda, omega, lambdaD, omegaD, zeta;
  Vector mStar, cStar, kStar, sStar, betaX, betaY, betaR;
  Vector baseMass, baseStiffness, baseDamping, basePDelta, baseDevice, T5;
  Matrix massT, floorWork, frameLateral, frameFull, frameWork;
  Vector incidence, floorElements;

  // The ten response vectors the element update reads (V1..V10) live in one place, so that the
  // update and the output see the step's values without copies.
  hyst::ResponseVectors vectors;
  Vector &absAcc = vectors.V(1), &relA = vectors.V(2), &relV = vectors.V(3), &relX = vectors.V(4);
  Vector &a = vectors.V(5), &v = vectors.V(6), &x = vectors.V(7), &da = vectors.V(8), &dv = vectors.V(9),
         &dx = vectors.V(10);
  Vector Fd, Fs, Fp, g, g1;
  Vector D2, D3, D4, floorEnergy, work1, work2, work3;
  Vector stepWork[8];
  dynamics::StepWork step;

  dynamics::GroundMotionCase wave;
  dynamics::FitWork fit;
  dynamics::WaveResetData reset;
  core::RebuildFlagSets flags;
  dynamics::EnergySums energy;
  dynamics::FrameForceWork frameForces;
  core::SpringAssemblyWork springWork;
  dynamics::FrequencyStiffnessWork frequencyWork;
  core::EigenWorkspace eigenWork;
  core::EigenDriverState driver;
  core::DeviceCatalogueTables catalogues;
  core::FactorTable factors;
  core::DependenceTable dependence;

  // the element update: flags it raises, its work files and the history devices' store
  hyst::YieldFlagTables yieldFlags;
  core::ElementHistoryFile elementHistory;
  hyst::RootSearchReport searches;
  devices::DeviceHistoryArrays deviceHistory;
  hyst::ElementUpdateWork elementWork;
  // the step's history values, gathered before they go to the history files
  core::TimeHistoryStepImage historyImage;

  double dt = 0.0;
  int32_t stepNumber = 0;
  double omega1 = 0.0;

  // What the case's steps told of the step scheme: the steps in which an element passed two
  // branch changes or more, with the first of them, and the largest unbalance between the
  // elements' forces and the integrator's restoring force that a rebuild found, as a share of the
  // largest storey shear up to then.
  struct CaseWatch {
    int64_t multipleSteps = 0;
    hyst::ElementAddress firstMultiple{};
    int32_t firstMultipleStep = 0, firstMultipleTime = 0;
    std::vector<double> peakShear;  // per floor freedom of groups 1 and 2: the largest |storey shear|
    double largestUnbalance = 0.0;  // as a share of the storey's largest shear
    int64_t unbalancedRebuilds = 0;
    // The energy balance of the steps, each term summed over the displacement increments with
    // the forces of both ends of a step: the work of the ground and of the damping forces, and
    // the largest of what the balance left over and of the work put in, up to then.
    double inputWork = 0.0, dampingWork = 0.0, largestResidual = 0.0, largestInput = 0.0;
    // The first spring of a slip rule (6, or 13 on a yielding skeleton) when the case's step is
    // longer than those rules converge at, and the rebuilds after the first step.
    bool slipSpring = false;
    hyst::ElementAddress firstSlipSpring{};
    int64_t rebuilds = 0;
  } watch;
  Vector restoringBefore;                               // the restoring force the integrator carried into a rebuild
  Vector xBefore, gBefore, dampingBefore, balanceWork;  // the previous step's x, g and Fd, and M products
  // The warnings of the cases run, one line each, for the run's warning file.
  std::vector<std::string> warnings;
};

}  // namespace response
