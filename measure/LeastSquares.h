// The normal equations of a least-squares fit of three parameters.
#pragma once

#include <array>

// The solution x of G x = b for a symmetric G of full rank, by Cramer's rule: three parameters
// need no more.
inline std::array<double, 3> SolveThree(const std::array<std::array<double, 3>, 3>& g,
                                        const std::array<double, 3>& b) {
  const auto determinant = [](const std::array<std::array<double, 3>, 3>& a) {
    return a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) -
           a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
           a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
  };
  const double whole = determinant(g);
  std::array<double, 3> x{};
  for (int column = 0; column < 3; ++column) {
    auto replaced = g;
    for (int row = 0; row < 3; ++row) replaced[row][column] = b[row];
    x[column] = determinant(replaced) / whole;
  }
  return x;
}
