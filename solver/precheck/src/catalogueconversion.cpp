// The converters of the numbered device catalogues: the entry that a definition names (its
// second integer) together with the definition's own count, angle and factors gives the
// parameters of a model code.
#include <cmath>

#include "precheck/definitionconverters.h"
#include "definitionrecord.h"

namespace precheck {

using convert::kPiValue;
using convert::Radians;
using convert::Rec;

// Returns the row, counted from 1, or 0 when there is none, which callers must test before reading
// the table. If an identifier occurs twice, the first row wins.
int FindCatalogueEntry(const core::NumberedCatalogueTable& table, int16_t id) {
  // An unset identifier would match the first row the file left empty.
  if (id == 0) return 0;
  for (int p = 1; p <= core::NUMBERED_CATALOGUE_ROWS; ++p)
    if (table.Integer(p, 1) == id) return p;
  return 0;
}

// Leaves the definition's input reals in place and writes its results to reals 11 to 16. With a
// missing entry or an unknown type S stays 0, so the stiffness and force become 0 as well, and the
// caller learns of it from the result code alone.
CatalogueResult ConvertCatalogue10051(int unitSwitch, RestoringForceRecord& record,
                                      const core::NumberedCatalogueTable& table) {
  Rec d{record};
  const double u = UnitFactorMultiplied(unitSwitch);
  const double F = u * d.R(1);
  const double angle = Radians(d.R(2));
  const double c = std::cos(angle), s = std::sin(angle);
  const double m = d.I(4);
  CatalogueResult result = CatalogueResult::kConverted;
  double S = 0.0;
  const int p = FindCatalogueEntry(table, d.I(2));
  if (p == 0) {
    result = CatalogueResult::kEntryMissing;
  } else if (table.Integer(p, 2) == 51) {
    // With F = 100 and a table value of 7.8 this gives (100 + 1.2) / 1000 = 0.1012.
    S = (F * 7.8 / table.Value(p, 1) + 1.2) / 1000.0;
  } else if (table.Integer(p, 2) == 52) {
    S = (F * 3.6 / table.Value(p, 1) + 1.2) / 1000.0;
  } else {
    result = CatalogueResult::kEntryTypeUnknown;
  }
  S = S * d.R(3) * (c + s);
  const double K1 = m * S * 5000.0 * F * d.R(4) / u / 100.0;
  const double F1 = m * S * F * d.R(4) / u;
  // K1 is F1 * 5000 / 100, so a positive K1 gives D1 = 1 / 50 = 0.02. The test avoids dividing 0
  // by 0 when no entry was found.
  const double D1 = K1 > 0.0 ? F1 / K1 : 0.0;
  d.I(1) = 0;
  d.R(11) = S;
  d.R(12) = K1;
  d.R(13) = 0.0;
  d.R(14) = F1;
  d.R(15) = D1;
  d.R(16) = 0.0;
  return result;
}

// The results go into the same record that holds the input, so the reals are copied and the
// integers read before Clear wipes them. A missing entry therefore returns with the record
// cleared. The other converters that call Clear follow the same order.
CatalogueResult ConvertCatalogue1100(int unitSwitch, RestoringForceRecord& record,
                                     const core::NumberedCatalogueTable& table) {
  Rec d{record};
  const RestoringForceRecord old = record;
  auto R = [&](int n) { return old.reals.at(static_cast<size_t>(n - 1)); };
  const int16_t e = d.I(2), k = d.I(3);
  const double m = d.I(4);
  const double u = UnitFactorDivided(unitSwitch);
  const double C = std::cos(Radians(R(6)));
  d.Clear();
  const int p = FindCatalogueEntry(table, e);
  if (p == 0) return CatalogueResult::kEntryMissing;
  d.R(1) = m * R(1) * u * table.Value(p, 1) * R(7) * C * C;
  d.R(2) = m * R(2) * u * table.Value(p, 2) * R(7) * C * C;
  // This real is divided by the cosine while its neighbours are multiplied by its square: at 60
  // degrees it doubles and they fall to a quarter.
  d.R(3) = R(3) * table.Value(p, 3) / C;
  d.R(4) = m * R(4) * u * table.Value(p, 4) * R(7) * C * C;
  d.R(11) = k == 1 ? m * R(5) * R(7) * C * C : 0.0;
  d.I(1) = 1100;
  d.I(2) = 1;
  d.I(3) = table.Integer(p, 2);
  d.I(6) = k;
  return CatalogueResult::kConverted;
}

CatalogueResult ConvertCatalogue1010(int unitSwitch, RestoringForceRecord& record,
                                     const core::NumberedCatalogueTable& table) {
  Rec d{record};
  const RestoringForceRecord old = record;
  auto R = [&](int n) { return old.reals.at(static_cast<size_t>(n - 1)); };
  const int16_t e = d.I(2), k = d.I(3), i4 = d.I(4), i5 = d.I(5);
  const double n = d.I(6);
  const double u = UnitFactorDivided(unitSwitch);
  const double C = std::cos(Radians(R(6)));
  d.Clear();
  const int p = FindCatalogueEntry(table, e);
  if (p == 0) return CatalogueResult::kEntryMissing;
  auto T = [&](int j) { return table.Value(p, j); };
  const double t1 = T(1) / 1000.0, t2 = T(2) / 1000.0, t3 = T(3) / 1000.0, t4 = T(4) / 1000.0;
  const double T6 = T(6), T7 = T(7);
  // A zero in integer 4 or 5 selects the catalogue's value, any other number the definition's own
  // real.
  const double V = i4 == 0 ? T(5) : R(2);
  const double W = i5 == 0 ? T(8) : R(3);
  // The factor is 1 when real 4 is 25 and grows as it falls: 15 gives 1.02 to the power 10, about
  // 1.219. N below depends on Q, so a change here also moves the exponent.
  const double Q = std::pow(1.02, 25.0 - R(4)) * V;
  const double N = 0.308 * std::pow(Q, 0.081);
  const double a = kPiValue * t2 / t1;
  const double b = kPiValue * t2 * t3;
  const double X = u * T6 * W * a * a * Q * b / 1000000.0 / 100.0 * R(7) * C * C * R(5);
  const double Y = std::pow(C, N) * t4 * 0.000472 * std::pow(Q, 0.276) * std::pow(a / t4, N) / std::pow(100.0, N);
  const double Z = u * T6 * T7 * R(7) * C * n;
  d.R(11) = k == 1 ? R(1) * R(7) * C * C * n : 0.0;
  d.I(1) = 1010;
  d.I(2) = 2;
  d.I(3) = 1;
  d.I(6) = k;
  d.R(1) = 0.0;
  d.R(2) = 0.5;
  d.R(3) = n * X;
  d.R(4) = 0.0;
  d.R(5) = 0.0;
  d.R(6) = t4;
  d.R(7) = Y;
  d.R(8) = N;
  d.R(9) = Z;
  return CatalogueResult::kConverted;
}

CatalogueResult ConvertCatalogue1020(int unitSwitch, RestoringForceRecord& record,
                                     const core::NumberedCatalogueTable& table) {
  Rec d{record};
  const RestoringForceRecord old = record;
  auto R = [&](int n) { return old.reals.at(static_cast<size_t>(n - 1)); };
  const int16_t e = d.I(2), k = d.I(3), i4 = d.I(4);
  const double n = d.I(5);
  const double u = UnitFactorDivided(unitSwitch);
  const double C = std::cos(Radians(R(5)));
  d.Clear();
  const int p = FindCatalogueEntry(table, e);
  if (p == 0) return CatalogueResult::kEntryMissing;
  auto T = [&](int j) { return table.Value(p, j); };
  const double t6 = T(6) / 100.0, t7 = T(7) * 0.5 / 10.0, t8 = T(8) / 10.0;
  const double V = i4 == 0 ? T(9) : R(2);
  // 1.02 as the single-precision constant widened.
  const double G = std::pow(1.0199999809265137, 25.0 - R(3)) * V;
  const double A = 0.62 * t7 + 0.907;
  const double B = 0.0007 * t6 + 0.989;
  // E is the G at which the uncapped M below equals 1, found by solving that formula for G. At G =
  // E, D equals H and K is 1 too. Below E, M is capped at 1 and K is held at 1, so both limits
  // take effect at the same point; a change to the constants of one formula must be made in the
  // other.
  const double E = std::exp((1.95 - B / A) / 0.158);
  const double D = 0.003 * G - 0.226;
  const double H = 0.003 * E - 0.226;
  double K = std::pow(D / H, 0.4 * t7 + 0.94);
  if (K < 1.0) K = 1.0;
  double M = (1.95 - 0.158 * std::log(G)) * A / B;
  if (M > 1.0) M = 1.0;
  const double Nf = t6 / (kPiValue * t7 * t7);
  const double O = 6.283185307179586 * t7 * t8;
  const double P = K * 9.8e-11 * G;
  const double S = (3.0 * M + 1.0) * t6 / (t7 * t7 * t7) / (kPiValue * M);
  // The cosine's power follows the exponent M, which must be capped before S and X use it. With M
  // = 1 the power is 2, the same as in real 11.
  const double X = n * std::pow(C, M + 1.0) * std::pow(S, M) * O * Nf * P * R(4) * R(6) * u;
  d.R(11) = k == 1 ? n * R(1) * R(6) * C * C : 0.0;
  d.I(1) = 1020;
  d.I(2) = 2;
  d.I(3) = 1;
  d.I(6) = k;
  d.R(1) = 0.0;
  d.R(2) = 0.1;
  d.R(3) = X;
  d.R(4) = M;
  return CatalogueResult::kConverted;
}

CatalogueResult ConvertCatalogue1120(int unitSwitch, RestoringForceRecord& record,
                                     const core::NumberedCatalogueTable& table) {
  Rec d{record};
  const RestoringForceRecord old = record;
  auto R = [&](int n) { return old.reals.at(static_cast<size_t>(n - 1)); };
  const int16_t e = d.I(2), k = d.I(3);
  const double n = d.I(4);
  const double u = UnitFactorDivided(unitSwitch);
  const double C = std::cos(Radians(R(3)));
  d.Clear();
  const int p = FindCatalogueEntry(table, e);
  if (p == 0) return CatalogueResult::kEntryMissing;
  // Table value 5 is both the exponent stored in real 4 and part of the cosine's power: an
  // exponent of 1 at 60 degrees gives 0.5 squared, 0.25.
  const double X = n * std::pow(C, table.Value(p, 5) + 1.0) * R(2) * table.Value(p, 4) * R(4) * u;
  d.R(11) = k == 1 ? n * R(1) * R(4) * C * C : 0.0;
  d.I(1) = 1120;
  d.I(2) = 1;
  d.I(3) = 1;
  d.I(6) = k;
  d.R(1) = 1.0e10;
  d.R(2) = 0.1;
  d.R(3) = X;
  d.R(4) = table.Value(p, 5);
  return CatalogueResult::kConverted;
}

}  // namespace precheck
