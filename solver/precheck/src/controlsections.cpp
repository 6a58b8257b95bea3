#include "precheck/datapass.h"

namespace precheck {

// The sections above code 500 (element ductility factors, ground motion, cases, raw store
// writes, initial forces, dependence factors, P-delta) are not parsed yet: their lines are
// passed over without a store or a report.
void ParseControlSection(PreCheckState&, PassPosition&, const std::string&) {}

}  // namespace precheck
