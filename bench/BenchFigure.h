#pragma once
// A benchmark's measured figures, one line each, which scripts/bench gathers into one table:
//   figure<TAB>what<TAB>value<TAB>goal<TAB>ratio
// The ratio is ours over a reference measured in the same run (the ffmpeg tool, say), or "-".
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

inline void ReportFigure(const std::string& what, const std::string& value, const std::string& goal, double ratio = -1)
{
    char ratioText[32] = "-";
    if (ratio >= 0)
        std::snprintf(ratioText, sizeof ratioText, "%.2f", ratio);
    std::printf("figure\t%s\t%s\t%s\t%s\n", what.c_str(), value.c_str(), goal.c_str(), ratioText);
    std::fflush(stdout);
}

// A figure's goal with whether the figure met it, as the table shows it: "< 500 ms (met)",
// "< 500 ms (MISSED)".
inline std::string GoalVerdict(const std::string& goal, bool met) { return goal + (met ? " (met)" : " (MISSED)"); }

// A number with its unit and the given decimals ("31.2 ms").
inline std::string Figure(double value, const char* unit, int decimals = 1)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*f %s", decimals, value, unit);
    return text;
}

// The middle one of a few timings (the upper middle for an even count); 0 for none.
inline double BenchMedian(std::vector<double> times)
{
    if (times.empty())
        return 0;
    std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
    return times[times.size() / 2];
}
