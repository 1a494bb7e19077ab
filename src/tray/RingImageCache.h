#pragma once

#include "MenuBarRing.h"
#include "RingBaseKey.h"

#include <QHash>
#include <QImage>
#include <optional>

// Rendered ring images for one base key, one per dot size in tenths: while the dot pulses through
// its 25 sizes, each is rendered once and then served from here. Any other change to the ring
// empties the cache.
class RingImageCache
{
public:
    static constexpr int maximumImages = 25;

    // The image of `ring` at `scale`, rendered only when none is cached for its key and dot size.
    // The same image (equal `cacheKey()`) comes back as long as nothing about the ring changed.
    QImage image(const MenuBarRing &ring, bool colored, double scale);

    static RingBaseKey baseKey(const MenuBarRing &ring, bool colored, double scale);
    static int dotBucket(double dotDiameter);

    int count() const { return int(m_images.size()); }
    // How many images were rendered since the cache was made.
    int renderCount() const { return m_renders; }

private:
    std::optional<RingBaseKey> m_baseKey;
    QHash<int, QImage> m_images;
    int m_renders = 0;
};
