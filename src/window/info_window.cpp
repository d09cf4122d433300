/*
 * Builds the Info window with fixed, twip-based geometry on a white background: a title, a framed
 * version line, the painted picture and a word-wrapped disclaimer. The label helper creates,
 * names, places and sets the font of each text. The window closes itself on a plain Escape, and
 * because it deletes itself on close, MainWindow's guarded pointer goes null and the next Show
 * builds a new window.
 */
#include "window/info_window.h"

#include "output/output_texts.h"
#include "window/info_picture.h"
#include "window/twips.h"
#include "window/window_style.h"
#include "window/window_texts.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>

namespace tuvrak {

namespace {
// The label is a child of parent, so parent frees it, and geometry is relative to parent rather
// than to the window.
QLabel* label(QWidget* parent, const char* name, const QRect& geometry, const QFont& font)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    l->setGeometry(geometry);
    l->setFont(font);
    return l;
}
}  // namespace

InfoWindow::InfoWindow(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    using namespace windowstyle;
    setObjectName(QStringLiteral("infoWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(windowtext::infoCaption());
    setFixedSize(twips(8670), twips(4770));
    // Without auto-fill the Window colour of the palette below would never be painted behind the
    // labels.
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::WindowText, Qt::black);
    setPalette(white);

    QLabel* title = label(this, "programTitle", twipsRect(120, 120, 4095, 375), sansFont(largePixels));
    title->setText(outputtexts::programTitle());

    auto* frame = new QGroupBox(this);
    frame->setObjectName(QStringLiteral("versionFrame"));
    frame->setGeometry(twipsRect(120, 1800, 3375, 615));
    // This geometry is inside the group box, so x 120 is measured from the frame's edge.
    QLabel* version = label(frame, "versionLabel", twipsRect(120, 240, 3135, 255), sansFont(smallPixels));
    version->setAlignment(Qt::AlignCenter);
    version->setText(windowtext::versionLine());

    // The label's 4500 by 3075 twips frame a 300 by 205 pixel image, pinned to the top-left
    // corner.
    QLabel* picture = label(this, "picture", twipsRect(4080, 120, 4500, 3075), font());
    picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    picture->setPixmap(QPixmap::fromImage(drawInfoPicture()));

    QFont arial = sansFont(smallPixels);
    // The first family that is installed is used, and the size from sansFont is kept.
    arial.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    QLabel* disclaimer = label(this, "disclaimer", twipsRect(120, 3240, 8415, 1455), arial);
    disclaimer->setWordWrap(true);
    disclaimer->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setTextColor(disclaimer, captionGrey);
    disclaimer->setText(windowtext::disclaimer());
    // Runs after setFixedSize so that centring uses the final size.
    centreOnScreen(this);
}

void InfoWindow::keyPressEvent(QKeyEvent* event)
{
    // Escape with any modifier held, and every other key, goes to the base handler.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier)
        close();
    else
        QWidget::keyPressEvent(event);
}

}  // namespace tuvrak
