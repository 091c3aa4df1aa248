/*
 * Builds a preview saver view on fakes and gives the tests the means to drive its options window.
 * A test first stores settings or changes the services, then calls openSheet(), acts on the fake
 * window it returns and reads the store, the request counts or the posted notifications. Time and
 * the network stand still until advance() or answerPending() moves them, so results do not depend
 * on real delays.
 */
#pragma once

#include "platform/runtime/ManualClock.h"
#include "platform/runtime/ManualMainQueue.h"
#include "platform/http/ServiceEndpoints.h"
#include "saver/settings/SettingsKeys.h"
#include "saver/view/VeskView.h"
#include "support/FakeFontBackend.h"
#include "support/FakeOptionsWindow.h"
#include "support/SaverFakes.h"
#include "support/SettingsSandbox.h"
#include "support/SharedSettingsStore.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace vesk::test {

inline constexpr Coordinate osloCentre {59.91, 10.75};

// A preview saver view whose options window is made of fakes; the web is a manual client.
class OptionsSheetHarness : public testing::Test {
protected:
    // Members are destroyed in reverse order, which would take m_shared away before the view.
    // Resetting here lets the view go while the store still exists.
    ~OptionsSheetHarness() override { view.reset(); }

    SettingsSuite& store() { return m_shared.suite(); }
    void setManualPlace(const Coordinate& place) { m_shared.setManualPlace(place); }

    VeskView& makeView()
    {
        // Set before the view is built from these services, so the window it makes comes from the
        // fake factory.
        services.optionsWindows = &windows;
        view = std::make_unique<VeskView>(Rect {0, 0, 320, 200}, true, services);
        return *view;
    }

    // Builds the view (unless there is one) and its window.
    FakeOptionsWindow& openSheet()
    {
        // Reuses a view that exists, so a second call asks the same view again instead of starting
        // afresh.
        if (!view)
            makeView();
        OptionsWindow* window = view->configureSheet();
        EXPECT_NE(window, nullptr);
        // The cast holds because the view's windows come from the fake factory set in makeView().
        return *static_cast<FakeOptionsWindow*>(window);
    }

    // Counts answered requests as well as open ones, so tests take the number before an action and
    // compare afterwards.
    [[nodiscard]] std::size_t requestsTo(const std::string& base) const
    {
        std::size_t count = 0;
        for (const auto& request : fakes.http.requests())
            count += request.url.starts_with(base) ? 1 : 0;
        return count;
    }
    [[nodiscard]] std::size_t weatherRequests() const { return requestsTo(ServiceEndpoints::metNorway()); }
    [[nodiscard]] std::size_t searchRequests() const { return requestsTo(ServiceEndpoints::nominatim() + "/search"); }
    [[nodiscard]] std::size_t notifications() const { return fakes.distributedNotifications.posted.size(); }

    // Answers every request still open, oldest first, with what `answerFor` gives its URL
    // (a transport error where it gives none), then runs what the answers queued.
    void answerPending(const std::function<std::optional<HttpResult>(const std::string& url)>& answerFor)
    {
        // The count is read again on each pass, so a request sent while another is being answered
        // gets its answer too. One sent by the queued work below stays open.
        while (fakes.http.pendingCount() > 0) {
            const auto all = fakes.http.requests();
            // With 5 requests sent and 2 open this is index 3. That holds as long as the open
            // requests are the newest ones.
            const auto& oldest = all[all.size() - fakes.http.pendingCount()];
            fakes.http.answerNext(answerFor(oldest.url).value_or(ManualHttpClient::transportError()));
        }
        mainQueue.runDue();
    }

    void advance(double seconds)
    {
        // The clock moves first, because the queue decides by it which work is due.
        clock.advance(seconds);
        mainQueue.runDue();
    }

    SettingsSandbox sandbox;
    ManualClock clock {1'700'000'000};
    ManualMainQueue mainQueue {clock};
    FakeFontBackend backend;
    ProcessFonts fonts {backend, std::nullopt};
    SaverFakes fakes;
    FakeOptionsWindowFactory windows;
    // Read through the lambda below when asked for, so a test can change it before opening the
    // window.
    MeasurementSystem locale = MeasurementSystem::Metric;
    SaverServices services = fakes.services(clock, mainQueue, fonts, [this] { return locale; });
    std::unique_ptr<VeskView> view;

private:
    // Declared last and therefore destroyed first, which is why the destructor resets the view
    // itself.
    test::SharedSettingsStore m_shared;
};

}  // namespace vesk::test
