/*
 * Writes a painted picture to a file through writeFileAtomically. An SVG is first drawn into a
 * memory buffer, so its font families can be rewritten before any byte reaches the file; a PNG is
 * painted onto an image and then saved.
 */
#include "history/history_picture.h"

#include <QBuffer>
#include <QIODevice>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgGenerator>

namespace tuvrak {

namespace {
// Renderers without the named font draw nothing of an SVG's texts unless a generic family follows it.
QByteArray withGenericFamily(const QByteArray& svg)
{
    // Matches only single-family attributes (no comma or quote inside), so font-family="DejaVu
    // Sans" becomes "DejaVu Sans, sans-serif" and attributes that already list several families
    // are left alone.
    static const QRegularExpression family(QStringLiteral("font-family=\"([^\",]*)\""));
    return QString::fromUtf8(svg).replace(family, QStringLiteral("font-family=\"\\1, sans-serif\"")).toUtf8();
}
}  // namespace

WriteOutcome writeHistoryPicture(const QString& path, QSize size, const QString& title,
                                 const std::function<void(QPainter&)>& paint)
{
    // Case does not matter: "chart.SVG" is written as SVG.
    const bool svg = path.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive);
    return writeFileAtomically(path, [&](QIODevice& out) {
        if (svg) {
            QBuffer drawing;
            drawing.open(QIODevice::WriteOnly);
            QSvgGenerator picture;
            picture.setOutputDevice(&drawing);
            picture.setSize(size);
            picture.setViewBox(QRect(QPoint(0, 0), size));
            picture.setTitle(title);
            QPainter painter;
            // A false return reports the failure to writeFileAtomically.
            if (!painter.begin(&picture))
                return false;
            paint(painter);
            if (!painter.end())
                return false;
            const QByteArray text = withGenericFamily(drawing.data());
            // Succeeds only if every byte was written.
            return out.write(text) == text.size();
        }
        QImage picture(size, QImage::Format_RGB32);
        QPainter painter(&picture);
        paint(painter);
        // Painting must end before save reads the image.
        painter.end();
        return picture.save(&out, "PNG");
    });
}

}  // namespace tuvrak
