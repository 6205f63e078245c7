/*
 * Checks computeEditorLayout, which maps the editor's width and height to a rectangle for every
 * component, against exact pixel values at several sizes. Then it checks that the editor's resized
 * puts each component where that function says. The sizes cover the opening 850 x 650, an odd row
 * height, full HD, a wide and low window, and tiny and empty windows, where rows may shrink to
 * nothing but no width or height may go negative. Rows are indexed across all columns: 0 to 6 on
 * the left, 7 to 14 in the middle and 15 to 26 on the right.
 */
#include "EditorTestSupport.h"

#include "EditorLayout.h"

namespace
{
using Rect = juce::Rectangle<int>;

// Named rectangles of a layout, for table lookups.
Rect named (const EditorLayoutBounds& b, const std::string& name)
{
    // Lets a table row name its target rectangle as text. An unknown name fails the test and
    // yields an empty rectangle.
    if (name == "versionButton") return b.versionButton;
    if (name == "websiteButton") return b.websiteButton;
    if (name == "donateButton") return b.donateButton;
    if (name == "helpLabel") return b.helpLabel;
    if (name == "waveView") return b.waveView;
    if (name == "waveSettingsLabel") return b.waveSettingsLabel;
    if (name == "simulationSettingsLabel") return b.simulationSettingsLabel;
    if (name == "potentialSettingsLabel") return b.potentialSettingsLabel;
    if (name == "envelopeSettingsLabel") return b.envelopeSettingsLabel;
    if (name == "filterSettingsLabel") return b.filterSettingsLabel;
    if (name == "generalSettingsLabel") return b.generalSettingsLabel;
    // The digits after the prefix give the row, so "icon6" is icons[6] and "control26" is
    // controls[26].
    if (name.rfind ("icon", 0) == 0) return b.icons[(size_t) std::stoi (name.substr (4))];
    if (name.rfind ("control", 0) == 0) return b.controls[(size_t) std::stoi (name.substr (7))];
    ADD_FAILURE() << "unknown name " << name;
    return {};
}

// One expected rectangle at one window size.
struct BoundsCase
{
    int width, height;
    std::string name;
    Rect expected;
};

// The values are exact pixels, so any change to margins, gaps or rounding shows up here. At 850 x
// 650 the buttons are 22 square and step left by 27 (808, 781, 754). The help label runs from x =
// 5 to the donate button's left edge: 5 + 749 = 754.
const BoundsCase boundsCases[] = {
    // The opening size.
    { 850, 650, "versionButton", { 808, 623, 22, 22 } },
    { 850, 650, "websiteButton", { 781, 623, 22, 22 } },
    { 850, 650, "donateButton", { 754, 623, 22, 22 } },
    { 850, 650, "helpLabel", { 5, 623, 749, 22 } },
    { 850, 650, "waveView", { 0, 0, 567, 266 } },
    { 850, 650, "waveSettingsLabel", { 5, 273, 273, 36 } },
    { 850, 650, "simulationSettingsLabel", { 5, 425, 273, 36 } },
    { 850, 650, "potentialSettingsLabel", { 288, 273, 274, 36 } },
    { 850, 650, "envelopeSettingsLabel", { 572, 7, 273, 36 } },
    { 850, 650, "filterSettingsLabel", { 572, 216, 273, 36 } },
    { 850, 650, "generalSettingsLabel", { 572, 387, 273, 36 } },
    // An odd row height rounds the gaps down.
    { 850, 630, "filterSettingsLabel", { 572, 210, 273, 35 } },
    // Full HD: the last rows of all three columns run out of room.
    { 1920, 1080, "versionButton", { 1844, 1037, 32, 32 } },
    { 1920, 1080, "websiteButton", { 1801, 1037, 32, 32 } },
    { 1920, 1080, "donateButton", { 1758, 1037, 32, 32 } },
    { 1920, 1080, "helpLabel", { 11, 1037, 1747, 32 } },
    { 1920, 1080, "waveView", { 0, 0, 1280, 448 } },
    { 1920, 1080, "control6", { 86, 982, 532, 22 } },
    { 1920, 1080, "control14", { 726, 982, 532, 22 } },
    { 1920, 1080, "control26", { 1366, 982, 532, 22 } },
    { 1920, 1080, "icon6", { 22, 982, 42, 42 } },
    { 1920, 1080, "icon14", { 662, 982, 42, 42 } },
    { 1920, 1080, "icon26", { 1302, 982, 42, 42 } },
    // Wide and low: rows collapse, captions keep their height.
    { 3000, 300, "control26", { 2043, 280, 931, 0 } },
    { 3000, 300, "generalSettingsLabel", { 2013, 188, 974, 11 } },
    { 3000, 300, "waveView", { 0, 0, 2000, 119 } },
    // Tiny: no margin at all.
    { 120, 100, "versionButton", { 115, 95, 5, 5 } },
    { 120, 100, "websiteButton", { 110, 95, 5, 5 } },
    { 120, 100, "donateButton", { 105, 95, 5, 5 } },
    { 120, 100, "helpLabel", { 0, 95, 105, 5 } },
};

// Expected rows of one column at the opening size: the x of its icons and controls, the control
// width, the index of its first row and the top y of each row.
struct ColumnRows
{
    int iconX, controlX, controlWidth;
    int firstRow;
    std::vector<int> rowY;
};
} // namespace

TEST (EditorLayout, BoundsAtReferenceSizes)
{
    for (const auto& c : boundsCases)
    {
        SCOPED_TRACE (std::to_string (c.width) + "x" + std::to_string (c.height) + " " + c.name);
        EXPECT_EQ (named (computeEditorLayout (c.width, c.height), c.name), c.expected);
    }
}

TEST (EditorLayout, RowsOfTheOpeningWindowFillTheColumnsExactly)
{
    // Rows step by 38, a height of 28 plus a gap of 10, and each control starts 38 to the right of
    // its icon. A larger jump, such as 390 to 466 on the left, leaves room for a section caption
    // between rows.
    const ColumnRows columns[] = {
        { 10, 48, 225, 0, { 314, 352, 390, 466, 504, 542, 580 } },
        { 293, 331, 226, 7, { 314, 352, 390, 428, 466, 504, 542, 580 } },
        { 577, 615, 225, 15, { 48, 86, 124, 162, 257, 295, 333, 428, 466, 504, 542, 580 } },
    };

    const auto b = computeEditorLayout (850, 650);
    for (const auto& column : columns)
    {
        for (size_t k = 0; k < column.rowY.size(); ++k)
        {
            // firstRow plus k gives the index into icons and controls.
            const auto row = (size_t) column.firstRow + k;
            SCOPED_TRACE ("row " + std::to_string (row));
            EXPECT_EQ (b.icons[row], Rect (column.iconX, column.rowY[k], 28, 28));
            EXPECT_EQ (b.controls[row], Rect (column.controlX, column.rowY[k], column.controlWidth, 28));
        }
    }

    // The last row of each column ends exactly at the inner bottom (650 - 32 - 5 = 613, less 5).
    for (size_t row : { size_t { 6 }, size_t { 14 }, size_t { 26 } })
        EXPECT_EQ (b.controls[row].getBottom(), 608);
}

TEST (EditorLayout, OddRowHeightAndDegenerateSizes)
{
    // 850 x 630: the "Release" strip ends at 190, so its control (reduced by 5) ends at 185.
    EXPECT_EQ (computeEditorLayout (850, 630).controls[18].getBottom(), 185);

    // Wide and low: every icon and control is flat, every icon also zero wide.
    const auto low = computeEditorLayout (3000, 300);
    // 27 rows in all, indices 0 to 26.
    for (size_t row = 0; row < 27; ++row)
    {
        EXPECT_EQ (low.icons[row].getHeight(), 0) << row;
        EXPECT_EQ (low.icons[row].getWidth(), 0) << row;
        EXPECT_EQ (low.controls[row].getHeight(), 0) << row;
    }

    // Tiny: captions, icons and controls keep the full row height of 5.
    const auto tiny = computeEditorLayout (120, 100);
    for (size_t row = 0; row < 27; ++row)
    {
        // Only the 5 x 5 size is checked; the position is taken from the icon itself.
        EXPECT_EQ (tiny.icons[row], Rect (tiny.icons[row].getX(), tiny.icons[row].getY(), 5, 5)) << row;
        EXPECT_EQ (tiny.controls[row].getHeight(), 5) << row;
    }
    for (auto r : { tiny.waveSettingsLabel, tiny.simulationSettingsLabel, tiny.potentialSettingsLabel,
                    tiny.envelopeSettingsLabel, tiny.filterSettingsLabel, tiny.generalSettingsLabel })
        EXPECT_EQ (r.getHeight(), 5);

    // Nothing negative, ever, down to an empty window.
    for (auto [w, h] : { std::pair { 0, 0 }, { 1, 1 }, { 7, 3 }, { 250, 19 } })
    {
        // Only non-negative sizes are required here; positions are not checked at these sizes.
        const auto b = computeEditorLayout (w, h);
        for (size_t row = 0; row < 27; ++row)
        {
            EXPECT_GE (b.icons[row].getWidth(), 0);
            EXPECT_GE (b.controls[row].getWidth(), 0);
            EXPECT_GE (b.controls[row].getHeight(), 0);
        }
        EXPECT_GE (b.helpLabel.getWidth(), 0);
    }
}

TEST (EditorLayout, MiddleColumnTakesTheOddPixels)
{
    // 850 / 3 = 283 for the left and right columns, the middle keeps 284.
    const auto b = computeEditorLayout (850, 650);
    // Each caption is inset by 5 on both sides of its column, so adding 10 gives the column's
    // width; at 850 the left caption starts at 5 and the middle one at 283 + 5 = 288.
    EXPECT_EQ (b.waveSettingsLabel.getWidth() + 10, 283);
    EXPECT_EQ (b.potentialSettingsLabel.getWidth() + 10, 284);
    EXPECT_EQ (b.envelopeSettingsLabel.getWidth() + 10, 283);
}

// Reuses EditorFixture, whose editor and inspector the tests below use.
class EditorResizeTest : public EditorFixture
{
};

TEST_F (EditorResizeTest, ResizedAppliesTheLayoutToTheRightComponents)
{
    // 851 x 652 appears in no table, so at that size only the agreement between resized and
    // computeEditorLayout is tested.
    for (auto [w, h] : { std::pair { 850, 650 }, { 850, 630 }, { 1920, 1080 }, { 3000, 300 }, { 120, 100 }, { 851, 652 } })
    {
        SCOPED_TRACE (std::to_string (w) + "x" + std::to_string (h));
        editor->setSize (w, h);
        // A second layout at the same size changes nothing.
        editor->resized();

        const auto b = computeEditorLayout (w, h);
        EXPECT_EQ (inspector->versionButton().getBounds(), b.versionButton);
        EXPECT_EQ (inspector->websiteButton().getBounds(), b.websiteButton);
        EXPECT_EQ (inspector->donateButton().getBounds(), b.donateButton);
        EXPECT_EQ (inspector->helpLabel().getBounds(), b.helpLabel);
        EXPECT_EQ (inspector->waveView().getBounds(), b.waveView);

        const Rect captions[] = { b.waveSettingsLabel, b.simulationSettingsLabel, b.potentialSettingsLabel,
                                  b.envelopeSettingsLabel, b.filterSettingsLabel, b.generalSettingsLabel };
        // The labels must come in the same order as captions: wave, simulation, potential,
        // envelope, filter, general.
        const auto labels = inspector->sectionLabels();
        for (size_t i = 0; i < labels.size(); ++i)
            EXPECT_EQ (labels[i]->getBounds(), captions[i]) << labels[i]->getText();

        const auto controls = inspector->controls();
        // Each row's icon and control are compared at the same index.
        for (size_t row = 0; row < controls.size(); ++row)
        {
            EXPECT_EQ (inspector->icon (row).getBounds(), b.icons[row]) << "icon " << row;
            EXPECT_EQ (controls[row]->getBounds(), b.controls[row]) << "control " << row;
        }
    }
}

TEST_F (EditorResizeTest, PaintFillsWithTheSchemeBackground)
{
    // A colour set on the editor itself must not win over the look-and-feel's.
    editor->setColour (juce::ResizableWindow::backgroundColourId, juce::Colours::red);

    // The image starts cleared. Opposite corners are sampled to check that the fill reaches both
    // edges.
    juce::Image image (juce::Image::ARGB, 850, 650, true);
    {
        // Scoped so the Graphics is destroyed before the pixels are read.
        juce::Graphics g (image);
        editor->paint (g);
    }
    EXPECT_EQ (image.getPixelAt (0, 0).getARGB(), 0xff221c24u);
    EXPECT_EQ (image.getPixelAt (849, 649).getARGB(), 0xff221c24u);
}
