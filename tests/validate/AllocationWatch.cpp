/*
 * Counts the heap allocations a thread makes between arm and disarm, and sorts them by origin: the
 * watched plug-in, the dynamic loader or the rest of the host. findLoader and watchModule record
 * address ranges beforehand; arm clears the counts and installs noteAllocation, which takes a
 * backtrace at each allocation and compares it with those ranges. Counts and first stacks are
 * thread-local, so they must be read on the thread that was armed. Stacks are kept as raw
 * addresses, and firstStack turns them into names afterwards, since that work allocates and starts
 * other processes.
 */
#include "AllocationWatch.h"

#include "tests/support/AllocationHook.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <link.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <execinfo.h>
#include <algorithm>
#include <new>
#include <unistd.h>
#include <vector>

// The heap functions are replaced by the test support's allocation hook, in this host process:
// the plug-in's calls to operator new and malloc resolve to them, because the executable comes
// first in the dynamic lookup order. While armed, this thread's observer is noteAllocation.

namespace
{
    // Deeper frames are cut off, so an allocation whose plug-in frames all lie beyond the fortieth
    // is counted as the host's.
    constexpr int maxFrames = 40;

    // The plug-in's loaded segments, set on the message thread between renders.
    constexpr int maxSegments = 8;
    std::atomic<int> segmentCount { 0 };
    std::uintptr_t segmentStart[maxSegments], segmentEnd[maxSegments];
    // Until findLoader has run, the range is empty and matches no address.
    std::uintptr_t loaderStart = 0, loaderEnd = 0;

    // Trivial thread-locals in the executable's static TLS: reading them never allocates.
    #define Q85_TLS thread_local __attribute__ ((tls_model ("initial-exec")))
    Q85_TLS bool armed = false;
    // Set while noteAllocation runs, so an allocation made by the backtrace itself is ignored and
    // does not recurse.
    Q85_TLS bool recording = false;
    Q85_TLS long counted = 0;
    Q85_TLS long countedHost = 0;
    Q85_TLS long countedLoader = 0;
    Q85_TLS std::size_t firstBytes = 0;
    Q85_TLS int firstFrameCount = 0;
    Q85_TLS void* firstFrames[maxFrames];
    Q85_TLS int firstHostFrameCount = 0;
    Q85_TLS void* firstHostFrames[maxFrames];

    // One matching frame anywhere in the stack is enough, so memory allocated by a system library
    // on the plug-in's behalf counts as the plug-in's.
    bool inPlugin (void* const* frames, int count) noexcept
    {
        const auto segments = segmentCount.load (std::memory_order_acquire);
        for (int i = 0; i < count; ++i)
        {
            const auto address = reinterpret_cast<std::uintptr_t> (frames[i]);
            for (int s = 0; s < segments; ++s)
                if (address >= segmentStart[s] && address < segmentEnd[s])
                    return true;
        }
        return false;
    }

    // Runs inside the allocation call, so it works with a stack array and thread-locals and asks
    // for no heap memory of its own.
    void noteAllocation (std::size_t size) noexcept
    {
        if (! armed || recording)
            return;
        recording = true;
        void* frames[maxFrames];
        const auto count = ::backtrace (frames, maxFrames);
        // Frame 0 is this hook; the loader allocates through it from frames 1 or 2.
        bool fromLoader = false;
        for (int i = 1; i < juce::jmin (count, 3); ++i)
        {
            const auto address = reinterpret_cast<std::uintptr_t> (frames[i]);
            fromLoader = fromLoader || (address >= loaderStart && address < loaderEnd);
        }
        // The loader is tested first because its allocations can happen beneath a plug-in call,
        // for example when a thread-local is first touched; the deeper plug-in frames would
        // otherwise claim them.
        if (fromLoader)
            ++countedLoader;
        else if (inPlugin (frames, count))
        {
            if (counted++ == 0)
            {
                firstBytes = size;
                firstFrameCount = count;
                std::memcpy (firstFrames, frames, sizeof (void*) * (size_t) count);
            }
        }
        else if (countedHost++ == 0)
        {
            firstHostFrameCount = count;
            std::memcpy (firstHostFrames, frames, sizeof (void*) * (size_t) count);
        }
        recording = false;
    }
}

namespace q85validate
{
    // The stored frames are not cleared: a frame count of 0 already keeps firstStack from reading
    // them.
    void AllocationWatch::arm() noexcept
    {
        counted = 0;
        countedHost = 0;
        countedLoader = 0;
        firstBytes = 0;
        firstFrameCount = 0;
        firstHostFrameCount = 0;
        armed = true;
        q85test::setAllocationObserver (noteAllocation);
    }

    long AllocationWatch::hostAllocations() noexcept
    {
        return countedHost;
    }

    long AllocationWatch::loaderAllocations() noexcept
    {
        return countedLoader;
    }

    void AllocationWatch::findLoader()
    {
        ::dl_iterate_phdr ([] (dl_phdr_info* info, size_t, void*)
        {
            const std::string path = info->dlpi_name != nullptr ? info->dlpi_name : "";
            // Returning 0 goes on to the next module; a non-zero value ends the walk.
            if (path.find ("/ld-linux") == std::string::npos)
                return 0;
            for (int i = 0; i < info->dlpi_phnum; ++i)
                if (info->dlpi_phdr[i].p_type == PT_LOAD)
                {
                    const auto start = info->dlpi_addr + info->dlpi_phdr[i].p_vaddr;
                    const auto end = start + info->dlpi_phdr[i].p_memsz;
                    // Zero stands for not yet set, so the first segment sets the start and later
                    // ones widen the range. The result is one span over all the segments,
                    // including any holes between them.
                    loaderStart = loaderStart == 0 ? start : juce::jmin (loaderStart, (std::uintptr_t) start);
                    loaderEnd = juce::jmax (loaderEnd, (std::uintptr_t) end);
                }
            return 1;
        }, nullptr);
    }

    void AllocationWatch::watchModule (const std::string& fileName)
    {
        struct Search
        {
            const std::string& name;
            int found = 0;
            std::uintptr_t starts[maxSegments], ends[maxSegments];
        } search { fileName };

        ::dl_iterate_phdr ([] (dl_phdr_info* info, size_t, void* data)
        {
            auto& s = *static_cast<Search*> (data);
            const std::string path = info->dlpi_name != nullptr ? info->dlpi_name : "";
            // Matches the end of the path, so a bare file name will do. The length is checked
            // first, because the unsigned subtraction would wrap for a shorter path.
            if (path.size() < s.name.size() || path.compare (path.size() - s.name.size(), s.name.size(), s.name) != 0)
                return 0;
            for (int i = 0; i < info->dlpi_phnum && s.found < maxSegments; ++i)
                if (info->dlpi_phdr[i].p_type == PT_LOAD)
                {
                    s.starts[s.found] = info->dlpi_addr + info->dlpi_phdr[i].p_vaddr;
                    s.ends[s.found] = s.starts[s.found] + info->dlpi_phdr[i].p_memsz;
                    ++s.found;
                }
            return 1;
        }, &search);

        // The count drops to 0 before the ranges change and is published after them, so a thread
        // that loads it in between sees no segments. If no module matched it stays 0, and plug-in
        // allocations are counted as the host's.
        segmentCount.store (0, std::memory_order_release);
        for (int i = 0; i < search.found; ++i)
        {
            segmentStart[i] = search.starts[i];
            segmentEnd[i] = search.ends[i];
        }
        segmentCount.store (search.found, std::memory_order_release);
    }

    long AllocationWatch::disarm() noexcept
    {
        q85test::setAllocationObserver (nullptr);
        armed = false;
        return counted;
    }

    std::size_t AllocationWatch::firstSize() noexcept
    {
        return firstBytes;
    }

    // Call it after disarm: the strings and vectors built here would otherwise be counted on the
    // armed thread.
    std::string AllocationWatch::firstStack (bool host)
    {
        void* const* capturedFrames = host ? firstHostFrames : firstFrames;
        const int capturedCount = host ? firstHostFrameCount : firstFrameCount;
        struct Frame
        {
            std::string module;
            unsigned long offset = 0;
            std::string symbol;
        };

        // Frame 0 is noteAllocation itself, frame 1 the replaced function.
        std::vector<Frame> frames;
        for (int i = 2; i < capturedCount && frames.size() < 14; ++i)
        {
            Dl_info info {};
            Frame frame;
            // An address that belongs to no module keeps an empty module name and is printed with
            // a question mark.
            if (::dladdr (capturedFrames[i], &info) != 0 && info.dli_fname != nullptr)
            {
                frame.module = info.dli_fname;
                // The return address points after the call: step back into it.
                frame.offset = (unsigned long) (static_cast<const char*> (capturedFrames[i]) - static_cast<const char*> (info.dli_fbase)) - 1;
                if (info.dli_sname != nullptr)
                    frame.symbol = info.dli_sname;
            }
            frames.push_back (frame);
        }

        // Hidden symbols are only in the files' own symbol tables: addr2line reads those, one
        // call per file.
        char self[4096] = {};
        // readlink writes no terminator; the zeroed buffer and the byte held back supply it.
        const auto selfLength = ::readlink ("/proc/self/exe", self, sizeof (self) - 1);
        std::vector<std::string> modules;
        for (const auto& frame : frames)
            if (! frame.module.empty() && std::find (modules.begin(), modules.end(), frame.module) == modules.end())
                modules.push_back (frame.module);

        for (const auto& module : modules)
        {
            // The program itself is named as it was started; the plug-in and libraries by full path.
            const auto file = module.front() == '/' || selfLength <= 0 ? module : std::string (self);
            juce::StringArray command { "addr2line", "-f", "-C", "-e", juce::String (file) };
            // Pointers in the order the addresses are passed, so that the answers can be matched
            // by position. They stay valid because frames no longer grows.
            std::vector<Frame*> asked;
            for (auto& frame : frames)
                if (frame.module == module)
                {
                    char address[32];
                    std::snprintf (address, sizeof (address), "0x%lx", frame.offset);
                    command.add (address);
                    asked.push_back (&frame);
                }

            juce::ChildProcess addr2line;
            // When the tool cannot be started, the names found by dladdr are kept.
            if (! addr2line.start (command, juce::ChildProcess::wantStdOut))
                continue;
            const auto lines = juce::StringArray::fromLines (addr2line.readAllProcessOutput().trim());
            // Two lines per address: the function, then the file and line.
            for (size_t i = 0; i < asked.size() && (int) (2 * i) < lines.size(); ++i)
                if (lines[(int) (2 * i)] != "??")
                    asked[i]->symbol = lines[(int) (2 * i)].toStdString();
        }

        std::string text;
        for (size_t i = 0; i < frames.size(); ++i)
        {
            const auto& frame = frames[i];
            const auto slash = frame.module.rfind ('/');
            text += "#" + std::to_string (i) + " " + (frame.symbol.empty() ? std::string ("?") : frame.symbol.substr (0, 160)) + " in "
                  + (slash == std::string::npos ? frame.module : frame.module.substr (slash + 1)) + "\n";
        }
        return text;
    }

    bool AllocationWatch::watchesMalloc() noexcept
    {
        return q85test::hooksMalloc();
    }

    // The first backtrace in a process can load a support library and allocate for it. Calling it
    // once beforehand keeps that cost out of the watched stretch; the frames themselves are not
    // used.
    void AllocationWatch::warmUp()
    {
        void* frames[4];
        ::backtrace (frames, 4);
    }
}
