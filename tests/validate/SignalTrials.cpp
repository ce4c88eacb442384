// Input no musician plays but every host delivers sooner or later: non-finite and huge samples,
// silence, full-scale noise, DC, squares and subnormals; processed and bypassed, and followed by
// an ordinary sine that must still come through (nothing may poison the path's state).

#include "RenderPrograms.h"

#include <cmath>

namespace q85validate
{
namespace
{
    constexpr double rate = 48000.0;
    constexpr int blockSize = 256;

    // A fresh instance, source and monitor serve each precision, but all materials of that
    // precision share them. Whatever one material leaves in the path is therefore still there when
    // the sine, and then the next material, arrives.
    void extremeInput (TrialContext& context)
    {
        for (const bool doublePrecision : { false, true })
        {
            if (doublePrecision && ! context.isVst3())
                continue;

            auto instance = HostedInstance::create (context, rate, blockSize);
            if (instance == nullptr)
                return;
            // The precision is chosen before prepare, so that the instance is prepared for the
            // sample type it will render.
            instance->setDoublePrecision (doublePrecision);
            instance->prepare (rate, blockSize);

            std::vector<Material> materials { Material::silence, Material::noise, Material::dcPositive, Material::dcNegative,
                                              Material::dcHalf, Material::square, Material::huge, Material::nonFinite, Material::denormal };
            if (doublePrecision)
                materials.push_back (Material::hugeDouble);

            const auto precision = juce::String (doublePrecision ? "double" : "float");
            const auto segment = segmentLength (rate, blockSize, context.quick ? 0.1 : 0.25);
            juce::AudioBuffer<double> scratch (instance->getNumChannels(), blockSize);
            SignalSource source (context.seed, rate, instance->getNumChannels());
            RenderMonitor monitor (context, *instance, precision, blockSize);
            const auto& controls = instance->controls();

            for (const auto material : materials)
            {
                const auto what = juce::String (materialName (material)) + ", " + precision;

                // Processed, with DRIVE and TRIM moving; then bypassed.
                renderMaterial (monitor, source, scratch, segment, blockSize, material, instance.get(), &context.random);
                HostedInstance::set (controls.bypass, 1.0f);
                // No gains are passed here, so DRIVE and TRIM stay wherever the processed segment
                // left them.
                renderMaterial (monitor, source, scratch, segment, blockSize, material);
                HostedInstance::set (controls.bypass, 0.0f);

                // An ordinary -6 dBFS sine with DRIVE and TRIM at 0 dB must come through.
                HostedInstance::set (controls.drive, 0.0f);
                // The moving gains may have stopped anywhere in their range, and the level
                // comparison below means nothing unless both are put back first.
                HostedInstance::set (controls.trim, 0.0f);
                double inputEnergy = 0, outputEnergy = 0;
                // The first half lets the bypass switch, the gains and the remains of the material
                // die away; only the second half counts. With a segment of 12000, total is 24000
                // and measuring starts at the block beginning at 12032.
                const auto total = segment * 2;
                for (juce::int64 done = 0; done < total; done += blockSize)
                {
                    source.fill (scratch, blockSize, Material::sine);
                    const bool measured = done >= total / 2;
                    // The input has to be summed before the render call, which overwrites scratch
                    // with the output.
                    if (measured)
                        for (int ch = 0; ch < instance->getNumChannels(); ++ch)
                            for (int k = 0; k < blockSize; ++k)
                                inputEnergy += scratch.getSample (ch, k) * scratch.getSample (ch, k);
                    monitor.render (scratch, blockSize);
                    if (measured)
                        for (int ch = 0; ch < instance->getNumChannels(); ++ch)
                            for (int k = 0; k < blockSize; ++k)
                                if (const auto y = scratch.getSample (ch, k); std::isfinite (y))
                                    outputEnergy += y * y;
                }
                const auto ratio = inputEnergy > 0 ? std::sqrt (outputEnergy / inputEnergy) : 0.0;
                // The root of the energy ratio is an amplitude ratio, so the limits are about -6
                // and +6 dB. The floor of 1e-12 keeps log10 finite: no output at all is reported
                // as -240 dB.
                context.check (ratio > 0.5 && ratio < 2.0, "after " + what + ", a -6 dBFS sine at DRIVE 0 dB came out at "
                                                               + juce::String (20.0 * std::log10 (juce::jmax (ratio, 1.0e-12)), 1)
                                                               + " dB relative to its input");
            }
            monitor.finish();
            // Without this count the bypass rule could pass simply because the monitor never had a
            // sample to compare.
            context.check (monitor.getBypassSamplesChecked() > 0, precision + ": no bypassed sample was compared");
        }
    }

    const TrialRegistration extremeTrial ({ "extreme-input", "non-finite, huge, silent, full-scale, DC and subnormal input, processed and bypassed",
                                            bothFormats(), extremeInput });
}
}
