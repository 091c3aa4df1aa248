// How fast this machine's memory copies, as the host benchmarks' frame copies meet it: the best
// of a few copies of 256 MB from one buffer into another, in GB/s (10^9 bytes a second).

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

int main()
{
    constexpr std::size_t bytes = std::size_t(256) << 20;
    std::vector<char> from(bytes, 1);
    std::vector<char> to(bytes, 0);
    double best = 0;
    for (int attempt = 0; attempt < 5; ++attempt) {
        const auto start = std::chrono::steady_clock::now();
        std::memcpy(to.data(), from.data(), bytes);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        best = std::max(best, double(bytes) / took.count() / 1e9);
        from[std::size_t(attempt)] = to[bytes - 1 - std::size_t(attempt)];
    }
    std::printf("%.1f\n", best);
}
