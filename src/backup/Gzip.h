#pragma once

#include <QByteArray>
#include <cstdint>

// One gzip member (RFC 1952) around raw deflate data, as automatic backups are stored.
namespace Gzip {

// A member with flags 0, time 0 and operating system 0xFF; throws GzipError when zlib fails.
QByteArray compress(const QByteArray &data);

// The inflated bytes of one member or of several concatenated ones. Every member's CRC-32 and
// length are checked against its trailer, so a damaged backup is refused, never returned. Output beyond
// `maximumSize` bytes is refused (GzipError tooLarge) before any buffer for it is allocated: a few
// hundred kilobytes of crafted input can otherwise inflate to gigabytes. Throws GzipError.
QByteArray decompress(const QByteArray &data, qsizetype maximumSize);

// Checks the data exactly as decompress does and gives the inflated size, keeping none of the output.
// Throws GzipError.
qsizetype inflatedSize(const QByteArray &data, qsizetype maximumSize);

// True when the bytes start with the gzip magic 0x1F 0x8B.
bool isGzip(const QByteArray &data);

// The CRC-32 of gzip and zlib (reflected polynomial 0xEDB88320).
std::uint32_t crc32(const QByteArray &data);

} // namespace Gzip
