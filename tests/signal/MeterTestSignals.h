/*
 * Builds planar test signals, pushes them through SignalMeters in short views, and measures the
 * same signal with libebur128 for comparison. A signal starts as empty channels from makeSignal,
 * gains its length from appendSine and can be overlaid afterwards. prepareMain or prepareLayout
 * sets up the meters before feed runs. feed and oracle take the length of the first channel for
 * the whole signal, so the channels must be equally long.
 */
#pragma once

// Signals, a feeding rig and the independent oracle shared by the meter tests.

#include "signal/SignalMeters.h"

#include <ebur128.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace metertest
{
    /** Planar multichannel signal: channels[c][k]. */
    using Signal = std::vector<std::vector<double>>;

    inline double decibelsToGain (double db) { return std::pow (10.0, db / 20.0); }

    /** Appends `seconds` of a sine (peak amplitude `dbfs`) to the given channels. */
    inline void appendSine (Signal& s, double rate, double seconds, double frequency, double dbfs,
                            const std::vector<int>& channels, double phase = 0.0)
    {
        const auto n = (size_t) std::lround (rate * seconds);
        const double amplitude = decibelsToGain (dbfs);
        const size_t start = s.empty() ? 0 : s[0].size();
        // Channels that are not listed get zeros for the same span, which keeps the lengths equal.
        for (auto& channel : s)
            channel.resize (start + n, 0.0);
        // The sine counts from the start of the new piece, so two pieces of one tone join smoothly
        // after whole cycles, or when phase makes up the difference.
        for (int c : channels)
            for (size_t k = 0; k < n; ++k)
                s[(size_t) c][start + k] = amplitude * std::sin (2.0 * M_PI * frequency * (double) k / rate + phase);
    }

    /** Adds a sine over the whole present length of the given channels. */
    inline void overlaySine (Signal& s, double rate, double frequency, double dbfs, const std::vector<int>& channels)
    {
        const double amplitude = decibelsToGain (dbfs);
        for (int c : channels)
            for (size_t k = 0; k < s[(size_t) c].size(); ++k)
                s[(size_t) c][k] += amplitude * std::sin (2.0 * M_PI * frequency * (double) k / rate);
    }

    inline Signal makeSignal (int channels) { return Signal ((size_t) channels); }

    /** Deterministic noise, uniform in [-1, 1). */
    struct Noise
    {
        unsigned state = 12345u;
        double next()
        {
            // Relies on unsigned wraparound. The top 24 bits of a 32-bit state divided by 2^23 run
            // from 0 to just below 2, so the result can reach -1 but stays below 1.
            state = state * 1664525u + 1013904223u;
            return (double) (state >> 8) / (double) (1u << 23) - 1.0;
        }
    };

    /** Feeds a signal through SignalMeters::measureOutput (and measureInput when asked) in
        sub-blocks of a fixed length. */
    inline void feed (q85p::SignalMeters& meters, const Signal& s, int subBlock, bool input = false,
                      size_t from = 0, size_t to = (size_t) -1)
    {
        // The default end is the largest size_t, which min cuts to the signal length. subBlock
        // must be positive, or pos would not advance. The last piece may be shorter: 100 samples
        // in blocks of 40 go as 40, 40 and 20.
        const size_t total = std::min (to, s.empty() ? 0 : s[0].size());
        std::vector<double*> pointers (s.size());
        for (size_t pos = from; pos < total;)
        {
            const int n = (int) std::min ((size_t) subBlock, total - pos);
            // The buffer view takes writable pointers, hence the const_cast; it refers to the
            // signal's own samples and copies nothing.
            for (size_t c = 0; c < s.size(); ++c)
                pointers[c] = const_cast<double*> (s[c].data()) + pos;
            juce::AudioBuffer<double> view (pointers.data(), (int) s.size(), n);
            if (input)
                meters.measureInput (view, n);
            else
                meters.measureOutput (view, n);
            pos += (size_t) n;
        }
    }

    //==============================================================================
    /** libebur128 over the same signal: integrated, short-term (at the end), range, true peak. */
    struct OracleReading
    {
        double integrated = 0.0, shortTerm = 0.0, range = 0.0, truePeak = 0.0;
    };

    inline OracleReading oracle (const Signal& s, double rate, const std::vector<int>& roles = {})
    {
        const auto channels = (unsigned) s.size();
        // ebur128_destroy takes the address of the pointer, so a small deleter adapts it to
        // unique_ptr.
        std::unique_ptr<ebur128_state, void (*) (ebur128_state*)> st (
            ebur128_init (channels, (unsigned long) rate, EBUR128_MODE_I | EBUR128_MODE_LRA | EBUR128_MODE_TRUE_PEAK),
            [] (ebur128_state* p) { ebur128_destroy (&p); });
        // Roles set the channel weights, so they are assigned before frames arrive. Where no role
        // is given, the first two channels become left and right and the rest centre, which
        // libebur128 weights with 1.
        for (unsigned c = 0; c < channels; ++c)
            ebur128_set_channel (st.get(), c, c < roles.size() ? roles[c] : (c < 2 ? (int) c + 1 : EBUR128_CENTER));

        const size_t frames = s.empty() ? 0 : s[0].size();
        std::vector<double> interleaved (frames * channels);
        for (size_t k = 0; k < frames; ++k)
            for (unsigned c = 0; c < channels; ++c)
                interleaved[k * channels + c] = s[c][k];
        ebur128_add_frames_double (st.get(), interleaved.data(), frames);

        OracleReading r;
        ebur128_loudness_global (st.get(), &r.integrated);
        ebur128_loudness_shortterm (st.get(), &r.shortTerm);
        ebur128_loudness_range (st.get(), &r.range);
        // libebur128 gives the true peak per channel as a linear amplitude, not in decibels; the
        // highest one is kept.
        double peak = 0.0;
        for (unsigned c = 0; c < channels; ++c)
        {
            double p = 0.0;
            ebur128_true_peak (st.get(), c, &p);
            peak = std::max (peak, p);
        }
        r.truePeak = peak;
        return r;
    }

    /** Meters prepared for a plain layout of n main channels (weights 1). */
    inline void prepareMain (q85p::SignalMeters& meters, double rate, int channels)
    {
        const auto roles = q85p::ChannelRoles::fromChannelCount (channels);
        meters.prepare (rate, roles, std::vector<int> ((size_t) channels, 0), std::vector<double> ((size_t) channels, 1.0));
    }

    /** Meters prepared for a named layout. */
    inline void prepareLayout (q85p::SignalMeters& meters, double rate, const juce::AudioChannelSet& set)
    {
        const auto roles = q85p::ChannelRoles::fromChannelSet (set);
        // The grouping needs the main channel count, so the roles come first.
        const auto layout = q85p::buildClipBalanceGroups (set, roles.mainCount);
        meters.prepare (rate, roles, layout.groups, layout.weights);
    }
}
