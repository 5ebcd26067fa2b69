#include <gtest/gtest.h>

#include <OgreHardwareOcclusionQuery.h>
#include <OgreRoot.h>

#include "core/OptionSystem.h"
#include "render/GpuCommandBufferFlush.h"
#include "support/RenderTestFiles.h"
#include "support/TestSupport.h"

namespace
{
// A query whose result arrives when the test says so (never, when stalled).
class FakeQuery : public Ogre::HardwareOcclusionQuery
{
public:
    void beginOcclusionQuery() override
    {
        ++begun;
        active = true;
    }
    void endOcclusionQuery() override
    {
        ++ended;
        active = false;
    }
    bool pullOcclusionQuery(unsigned int* fragments) override
    {
        ++pulled;
        *fragments = 0;
        return true;
    }
    bool isStillOutstanding() override { return active || stalled; }

    int begun = 0;
    int ended = 0;
    int pulled = 0;
    bool active = false;
    bool stalled = false;
};

class FakeQueries : public GpuCommandBufferFlush::QuerySource
{
public:
    bool HasOcclusionQueries() override { return supported; }
    Ogre::HardwareOcclusionQuery* Create() override
    {
        made.push_back(new FakeQuery());
        ++live;
        return made.back();
    }
    void Destroy(Ogre::HardwareOcclusionQuery* query) override
    {
        --live;
        static_cast<FakeQuery*>(query)->stalled = false;
    }
    ~FakeQueries() override
    {
        for (FakeQuery* q : made)
            delete q;
    }

    std::vector<FakeQuery*> made;
    int live = 0;
    bool supported = true;
};

class GpuFlushTest : public ::testing::Test
{
protected:
    GpuFlushTest()
    {
        OptionSystem::Create();
        GpuCommandBufferFlush::ClearTimedOut();
    }
    ~GpuFlushTest() override
    {
        m_flush.stop();
        OptionSystem::Destroy();
        GpuCommandBufferFlush::ClearTimedOut();
    }

    void Frame()
    {
        m_root.Get()->_fireFrameStarted();
        m_root.Get()->_fireFrameEnded();
    }
    int Pulled() const
    {
        int total = 0;
        for (const FakeQuery* q : m_queries.made)
            total += q->pulled;
        return total;
    }
    int Begun() const
    {
        int total = 0;
        for (const FakeQuery* q : m_queries.made)
            total += q->begun;
        return total;
    }

    ScopedLog m_log;
    HeadlessRoot m_root;
    FakeQueries m_queries;
    GpuCommandBufferFlush m_flush;
};
}

TEST_F(GpuFlushTest, FromTheSecondFrameEachFrameWaitsForThePreviousOne)
{
    m_flush.Start(m_root.Get(), &m_queries);
    ASSERT_EQ(m_flush.GetQueryCount(), 2u);
    Frame();
    EXPECT_EQ(Pulled(), 0) << "the first frame end never waits";
    EXPECT_EQ(m_queries.made[0]->ended, 1);
    Frame();
    EXPECT_EQ(m_queries.made[0]->pulled, 1) << "frame 2 waits for frame 1's query";
    Frame();
    EXPECT_EQ(m_queries.made[1]->pulled, 1);
    EXPECT_EQ(m_queries.made[0]->begun, 2);
    EXPECT_EQ(m_queries.made[1]->begun, 1);
}

TEST_F(GpuFlushTest, StartingTwiceKeepsTwoQueriesAndOneListener)
{
    m_flush.Start(m_root.Get(), &m_queries);
    m_flush.Start(m_root.Get(), &m_queries);
    EXPECT_EQ(m_queries.live, 2);
    m_root.Get()->_fireFrameStarted();
    EXPECT_EQ(m_queries.made[2]->begun, 1) << "one registration, the new queries";
    EXPECT_EQ(m_queries.made[0]->begun, 0);
    m_flush.stop();
    EXPECT_EQ(m_queries.live, 0);
    EXPECT_FALSE(m_flush.IsStarted());
}

TEST_F(GpuFlushTest, AStalledDriverTimesOutOnceAndMayAbandonTheFlush)
{
    OptionSystem::Get()->m_gpuCommandBufferFlushTimeout = 0.02f;
    m_flush.Start(m_root.Get(), &m_queries);
    m_queries.made[0]->stalled = true;
    m_queries.made[1]->stalled = true;
    Frame();
    Frame();
    Frame();
    EXPECT_TRUE(GpuCommandBufferFlush::HasTimedOut());
    EXPECT_EQ(Pulled(), 0);
    EXPECT_EQ(CountOccurrences(m_log.Text(), "pullOcclusionQuery has timed out"), 1);
    EXPECT_TRUE(m_flush.IsStarted()) << "without the abandon setting it keeps running";

    OptionSystem::Get()->m_abandonGpuCommandBufferFlushOnTimeout = true;
    GpuCommandBufferFlush::ClearTimedOut();
    Frame();
    EXPECT_FALSE(m_flush.IsStarted());
    const int begun = Begun();
    Frame();
    EXPECT_EQ(Begun(), begun) << "later frames are not bracketed";

    m_flush.Start(m_root.Get(), &m_queries);
    Frame();
    EXPECT_EQ(Pulled(), 0) << "after an abandoning time-out frame ends do nothing";
}

TEST_F(GpuFlushTest, WithoutOcclusionQueriesOnlyTheIndexMoves)
{
    m_queries.supported = false;
    m_flush.Start(m_root.Get(), &m_queries);
    EXPECT_EQ(m_flush.GetQueryCount(), 0u);
    Frame();
    Frame();
    EXPECT_TRUE(m_flush.IsStarted());
}
