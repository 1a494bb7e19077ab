#include "TestRegistry.h"
#include "ui/theme/ThemeStyle.h"

#include <QApplication>
#include <QFile>
#include <QMenuBar>
#include <QTest>

namespace {

bool imageFormatPluginLoaded()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("/imageformats/");
}

} // namespace

class ThemeStyleTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QApplication::setStyle(new ThemeStyle); }

    // A menu bar is built with every main window; its overflow arrow is one of our symbols, so
    // building it reads no image file.
    void aMenuBarLoadsNoImagePlugin()
    {
        QVERIFY(!imageFormatPluginLoaded());
        QMenuBar bar;
        bar.addMenu(QStringLiteral("File"));
        const QIcon arrow = bar.style()->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton, nullptr, &bar);
        const QImage image = arrow.pixmap(QSize(12, 12)).toImage();
        QVERIFY(!image.isNull());
        bool drawn = false;
        for (int y = 0; y < image.height() && !drawn; ++y)
            for (int x = 0; x < image.width() && !drawn; ++x)
                drawn = qAlpha(image.pixel(x, y)) > 0;
        QVERIFY(drawn);
        QVERIFY(!imageFormatPluginLoaded());
    }
};

TICKWELL_TEST(ThemeStyleTest)
#include "ThemeStyleTest.moc"
