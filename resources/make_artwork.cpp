// Draws the program's PNG artwork into resources/artwork and its icons into resources/icons.
// Run once after changing a drawing; the files are committed, so the build never runs this.
//
//   g++ -std=c++17 -fPIC make_artwork.cpp $(pkg-config --cflags --libs Qt6Gui) -o /tmp/make_artwork
//   QT_QPA_PLATFORM=offscreen /tmp/make_artwork artwork

#include <QBuffer>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <cmath>
#include <cstdio>

namespace {

QImage canvas(int w, int h)
{
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    return img;
}

// A battery standing upright: terminal cap on top, body below; `fill` of 0..1 from the bottom.
QImage battery(QColor outline, QColor body, QColor charge, double fill, int bars)
{
    QImage img = canvas(128, 128);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF cap(50, 6, 28, 12);
    const QRectF shell(30, 16, 68, 106);
    p.setPen(Qt::NoPen);
    p.setBrush(outline);
    p.drawRoundedRect(cap, 3, 3);
    p.setPen(QPen(outline, 7, Qt::SolidLine, Qt::SquareCap, Qt::RoundJoin));
    p.setBrush(body);
    p.drawRoundedRect(shell, 9, 9);

    const QRectF inside = shell.adjusted(10, 10, -10, -10);
    if (bars > 0 && fill > 0) {
        const double gap = 5;
        const double barH = (inside.height() - gap * (bars - 1)) / bars;
        const int lit = std::max(1, int(std::round(fill * bars)));
        p.setPen(Qt::NoPen);
        p.setBrush(charge);
        for (int i = 0; i < lit; ++i) {
            const double y = inside.bottom() - (i + 1) * barH - i * gap;
            p.drawRoundedRect(QRectF(inside.left(), y, inside.width(), barH), 3, 3);
        }
    }
    return img;
}

void arrowHead(QPainter &p, QPointF tip, double angleDeg, double size)
{
    const double a = angleDeg * M_PI / 180.0;
    const QPointF dir(std::cos(a), -std::sin(a));
    const QPointF normal(-dir.y(), dir.x());
    QPolygonF head;
    head << tip + dir * size << tip + normal * size * 0.9 << tip - normal * size * 0.9;
    p.drawPolygon(head);
}

// Two green arrows chasing each other round a circle.
QImage refreshIcon()
{
    QImage img = canvas(24, 24);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor green(0x1E, 0x9E, 0x3A);
    const QRectF ring(4, 4, 16, 16);
    p.setPen(QPen(green, 2.6, Qt::SolidLine, Qt::FlatCap));
    p.setBrush(Qt::NoBrush);
    // Qt angles: counter-clockwise from three o'clock, in 1/16 degree.
    p.drawArc(ring, 20 * 16, 140 * 16);
    p.drawArc(ring, 200 * 16, 140 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(green);
    const QPointF c = ring.center();
    const double r = ring.width() / 2;
    auto at = [&](double deg) {
        const double a = deg * M_PI / 180.0;
        return QPointF(c.x() + r * std::cos(a), c.y() - r * std::sin(a));
    };
    // Heads at the clockwise ends of the arcs (20 and 200 degrees), pointing clockwise.
    arrowHead(p, at(20), 20 - 90, 4.2);
    arrowHead(p, at(200), 200 - 90, 4.2);
    return img;
}

// A tag-shaped transponder pictogram (rounded tag with a strap hole) with a racing cyclist.
QImage startPictogram(QColor color)
{
    QImage img = canvas(80, 100);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);

    QPainterPath tag;
    tag.moveTo(40, 3);
    tag.lineTo(74, 22);
    tag.lineTo(74, 90);
    tag.quadTo(74, 97, 67, 97);
    tag.lineTo(13, 97);
    tag.quadTo(6, 97, 6, 90);
    tag.lineTo(6, 22);
    tag.closeSubpath();
    QPainterPath hole;
    hole.addEllipse(QPointF(40, 20), 5, 5);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawPath(tag.subtracted(hole));

    // The cyclist in white on the tag.
    const QColor white(Qt::white);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(white, 3.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const QPointF rear(23, 76), front(57, 76);
    p.drawEllipse(rear, 11, 11);
    p.drawEllipse(front, 11, 11);
    const QPointF crank(38, 74), seat(32, 55), bars(51, 53);
    QPolygonF frame;
    frame << rear << seat << crank << rear;
    p.drawPolyline(frame);
    p.drawLine(seat, bars);
    p.drawLine(crank, bars);
    p.drawLine(bars, front);
    // Rider: back bent low over the bars, arm to the bars, leg to the crank.
    p.setPen(QPen(white, 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(QPointF(32, 52), QPointF(48, 42));
    p.drawLine(QPointF(48, 42), QPointF(52, 51));
    p.drawLine(QPointF(32, 52), QPointF(40, 62));
    p.drawLine(QPointF(40, 62), QPointF(38, 73));
    p.setPen(Qt::NoPen);
    p.setBrush(white);
    p.drawEllipse(QPointF(53, 37), 5.2, 5.2);
    return img;
}

// The organisation's emblem: a blue disc with a spoked wheel and the name across it. Drawn on
// a 250 pixel grid; the program's icons draw it at their own sizes.
QImage logo(int size = 250)
{
    QImage img = canvas(size, size);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    if (size != 250)
        p.scale(size / 250.0, size / 250.0);
    const QColor blue(0x00, 0x9E, 0xE2);
    const QColor navy(0x0B, 0x3C, 0x6E);
    p.setPen(Qt::NoPen);
    p.setBrush(navy);
    p.drawEllipse(QRectF(4, 4, 242, 242));
    p.setBrush(blue);
    p.drawEllipse(QRectF(14, 14, 222, 222));

    const QPointF c(125, 125);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(255, 255, 255, 150), 4));
    p.drawEllipse(c, 88, 88);
    p.setPen(QPen(QColor(255, 255, 255, 110), 2));
    for (int i = 0; i < 16; ++i) {
        const double a = i * M_PI / 8;
        p.drawLine(c + QPointF(std::cos(a), std::sin(a)) * 14,
                   c + QPointF(std::cos(a), std::sin(a)) * 86);
    }
    p.setBrush(QColor(255, 255, 255, 150));
    p.drawEllipse(c, 12, 12);

    // Name band.
    p.setPen(Qt::NoPen);
    p.setBrush(navy);
    p.drawRoundedRect(QRectF(22, 96, 206, 60), 10, 10);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(50);
    f.setBold(true);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 4);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRectF(22, 96, 206, 60), Qt::AlignCenter, QStringLiteral("DRAV"));
    return img;
}

bool save(const QImage &img, const QString &dir, const char *name)
{
    const QString path = dir + QLatin1Char('/') + QLatin1String(name);
    if (!img.save(path, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

// An .ico file holding each image as a PNG entry (read by Windows Vista and later).
bool saveIco(const QList<QImage> &images, const QString &path)
{
    QList<QByteArray> pngs;
    for (const QImage &img : images) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        img.save(&buffer, "PNG");
        pngs.append(buffer.data());
    }
    QByteArray ico;
    QDataStream out(&ico, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out << quint16(0) << quint16(1) << quint16(images.size());
    quint32 offset = 6 + 16 * images.size();
    for (int i = 0; i < images.size(); ++i) {
        const int w = images[i].width();
        const int h = images[i].height();
        out << quint8(w >= 256 ? 0 : w) << quint8(h >= 256 ? 0 : h) << quint8(0) << quint8(0)
            << quint16(1) << quint16(32) << quint32(pngs[i].size()) << offset;
        offset += pngs[i].size();
    }
    for (const QByteArray &png : pngs)
        out.writeRawData(png.constData(), png.size());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(ico) != ico.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("artwork");
    QDir().mkpath(dir);
    const QColor grey(0xC8, 0xC8, 0xC8);
    bool ok = true;
    ok &= save(battery(grey, Qt::white, grey, 0, 0), dir, "battery_idle.png");
    ok &= save(battery(QColor(0x1B, 0x7A, 0x2B), QColor(0xEA, 0xF7, 0xEC), QColor(0x2E, 0xB8, 0x45),
                       1.0, 4),
               dir, "battery_good.png");
    ok &= save(battery(QColor(0xE0, 0x6C, 0x00), QColor(0xFF, 0xF3, 0xE6), QColor(0xFF, 0x8C, 0x00),
                       0.25, 4),
               dir, "battery_low.png");
    ok &= save(refreshIcon(), dir, "refresh.png");
    ok &= save(startPictogram(QColor(0x8C, 0x8C, 0x8C)), dir, "start_grey.png");
    ok &= save(startPictogram(QColor(0xD9, 0x1E, 0x18)), dir, "start_red.png");
    ok &= save(logo(), dir, "logo.png");
    // The logo as the window shows it, scaled from logo.png as stored (so pixel for pixel what
    // scaling it at start-up gives): decoding and scaling the large one cost every start.
    const QPixmap shown = QPixmap(dir + QStringLiteral("/logo.png"))
                              .scaled(105, 105, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    ok &= save(shown.toImage(), dir, "logo_105.png");

    // The program's icon in the desktop's icon theme, and for Windows one .ico with the sizes
    // Explorer picks from.
    const QString icons = dir + QStringLiteral("/../icons");
    for (int size : {48, 128, 256}) {
        const QString folder = icons + QStringLiteral("/hicolor/%1x%1/apps").arg(size);
        QDir().mkpath(folder);
        ok &= save(logo(size), folder, "nl.korvelin.Tavrel.png");
    }
    ok &= saveIco({logo(16), logo(32), logo(48), logo(256)}, icons + QStringLiteral("/tavrel.ico"));
    return ok ? 0 : 1;
}
