#pragma once

#include "OnboardingPicture.h"

// A miniature day list in one row density: a title strip, then three one-line rows (compact) or
// two three-line rows (comfortable), each with an accent dot and a duration bar.
class DensityPreview : public OnboardingPicture
{
    Q_OBJECT

public:
    static constexpr int pictureHeight = 76;

    explicit DensityPreview(bool compact, QWidget *parent = nullptr);

    bool isCompact() const { return m_compact; }
    int rowCount() const { return m_compact ? 3 : 2; }

    QSize sizeHint() const override { return {180, pictureHeight}; }
    QSize minimumSizeHint() const override { return {120, pictureHeight}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_compact;
};
