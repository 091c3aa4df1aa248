/*
 * Stands in for modal alerts: a test queues button presses with chained calls, and each alert
 * shown takes the next one in order.
 */
#pragma once

#include "platform/view/AlertPresenter.h"

#include <gtest/gtest.h>

#include <deque>
#include <vector>

namespace vesk::test {

// Answers alerts from a script and keeps every alert shown.
class ScriptedAlerts final : public AlertPresenter {
public:
    ScriptedAlerts& answer(std::size_t button, std::string text = {})
    {
        m_script.push_back({button, std::move(text)});
        return *this;
    }

    Alert::Response runModal(const Alert& alert) override
    {
        shown.push_back(alert);
        // An alert beyond the script fails the test but still needs a response. It gets the last
        // button, which is "Skip" in the city question and so ends its loop; without buttons the
        // index is 0, as size() - 1 would wrap around.
        if (m_script.empty()) {
            ADD_FAILURE() << "unexpected alert: " << alert.message;
            return {alert.buttons.empty() ? 0 : alert.buttons.size() - 1, {}};
        }
        const auto response = m_script.front();
        m_script.pop_front();
        return response;
    }

    [[nodiscard]] bool scriptUsedUp() const { return m_script.empty(); }

    std::vector<Alert> shown;

private:
    std::deque<Alert::Response> m_script;
};

}  // namespace vesk::test
