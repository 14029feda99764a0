#include "platform/GifEncoder.h"

#include <QHash>

namespace plat {

namespace {

constexpr int CodeSize = 8;  // 256 palette entries, 9-bit codes
constexpr int ClearCode = 1 << CodeSize;
constexpr int EndCode = ClearCode + 1;
// Codes between clears; the table then never reaches 512 entries, so codes stay 9 bits.
constexpr int CodesPerClear = 250;

void put16(QByteArray& out, int value)
{
    out += char(value & 0xFF);
    out += char((value >> 8) & 0xFF);
}

QRgb reduced(QRgb c)
{
    return qRgb(qRed(c) & 0xE0, qGreen(c) & 0xE0, qBlue(c) & 0xC0);
}

class BitWriter {
public:
    void Put(int code)
    {
        bits_ |= quint32(code) << count_;
        count_ += CodeSize + 1;
        while (count_ >= 8) {
            bytes_ += char(bits_ & 0xFF);
            bits_ >>= 8;
            count_ -= 8;
        }
    }
    QByteArray Finish()
    {
        if (count_ > 0)
            bytes_ += char(bits_ & 0xFF);
        return bytes_;
    }

private:
    quint32 bits_ = 0;
    int count_ = 0;
    QByteArray bytes_;
};

}  // namespace

QByteArray EncodeGif(const QList<QImage>& frames, const QList<int>& delaysMs)
{
    if (frames.isEmpty())
        return {};
    QList<QImage> images;
    int width = 1, height = 1;
    for (const QImage& frame : frames) {
        images << frame.convertToFormat(QImage::Format_ARGB32);
        width = qMax(width, frame.width());
        height = qMax(height, frame.height());
    }

    // Index 0 is the transparent entry; the others are the colours in order of first use.
    bool reduce = false;
    QHash<QRgb, int> index;
    for (const QImage& image : images) {
        for (int y = 0; y < image.height() && !reduce; ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb c = image.pixel(x, y);
                if (qAlpha(c) >= 128 && !index.contains(c | 0xFF000000)) {
                    index.insert(c | 0xFF000000, int(index.size()) + 1);
                    if (index.size() > 255) {
                        reduce = true;
                        break;
                    }
                }
            }
        }
    }
    QList<QRgb> palette(256, qRgb(0, 0, 0));
    if (reduce) {
        index.clear();
        for (int i = 0; i < 255; ++i) {
            const QRgb c = qRgb((i >> 5) << 5, ((i >> 2) & 7) << 5, (i & 3) << 6);
            index.insert(c, i + 1);
        }
    }
    for (auto it = index.cbegin(); it != index.cend(); ++it)
        palette[it.value()] = it.key();

    QByteArray out("GIF89a");
    put16(out, width);
    put16(out, height);
    out += char(0xF7);  // global table of 256 entries, 8 bits per primary
    out += char(0);     // background: the transparent entry
    out += char(0);
    for (QRgb c : palette) {
        out += char(qRed(c));
        out += char(qGreen(c));
        out += char(qBlue(c));
    }
    // Loop for ever.
    out += QByteArray("\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00", 19);

    for (int f = 0; f < images.size(); ++f) {
        const QImage& image = images[f];
        const int delay = ((f < delaysMs.size() ? delaysMs[f] : 100) + 5) / 10;
        // Graphic control: restore to the background after the frame, entry 0 transparent.
        out += QByteArray("\x21\xF9\x04", 3);
        out += char(0x09);
        put16(out, delay);
        out += char(0);
        out += char(0);

        out += char(0x2C);
        put16(out, 0);
        put16(out, 0);
        put16(out, image.width());
        put16(out, image.height());
        out += char(0);  // no local table, not interlaced

        BitWriter codes;
        int sinceClear = CodesPerClear;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (sinceClear == CodesPerClear) {
                    codes.Put(ClearCode);
                    sinceClear = 0;
                }
                const QRgb c = image.pixel(x, y);
                int entry = 0;
                // The reduced table has no room for the last of its 256 colours: it takes
                // its neighbour.
                if (qAlpha(c) >= 128)
                    entry = reduce ? index.value(reduced(c), 255) : index.value(c | 0xFF000000);
                codes.Put(entry);
                ++sinceClear;
            }
        }
        codes.Put(EndCode);
        const QByteArray data = codes.Finish();
        out += char(CodeSize);
        for (qsizetype pos = 0; pos < data.size(); pos += 255) {
            const QByteArray block = data.mid(pos, 255);
            out += char(block.size());
            out += block;
        }
        out += char(0);
    }
    out += char(0x3B);
    return out;
}

}  // namespace plat
