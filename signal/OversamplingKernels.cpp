// Provisional kernels (a two-tap average per stage) until the designed table is generated.
#include "signal/Oversampler.h"

namespace q85p
{
    const KernelBlock& designedOversamplingKernels() noexcept
    {
        static const KernelBlock block = []
        {
            KernelBlock b;
            for (int offset : { KernelBlock::stage1Offset, KernelBlock::stage2Offset, KernelBlock::stage3Offset })
                b.coefficients[(size_t) offset] = b.coefficients[(size_t) offset + 1] = 0.5;
            return b;
        }();
        return block;
    }
}
