// Model services shared by the exports and the solver-input writer.
#pragma once

#include <functional>
#include <string>

#include "VK08Data.h"

namespace vk08svc {

// Log kinds and message numbers of the model log.
enum LogKind { kLogLog = 0, kLogError = 1, kLogWarning = 2, kLogEtc = 3 };
enum LogMessage { kMsgText = 0, kMsgNoElmGroup = 1 };

void AddLog(CVK08Data& model, int kind, int n1, int n2, int n3, int n4, int message, const std::string& text);

// Every element row that may name a restoring-force definition in string 3, in the fixed order:
// X frames, Y frames, MSS, base MSS, X sway, Y sway, X rocking, Y rocking.
void ForEachRestRef(CVK08Data& model, const std::function<void(CData2*)>& visit);

// A wave name that would lead a wave path out of its folder.
bool IsUnsafeWaveName(const std::string& name);

// The "no wave" name of a case direction.
extern const char* const kNoWave;

// The ductility column pair from a device row's text: 11 / 12 for the two named break points,
// otherwise 10 and the text's value.
void DuctilityCode(const std::string& text, int& code, double& value);

}  // namespace vk08svc
