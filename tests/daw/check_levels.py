#!/usr/bin/env python3
"""Level checks on what real hosts rendered through the plug-in.

  check_levels.py ardour EXPORT_FOLDER   the files ardour_session.lua exported
  check_levels.py jalv RECORDING_FOLDER  the files jalv_sets_parameter.sh recorded

Prints the measured levels, then one line per failed check; exits 1 on any failure.
Standard library only: WAV files are read here, float ones included (sox would clip overs).
"""

import array
import math
import struct
import sys

# The plug-in's last stage: no main-channel sample above -0.01 dBFS.
CEILING = 0.9988493699365052


def db(x):
    return 20.0 * math.log10(x) if x > 0.0 else -math.inf


class Wav:
    def __init__(self, path):
        self.path = path
        with open(path, "rb") as f:
            data = f.read()
        if data[:4] != b"RIFF" or data[8:12] != b"WAVE":
            raise ValueError(f"{path}: not a RIFF/WAVE file")
        fmt = body = None
        pos = 12
        while pos + 8 <= len(data):
            chunk, size = data[pos:pos + 4], struct.unpack("<I", data[pos + 4:pos + 8])[0]
            if chunk == b"fmt ":
                fmt = data[pos + 8:pos + 8 + size]
            elif chunk == b"data":
                body = data[pos + 8:pos + 8 + size]
            pos += 8 + size + (size & 1)
        if fmt is None or body is None:
            raise ValueError(f"{path}: no fmt or data chunk")
        tag, self.channels, self.rate, _, _, bits = struct.unpack("<HHIIHH", fmt[:16])
        if tag == 0xFFFE and len(fmt) >= 26:  # WAVE_FORMAT_EXTENSIBLE: the sub-format decides
            tag = struct.unpack("<H", fmt[24:26])[0]
        if tag == 3 and bits == 32:
            samples, scale = array.array("f"), 1.0
        elif tag == 1 and bits == 32:
            samples, scale = array.array("i"), 2.0 ** 31
        elif tag == 1 and bits == 16:
            samples, scale = array.array("h"), 2.0 ** 15
        else:
            raise ValueError(f"{path}: unsupported sample format {tag}/{bits} bits")
        samples.frombytes(body[:len(body) // samples.itemsize * samples.itemsize])
        if sys.byteorder != "little":
            samples.byteswap()
        self.frames = len(samples) // self.channels
        self.data = [[v / scale for v in samples[c::self.channels]] for c in range(self.channels)]

    def section(self, channel, start_s=0.0, end_s=None):
        end = self.frames if end_s is None else min(self.frames, int(end_s * self.rate))
        return self.data[channel][int(start_s * self.rate):end]

    def peak(self, channels, start_s=0.0, end_s=None):
        return max(max((abs(v) for v in self.section(c, start_s, end_s)), default=0.0) for c in channels)

    def rms_db(self, channels, start_s=0.0, end_s=None):
        squares, count = 0.0, 0
        for c in channels:
            part = self.section(c, start_s, end_s)
            squares += sum(v * v for v in part)
            count += len(part)
        return db(math.sqrt(squares / count)) if count else -math.inf

    def finite(self):
        return all(math.isfinite(v) for channel in self.data for v in channel)


class Checks:
    def __init__(self):
        self.failures = []

    def expect(self, ok, message):
        if not ok:
            self.failures.append(message)

    def finish(self):
        for failure in self.failures:
            print("FAILED:", failure)
        return 1 if self.failures else 0


def check_ardour(folder):
    names = ["through", "drive-lowest", "drive-highest", "drive-highest-trim-12", "drive-automated"]
    files = {name: Wav(f"{folder}/{name}.wav") for name in names}
    both = [0, 1]
    settled = (1.0, 3.0)  # after the fade-in and the stabiliser's settling

    print(f"{'export':24} {'peak':>10} {'peak dB':>8} {'RMS dB':>8} {'crest dB':>9}")
    level = {}
    for name, wav in files.items():
        peak, rms = wav.peak(both), wav.rms_db(both, *settled)
        level[name] = (peak, rms, db(wav.peak(both, *settled)) - rms)
        print(f"{name:24} {peak:10.6f} {db(peak):8.3f} {rms:8.3f} {level[name][2]:9.3f}")

    c = Checks()
    for name, wav in files.items():
        c.expect(wav.channels == 2 and wav.rate == 48000 and wav.frames == 3 * 48000,
                 f"{name}: {wav.channels} channels at {wav.rate} Hz, {wav.frames} frames; expected 2 at 48000 Hz, 144000")
        c.expect(wav.finite(), f"{name}: the file holds non-finite samples")

    # Ardour's own bypass: the input really is +2 dBFS and the export carries overs.
    c.expect(abs(db(level["through"][0]) - 2.0) < 0.1,
             f"through: peak {db(level['through'][0]):.3f} dBFS; the hot input should export at +2 dBFS")

    for name in names[1:]:
        c.expect(level[name][0] <= CEILING,
                 f"{name}: peak {level[name][0]:.9f} above the plug-in's ceiling {CEILING}")

    # The plug-in made the output, at full level, not silence and not the input passed on.
    c.expect(level["drive-lowest"][1] > -12.0,
             f"drive-lowest: RMS {level['drive-lowest'][1]:.2f} dBFS; the clipped hot sine should be above -12 dBFS")
    # More DRIVE drives the clipper harder: louder and flatter.
    c.expect(level["drive-highest"][1] >= level["drive-lowest"][1] + 2.0,
             f"DRIVE at its highest raised the RMS by {level['drive-highest'][1] - level['drive-lowest'][1]:.2f} dB "
             "over its lowest; expected at least 2 dB")
    c.expect(level["drive-highest"][2] <= level["drive-lowest"][2] - 1.5,
             f"DRIVE at its highest left a crest factor of {level['drive-highest'][2]:.2f} dB against "
             f"{level['drive-lowest'][2]:.2f} dB at its lowest; expected at least 1.5 dB flatter")
    # TRIM is a plain gain after the clipper.
    trimmed = level["drive-highest"][1] - level["drive-highest-trim-12"][1]
    c.expect(abs(trimmed - 12.0) < 0.25, f"TRIM at 12 dB lowered the RMS by {trimmed:.3f} dB")

    automated = files["drive-automated"]
    for window, reference in (((0.5, 1.35), "drive-lowest"), ((2.0, 3.0), "drive-highest")):
        got = automated.rms_db(both, *window)
        want = files[reference].rms_db(both, *window)
        c.expect(abs(got - want) < 0.5,
                 f"drive-automated: RMS {got:.2f} dBFS in {window[0]}..{window[1]} s, {reference} has {want:.2f} dBFS")
    return c.finish()


def check_jalv(folder):
    # Channel 0: the sine fed into the plug-in; channels 1 and 2: the plug-in's outputs.
    names = ["driven", "bypassed", "restored"]
    files = {name: Wav(f"{folder}/{name}.wav") for name in names}
    settled = (0.2, None)

    print(f"{'recording':10} {'in peak':>9} {'in RMS dB':>10} {'out peak':>9} {'out RMS dB':>11}")
    level = {}
    for name, wav in files.items():
        level[name] = (wav.peak([0], *settled), wav.rms_db([0], *settled),
                       wav.peak([1, 2], *settled), wav.rms_db([1, 2], *settled), wav.peak([1, 2]))
        print(f"{name:10} {level[name][0]:9.6f} {level[name][1]:10.3f} {level[name][2]:9.6f} {level[name][3]:11.3f}")

    c = Checks()
    for name, wav in files.items():
        c.expect(wav.channels == 3 and wav.frames >= 0.5 * wav.rate,
                 f"{name}: {wav.channels} channels, {wav.frames} frames; expected 3 channels and at least 0.5 s")
        c.expect(wav.finite(), f"{name}: the recording holds non-finite samples")
        c.expect(level[name][1] > -40.0, f"{name}: the sine source was silent")
        c.expect(level[name][4] <= CEILING, f"{name}: output peak {level[name][4]:.9f} above the ceiling {CEILING}")

    # DRIVE at 18 dB, set by jalv as a patch property at start-up.
    c.expect(level["driven"][3] >= level["driven"][1] + 6.0,
             f"driven: output RMS {level['driven'][3]:.2f} dBFS against an input of {level['driven'][1]:.2f} dBFS; "
             "DRIVE at 18 dB should raise it by at least 6 dB")
    # "enabled" set to 0 from the console: the plug-in's BYPASS, the input passed on.
    in_peak, in_rms, out_peak, out_rms, _ = level["bypassed"]
    c.expect(abs(out_rms - in_rms) < 0.2, f"bypassed: output RMS {out_rms:.3f} dBFS against the input's {in_rms:.3f} dBFS")
    c.expect(abs(db(out_peak) - db(in_peak)) < 0.2,
             f"bypassed: output peak {db(out_peak):.3f} dBFS against the input's {db(in_peak):.3f} dBFS")
    # "enabled" back to 1: DRIVE still at 18 dB.
    c.expect(abs(level["restored"][3] - level["driven"][3]) < 1.0,
             f"restored: output RMS {level['restored'][3]:.2f} dBFS, {level['driven'][3]:.2f} dBFS before the bypass")
    return c.finish()


if __name__ == "__main__":
    if len(sys.argv) != 3 or sys.argv[1] not in ("ardour", "jalv"):
        sys.exit(__doc__)
    sys.exit(check_ardour(sys.argv[2]) if sys.argv[1] == "ardour" else check_jalv(sys.argv[2]))
