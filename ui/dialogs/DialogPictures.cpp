/*
 * Draws the dialogs' pictures with Qt onto TBitmap surfaces and displays them. MessageIcon paints
 * one of four 48 px icons on a transparent bitmap. SplashPicture paints a 500×200 gradient card
 * with a reel and two lines of text. TDialogImage owns one such bitmap, sizes itself to it and
 * alpha-blends it when painting.
 */
#include "ui/dialogs/DialogPictures.h"

#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Gdi.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QImage>

namespace {

constexpr int kIconSize = 48;

std::unique_ptr<TBitmap> transparentBitmap(int width, int height)
{
    // Filled with transparent so pixels outside the drawn shape stay see-through when Paint blends
    // with source alpha.
    auto bitmap = std::make_unique<TBitmap>(width, height);
    bitmap->Surface()->fill(Qt::transparent);
    return bitmap;
}

// A round badge with a white sign on it.
void badge(QPainter& p, const QColor& colour, const QString& sign)
{
    p.setPen(QPen(colour.darker(140), 2));
    p.setBrush(colour);
    // A 42 px circle at offset 3 leaves a 3 px margin in the 48 px icon, room for the 2 px
    // outline.
    p.drawEllipse(QRectF(3, 3, 42, 42));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(30);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRectF(3, 3, 42, 42), Qt::AlignCenter, sign);
}

void crossMark(QPainter& p)
{
    p.setPen(QPen(QColor(0xC6, 0x28, 0x28).darker(140), 2));
    p.setBrush(QColor(0xC6, 0x28, 0x28));
    p.drawEllipse(QRectF(3, 3, 42, 42));
    p.setPen(QPen(Qt::white, 5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(16, 16), QPointF(32, 32));
    p.drawLine(QPointF(32, 16), QPointF(16, 32));
}

void warningTriangle(QPainter& p)
{
    QPainterPath triangle;
    triangle.moveTo(24, 4);
    triangle.lineTo(45, 42);
    triangle.lineTo(3, 42);
    triangle.closeSubpath();
    p.setPen(QPen(QColor(0x8A, 0x6D, 0x00), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(QColor(0xF5, 0xC4, 0x00));
    p.drawPath(triangle);
    p.setPen(QPen(Qt::black, 5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(24, 17), QPointF(24, 29));
    p.drawPoint(QPointF(24, 36));
}

} // namespace

std::unique_ptr<TBitmap> MessageIcon(int kind)
{
    // Kinds outside 0..3 give null, which TDialogImage shows as nothing. Kind 0 is the warning
    // triangle, 1 the cross, 2 a blue "i" and 3 a green "?". Given this check, only 3 reaches the
    // default branch.
    if (kind < 0 || kind > 3)
        return nullptr;
    auto icon = transparentBitmap(kIconSize, kIconSize);
    QPainter p(icon->Surface());
    p.setRenderHint(QPainter::Antialiasing);
    switch (kind) {
    case 0: warningTriangle(p); break;
    case 1: crossMark(p); break;
    case 2: badge(p, QColor(0x1E, 0x6F, 0xD9), QStringLiteral("i")); break;
    default: badge(p, QColor(0x2E, 0x8B, 0x57), QStringLiteral("?")); break;
    }
    return icon;
}

std::unique_ptr<TBitmap> SplashPicture(const std::string& productName, const std::string& description)
{
    // No transparent fill here, because the gradient covers the whole 500×200 area.
    auto picture = std::make_unique<TBitmap>(500, 200);
    QPainter p(picture->Surface());
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 500, 200);
    sky.setColorAt(0, QColor(0x12, 0x2B, 0x4A));
    sky.setColorAt(1, QColor(0x1F, 0x6F, 0x78));
    p.fillRect(QRect(0, 0, 500, 200), sky);
    // A film reel.
    p.setPen(QPen(QColor(0xE8, 0xEE, 0xF2), 6));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(95, 100), 58, 58);
    p.setBrush(QColor(0xE8, 0xEE, 0xF2));
    p.setPen(Qt::NoPen);
    // Six holes at 60° steps, each 32 px from the reel's centre. Each is drawn by rotating about
    // (95, 100) between save and restore, so every turn starts from the unrotated frame.
    for (int i = 0; i < 6; ++i) {
        p.save();
        p.translate(95, 100);
        p.rotate(60.0 * i);
        p.drawEllipse(QPointF(0, -32), 12, 12);
        p.restore();
    }
    p.drawEllipse(QPointF(95, 100), 7, 7);
    QFont title(QStringLiteral("DejaVu Sans"));
    title.setPixelSize(46);
    title.setBold(true);
    p.setFont(title);
    p.setPen(Qt::white);
    // The title starts at x 175, right of the reel, whose ring reaches x 95 + 58 = 153 plus half
    // its 6 px pen.
    p.drawText(QRect(175, 45, 310, 60), Qt::AlignLeft | Qt::AlignVCenter, QString::fromStdString(productName));
    QFont subtitle(QStringLiteral("DejaVu Sans"));
    subtitle.setPixelSize(16);
    p.setFont(subtitle);
    p.setPen(QColor(0xC8, 0xDC, 0xE6));
    p.drawText(QRect(178, 108, 310, 50), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
               QString::fromStdString(description));
    return picture;
}

TDialogImage::TDialogImage(TComponent* owner) : TGraphicControl(owner) {}

TDialogImage::~TDialogImage() = default;

void TDialogImage::SetPicture(std::unique_ptr<TBitmap> picture)
{
    picture_ = std::move(picture);
    // A null picture keeps the current bounds, and Paint then draws nothing.
    if (picture_)
        SetBounds(Left(), Top(), picture_->Width(), picture_->Height());
    Invalidate();
}

void TDialogImage::Paint()
{
    if (!picture_ || picture_->Empty())
        return;
    // Per-pixel alpha with constant alpha 255, so the picture's transparent pixels show whatever
    // lies under the control.
    const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    AlphaBlend(Canvas(), 0, 0, picture_->Width(), picture_->Height(), picture_->Canvas(), 0, 0, picture_->Width(),
               picture_->Height(), blend);
}
