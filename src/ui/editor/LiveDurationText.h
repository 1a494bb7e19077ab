#pragma once

#include "RowDurationText.h"

#include <memory>

class AppModel;
class StoredEntry;

// A running entry's duration that follows the model's clock: each change of `now` sets the text
// again, and it repaints and tells its row only when the shown minutes change. Nothing else in its
// row listens to the clock. In the readable accent unless given a colour.
class LiveDurationText : public RowDurationText
{
    Q_OBJECT

public:
    LiveDurationText(AppModel &app, std::shared_ptr<StoredEntry> entry, bool padded, QWidget *parent = nullptr);

signals:
    void shownMinutesChanged();

private:
    void refresh();

    AppModel &m_app;
    std::shared_ptr<StoredEntry> m_entry;
    bool m_padded;
};
