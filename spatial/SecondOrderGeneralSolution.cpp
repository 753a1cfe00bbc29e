/*
 * Solves the oscillator by the sign of its discriminant, which selects one of three formulas in
 * every evaluation method. SetCoefficients derives the roots, SetInitialConditions then fits K1
 * and K2 to them, and the evaluation methods just read the result. After a change of coefficients
 * the constants are stale until they are fitted again.
 */
#include "spatial/SecondOrderGeneralSolution.h"

#include <cmath>

CSecondOrderGeneralSolution::CSecondOrderGeneralSolution(float m, float d, float k) { SetCoefficients(m, d, k); }

void CSecondOrderGeneralSolution::SetCoefficients(float m, float d, float k) {
  // m must not be zero. With m 1, d 3, k 2 the discriminant is 1 and the roots are -1 and -2. With
  // m 1, d 2, k 5 it is -16, giving the rate -1 and the frequency 2.
  Discriminant = d * d - 4.0f * m * k;
  const float twoM = 2.0f * m;
  if (Discriminant > 0.0f) {
    const float root = std::sqrt(Discriminant);
    Root1 = (root - d) / twoM;
    Root2 = (-d - root) / twoM;
  } else if (Discriminant < 0.0f) {
    Root1 = -d / twoM;
    Root2 = std::sqrt(-Discriminant) / twoM;
  } else {
    Root1 = -d / twoM;
    Root2 = Root1;
  }
}

bool CSecondOrderGeneralSolution::SetInitialConditions(float x0, float u0) {
  if (Discriminant > 0.0f) {
    const float gap = Root2 - Root1;
    if (gap == 0.0f) return false;
    // For roots -1 and -2, x0 = 1 and u0 = 0 give K1 = 2 and K2 = -1, which sum to x0.
    K1 = (Root2 * x0 - u0) / gap;
    K2 = (u0 - Root1 * x0) / gap;
  } else if (Discriminant < 0.0f) {
    K1 = x0;
    K2 = (u0 - Root1 * x0) / Root2;
  } else {
    K1 = x0;
    K2 = u0 - Root1 * x0;
  }
  return true;
}

float CSecondOrderGeneralSolution::Value(float t) {
  if (Discriminant > 0.0f) return K1 * std::exp(Root1 * t) + K2 * std::exp(Root2 * t);
  if (Discriminant < 0.0f) {
    const float wt = Root2 * t;
    return std::exp(Root1 * t) * (K1 * std::cos(wt) + K2 * std::sin(wt));
  }
  return (K1 + K2 * t) * std::exp(Root1 * t);
}

float CSecondOrderGeneralSolution::Derivative(float t) {
  if (Discriminant > 0.0f) return K1 * Root1 * std::exp(Root1 * t) + K2 * Root2 * std::exp(Root2 * t);
  const float e = std::exp(Root1 * t);
  if (Discriminant < 0.0f) {
    const float a = Root1, w = Root2, c = std::cos(w * t), s = std::sin(w * t);
    return e * (a * (K1 * c + K2 * s) + w * (K2 * c - K1 * s));
  }
  const float r = Root1;
  return e * (r * K1 + r * K2 * t + K2);
}

float CSecondOrderGeneralSolution::SecondDerivative(float t) {
  if (Discriminant > 0.0f)
    return K1 * Root1 * Root1 * std::exp(Root1 * t) + K2 * Root2 * Root2 * std::exp(Root2 * t);
  const float e = std::exp(Root1 * t);
  if (Discriminant < 0.0f) {
    const float a = Root1, w = Root2, c = std::cos(w * t), s = std::sin(w * t);
    // Differentiating twice regroups into the two brackets already used by Value and Derivative.
    return e * ((a * a - w * w) * (K1 * c + K2 * s) + 2.0f * a * w * (K2 * c - K1 * s));
  }
  const float r = Root1;
  return e * r * (r * (K1 + K2 * t) + 2.0f * K2);
}

// A zero root (no spring) has no exponential antiderivative; the term is then
// the linear one, K t, so differences stay finite.
float CSecondOrderGeneralSolution::Integral(float t) {
  auto term = [t](float k, float r) { return r != 0.0f ? k / r * std::exp(r * t) : k * t; };
  if (Discriminant > 0.0f) return term(K1, Root1) + term(K2, Root2);
  const float e = std::exp(Root1 * t);
  if (Discriminant < 0.0f) {
    const float a = Root1, w = Root2, c = std::cos(w * t), s = std::sin(w * t);
    // d/dt e^(at) (A cos wt + B sin wt) = e^(at) ((aA + wB) cos + (aB - wA) sin),
    // which is the value for A = aK1 - wK2, B = aK2 + wK1 over a^2 + w^2.
    return e * ((a * K1 - w * K2) * c + (a * K2 + w * K1) * s) / (a * a + w * w);
  }
  const float r = Root1;
  // Without spring or damping the motion is K1 + K2 t, integrated directly because the form below
  // divides by r.
  if (r == 0.0f) return K1 * t + 0.5f * K2 * t * t;
  return e * (K1 + K2 * t - K2 / r) / r;
}
