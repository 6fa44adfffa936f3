#pragma once

#include <cmath>
#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

/** Copies the samples and returns their largest absolute value, at least 0, in one pass over
    the source. A NaN never wins a comparison, so it never becomes the peak. */
inline float copyAndFindPeak (float* destination, const float* samples, std::size_t count) noexcept
{
    float peak = 0.0f;
    std::size_t i = 0;

#if defined(__SSE2__)
    const auto magnitudeBits = _mm_castsi128_ps (_mm_set1_epi32 (0x7fffffff));
    auto low = _mm_setzero_ps();
    auto high = _mm_setzero_ps();

    // MAXPS returns its second operand when either is NaN, so the running maxima stay NaN-free.
    for (; i + 8 <= count; i += 8)
    {
        const auto a = _mm_loadu_ps (samples + i);
        const auto b = _mm_loadu_ps (samples + i + 4);
        _mm_storeu_ps (destination + i, a);
        _mm_storeu_ps (destination + i + 4, b);
        low = _mm_max_ps (_mm_and_ps (a, magnitudeBits), low);
        high = _mm_max_ps (_mm_and_ps (b, magnitudeBits), high);
    }

    float lanes[4];
    _mm_storeu_ps (lanes, _mm_max_ps (low, high));

    for (const auto lane : lanes)
        peak = lane > peak ? lane : peak;
#endif

    for (; i < count; ++i)
    {
        destination[i] = samples[i];
        const auto a = std::fabs (samples[i]);
        peak = a > peak ? a : peak;
    }

    return peak;
}
