#include "solvercore/refusals.h"

namespace core {

std::string DevicesNeedElastoPlasticAnalysis(int analysisKind) {
  return "装置要素（付加減衰）は弾塑性解析（解析種別3）でのみ扱えます。解析種別" + std::to_string(analysisKind) +
         "では装置の力が初期値のままになるため解析できません。";
}

std::string FrameWithoutElementForces(int direction, int frame) {
  return std::string(direction == 2 ? "Y" : "X") + "方向のフレーム" + std::to_string(frame) +
         "の要素と層の対応から要素の力を求められません（同じ層の間に並ぶ要素があるか、地面からの要素がないか、"
         "要素の順が層の順と合いません）。";
}

std::string FloorElementsWithoutForces() {
  return "剛床要素と層の対応から剛床要素の力を求められません（同じ層の間に並ぶ要素があるか、要素の順が層の順と"
         "合いません）。";
}

}  // namespace core
