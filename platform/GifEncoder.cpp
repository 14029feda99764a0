/*
 * Builds an animated GIF in memory, frame by frame. For each frame a FramePalette is made from the
 * pixels, its table is written, and each pixel's entry goes through a BitWriter as a 9-bit code.
 * Clear codes are put in often enough that the code width never has to grow. The packed bytes are
 * then cut into the length-prefixed blocks the format requires.
 */
#include "platform/GifEncoder.h"

#include <QHash>

namespace plat {

namespace {

constexpr int CodeSize = 8;  // 256 palette entries, 9-bit codes
constexpr int ClearCode = 1 << CodeSize;
constexpr int EndCode = ClearCode + 1;
// Codes between clears; the table then never reaches 512 entries, so codes stay 9 bits.
constexpr int CodesPerClear = 250;

// Low byte first, as GIF stores its numbers; the value must lie between 0 and 65535, as higher
// bits are dropped.
void put16(QByteArray& out, int value)
{
    out += char(value & 0xFF);
    out += char((value >> 8) & 0xFF);
}

// Packs codes starting from the lowest bit. Fewer than 8 bits remain between calls, so at most 16
// are pending. Putting 256 and then 1 writes the bytes 0x00 and 0x03 and keeps two zero bits.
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
    // Pads the last byte with zero bits; call it once, after the last code.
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

// One frame's colour table: entry 0 is transparent, the others its colours in order of first
// use, or a 6 x 7 x 6 colour cube when the frame has more than 255 colours.
class FramePalette {
public:
    explicit FramePalette(const QImage& image)
    {
        for (int y = 0; y < image.height() && !cube_; ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb c = image.pixel(x, y);
                // Alpha is forced to 255 in the key, so pixels that differ just in their opacity
                // share one entry.
                if (qAlpha(c) < 128 || index_.contains(c | 0xFF000000))
                    continue;
                // Entries 1 to 255 are taken, so this further colour does not fit. The break
                // leaves the row and the outer condition ends the scan.
                if (index_.size() == 255) {
                    cube_ = true;
                    break;
                }
                index_.insert(c | 0xFF000000, int(index_.size()) + 1);
            }
        }
        if (cube_)
            index_.clear();
    }

    // Expects a pixel of the image the palette was built from; an unknown colour would come back
    // as the transparent entry 0.
    int Entry(QRgb c) const
    {
        if (qAlpha(c) < 128)
            return 0;
        if (!cube_)
            return index_.value(c | 0xFF000000);
        // Orange (255, 128, 0) has levels 5, 3 and 0, giving 1 + 210 + 18 = 229. The highest entry
        // is 252, so the last three stay black.
        return 1 + level(qRed(c), 5) * 42 + level(qGreen(c), 6) * 6 + level(qBlue(c), 5);
    }

    QByteArray Table() const
    {
        QList<QRgb> colors(256, qRgb(0, 0, 0));
        if (cube_) {
            for (int r = 0; r < 6; ++r)
                for (int g = 0; g < 7; ++g)
                    for (int b = 0; b < 6; ++b)
                        colors[1 + r * 42 + g * 6 + b] = qRgb(r * 255 / 5, g * 255 / 6, b * 255 / 5);
        } else {
            // The hash has no fixed order, so each colour is placed by its stored entry number.
            for (auto it = index_.cbegin(); it != index_.cend(); ++it)
                colors[it.value()] = it.key();
        }
        QByteArray table;
        for (QRgb c : colors) {
            table += char(qRed(c));
            table += char(qGreen(c));
            table += char(qBlue(c));
        }
        return table;
    }

private:
    // Rounds to the nearest level: 128 in 5 steps is (640 + 127) / 255 = 3.
    static int level(int value, int steps) { return (value * steps + 127) / 255; }

    QHash<QRgb, int> index_;
    bool cube_ = false;
};

}  // namespace

QByteArray EncodeGif(const QList<QImage>& frames, const QList<int>& delaysMs)
{
    if (frames.isEmpty())
        return {};
    // Starting from 1 keeps the screen size above zero even when the images are empty.
    int width = 1, height = 1;
    for (const QImage& frame : frames) {
        width = qMax(width, frame.width());
        height = qMax(height, frame.height());
    }

    QByteArray out("GIF89a");
    put16(out, width);
    put16(out, height);
    out += char(0);  // no global colour table: every frame brings its own
    out += char(0);
    out += char(0);
    // Loop for ever.
    out += QByteArray("\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00", 19);

    for (int f = 0; f < frames.size(); ++f) {
        const QImage image = frames[f].convertToFormat(QImage::Format_ARGB32);
        const FramePalette palette(image);
        // Rounds to the nearest hundredth of a second: 44 ms gives 4 and 45 ms gives 5.
        const int delay = ((f < delaysMs.size() ? delaysMs[f] : 100) + 5) / 10;
        // Graphic control: restore to the background after the frame, entry 0 transparent.
        out += QByteArray("\x21\xF9\x04", 3);
        // Disposal method 2 in the bits from 2 up, plus the transparency flag in bit 0. Without
        // the disposal, the previous frame would show through transparent pixels.
        out += char(0x09);
        put16(out, delay);
        out += char(0);
        out += char(0);

        out += char(0x2C);
        put16(out, 0);
        put16(out, 0);
        put16(out, image.width());
        put16(out, image.height());
        out += char(0x87);  // a local table of 256 entries, not interlaced
        out += palette.Table();

        BitWriter codes;
        // Starts at the limit so that the first pixel is preceded by a clear code. A reader adds
        // at most 249 entries per run, 258 to 506.
        int sinceClear = CodesPerClear;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (sinceClear == CodesPerClear) {
                    codes.Put(ClearCode);
                    sinceClear = 0;
                }
                codes.Put(palette.Entry(image.pixel(x, y)));
                ++sinceClear;
            }
        }
        codes.Put(EndCode);
        const QByteArray data = codes.Finish();
        out += char(CodeSize);
        // A block's length is one byte, so 600 bytes become blocks of 255, 255 and 90; the zero
        // length after the loop ends the data.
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
