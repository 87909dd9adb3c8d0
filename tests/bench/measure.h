// Timing, and the rows of the benchmark's table.
#pragma once

#include <functional>
#include <vector>

// Without ZELO_BENCH_FULL every row runs once on a small load, which only shows that it still can.
bool IsFullRun();

template <class T>
T FullOr(T full, T quick) {
    return IsFullRun() ? full : quick;
}

// Milliseconds.
class Times {
public:
    // Runs the work, and the messages and paints that follow from it.
    void Take(const std::function<void()>& work);
    double Median() const;

private:
    std::vector<double> m_times;
};

// One turn of a side of a comparison: it prepares, takes one time or several, and tidies up.
using Turn = std::function<void(Times&)>;

// The two sides take turns, so that whatever else loads the machine slows both alike. Prints the row.
void Compare(const char* name, double goal, int turns, const Turn& work, const Turn& baseline);
// Prints a row with the most memory that the process held during the work, and what it held before.
void ComparePeakMemory(const char* name, double goalMegabytes, const std::function<void()>& work);
