// The options window in the pseudo-locale x-pseudo, whose every translation is the English text
// in brackets: a text shown without going through the translation seam shows without them.
#include "OptionsWindowFixture.h"

#include "platform/runtime/Translation.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include <set>

namespace vesk {
namespace {

// Names, not texts: the product's, the themes' and the fonts'.
bool isAName(const QString& text, const QComboBox* inPopUp)
{
    if (text == QStringLiteral("vesk°"))
        return true;
    return inPopUp && !inPopUp->itemText(0).startsWith(u'[');
}

class PseudoLocale {
protected:
    PseudoLocale() { startTranslations(); }

    test::ScopedEnvironment m_language {"LANGUAGE", "x-pseudo"};
    test::ScopedEnvironment m_messages {"LC_ALL", "en_US.UTF-8"};
};

// With every row shown, the idle watcher's too.
class OptionsWindowPseudoLocaleTest : private PseudoLocale, public test::OptionsWindowFixture {
protected:
    OptionsWindowPseudoLocaleTest()
    {
        process.services().idleWatcherStartsTheSaver = [] { return true; };
    }
};

TEST_F(OptionsWindowPseudoLocaleTest, EveryTextTheWindowShowsIsTranslated)
{
    std::set<std::string> untranslated;
    const auto check = [&](const QString& text, const QComboBox* popUp = nullptr) {
        const QString plain = QString(text).replace(u'\n', u' ');
        if (!plain.isEmpty() && !isAName(plain, popUp) && !(plain.startsWith(u'[') && plain.endsWith(u']')))
            untranslated.insert(plain.toStdString());
    };
    check(window->windowTitle());
    for (const QLabel* label : window->findChildren<QLabel*>())
        check(label->text());
    for (const QCheckBox* box : window->findChildren<QCheckBox*>())
        check(box->text());
    for (const QPushButton* button : window->findChildren<QPushButton*>())
        check(button->text());
    for (const QComboBox* popUp : window->findChildren<QComboBox*>()) {
        for (int i = 0; i < popUp->count(); ++i)
            check(popUp->itemText(i), popUp);
    }
    // A colour well's name is its label's text and its colour.
    for (const QWidget* widget : window->findChildren<QWidget*>()) {
        if (!widget->accessibleName().startsWith(u'['))
            check(widget->accessibleName(), qobject_cast<const QComboBox*>(widget));
    }

    for (const std::string& text : untranslated)
        ADD_FAILURE() << "not translated: " << text;
    EXPECT_NE(labelWithText(QStringLiteral("[DISPLAY]")), nullptr) << "the pseudo-locale is not installed";
    EXPECT_NE(labelWithText(QStringLiteral("[Start after:]")), nullptr);
}

}  // namespace
}  // namespace vesk
