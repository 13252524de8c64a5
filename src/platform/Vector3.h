/*
 * Provides a three-float value type with component-wise arithmetic. The plain operators return a
 * new vector, while the compound ones change the left side and return it, so they can be chained.
 * Lengths build on each other: Magnitude is the root of SqrMagnitude, and Normalized and Distance
 * both go through Magnitude.
 */
#pragma once

#include <cmath>

namespace platform {

// A point or direction in the play field. The field is the z = 0 plane; z is kept so that
// positions and rotations read the same way as in a 3D scene.
struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_ = 0.0f) : x(x_), y(y_), z(z_) {}

    constexpr Vector3 operator+(const Vector3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(const Vector3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    constexpr Vector3& operator+=(const Vector3& o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    constexpr Vector3& operator-=(const Vector3& o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    constexpr Vector3& operator*=(float s) {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    // Compares the floats exactly, without a tolerance, so two positions reached by different sums
    // may count as different.
    constexpr bool operator==(const Vector3&) const = default;

    constexpr float SqrMagnitude() const { return x * x + y * y + z * z; }
    float Magnitude() const { return std::sqrt(SqrMagnitude()); }
    // A vector of length 1e-6 or less gives the zero vector instead of a division by almost
    // nothing, so the result has length 1 or 0: (3, 4, 0) becomes (0.6, 0.8, 0).
    Vector3 Normalized() const {
        const float length = Magnitude();
        return length > 1e-6f ? *this / length : Vector3{};
    }

    static constexpr Vector3 Zero() { return {0, 0, 0}; }
    static constexpr Vector3 One() { return {1, 1, 1}; }
    static constexpr Vector3 Up() { return {0, 1, 0}; }
    static constexpr Vector3 Down() { return {0, -1, 0}; }
};

constexpr Vector3 operator*(float s, const Vector3& v) {
    return v * s;
}

inline float Distance(const Vector3& a, const Vector3& b) {
    return (a - b).Magnitude();
}

}  // namespace platform
