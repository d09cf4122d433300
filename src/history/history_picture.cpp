#include "history/history_picture.h"

#include <QImage>
#include <QIODevice>
#include <QPainter>
#include <QSvgGenerator>

namespace tuvrak {

WriteOutcome writeHistoryPicture(const QString& path, QSize size, const QString& title,
                                 const std::function<void(QPainter&)>& paint)
{
    const bool svg = path.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive);
    return writeFileAtomically(path, [&](QIODevice& out) {
        if (svg) {
            QSvgGenerator picture;
            picture.setOutputDevice(&out);
            picture.setSize(size);
            picture.setViewBox(QRect(QPoint(0, 0), size));
            picture.setTitle(title);
            QPainter painter;
            if (!painter.begin(&picture))
                return false;
            paint(painter);
            return painter.end();
        }
        QImage picture(size, QImage::Format_RGB32);
        QPainter painter(&picture);
        paint(painter);
        painter.end();
        return picture.save(&out, "PNG");
    });
}

}  // namespace tuvrak
