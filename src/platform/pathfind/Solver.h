#pragma once
// A* over a graph the caller describes: states are whole numbers (cells of a
// grid, nodes of a walking graph), the graph gives each state's neighbours
// with the cost of the step and a guess of the cost between two states. A
// solver that remembers neighbours keeps each list it has asked for until it
// is reset, so a graph whose costs change (an obstacle placed, a different
// walker) must be followed by Reset; one that does not asks the graph again
// each time a state is expanded (a grid whose neighbours are quick to list,
// and whose tables would be large).
#include <cstddef>
#include <unordered_map>
#include <vector>

namespace pathfind
{
struct StateCost
{
    int state = 0;
    float cost = 0.0f;
};

class Graph
{
public:
    virtual ~Graph() = default;
    // A guess of the cost from start to end; the path found is the cheapest
    // when the guess never exceeds the real cost.
    virtual float LeastCostEstimate(int start, int end) = 0;
    // The states one step from the state, with the cost of each step,
    // appended to the list.
    virtual void AdjacentCost(int state, std::vector<StateCost>& adjacent) = 0;
    // A state's description, for a person reading a trace.
    virtual void PrintStateInfo(int state) = 0;
};

class Solver
{
public:
    enum Result
    {
        Solved = 0,
        NoSolution = 1,
        StartEndSame = 2,
    };

    // blockSize: how many search nodes are set aside at a time (at least).
    explicit Solver(Graph& graph, size_t blockSize = 250, bool remembersNeighbours = true);

    // Forgets every neighbour list asked of the graph.
    void Reset();
    // Sets room aside for a graph of the states 0 up to states - 1 with
    // about steps neighbours in all (remembered ones only), and for
    // searches that make up to searchNodes search nodes, so that no search
    // grows its tables.
    void Reserve(size_t states, size_t steps, size_t searchNodes);
    // Fills path with the states from start to end, both included, and cost
    // with their total cost. A search that expands more than maxExpanded
    // states without reaching the end gives up with NoSolution. The path is
    // empty unless the result is Solved.
    Result Solve(int start, int end, std::vector<int>& path, float& cost, int maxExpanded);

private:
    struct Node
    {
        int state = 0;
        int parent = -1;  // index into m_nodes
        float g = 0.0f;
        float f = 0.0f;
        // The guess from the state to the end, asked once a search.
        float h = 0.0f;
        bool closed = false;
    };
    struct Open
    {
        float f;
        float g;
        int node;
    };
    struct Span
    {
        size_t first;
        size_t count;
    };

    // The neighbours of a state, asked of the graph once until Reset.
    const Span& Adjacent(int state);
    int NodeOf(int state, bool& created);

    // States from 0 up to this are looked up in arrays indexed by the state
    // (grids and graphs number their states so); others in hash maps.
    static constexpr int kDenseStates = 1 << 22;

    Graph& m_graph;
    size_t m_blockSize;
    bool m_remembersNeighbours;
    std::vector<StateCost> m_adjacentStore;
    std::vector<Span> m_adjacentDense;
    std::unordered_map<int, Span> m_adjacent;
    std::vector<StateCost> m_scratch;
    // Per search. A dense entry belongs to this search when its stamp is
    // the search's.
    std::vector<Node> m_nodes;
    // A state's search node (an index into m_nodes) and the search it
    // belongs to, side by side: the search reads both for each neighbour.
    struct DenseNode
    {
        unsigned stamp = 0;
        int node = -1;
    };
    std::vector<DenseNode> m_nodeDense;
    unsigned m_search = 0;
    std::unordered_map<int, int> m_nodeOfState;
    std::vector<Open> m_open;
};
}
