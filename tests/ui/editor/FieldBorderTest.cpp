#include "AccentThemeRows.h"
#include "FocusRingPixels.h"
#include "TestRegistry.h"
#include "ui/editor/FieldWell.h"
#include "ui/editor/PickerFieldButton.h"
#include "ui/theme/ThemeRoot.h"

#include <QImage>
#include <QPainter>
#include <QTest>

Q_DECLARE_METATYPE(Theme)

namespace {

// The notes, date and time fields share the well; the project and task fields are picker fields.
enum class Field { well, picker };

QImage activeField(Field field, const Theme &theme)
{
    const QSize size(200, 60);
    QImage image(size, QImage::Format_RGB32);
    image.fill(theme.windowBackground());
    if (field == Field::well) {
        QPainter painter(&image);
        FieldWell::paint(painter, QRectF(QPointF(), size), theme, true);
    } else {
        QWidget root;
        applyThemeRoot(&root, theme);
        auto *button = new PickerFieldButton(true, &root);
        button->setTexts(QStringLiteral("Project"), QStringLiteral("Acme"), false);
        button->resize(size);
        button->setListOpen(true);
        button->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    }
    return image;
}

} // namespace

Q_DECLARE_METATYPE(Field)

// A field with the focus or an open list is outlined in the readable accent: the raw accent may all
// but vanish against the field (navy on the dark theme).
class FieldBorderTest : public QObject
{
    Q_OBJECT

private slots:
    void activeBorderIsTheReadableAccent_data()
    {
        QTest::addColumn<Field>("field");
        QTest::addColumn<Theme>("theme");
        for (const auto &[name, theme] : FocusRingPixels::themesWhereTheAccentFallsBack()) {
            QTest::addRow("well, %s", name.constData()) << Field::well << theme;
            QTest::addRow("picker field, %s", name.constData()) << Field::picker << theme;
        }
    }
    void activeBorderIsTheReadableAccent()
    {
        QFETCH(Field, field);
        QFETCH(Theme, theme);
        const QImage image = activeField(field, theme);
        // Halfway down the left edge, inside the 2 px border and clear of the corners.
        const QColor seen = image.pixelColor(1, image.height() / 2);
        const QColor readable = theme.readableAccent(theme.scheme());
        QVERIFY2(FocusRingPixels::distance(seen, readable) <= 2,
                 qPrintable(QStringLiteral("border %1, readable accent %2, accent %3")
                                .arg(seen.name(), readable.name(), theme.accent.name())));
    }

    // The active border is the field's focus ring: all of it, its rounded corners too, stands out
    // from the resting well at 3:1, as the screen shows it.
    void activeBorderStandsOut_data() { AccentThemeRows::add(); }
    void activeBorderStandsOut()
    {
        const Theme theme = AccentThemeRows::theme();
        const auto paint = [&theme](bool active) {
            QImage image(QSize(200, 60), QImage::Format_RGB32);
            image.fill(theme.windowBackground());
            QPainter painter(&image);
            FieldWell::paint(painter, QRectF(4, 4, 192, 52), theme, active);
            return image;
        };
        const QString problem = FocusRingPixels::ringProblem(paint(false), paint(true));
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }
};

TICKWELL_TEST(FieldBorderTest)
#include "FieldBorderTest.moc"
