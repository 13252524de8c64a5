#pragma once

// Loudness and peak of decoded clips, measured the way tools/sounds/loudness.py measures them
// when it matches the clips of a group: 20 ms blocks over all channels, silent blocks (under
// -60 dBFS) left out, then blocks more than 15 dB under the mean of the rest, so that a short hit
// with a long quiet tail counts as the hit.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <span>
#include <vector>

namespace test_support {

inline constexpr double kSilentDb = -200.0;

inline double PowerDb(double power) {
    return power > 0 ? 10.0 * std::log10(power) : kSilentDb;
}

inline double GatedLoudnessDb(std::span<const float> samples, int channels, int rate) {
    const std::size_t block = std::max<std::size_t>(
        1, static_cast<std::size_t>(rate * 0.02) * static_cast<std::size_t>(channels));
    std::vector<double> loud;
    for (std::size_t start = 0; start == 0 || start + block <= samples.size(); start += block) {
        const std::span<const float> chunk =
            samples.subspan(start, std::min(block, samples.size() - start));
        if (chunk.empty()) {
            break;
        }
        double sum = 0;
        for (const float value : chunk) {
            sum += static_cast<double>(value) * value;
        }
        const double power = sum / static_cast<double>(chunk.size());
        if (PowerDb(power) > -60.0) {
            loud.push_back(power);
        }
    }
    if (loud.empty()) {
        return kSilentDb;
    }
    double mean = 0;
    for (const double power : loud) {
        mean += power;
    }
    mean /= static_cast<double>(loud.size());
    double kept = 0;
    std::size_t keptCount = 0;
    for (const double power : loud) {
        if (PowerDb(power) > PowerDb(mean) - 15.0) {
            kept += power;
            ++keptCount;
        }
    }
    return PowerDb(kept / static_cast<double>(keptCount));
}

inline double PeakDb(std::span<const float> samples) {
    float peak = 0;
    for (const float value : samples) {
        peak = std::max(peak, std::abs(value));
    }
    return peak > 0 ? 20.0 * std::log10(peak) : kSilentDb;
}

}  // namespace test_support
