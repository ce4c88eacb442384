#pragma once

#include <algorithm>
#include <cassert>
#include <exception>
#include <string>
#include <vector>

// The list of trials of a test host program (the host trials, the validation trials): each
// trial file registers its own trials with static Registration objects, and the program's
// main runs them in registration order. Trial is the program's own record, with a `name`.
namespace q85test
{
    template <typename Trial>
    struct TrialRegistry
    {
        /** Every trial in registration order. */
        static std::vector<Trial>& all()
        {
            static std::vector<Trial> trials;
            return trials;
        }

        /** The trial with this name, or null. */
        template <typename Name>
        static const Trial* find (const Name& name)
        {
            const auto& trials = all();
            const auto found = std::find_if (trials.begin(), trials.end(), [&name] (const Trial& t) { return t.name == name; });
            return found != trials.end() ? &*found : nullptr;
        }

        /** Registers a trial from a static object in the trial's own file; names are unique. */
        struct Registration
        {
            explicit Registration (Trial trial)
            {
                assert (find (trial.name) == nullptr);
                all().push_back (std::move (trial));
            }
        };
    };

    /** Runs a trial in its context; an exception it lets out is one of its failures. */
    template <typename Trial, typename Context>
    void runTrial (const Trial& trial, Context& context)
    {
        try
        {
            trial.run (context);
        }
        catch (const std::exception& e)
        {
            context.fail (std::string ("threw ") + e.what());
        }
        catch (...)
        {
            context.fail ("threw an unknown exception");
        }
    }
}
