#include "platform/pathfind/Solver.h"

#include <algorithm>

namespace pathfind
{
namespace
{
// The open list is a heap with the lowest estimate on top; equal estimates
// take the node that has come further (the higher cost so far), which keeps
// searches on even ground from widening.
bool Later(float fa, float ga, float fb, float gb)
{
    if (fa != fb)
        return fa > fb;
    return ga < gb;
}
}

Solver::Solver(Graph& graph, size_t blockSize, bool remembersNeighbours)
    : m_graph(graph), m_blockSize(blockSize > 0 ? blockSize : 1), m_remembersNeighbours(remembersNeighbours)
{
    m_nodes.reserve(m_blockSize);
    m_nodeOfState.reserve(m_blockSize);
    m_open.reserve(m_blockSize);
}

namespace
{
constexpr size_t kUnknownSpan = size_t(-1);
}

void Solver::Reset()
{
    m_adjacent.clear();
    m_adjacentDense.clear();
    m_adjacentStore.clear();
}

void Solver::Reserve(size_t states, size_t steps, size_t searchNodes)
{
    states = std::min(states, size_t(kDenseStates));
    if (m_remembersNeighbours)
    {
        if (m_adjacentDense.size() < states)
            m_adjacentDense.resize(states, Span{kUnknownSpan, 0});
        m_adjacentStore.reserve(steps);
    }
    if (m_nodeDense.size() < states)
        m_nodeDense.resize(states);
    m_scratch.reserve(64);
    m_nodes.reserve(searchNodes);
    // Each expansion pushes at most one entry for each of its neighbours.
    m_open.reserve(searchNodes + (m_remembersNeighbours ? steps : searchNodes));
}

const Solver::Span& Solver::Adjacent(int state)
{
    const bool dense = state >= 0 && state < kDenseStates;
    if (dense)
    {
        if (size_t(state) >= m_adjacentDense.size())
            m_adjacentDense.resize(size_t(state) + 1, Span{kUnknownSpan, 0});
        if (m_adjacentDense[size_t(state)].first != kUnknownSpan)
            return m_adjacentDense[size_t(state)];
    }
    else
    {
        auto found = m_adjacent.find(state);
        if (found != m_adjacent.end())
            return found->second;
    }
    m_scratch.clear();
    m_graph.AdjacentCost(state, m_scratch);
    const Span span{m_adjacentStore.size(), m_scratch.size()};
    m_adjacentStore.insert(m_adjacentStore.end(), m_scratch.begin(), m_scratch.end());
    if (dense)
        return m_adjacentDense[size_t(state)] = span;
    return m_adjacent.emplace(state, span).first->second;
}

int Solver::NodeOf(int state, bool& created)
{
    int* slot = nullptr;
    if (state >= 0 && state < kDenseStates)
    {
        if (size_t(state) >= m_nodeDense.size())
            m_nodeDense.resize(size_t(state) + 1);
        DenseNode& dense = m_nodeDense[size_t(state)];
        created = dense.stamp != m_search;
        slot = &dense.node;
        dense.stamp = m_search;
    }
    else
    {
        auto inserted = m_nodeOfState.emplace(state, int(m_nodes.size()));
        created = inserted.second;
        slot = &inserted.first->second;
    }
    if (created)
    {
        // Room grows by a block, or by as much as it holds for a large
        // search, so that a long search does not copy its nodes over and
        // over.
        if (m_nodes.size() == m_nodes.capacity())
            m_nodes.reserve(m_nodes.size() + std::max(m_blockSize, m_nodes.size()));
        Node node;
        node.state = state;
        *slot = int(m_nodes.size());
        m_nodes.push_back(node);
    }
    return *slot;
}

Solver::Result Solver::Solve(int start, int end, std::vector<int>& path, float& cost, int maxExpanded)
{
    path.clear();
    cost = 0.0f;
    if (start == end)
        return StartEndSame;

    m_nodes.clear();
    // (Clearing an empty hash map still wipes its buckets.)
    if (!m_nodeOfState.empty())
        m_nodeOfState.clear();
    m_open.clear();
    // A new stamp marks every dense entry as not yet seen; after the stamp
    // wraps round the old ones are cleared once.
    if (++m_search == 0)
    {
        for (DenseNode& dense : m_nodeDense)
            dense.stamp = 0;
        m_search = 1;
    }
    const auto later = [](const Open& a, const Open& b) { return Later(a.f, a.g, b.f, b.g); };

    bool created = false;
    const int first = NodeOf(start, created);
    m_nodes[first].h = m_graph.LeastCostEstimate(start, end);
    m_nodes[first].f = m_nodes[first].h;
    m_open.push_back({m_nodes[first].f, 0.0f, first});

    int expanded = 0;
    while (!m_open.empty())
    {
        std::pop_heap(m_open.begin(), m_open.end(), later);
        const Open top = m_open.back();
        m_open.pop_back();
        Node& current = m_nodes[size_t(top.node)];
        // A node pushed again with a better cost leaves its older entries
        // behind in the heap.
        if (current.closed || top.g != current.g)
            continue;
        if (current.state == end)
        {
            cost = current.g;
            for (int n = top.node; n >= 0; n = m_nodes[size_t(n)].parent)
                path.push_back(m_nodes[size_t(n)].state);
            std::reverse(path.begin(), path.end());
            return Solved;
        }
        if (expanded >= maxExpanded)
            return NoSolution;
        ++expanded;
        current.closed = true;
        const int currentIndex = top.node;
        const float currentG = current.g;
        // The remembered list, or the graph's answer in the scratch list
        // (which nothing else touches until the next expansion).
        const StateCost* steps = nullptr;
        size_t count = 0;
        if (m_remembersNeighbours)
        {
            const Span span = Adjacent(current.state);
            steps = m_adjacentStore.data() + span.first;
            count = span.count;
        }
        else
        {
            m_scratch.clear();
            m_graph.AdjacentCost(current.state, m_scratch);
            steps = m_scratch.data();
            count = m_scratch.size();
        }
        for (size_t i = 0; i < count; ++i)
        {
            const StateCost step = steps[i];
            const float g = currentG + step.cost;
            const int next = NodeOf(step.state, created);
            Node& node = m_nodes[size_t(next)];
            // A guess that overshoots can close a state too early: a cheaper
            // way found later opens it again.
            if (!created && g >= node.g)
                continue;
            if (created)
                node.h = m_graph.LeastCostEstimate(step.state, end);
            node.closed = false;
            node.g = g;
            node.parent = currentIndex;
            node.f = g + node.h;
            m_open.push_back({node.f, g, next});
            std::push_heap(m_open.begin(), m_open.end(), later);
        }
    }
    return NoSolution;
}
}
