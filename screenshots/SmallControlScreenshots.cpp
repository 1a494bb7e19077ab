// The add row empty and filled, the add-entry glyph in both emphases with and without the bolt,
// and the future-day background.

#include "ScreenshotRegistry.h"
#include "ui/theme/AddFieldRow.h"
#include "ui/theme/FutureDayBackground.h"
#include "ui/theme/MainWindowAddEntryGlyph.h"
#include "ui/theme/ThemeRoot.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// The 16 pixel margins leave the row 328 × 44 of the 360 × 76 window. An empty text shows the row
// as it is before typing.
std::unique_ptr<QWidget> addRow(const QString &text)
{
    auto window = std::make_unique<QWidget>();
    auto *layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(16, 16, 16, 16);
    auto *row = new AddFieldRow(QStringLiteral("New client name"));
    row->setText(text);
    layout->addWidget(row);
    window->resize(360, 76);
    return window;
}

class GlyphSample : public QWidget
{
public:
    // Wide enough for the four glyphs painted below: the last one starts at 14 + 3 × 50 = 164 and
    // ends at 204.
    GlyphSample() { resize(220, 60); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        using Emphasis = MainWindowAddEntryGlyph::Emphasis;
        QPainter painter(this);
        const Theme theme = themeOf(this);
        // The bolt alternates from glyph to glyph and the emphasis changes after the second,
        // giving all four combinations. The loop bound is written out, so it has to follow the
        // length of this array.
        const struct {
            bool bolt;
            Emphasis emphasis;
        } glyphs[] = {{false, Emphasis::primary},
                      {true, Emphasis::primary},
                      {false, Emphasis::secondary},
                      {true, Emphasis::secondary}};
        for (int i = 0; i < 4; ++i)
            MainWindowAddEntryGlyph::paint(painter, QRectF(14 + i * 50, 10, 40, 40), theme, glyphs[i].bolt,
                                           glyphs[i].emphasis);
    }
};

std::unique_ptr<QWidget> futureDay()
{
    auto window = std::make_unique<QWidget>();
    // Created before the label because siblings stack in order of creation; the other way round
    // the background would cover the text. There is no layout, so its geometry has to match the
    // window's 260 × 150 by hand.
    auto *background = new FutureDayBackground(window.get());
    background->setGeometry(0, 0, 260, 150);
    auto *label = new QLabel(QStringLiteral("Thursday 13"), window.get());
    label->move(12, 10);
    window->resize(260, 150);
    return window;
}

} // namespace

// clang-format off
TICKWELL_SCREENSHOT(add_field_row, empty) { return addRow({}); }
TICKWELL_SCREENSHOT(add_field_row, filled) { return addRow(QStringLiteral("Northwind Traders")); }
TICKWELL_SCREENSHOT(add_entry_glyph, emphases) { return std::make_unique<GlyphSample>(); }
TICKWELL_SCREENSHOT(future_day_background, area) { return futureDay(); }
// clang-format on
