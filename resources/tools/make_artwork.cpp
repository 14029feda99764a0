// Draws Tavrel's pictures (logo, program icon, author picture, the four link buttons) into
// PNG files in the current folder, and the program icon at each size of the desktop's icon theme
// into icons/hicolor/<size>x<size>/apps/. Run once when the artwork changes:
//   g++ -std=c++20 -fPIC make_artwork.cpp $(pkg-config --cflags --libs Qt6Gui) -o make_artwork
//   QT_QPA_PLATFORM=offscreen ./make_artwork
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace {

const QColor Accent(0x28, 0xA0, 0xFF);
const QColor AccentDark(0x16, 0x6F, 0xC5);
const QColor Paper(0xFA, 0xFA, 0xFA);

QImage canvas(int w, int h)
{
    // A new QImage has uninitialised pixels, so the fill must come before any painting.
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// A sheet of paper with a folded corner and three lines of writing: a note.
void drawNote(QPainter& p, const QRectF& r, const QColor& sheet, const QColor& ink)
{
    // Every measure here is a share of the rectangle, so the same note fits any size. The page
    // outline leaves out the top right corner; at a width of 72 the fold takes about 23.
    const qreal fold = r.width() * 0.32;
    QPainterPath page;
    page.moveTo(r.left(), r.top());
    page.lineTo(r.right() - fold, r.top());
    page.lineTo(r.right(), r.top() + fold);
    page.lineTo(r.right(), r.bottom());
    page.lineTo(r.left(), r.bottom());
    page.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(sheet);
    p.drawPath(page);
    // The turned-down corner is a triangle lying inside the page along the cut, so it has to be
    // painted after the sheet. Its colour is derived from the ink: the near-white Paper becomes
    // plain white.
    QPainterPath corner;
    corner.moveTo(r.right() - fold, r.top());
    corner.lineTo(r.right() - fold, r.top() + fold);
    corner.lineTo(r.right(), r.top() + fold);
    corner.closeSubpath();
    p.setBrush(ink.lighter(160));
    p.drawPath(corner);
    QPen pen(ink, r.width() * 0.07, Qt::SolidLine, Qt::RoundCap);
    p.setPen(pen);
    const qreal left = r.left() + r.width() * 0.2, right = r.right() - r.width() * 0.2;
    for (int i = 0; i < 3; ++i) {
        // The lines stand at 50, 65 and 80 percent of the height, and the last one stops halfway
        // across. For a top of 4 and a height of 96 that is 52, 66.4 and 80.8.
        const qreal y = r.top() + r.height() * (0.5 + i * 0.15);
        p.drawLine(QPointF(left, y), QPointF(i == 2 ? (left + right) / 2 : right, y));
    }
}

void save(const QImage& image, const char* name)
{
    // Qt picks the file format from the suffix of the name.
    image.save(QString::fromLatin1(name));
}

QImage logo()
{
    QImage image = canvas(84, 104);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The sheet is blue and the writing light here, the reverse of the note on the program icon.
    // The rectangle leaves 6 pixels free at the sides and 4 above and below.
    drawNote(p, QRectF(6, 4, 72, 96), Accent, Paper);
    return image;
}

// Drawn at each size rather than scaled from one picture, so small icons stay sharp.
QImage icon(int size = 128)
{
    QImage image = canvas(size, size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // All coordinates below are on a 128 by 128 grid, whatever the size. At 16 the factor is 0.125
    // and the 120-wide tile covers 15 pixels. Dividing by 128.0 matters: integer division would
    // give 0 for every size below 128.
    p.scale(size / 128.0, size / 128.0);
    QLinearGradient tile(0, 0, 0, 128);
    tile.setColorAt(0, Accent);
    tile.setColorAt(1, AccentDark);
    p.setPen(Qt::NoPen);
    p.setBrush(tile);
    p.drawRoundedRect(QRectF(4, 4, 120, 120), 26, 26);
    drawNote(p, QRectF(34, 22, 60, 84), Paper, AccentDark);
    return image;
}

QImage author()
{
    QImage image = canvas(128, 128);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xE3, 0xEC, 0xF5));
    p.drawEllipse(QRectF(2, 2, 124, 124));
    // The shoulders' ellipse reaches down to 174, past the canvas, and the clip trims it to the
    // disc. The disc itself is painted before the clip is set, because a region clips in whole
    // pixels and would roughen its smooth rim.
    p.setClipRegion(QRegion(2, 2, 124, 124, QRegion::Ellipse));
    p.setBrush(QColor(0x5A, 0x6B, 0x7D));
    p.drawEllipse(QRectF(40, 24, 48, 52));
    p.drawEllipse(QRectF(18, 84, 92, 90));
    return image;
}

QImage roundButton(const QColor& colour)
{
    // The painter ends with this function, which lets the callers open their own on the returned
    // image. Render hints belong to a painter, so each caller has to turn antialiasing on again.
    QImage image = canvas(80, 80);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawRoundedRect(QRectF(2, 2, 76, 76), 18, 18);
    return image;
}

QImage web()
{
    QImage image = roundButton(QColor(0x2E, 0x86, 0xDE));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::white, 4));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(18, 18, 44, 44));
    p.drawEllipse(QRectF(30, 18, 20, 44));
    p.drawLine(QPointF(18, 40), QPointF(62, 40));
    // The circle has radius 22 around (40, 40). At 11 above or below the centre it is about 19
    // wide to each side, so lines from 22 to 58 end within its 4-wide stroke.
    p.drawLine(QPointF(22, 29), QPointF(58, 29));
    p.drawLine(QPointF(22, 51), QPointF(58, 51));
    return image;
}

QImage video()
{
    const QColor violet(0x7E, 0x57, 0xC2);
    QImage image = roundButton(violet);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::white, 4));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(18, 18, 44, 44));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    QPainterPath play;
    // The corners average to (40, 40), which puts the triangle's centre of gravity in the middle
    // of the ring although its box sits to the right.
    play.moveTo(34, 29);
    play.lineTo(52, 40);
    play.lineTo(34, 51);
    play.closeSubpath();
    p.drawPath(play);
    return image;
}

QImage profile()
{
    QImage image = roundButton(QColor(0x1D, 0xA1, 0xA8));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::white, 5, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(30, 30, 20, 20));
    QPainterPath at;
    at.moveTo(50, 40);
    at.lineTo(50, 46);
    at.cubicTo(50, 54, 62, 54, 62, 44);
    // Angles run counter-clockwise from three o'clock. The arc therefore starts at (62, 40), which
    // arcTo joins to the curve's end at (62, 44) with a short line, and it stops after 300 degrees
    // at the lower right, leaving the ring open there.
    at.arcTo(QRectF(18, 18, 44, 44), 0, 300);
    p.drawPath(at);
    return image;
}

QImage email()
{
    QImage image = roundButton(QColor(0xE0, 0x8E, 0x1B));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(17, 24, 46, 32), 4, 4);
    // The flap of the envelope: its tip at 43 falls just below the middle of the body, which is at
    // 40.
    p.drawPolyline(QPolygonF({QPointF(19, 27), QPointF(40, 43), QPointF(61, 27)}));
    return image;
}

}  // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    save(logo(), "logo.png");
    save(icon(), "icon.png");
    save(author(), "author.png");
    save(web(), "social_web.png");
    save(video(), "social_video.png");
    save(profile(), "social_profile.png");
    save(email(), "social_email.png");
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256, 512}) {
        // One arg() call replaces both %1 marks, so 48 gives icons/hicolor/48x48/apps.
        const QString folder = QStringLiteral("icons/hicolor/%1x%1/apps").arg(size);
        // Saving an image does not create folders, so the path must exist first; mkpath also makes
        // the missing parents and accepts a folder that is already there.
        QDir().mkpath(folder);
        icon(size).save(folder + QStringLiteral("/com.kivrasoftware.Tavrel.png"));
    }
    return 0;
}
