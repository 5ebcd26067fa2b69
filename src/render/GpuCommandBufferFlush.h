#pragma once
#include <cstddef>
#include <vector>

#include <OgreFrameListener.h>

namespace Ogre
{
class Root;
class HardwareOcclusionQuery;
}

// Keeps the graphics driver from running more than two frames ahead: every
// frame is bracketed by an occlusion query, and from the second frame on each
// frame end waits for the query of the frame before it. Waits are bounded by
// the developer setting gpu_command_buffer_flush_timeout.
class GpuCommandBufferFlush : public Ogre::FrameListener
{
public:
    // Where the queries come from; by default the engine's render system.
    class QuerySource
    {
    public:
        virtual ~QuerySource() = default;
        virtual bool HasOcclusionQueries() = 0;
        virtual Ogre::HardwareOcclusionQuery* Create() = 0;
        virtual void Destroy(Ogre::HardwareOcclusionQuery* query) = 0;
    };

    GpuCommandBufferFlush() = default;
    ~GpuCommandBufferFlush() override;
    GpuCommandBufferFlush(const GpuCommandBufferFlush&) = delete;
    GpuCommandBufferFlush& operator=(const GpuCommandBufferFlush&) = delete;

    // Starts on the engine's root and render system; nothing without them.
    void start();
    // Starts on the given root with queries from the given source.
    void Start(Ogre::Root* root, QuerySource* source);
    void stop();

    bool IsStarted() const { return m_started; }
    size_t GetQueryCount() const { return m_queries.size(); }

    bool frameStarted(const Ogre::FrameEvent& event) override;
    bool frameEnded(const Ogre::FrameEvent& event) override;

    // Waits for a query's result. With a positive time-out (seconds) gives up
    // and answers false once it has passed; otherwise waits as long as it takes.
    static bool WaitForResult(Ogre::HardwareOcclusionQuery* query, float timeoutSeconds);

    // Whether any wait of this run has timed out; once set it stays set.
    static bool HasTimedOut() { return s_timedOut; }
    // Forgets an earlier time-out (a fresh run, as the tests need).
    static void ClearTimedOut() { s_timedOut = false; }

private:
    void OnTimeOut();

    Ogre::Root* m_root = nullptr;
    QuerySource* m_source = nullptr;
    bool m_ownsSource = false;
    bool m_useOcclusionQuery = true;
    std::vector<Ogre::HardwareOcclusionQuery*> m_queries;
    unsigned m_maxQueuedFrames = 2;
    unsigned m_currentFrame = 0;
    bool m_startPull = false;
    bool m_started = false;

    static inline bool s_timedOut = false;
};
