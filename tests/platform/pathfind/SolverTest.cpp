// The A* solver on small grids: the cheapest path, checked against a plain
// Dijkstra over the same grid; the cap on expanded states; a start that is
// the end; a goal that cannot be reached; and the neighbour lists it keeps
// until it is reset, or asks for afresh.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <queue>
#include <random>
#include <set>

#include "platform/pathfind/Solver.h"

namespace
{
// A grid of cells with a step cost each (0: a wall), eight neighbours,
// diagonal steps cost the same as straight ones. The estimate is the
// number of king moves times the cheapest step, which never overshoots.
class CostGrid : public pathfind::Graph
{
public:
    CostGrid(int size, std::vector<float> costs) : size(size), costs(std::move(costs))
    {
        for (float c : this->costs)
            if (c > 0.0f)
                cheapest = std::min(cheapest, c);
    }

    float LeastCostEstimate(int start, int end) override
    {
        const int dr = std::abs(start / size - end / size);
        const int dc = std::abs(start % size - end % size);
        return float(std::max(dr, dc)) * cheapest;
    }
    void AdjacentCost(int state, std::vector<pathfind::StateCost>& adjacent) override
    {
        ++asked;
        Neighbours(state, [&](int next, float cost) { adjacent.push_back({next, cost}); });
    }
    void PrintStateInfo(int) override {}

    void Neighbours(int state, const std::function<void(int, float)>& visit) const
    {
        const int row = state / size, column = state % size;
        for (int dr = -1; dr <= 1; ++dr)
            for (int dc = -1; dc <= 1; ++dc)
            {
                const int r = row + dr, c = column + dc;
                if ((dr == 0 && dc == 0) || r < 0 || c < 0 || r >= size || c >= size)
                    continue;
                const float cost = costs[size_t(r * size + c)];
                if (cost > 0.0f)
                    visit(r * size + c, cost);
            }
    }

    // Every cell's cheapest cost from the start, by Dijkstra.
    std::vector<float> Dijkstra(int start) const
    {
        std::vector<float> best(costs.size(), std::numeric_limits<float>::infinity());
        using Entry = std::pair<float, int>;
        std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> open;
        best[size_t(start)] = 0.0f;
        open.push({0.0f, start});
        while (!open.empty())
        {
            // Plain copies: a lambda may not capture a structured binding
            // before C++20.
            const float g = open.top().first;
            const int state = open.top().second;
            open.pop();
            if (g > best[size_t(state)])
                continue;
            Neighbours(state, [&](int next, float cost) {
                if (g + cost < best[size_t(next)])
                {
                    best[size_t(next)] = g + cost;
                    open.push({g + cost, next});
                }
            });
        }
        return best;
    }

    int size;
    std::vector<float> costs;
    float cheapest = std::numeric_limits<float>::infinity();
    int asked = 0;
};

std::vector<float> RandomCosts(std::mt19937& random, int size)
{
    // About a quarter walls; the rest costs 1 to 9 a step.
    std::uniform_int_distribution<int> draw(0, 11);
    std::vector<float> costs(size_t(size * size));
    for (float& c : costs)
    {
        const int d = draw(random);
        c = d < 3 ? 0.0f : float(d - 2);
    }
    return costs;
}

// Whether the path is a chain of neighbour steps and what it costs.
float WalkedCost(const CostGrid& grid, const std::vector<int>& path)
{
    float total = 0.0f;
    for (size_t i = 1; i < path.size(); ++i)
    {
        float step = -1.0f;
        grid.Neighbours(path[i - 1], [&](int next, float cost) {
            if (next == path[i])
                step = cost;
        });
        if (step < 0.0f)
            return -1.0f;
        total += step;
    }
    return total;
}
}

TEST(PathfindSolver, FindsTheCheapestPathOfRandomGridsAsDijkstraDoes)
{
    std::mt19937 random(52);
    int solved = 0, unsolved = 0;
    for (int round = 0; round < 40; ++round)
    {
        const int size = 8 + round % 17;
        CostGrid grid(size, RandomCosts(random, size));
        std::uniform_int_distribution<int> cell(0, size * size - 1);
        // Every third solver asks for the neighbours afresh at each
        // expansion instead of remembering them.
        pathfind::Solver solver(grid, 250, round % 3 != 2);
        // Every other solver has its room set aside for the whole grid first.
        if (round % 2)
            solver.Reserve(size_t(size * size), size_t(size * size * 8), size_t(size * size));
        for (int query = 0; query < 10; ++query)
        {
            const int start = cell(random), end = cell(random);
            if (start == end)
                continue;
            const std::vector<float> best = grid.Dijkstra(start);
            std::vector<int> path{99};
            float cost = -1.0f;
            const auto result = solver.Solve(start, end, path, cost, 100000);
            if (std::isinf(best[size_t(end)]))
            {
                EXPECT_EQ(result, pathfind::Solver::NoSolution) << "round " << round;
                EXPECT_TRUE(path.empty());
                ++unsolved;
                continue;
            }
            ASSERT_EQ(result, pathfind::Solver::Solved) << "round " << round;
            ASSERT_GE(path.size(), 2u);
            EXPECT_EQ(path.front(), start);
            EXPECT_EQ(path.back(), end);
            EXPECT_FLOAT_EQ(cost, best[size_t(end)]) << "round " << round << " query " << query;
            EXPECT_FLOAT_EQ(WalkedCost(grid, path), cost) << "the path walks its own cost";
            ++solved;
        }
    }
    // Both kinds of answer were tried.
    EXPECT_GT(solved, 200);
    EXPECT_GT(unsolved, 5);
}

TEST(PathfindSolver, GivesUpWhenTheCapOnExpandedStatesIsReached)
{
    // An open 30 x 30 field: corner to corner takes 29 steps along the
    // diagonal, each expanding one state when the estimate leads the way.
    const int size = 30;
    CostGrid grid(size, std::vector<float>(size_t(size * size), 1.0f));
    pathfind::Solver solver(grid);
    std::vector<int> path;
    float cost = 0.0f;
    const int end = size * size - 1;
    EXPECT_EQ(solver.Solve(0, end, path, cost, 28), pathfind::Solver::NoSolution);
    EXPECT_TRUE(path.empty());
    EXPECT_EQ(solver.Solve(0, end, path, cost, 29), pathfind::Solver::Solved);
    EXPECT_EQ(path.size(), 30u);
    EXPECT_FLOAT_EQ(cost, 29.0f);

    // A walled-in goal: the search gives up at the cap instead of
    // expanding the whole field.
    for (int c : {end - 1, end - size, end - size - 1})
        grid.costs[size_t(c)] = 0.0f;
    pathfind::Solver walled(grid);
    grid.asked = 0;
    EXPECT_EQ(walled.Solve(0, end, path, cost, 100), pathfind::Solver::NoSolution);
    EXPECT_LE(grid.asked, 100);
    EXPECT_EQ(walled.Solve(0, end, path, cost, 100000), pathfind::Solver::NoSolution);
    EXPECT_EQ(grid.asked, size * size - 4) << "every reachable state once";
}

TEST(PathfindSolver, AStartThatIsTheEndAndNeighbourListsKeptUntilReset)
{
    const int size = 10;
    CostGrid grid(size, std::vector<float>(size_t(size * size), 1.0f));
    pathfind::Solver solver(grid);
    std::vector<int> path{1, 2};
    float cost = 5.0f;
    EXPECT_EQ(solver.Solve(42, 42, path, cost, 5000), pathfind::Solver::StartEndSame);
    EXPECT_TRUE(path.empty());
    EXPECT_EQ(cost, 0.0f);

    // A straight run along row 0; then a wall across it. Without a reset
    // the solver still walks the old neighbour lists through the wall.
    EXPECT_EQ(solver.Solve(0, 9, path, cost, 5000), pathfind::Solver::Solved);
    EXPECT_FLOAT_EQ(cost, 9.0f);
    for (int row = 0; row < size - 1; ++row)
        grid.costs[size_t(row * size + 5)] = 0.0f;
    EXPECT_EQ(solver.Solve(0, 9, path, cost, 5000), pathfind::Solver::Solved);
    EXPECT_FLOAT_EQ(cost, 9.0f) << "the remembered lists";
    solver.Reset();
    EXPECT_EQ(solver.Solve(0, 9, path, cost, 5000), pathfind::Solver::Solved);
    EXPECT_FLOAT_EQ(WalkedCost(grid, path), cost);
    EXPECT_GT(cost, 9.0f) << "round the wall's end";
    EXPECT_NE(std::find(path.begin(), path.end(), 9 * size + 5), path.end()) << "through the only gap";

    // A solver that remembers no lists sees the wall without a reset, and
    // sees it go.
    CostGrid open(size, std::vector<float>(size_t(size * size), 1.0f));
    pathfind::Solver fresh(open, 250, false);
    EXPECT_EQ(fresh.Solve(0, 9, path, cost, 5000), pathfind::Solver::Solved);
    EXPECT_FLOAT_EQ(cost, 9.0f);
    for (int row = 0; row < size - 1; ++row)
        open.costs[size_t(row * size + 5)] = 0.0f;
    EXPECT_EQ(fresh.Solve(0, 9, path, cost, 5000), pathfind::Solver::Solved);
    EXPECT_FLOAT_EQ(WalkedCost(open, path), cost);
    EXPECT_NE(std::find(path.begin(), path.end(), 9 * size + 5), path.end()) << "round the new wall";
    for (int row = 0; row < size - 1; ++row)
        open.costs[size_t(row * size + 5)] = 1.0f;
    EXPECT_EQ(fresh.Solve(0, 9, path, cost, 5000), pathfind::Solver::Solved);
    EXPECT_FLOAT_EQ(cost, 9.0f) << "straight again once the wall is gone";
}
