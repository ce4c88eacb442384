/* Prints the case-mapping runs of presets/LocaleFreeText.cpp from the C library's C.UTF-8 tables:
   cc scripts/make-case-table.c -o /tmp/make-case-table && /tmp/make-case-table */
#include <locale.h>
#include <stdio.h>
#include <wctype.h>

/* Joins code points that share one offset and are evenly spaced by 1 or 2 into runs of first,
   last, delta and stride. For towlower, A to Z becomes { 0x0041, 0x005a, 32, 1 }. */
static void printRuns (const char* name, wint_t (*map) (wint_t))
{
    long first = -1, last = -1, delta = 0, stride = 0;
    int count = 0;
    printf ("    constexpr CaseRun %s[] = {\n", name);
    /* The extra pass at 0x10000 maps nothing: it skips both continue branches, so the last open
       run is printed. */
    for (long c = 0; c <= 0x10000; ++c)
    {
        long d = c < 0x10000 ? (long) map ((wint_t) c) - c : 0;
        if (c < 0x10000 && d == 0)
            continue;
        if (c < 0x10000 && first >= 0 && d == delta
            && ((stride == 0 && (c - last == 1 || c - last == 2)) || (stride != 0 && c - last == stride)))
        {
            /* The second member fixes the stride: 0x100, 0x102, 0x104, each with delta 1, form a
               run of stride 2. */
            if (stride == 0) stride = c - last;
            last = c;
            continue;
        }
        if (first >= 0)
        {
            printf ("        { 0x%04lx, 0x%04lx, %ld, %ld },\n", first, last, delta, stride == 0 ? 1 : stride);
            ++count;
        }
        first = last = c; delta = d; stride = 0;
    }
    printf ("    }; // %d runs\n", count);
}

int main (void)
{
    if (setlocale (LC_CTYPE, "C.UTF-8") == NULL)
        return 1;
    printRuns ("lowerRuns", towlower);
    printRuns ("upperRuns", towupper);
    return 0;
}
