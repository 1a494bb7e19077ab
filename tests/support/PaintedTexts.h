#pragma once

#include <QList>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QRectF>
#include <QString>
#include <QTransform>
#include <QWidget>

// One run of text a widget painted: what it says and where it went, in the widget's coordinates
// (from the baseline's start, the run's advance wide).
struct PaintedText {
    QString text;
    double left = 0;
    double right = 0;
};

namespace PaintedTextsDetail {

// A paint engine that keeps the texts it is given and draws nothing.
class RecordingEngine final : public QPaintEngine
{
public:
    RecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}

    QList<PaintedText> texts;

    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState &paintState) override
    {
        if (paintState.state() & QPaintEngine::DirtyTransform)
            m_transform = paintState.transform();
    }
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
    // Shapes reach these by default; nothing of them is kept.
    void drawPath(const QPainterPath &) override {}
    void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
    void drawPolygon(const QPoint *, int, PolygonDrawMode) override {}
    void drawTextItem(const QPointF &position, const QTextItem &item) override
    {
        const QPointF start = m_transform.map(position);
        texts.append({item.text(), start.x(), start.x() + item.width()});
    }
    Type type() const override { return QPaintEngine::User; }

private:
    QTransform m_transform;
};

class RecordingDevice final : public QPaintDevice
{
public:
    explicit RecordingDevice(QSize size) : m_size(size) {}

    RecordingEngine engine;

    QPaintEngine *paintEngine() const override { return const_cast<RecordingEngine *>(&engine); }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return m_size.width();
        case PdmHeight:
            return m_size.height();
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmWidthMM:
            return m_size.width() * 254 / 960;
        case PdmHeightMM:
            return m_size.height() * 254 / 960;
        case PdmNumColors:
            return 0x7fffffff;
        case PdmDepth:
            return 32;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(QPaintDevice::devicePixelRatioFScale());
        default:
            return 0;
        }
    }

private:
    QSize m_size;
};

} // namespace PaintedTextsDetail

// The texts `widget` paints (itself, without its children), in the order it paints them.
inline QList<PaintedText> paintedTexts(QWidget &widget)
{
    PaintedTextsDetail::RecordingDevice device(widget.size());
    widget.render(&device, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    return device.engine.texts;
}
