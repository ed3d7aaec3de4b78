#pragma once
// The median of a benchmark's timings: one stall of a shared machine does not move it.
#include <algorithm>
#include <vector>

namespace bench {

// The middle one of the figures (the upper of the two middle ones when there are an even
// number); 0 when there are none.
inline double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace bench
