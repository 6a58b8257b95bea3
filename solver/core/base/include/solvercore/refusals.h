// Why a model cannot be analysed, in the engineer's words: one text for the pre-check, which
// refuses the model before the run, and for the response program, which stops on it. The words
// are the messages of the same names (messages.h).
#pragma once

#include <string>

namespace core {

// The letter of a direction: 1 X, 2 Y.
inline const char* DirectionLetter(int direction) { return direction == 2 ? "Y" : "X"; }

// Devices (DEVICE_ELEMENT_FLAG_FIELD 1) with added damping step only in the elasto-plastic
// analysis (analysis kind 3); in another kind their forces would stay at their starting values.
std::string DevicesNeedElastoPlasticAnalysis(int analysisKind);

// The Runge-Kutta step takes neither the device matrix nor the device force vectors: devices with
// added damping would be stepped and reported while the building moved as if they were not there.
std::string DevicesNeedNewmark();

// A frame of model 1 whose element incidence cannot be inverted without pivoting: its element
// forces, and every member value after them, cannot be found. Direction 1 X, 2 Y.
std::string FrameWithoutElementForces(int direction, int frame);

// A frame given by its stiffness matrix that is not of frame model 1: the matrix's forces reach
// neither its elements nor the storeys' shears (hyst::MatrixFrameWithoutElementForces).
std::string MatrixFrameWithoutElementForces(int direction, int frame);

// The floor elements' incidence (carried weights and forces) cannot be inverted.
std::string FloorElementsWithoutForces();

}  // namespace core
