/*
 * Gives Vector4 checked access by index and a text form; both index operators go through one
 * switch, so they accept and reject the same indices.
 */
#include "engine/math/Vector4.h"

#include <cstdio>
#include <stdexcept>

namespace engine {

float& Vector4::operator[](int index) {
    switch (index) {
        case 0: return x;
        case 1: return y;
        case 2: return z;
        case 3: return w;
        default: throw std::out_of_range("Invalid Vector4 index!");
    }
}

// The cast only lets the const form reuse the switch; it returns a copy, so nothing is written.
float Vector4::operator[](int index) const { return const_cast<Vector4&>(*this)[index]; }

std::string Vector4::ToString() const {
    char buffer[200];
    std::snprintf(buffer, sizeof buffer, "(%.2f, %.2f, %.2f, %.2f)", static_cast<double>(x), static_cast<double>(y),
                  static_cast<double>(z), static_cast<double>(w));
    return buffer;
}

}  // namespace engine
