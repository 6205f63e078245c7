#include "LinkButtons.h"

#include <BuildInfo.h>
#include <juce_core/juce_core.h>

namespace
{
juce::String siteAddress()
{
    return juce::String (morvane::buildinfo::siteUrl);
}
} // namespace

// The addresses are built from constants only, and the result of the launch is ignored: with no
// browser a click simply has no effect.
const std::function<void()> openVersionCheck = []
{
    auto address = siteAddress() + "version-check?v=";
    address << morvane::buildinfo::version;
    juce::URL (address).launchInDefaultBrowser();
};

const std::function<void()> openWebsite = []
{
    juce::URL (siteAddress()).launchInDefaultBrowser();
};

const std::function<void()> openDonatePage = []
{
    juce::URL (siteAddress() + "donate").launchInDefaultBrowser();
};
