/*
 * Checks which addresses the shell links open: the home and support pages, taken from the
 * program's settings only when they are web addresses, and a support email link. The opener is a
 * callable that records each address and reports success, so nothing is launched.
 */
#include "app/shell/ShellLinks.h"

#include "foundation/Definitions.h"
#include "foundation/Registry.h"
#include "tests/support/SettingsTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class ShellLinksTest : public ::testing::Test {
protected:
    settingstest::ScratchSettings settings;
    KZMRegistry machine{HKEY_LOCAL_MACHINE, KZM_PROGRAM_KEY};
    std::vector<std::string> opened;
    CShellLinks links{machine, [this](const std::string& address) {
                          opened.push_back(address);
                          return true;
                      }};
};

} // namespace

TEST_F(ShellLinksTest, PagesOpenTheMakersAddressesByDefault)
{
    EXPECT_TRUE(links.OpenHomePage());
    EXPECT_TRUE(links.OpenSupportPage());
    EXPECT_EQ(opened, (std::vector<std::string>{KZM_HOME_PAGE_URL, KZM_SUPPORT_PAGE_URL}));
}

TEST_F(ShellLinksTest, PageSettingsAreUsedWhenTheyAreWebAddresses)
{
    const std::pair<std::string, std::string> cases[] = {
        {"https://pages.example.org/home", "https://pages.example.org/home"},
        {"http://pages.example.org:8080/", "http://pages.example.org:8080/"},
        {"file:///etc/passwd", KZM_HOME_PAGE_URL},
        {"/usr/bin/xterm", KZM_HOME_PAGE_URL},
        {"javascript:alert(1)", KZM_HOME_PAGE_URL},
        {"", KZM_HOME_PAGE_URL},
    };
    // Only http and https settings are used; a file address, a plain path, a script address or an
    // empty value falls back to the default.
    for (const auto& [setting, expected] : cases) {
        machine.WriteString("IHome", setting);
        machine.WriteString("ISupport", setting);
        EXPECT_EQ(links.HomePageAddress(), expected) << setting;
        // The same setting is written to both keys; when it is refused, the support page falls
        // back to its own default, not the home page's.
        EXPECT_EQ(links.SupportPageAddress(), expected == KZM_HOME_PAGE_URL ? KZM_SUPPORT_PAGE_URL : expected)
            << setting;
    }
}

TEST_F(ShellLinksTest, EmailNamesTheProgramAndCarriesTheMessage)
{
    EXPECT_TRUE(links.OpenEmail("Reelform", "1.0.0.0", "Remaining time: \nThanks"));
    ASSERT_EQ(opened.size(), 1u);
    // Spaces become %20 and the newline becomes %0d%0a; the subject carries the program name and
    // version.
    EXPECT_EQ(opened[0], "mailto:Brightmill%20Support<support@example.com>?Subject=question%20Brightmill%20"
                         "(Reelform%201.0.0.0)%20&body=Remaining%20time:%20%0d%0aThanks");
    EXPECT_EQ(opened[0], SupportEmailLink("Reelform", "1.0.0.0", "Remaining time: \nThanks"));
}
