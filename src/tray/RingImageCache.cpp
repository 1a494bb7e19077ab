/*
 * Finds an image in two steps, first by the base key and then by dot bucket. The hash is keyed by
 * bucket alone, so a changed base key must empty it before the lookup.
 */
#include "RingImageCache.h"

#include <cmath>

RingBaseKey RingImageCache::baseKey(const MenuBarRing &ring, bool colored, double scale)
{
    return {ring.running, std::lround(ring.progress * 1000), colored, packRGBA(ring.color), scale};
}

int RingImageCache::dotBucket(double dotDiameter)
{
    // Diameters 5.0 and 5.04 both give bucket 50 and share one image.
    return int(std::lround(dotDiameter * 10));
}

QImage RingImageCache::image(const MenuBarRing &ring, bool colored, double scale)
{
    const RingBaseKey key = baseKey(ring, colored, scale);
    if (m_baseKey != key) {
        m_images.clear();
        m_baseKey = key;
    }
    const int bucket = dotBucket(ring.dotDiameter);
    if (const auto cached = m_images.constFind(bucket); cached != m_images.constEnd())
        return *cached;
    QImage rendered = ring.render(scale);
    ++m_renders;
    // Once full, new sizes are rendered on each request and not stored.
    if (m_images.size() < maximumImages)
        m_images.insert(bucket, rendered);
    return rendered;
}
