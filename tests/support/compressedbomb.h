#pragma once
// Compressed HTTP replies whose bodies inflate far beyond their own size (a
// decompression bomb), for the tests and the benchmark of the network
// readers. The body is one deflate block of a mebibyte of zeros, made once
// and repeated: each block ends on a full flush, so it stands alone, and the
// stream closes with an empty final block and the check sum of the whole.
// Two mebibytes sent inflate to two gibibytes in a few milliseconds of
// making.
#include <zlib.h>

#include <QByteArray>
#include <QtEndian>

namespace compressedbomb {

enum class Framing {
  Gzip,         // Content-Encoding: gzip, Content-Length
  Deflate,      // Content-Encoding: deflate (a zlib stream), Content-Length
  ChunkedGzip,  // Content-Encoding: gzip, Transfer-Encoding: chunked
};

inline constexpr qint64 kBlockBytes = 1 << 20;

// One mebibyte of zeros as a raw deflate block that stands alone.
inline QByteArray ZeroBlock() {
  const QByteArray zeros(kBlockBytes, '\0');
  z_stream stream{};
  deflateInit2(&stream, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
  QByteArray out(int(deflateBound(&stream, uLong(zeros.size()))) + 64, '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.constData()));
  stream.avail_in = uInt(zeros.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = uInt(out.size());
  deflate(&stream, Z_FULL_FLUSH);
  out.truncate(qsizetype(stream.total_out));
  deflateEnd(&stream);
  return out;
}

// The body: `mebibytes` of zeros in the encoding's wrapping.
inline QByteArray Body(Framing framing, int mebibytes) {
  const QByteArray block = ZeroBlock();
  const QByteArray zeros(kBlockBytes, '\0');
  const auto* bytes = reinterpret_cast<const Bytef*>(zeros.constData());
  uLong crc = crc32(0, bytes, uInt(zeros.size()));
  uLong adler = adler32(1, bytes, uInt(zeros.size()));
  const uLong blockCrc = crc;
  const uLong blockAdler = adler;
  for (int i = 1; i < mebibytes; ++i) {
    crc = crc32_combine(crc, blockCrc, kBlockBytes);
    adler = adler32_combine(adler, blockAdler, kBlockBytes);
  }
  const bool gzip = framing != Framing::Deflate;
  QByteArray body =
      gzip ? QByteArray("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03", 10) : QByteArray("\x78\xda");
  body.reserve(block.size() * mebibytes + 32);
  for (int i = 0; i < mebibytes; ++i) body += block;
  body += QByteArray("\x03\x00", 2);  // the empty final block
  char tail[8];
  if (gzip) {
    qToLittleEndian<quint32>(quint32(crc), tail);
    qToLittleEndian<quint32>(quint32(quint64(mebibytes) * kBlockBytes), tail + 4);
    body += QByteArray(tail, 8);
  } else {
    qToBigEndian<quint32>(quint32(adler), tail);
    body += QByteArray(tail, 4);
  }
  return body;
}

// The whole reply: the header (the connection kept alive) and the body, in
// chunks of 64 KiB for the chunked framing.
inline QByteArray Reply(Framing framing, int mebibytes = 2048) {
  const QByteArray body = Body(framing, mebibytes);
  QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nConnection: keep-alive\r\n";
  head += framing == Framing::Deflate ? "Content-Encoding: deflate\r\n" : "Content-Encoding: gzip\r\n";
  if (framing != Framing::ChunkedGzip)
    return head + "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
  QByteArray reply = head + "Transfer-Encoding: chunked\r\n\r\n";
  constexpr qsizetype kChunk = 64 * 1024;
  for (qsizetype at = 0; at < body.size(); at += kChunk) {
    const QByteArray piece = body.mid(at, kChunk);
    reply += QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n";
  }
  return reply + "0\r\n\r\n";
}

}  // namespace compressedbomb
