#pragma once

#include "platform/values/Coordinate.h"
#include "platform/settings/SettingsSuite.h"
#include "saver/settings/SettingsDomain.h"
#include "saver/settings/SettingsKeys.h"

#include <gtest/gtest.h>

#include <memory>

namespace vesk::test {

// The shared settings domain as another process (or the options sheet) writes it, opened on
// first use, so that it lies in whatever settings folder the test chose by then.
class SharedSettingsStore {
public:
    SettingsSuite& suite()
    {
        if (!m_suite)
            m_suite = openSettingsSuite(SettingsDomain::suiteName);
        return *m_suite;
    }

    void setManualPlace(const Coordinate& place)
    {
        ASSERT_TRUE(suite().setDouble(key::manualLatitude, place.latitude));
        ASSERT_TRUE(suite().setDouble(key::manualLongitude, place.longitude));
    }

private:
    std::unique_ptr<SettingsSuite> m_suite;
};

}  // namespace vesk::test
