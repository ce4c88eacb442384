#pragma once

// The settings every instance in the process shares, read from the settings file once per
// process however many instances are created at once, and on whichever thread.
namespace q85p
{
    /** Runs the one-time settings work of the first instance; later calls return at once. */
    void readProcessSettingsOnce();
}
