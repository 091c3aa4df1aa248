// The options window in each shipped language: every text fits its row and nothing runs past the
// window's edge.
#include "OptionsWindowFixture.h"

#include "platform/runtime/Translation.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace vesk {
namespace {

// The languages of po/LINGUAS.
std::vector<std::string> shippedLanguages()
{
    std::ifstream file(std::string(VESK_SOURCE_DIR) + "/po/LINGUAS");
    std::vector<std::string> languages;
    for (std::string line; std::getline(file, line);) {
        if (!line.empty() && line.front() != '#')
            languages.push_back(line);
    }
    return languages;
}

class InLanguage {
protected:
    explicit InLanguage(const std::string& language)
        : m_language("LANGUAGE", language)
    {
        startTranslations();
    }

private:
    test::ScopedEnvironment m_language;
    test::ScopedEnvironment m_messages {"LC_ALL", "en_US.UTF-8"};
};

class OptionsWindowInEachLanguage : public testing::WithParamInterface<std::string>,
                                    private InLanguage,
                                    public test::OptionsWindowFixture {
protected:
    // With every row shown, the idle watcher's too.
    OptionsWindowInEachLanguage()
        : InLanguage(GetParam())
    {
        process.services().idleWatcherStartsTheSaver = [] { return true; };
    }
};

TEST_P(OptionsWindowInEachLanguage, FitsEveryTextInItsRow)
{
    EXPECT_NE(window->windowTitle(), QStringLiteral("vesk° Preferences")) << "no " << GetParam() << " catalogue";
    ASSERT_NE(labelWithText(QString::fromStdString(tr("Start after:"))), nullptr);
    expectNoControlCutOff(Reach::WindowWidth);
}

INSTANTIATE_TEST_SUITE_P(
    Languages, OptionsWindowInEachLanguage, testing::ValuesIn(shippedLanguages()), [](const auto& info) { return info.param; });

}  // namespace
}  // namespace vesk
