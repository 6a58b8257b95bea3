#pragma once
// Fields of the pair tables (unit 26 after the eigenvalue program, unit 34 during a response
// case) that the structure assemblies fill. Several slots are shared on purpose; who writes a
// slot, and when, is listed beside it, so that a reader knows what the slot holds at the time
// it is read.
//
// Kind 31, a frame spring (2 x 2), unit 26 only:
//   1  sign matrix            stiffness assembly (mode 0, type 1); device assembly (mode 0)
//   2  spring matrix, type 1  stiffness assembly (mode 0)
//   3  spring matrix, damping stiffness assembly (mode 0, element-wise damping type)
//   4  device spring matrix   device assembly (mode 0)
// Kind 32, a frame beam (4 x 4), unit 26 only: 1 sign, 2 type 1, 3 damping type (stiffness
//   assembly, mode 0).
// Kind 33, a frame's lateral matrix:
//   unit 26: 1 type 1 and 2 damping type (stiffness assembly, mode 0; field 1 is also the
//            frame's given matrix for frames of form 3); 7 the work slot that the frequency-
//            dependent stiffness rewrites on every pass, that the P-delta stiffness writes once
//            before the first stiffness assembly and reads right back, and that the device
//            assembly writes in mode 0.
//   unit 34: 1 type 1, 2 damping type (stiffness assembly, mode 1; field 1 also the given
//            matrix copied at the start of a case); 3 the device lateral matrix.
// Kind 34, a frame's full matrix (order 2m): 1 type 1, 2 damping type, in unit 26 (mode 0) or
//   unit 34 (mode 1).
// Kind 35, a multi-shear-spring element (2 x 2):
//   unit 26: 1 sign matrix (stiffness and device assemblies); 2 spring matrix of type 1;
//            3 of the damping type; 4 S'KS of type 1; 5 S'KS of the damping type (stiffness
//            assembly; both directions write in turn, so the slot keeps direction Y); 6 device
//            spring matrix; 7 the work slot: device S'KS (device assembly, mode 0), the
//            frequency-dependent stiffness (mode 0) and the P-delta matrix, as for kind 33.
//   unit 34: 1 S'KS type 1 X; 2 damping X; 3 type 1 Y; 4 damping Y (stiffness assembly,
//            mode 1); 5 and 6 the device S'KS in X and Y (device assembly, mode 1). The
//            frequency-dependent stiffness keeps its spring matrices in its own work structure
//            and leaves these two slots to the device assembly.
// Kind 41, floor order (mode 0): 1-3 floor masses X, Y, rotation; 4-9 stiffness blocks 1-6;
//   10-12 floor masses times floor damping ratios; 10-15 element-wise damping blocks 1-6 (the
//   mass-weighted type 24 and the element-wise types never run together); 16-21 device blocks.
// Kinds 42 (superstructure), 43 (base 5 x 5), 44 (whole structure), mode 0: 1 mass, 2 stiffness,
//   3 damping (element-wise blocks, the type-24 matrix, then the completed damping), 4 device.

namespace core {

inline constexpr int SLOT_SIGN = 1;
inline constexpr int SLOT_SPRING_TYPE1 = 2;
inline constexpr int SLOT_SPRING_DAMPING = 3;
inline constexpr int SLOT_MUSS_TRANSFORMED_TYPE1 = 4;
inline constexpr int SLOT_MUSS_TRANSFORMED_DAMPING = 5;
inline constexpr int SLOT_WORK = 7;  // kinds 33 and 35 of unit 26
inline constexpr int SLOT_FRAME_TYPE1 = 1;
inline constexpr int SLOT_FRAME_DAMPING = 2;
inline constexpr int SLOT_MASS = 1;
inline constexpr int SLOT_STIFFNESS = 2;
inline constexpr int SLOT_DAMPING = 3;
inline constexpr int SLOT_FLOOR_MASS = 0;         // + freedom group 1..3
inline constexpr int SLOT_FLOOR_STIFFNESS = 3;    // + block 1..6
inline constexpr int SLOT_FLOOR_DAMPED_MASS = 9;  // + freedom group 1..3
inline constexpr int SLOT_FLOOR_DAMPING = 9;      // + block 1..6

}  // namespace core
