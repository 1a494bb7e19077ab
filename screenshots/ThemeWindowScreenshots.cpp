// A window in each appearance: the header, text levels, a field well, a list of the demo
// projects and the button row, as every themed window composes them.

#include "ScreenshotRegistry.h"
#include "core/AppModel.h"
#include "core/StoreCaches.h"
#include "model/StoredProject.h"
#include "theme/AccentInk.h"
#include "theme/SemanticColors.h"
#include "ui/theme/SymbolIconPainter.h"
#include "ui/theme/ThemeFonts.h"
#include "ui/theme/ThemeRoot.h"
#include "ui/theme/ThemedButton.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// Paints a mock window by hand, with real themed buttons at its foot, and registers it in four
// appearances. Each screenshot body calls sample, which writes the appearance into scene.theme,
// reads the project names from the scene's model and builds a ThemeSampleWindow from them. The
// window looks up its theme while painting, so colours and fonts are not fixed in the constructor.
// The header height feeds both the painted header and the layout margin above the buttons.
constexpr int headerHeight = 52;

// Only the buttons are child widgets. The rest is drawn in paintEvent at fixed coordinates, so
// moving a painted part does not move the layout, nor the reverse.
class ThemeSampleWindow : public QWidget
{
public:
    explicit ThemeSampleWindow(QStringList projects) : m_projects(std::move(projects))
    {
        auto *layout = new QVBoxLayout(this);
        // The top margin is 52 + 168 = 220, while four project rows reach down to 246. The stretch
        // added next is what holds the buttons at the bottom, clear of the list.
        layout->setContentsMargins(20, headerHeight + 168, 20, 20);
        layout->addStretch();
        auto *buttons = new QHBoxLayout;
        auto *remove = new ThemedButton(ThemedButtonStyle::destructiveIcon(22));
        remove->setSymbol(QStringLiteral("trash"));
        remove->setToolTip(QStringLiteral("Delete"));
        buttons->addWidget(remove);
        buttons->addStretch();
        buttons->addWidget(new ThemedButton(QStringLiteral("Cancel"), ThemedButtonStyle::bordered()));
        buttons->addWidget(new ThemedButton(QStringLiteral("Save Entry"), ThemedButtonStyle::prominent()));
        layout->addLayout(buttons);
        resize(440, 380);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const Theme theme = themeOf(this);
        const ColorScheme scheme = theme.scheme();
        const SemanticColors &colors = SemanticColors::of(scheme);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);

        const QRectF header(0, 0, width(), headerHeight);
        painter.fillRect(header, theme.headerBackground(scheme));
        const QColor headerText = theme.accentHeader ? inkOnAccent(theme) : colors.label;
        // (52 - 18) / 2 = 17 centres the icon in the header. It ends at x = 38, and the date
        // starts 8 pixels further on, at 46.
        SymbolIconPainter::paint(painter, QRectF(20, 17, 18, 18), QStringLiteral("calendar"), headerText);
        painter.setPen(headerText);
        painter.setFont(ThemeFonts::toQFont(theme.font(TextStyle::title3, FontWeight::semibold)));
        painter.drawText(QRectF(46, 0, width() - 66, headerHeight), Qt::AlignVCenter,
                         QStringLiteral("Wednesday, 12 March"));
        painter.setFont(ThemeFonts::toQFont(theme.font(TextStyle::callout, std::nullopt, true)));
        painter.drawText(QRectF(20, 0, width() - 40, headerHeight), Qt::AlignVCenter | Qt::AlignRight,
                         QStringLiteral("5:45 / 7:36"));

        // A cursor running down the window: 68 here, 86 at the well, 130 at the list heading and
        // 152 at the first row. Changing one step shifts everything painted after it.
        double y = headerHeight + 16;
        painter.setPen(colors.secondaryLabel);
        painter.setFont(ThemeFonts::toQFont(theme.font(TextStyle::caption)));
        painter.drawText(QPointF(20, y + 10), QStringLiteral("NOTES"));
        y += 18;
        const QRectF well(20, y, width() - 40, 30);
        painter.setBrush(theme.fieldBackground(scheme));
        painter.setPen(QPen(theme.fieldBorder(scheme), 1));
        // The pen is centred on the outline, so insetting by half a pixel puts the left edge at
        // 20.5 and the 1-pixel stroke covers 20 to 21 instead of straddling two columns.
        painter.drawRoundedRect(well.adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
        painter.setPen(colors.tertiaryLabel);
        painter.setFont(ThemeFonts::toQFont(theme.font(TextStyle::body)));
        painter.drawText(well.adjusted(10, 0, -10, 0), Qt::AlignVCenter, QStringLiteral("What did you work on?"));
        y += 44;

        painter.setFont(ThemeFonts::toQFont(theme.font(TextStyle::headline)));
        painter.setPen(colors.label);
        painter.drawText(QPointF(20, y + 12), QStringLiteral("Projects"));
        y += 22;
        painter.setFont(ThemeFonts::toQFont(theme.font(TextStyle::body)));
        // At most four rows, fewer when the model has fewer projects. The template argument is
        // needed because the literal is an int and size() returns qsizetype.
        for (int i = 0; i < std::min<qsizetype>(4, m_projects.size()); ++i) {
            const QRectF row(20, y, width() - 40, 22);
            // The second row plays the selected one. With fewer than two projects no row is
            // highlighted.
            if (i == 1) {
                painter.setPen(Qt::NoPen);
                painter.setBrush(theme.accent);
                painter.drawRoundedRect(row, 5, 5);
            }
            // On the accent fill, text and icon share the ink meant for it; elsewhere the icon
            // uses the accent in its readable form.
            const QColor text = i == 1 ? inkOnAccent(theme) : colors.label;
            SymbolIconPainter::paint(painter, QRectF(row.left() + 6, row.top() + 4, 14, 14), QStringLiteral("suitcase"),
                                     i == 1 ? text : theme.readableAccent(scheme));
            painter.setPen(text);
            painter.drawText(row.adjusted(28, 0, -6, 0), Qt::AlignVCenter, m_projects.at(i));
            y += 24;
        }
    }

private:
    QStringList m_projects;
};

// Copies the names into plain strings in cache order, which decides the rows shown and which one
// is highlighted.
QStringList projectNames(AppModel &model)
{
    QStringList names;
    for (const auto &project : model.caches().projects())
        names.append(project->name());
    return names;
}

// Changes scene.theme in place before the widget is built. The scene's variant picks one of the
// two appearances, so each registered screenshot passes both.
std::unique_ptr<QWidget> sample(ScreenshotScene &scene, bool native, AppAppearance lightAppearance,
                                AppAppearance darkAppearance, bool accentHeader)
{
    const bool light = scene.variant == ScreenshotScene::Variant::light;
    scene.theme.native = native;
    scene.theme.appearance = light ? lightAppearance : darkAppearance;
    scene.theme.accentHeader = accentHeader;
    // Only the native look overrides the font; the other screenshots keep the font choice already
    // in the scene.
    if (native)
        scene.theme.fontChoice = ThemeFont::system;
    return std::make_unique<ThemeSampleWindow>(projectNames(scene.model));
}

} // namespace

// The desktop's own look, following its light or dark choice.
TICKWELL_SCREENSHOT(window, native)
{
    return sample(scene, true, AppAppearance::light, AppAppearance::dark, false);
}

// The custom theme with the desktop's dark colours.
TICKWELL_SCREENSHOT(window, custom)
{
    return sample(scene, false, AppAppearance::light, AppAppearance::dark, false);
}

// The custom theme with the application's own dark palette.
TICKWELL_SCREENSHOT(window, themed)
{
    // Differs from the custom screenshot only in the dark variant, since both pass the same light
    // appearance.
    return sample(scene, false, AppAppearance::light, AppAppearance::themedDark, false);
}

// The themed arguments with accentHeader switched on, which also turns the header's text and icon
// from the label colour to the ink for the accent.
TICKWELL_SCREENSHOT(window, accent_header)
{
    return sample(scene, false, AppAppearance::light, AppAppearance::themedDark, true);
}
