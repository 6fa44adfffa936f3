#pragma once

#include <cmath>
#include <cstddef>

/** The largest absolute value of the samples, at least 0. A NaN never wins a comparison,
    so it never becomes the peak. Eight running maxima let the compiler use vector max. */
inline float absolutePeak (const float* samples, std::size_t count) noexcept
{
    constexpr std::size_t lanes = 8;
    float lane[lanes] = {};
    std::size_t i = 0;

    for (; i + lanes <= count; i += lanes)
        for (std::size_t j = 0; j < lanes; ++j)
        {
            const auto a = std::fabs (samples[i + j]);
            lane[j] = a > lane[j] ? a : lane[j];
        }

    float peak = 0.0f;

    for (const auto l : lane)
        peak = l > peak ? l : peak;

    for (; i < count; ++i)
    {
        const auto a = std::fabs (samples[i]);
        peak = a > peak ? a : peak;
    }

    return peak;
}
