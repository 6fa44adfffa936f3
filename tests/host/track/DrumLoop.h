#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <vector>

/** A two-bar drum loop made for the track checks: 44.1 kHz and 105 BPM, so that neither the
    rate nor the tempo is a default. The two bars differ, so a bar of it can be told apart. */
namespace drumloop
{
constexpr double rate = 44100.0;
constexpr double bpm = 105.0;
constexpr int barFrames = 100800; // 240 / 105 s at 44.1 kHz, exactly
constexpr int bars = 2;
constexpr int frames = barFrames * bars;
constexpr int stepFrames = barFrames / 16;

inline double barSeconds() { return barFrames / rate; }

enum class Voice
{
    kick,
    snare,
    closedHat,
    openHat
};

struct Hit
{
    int frame;
    Voice voice;
};

inline std::vector<Hit> hits()
{
    std::vector<Hit> list;
    const auto add = [&list] (int bar, std::initializer_list<int> steps, Voice voice)
    {
        for (auto step : steps)
            list.push_back ({ bar * barFrames + step * stepFrames, voice });
    };

    add (0, { 0, 6, 8 }, Voice::kick);
    add (0, { 4, 12 }, Voice::snare);
    add (0, { 0, 2, 4, 6, 8, 10, 12, 14 }, Voice::closedHat);
    add (1, { 0, 8, 11 }, Voice::kick);
    add (1, { 4, 12, 14, 15 }, Voice::snare);
    add (1, { 0, 2, 4, 6, 8, 12 }, Voice::closedHat);
    add (1, { 10 }, Voice::openHat);
    return list;
}

inline juce::AudioBuffer<float> make()
{
    juce::AudioBuffer<float> loop (2, frames);
    loop.clear();
    juce::Random random (105);
    constexpr auto twoPi = juce::MathConstants<double>::twoPi;

    for (const auto& hit : hits())
    {
        const auto length = (int) (rate * (hit.voice == Voice::kick ? 0.5 : hit.voice == Voice::snare ? 0.35
                                                                                                      : 0.2));
        double phase = 0.0;
        float previousNoise = 0.0f;

        for (int i = 0; i < length; ++i)
        {
            const auto t = i / rate;
            const auto noise = random.nextFloat() * 2.0f - 1.0f;
            double v = 0.0;
            float left = 1.0f, right = 1.0f;

            switch (hit.voice)
            {
                case Voice::kick:
                    phase += twoPi * (50.0 + 90.0 * std::exp (-t / 0.04)) / rate;
                    v = 0.9 * std::sin (phase) * std::exp (-t / 0.22);
                    break;
                case Voice::snare:
                    v = 0.5 * noise * std::exp (-t / 0.12) + 0.35 * std::sin (twoPi * 185.0 * t) * std::exp (-t / 0.08);
                    left = 0.9f;
                    break;
                case Voice::closedHat:
                case Voice::openHat:
                    v = 0.3 * (noise - previousNoise) * std::exp (-t / (hit.voice == Voice::openHat ? 0.18 : 0.03));
                    right = 0.8f;
                    break;
            }

            previousNoise = noise;
            const auto at = (hit.frame + i) % frames; // tails ring on into the loop's start
            loop.addSample (0, at, (float) (0.6 * v) * left);
            loop.addSample (1, at, (float) (0.6 * v) * right);
        }
    }

    return loop;
}

/** The loop at another rate, for comparing it with audio that was resampled. */
inline juce::AudioBuffer<float> resampled (const juce::AudioBuffer<float>& loop, double newRate)
{
    if (newRate == rate)
        return loop;

    const auto ratio = rate / newRate;
    const auto outFrames = (int) std::floor (loop.getNumSamples() / ratio);
    juce::AudioBuffer<float> out (loop.getNumChannels(), outFrames);

    for (int c = 0; c < loop.getNumChannels(); ++c)
    {
        // Copies in a row, so that the interpolator sees the loop wrap around; the middle one is kept.
        std::vector<float> repeated;

        for (int k = 0; k < 4; ++k)
            repeated.insert (repeated.end(), loop.getReadPointer (c), loop.getReadPointer (c) + loop.getNumSamples());

        juce::WindowedSincInterpolator interpolator;
        std::vector<float> all ((size_t) (3 * outFrames));
        interpolator.process (ratio, repeated.data(), all.data(), (int) all.size());
        std::copy (all.begin() + outFrames, all.begin() + 2 * outFrames, out.getWritePointer (c));
    }

    return out;
}

struct Match
{
    double correlation = -1.0;
    int offset = 0; // in the loop, in frames of the compared audio's rate
};

namespace detail
{
inline std::vector<double> mono (const juce::AudioBuffer<float>& b, int n)
{
    std::vector<double> m ((size_t) n, 0.0);

    for (int c = 0; c < b.getNumChannels(); ++c)
        for (int i = 0; i < n; ++i)
            m[(size_t) i] += b.getSample (c, i);

    return m;
}

/** Pearson correlation of y against x read round and round from the offset, on every
            stride-th frame. */
inline double correlation (const std::vector<double>& x, const std::vector<double>& y, int offset, int stride)
{
    const auto n = (int) x.size();
    double sxy = 0, sxx = 0, syy = 0, sx = 0, sy = 0;
    int count = 0;

    for (int i = 0; i < (int) y.size(); i += stride, ++count)
    {
        const auto a = x[(size_t) ((offset + i) % n)], b = y[(size_t) i];
        sxy += a * b;
        sxx += a * a;
        syy += b * b;
        sx += a;
        sy += b;
    }

    const auto cov = sxy - sx * sy / count;
    const auto den = std::sqrt ((sxx - sx * sx / count) * (syy - sy * sy / count));
    return den > 1e-12 ? cov / den : 0.0;
}
} // namespace detail

/** How well the first frames of the audio fit the loop read from that offset on. Both at
        the same rate; the channels are summed. */
inline double correlationAt (const juce::AudioBuffer<float>& loop, const juce::AudioBuffer<float>& audio, int length, int offset)
{
    return detail::correlation (detail::mono (loop, loop.getNumSamples()), detail::mono (audio, length), offset, 1);
}

/** Where in the loop (read round and round) the first frames of the audio fit best. */
inline Match bestMatch (const juce::AudioBuffer<float>& loop, const juce::AudioBuffer<float>& audio, int length)
{
    const auto n = loop.getNumSamples();
    const auto x = detail::mono (loop, n);
    const auto y = detail::mono (audio, length);

    // Coarse search on every 16th frame at every 8th offset, then the neighbourhood in full.
    Match coarse;

    for (int offset = 0; offset < n; offset += 8)
        if (const auto r = detail::correlation (x, y, offset, 16); r > coarse.correlation)
            coarse = { r, offset };

    Match best;

    for (int offset = coarse.offset - 16; offset <= coarse.offset + 16; ++offset)
        if (const auto r = detail::correlation (x, y, (offset + n) % n, 1); r > best.correlation)
            best = { r, (offset + n) % n };

    return best;
}
} // namespace drumloop
