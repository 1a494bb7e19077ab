/*
 * Checks the geometry and fonts of a themed menu: its overall width, row heights, and where each
 * part of a row sits. Expected widths are computed from the same font metrics that are handed to
 * the code under test, so they hold whatever font the machine supplies. Positions inside a row do
 * not depend on text and are compared as fixed numbers, first left to right and then mirrored.
 */
#include "TestRegistry.h"
#include "theme/Theme.h"
#include "theme/ThemedMenuMetrics.h"

#include <QFont>
#include <QTest>
#include <cmath>

Q_DECLARE_METATYPE(ThemedMenuItem)

namespace {

// setPixelSize() takes whole pixels, so a fraction is cut off: 11.9 would give 11.
QFont font(double pixelSize, bool bold = false)
{
    QFont font;
    font.setPixelSize(int(pixelSize));
    font.setBold(bold);
    return font;
}

// An enabled row whose handler does nothing, for tests that look at layout alone.
ThemedMenuItem row(const QString &title)
{
    return ThemedMenuItem::action(title, [] {});
}

const QString longTitle = QStringLiteral("Quarterly planning with the whole team");

} // namespace

class ThemedMenuMetricsTest : public QObject
{
    Q_OBJECT

private slots:
    // "longest" is the title expected to set the width, and "extra" is what the columns add to it:
    // 16 for a chevron, 20 for the mark column.
    void width_data()
    {
        QTest::addColumn<QList<ThemedMenuItem>>("items");
        QTest::addColumn<bool>("reservesLeadingMark");
        QTest::addColumn<QString>("longest");
        QTest::addColumn<int>("extra");
        // An empty title measures 0, so the menu is as wide as its fixed part, 61. An empty list
        // gives the same.
        QTest::newRow("a lone empty title") << QList<ThemedMenuItem>{row({})} << false << QString() << 0;
        QTest::newRow("nothing at all") << QList<ThemedMenuItem>{} << false << QString() << 0;
        QTest::newRow("the longest title decides")
            << QList<ThemedMenuItem>{row(QStringLiteral("Edit")), row(longTitle), row(QStringLiteral("Delete"))}
            << false << longTitle << 0;
        QTest::newRow("separators are not measured")
            << QList<ThemedMenuItem>{row(QStringLiteral("Edit")), ThemedMenuItem::separator()} << false
            << QStringLiteral("Edit") << 0;
        // The child's long title must not count, since it belongs to another menu. The 16 is added
        // to the widest title even though a different row has the chevron.
        QTest::newRow("a submenu row adds room for its chevron")
            << QList<ThemedMenuItem>{row(QStringLiteral("Edit entry")),
                                     ThemedMenuItem::submenu(QStringLiteral("Move"), {row(longTitle)})}
            << false << QStringLiteral("Edit entry") << 16;
        QTest::newRow("the mark column") << QList<ThemedMenuItem>{row(QStringLiteral("Edit"))} << true
                                         << QStringLiteral("Edit") << 20;
        // The two additions are independent: 16 + 20 = 36.
        QTest::newRow("both") << QList<ThemedMenuItem>{ThemedMenuItem::submenu(QStringLiteral("Edit"), {})} << true
                              << QStringLiteral("Edit") << 36;
    }
    void width()
    {
        QFETCH(QList<ThemedMenuItem>, items);
        QFETCH(bool, reservesLeadingMark);
        QFETCH(QString, longest);
        QFETCH(int, extra);
        const QFontMetricsF rowMetrics(font(13));
        const QFontMetricsF headerMetrics(font(11, true));
        // Rounded up before the fixed part is added, so that a fractional text width is not cut
        // short: 70.2 becomes 71, and the menu 132.
        const int expected = int(std::ceil(rowMetrics.horizontalAdvance(longest))) + 61 + extra;
        QCOMPARE(ThemedMenuMetrics::menuWidth(items, rowMetrics, headerMetrics, reservesLeadingMark), expected);
    }

    // Headers are drawn in capitals and in their own bold font. Measuring the title as written, or
    // with the row font, would give a width that does not match what is painted.
    void headerIsMeasuredAsDrawn()
    {
        const QFontMetricsF rowMetrics(font(13));
        const QFontMetricsF headerMetrics(font(11, true));
        const QString title = QStringLiteral("Recent projects and clients");
        const QList<ThemedMenuItem> items{ThemedMenuItem::sectionHeader(title), row(QStringLiteral("A"))};
        const double drawn = headerMetrics.horizontalAdvance(title.toUpper());
        QCOMPARE(ThemedMenuMetrics::menuWidth(items, rowMetrics, headerMetrics, false), int(std::ceil(drawn)) + 61);
        QCOMPARE(ThemedMenuMetrics::headerText(QStringLiteral("Projects")), QStringLiteral("PROJECTS"));
    }

    // One checked row is enough to reserve the column for the whole menu, and an empty list
    // reserves none.
    void submenuReservesMarkForACheckedChild()
    {
        QVERIFY(!ThemedMenuMetrics::reservesLeadingMark({row(QStringLiteral("A")), row(QStringLiteral("B"))}));
        QVERIFY(ThemedMenuMetrics::reservesLeadingMark({row(QStringLiteral("A")), row(QStringLiteral("B")).checked()}));
        QVERIFY(!ThemedMenuMetrics::reservesLeadingMark({}));
    }

    void fonts_data()
    {
        QTest::addColumn<double>("scale");
        QTest::addColumn<double>("rowSize");
        QTest::addColumn<double>("headerSize");
        // Recursive draws at 0.92 of the nominal size.
        QTest::newRow("unscaled") << 1.0 << 13 * 0.92 << 13 * 0.92 - 2;
        // The 2 is taken off after scaling: 11.96 * 1.5 = 17.94 for rows and 15.94 for headers.
        // Scaling the unscaled header size of 9.96 would give 14.94.
        QTest::newRow("large") << 1.5 << 13 * 0.92 * 1.5 << 13 * 0.92 * 1.5 - 2;
        // The row comes to 9.568; 2 less would be 7.568, so the header is raised to the minimum of
        // 9.
        QTest::newRow("never below 9") << 0.8 << 13 * 0.92 * 0.8 << 9.0;
    }
    void fonts()
    {
        QFETCH(double, scale);
        QFETCH(double, rowSize);
        QFETCH(double, headerSize);
        Theme theme = Theme::defaultTheme();
        theme.fontScale = scale;
        const FontSpec rowFont = ThemedMenuMetrics::rowFont(theme);
        QCOMPARE(rowFont.pixelSize, rowSize);
        QCOMPARE(rowFont.family, FontFamily::recursive);
        const FontSpec header = ThemedMenuMetrics::headerFont(rowFont);
        QCOMPARE(header.pixelSize, headerSize);
        QCOMPARE(header.weight, std::optional(FontWeight::bold));
        // The header font is derived from the row font, so a change of family carries over.
        QCOMPARE(header.family, rowFont.family);
    }

    void heights()
    {
        const QFontMetricsF metrics(font(13));
        // The text height is rounded up first, then padded: 10 for a row, 8 for a header.
        QCOMPARE(ThemedMenuMetrics::rowHeight(metrics), int(std::ceil(metrics.height())) + 10);
        QCOMPARE(ThemedMenuMetrics::headerHeight(metrics), int(std::ceil(metrics.height())) + 8);
    }

    // The title starts at 14, moved right by 20 for the mark column and by 25 for an icon or a
    // dot. Both together give 14 + 20 + 25 = 59.
    void columns_data()
    {
        QTest::addColumn<ThemedMenuItem>("item");
        QTest::addColumn<bool>("reservesLeadingMark");
        QTest::addColumn<double>("titleX");
        QTest::addColumn<bool>("checkmark");
        QTest::addColumn<bool>("icon");
        QTest::addColumn<bool>("dot");
        QTest::addColumn<bool>("chevron");
        QTest::newRow("plain") << row(QStringLiteral("A")) << false << 14.0 << false << false << false << false;
        // The mark needs the reserved column; being checked does not make room by itself.
        QTest::newRow("checked without the column shows no mark")
            << row(QStringLiteral("A")).checked() << false << 14.0 << false << false << false << false;
        QTest::newRow("an icon") << row(QStringLiteral("A")).withImage(QStringLiteral("trash")) << false << 39.0
                                 << false << true << false << false;
        QTest::newRow("an unknown symbol takes no room")
            << row(QStringLiteral("A")).withImage(QStringLiteral("no.such.symbol")) << false << 14.0 << false << false
            << false << false;
        // Dot and icon share one column, so the title moves by 25 once, to 39.
        QTest::newRow("the dot wins over the icon")
            << row(QStringLiteral("A")).withImage(QStringLiteral("trash")).withProjectColor(Qt::red) << false << 39.0
            << false << false << true << false;
        // The space is kept without a mark, so that checked and unchecked titles line up.
        QTest::newRow("the mark column, unchecked")
            << row(QStringLiteral("A")) << true << 34.0 << false << false << false << false;
        QTest::newRow("checked with a dot") << row(QStringLiteral("A")).checked().withProjectColor(Qt::blue) << true
                                            << 59.0 << true << false << true << false;
        QTest::newRow("a submenu") << ThemedMenuItem::submenu(QStringLiteral("Move"), {}) << false << 14.0 << false
                                   << false << false << true;
    }
    void columns()
    {
        QFETCH(ThemedMenuItem, item);
        QFETCH(bool, reservesLeadingMark);
        QFETCH(double, titleX);
        QFETCH(bool, checkmark);
        QFETCH(bool, icon);
        QFETCH(bool, dot);
        QFETCH(bool, chevron);
        // The fixed rectangles below follow from this size. Each part is centred vertically: (24 -
        // 12) / 2 = 6 for the mark, 4 for the icon, 7 for the chevron.
        const QSizeF size(200, 24);
        const ThemedMenuRowLayout layout =
            ThemedMenuMetrics::rowLayout(item, size, reservesLeadingMark, Qt::LeftToRight);
        QCOMPARE(layout.title.left(), titleX);
        QCOMPARE(layout.checkmark.has_value(), checkmark);
        QCOMPARE(layout.icon.has_value(), icon);
        QCOMPARE(layout.projectDot.has_value(), dot);
        QCOMPARE(layout.chevron.has_value(), chevron);
        if (layout.checkmark)
            QCOMPARE(*layout.checkmark, QRectF(18, 6, 12, 12));
        if (layout.icon)
            QCOMPARE(*layout.icon, QRectF(14, 4, 16, 16));
        if (layout.projectDot)
            QCOMPARE(layout.projectDot->size(), QSizeF(7, 7));
        if (layout.chevron) {
            // The chevron ends at 188, which leaves 12 to the right edge, and the title stops
            // where the chevron starts.
            QCOMPARE(*layout.chevron, QRectF(178, 7, 10, 10));
            QCOMPARE(layout.title.right(), 178.0);
        }

        // Right to left, every column is mirrored.
        const ThemedMenuRowLayout mirrored =
            ThemedMenuMetrics::rowLayout(item, size, reservesLeadingMark, Qt::RightToLeft);
        // An edge at x moves to 200 - x and left becomes right: a title starting at 14 now ends at
        // 186, and a chevron from 178 to 188 now spans 12 to 22.
        QCOMPARE(mirrored.title.right(), size.width() - titleX);
        if (layout.icon)
            QCOMPARE(mirrored.icon->right(), size.width() - layout.icon->left());
        if (layout.chevron)
            QCOMPARE(mirrored.chevron->left(), size.width() - layout.chevron->right());
    }

    void projectDotSitsInTheIconColumn()
    {
        const ThemedMenuRowLayout layout = ThemedMenuMetrics::rowLayout(
            row(QStringLiteral("A")).withProjectColor(Qt::red), QSizeF(100, 25), false, Qt::LeftToRight);
        // The icon column runs from 14 to 30 with its centre at 22, so a 7 px dot starts at 22 -
        // 3.5 = 18.5. Vertically it is (25 - 7) / 2 = 9.
        QCOMPARE(*layout.projectDot, QRectF(18.5, 9, 7, 7));
    }

    void highlightIsInsetFromTheRow()
    {
        // 5 is taken off at the left and right and 1 at the top and bottom: 100 - 10 = 90 and 24 -
        // 2 = 22.
        QCOMPARE(ThemedMenuMetrics::highlightRect(QSizeF(100, 24)), QRectF(5, 1, 90, 22));
    }
};

TICKWELL_TEST(ThemedMenuMetricsTest)

#include "ThemedMenuMetricsTest.moc"
