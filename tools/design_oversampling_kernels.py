#!/usr/bin/python3
"""Designs the three 2x kernels of the 8x oversampler and writes signal/OversamplingKernels.cpp.

All three kernels are minimum phase, which keeps the delay of the up-and-down chain near three
host samples instead of the ~48 that linear-phase kernels of these lengths would need:
- stage 1 (host rate <-> 2x, 65 taps) carries the steep band edge: its squared magnitude is a
  minimax design (linear programming) with a tighter pass band below 10 kHz, so that the
  low band's group delay stays flat;
- stages 2 and 3 (49 and 33 taps) have wide transition bands: their squared magnitudes are
  Kaiser-windowed; stage 2's window is tuned so that the chain delays low frequencies by exactly
  TARGET_DELAY host samples.
Each squared magnitude is factored exactly into its minimum-phase kernel through the cepstrum.

Run from the repository root with Debian's python3-numpy and python3-scipy:
    /usr/bin/python3 tools/design_oversampling_kernels.py            # writes the table
    /usr/bin/python3 tools/design_oversampling_kernels.py --figures  # only prints the figures
    /usr/bin/python3 tools/design_oversampling_kernels.py --check    # the table matches the design
"""

import argparse
import os
import re
import sys

import numpy as np
from scipy import optimize, signal

TARGET_DELAY = 3.335925        # host samples, up and down, at low frequencies
PASS_EDGE = 20000.0            # Hz: the band that must stay flat at every host rate
STAGE1_RIPPLE_DB = 0.01        # stage 1 magnitude within 0 .. -this dB up to PASS_EDGE
STAGE1_LOW_RIPPLE_DB = 0.001   # .. and within 0 .. -this dB below 10 kHz
STAGE3_BETA = 17.0             # Kaiser beta of stage 3's squared magnitude (about -77 dB)
TAPS = (65, 49, 33)
DESIGN_RATE = 44100.0          # the lowest host rate, where the band edge is steepest


def stage_bands(base_rate, stage):
    """Pass and stop edges (cycles per sample at the stage's high rate).

    Each stop band starts where the lowest image of the previous rate's pass band lands, so that
    nothing that folds back below PASS_EDGE escapes attenuation."""
    high = base_rate * 2 ** stage
    below = base_rate * 2 ** (stage - 1)
    guard = base_rate - PASS_EDGE
    stop = guard if stage == 1 else below - guard
    return PASS_EDGE / high, stop / high


def response(h, f):
    return np.exp(-2j * np.pi * np.outer(f, np.arange(len(h)))) @ h


def dc_delay(h):
    return float(np.dot(np.arange(len(h)), h) / np.sum(h))


def factor_power(p):
    """The minimum-phase kernel h (len(p) taps, unit DC gain) with |H|^2 proportional to
    P(w) = p[0] + 2 sum p[k] cos(k w), which must be positive."""
    m = len(p) - 1
    nfft = 1 << 20
    spectrum = np.zeros(nfft)
    spectrum[0] = p[0]
    spectrum[1:m + 1] = p[1:]
    spectrum[-m:] = p[:0:-1]
    power = np.real(np.fft.fft(spectrum))
    if power.min() <= 0:
        sys.exit('squared magnitude is not positive')
    cepstrum = np.real(np.fft.ifft(0.5 * np.log(power)))
    folded = np.zeros(nfft)
    folded[0] = cepstrum[0]
    folded[1:nfft // 2] = 2 * cepstrum[1:nfft // 2]
    folded[nfft // 2] = cepstrum[nfft // 2]
    h = np.real(np.fft.ifft(np.exp(np.fft.fft(folded))))
    if np.sum(h[m + 1:m + 257] ** 2) > 1e-20:
        sys.exit('minimum-phase factor does not fit in its taps')
    h = h[:m + 1]
    return h / h.sum()


def minimax_stage(n, fp, fs, ripple_db, floor=0.02, grid=6000):
    """Pass band within -ripple_db(f) .. 0 dB, stop band as low as it goes. The stop band is
    held above floor x its peak so that P stays positive between the grid points."""
    m = n - 1
    fpg = np.linspace(0, fp, grid)
    fsg = np.linspace(fs, 0.5, grid)
    ftg = np.linspace(fp, fs, grid // 2)

    def basis(f):
        b = np.cos(np.outer(2 * np.pi * f, np.arange(m + 1)))
        b[:, 1:] *= 2
        return b

    bp, bs, bt = basis(fpg), basis(fsg), basis(ftg)
    low = 10 ** (-ripple_db(fpg) / 10)
    zeros = lambda r: np.zeros((r, 1))
    ones = lambda r: np.ones((r, 1))
    scale = 1e6   # stop-band rows in units where the optimum is near 1, for the solver's tolerances
    a_ub = np.vstack([np.hstack([bp, zeros(grid)]), np.hstack([-bp, zeros(grid)]),
                      np.hstack([scale * bs, -ones(grid)]),
                      np.hstack([-scale * bs, floor * ones(grid)]),
                      np.hstack([-scale * bt, floor * ones(len(ftg))]),
                      np.hstack([bt, zeros(len(ftg))])])
    b_ub = np.concatenate([np.ones(grid), -low, np.zeros(grid), np.zeros(grid),
                           np.zeros(len(ftg)), np.ones(len(ftg))])
    cost = np.zeros(m + 2)
    cost[-1] = 1
    result = optimize.linprog(cost, A_ub=a_ub, b_ub=b_ub, bounds=[(None, None)] * (m + 2),
                              method='highs',
                              options={'primal_feasibility_tolerance': 1e-10,
                                       'dual_feasibility_tolerance': 1e-10})
    if result.status != 0:
        sys.exit('stage design failed: ' + result.message)
    return factor_power(result.x[:-1])


def kaiser_stage(n, fp, fs, beta):
    """Kaiser-windowed squared magnitude (2n-1 taps, cut-off in the middle of the transition
    band), lifted just enough to be positive."""
    length = 2 * n - 1
    sym = signal.firwin(length, fp + fs, window=('kaiser', beta))
    f = np.linspace(0, 0.5, 1 << 17)
    amplitude = np.real(response(sym, f) * np.exp(2j * np.pi * f * (length - 1) / 2))
    sym[n - 1] += 2 * max(0.0, -amplitude.min()) + 1e-17
    return factor_power(sym[n - 1:])


def stage1_ripple(f):
    return np.where(f < 10000.0 / (2 * DESIGN_RATE), STAGE1_LOW_RIPPLE_DB, STAGE1_RIPPLE_DB)


def chain_delay(kernels):
    """Up and down at DC, in host samples: an interpolation delays by d / 2 of its input
    samples, a decimation by (d - 1) / 2 of its output samples (it keeps the second sample of
    each pair)."""
    d1, d2, d3 = (dc_delay(k) for k in kernels)
    return (d1 - 0.5) + (d2 - 0.5) / 2 + (d3 - 0.5) / 4


def design():
    fp1, fs1 = stage_bands(DESIGN_RATE, 1)
    fp2, fs2 = stage_bands(DESIGN_RATE, 2)
    fp3, fs3 = stage_bands(DESIGN_RATE, 3)
    h1 = minimax_stage(TAPS[0], fp1, fs1, stage1_ripple)
    h3 = kaiser_stage(TAPS[2], fp3, fs3, STAGE3_BETA)
    lo, hi = 8.0, 24.0   # stage 2's beta: more stop band, more delay
    for _ in range(40):
        beta = 0.5 * (lo + hi)
        h2 = kaiser_stage(TAPS[1], fp2, fs2, beta)
        if chain_delay([h1, h2, h3]) < TARGET_DELAY:
            lo = beta
        else:
            hi = beta
    if abs(chain_delay([h1, h2, h3]) - TARGET_DELAY) > 1e-6:
        sys.exit('the target delay is out of reach')
    return [h1, h2, h3]


def chain_response(kernels, base_rate, f):
    """The up (or the down) chain at frequencies f in Hz, each stage at its own rate."""
    h = np.ones(len(f), dtype=complex)
    for stage, kernel in enumerate(kernels, start=1):
        h *= response(kernel, f / (base_rate * 2 ** stage))
    return h


def updown_response(kernels, base_rate, f):
    # Both chains, less the half-sample advance of each decimation (0.5 + 0.25 + 0.125).
    return chain_response(kernels, base_rate, f) ** 2 * np.exp(2j * np.pi * f * 0.875 / base_rate)


def figures(kernels, base_rate):
    f = np.linspace(1.0, PASS_EDGE, 4000)
    ripple = 20 * np.log10(np.abs(updown_response(kernels, base_rate, f)))
    f1 = np.array([999.5, 1000.5])
    phase = np.unwrap(np.angle(updown_response(kernels, base_rate, f1)))
    group_delay = -(phase[1] - phase[0]) / (2 * np.pi * (f1[1] - f1[0])) * base_rate
    # Every 8x-rate frequency that folds into the pass band: the images of the up chain and the
    # aliases of the down chain, relative to DC.
    grid = np.linspace(0, 4 * base_rate, 800001)
    folded = np.abs(((grid + base_rate / 2) % base_rate) - base_rate / 2)
    mask = (folded <= PASS_EDGE) & (grid > base_rate / 2)
    rejection = 20 * np.log10(np.abs(chain_response(kernels, base_rate, grid[mask])).max())
    peak = 20 * np.log10(np.abs(chain_response(kernels, base_rate, grid)).max())
    return ripple.min(), ripple.max(), rejection, group_delay, peak


def write_table(kernels, path, report):
    lines = ['// Generated by tools/design_oversampling_kernels.py; change the program, not this table.',
             '//']
    lines += ['// ' + line for line in report]
    lines += ['', '#include "signal/Oversampler.h"', '', 'namespace q85p', '{',
              '    const KernelBlock& designedOversamplingKernels() noexcept', '    {',
              '        static constexpr KernelBlock block { {']
    names = ('stage 1: host rate <-> 2x', 'stage 2: 2x <-> 4x', 'stage 3: 4x <-> 8x')
    for name, kernel in zip(names, kernels):
        lines.append('            // %s, %d taps' % (name, len(kernel)))
        lines += ['            %s,' % repr(float(value)) for value in kernel]
    lines[-1] = lines[-1].rstrip(',')
    lines += ['        } };', '        return block;', '    }', '}', '']
    with open(path, 'w') as out:
        out.write('\n'.join(lines))


def read_table(path):
    """The coefficients of a generated table, in order."""
    with open(path) as table:
        return [float(m.group(1)) for m in re.finditer(r'^\s+([-+0-9.eE]+),?$', table.read(), re.M)]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('--figures', action='store_true', help='print the figures, write nothing')
    parser.add_argument('--check', action='store_true',
                        help='fail unless the table holds what the design gives (to rounding)')
    parser.add_argument('--output', default=os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                                         '..', 'signal', 'OversamplingKernels.cpp'))
    args = parser.parse_args()

    kernels = design()
    report = []
    for stage, kernel in enumerate(kernels, start=1):
        report.append('stage %d: %d taps, DC group delay %.6f samples of its high rate'
                      % (stage, len(kernel), dc_delay(kernel)))
    report.append('up and down chain: DC group delay %.6f host samples' % chain_delay(kernels))
    for rate in (44100.0, 48000.0):
        lo, hi, rejection, delay, peak = figures(kernels, rate)
        report.append('at %.1f kHz: ripple to 20 kHz %+.4f .. %+.4f dB, worst image/alias %.1f dB, '
                      'group delay at 1 kHz %.4f samples, peak gain %+.4f dB'
                      % (rate / 1000, lo, hi, rejection, delay, peak))
    print('\n'.join(report))
    path = os.path.normpath(args.output)
    if args.check:
        table = read_table(path)
        designed = np.concatenate(kernels)
        if len(table) != len(designed) or np.max(np.abs(np.array(table) - designed)) > 1e-12:
            sys.exit('%s does not hold the designed kernels: run this program to regenerate it' % path)
        print('the table matches the design')
        return
    if not args.figures:
        write_table(kernels, path, report)
        print('wrote', path)


if __name__ == '__main__':
    main()
