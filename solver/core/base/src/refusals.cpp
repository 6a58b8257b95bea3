/*
 * Each function returns the text TextReport builds from one message identifier and its arguments;
 * no condition is tested here, so callers decide beforehand that the message applies.
 */
#include "solvercore/refusals.h"

#include "solvercore/messages.h"

namespace core {

std::string DevicesNeedElastoPlasticAnalysis(int analysisKind) {
  return TextReport(Message::kDevicesNeedElastoPlasticAnalysis, {analysisKind});
}

std::string DevicesNeedNewmark() { return TextReport(Message::kDevicesNeedNewmark); }

// The direction index is converted through DirectionLetter, while the frame number is passed on
// unchanged, with no offset.
std::string FrameWithoutElementForces(int direction, int frame) {
  return TextReport(Message::kFrameWithoutElementForces, {DirectionLetter(direction), frame});
}

// Same arguments and order as FrameWithoutElementForces; only the message identifier differs.
std::string MatrixFrameWithoutElementForces(int direction, int frame) {
  return TextReport(Message::kMatrixFrameWithoutElementForces, {DirectionLetter(direction), frame});
}

std::string FloorElementsWithoutForces() { return TextReport(Message::kFloorElementsWithoutForces); }

}  // namespace core
