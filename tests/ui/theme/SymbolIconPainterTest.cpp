#include "TestRegistry.h"
#include "theme/SymbolIcons.h"
#include "ui/theme/SymbolIconPainter.h"

#include <QFile>
#include <QImage>
#include <QTest>

class SymbolIconPainterTest : public QObject
{
    Q_OBJECT

private slots:
    void everyIconIsEmbedded()
    {
        for (const SymbolIcon &icon : SymbolIcons::all()) {
            QFile file(icon.resourcePath());
            QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(icon.symbol));
            QVERIFY2(file.readAll().contains("<svg"), qPrintable(icon.symbol));
        }
    }

    void drawsTinted()
    {
        const QColor tint(200, 30, 40);
        const QImage image = SymbolIconPainter::pixmap(QStringLiteral("trash"), QSizeF(20, 20), tint, 2).toImage();
        QCOMPARE(image.size(), QSize(40, 40));
        int opaque = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                if (pixel.alpha() == 255) {
                    ++opaque;
                    QCOMPARE(pixel.rgb(), tint.rgb());
                }
            }
        }
        QVERIFY(opaque > 40);
        QVERIFY(opaque < 40 * 40 / 2);
    }

    void solidIconsAreFilled()
    {
        auto coverage = [](const QString &symbol) {
            const QImage image = SymbolIconPainter::pixmap(symbol, QSizeF(24, 24), Qt::black, 1).toImage();
            int covered = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    covered += image.pixelColor(x, y).alpha() > 128;
            return covered;
        };
        QVERIFY(coverage(QStringLiteral("circle.fill")) > 2 * coverage(QStringLiteral("circle")));
    }

    void unknownSymbolDrawsNothing()
    {
        QVERIFY(SymbolIconPainter::pixmap(QStringLiteral("no.such.symbol"), QSizeF(16, 16), Qt::red, 1).isNull());
    }
};

TICKWELL_TEST(SymbolIconPainterTest)
#include "SymbolIconPainterTest.moc"
