#pragma once
// Closed-form solution of the damped oscillator m x'' + d x' + k x = 0, used
// to step a wheel's suspension exactly over one tick.

class CSingleVariableFunction {
 public:
  virtual ~CSingleVariableFunction() = default;
  virtual float Value(float t) = 0;
  virtual float Derivative(float t) = 0;
  virtual float SecondDerivative(float t) = 0;
  // An antiderivative of Value: callers use differences over an interval.
  virtual float Integral(float t) = 0;
};

class CSecondOrderGeneralSolution : public CSingleVariableFunction {
 public:
  CSecondOrderGeneralSolution(float m, float d, float k);

  void SetCoefficients(float m, float d, float k);
  // Fits x(0) = x0 and x'(0) = u0; false (constants unchanged) only when two
  // distinct real roots cannot be told apart in float.
  bool SetInitialConditions(float x0, float u0);

  float Value(float t) override;
  float Derivative(float t) override;
  float SecondDerivative(float t) override;
  float Integral(float t) override;

  float Discriminant = 0.0f;
  // Real roots (overdamped), decay rate and angular frequency (underdamped),
  // or the double root twice (critical).
  float Root1 = 0.0f;
  float Root2 = 0.0f;
  float K1 = 0.0f;
  float K2 = 0.0f;
};
