// Linked into the LV2 manifest generator: the generator instantiates the plug-in, so point the
// plug-in's folders (bank, settings) into the build tree before anything runs.
#include <cstdlib>

namespace
{
    const bool rootRedirected = [] { return ::setenv (Q85_ROOT_VARIABLE, Q85_MANIFEST_ROOT, 0) == 0; }();
}
