#include "Gzip.h"

#include "GzipError.h"

#include <algorithm>
#include <climits>
#include <new>
#include <vector>
#include <zlib.h>

namespace {

constexpr unsigned char flagHeaderCrc = 0x02;
constexpr unsigned char flagExtra = 0x04;
constexpr unsigned char flagName = 0x08;
constexpr unsigned char flagComment = 0x10;
constexpr qsizetype headerSize = 10;
constexpr qsizetype trailerSize = 8;
constexpr qsizetype minimumMemberSize = 19;
// Backups of large profiles are compressed every interval: level 2 takes half the time of zlib's
// default level for files about an eighth larger.
constexpr int compressionLevel = 2;

// zlib counts in uInt; larger buffers are fed in slices of this size.
constexpr qsizetype sliceLimit = qsizetype(UINT_MAX);

void appendLittleEndian32(QByteArray &out, std::uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.append(char((value >> shift) & 0xFF));
}

std::uint32_t littleEndian32(const unsigned char *bytes)
{
    return std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8 | std::uint32_t(bytes[2]) << 16
           | std::uint32_t(bytes[3]) << 24;
}

std::uint32_t crcOf(const unsigned char *bytes, qsizetype length)
{
    uLong crc = ::crc32(0L, Z_NULL, 0);
    while (length > 0) {
        const auto slice = std::min(length, sliceLimit);
        crc = ::crc32(crc, bytes, uInt(slice));
        bytes += slice;
        length -= slice;
    }
    return std::uint32_t(crc);
}

// Inflated data passes through this window, so checking a member costs no more memory than this.
constexpr qsizetype windowSize = 64 * 1024;

class Inflater
{
public:
    Inflater() : m_window(windowSize)
    {
        if (inflateInit2(&m_stream, -MAX_WBITS) != Z_OK)
            throw std::bad_alloc();
    }
    ~Inflater() { inflateEnd(&m_stream); }
    Inflater(const Inflater &) = delete;
    Inflater &operator=(const Inflater &) = delete;

    // Inflates one raw deflate stream starting at `input`, handing the output to `sink` a window at a
    // time. Returns the number of input bytes the stream used.
    template <typename Sink>
    qsizetype inflateStream(const unsigned char *input, qsizetype available, Sink &&sink)
    {
        qsizetype consumed = 0;
        for (;;) {
            if (m_stream.avail_in == 0 && consumed < available) {
                m_stream.next_in = const_cast<Bytef *>(input + consumed);
                m_stream.avail_in = uInt(std::min(available - consumed, sliceLimit));
            }
            m_stream.next_out = m_window.data();
            m_stream.avail_out = uInt(windowSize);

            const uInt inBefore = m_stream.avail_in;
            const int rc = inflate(&m_stream, Z_NO_FLUSH);
            consumed += inBefore - m_stream.avail_in;
            if (const qsizetype produced = windowSize - m_stream.avail_out; produced > 0)
                sink(m_window.data(), produced);

            if (rc == Z_STREAM_END)
                break;
            if (rc == Z_MEM_ERROR)
                throw std::bad_alloc();
            if (rc != Z_OK && rc != Z_BUF_ERROR)
                throw GzipError(GzipError::Kind::corrupt);
            // Out of input with room left for output: the stream was cut short.
            if (m_stream.avail_in == 0 && consumed == available && m_stream.avail_out > 0)
                throw GzipError(GzipError::Kind::truncated);
        }
        return consumed;
    }

private:
    z_stream m_stream{};
    std::vector<unsigned char> m_window;
};

// Header length of the member at `start`, or a GzipError. Follows FEXTRA, FNAME, FCOMMENT and FHCRC in
// that order; the header CRC itself is not compared.
qsizetype memberHeaderEnd(const unsigned char *bytes, qsizetype length, qsizetype start)
{
    if (bytes[start + 2] != 0x08)
        throw GzipError(GzipError::Kind::notGzip);
    const unsigned char flags = bytes[start + 3];
    qsizetype pos = start + headerSize;
    if (flags & flagExtra) {
        if (pos + 2 > length)
            throw GzipError(GzipError::Kind::truncated);
        pos += 2 + (qsizetype(bytes[pos]) | qsizetype(bytes[pos + 1]) << 8);
    }
    for (const unsigned char flag : {flagName, flagComment}) {
        if (!(flags & flag))
            continue;
        while (pos < length && bytes[pos] != 0)
            ++pos;
        ++pos;
    }
    if (flags & flagHeaderCrc)
        pos += 2;
    if (pos > length - trailerSize)
        throw GzipError(GzipError::Kind::truncated);
    return pos;
}

// Inflates every member in turn, handing the output to `sink` and checking each member's CRC-32 and
// length against its trailer. Throws GzipError, tooLarge as soon as the output would pass `maximumSize`.
// Returns the total inflated size.
template <typename Sink>
qsizetype inflateMembers(const QByteArray &data, qsizetype maximumSize, Sink &&sink)
{
    const auto *bytes = reinterpret_cast<const unsigned char *>(data.constData());
    const qsizetype length = data.size();
    if (length < minimumMemberSize || !Gzip::isGzip(data))
        throw GzipError(GzipError::Kind::notGzip);

    qsizetype total = 0;
    qsizetype start = 0;
    while (start < length) {
        if (start > 0) {
            // Another member may follow (as `cat a.gz b.gz` makes); anything else is refused.
            if (length - start < 2 || bytes[start] != 0x1f || bytes[start + 1] != 0x8b)
                throw GzipError(GzipError::Kind::trailingData);
            if (length - start < minimumMemberSize)
                throw GzipError(GzipError::Kind::truncated);
        }
        const qsizetype dataStart = memberHeaderEnd(bytes, length, start);
        uLong crc = ::crc32(0L, Z_NULL, 0);
        qsizetype memberSize = 0;
        Inflater inflater;
        const qsizetype used = inflater.inflateStream(bytes + dataStart, length - dataStart,
                                                      [&](const unsigned char *slice, qsizetype size) {
                                                          if (size > maximumSize - total)
                                                              throw GzipError::tooLarge(maximumSize);
                                                          total += size;
                                                          memberSize += size;
                                                          crc = ::crc32(crc, slice, uInt(size));
                                                          sink(slice, size);
                                                      });
        const qsizetype trailer = dataStart + used;
        if (trailer + trailerSize > length)
            throw GzipError(GzipError::Kind::truncated);
        if (littleEndian32(bytes + trailer) != std::uint32_t(crc)
            || littleEndian32(bytes + trailer + 4) != std::uint32_t(std::uint64_t(memberSize) & 0xFFFFFFFFu))
            throw GzipError(GzipError::Kind::checksumMismatch);
        start = trailer + trailerSize;
    }
    return total;
}

} // namespace

namespace Gzip {

QByteArray compress(const QByteArray &data)
{
    z_stream stream{};
    if (deflateInit2(&stream, compressionLevel, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::bad_alloc();
    struct End {
        z_stream *stream;
        ~End() { deflateEnd(stream); }
    } end{&stream};

    QByteArray out;
    const char header[headerSize] = {'\x1f', '\x8b', '\x08', 0, 0, 0, 0, 0, 0, '\xff'};
    out.append(header, headerSize);

    const auto *input = reinterpret_cast<const Bytef *>(data.constData());
    qsizetype remaining = data.size();
    qsizetype produced = out.size();
    out.resize(produced + qsizetype(deflateBound(&stream, uLong(std::min(remaining, sliceLimit)))) + 64);
    int rc = Z_OK;
    do {
        if (stream.avail_in == 0 && remaining > 0) {
            const auto slice = std::min(remaining, sliceLimit);
            stream.next_in = const_cast<Bytef *>(input);
            stream.avail_in = uInt(slice);
            input += slice;
            remaining -= slice;
        }
        if (produced == out.size())
            out.resize(produced * 2);
        stream.next_out = reinterpret_cast<Bytef *>(out.data()) + produced;
        stream.avail_out = uInt(std::min(out.size() - produced, sliceLimit));
        const uInt before = stream.avail_out;
        rc = deflate(&stream, remaining > 0 ? Z_NO_FLUSH : Z_FINISH);
        produced += before - stream.avail_out;
        if (rc == Z_STREAM_ERROR)
            throw GzipError(GzipError::Kind::corrupt);
    } while (rc != Z_STREAM_END);
    out.resize(produced);

    appendLittleEndian32(out, crc32(data));
    appendLittleEndian32(out, std::uint32_t(std::uint64_t(data.size()) & 0xFFFFFFFFu));
    return out;
}

QByteArray decompress(const QByteArray &data, qsizetype maximumSize)
{
    // The first pass checks every member and measures the output through a small window, so data that
    // is refused (damaged, or larger than the caller allows) never gets a buffer.
    const qsizetype size = inflatedSize(data, maximumSize);
    QByteArray out;
    out.reserve(size);
    inflateMembers(data, maximumSize, [&out](const unsigned char *slice, qsizetype length) {
        out.append(reinterpret_cast<const char *>(slice), length);
    });
    return out;
}

qsizetype inflatedSize(const QByteArray &data, qsizetype maximumSize)
{
    return inflateMembers(data, maximumSize, [](const unsigned char *, qsizetype) {});
}

bool isGzip(const QByteArray &data)
{
    return data.size() >= 2 && static_cast<unsigned char>(data[0]) == 0x1f
           && static_cast<unsigned char>(data[1]) == 0x8b;
}

std::uint32_t crc32(const QByteArray &data)
{
    return crcOf(reinterpret_cast<const unsigned char *>(data.constData()), data.size());
}

} // namespace Gzip
