#pragma once
// The engine's three-float vector and the four-float vector used with TMatrix4.
// Plain values: distances in metres, z up.

struct TVector {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;

  TVector() = default;
  TVector(float xValue, float yValue, float zValue) : x(xValue), y(yValue), z(zValue) {}
  TVector(const TVector& other) = default;
  TVector& operator=(const TVector& other) = default;

  void Set(float xValue, float yValue, float zValue) {
    x = xValue;
    y = yValue;
    z = zValue;
  }
  void Assign(const TVector& other) { *this = other; }

  TVector operator+(const TVector& other) const { return TVector(x + other.x, y + other.y, z + other.z); }
  TVector operator-(const TVector& other) const { return TVector(x - other.x, y - other.y, z - other.z); }
  TVector operator*(float scale) const { return TVector(x * scale, y * scale, z * scale); }
  void Add(const TVector& other) {
    x += other.x;
    y += other.y;
    z += other.z;
  }

  float Dot(const TVector& other) const { return x * other.x + y * other.y + z * other.z; }
  // out = this × other; out may be this or other.
  void Cross(const TVector& other, TVector& out) const;

  float Length() const;
  // Largest absolute component plus a quarter of the other two: exact along an
  // axis, within about -13 % / +6 % elsewhere, and no square root.
  float FastLength() const;
  // False, and the vector left alone, when its length is exactly 0.
  bool Normalize();
};

// out = a + (b - a) t per component.
void LerpVector(TVector a, TVector b, float t, TVector& out);
// p0 + u (p1 - p0) + v (p2 - p0).
TVector BarycentricPoint(const TVector& p0, const TVector& p1, const TVector& p2, float u, float v);
// Signed distance of p from the plane (n.x, n.y, n.z, d).
float PlaneDistance(const TVector& p, const float plane[4]);

struct TVector4 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float w = 0.0f;
};

inline void SetVector4(TVector4& v, float x, float y, float z, float w) {
  v.x = x;
  v.y = y;
  v.z = z;
  v.w = w;
}
