#include "EditorLayout.h"
#include "PluginEditor.h"

namespace
{
using Rect = juce::Rectangle<int>;

// Fills a column from its top. Each item consumes the top of what is left; when the column runs
// short, the last control is clipped while its icon keeps its full square.
struct ColumnFiller
{
    Rect column;
    int g;
    int d;

    Rect caption()
    {
        return column.removeFromTop (g).withTrimmedTop (d / 2);
    }

    void row (Rect& icon, Rect& control)
    {
        // The icon square is taken from the column's top-left corner before the row is cut, so it
        // stays g x g even where less than g of the column is left.
        icon = column.withTrimmedBottom (column.getHeight() - g)
                   .withTrimmedRight (column.getWidth() - g)
                   .reduced (d);
        control = column.removeFromTop (g).withTrimmedLeft (g).reduced (d);
    }

    void gap()
    {
        column.removeFromTop (g / 2);
    }
};
} // namespace

EditorLayoutBounds computeEditorLayout (int width, int height)
{
    EditorLayoutBounds b;

    Rect area (0, 0, width, height);
    auto bottomBar = area.removeFromBottom (height / 20);
    const int mainHeight = area.getHeight();
    const int d = (width + mainHeight) / 250;

    bottomBar = bottomBar.reduced (d);
    bottomBar.removeFromRight (2 * d);
    const int e = bottomBar.getHeight();

    for (auto* button : { &b.versionButton, &b.websiteButton, &b.donateButton })
    {
        const auto piece = bottomBar.removeFromRight (e + d);
        *button = { piece.getX(), piece.getY(), e, e };
    }
    b.helpLabel = bottomBar;

    // Single precision on purpose: this is the product the window has always used, and for every
    // height a window can have it equals mainHeight / 16.
    const int g = (int) ((float) mainHeight * 0.0625f);

    auto rightColumn = area.removeFromRight (width / 3);
    b.waveView = area.removeFromTop (7 * g);
    auto leftColumn = area.removeFromLeft (width / 3).reduced (d);
    auto middleColumn = area.reduced (d);
    rightColumn = rightColumn.reduced (d);

    ColumnFiller left { leftColumn, g, d };
    b.waveSettingsLabel = left.caption();
    for (int i = 0; i < 3; ++i)
        left.row (b.icons[(size_t) i], b.controls[(size_t) i]);
    b.simulationSettingsLabel = left.caption();
    for (int i = 3; i < 7; ++i)
        left.row (b.icons[(size_t) i], b.controls[(size_t) i]);

    ColumnFiller middle { middleColumn, g, d };
    b.potentialSettingsLabel = middle.caption();
    for (int i = 7; i < 15; ++i)
        middle.row (b.icons[(size_t) i], b.controls[(size_t) i]);

    ColumnFiller right { rightColumn, g, d };
    b.envelopeSettingsLabel = right.caption();
    for (int i = 15; i < 19; ++i)
        right.row (b.icons[(size_t) i], b.controls[(size_t) i]);
    right.gap();
    b.filterSettingsLabel = right.caption();
    for (int i = 19; i < 22; ++i)
        right.row (b.icons[(size_t) i], b.controls[(size_t) i]);
    right.gap();
    b.generalSettingsLabel = right.caption();
    for (int i = 22; i < 27; ++i)
        right.row (b.icons[(size_t) i], b.controls[(size_t) i]);

    return b;
}

void MorvaneAudioProcessorEditor::resized()
{
    const auto b = computeEditorLayout (getWidth(), getHeight());

    versionButton.setBounds (b.versionButton);
    websiteButton.setBounds (b.websiteButton);
    donateButton.setBounds (b.donateButton);
    helpLabel.setBounds (b.helpLabel);
    waveView.setBounds (b.waveView);

    // Rows come from the group vectors by index, so a row's icon and control are always those of
    // the same parameter. groupStart is the group's first row among all 27.
    auto placeRows = [&b] (const std::vector<juce::Component*>& groupIcons,
                           const std::vector<juce::Component*>& groupControls,
                           size_t groupStart, size_t begin, size_t end)
    {
        for (size_t i = begin; i < end; ++i)
        {
            groupIcons[i]->setBounds (b.icons[groupStart + i]);
            groupControls[i]->setBounds (b.controls[groupStart + i]);
        }
    };

    waveSettingsLabel.setBounds (b.waveSettingsLabel);
    placeRows (waveIcons, waveControls, 0, 0, 3);
    simulationSettingsLabel.setBounds (b.simulationSettingsLabel);
    placeRows (waveIcons, waveControls, 0, 3, 7);

    potentialSettingsLabel.setBounds (b.potentialSettingsLabel);
    placeRows (potentialIcons, potentialControls, 7, 0, 8);

    envelopeSettingsLabel.setBounds (b.envelopeSettingsLabel);
    placeRows (generalIcons, generalControls, 15, 0, 4);
    filterSettingsLabel.setBounds (b.filterSettingsLabel);
    placeRows (generalIcons, generalControls, 15, 4, 7);
    generalSettingsLabel.setBounds (b.generalSettingsLabel);
    placeRows (generalIcons, generalControls, 15, 7, 12);
}

void MorvaneAudioProcessorEditor::paint (juce::Graphics& g)
{
    // Read through the look-and-feel, not a colour set on the editor: the window takes the
    // background of the wave group's scheme.
    g.fillAll (getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId));
}
