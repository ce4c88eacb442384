/*
 * Maps single code points between upper and lower case by binary search in two constant tables,
 * and builds whole-text folding, case-blind comparison and trimming on top of such one-code-point
 * functions. ASCII is answered by plain range checks before a table is consulted, and code points
 * from 0x10000 up pass through unchanged. The text functions walk forward one code point at a
 * time, so a mapping replaces one code point by exactly one other and never expands it. Comparison
 * lower-cases both sides and does not use the upper-case table. Nothing is initialised at run time
 * and no state is kept, so calls need no order.
 */
#include "presets/LocaleFreeText.h"

#include <algorithm>

namespace q85p
{
namespace
{
    // A run maps first, first + stride, ... up to last by adding delta. Runs are sorted and
    // never overlap; code points outside every run map to themselves. Produced from the
    // C library's C.UTF-8 mappings by scripts/make-case-table.c.
    struct CaseRun
    {
        // Both ends belong to the run. With a stride of 2, last is itself a mapped code point, as
        // in 0x0100 to 0x012e.
        juce::uint32 first, last;
        // delta is signed because a mapping can go down as well as up. stride is 2 where upper and
        // lower case alternate and must not be 0, since mapThroughRuns divides by it.
        int delta, stride;
    };

    // Upper to lower case. The order by first is what the binary search depends on: a row out of
    // place would make it pick the wrong run without any error. Several code points may share one
    // result: U+0130 is 304, and 304 - 199 = 105, the plain 'i' that 'I' also maps to. Titlecase
    // letters have rows too, so 0x01c4 (+2) and 0x01c5 (+1) both become 0x01c6.
    constexpr CaseRun lowerRuns[] = {
        { 0x0041, 0x005a, 32, 1 },
        { 0x00c0, 0x00d6, 32, 1 },
        { 0x00d8, 0x00de, 32, 1 },
        { 0x0100, 0x012e, 1, 2 },
        { 0x0130, 0x0130, -199, 1 },
        { 0x0132, 0x0136, 1, 2 },
        { 0x0139, 0x0147, 1, 2 },
        { 0x014a, 0x0176, 1, 2 },
        { 0x0178, 0x0178, -121, 1 },
        { 0x0179, 0x017d, 1, 2 },
        { 0x0181, 0x0181, 210, 1 },
        { 0x0182, 0x0184, 1, 2 },
        { 0x0186, 0x0186, 206, 1 },
        { 0x0187, 0x0187, 1, 1 },
        { 0x0189, 0x018a, 205, 1 },
        { 0x018b, 0x018b, 1, 1 },
        { 0x018e, 0x018e, 79, 1 },
        { 0x018f, 0x018f, 202, 1 },
        { 0x0190, 0x0190, 203, 1 },
        { 0x0191, 0x0191, 1, 1 },
        { 0x0193, 0x0193, 205, 1 },
        { 0x0194, 0x0194, 207, 1 },
        { 0x0196, 0x0196, 211, 1 },
        { 0x0197, 0x0197, 209, 1 },
        { 0x0198, 0x0198, 1, 1 },
        { 0x019c, 0x019c, 211, 1 },
        { 0x019d, 0x019d, 213, 1 },
        { 0x019f, 0x019f, 214, 1 },
        { 0x01a0, 0x01a4, 1, 2 },
        { 0x01a6, 0x01a6, 218, 1 },
        { 0x01a7, 0x01a7, 1, 1 },
        { 0x01a9, 0x01a9, 218, 1 },
        { 0x01ac, 0x01ac, 1, 1 },
        { 0x01ae, 0x01ae, 218, 1 },
        { 0x01af, 0x01af, 1, 1 },
        { 0x01b1, 0x01b2, 217, 1 },
        { 0x01b3, 0x01b5, 1, 2 },
        { 0x01b7, 0x01b7, 219, 1 },
        { 0x01b8, 0x01b8, 1, 1 },
        { 0x01bc, 0x01bc, 1, 1 },
        { 0x01c4, 0x01c4, 2, 1 },
        { 0x01c5, 0x01c5, 1, 1 },
        { 0x01c7, 0x01c7, 2, 1 },
        { 0x01c8, 0x01c8, 1, 1 },
        { 0x01ca, 0x01ca, 2, 1 },
        { 0x01cb, 0x01db, 1, 2 },
        { 0x01de, 0x01ee, 1, 2 },
        { 0x01f1, 0x01f1, 2, 1 },
        { 0x01f2, 0x01f4, 1, 2 },
        { 0x01f6, 0x01f6, -97, 1 },
        { 0x01f7, 0x01f7, -56, 1 },
        { 0x01f8, 0x021e, 1, 2 },
        { 0x0220, 0x0220, -130, 1 },
        { 0x0222, 0x0232, 1, 2 },
        { 0x023a, 0x023a, 10795, 1 },
        { 0x023b, 0x023b, 1, 1 },
        { 0x023d, 0x023d, -163, 1 },
        { 0x023e, 0x023e, 10792, 1 },
        { 0x0241, 0x0241, 1, 1 },
        { 0x0243, 0x0243, -195, 1 },
        { 0x0244, 0x0244, 69, 1 },
        { 0x0245, 0x0245, 71, 1 },
        { 0x0246, 0x024e, 1, 2 },
        { 0x0370, 0x0372, 1, 2 },
        { 0x0376, 0x0376, 1, 1 },
        { 0x037f, 0x037f, 116, 1 },
        { 0x0386, 0x0386, 38, 1 },
        { 0x0388, 0x038a, 37, 1 },
        { 0x038c, 0x038c, 64, 1 },
        { 0x038e, 0x038f, 63, 1 },
        { 0x0391, 0x03a1, 32, 1 },
        { 0x03a3, 0x03ab, 32, 1 },
        { 0x03cf, 0x03cf, 8, 1 },
        { 0x03d8, 0x03ee, 1, 2 },
        { 0x03f4, 0x03f4, -60, 1 },
        { 0x03f7, 0x03f7, 1, 1 },
        { 0x03f9, 0x03f9, -7, 1 },
        { 0x03fa, 0x03fa, 1, 1 },
        { 0x03fd, 0x03ff, -130, 1 },
        { 0x0400, 0x040f, 80, 1 },
        { 0x0410, 0x042f, 32, 1 },
        { 0x0460, 0x0480, 1, 2 },
        { 0x048a, 0x04be, 1, 2 },
        { 0x04c0, 0x04c0, 15, 1 },
        { 0x04c1, 0x04cd, 1, 2 },
        { 0x04d0, 0x052e, 1, 2 },
        { 0x0531, 0x0556, 48, 1 },
        { 0x10a0, 0x10c5, 7264, 1 },
        { 0x10c7, 0x10c7, 7264, 1 },
        { 0x10cd, 0x10cd, 7264, 1 },
        { 0x13a0, 0x13ef, 38864, 1 },
        { 0x13f0, 0x13f5, 8, 1 },
        { 0x1c90, 0x1cba, -3008, 1 },
        { 0x1cbd, 0x1cbf, -3008, 1 },
        { 0x1e00, 0x1e94, 1, 2 },
        { 0x1e9e, 0x1e9e, -7615, 1 },
        { 0x1ea0, 0x1efe, 1, 2 },
        { 0x1f08, 0x1f0f, -8, 1 },
        { 0x1f18, 0x1f1d, -8, 1 },
        { 0x1f28, 0x1f2f, -8, 1 },
        { 0x1f38, 0x1f3f, -8, 1 },
        { 0x1f48, 0x1f4d, -8, 1 },
        { 0x1f59, 0x1f5f, -8, 2 },
        { 0x1f68, 0x1f6f, -8, 1 },
        { 0x1f88, 0x1f8f, -8, 1 },
        { 0x1f98, 0x1f9f, -8, 1 },
        { 0x1fa8, 0x1faf, -8, 1 },
        { 0x1fb8, 0x1fb9, -8, 1 },
        { 0x1fba, 0x1fbb, -74, 1 },
        { 0x1fbc, 0x1fbc, -9, 1 },
        { 0x1fc8, 0x1fcb, -86, 1 },
        { 0x1fcc, 0x1fcc, -9, 1 },
        { 0x1fd8, 0x1fd9, -8, 1 },
        { 0x1fda, 0x1fdb, -100, 1 },
        { 0x1fe8, 0x1fe9, -8, 1 },
        { 0x1fea, 0x1feb, -112, 1 },
        { 0x1fec, 0x1fec, -7, 1 },
        { 0x1ff8, 0x1ff9, -128, 1 },
        { 0x1ffa, 0x1ffb, -126, 1 },
        { 0x1ffc, 0x1ffc, -9, 1 },
        { 0x2126, 0x2126, -7517, 1 },
        { 0x212a, 0x212a, -8383, 1 },
        { 0x212b, 0x212b, -8262, 1 },
        { 0x2132, 0x2132, 28, 1 },
        { 0x2160, 0x216f, 16, 1 },
        { 0x2183, 0x2183, 1, 1 },
        { 0x24b6, 0x24cf, 26, 1 },
        { 0x2c00, 0x2c2f, 48, 1 },
        { 0x2c60, 0x2c60, 1, 1 },
        { 0x2c62, 0x2c62, -10743, 1 },
        { 0x2c63, 0x2c63, -3814, 1 },
        { 0x2c64, 0x2c64, -10727, 1 },
        { 0x2c67, 0x2c6b, 1, 2 },
        { 0x2c6d, 0x2c6d, -10780, 1 },
        { 0x2c6e, 0x2c6e, -10749, 1 },
        { 0x2c6f, 0x2c6f, -10783, 1 },
        { 0x2c70, 0x2c70, -10782, 1 },
        { 0x2c72, 0x2c72, 1, 1 },
        { 0x2c75, 0x2c75, 1, 1 },
        { 0x2c7e, 0x2c7f, -10815, 1 },
        { 0x2c80, 0x2ce2, 1, 2 },
        { 0x2ceb, 0x2ced, 1, 2 },
        { 0x2cf2, 0x2cf2, 1, 1 },
        { 0xa640, 0xa66c, 1, 2 },
        { 0xa680, 0xa69a, 1, 2 },
        { 0xa722, 0xa72e, 1, 2 },
        { 0xa732, 0xa76e, 1, 2 },
        { 0xa779, 0xa77b, 1, 2 },
        { 0xa77d, 0xa77d, -35332, 1 },
        { 0xa77e, 0xa786, 1, 2 },
        { 0xa78b, 0xa78b, 1, 1 },
        { 0xa78d, 0xa78d, -42280, 1 },
        { 0xa790, 0xa792, 1, 2 },
        { 0xa796, 0xa7a8, 1, 2 },
        { 0xa7aa, 0xa7aa, -42308, 1 },
        { 0xa7ab, 0xa7ab, -42319, 1 },
        { 0xa7ac, 0xa7ac, -42315, 1 },
        { 0xa7ad, 0xa7ad, -42305, 1 },
        { 0xa7ae, 0xa7ae, -42308, 1 },
        { 0xa7b0, 0xa7b0, -42258, 1 },
        { 0xa7b1, 0xa7b1, -42282, 1 },
        { 0xa7b2, 0xa7b2, -42261, 1 },
        { 0xa7b3, 0xa7b3, 928, 1 },
        { 0xa7b4, 0xa7c2, 1, 2 },
        { 0xa7c4, 0xa7c4, -48, 1 },
        { 0xa7c5, 0xa7c5, -42307, 1 },
        { 0xa7c6, 0xa7c6, -35384, 1 },
        { 0xa7c7, 0xa7c9, 1, 2 },
        { 0xa7d0, 0xa7d0, 1, 1 },
        { 0xa7d6, 0xa7d8, 1, 2 },
        { 0xa7f5, 0xa7f5, 1, 1 },
        { 0xff21, 0xff3a, 32, 1 },
    }; // 172 runs
    // Lower to upper case, under the same ordering rule. It is not the inverse of lowerRuns, so
    // going up and back down can change a text: final sigma 0x03c2 maps by -31 to 0x03a3, which
    // lowerRuns maps by +32 to 0x03c3, the ordinary sigma. Likewise 0x017f (383 - 300 = 83)
    // becomes 'S', whose lower case is 's'. Titlecase 0x01c5 appears in both tables because it has
    // a form in either direction.
    constexpr CaseRun upperRuns[] = {
        { 0x0061, 0x007a, -32, 1 },
        { 0x00b5, 0x00b5, 743, 1 },
        { 0x00e0, 0x00f6, -32, 1 },
        { 0x00f8, 0x00fe, -32, 1 },
        { 0x00ff, 0x00ff, 121, 1 },
        { 0x0101, 0x012f, -1, 2 },
        { 0x0131, 0x0131, -232, 1 },
        { 0x0133, 0x0137, -1, 2 },
        { 0x013a, 0x0148, -1, 2 },
        { 0x014b, 0x0177, -1, 2 },
        { 0x017a, 0x017e, -1, 2 },
        { 0x017f, 0x017f, -300, 1 },
        { 0x0180, 0x0180, 195, 1 },
        { 0x0183, 0x0185, -1, 2 },
        { 0x0188, 0x0188, -1, 1 },
        { 0x018c, 0x018c, -1, 1 },
        { 0x0192, 0x0192, -1, 1 },
        { 0x0195, 0x0195, 97, 1 },
        { 0x0199, 0x0199, -1, 1 },
        { 0x019a, 0x019a, 163, 1 },
        { 0x019e, 0x019e, 130, 1 },
        { 0x01a1, 0x01a5, -1, 2 },
        { 0x01a8, 0x01a8, -1, 1 },
        { 0x01ad, 0x01ad, -1, 1 },
        { 0x01b0, 0x01b0, -1, 1 },
        { 0x01b4, 0x01b6, -1, 2 },
        { 0x01b9, 0x01b9, -1, 1 },
        { 0x01bd, 0x01bd, -1, 1 },
        { 0x01bf, 0x01bf, 56, 1 },
        { 0x01c5, 0x01c5, -1, 1 },
        { 0x01c6, 0x01c6, -2, 1 },
        { 0x01c8, 0x01c8, -1, 1 },
        { 0x01c9, 0x01c9, -2, 1 },
        { 0x01cb, 0x01cb, -1, 1 },
        { 0x01cc, 0x01cc, -2, 1 },
        { 0x01ce, 0x01dc, -1, 2 },
        { 0x01dd, 0x01dd, -79, 1 },
        { 0x01df, 0x01ef, -1, 2 },
        { 0x01f2, 0x01f2, -1, 1 },
        { 0x01f3, 0x01f3, -2, 1 },
        { 0x01f5, 0x01f5, -1, 1 },
        { 0x01f9, 0x021f, -1, 2 },
        { 0x0223, 0x0233, -1, 2 },
        { 0x023c, 0x023c, -1, 1 },
        { 0x023f, 0x0240, 10815, 1 },
        { 0x0242, 0x0242, -1, 1 },
        { 0x0247, 0x024f, -1, 2 },
        { 0x0250, 0x0250, 10783, 1 },
        { 0x0251, 0x0251, 10780, 1 },
        { 0x0252, 0x0252, 10782, 1 },
        { 0x0253, 0x0253, -210, 1 },
        { 0x0254, 0x0254, -206, 1 },
        { 0x0256, 0x0257, -205, 1 },
        { 0x0259, 0x0259, -202, 1 },
        { 0x025b, 0x025b, -203, 1 },
        { 0x025c, 0x025c, 42319, 1 },
        { 0x0260, 0x0260, -205, 1 },
        { 0x0261, 0x0261, 42315, 1 },
        { 0x0263, 0x0263, -207, 1 },
        { 0x0265, 0x0265, 42280, 1 },
        { 0x0266, 0x0266, 42308, 1 },
        { 0x0268, 0x0268, -209, 1 },
        { 0x0269, 0x0269, -211, 1 },
        { 0x026a, 0x026a, 42308, 1 },
        { 0x026b, 0x026b, 10743, 1 },
        { 0x026c, 0x026c, 42305, 1 },
        { 0x026f, 0x026f, -211, 1 },
        { 0x0271, 0x0271, 10749, 1 },
        { 0x0272, 0x0272, -213, 1 },
        { 0x0275, 0x0275, -214, 1 },
        { 0x027d, 0x027d, 10727, 1 },
        { 0x0280, 0x0280, -218, 1 },
        { 0x0282, 0x0282, 42307, 1 },
        { 0x0283, 0x0283, -218, 1 },
        { 0x0287, 0x0287, 42282, 1 },
        { 0x0288, 0x0288, -218, 1 },
        { 0x0289, 0x0289, -69, 1 },
        { 0x028a, 0x028b, -217, 1 },
        { 0x028c, 0x028c, -71, 1 },
        { 0x0292, 0x0292, -219, 1 },
        { 0x029d, 0x029d, 42261, 1 },
        { 0x029e, 0x029e, 42258, 1 },
        { 0x0345, 0x0345, 84, 1 },
        { 0x0371, 0x0373, -1, 2 },
        { 0x0377, 0x0377, -1, 1 },
        { 0x037b, 0x037d, 130, 1 },
        { 0x03ac, 0x03ac, -38, 1 },
        { 0x03ad, 0x03af, -37, 1 },
        { 0x03b1, 0x03c1, -32, 1 },
        { 0x03c2, 0x03c2, -31, 1 },
        { 0x03c3, 0x03cb, -32, 1 },
        { 0x03cc, 0x03cc, -64, 1 },
        { 0x03cd, 0x03ce, -63, 1 },
        { 0x03d0, 0x03d0, -62, 1 },
        { 0x03d1, 0x03d1, -57, 1 },
        { 0x03d5, 0x03d5, -47, 1 },
        { 0x03d6, 0x03d6, -54, 1 },
        { 0x03d7, 0x03d7, -8, 1 },
        { 0x03d9, 0x03ef, -1, 2 },
        { 0x03f0, 0x03f0, -86, 1 },
        { 0x03f1, 0x03f1, -80, 1 },
        { 0x03f2, 0x03f2, 7, 1 },
        { 0x03f3, 0x03f3, -116, 1 },
        { 0x03f5, 0x03f5, -96, 1 },
        { 0x03f8, 0x03f8, -1, 1 },
        { 0x03fb, 0x03fb, -1, 1 },
        { 0x0430, 0x044f, -32, 1 },
        { 0x0450, 0x045f, -80, 1 },
        { 0x0461, 0x0481, -1, 2 },
        { 0x048b, 0x04bf, -1, 2 },
        { 0x04c2, 0x04ce, -1, 2 },
        { 0x04cf, 0x04cf, -15, 1 },
        { 0x04d1, 0x052f, -1, 2 },
        { 0x0561, 0x0586, -48, 1 },
        { 0x10d0, 0x10fa, 3008, 1 },
        { 0x10fd, 0x10ff, 3008, 1 },
        { 0x13f8, 0x13fd, -8, 1 },
        { 0x1c80, 0x1c80, -6254, 1 },
        { 0x1c81, 0x1c81, -6253, 1 },
        { 0x1c82, 0x1c82, -6244, 1 },
        { 0x1c83, 0x1c84, -6242, 1 },
        { 0x1c85, 0x1c85, -6243, 1 },
        { 0x1c86, 0x1c86, -6236, 1 },
        { 0x1c87, 0x1c87, -6181, 1 },
        { 0x1c88, 0x1c88, 35266, 1 },
        { 0x1d79, 0x1d79, 35332, 1 },
        { 0x1d7d, 0x1d7d, 3814, 1 },
        { 0x1d8e, 0x1d8e, 35384, 1 },
        { 0x1e01, 0x1e95, -1, 2 },
        { 0x1e9b, 0x1e9b, -59, 1 },
        { 0x1ea1, 0x1eff, -1, 2 },
        { 0x1f00, 0x1f07, 8, 1 },
        { 0x1f10, 0x1f15, 8, 1 },
        { 0x1f20, 0x1f27, 8, 1 },
        { 0x1f30, 0x1f37, 8, 1 },
        { 0x1f40, 0x1f45, 8, 1 },
        { 0x1f51, 0x1f57, 8, 2 },
        { 0x1f60, 0x1f67, 8, 1 },
        { 0x1f70, 0x1f71, 74, 1 },
        { 0x1f72, 0x1f75, 86, 1 },
        { 0x1f76, 0x1f77, 100, 1 },
        { 0x1f78, 0x1f79, 128, 1 },
        { 0x1f7a, 0x1f7b, 112, 1 },
        { 0x1f7c, 0x1f7d, 126, 1 },
        { 0x1f80, 0x1f87, 8, 1 },
        { 0x1f90, 0x1f97, 8, 1 },
        { 0x1fa0, 0x1fa7, 8, 1 },
        { 0x1fb0, 0x1fb1, 8, 1 },
        { 0x1fb3, 0x1fb3, 9, 1 },
        { 0x1fbe, 0x1fbe, -7205, 1 },
        { 0x1fc3, 0x1fc3, 9, 1 },
        { 0x1fd0, 0x1fd1, 8, 1 },
        { 0x1fe0, 0x1fe1, 8, 1 },
        { 0x1fe5, 0x1fe5, 7, 1 },
        { 0x1ff3, 0x1ff3, 9, 1 },
        { 0x214e, 0x214e, -28, 1 },
        { 0x2170, 0x217f, -16, 1 },
        { 0x2184, 0x2184, -1, 1 },
        { 0x24d0, 0x24e9, -26, 1 },
        { 0x2c30, 0x2c5f, -48, 1 },
        { 0x2c61, 0x2c61, -1, 1 },
        { 0x2c65, 0x2c65, -10795, 1 },
        { 0x2c66, 0x2c66, -10792, 1 },
        { 0x2c68, 0x2c6c, -1, 2 },
        { 0x2c73, 0x2c73, -1, 1 },
        { 0x2c76, 0x2c76, -1, 1 },
        { 0x2c81, 0x2ce3, -1, 2 },
        { 0x2cec, 0x2cee, -1, 2 },
        { 0x2cf3, 0x2cf3, -1, 1 },
        { 0x2d00, 0x2d25, -7264, 1 },
        { 0x2d27, 0x2d27, -7264, 1 },
        { 0x2d2d, 0x2d2d, -7264, 1 },
        { 0xa641, 0xa66d, -1, 2 },
        { 0xa681, 0xa69b, -1, 2 },
        { 0xa723, 0xa72f, -1, 2 },
        { 0xa733, 0xa76f, -1, 2 },
        { 0xa77a, 0xa77c, -1, 2 },
        { 0xa77f, 0xa787, -1, 2 },
        { 0xa78c, 0xa78c, -1, 1 },
        { 0xa791, 0xa793, -1, 2 },
        { 0xa794, 0xa794, 48, 1 },
        { 0xa797, 0xa7a9, -1, 2 },
        { 0xa7b5, 0xa7c3, -1, 2 },
        { 0xa7c8, 0xa7ca, -1, 2 },
        { 0xa7d1, 0xa7d1, -1, 1 },
        { 0xa7d7, 0xa7d9, -1, 2 },
        { 0xa7f6, 0xa7f6, -1, 1 },
        { 0xab53, 0xab53, -928, 1 },
        { 0xab70, 0xabbf, -38864, 1 },
        { 0xff41, 0xff5a, -32, 1 },
    }; // 190 runs

    // Finds the last run that starts at or before the code point, then checks that the code point
    // really is a member of it. The array is taken by reference so that its length n comes from
    // the type and cannot disagree with the table.
    template <size_t n>
    juce::juce_wchar mapThroughRuns (const CaseRun (&runs)[n], juce::juce_wchar c) noexcept
    {
        // Unsigned, to match the table's fields. A negative value of a signed character type turns
        // into a huge number and leaves through the next check unchanged.
        const auto code = (juce::uint32) c;
        // The runs hold only code points below this limit. The check also guarantees that the
        // later conversion to int cannot overflow.
        if (code >= 0x10000)
            return c;

        const auto* end = runs + n;
        // upper_bound gives the first run that starts beyond the code point, so the candidate is
        // the one before it. For 0x0104 it stops at the run starting at 0x0130, and the step back
        // lands on 0x0100 to 0x012e.
        const auto* run = std::upper_bound (runs, end, code,
                                            [] (juce::uint32 v, const CaseRun& r) { return v < r.first; });
        // The code point lies before the first run. Without this exit the step back would leave
        // the array. When every run starts at or before the code point, run equals end and the
        // step back gives the last row.
        if (run == runs)
            return c;
        --run;
        // Two ways to miss: the code point falls in the gap after the run, or between its strides.
        // 0x00d7 finds the run ending at 0x00d6 and stays as it is. 0x0105 is 5 past 0x0100, and 5
        // % 2 is 1, so it is already lower case and stays too, while 0x0104 (4 % 2 = 0) becomes
        // 0x0105.
        if (code > run->last || (code - run->first) % (juce::uint32) run->stride != 0)
            return c;
        // Added as signed numbers so that a negative delta subtracts: 0x0178 is 376, and 376 - 121
        // = 255, which is 0x00ff.
        return (juce::juce_wchar) ((int) code + run->delta);
    }
}

juce::juce_wchar toLowerCaseAnyLocale (juce::juce_wchar c) noexcept
{
    // The ASCII letters differ by 32, so 'Q' (0x51) becomes 'q' (0x71). Everything else below
    // 0x80, the terminating 0 included, comes back unchanged, which the comparison below relies
    // on.
    if (c < 0x80)
        return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c;
    // Only code points from 0x80 up get here, so the table's ASCII row is not needed for this
    // call.
    return mapThroughRuns (lowerRuns, c);
}

juce::juce_wchar toUpperCaseAnyLocale (juce::juce_wchar c) noexcept
{
    // The mirror of the lower-case test: 'q' (0x71) minus 32 is 'Q' (0x51), and digits, signs and
    // capitals stay as they are.
    if (c < 0x80)
        return (c >= 'a' && c <= 'z') ? c - ('a' - 'A') : c;
    return mapThroughRuns (upperRuns, c);
}

// Walks both texts in step and stops at the first difference, without building folded copies.
// Since only lower-case forms are compared, the Kelvin sign U+212A equals 'k' (8490 - 8383 = 107),
// but final sigma and ordinary sigma differ, both being lower case already. Sharp s does not equal
// "ss", because one code point is matched against one.
bool equalsIgnoreCaseAnyLocale (const juce::String& a, const juce::String& b) noexcept
{
    auto p = a.getCharPointer();
    auto q = b.getCharPointer();
    for (;;)
    {
        const auto x = p.getAndAdvance();
        const auto y = q.getAndAdvance();
        // Identical code points skip the folding. If one text ends first, its 0 meets a code point
        // that does not fold to 0, so a mere prefix is reported as different here.
        if (x != y && toLowerCaseAnyLocale (x) != toLowerCaseAnyLocale (y))
            return false;
        // Has to come before the next round: reading on after the terminator would run past the
        // end of the text. Two empty texts arrive here at once and are equal.
        if (x == 0 || y == 0)
            return x == y;
    }
}

juce::String toLowerCaseAnyLocale (const juce::String& text)
{
    juce::String result;
    // A starting size, not a limit. Folding can change the encoded length: 0x023a takes two bytes
    // in UTF-8 and its lower case 0x2c65 takes three, in which case the appending makes the text
    // grow.
    result.preallocateBytes (text.getNumBytesAsUTF8());
    // getAndAdvance yields a single code point, so the call in the loop picks the one-character
    // overload and does not recurse into this function.
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
        result += toLowerCaseAnyLocale (p.getAndAdvance());
    return result;
}

bool isWhitespaceAnyLocale (juce::juce_wchar c) noexcept
{
    // 9 to 13 are tab, line feed, vertical tab, form feed and carriage return. The terminating 0
    // is not white space, so a scan for white space ends at it.
    if (c < 0x80)
        return c == ' ' || (c >= 9 && c <= 13);
    // The split between 0x2006 and 0x2008 leaves out the no-break figure space. The zero-width
    // space 0x200b lies just past the second range and is kept as text, as is the control
    // character 0x0085.
    return c == 0x1680 || (c >= 0x2000 && c <= 0x2006) || (c >= 0x2008 && c <= 0x200a)
        || c == 0x2028 || c == 0x2029 || c == 0x205f || c == 0x3000;
}

namespace
{
    // Finds the kept part as two pointers into the text's own buffer and copies only when
    // something has to go. text must therefore stay alive until the new string has been built.
    juce::String trimmed (const juce::String& text, bool atStart, bool atEnd)
    {
        auto start = text.getCharPointer();
        if (atStart)
            while (! start.isEmpty() && isWhitespaceAnyLocale (*start))
                ++start;

        // Without trimming at the end, the kept part runs up to the terminator.
        auto end = start.findTerminatingNull();
        if (atEnd)
        {
            // Scans forward and remembers the position just behind the latest code point that is
            // not white space, so white space inside the text is passed over: for "a b  " it moves
            // behind 'a', then behind 'b', and stays there. If nothing but white space is left it
            // remains at start, and the result is empty.
            auto lastKept = start;
            // p has already moved on when lastKept takes its value, so lastKept points behind the
            // kept code point and the end is exclusive.
            for (auto p = start; ! p.isEmpty();)
                if (! isWhitespaceAnyLocale (p.getAndAdvance()))
                    lastKept = p;
            end = lastKept;
        }

        // Nothing was cut at either end, so the given string is returned and shares its
        // reference-counted buffer instead of being copied. An empty text leaves here as well.
        if (start == text.getCharPointer() && end.isEmpty())
            return text;
        return juce::String (start, end);
    }
}

// When both ends are trimmed the start goes first, so the scan for the end begins at the first
// kept code point.
juce::String trimAnyLocale (const juce::String& text)      { return trimmed (text, true, true); }
juce::String trimStartAnyLocale (const juce::String& text) { return trimmed (text, true, false); }
juce::String trimEndAnyLocale (const juce::String& text)   { return trimmed (text, false, true); }
}
