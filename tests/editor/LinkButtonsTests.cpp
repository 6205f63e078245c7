/*
 * Tests the three link buttons by clicking them through a FakeHostWindow and watching which
 * addresses reach the desktop opener. SetUp writes a shell script named xdg-open into a fresh
 * temporary directory and makes that directory all of PATH. Each request the framework launches
 * then appends a line of the form count|arguments to a log, and the tests poll that log. TearDown
 * restores PATH first and removes the temporary files last.
 */
#include "EditorTestSupport.h"

#include <BuildInfo.h>

#include "LinkButtons.h"

#include <cstdlib>

namespace
{
// Puts a stand-in desktop opener first on PATH: a script that appends its argument count and its
// arguments to a log file, one line per request. The real PATH comes back afterwards.
class LinkButtonsTest : public EditorFixture
{
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        window = std::make_unique<FakeHostWindow> (*editor);

        savedPath = juce::SystemStats::getEnvironmentVariable ("PATH", {});
        tempDir = juce::File::getSpecialLocation (juce::File::tempDirectory)
                      .getNonexistentChildFile ("morvane-links", {}, false);
        openerDir = tempDir.getChildFile ("bin");
        emptyDir = tempDir.getChildFile ("empty");
        ASSERT_TRUE (openerDir.createDirectory());
        ASSERT_TRUE (emptyDir.createDirectory());
        log = tempDir.getChildFile ("requests.log");

        const auto script = openerDir.getChildFile ("xdg-open");
        // The script appends "$#|$*", so a correct request is logged as 1|address. It is written
        // as plain bytes with no byte-order mark, so #! stays at the very start of the file.
        ASSERT_TRUE (script.replaceWithText ("#!/bin/sh\nprintf '%s|%s\\n' \"$#\" \"$*\" >> '"
                                             + log.getFullPathName() + "'\n",
                                             false, false, "\n"));
        ASSERT_TRUE (script.setExecutePermission (true));

        // PATH now holds only this directory, so no other xdg-open can be found before it.
        usePath (openerDir.getFullPathName());
    }

    void TearDown() override
    {
        ::setenv ("PATH", savedPath.toRawUTF8(), 1);
        window.reset();
        EditorFixture::TearDown();
        tempDir.deleteRecursively();
    }

    static void usePath (const juce::String& path) { ::setenv ("PATH", path.toRawUTF8(), 1); }

    juce::StringArray requests() const
    {
        juce::StringArray lines;
        lines.addLines (log.loadFileAsString());
        lines.removeEmptyStrings();
        return lines;
    }

    // The opener runs as a separate process, so its line appears a little after the click.
    juce::StringArray waitForRequests (int count) const
    {
        // Polls every 10 ms for at most 500 rounds, about five seconds, then returns whatever has
        // arrived. A missing request therefore shows up as a count mismatch rather than a hang.
        for (int i = 0; i < 500 && requests().size() < count; ++i)
            juce::Thread::sleep (10);
        return requests();
    }

    // Long enough for a stray second request to have arrived.
    juce::StringArray settledRequests() const
    {
        // This is a fixed wait rather than a poll, because the check here is that no extra line
        // ever arrives.
        juce::Thread::sleep (300);
        return requests();
    }

    void click (juce::Button& button) { window->peer().click (centreOf (button)); }

    juce::String root() const { return morvane::buildinfo::siteUrl; }

    juce::File tempDir, openerDir, emptyDir, log;
    juce::String savedPath;
    std::unique_ptr<FakeHostWindow> window;
};
} // namespace

TEST_F (LinkButtonsTest, SiteRootAndVersionComeFromTheBuild)
{
    EXPECT_EQ (juce::String (morvane::buildinfo::version), "0.9");
    EXPECT_EQ (juce::String (morvane::buildinfo::version), juce::String (JucePlugin_VersionString));
    EXPECT_TRUE (root().startsWith ("https://"));
    EXPECT_TRUE (root().endsWith ("/"));
    EXPECT_EQ (root(), juce::String (JucePlugin_ManufacturerWebsite));
}

TEST_F (LinkButtonsTest, EachButtonOpensItsAddressExactlyOnce)
{
    struct Case
    {
        juce::Button* button;
        juce::String address;
    };
    // The version check carries the build's version string as its v query. The other two addresses
    // are the site root and its donate page.
    const Case cases[] = {
        { &inspector->versionButton(), root() + "version-check?v=0.9" },
        { &inspector->websiteButton(), root() },
        { &inspector->donateButton(), root() + "donate" },
    };

    int expectedCount = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.address.toStdString());
        click (*c.button);
        ++expectedCount;

        // Counts add up across the loop, so each click must add exactly one line, and the newest
        // line must hold that click's address.
        const auto lines = waitForRequests (expectedCount);
        ASSERT_EQ (lines.size(), expectedCount);
        EXPECT_EQ (lines[expectedCount - 1], "1|" + c.address);
    }

    // Still three lines after the settle wait means no click produced a second request.
    EXPECT_EQ (settledRequests().size(), 3);
}

TEST_F (LinkButtonsTest, RepeatedClicksMakeOneRequestEach)
{
    for (int i = 0; i < 3; ++i)
        click (inspector->versionButton());

    ASSERT_EQ (waitForRequests (3).size(), 3);
    const auto lines = settledRequests();
    ASSERT_EQ (lines.size(), 3);
    for (const auto& line : lines)
        EXPECT_EQ (line, "1|" + root() + "version-check?v=0.9");
}

TEST_F (LinkButtonsTest, WithoutABrowserAClickChangesNothing)
{
    // The framework also tries this absolute path, whatever PATH says.
    if (juce::File ("/etc/alternatives/x-www-browser").exists())
        GTEST_SKIP() << "this machine has a default browser";

    // With only an empty directory on PATH, the opener cannot be found.
    usePath (emptyDir.getFullPathName());

    const auto boundsBefore = inspector->versionButton().getBounds();

    for (auto* button : { &inspector->versionButton(), &inspector->websiteButton(), &inspector->donateButton() })
        click (*button);

    EXPECT_TRUE (settledRequests().isEmpty());
    // The child count, bounds and width all staying the same shows that a failed open added
    // nothing to the editor and left its layout alone.
    EXPECT_EQ (editor->getNumChildComponents(), 66);
    EXPECT_EQ (inspector->versionButton().getBounds(), boundsBefore);
    EXPECT_EQ (editor->getWidth(), 850);
}
