/*
 * Checks a layout that places widgets from left to right and starts a new row when the next one
 * does not fit. Scene holds three children of fixed size with a spacing of 6. The tests compare
 * the height promised for a width with the rows really placed, since a parent reserves space by
 * the first and the children appear by the second.
 */
#include "TestRegistry.h"
#include "ui/settings/FlowLayout.h"

#include <QTest>
#include <QWidget>

namespace {

// Has a size hint chosen by the test, so the expected rows do not depend on fonts or style.
class Sized final : public QWidget
{
public:
    Sized(QSize size, QWidget *parent) : QWidget(parent), m_size(size) {}
    QSize sizeHint() const override { return m_size; }

private:
    QSize m_size;
};

struct Scene {
    Scene()
    {
        for (const QSize size : {QSize(40, 20), QSize(40, 24), QSize(30, 20)}) {
            children << new Sized(size, &container);
            layout->addWidget(children.last());
        }
    }
    QWidget container;
    FlowLayout *layout = new FlowLayout(6, &container);
    QList<QWidget *> children;

    QList<QRect> frames() const
    {
        QList<QRect> rects;
        for (const QWidget *child : children)
            rects << child->geometry();
        return rects;
    }
};

} // namespace

class FlowLayoutTest : public QObject
{
    Q_OBJECT

private slots:
    void placesChildrenInWrappingRows()
    {
        Scene s;
        // Two children need 40 + 6 + 40 = 86; the third would make 122, more than 100, so it
        // wraps. The height is 24 for the taller of the first row, 6 between the rows and 20 for
        // the second: 50.
        QCOMPARE(s.layout->heightForWidth(100), 50);
        QCOMPARE(s.layout->sizeHint(), QSize(122, 24));
        s.layout->setGeometry(QRect(0, 0, 100, 50));
        QCOMPARE(s.frames(), (QList<QRect>{{0, 0, 40, 20}, {46, 0, 40, 24}, {0, 30, 30, 20}}));
    }

    void heightForWidthAgreesWithThePlacedRows_data()
    {
        QTest::addColumn<int>("width");
        // Chosen around the breaks: 86 just fits two children, 121 is one short of all three, 122
        // just fits them, and 20 is narrower than any child.
        for (const int width : {20, 45, 86, 121, 122, 200})
            QTest::addRow("%d", width) << width;
    }
    void heightForWidthAgreesWithThePlacedRows()
    {
        QFETCH(int, width);
        Scene s;
        const int height = s.layout->heightForWidth(width);
        // Starts away from the origin, so a layout that forgets the rectangle's offset fails.
        s.layout->setGeometry(QRect(3, 5, width, height));
        int bottom = 5;
        for (const QRect &frame : s.frames())
            bottom = std::max(bottom, frame.y() + frame.height());
        QCOMPARE(bottom - 5, height);
    }

    void aHiddenChildTakesNoPlace()
    {
        Scene s;
        s.children.at(0)->hide();
        s.container.show();
        s.layout->setGeometry(QRect(0, 0, 100, s.layout->heightForWidth(100)));
        // The second child moves to the corner, with neither a gap nor a leading space left for
        // the hidden one.
        QCOMPARE(s.children.at(1)->geometry(), QRect(0, 0, 40, 24));
    }
};

TICKWELL_TEST(FlowLayoutTest)
#include "FlowLayoutTest.moc"
