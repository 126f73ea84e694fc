#include "dsp/AllpassChain.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

namespace lumeta {

// The chain's response against the textbook all-pass, and its processing
// against its response: a wrong sign or coefficient in either shows up as a
// magnitude off one, a phase off -pi at the centre, or a sine that does not
// come out as the response says.
namespace {

constexpr double kPi = 3.14159265358979323846;

struct Setting {
  double d;
  double q;
};
constexpr Setting kSettings[] = {{0.0015, 0.5}, {0.05, 0.8}, {0.25, 2.0}, {0.5, 1.0}, {0.8, 5.0}, {0.982, 0.6}};

AllpassChain Tuned(const Setting& s) {
  AllpassChain c;
  c.Reset(44100.0);
  c.SetCoefficients(s.d, s.q, 1.0);
  return c;
}

TEST(AllpassResponse, MagnitudeIsOneAtEveryFrequency) {
  for (const Setting& s : kSettings) {
    const AllpassChain c = Tuned(s);
    for (int stage = 0; stage < 6; ++stage) {
      for (int i = 1; i < 400; ++i) {
        const double omega = kPi * i / 400.0;
        SCOPED_TRACE(testing::Message() << "d " << s.d << " q " << s.q << " stage " << stage << " omega " << omega);
        EXPECT_NEAR(std::abs(c.Response(omega, stage)), 1.0, 1e-12);
      }
    }
  }
}

TEST(AllpassResponse, EachSectionTurnsThePhaseByPiAtItsCentre) {
  for (const Setting& s : kSettings) {
    const AllpassChain c = Tuned(s);
    const double centre = kPi * c.ClampedFrequency();
    for (int stage = 0; stage < 6; ++stage) {
      SCOPED_TRACE(testing::Message() << "d " << s.d << " stage " << stage);
      const double expected = AllpassChain::ActiveSections(stage) % 2 == 1 ? -1.0 : 1.0;
      const std::complex<double> h = c.Response(centre, stage);
      EXPECT_NEAR(h.real(), expected, 1e-9);
      EXPECT_NEAR(h.imag(), 0.0, 1e-9);
    }
    // Below the centre one section lags by less than pi, above it by more.
    const double below = std::arg(c.Response(centre * 0.9, 0));
    const double above = std::arg(c.Response(centre + (kPi - centre) * 0.1, 0));
    EXPECT_LT(below, 0.0);
    EXPECT_GT(above, 0.0);
  }
}

// Fits y = A sin(wn) + B cos(wn) by least squares over the settled part of
// the output: for x = sin(wn) the steady state is Re(H) sin + Im(H) cos.
std::complex<double> MeasuredResponse(AllpassChain& c, double omega, int stage, double feedback) {
  const int settle = 20000;
  const int measure = 20000;
  double ss = 0.0, cc = 0.0, sc = 0.0, ys = 0.0, yc = 0.0;
  for (int n = 0; n < settle + measure; ++n) {
    const double sn = std::sin(omega * n);
    const double y = c.Process(sn, stage, feedback);
    if (n < settle) continue;
    const double cn = std::cos(omega * n);
    ss += sn * sn;
    cc += cn * cn;
    sc += sn * cn;
    ys += y * sn;
    yc += y * cn;
  }
  const double det = ss * cc - sc * sc;
  return {(ys * cc - yc * sc) / det, (yc * ss - ys * sc) / det};
}

TEST(AllpassResponse, ProcessingASineFollowsTheResponseWithFeedback) {
  struct Case {
    Setting setting;
    int stage;
    double feedback;
    double omega;
  };
  const Case kCases[] = {
      {{0.25, 1.0}, 0, 0.0, 0.3},   {{0.25, 1.0}, 0, 0.0, kPi * 0.25}, {{0.1, 0.7}, 2, 0.5, 0.2},
      {{0.5, 2.0}, 5, -0.9, 1.1},   {{0.05, 0.5}, 3, 0.94, 0.05},     {{0.8, 4.0}, 1, -0.94, 2.6},
      {{0.3, 1.5}, -1, 0.3, 0.9},
  };
  for (const Case& k : kCases) {
    SCOPED_TRACE(testing::Message() << "stage " << k.stage << " feedback " << k.feedback << " omega " << k.omega);
    AllpassChain c = Tuned(k.setting);
    const std::complex<double> expected = c.ResponseWithFeedback(k.omega, k.stage, k.feedback);
    const std::complex<double> measured = MeasuredResponse(c, k.omega, k.stage, k.feedback);
    EXPECT_NEAR(measured.real(), expected.real(), 1e-6 * (1.0 + std::abs(expected)));
    EXPECT_NEAR(measured.imag(), expected.imag(), 1e-6 * (1.0 + std::abs(expected)));
  }
}

}  // namespace

}  // namespace lumeta
