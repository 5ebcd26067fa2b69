/*
 * Limits how far the graphics card lags behind by using occlusion queries as frame markers.
 * frameStarted begins the current query; frameEnded ends it, steps round the ring of queries and
 * waits for the one it lands on. start wraps the engine's render system as the source, while Start
 * takes one from the caller, and stop undoes either. A wait that runs out sets a flag shared by
 * all instances.
 */
#include "render/GpuCommandBufferFlush.h"

#include <OgreHardwareOcclusionQuery.h>
#include <OgreRenderSystem.h>
#include <OgreRenderSystemCapabilities.h>
#include <OgreRoot.h>
#include <OgreTimer.h>

#include <thread>

#include "core/LogSystem.h"
#include "core/OptionSystem.h"

namespace
{
class RenderSystemQueries : public GpuCommandBufferFlush::QuerySource
{
public:
    explicit RenderSystemQueries(Ogre::RenderSystem* renderSystem) : m_renderSystem(renderSystem) {}

    bool HasOcclusionQueries() override
    {
        const Ogre::RenderSystemCapabilities* caps = m_renderSystem->getCapabilities();
        return caps && caps->hasCapability(Ogre::RSC_HWOCCLUSION);
    }
    Ogre::HardwareOcclusionQuery* Create() override { return m_renderSystem->createHardwareOcclusionQuery(); }
    void Destroy(Ogre::HardwareOcclusionQuery* query) override { m_renderSystem->destroyHardwareOcclusionQuery(query); }

private:
    Ogre::RenderSystem* m_renderSystem;
};

float TimeoutSetting()
{
    return OptionSystem::Get()->m_gpuCommandBufferFlushTimeout;
}

bool AbandonOnTimeout()
{
    return OptionSystem::Get()->m_abandonGpuCommandBufferFlushOnTimeout;
}
}

GpuCommandBufferFlush::~GpuCommandBufferFlush()
{
    stop();
}

void GpuCommandBufferFlush::start()
{
    Ogre::Root* root = Ogre::Root::getSingletonPtr();
    Ogre::RenderSystem* renderSystem = root ? root->getRenderSystem() : nullptr;
    if (!renderSystem)
        return;
    Start(root, new RenderSystemQueries(renderSystem));
    // Set after Start, which clears the flag, so that stop deletes the source made here; one
    // passed to Start directly stays with its caller.
    m_ownsSource = true;
}

void GpuCommandBufferFlush::Start(Ogre::Root* root, QuerySource* source)
{
    if (!root || !source)
        return;
    LogMsg("GpuCommandBufferFlush::start", 2);
    // Ends an earlier run first, while m_source still points at the source that made the old
    // queries.
    stop();
    m_root = root;
    m_source = source;
    m_ownsSource = false;
    m_maxQueuedFrames = 2;
    m_useOcclusionQuery = source->HasOcclusionQueries();
    if (m_useOcclusionQuery)
    {
        for (unsigned i = 0; i < m_maxQueuedFrames; ++i)
            m_queries.push_back(source->Create());
    }
    m_currentFrame = 0;
    m_startPull = false;
    m_root->addFrameListener(this);
    m_started = true;
}

void GpuCommandBufferFlush::stop()
{
    if (!m_started)
        return;
    for (Ogre::HardwareOcclusionQuery* query : m_queries)
        m_source->Destroy(query);
    m_queries.clear();
    m_root->removeFrameListener(this);
    if (m_ownsSource)
        delete m_source;
    m_source = nullptr;
    m_ownsSource = false;
    m_root = nullptr;
    m_started = false;
}

bool GpuCommandBufferFlush::frameStarted(const Ogre::FrameEvent& event)
{
    if (m_useOcclusionQuery && m_currentFrame < m_queries.size())
        m_queries[m_currentFrame]->beginOcclusionQuery();
    return true;
}

bool GpuCommandBufferFlush::frameEnded(const Ogre::FrameEvent& event)
{
    if (s_timedOut && AbandonOnTimeout())
        return true;
    const bool haveQueries = m_useOcclusionQuery && m_queries.size() == m_maxQueuedFrames;
    if (haveQueries && m_queries[m_currentFrame]->isStillOutstanding())
        m_queries[m_currentFrame]->endOcclusionQuery();

    // With two queries, the first frame ends 0 and moves to 1 without waiting. The second ends 1
    // and returns to 0, so it waits for the frame before it; from then on each frame end does the
    // same.
    m_currentFrame = (m_currentFrame + 1) % m_maxQueuedFrames;
    if (m_currentFrame == 0)
        m_startPull = true;
    if (!m_startPull || !haveQueries)
        return true;

    if (!WaitForResult(m_queries[m_currentFrame], TimeoutSetting()))
        OnTimeOut();
    return true;
}

void GpuCommandBufferFlush::OnTimeOut()
{
    if (!s_timedOut)
        LogErr("HardwareOcclusionQuery::pullOcclusionQuery has timed out!  (one time only message).", 3);
    s_timedOut = true;
    if (m_queries[m_currentFrame]->isStillOutstanding())
        m_queries[m_currentFrame]->endOcclusionQuery();
    // stop empties m_queries and clears m_root, so nothing after this call may use a query.
    if (AbandonOnTimeout())
        stop();
}

bool GpuCommandBufferFlush::WaitForResult(Ogre::HardwareOcclusionQuery* query, float timeoutSeconds)
{
    if (timeoutSeconds > 0.0f)
    {
        // The engine's wait has no time-out: poll until the result is there.
        Ogre::Timer timer;
        // Whole milliseconds: 0.5 seconds gives 500. A setting below one millisecond gives 0, so a
        // result that is not ready at the first look counts as timed out.
        const unsigned long limit = static_cast<unsigned long>(timeoutSeconds * 1000.0f);
        while (query->isStillOutstanding())
        {
            if (timer.getMilliseconds() >= limit)
                return false;
            std::this_thread::yield();
        }
    }
    unsigned int fragments = 0;
    // Without a time-out this call does the waiting itself; after the polling loop the result is
    // already there.
    query->pullOcclusionQuery(&fragments);
    return true;
}
