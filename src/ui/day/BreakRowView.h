#pragma once

#include "day/BreakRowValues.h"
#include "ui/editor/ListRowFrame.h"

#include <memory>

class AppModel;
class GapActionButton;
class OverlapIndicator;
class RowDurationText;
class StoredBreak;
class SymbolView;

// One break of the day: the kind's symbol, its title with the note, the time range and an
// overlap warning; the length, after a crossed-out cloud when the break stays on this device; and
// the button whose menu changes the kind or removes the break. Return or Space opens that menu.
class BreakRowView : public ListRowFrame
{
    Q_OBJECT

public:
    BreakRowView(AppModel &app, std::shared_ptr<StoredBreak> item, BreakRowValues values, const ListRowStyle &style,
                 std::function<QList<ThemedMenuItem>()> dayItems, QWidget *parent = nullptr);

    const BreakRowValues &values() const { return m_values; }
    GapActionButton *actionButton() const { return m_button; }
    SymbolView *localOnlyMarker() const { return m_marker; }
    OverlapIndicator *overlapIndicator() const { return m_overlap; }

protected:
    int contentHeight(int width) const override;
    void layoutChildren() override;
    void paintContent(QPainter &painter) override;
    void activate() override;

private:
    double textHeight() const;

    AppModel &m_app;
    std::shared_ptr<StoredBreak> m_break;
    BreakRowValues m_values;
    ListRowStyle m_style;
    RowDurationText *m_duration;
    SymbolView *m_marker = nullptr;
    GapActionButton *m_button = nullptr;
    OverlapIndicator *m_overlap = nullptr;
};
