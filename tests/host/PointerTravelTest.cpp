/*
 * Feeds a list of pointer reports, each for one device and one axis, to a fresh PointerTravel and
 * asks it once, after the last report, whether a device has moved far. The cases are rows of a
 * table run by one parameterised test.
 */
#include "host/PointerTravel.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace vesk {
namespace {

using Report = PointerTravel::Report;

struct TravelReport {
    int device;
    int axis;
    Report report;
    double pixels;
};

struct TravelCase {
    const char* name;
    std::vector<TravelReport> reports;
    bool movedFar;
};

class PointerTravelCases : public testing::TestWithParam<TravelCase> {};

TEST_P(PointerTravelCases, CountsHowFarADeviceIsFromWhereItStarted)
{
    PointerTravel travel;
    for (const auto& report : GetParam().reports)
        travel.add(report.device, report.axis, report.report, report.pixels);
    EXPECT_EQ(travel.hasMovedFar(), GetParam().movedFar);
}

// The rows pin the limit between 9 and 10 pixels with the two axes added: 6 and 4 are far, 6 - 6 +
// 9 is not. Devices are not added up, so 6 on each of two stays below. For positions, 905 and 695
// are 5 + 5 from the start, while 930 followed by 901 ends only 1 away.
INSTANTIATE_TEST_SUITE_P(Reports, PointerTravelCases,
    testing::Values(TravelCase {"nothing", {}, false},
        TravelCase {"stepsThatAddUp", {{2, 0, Report::Step, 6}, {2, 1, Report::Step, 4}}, true},
        TravelCase {"aTwitchBackAndForth", {{2, 0, Report::Step, 6}, {2, 0, Report::Step, -6}, {2, 1, Report::Step, 9}}, false},
        TravelCase {"twoDevicesEachBelow", {{2, 0, Report::Step, 6}, {3, 0, Report::Step, 6}}, false},
        // A tablet's first position is where it starts, however far from the pointer.
        TravelCase {"theFirstPositionIsTheStart", {{4, 0, Report::Position, 900}, {4, 1, Report::Position, 700}}, false},
        TravelCase {"positionsAway",
            {{4, 0, Report::Position, 900}, {4, 0, Report::Position, 905}, {4, 1, Report::Position, 700},
                {4, 1, Report::Position, 695}},
            true},
        TravelCase {"positionsBack",
            {{4, 0, Report::Position, 900}, {4, 0, Report::Position, 930}, {4, 0, Report::Position, 901}}, false},
        TravelCase {"otherAxesAndNonsense",
            {{2, 2, Report::Step, 50}, {2, -1, Report::Step, 50}, {2, 0, Report::Step, std::numeric_limits<double>::infinity()}},
            false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vesk
