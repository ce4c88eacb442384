// The calls other threads make into a rendering signal path: parameter changes with the MATCH
// capture, snap, link, meter-reset and host reset requests, and the readouts the editor polls.
// Meant to run under ThreadSanitizer, which reports any value shared without an atomic; without
// it, what the audio thread renders must still be finite and within the ceiling.

#include "SignalPathRig.h"
#include "support/ManualClock.h"
#include "support/RenderingThread.h"

#include <thread>

using namespace signaltest;

TEST (ConcurrentSignalPath, ControlThreadsAndAReaderRunWhileTheAudioThreadRenders)
{
    q85test::ManualClock clock;
    auto p = makeRig (juce::AudioChannelSet::create5point1(), 48000.0, 256);
    OutputWatch watch;
    const auto input = noise (6, 256, 0.5);
    juce::AudioBuffer<double> buffer (6, 256);
    juce::AudioBuffer<float> floats (6, 256);
    q85test::RenderingThread audio (200, [&] (int block)
    {
        if (block % 2 == 0)
        {
            buffer.makeCopyOf (input, true);
            p->process (buffer);
            watch.look (buffer);
        }
        else
        {
            floats.makeCopyOf (input, true);
            p->process (floats);
            watch.look (floats);
        }
        clock.advanceMilliseconds (256.0 / 48.0);
    });

    std::thread control ([&] {
        for (int i = 0; i < 300; ++i)
        {
            set (*p, ids::drive, (float) (i % 19));
            set (*p, ids::trim, (float) (i % 7));
            set (*p, ids::match, (float) (i % 2));
            set (*p, ids::bypass, (float) ((i / 10) % 2));
            set (*p, ids::flavor, (float) (i % 3));
            p->path.setGainLinkRequest (i % 4 == 0);
            if (i % 5 == 0) p->path.requestRampSnap();
            if (i % 7 == 0) p->path.requestMeterReset();
            if (i % 11 == 0) p->path.requestReset();
            std::this_thread::yield();
        }
    });

    double sink = 0.0;
    std::thread reader ([&] {
        for (int i = 0; i < 3000; ++i)
        {
            const auto values = p->path.readouts.read();
            sink += values.truePeak + values.integratedLoudness + p->path.meters.match.dryDb.load (std::memory_order_relaxed)
                  + p->path.meters.shortTermInput() + (double) p->path.meters.match.invalid.exchange (0, std::memory_order_relaxed);
            std::this_thread::yield();
        }
    });

    control.join();
    reader.join();
    audio.stop();
    juce::ignoreUnused (sink);
    EXPECT_EQ (watch.nonFinite, 0);
    EXPECT_EQ (watch.overCeiling, 0);
    EXPECT_GT (watch.peak, 0.01) << "the audio thread rendered silence";
    EXPECT_TRUE (std::isfinite (p->path.readouts.read().truePeak));
}
