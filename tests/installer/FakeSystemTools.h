#pragma once

#include "installer/SystemTools.h"
#include "platform/runtime/ManualClock.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace vesk::test {

// Records every program the installer runs or launches; sleeping moves a manual clock on.
// A quiet run succeeds for the programs in `succeeding`.
class FakeSystemTools final : public SystemTools {
public:
    struct Call {
        std::string program;
        std::vector<std::string> arguments;
        bool operator==(const Call&) const = default;
    };

    explicit FakeSystemTools(ManualClock& clock)
        : m_clock(clock)
    {}

    ProcessStatus run(const std::string& executable, const std::vector<std::string>& arguments) override
    {
        runs.push_back({executable, arguments});
        if (onRun)
            onRun(runs.back());
        return runStatus;
    }

    bool succeedsQuietly(const std::string& program, const std::vector<std::string>& arguments) override
    {
        quietRuns.push_back({program, arguments});
        return std::find(succeeding.begin(), succeeding.end(), program) != succeeding.end();
    }

    bool launch(const std::string& program, const std::vector<std::string>& arguments) override
    {
        launches.push_back({program, arguments});
        return true;
    }

    bool launchDetached(const std::string& program, const std::vector<std::string>& arguments) override
    {
        detachedLaunches.push_back({program, arguments});
        return detachedLaunchesStart && std::find(unstartable.begin(), unstartable.end(), program) == unstartable.end();
    }

    std::vector<std::string> runningPrograms() override { return running; }

    void sleep(double seconds) override
    {
        sleeps.push_back(seconds);
        m_clock.advance(seconds);
    }

    // What every run returns; unknown stands for a program that could not be started.
    ProcessStatus runStatus = ProcessStatus::unknown();
    // Called after a run is recorded, e.g. to act as the wallpaper agent.
    std::function<void(const Call&)> onRun;
    std::vector<std::string> succeeding;
    bool detachedLaunchesStart = true;
    // Programs whose detached launch fails also while others start.
    std::vector<std::string> unstartable;
    std::vector<std::string> running;
    std::vector<Call> runs;
    std::vector<Call> quietRuns;
    std::vector<Call> launches;
    std::vector<Call> detachedLaunches;
    std::vector<double> sleeps;

private:
    ManualClock& m_clock;
};

}  // namespace vesk::test
