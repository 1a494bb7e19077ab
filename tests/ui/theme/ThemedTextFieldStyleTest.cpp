#include "TestRegistry.h"
#include "ui/theme/ThemeRoot.h"
#include "ui/theme/ThemeStyle.h"
#include "ui/theme/ThemedTextFieldStyle.h"

#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

namespace {

// A shown window with a marked and a plain line edit in the given theme, drawn by the application's style.
struct FieldWindow {
    explicit FieldWindow(const Theme &theme)
    {
        themed->setStyle(&style);
        plain->setStyle(&style);
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(themed);
        layout->addWidget(plain);
        ThemedTextFieldStyle::apply(themed);
        applyThemeRoot(&window, theme);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
    }

    ThemeStyle style;
    QWidget window;
    QLineEdit *themed = new QLineEdit;
    QLineEdit *plain = new QLineEdit;
};

QRect cursorRect(const QLineEdit *edit)
{
    return edit->inputMethodQuery(Qt::ImCursorRectangle).toRect();
}

// Where the drawn text starts: the first column of the highlight of selected spaces, on the middle row.
int selectedTextLeft(QLineEdit *edit)
{
    edit->setText(QStringLiteral("    "));
    edit->setFocus();
    edit->selectAll();
    const QImage image = edit->grab().toImage();
    const QRgb highlight = edit->palette().color(QPalette::Highlight).rgb();
    for (int x = 0; x < image.width(); ++x) {
        if (image.pixel(x, image.height() / 2) == highlight)
            return x;
    }
    return -1;
}

Theme lightTheme(bool native)
{
    Theme theme = Theme::defaultTheme();
    theme.appearance = AppAppearance::light;
    theme.native = native;
    return theme;
}

} // namespace

class ThemedTextFieldStyleTest : public QObject
{
    Q_OBJECT

private slots:
    void customThemePadsTheText()
    {
        FieldWindow view(lightTheme(false));
        const int lineHeight = std::max(view.themed->fontMetrics().height(), 14);
        QCOMPARE(view.themed->sizeHint().height(), lineHeight + 2 * 6);
        // The text starts 8 px in from the well's edge.
        QCOMPARE(selectedTextLeft(view.themed), 8);
    }

    void nativeThemeKeepsTheDesktopsField()
    {
        FieldWindow view(lightTheme(true));
        QCOMPARE(view.themed->sizeHint(), view.plain->sizeHint());
        QCOMPARE(cursorRect(view.themed), cursorRect(view.plain));
    }

    void wellIsPaintedInTheFieldColours()
    {
        const Theme theme = lightTheme(false);
        FieldWindow view(theme);
        view.themed->resize(200, view.themed->sizeHint().height());
        const QImage image = view.themed->grab().toImage();
        // Inside: the opaque white well; the very corner lies outside the rounded border.
        QCOMPARE(image.pixelColor(100, image.height() / 2), QColor(Qt::white));
        QCOMPARE(image.pixelColor(0, 0), theme.windowBackground());
    }

    void themeChangeNeedsNothingMore()
    {
        FieldWindow view(lightTheme(false));
        const QSize custom = view.themed->sizeHint();
        applyThemeRoot(&view.window, lightTheme(true));
        QCOMPARE(view.themed->sizeHint(), view.plain->sizeHint());
        applyThemeRoot(&view.window, lightTheme(false));
        QCOMPARE(view.themed->sizeHint(), custom);
    }
};

TICKWELL_TEST(ThemedTextFieldStyleTest)
#include "ThemedTextFieldStyleTest.moc"
