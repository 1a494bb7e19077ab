#pragma once

#include "settings/SyncSettingsFlow.h"
#include "ui/theme/ThemedButton.h"

// One sync service of the provider step as a full-width row: its symbol, its name over its
// description, and a chevron at the trailing edge. The whole row takes clicks; Space and Return
// press it. Named "sync.provider.<raw value>".
class SyncProviderRowButton : public ThemedButton
{
    Q_OBJECT

public:
    explicit SyncProviderRowButton(const SyncSettingsFlow::ProviderRow &row, QWidget *parent = nullptr);

    SyncProviderKind kind() const { return m_row.kind; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintFace(QPainter &painter, const QRectF &rect, const ThemedButtonLook &look) override;

private:
    SyncSettingsFlow::ProviderRow m_row;
};
