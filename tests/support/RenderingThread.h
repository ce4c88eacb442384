#pragma once

// A host's audio thread for the concurrency tests: it renders block after block from the moment
// it is made until it is stopped and has rendered at least a given number of blocks, so the
// other threads' calls always meet rendering.

#include <atomic>
#include <functional>
#include <thread>

namespace q85test
{
    class RenderingThread
    {
    public:
        /** Starts at once; renderBlock (index) renders one block on the new thread. */
        RenderingThread (int leastBlocks, std::function<void (int blockIndex)> renderBlock)
            : thread ([this, leastBlocks, render = std::move (renderBlock)]
              {
                  for (int block = 0; running.load() || block < leastBlocks; ++block)
                      render (block);
              })
        {
        }

        ~RenderingThread() { stop(); }

        /** Lets the thread end once it has rendered its least number of blocks, and waits. */
        void stop()
        {
            running = false;
            if (thread.joinable())
                thread.join();
        }

    private:
        std::atomic<bool> running { true };
        std::thread thread;   // last: it starts once the flag exists
    };
}
