#include "winmm/sim/SimNetwork.h"

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <span>
#include <string_view>

namespace winmm {
namespace {

using Matrix = Network::Matrix;
using Vector = Network::Vector;

// Each kind of network: its name, its values, and its state equations from them (in the order
// the text gives them: ohms, then henries, then farads).
struct NetworkKind {
  std::string_view name;
  std::size_t values;
  Network (*build)(std::span<const double> values);
};

constexpr NetworkKind kKinds[] = {
    {"r", 1, [](std::span<const double> v) { return Network{.d = 1 / v[0]}; }},
    // The capacitor's voltage u: C u' = i, i = (v - u) / R.
    {"rc", 2,
     [](std::span<const double> v) {
       const double r = v[0], rc = v[0] * v[1];
       return Network{
           .a = {{{-1 / rc, 0}, {0, 0}}}, .b = {1 / rc, 0}, .c = {-1 / r, 0}, .d = 1 / r};
     }},
    // The coil's current i: L i' = v - R i.
    {"rl", 2,
     [](std::span<const double> v) {
       const double r = v[0], l = v[1];
       return Network{.a = {{{-r / l, 0}, {0, 0}}}, .b = {1 / l, 0}, .c = {1, 0}};
     }},
    // The current i and the capacitor's voltage u: L i' = v - R i - u, C u' = i.
    {"rlc", 3,
     [](std::span<const double> v) {
       const double r = v[0], l = v[1], c = v[2];
       return Network{.a = {{{-r / l, -1 / l}, {1 / c, 0}}}, .b = {1 / l, 0}, .c = {1, 0}};
     }},
    // The coil's current as in "rl", and the capacitor across both takes C v'.
    {"plc", 3,
     [](std::span<const double> v) {
       const double r = v[0], l = v[1], c = v[2];
       return Network{.a = {{{-r / l, 0}, {0, 0}}}, .b = {1 / l, 0}, .c = {1, 0}, .e = c};
     }},
};

std::optional<std::vector<double>> ParseNumbers(std::string_view text) {
  std::vector<double> numbers;
  while (true) {
    const std::string item(text.substr(0, text.find(',')));
    char* end = nullptr;
    const double value = std::strtod(item.c_str(), &end);
    if (item.empty() || *end != '\0' || !std::isfinite(value) || value <= 0) return std::nullopt;
    numbers.push_back(value);
    const auto comma = text.find(',');
    if (comma == std::string_view::npos) return numbers;
    text.remove_prefix(comma + 1);
  }
}

// The fastest rate a device of the card runs at, and room for the largest voltage the unit can
// see and its scales (volts to mA to sample steps).
constexpr double kFastestRate = 192000;
constexpr double kHeadroom = 1e6;

// The largest current per volt the network can draw at any frequency up to the fastest rate's
// Nyquist limit: its resistance's at most, and the capacitor across it at the top.
double PeakAdmittance(std::span<const double> values, const Network& network) {
  return 1 / values[0] + network.e * std::numbers::pi * kFastestRate;
}

bool Finite(const Network& n) {
  const double all[] = {n.a[0][0], n.a[0][1], n.a[1][0], n.a[1][1], n.b[0],
                        n.b[1],    n.c[0],    n.c[1],    n.d,       n.e};
  for (const double value : all) {
    if (!std::isfinite(value)) return false;
  }
  return true;
}

Vector Times(const Matrix& m, const Vector& v) {
  return {m[0][0] * v[0] + m[0][1] * v[1], m[1][0] * v[0] + m[1][1] * v[1]};
}

// f(s) = sinh(s) / s, or sin(s) / s for `circular`, without the loss of precision near 0.
double SineOverArgument(double s, bool circular) {
  if (s < 1e-3) {
    const double s2 = circular ? -s * s : s * s;
    return 1 + s2 / 6 + s2 * s2 / 120;
  }
  return (circular ? std::sin(s) : std::sinh(s)) / s;
}

// e^M of a 2 x 2 matrix whose eigenvalues have no positive real part, in closed form: with
// mu the mean of the eigenvalues and s^2 = mu^2 - det M,
//   e^M = e^mu (cosh s I + sinh(s)/s (M - mu I)),
// which holds for equal eigenvalues too. Real eigenvalues far apart take their exponentials one
// by one, so a fast one that underflows does not take the slow one with it.
Matrix Exponential(const Matrix& m) {
  const double mu = (m[0][0] + m[1][1]) / 2;
  const double det = m[0][0] * m[1][1] - m[0][1] * m[1][0];
  const double square = mu * mu - det;
  const double s = std::sqrt(std::abs(square));
  double even = 0, odd = 0;  // the factors of I and of M - mu I
  if (square > 0 && s > 1) {
    const double fast = std::exp(mu - s), slow = std::exp(mu + s);
    even = (slow + fast) / 2;
    odd = (slow - fast) / (2 * s);
  } else {
    const double scale = std::exp(mu);
    even = scale * (square > 0 ? std::cosh(s) : std::cos(s));
    odd = scale * SineOverArgument(s, square < 0);
  }
  return {
      {{even + odd * (m[0][0] - mu), odd * m[0][1]}, {odd * m[1][0], even + odd * (m[1][1] - mu)}}};
}

Matrix Scaled(const Matrix& m, double factor) {
  return {{{m[0][0] * factor, m[0][1] * factor}, {m[1][0] * factor, m[1][1] * factor}}};
}

// The samples stand for the band-limited signal through them: between two samples it is rebuilt
// from kHalfWidth samples on either side with a sinc cut off at half the rate under a Kaiser
// window. Its passband reaches past a third of the rate and its stopband starts below two thirds,
// so a tone up to a quarter of the rate (the band of a card's line played at half the input's
// rate) is rebuilt with its images a million times weaker.
constexpr int kHalfWidth = 16;
constexpr double kKaiserBeta = 12;
constexpr int kReach = NetworkResponse::kLookahead;
static_assert(kHalfWidth <= kReach);

double BesselI0(double x) {
  double sum = 1, term = 1;
  for (int k = 1; term > 1e-17 * sum; ++k) {
    term *= (x / (2 * k)) * (x / (2 * k));
    sum += term;
  }
  return sum;
}

double Window(double x) {
  const double r = x / kHalfWidth;
  if (r <= -1 || r >= 1) return 0;
  return BesselI0(kKaiserBeta * std::sqrt(1 - r * r)) / BesselI0(kKaiserBeta);
}

double Kernel(double x) {
  if (x == 0) return 1;
  const double px = std::numbers::pi * x;
  return std::sin(px) / px * Window(x);
}

// Gauss-Legendre nodes and weights on [0, 1].
struct Node {
  double at, weight;
};

std::vector<Node> GaussLegendre(int count) {
  std::vector<Node> nodes;
  for (int i = 0; i < count; ++i) {
    double x = std::cos(std::numbers::pi * (i + 0.75) / (count + 0.5));
    double slope = 0;
    for (int iteration = 0; iteration < 100; ++iteration) {
      double p0 = 1, p1 = x;  // Legendre polynomials of degree k - 1 and k
      for (int k = 1; k < count; ++k) {
        const double p2 = ((2 * k + 1) * x * p1 - k * p0) / (k + 1);
        p0 = p1;
        p1 = p2;
      }
      slope = count * (x * p1 - p0) / (x * x - 1);
      const double step = p1 / slope;
      x -= step;
      if (std::abs(step) < 1e-16) break;
    }
    nodes.push_back({(1 - x) / 2, 1 / ((1 - x * x) * slope * slope)});
  }
  return nodes;
}

// Where the integral over one period is split: an integrand that falls off within a small part
// of the period before its end (a fast state) gets intervals halving towards the end, each
// wide enough for its nodes to follow it.
std::vector<double> Splits(double fastest) {
  std::vector<double> splits{0};
  double rest = 1;
  while (rest * fastest > 1 && rest > 1e-300) {
    rest /= 2;
    splits.push_back(1 - rest);
  }
  splits.push_back(1);
  return splits;
}

double FastestRate(const Matrix& a) {
  const double mu = (a[0][0] + a[1][1]) / 2;
  const double det = a[0][0] * a[1][1] - a[0][1] * a[1][0];
  return std::abs(mu) + std::sqrt(std::abs(mu * mu - det));
}

// The slope at a sample, v'(0) T = sum over j = 1 .. kReach of a_j (v[j] - v[-j]): the weights
// that make it exact to a part in a million for every tone up to 26 % of the rate (a card's
// line reaches 25 %), found once by least squares on the relative error. Past that band the
// signal has nothing, and the weights are left free but for a faint pull towards zero, which
// keeps the equations solvable.
const std::array<double, kReach>& SlopeWeights() {
  static const std::array<double, kReach> weights = [] {
    using Real = long double;  // the equations are poorly conditioned
    constexpr int kGrid = 2048;
    constexpr Real kBand = 0.26 * 2 * std::numbers::pi_v<Real>, kFreeWeight = 1e-10;
    std::array<std::array<Real, kReach + 1>, kReach> system{};  // the right-hand side last
    for (int g = 0; g < kGrid; ++g) {
      const Real w = (g + Real(0.5)) * std::numbers::pi_v<Real> / kGrid;
      const bool inBand = w <= kBand;
      const Real weight = inBand ? 1 : kFreeWeight;
      // The slope's response to e^(j w n), over j w: 2 sum a_j sin(w j) / w, to be 1.
      std::array<Real, kReach> basis;
      for (int j = 0; j < kReach; ++j) basis[j] = 2 * std::sin(w * (j + 1)) / w;
      for (int row = 0; row < kReach; ++row) {
        for (int col = 0; col < kReach; ++col) system[row][col] += weight * basis[row] * basis[col];
        if (inBand) system[row][kReach] += weight * basis[row];
      }
    }
    // Gaussian elimination: the system is symmetric and positive definite.
    for (int pivot = 0; pivot < kReach; ++pivot) {
      for (int row = pivot + 1; row < kReach; ++row) {
        const Real factor = system[row][pivot] / system[pivot][pivot];
        for (int col = pivot; col <= kReach; ++col) system[row][col] -= factor * system[pivot][col];
      }
    }
    std::array<double, kReach> solved{};
    for (int row = kReach - 1; row >= 0; --row) {
      Real value = system[row][kReach];
      for (int col = row + 1; col < kReach; ++col) value -= system[row][col] * solved[col];
      solved[row] = static_cast<double>(value / system[row][row]);
    }
    return solved;
  }();
  return weights;
}

}  // namespace

std::optional<Network> ParseNetwork(const std::string& text) {
  const auto colon = text.find(':');
  if (colon == std::string::npos) return std::nullopt;
  const std::string_view name = std::string_view(text).substr(0, colon);
  const auto values = ParseNumbers(std::string_view(text).substr(colon + 1));
  if (!values) return std::nullopt;
  for (const NetworkKind& kind : kKinds) {
    if (kind.name != name) continue;
    if (values->size() != kind.values) return std::nullopt;
    const Network network = kind.build(*values);
    if (!Finite(network) || !std::isfinite(PeakAdmittance(*values, network) * kHeadroom)) {
      return std::nullopt;
    }
    return network;
  }
  return std::nullopt;
}

std::complex<double> AdmittanceAt(const Network& n, double hertz) {
  using Complex = std::complex<double>;
  const Complex s(0, 2 * std::numbers::pi * hertz);
  // (sI - A)^-1 B by Cramer's rule.
  const Complex m00 = s - n.a[0][0], m01 = -n.a[0][1], m10 = -n.a[1][0], m11 = s - n.a[1][1];
  const Complex det = m00 * m11 - m01 * m10;
  const Complex x0 = (m11 * n.b[0] - m01 * n.b[1]) / det;
  const Complex x1 = (m00 * n.b[1] - m10 * n.b[0]) / det;
  return n.c[0] * x0 + n.c[1] * x1 + n.d + s * n.e;
}

// Over the period from sample f - 1 to f the states follow
//   x(f) = e^(A T) x(f - 1) + integral over [0, T] of e^(A (T - t)) B v((f - 1) T + t) dt,
// and the signal there is the kernel's sum over the samples around it, v((f - 1) T + t) =
// sum_j v[f - 1 + j] h(t/T - j), each h divided by their sum so that a constant is rebuilt
// exactly (and the network's response at 0 Hz is exact too). The integral is then a sum of the
// samples with fixed weights, which numeric integration finds once here.
NetworkResponse::NetworkResponse(const Network& network, double sampleRate) : network_(network) {
  const double period = 1 / sampleRate;
  transition_ = Exponential(Scaled(network.a, period));
  const std::vector<Node> nodes = GaussLegendre(24);
  const std::vector<double> splits = Splits(FastestRate(network.a) * period);
  for (std::size_t part = 0; part + 1 < splits.size(); ++part) {
    const double from = splits[part], width = splits[part + 1] - splits[part];
    for (const Node& node : nodes) {
      const double u = from + width * node.at;
      const Vector into = Times(Exponential(Scaled(network.a, period * (1 - u))), network.b);
      std::array<double, 2 * kHalfWidth> kernel{};  // of v[f - 1 + j], j = 1 - kHalfWidth ..
      double sum = 0;
      for (int p = 0; p < 2 * kHalfWidth; ++p) sum += kernel[p] = Kernel(u - (p + 1 - kHalfWidth));
      const double weight = period * width * node.weight / sum;
      for (int p = 0; p < 2 * kHalfWidth; ++p) {
        Vector& tap = input_[p + kReach - kHalfWidth];
        tap[0] += weight * kernel[p] * into[0];
        tap[1] += weight * kernel[p] * into[1];
      }
    }
  }
  for (int j = 0; j < kReach; ++j) slope_[j] = SlopeWeights()[j] * network.e / period;
}

NetworkResponse::Answer NetworkResponse::Step(double voltsAhead) {
  newest_ = (newest_ + 1) % kSpan;
  history_[newest_] = history_[newest_ + kSpan] = voltsAhead;
  // v[f - kLookahead] .. v[f + kLookahead] around the sample f answered for, in order.
  const double* window = &history_[newest_ + 1];
  const double* at = window + kLookahead;
  Vector next = Times(transition_, state_);
  for (int p = 0; p < kSpan; ++p) {
    next[0] += input_[p][0] * window[p];
    next[1] += input_[p][1] * window[p];
  }
  state_ = next;
  double amps = network_.c[0] * next[0] + network_.c[1] * next[1] + network_.d * *at;
  if (network_.e != 0) {
    for (int j = 1; j <= kLookahead; ++j) amps += slope_[j - 1] * (at[j] - at[-j]);
  }
  return {*at, amps};
}

}  // namespace winmm
