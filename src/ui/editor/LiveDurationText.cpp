#include "LiveDurationText.h"

#include "core/AppModel.h"
#include "editor/EntryRowValues.h"
#include "model/StoredEntry.h"

LiveDurationText::LiveDurationText(AppModel &app, std::shared_ptr<StoredEntry> entry, bool padded, QWidget *parent)
    : RowDurationText(liveDurationText(*entry, app.now(), padded), Weight::bold, parent),
      m_app(app),
      m_entry(std::move(entry)),
      m_padded(padded)
{
    setAccented(true);
    connect(&m_app, &AppModel::nowChanged, this, &LiveDurationText::refresh);
}

void LiveDurationText::refresh()
{
    const QString shown = text();
    setText(liveDurationText(*m_entry, m_app.now(), m_padded));
    if (text() != shown)
        emit shownMinutesChanged();
}
