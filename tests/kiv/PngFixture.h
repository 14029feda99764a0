#pragma once

// Writes small PNG files byte by byte, so a test controls exactly the colour type, bit depth,
// palette and transparency chunk that the reader sees.

#include <QByteArray>
#include <QList>
#include <QtEndian>
#include <QtGlobal>

namespace pngfixture {

inline quint32 crc32(const QByteArray& bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (char c : bytes) {
        crc ^= quint8(c);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

inline QByteArray bigEndian(quint32 value)
{
    QByteArray out(4, '\0');
    qToBigEndian(value, out.data());
    return out;
}

inline QByteArray chunk(const char* type, const QByteArray& body)
{
    const QByteArray typed = QByteArray(type, 4) + body;
    return bigEndian(quint32(body.size())) + typed + bigEndian(crc32(typed));
}

struct Png {
    int Width = 1;
    int Height = 1;
    quint8 BitDepth = 8;
    quint8 ColorType = 6;
    QByteArray Samples;  // the rows without filter bytes, packed as the colour type says
    QList<quint8> PaletteRgb;  // PLTE: r, g, b per entry
    QByteArray Transparency;   // tRNS body, written when not empty
};

inline QByteArray Encode(const Png& png)
{
    QByteArray header = bigEndian(quint32(png.Width)) + bigEndian(quint32(png.Height));
    header += char(png.BitDepth);
    header += char(png.ColorType);
    header += QByteArray(3, '\0');  // compression, filter, interlace

    const qsizetype rowBytes = png.Samples.size() / png.Height;
    QByteArray raw;
    for (int y = 0; y < png.Height; ++y)
        raw += '\0' + png.Samples.mid(y * rowBytes, rowBytes);  // filter type 0 on every row
    const QByteArray zlib = qCompress(raw).mid(4);  // qCompress puts the length in front

    QByteArray file("\x89PNG\r\n\x1a\n", 8);
    file += chunk("IHDR", header);
    if (!png.PaletteRgb.isEmpty()) {
        QByteArray palette;
        for (quint8 v : png.PaletteRgb)
            palette += char(v);
        file += chunk("PLTE", palette);
    }
    if (!png.Transparency.isEmpty())
        file += chunk("tRNS", png.Transparency);
    file += chunk("IDAT", zlib);
    file += chunk("IEND", {});
    return file;
}

inline QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out += char(quint8(v));
    return out;
}

}  // namespace pngfixture
